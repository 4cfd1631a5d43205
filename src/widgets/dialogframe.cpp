/*
 * Lays out the shared dialog frame and fills it later. fnBuild creates the title band, the content
 * box and the command row on the dialog, and wires Aiuto to the help page. It stores the dialog,
 * band, names and buttons in the frame it returns. fnApplyTexts and fnLoadGraphics read those
 * stored fields, so they must be called on a frame that fnBuild produced.
 */
#include "dialogframe.h"

#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/titleband.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogFrame DialogFrame::fnBuild(QWidget *dialog, const QString &iconFile, const QString &helpPage,
                                 const QString &okName)
{
    DialogFrame frame;
    frame.dialog = dialog;
    frame.iconFile = iconFile;
    frame.helpPage = helpPage;
    frame.okName = okName;

    // Giving the dialog as parent installs this layout as the dialog's own layout.
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(12, 10, 12, 12);
    outer->setSpacing(8);
    frame.band = new TitleBand(dialog);
    outer->addWidget(frame.band);
    frame.content = new QVBoxLayout;
    frame.content->setSpacing(6);
    // Stretch 1 hands all spare height to the content, so the band stays at the top and the
    // buttons stay at the foot.
    outer->addLayout(frame.content, 1);
    outer->addSpacing(4);
    frame.buttons = CommandRow::fnBuild(dialog, okName);
    outer->addLayout(frame.buttons.layout);

    if (helpPage.isEmpty()) {
        frame.buttons.help->hide();
    } else {
        // helpPage is captured by value, but the language folder is read from AppState only when
        // the button is clicked. A language change made after the build is therefore followed.
        QObject::connect(frame.buttons.help, &QPushButton::clicked, dialog, [dialog, helpPage] {
            mdlAPI::fnShellOpen(
                dialog, AppState::instance().languageFolder + QStringLiteral("HELP/") + helpPage,
                QString());
        });
    }
    return frame;
}

void DialogFrame::fnApplyTexts(const QString &title) const
{
    dialog->setWindowTitle(title);
    band->title()->setText(title);
    // okName is the same name the OK button was built with, so its object name and its text always
    // match.
    buttons.ok->setText(mdlLanguage::fnButton(okName));
    buttons.cancel->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
    buttons.help->setText(mdlLanguage::fnButton(QStringLiteral("Aiuto")));
}

void DialogFrame::fnLoadGraphics() const
{
    mdlGraphic::fnLoadPicture(dialog, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    mdlGraphic::fnLoadPicture(band->icon(), mdlGraphic::fnIconFile(iconFile));
}
