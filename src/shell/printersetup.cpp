#include "printersetup.h"

#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace mdlPrinter {

void fnPrinterSetup(QWidget *owner)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Error, MessagePresenter::Buttons::Ok, mdlLanguage::ProgramTitle,
            QStringLiteral("Nessuna stampante installata: impossibile ottenere le informazioni "
                           "sulla stampante."));
        return;
    }
    static QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog dialog(&printer, owner);
    dialog.exec();
}

} // namespace mdlPrinter
