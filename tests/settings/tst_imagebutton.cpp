#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/mdlgraphic.h"
#include "support/testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage imageOf(const QLabel *label)
{
    return label->pixmap().toImage();
}

QImage themePicture(const QString &fileName)
{
    return QPixmap(mdlGraphic::fnThemeFile(fileName)).toImage();
}

void hover(QWidget *control, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(control, &event);
}

} // namespace

class tst_ImageButton : public QObject
{
    Q_OBJECT

private slots:
    void facesFollowTheState();
    void hoverShowsTheLitFace();
    void missingHoverPictureLeavesTheFace();
    void movingBetweenButtons();
    void disabledButtonTakesNoClick();
    void missingThemeStillWorks();
    void loadPictureClearsOnMissingFile();
    void resetHover();
    void pointers();
};

void tst_ImageButton::facesFollowTheState()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton button(QStringLiteral("Salva"), &screen);
    QCOMPARE(button.active()->objectName(), QStringLiteral("imgBtnSalva"));
    QCOMPARE(button.face()->objectName(), QStringLiteral("imgBtnDisSalva"));
    QCOMPARE(imageOf(button.face()), themePicture(QStringLiteral("jpgBtnEnSalva.jpg")));
    button.setButtonEnabled(false);
    QCOMPARE(imageOf(button.face()), themePicture(QStringLiteral("jpgBtnDisSalva.jpg")));
    QVERIFY(!button.active()->isEnabled());
    QVERIFY(imageOf(button.face()) != themePicture(QStringLiteral("jpgBtnEnSalva.jpg")));
    button.setButtonEnabled(true);
    QVERIFY(button.active()->isEnabled());
    QCOMPARE(imageOf(button.face()), themePicture(QStringLiteral("jpgBtnEnSalva.jpg")));
}

void tst_ImageButton::hoverShowsTheLitFace()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton button(QStringLiteral("Nuovo"), &screen);
    QVERIFY(button.active()->pixmap().isNull());
    hover(button.active(), QEvent::Enter);
    QCOMPARE(imageOf(button.active()), themePicture(QStringLiteral("jpgBtnOnNuovo.jpg")));
    hover(button.active(), QEvent::Leave);
    QVERIFY(button.active()->pixmap().isNull());
}

void tst_ImageButton::missingHoverPictureLeavesTheFace()
{
    TestProgramFolder folder;
    QVERIFY(QFile::remove(mdlGraphic::fnThemeFile(QStringLiteral("jpgBtnOnNuovo.jpg"))));
    QWidget screen;
    ImageButton button(QStringLiteral("Nuovo"), &screen);
    hover(button.active(), QEvent::Enter);
    QVERIFY(button.active()->pixmap().isNull());
    QCOMPARE(imageOf(button.face()), themePicture(QStringLiteral("jpgBtnEnNuovo.jpg")));
}

void tst_ImageButton::movingBetweenButtons()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton first(QStringLiteral("Primo"), &screen);
    ImageButton next(QStringLiteral("Successivo"), &screen);
    hover(first.active(), QEvent::Enter);
    // The pointer leaves the first button before it enters the second.
    hover(first.active(), QEvent::Leave);
    hover(next.active(), QEvent::Enter);
    QVERIFY(first.active()->pixmap().isNull());
    QVERIFY(!next.active()->pixmap().isNull());
}

void tst_ImageButton::disabledButtonTakesNoClick()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton button(QStringLiteral("Elimina"), &screen);
    screen.show();
    QSignalSpy clicked(&button, &ImageButton::clicked);
    QTest::mousePress(button.active(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QTest::mousePress(button.active(), Qt::RightButton);
    QCOMPARE(clicked.size(), 1);
    button.setButtonEnabled(false);
    QTest::mousePress(button.active(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    hover(button.active(), QEvent::Enter);
    QVERIFY(button.active()->pixmap().isNull()); // and never lights up
}

void tst_ImageButton::missingThemeStillWorks()
{
    TestProgramFolder folder(false);
    QWidget screen;
    ImageButton button(QStringLiteral("Stampa"), &screen);
    screen.show();
    QVERIFY(button.face()->pixmap().isNull());
    QSignalSpy clicked(&button, &ImageButton::clicked);
    QTest::mousePress(button.active(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

void tst_ImageButton::loadPictureClearsOnMissingFile()
{
    TestProgramFolder folder;
    QLabel picture;
    mdlGraphic::fnLoadPicture(&picture, mdlGraphic::fnThemeFile(QStringLiteral("jpgSala.jpg")));
    QVERIFY(!picture.pixmap().isNull());
    mdlGraphic::fnLoadPicture(&picture, mdlGraphic::fnThemeFile(QStringLiteral("nessuna.jpg")));
    QVERIFY(picture.pixmap().isNull());
    mdlGraphic::fnLoadPicture(&picture, mdlGraphic::fnThemeFile(QStringLiteral("jpgSala.jpg")));
    mdlGraphic::fnLoadPicture(&picture, QString());
    QVERIFY(picture.pixmap().isNull());
}

void tst_ImageButton::resetHover()
{
    TestProgramFolder folder;
    QLabel image;
    mdlGraphic::fnLoadPicture(&image, mdlGraphic::fnThemeFile(QStringLiteral("jpgBtnOnNuovo.jpg")));
    mdlGraphic::fnResetHover(&image, &image); // the current control keeps its look
    QVERIFY(!image.pixmap().isNull());
    mdlGraphic::fnResetHover(nullptr, &image);
    QVERIFY(image.pixmap().isNull());

    QLabel link(QStringLiteral("Selezione"));
    QFont lit = link.font();
    lit.setBold(true);
    lit.setUnderline(true);
    link.setFont(lit);
    mdlGraphic::fnResetHover(nullptr, &link);
    QVERIFY(!link.font().bold());
    QVERIFY(!link.font().underline());
    QCOMPARE(link.text(), QStringLiteral("Selezione"));
    mdlGraphic::fnResetHover(nullptr, nullptr); // nothing to reset
}

void tst_ImageButton::pointers()
{
    TestProgramFolder folder;
    QWidget screen;
    auto *link = new QLabel(&screen);
    link->setProperty(mdlGraphic::LinkPointerProperty, true);
    auto *plain = new QLabel(&screen);
    mdlGraphic::fnSetPointers(&screen);
    QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);

    TestProgramFolder bare(false);
    QWidget other;
    auto *otherLink = new QLabel(&other);
    otherLink->setProperty(mdlGraphic::LinkPointerProperty, true);
    mdlGraphic::fnSetPointers(&other);
    QCOMPARE(otherLink->cursor().shape(), Qt::ArrowCursor); // the system pointer stays
}

QTEST_MAIN(tst_ImageButton)
#include "tst_imagebutton.moc"
