#include "setupcommand.h"

#include "billing/mdlchiusure.h"
#include "data/databasebuilder.h"
#include "data/databaseerror.h"
#include "data/demodata.h"
#include "data/mdldatabase.h"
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
    // The sample's past days are closed through the close itself, as a cashier would have.
    if (demo) {
        const bool closed =
            mdlChiusure::fnCloseEveryDay(mdlDemoData::fnDocumentsFrom(), QDate::currentDate());
        mdlDatabase::fnCloseMainDatabase();
        if (!closed) {
            QTextStream(stderr) << "Ormella3: " << mdlDatabase::fnLastFailureText() << Qt::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace mdlSetup
