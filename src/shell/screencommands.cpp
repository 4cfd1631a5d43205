#include "screencommands.h"

#include "editors/mdlide.h"
#include "mdimain.h"

void fnRegisterScreenCommands(mdiMain &window)
{
    Q_UNUSED(window)
    // Each screen adds its line, for example:
    // window.fnSetCommand(QStringLiteral("mnuARTitoliAnagrafici"), [] {
    //     mdlIDE::fnShowForm(QStringLiteral("frmTitoliAnagrafici"), mdlIDE::ModeChild,
    //                        [](QWidget *parent) { return new frmTitoliAnagrafici(parent); });
    // });
}
