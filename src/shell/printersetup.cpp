/*
 * Opens the page set-up dialog on one printer object that lives for the whole run, so the paper
 * and margins chosen stay for the next call; with no printer installed, an error box is shown
 * instead.
 */
#include "printersetup.h"

#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace mdlPrinter {

void fnPrinterSetup(QWidget *owner)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Error, MessagePresenter::Buttons::Ok, mdlLanguage::ProgramTitle,
            ScreenTexts(QStringLiteral("mdiMain")).text(QStringLiteral("Nessuna Stampante")));
        return;
    }
    static QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog dialog(&printer, owner);
    dialog.exec();
}

} // namespace mdlPrinter
