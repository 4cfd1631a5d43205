#include "setupcommand.h"

#include "data/databasebuilder.h"
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace mdlSetup {

namespace {

bool hasArgument(int argc, char *argv[], const char *argument)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], argument) == 0)
            return true;
    }
    return false;
}

} // namespace

bool fnIsSetupCommand(int argc, char *argv[])
{
    return hasArgument(argc, argv, "--create-database");
}

int fnRunSetupCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    mdlPreferences::fnLoadPreferences();
    const AppState &state = AppState::instance();
    QString error;
    const bool demo = hasArgument(argc, argv, "--demo");
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, demo,
                                               &error)) {
        QTextStream(stderr) << "Ormella3: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace mdlSetup
