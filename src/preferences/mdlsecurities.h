#pragma once

// The login at start-up.
namespace mdlSecurities {

// Resets the login state and logs in: by itself when the first company row asks for it,
// otherwise through the login dialog. True when a user is logged in.
bool fnLogin();

} // namespace mdlSecurities
