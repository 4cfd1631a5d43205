#include "setupcommand.h"

#include "data/databasebuilder.h"
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"

#include <QTextStream>

namespace mdlSetup {

int fnRunSetupCommand(bool demo)
{
    mdlPreferences::fnLoadPreferences();
    const AppState &state = AppState::instance();
    QString error;
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, demo,
                                               &error)) {
        QTextStream(stderr) << "Ormella3: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace mdlSetup
