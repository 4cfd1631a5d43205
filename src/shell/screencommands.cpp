#include "screencommands.h"

#include "editors/frmaliquoteiva.h"
#include "editors/frmazienda.h"
#include "editors/frmclassivoci.h"
#include "editors/frmtitolianagrafici.h"
#include "editors/frmunitadimisura.h"
#include "editors/mdlide.h"
#include "mdimain.h"

namespace {

// A menu command that opens an archive screen as a child of the main window.
template <typename ScreenClass>
void addChildCommand(mdiMain &window, const QString &toolName, const QString &screenName)
{
    window.fnSetCommand(toolName, [screenName] {
        mdlIDE::fnShowForm(screenName, mdlIDE::ModeChild,
                           [](QWidget *parent) { return new ScreenClass(parent); });
    });
}

} // namespace

void fnRegisterScreenCommands(mdiMain &window)
{
    addChildCommand<frmClassiVoci>(window, QStringLiteral("mnuARClassiVoci"),
                                   QStringLiteral("frmClassiVoci"));
    addChildCommand<frmAliquoteIVA>(window, QStringLiteral("mnuARAliquoteIVA"),
                                    QStringLiteral("frmAliquoteIVA"));
    addChildCommand<frmTitoliAnagrafici>(window, QStringLiteral("mnuARTitoliAnagrafici"),
                                         QStringLiteral("frmTitoliAnagrafici"));
    addChildCommand<frmUnitaDiMisura>(window, QStringLiteral("mnuARUnitaDiMisura"),
                                      QStringLiteral("frmUnitaDiMisura"));
    addChildCommand<frmAzienda>(window, QStringLiteral("mnuPFAzienda"),
                                QStringLiteral("frmAzienda"));
}
