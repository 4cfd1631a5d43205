/*
 * Tests how an image button builds its faces from theme pictures, writes its caption on them and
 * reacts to hover, clicks and being disabled, together with the mdlGraphic helpers for pictures,
 * captions, hover reset and pointers. The helpers split a face at row CaptionTop: the glyph band
 * above must match the theme picture pixel for pixel, and the caption band below must differ from
 * it where letters were written. inkOf and darkest then measure those letters so tests can check
 * their amount and colour. Each test builds a TestProgramFolder before any button or theme path is
 * used, and useLanguage rewrites its Language setting and reloads it. Hover is simulated with bare
 * Enter and Leave events, so no real pointer or shown window is needed for it.
 */
#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "support/testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A label with no pixmap yields a null image, which isCaptionedPicture rejects outright.
QImage imageOf(const QLabel *label)
{
    return label->pixmap().toImage();
}

QImage themePicture(const QString &fileName)
{
    // A theme file that cannot be read gives a null pixmap and so a null image.
    return QPixmap(mdlGraphic::fnThemeFile(fileName)).toImage();
}

void hover(QWidget *control, QEvent::Type type)
{
    // A plain event of the given type carries no position; sendEvent delivers it at once, before
    // this function returns.
    QEvent event(type);
    QCoreApplication::sendEvent(control, &event);
}

// The band of a bar button face under the glyph, where the caption is written.
constexpr int CaptionTop = 32;

QImage band(const QImage &image, bool caption)
{
    // Converting both sides to one format lets == compare pixels even when a loaded picture and a
    // painted face differ in format, which would otherwise make them unequal.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // With caption true the rows from CaptionTop to the bottom are kept, otherwise rows 0 to 31; a
    // face 52 pixels high gives a 20-row caption band.
    return caption ? rgb.copy(0, CaptionTop, rgb.width(), rgb.height() - CaptionTop)
                   : rgb.copy(0, 0, rgb.width(), CaptionTop);
}

// The face as the theme draws it, glyph and all, with a caption written in the band.
bool isCaptionedPicture(const QImage &face, const QString &fileName)
{
    // A null face fails at once; a bare picture fails the second band test, and a face built from
    // another picture fails the first.
    const QImage picture = themePicture(fileName);
    return !face.isNull() && band(face, false) == band(picture, false) &&
           band(face, true) != band(picture, true);
}

// The pixels of the caption: those of the band that differ clearly from the bare picture.
QList<QRgb> inkOf(const QImage &face, const QString &fileName)
{
    // Both bands come from the same rows, so pixels are compared at matching positions.
    const QImage written = band(face, true);
    const QImage bare = band(themePicture(fileName), true);
    QList<QRgb> ink;
    for (int y = 0; y < written.height(); ++y) {
        for (int x = 0; x < written.width(); ++x) {
            const QRgb a = written.pixel(x, y);
            const QRgb b = bare.pixel(x, y);
            // The sum of gray and red differences filters small shifts: a black letter pixel (gray
            // 0, red 0) over a picture pixel of gray 200 and red 200 scores 400 and counts, while
            // a change of ten levels in each scores 20 and does not.
            if (qAbs(qGray(a) - qGray(b)) + qAbs(qRed(a) - qRed(b)) > 60)
                ink << a;
        }
    }
    return ink;
}

int darkest(const QList<QRgb> &ink)
{
    // Starting at 255 means an empty list reports the lightest gray, so a face with no ink fails
    // any "below 90" check.
    int gray = 255;
    for (QRgb pixel : ink)
        gray = qMin(gray, qGray(pixel));
    return gray;
}

void useLanguage(const TestProgramFolder &folder, const QString &fileName)
{
    // The setting goes under section PERCORSI, key Language, pointing into the folder's Language
    // directory; load() must follow so that buttons built afterwards use the new file.
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        folder.filePath(QStringLiteral("Language/") + fileName));
    folder.load();
}

} // namespace

class tst_ImageButton : public QObject
{
    Q_OBJECT

private slots:
    void facesFollowTheState();
    void captionFollowsTheLanguageFile_data();
    void captionFollowsTheLanguageFile();
    void captionColourFollowsTheState();
    void longCaptionTakesTwoLinesInsideItsArea();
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
    // The active label and the face label are told apart by object names built from the button
    // name; the face is named with "Dis" even while it shows the enabled picture.
    QCOMPARE(button.active()->objectName(), QStringLiteral("imgBtnSalva"));
    QCOMPARE(button.face()->objectName(), QStringLiteral("imgBtnDisSalva"));
    // An enabled button shows the En picture with its caption; disabling swaps in the Dis picture
    // and disables the active label, and enabling restores both.
    QVERIFY(isCaptionedPicture(imageOf(button.face()), QStringLiteral("jpgBtnEnSalva.jpg")));
    button.setButtonEnabled(false);
    QVERIFY(isCaptionedPicture(imageOf(button.face()), QStringLiteral("jpgBtnDisSalva.jpg")));
    QVERIFY(!button.active()->isEnabled());
    QVERIFY(!isCaptionedPicture(imageOf(button.face()), QStringLiteral("jpgBtnEnSalva.jpg")));
    button.setButtonEnabled(true);
    QVERIFY(button.active()->isEnabled());
    QVERIFY(isCaptionedPicture(imageOf(button.face()), QStringLiteral("jpgBtnEnSalva.jpg")));
}

void tst_ImageButton::captionFollowsTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureName");
    QTest::addColumn<QString>("caption");
    // An empty pictureName lets the name choose the picture; a non-empty one chooses the picture
    // while the name still looks up the caption, and the last row expects no caption at all.
    QTest::newRow("Italian") << "Strings.lng"
                             << "Salva" << QString() << "Salva";
    QTest::newRow("English") << "English.lng"
                             << "Salva" << QString() << "Save";
    QTest::newRow("key with a blank") << "English.lng"
                                      << "DocumentiFiscali" << QString() << "Fiscal Documents";
    QTest::newRow("accented text") << "Strings.lng"
                                   << "Proprieta" << QString() << "Proprietà";
    QTest::newRow("never disabled") << "English.lng"
                                    << "Menu" << QString() << "Set Menu";
    QTest::newRow("field button has none") << "English.lng"
                                           << "ID"
                                           << "Combo" << QString();
}

void tst_ImageButton::captionFollowsTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, name);
    QFETCH(QString, pictureName);
    QFETCH(QString, caption);
    TestProgramFolder folder;
    useLanguage(folder, languageFile);
    QWidget screen;
    ImageButton button(name, &screen, pictureName);
    QCOMPARE(button.caption(), caption);
    // The picture file is "jpgBtnEn" plus the picture name, or the button name when that is empty:
    // name "ID" with picture "Combo" gives jpgBtnEnCombo.jpg.
    const QString face = QStringLiteral("jpgBtnEn") + (pictureName.isEmpty() ? name : pictureName) +
                         QStringLiteral(".jpg");
    if (caption.isEmpty()) {
        // Without a caption the face must equal the theme picture exactly, with no band left
        // untouched.
        QCOMPARE(imageOf(button.face()), themePicture(face)); // the bare picture
        return;
    }
    QVERIFY(isCaptionedPicture(imageOf(button.face()), face));

    // The same button in the other language has the same picture with another caption.
    useLanguage(folder, languageFile == QLatin1String("English.lng")
                            ? QStringLiteral("Strings.lng")
                            : QStringLiteral("English.lng"));
    // The second button is built after the language changes, so it takes the other file's caption
    // while the first keeps its face.
    ImageButton other(name, &screen, pictureName);
    QVERIFY(other.caption() != caption);
    // Same glyph band, different caption band: only the writing changed between languages.
    QCOMPARE(band(imageOf(other.face()), false), band(imageOf(button.face()), false));
    QVERIFY(band(imageOf(other.face()), true) != band(imageOf(button.face()), true));
}

void tst_ImageButton::captionColourFollowsTheState()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton button(QStringLiteral("Elimina"), &screen);
    // More than 40 ink pixels rules out a face where almost nothing was written.
    const QList<QRgb> enabled =
        inkOf(imageOf(button.face()), QStringLiteral("jpgBtnEnElimina.jpg"));
    QVERIFY(enabled.size() > 40);
    QVERIFY2(darkest(enabled) < 90, "dark letters on the enabled face");

    // The disabled face still names the button, in grey letters.
    button.setButtonEnabled(false);
    const QList<QRgb> disabled =
        inkOf(imageOf(button.face()), QStringLiteral("jpgBtnDisElimina.jpg"));
    QVERIFY(disabled.size() > 40);
    // Grey letters are bounded on both sides: darker than 110 would read as the enabled ink,
    // lighter than 190 would barely show.
    QVERIFY2(darkest(disabled) > 110 && darkest(disabled) < 190, "grey letters");
    for (QRgb pixel : disabled)
        QVERIFY(qAbs(qRed(pixel) - qBlue(pixel)) < 30); // no colour

    // The lit face writes it in wine red.
    button.setButtonEnabled(true);
    hover(button.active(), QEvent::Enter);
    // The lit picture is on the active label, not the face, while the pointer is over the button.
    const QList<QRgb> lit = inkOf(imageOf(button.active()), QStringLiteral("jpgBtnOnElimina.jpg"));
    QVERIFY(lit.size() > 40);
    // At least one pixel must lean clearly to red, for example (150, 40, 60), where red exceeds
    // green by 110.
    QVERIFY(std::any_of(lit.cbegin(), lit.cend(),
                        [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 60; }));

    // A caption set later is written on every face at once.
    button.setCaption(QStringLiteral("Via"));
    // "Via" is shorter than the first caption, so fewer ink pixels show that the face was
    // rewritten rather than left alone.
    QVERIFY(inkOf(imageOf(button.face()), QStringLiteral("jpgBtnEnElimina.jpg")).size() <
            enabled.size());
    // The active label still shows the lit face from the Enter above, and it must carry the new
    // caption too.
    QVERIFY(isCaptionedPicture(imageOf(button.active()), QStringLiteral("jpgBtnOnElimina.jpg")));
}

void tst_ImageButton::longCaptionTakesTwoLinesInsideItsArea()
{
    TestProgramFolder folder;
    // The area spans columns 1 to 62 and rows 32 to 50, since QRect's bottom is top plus height
    // minus one; the picture is 64 by 52.
    const QRect area(1, 32, 62, 19);
    const auto written = [&](const QString &caption) {
        QPixmap picture(64, 52);
        picture.fill(Qt::white);
        mdlGraphic::fnDrawCaption(picture, caption, {area, Qt::black, 10, true});
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Counts rows in [top, bottom) holding at least one pixel darker than gray 128.
    const auto inkRows = [](const QImage &image, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    for (const QString &caption : {QStringLiteral("Fiscal Documents"), QStringLiteral("Precedente"),
                                   QStringLiteral("Unaparolalunghissimachenoncista")}) {
        const QImage image = written(caption);
        // No ink above row 32 or below row 50, and columns 0 and 63 stay light on every area row,
        // so even the single long word is kept within the area.
        QVERIFY2(inkRows(image, 0, area.top()) == 0, qPrintable(caption));
        QVERIFY2(inkRows(image, area.bottom() + 1, image.height()) == 0, qPrintable(caption));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QVERIFY2(qGray(image.pixel(0, y)) >= 128 && qGray(image.pixel(63, y)) >= 128,
                     qPrintable(caption));
        }
    }
    // Two words too long for one line: ink in the upper and the lower half of the area.
    const QImage twoLines = written(QStringLiteral("Fiscal Documents"));
    // The centre row is (32 + 50) / 2 = 41, so rows 32 to 39 are checked as the upper half and
    // rows 43 to 50 as the lower one, with rows 40 to 42 skipped.
    QVERIFY(inkRows(twoLines, area.top(), area.center().y() - 1) > 0);
    QVERIFY(inkRows(twoLines, area.center().y() + 2, area.bottom() + 1) > 0);
    // One word that fits stays on one line.
    const QImage oneLine = written(QStringLiteral("Salva"));
    // A single line of this caption covers at most 11 rows of the 19-row area.
    QVERIFY(inkRows(oneLine, area.top(), area.bottom() + 1) <= 11);
}

void tst_ImageButton::hoverShowsTheLitFace()
{
    TestProgramFolder folder;
    QWidget screen;
    ImageButton button(QStringLiteral("Nuovo"), &screen);
    // The active label is empty until the pointer enters, shows the captioned On picture while
    // inside, and is empty again after Leave.
    QVERIFY(button.active()->pixmap().isNull());
    hover(button.active(), QEvent::Enter);
    QVERIFY(isCaptionedPicture(imageOf(button.active()), QStringLiteral("jpgBtnOnNuovo.jpg")));
    hover(button.active(), QEvent::Leave);
    QVERIFY(button.active()->pixmap().isNull());
}

void tst_ImageButton::missingHoverPictureLeavesTheFace()
{
    TestProgramFolder folder;
    // QVERIFY on the removal also proves the hover picture existed before the button is built.
    QVERIFY(QFile::remove(mdlGraphic::fnThemeFile(QStringLiteral("jpgBtnOnNuovo.jpg"))));
    QWidget screen;
    ImageButton button(QStringLiteral("Nuovo"), &screen);
    hover(button.active(), QEvent::Enter);
    // With no hover picture, Enter leaves the active label empty while the face keeps its
    // captioned picture.
    QVERIFY(button.active()->pixmap().isNull());
    QVERIFY(isCaptionedPicture(imageOf(button.face()), QStringLiteral("jpgBtnEnNuovo.jpg")));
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
    // The spy counts clicked emissions; a left press alone counts once, a right press adds
    // nothing.
    QSignalSpy clicked(&button, &ImageButton::clicked);
    QTest::mousePress(button.active(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QTest::mousePress(button.active(), Qt::RightButton);
    QCOMPARE(clicked.size(), 1);
    button.setButtonEnabled(false);
    QTest::mousePress(button.active(), Qt::LeftButton);
    // A disabled button emits nothing on a left press.
    QCOMPARE(clicked.size(), 1);
    hover(button.active(), QEvent::Enter);
    QVERIFY(button.active()->pixmap().isNull()); // and never lights up
}

void tst_ImageButton::missingThemeStillWorks()
{
    // Built with false, the folder leaves the face without a picture, yet the button still clicks.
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
    // A picture that loads is shown; a missing file and an empty path both clear the label instead
    // of keeping the last picture.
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
    // When the target is the current control it keeps its picture; with no current control its
    // picture is cleared.
    mdlGraphic::fnResetHover(&image, &image); // the current control keeps its look
    QVERIFY(!image.pixmap().isNull());
    mdlGraphic::fnResetHover(nullptr, &image);
    QVERIFY(image.pixmap().isNull());

    QLabel link(QStringLiteral("Selezione"));
    QFont lit = link.font();
    lit.setBold(true);
    lit.setUnderline(true);
    link.setFont(lit);
    // A text label is reset by dropping bold and underline from its font, while its text stays as
    // it was.
    mdlGraphic::fnResetHover(nullptr, &link);
    QVERIFY(!link.font().bold());
    QVERIFY(!link.font().underline());
    QCOMPARE(link.text(), QStringLiteral("Selezione"));
    // Two null arguments must return without touching anything.
    mdlGraphic::fnResetHover(nullptr, nullptr); // nothing to reset
}

void tst_ImageButton::pointers()
{
    TestProgramFolder folder;
    QWidget screen;
    auto *link = new QLabel(&screen);
    // Only labels marked with LinkPointerProperty get the bitmap pointer; unmarked ones keep the
    // arrow.
    link->setProperty(mdlGraphic::LinkPointerProperty, true);
    auto *plain = new QLabel(&screen);
    mdlGraphic::fnSetPointers(&screen);
    QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);

    // A folder built with false leaves even marked labels with the system arrow.
    TestProgramFolder bare(false);
    QWidget other;
    auto *otherLink = new QLabel(&other);
    otherLink->setProperty(mdlGraphic::LinkPointerProperty, true);
    mdlGraphic::fnSetPointers(&other);
    QCOMPARE(otherLink->cursor().shape(), Qt::ArrowCursor); // the system pointer stays
}

QTEST_MAIN(tst_ImageButton)
#include "tst_imagebutton.moc"
