/*
 * Builds the about box. The constructor only names the dialog. fnInit then looks up its texts
 * under that name, creates the widgets and lays them out at a fixed size. The left column holds a
 * picture from the credits folder. The right column stacks the title, the platform line, the
 * version, a read-only notice that takes the spare height, and the OK button at the bottom right.
 */
#include "frmaboutbox.h"

#include "settings/appstate.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The hint asks for a non-resizable frame on Windows; the size itself is set at the end of fnInit.
frmAboutBox::frmAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAboutBox"));
}

void frmAboutBox::fnInit(const QVariant &)
{
    // The texts are looked up by objectName(), so the name set in the constructor must stay
    // "frmAboutBox".
    const ScreenTexts texts(objectName());
    setWindowTitle(texts.title());
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    // The box takes the parent's icon and keeps the default one when it has no parent.
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgAboutBox"));
    mdlGraphic::fnLoadPicture(picture,
                              AppState::instance().creditsPath + QStringLiteral("jpgAboutBox.jpg"));

    auto *title = new QLabel(mdlLanguage::ProgramTitle, this);
    title->setObjectName(QStringLiteral("lblTitolo"));
    QFont big = title->font();
    big.setBold(true);
    // The title is 1.8 times the default point size: for example 9 pt becomes 16.2 pt.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    title->setFont(big);
    auto *platform = new QLabel(texts.text(QStringLiteral("Per Windows")), this);
    platform->setObjectName(QStringLiteral("lblPerWindows"));
    auto *version =
        new QLabel(texts.text(QStringLiteral("Versione")) + QLatin1Char(' ') + Version, this);
    version->setObjectName(QStringLiteral("lblVersione"));

    auto *notice = new QPlainTextEdit(this);
    notice->setObjectName(QStringLiteral("txtNota"));
    notice->setReadOnly(true);
    // The three notice parts are joined by single spaces into one paragraph.
    notice->setPlainText(texts.text(QStringLiteral("Nota 1")) + QLatin1Char(' ') +
                         texts.text(QStringLiteral("Nota 2")) + QLatin1Char(' ') +
                         texts.text(QStringLiteral("Nota 3")));

    auto *ok = new QPushButton(mdlLanguage::fnButton(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button it answers Enter, which closes the box through accept.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(platform);
    text->addWidget(version);
    text->addWidget(notice, 1);
    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    text->addLayout(okRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    // Fixed at 460 by 260 after the layouts are built, so the layouts fit inside this size instead
    // of deciding it.
    setFixedSize(460, 260);
}
