#include "childprogram.h"

#include "settings/appstate.h"

#include <QString>

namespace ChildProgram {

void fnUseTestDatabase(const char *database, const char *settings)
{
    AppState &state = AppState::instance();
    state.databasePath = QString::fromLocal8Bit(database);
    if (settings)
        state.settingsFile = QString::fromLocal8Bit(settings);
    // TestDatabase names its server here when the test runs on one.
    state.serverUrl = qEnvironmentVariable("ORMELLA_TEST_SERVER_URI");
}

} // namespace ChildProgram
