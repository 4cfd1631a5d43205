/*
 * Runs the command-line set-up without windows. It loads the settings, creates or copies databases
 * through the data layer, and reports by exit status, 0 for success and 1 for failure, with the
 * error on stderr.
 */
#include "setupcommand.h"

#include "billing/mdlchiusure.h"
#include "data/databasebuilder.h"
#include "data/databasecopy.h"
#include "data/demodata.h"
#include "data/mdldatabase.h"
#include "data/serveraddress.h"
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"

#include <QDir>
#include <QTextStream>

namespace mdlSetup {

namespace {

// Writes one prefixed line to stderr and yields 1, so callers can return it directly.
int failed(const QString &error)
{
    QTextStream(stderr) << "Ormella3: " << error << Qt::endl;
    return 1;
}

// The sample's past days are closed through the close itself, as a cashier would have, on the
// database the program's settings now name.
int closeDemoDays()
{
    // Closes each day from the sample's first document up to today; the main database is then
    // closed whether or not that worked.
    const bool closed =
        mdlChiusure::fnCloseEveryDay(mdlDemoData::fnDocumentsFrom(), QDate::currentDate());
    mdlDatabase::fnCloseMainDatabase();
    return closed ? 0 : failed(mdlDatabase::fnLastFailureText());
}

} // namespace

int fnRunSetupCommand(bool demo, const QString &server)
{
    mdlPreferences::fnLoadPreferences();
    const AppState &state = AppState::instance();
    QString error;
    if (server.isEmpty()) {
        if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, demo,
                                                   &error))
            return failed(error);
        return demo ? closeDemoDays() : 0;
    }
    // The steps run in order and stop at the first failure: data folder, then server database,
    // then the local print database.
    const bool created =
        QDir().mkpath(state.dataFolder) &&
        mdlDatabaseBuilder::fnCreateServerDatabase(ServerAddress::fnParse(server), demo, &error) &&
        mdlDatabaseBuilder::fnCreatePrintDatabase(state.printDatabasePath, &error);
    if (!created)
        return failed(error);
    if (!demo)
        return 0;
    // Naming the server in the settings makes the close run on the server database just created.
    AppState::instance().serverUrl = server;
    return closeDemoDays();
}

int fnRunCopyCommand(const QString &server)
{
    mdlPreferences::fnLoadPreferences();
    const AppState &state = AppState::instance();
    QList<mdlDatabaseCopy::TableTally> tallies;
    QString error;
    if (!mdlDatabaseCopy::fnCopyToServer(state.databasePath, ServerAddress::fnParse(server),
                                         &tallies, &error))
        return failed(error);
    QTextStream out(stdout);
    // Every table is printed, not only the first that differs; an empty tally list counts as
    // agreement.
    bool agree = true;
    for (const mdlDatabaseCopy::TableTally &tally : std::as_const(tallies)) {
        out << tally.text() << (tally.matches() ? "" : "  <- DIFFERENT") << Qt::endl;
        agree = agree && tally.matches();
    }
    return agree ? 0 : failed(QStringLiteral("the copy differs from the file"));
}

} // namespace mdlSetup
