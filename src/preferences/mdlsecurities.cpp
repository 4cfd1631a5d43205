/*
 * Clears the earlier login, then logs in by itself or through the dialog, and reads the result
 * from AppState.
 */
#include "mdlsecurities.h"

#include "frmlogin.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"

namespace mdlSecurities {

bool fnLogin()
{
    AppState::instance().login = LoginState();
    frmLogin login;
    login.fnInit();
    if (!login.fnAutoLogin())
        DialogRunner::fnRun(&login);
    return AppState::instance().login.loggedIn;
}

} // namespace mdlSecurities
