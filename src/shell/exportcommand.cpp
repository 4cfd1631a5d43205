/*
 * Runs the invoice export from the command line. It loads the preferences and checks that the
 * database named by the settings can be read and has the current layout. Then it exports the
 * period and reports each invoice: written files go to standard output as clean paths, one per
 * line, and refused or unwritten invoices go to the error output with their reasons joined by
 * semicolons. The status is 0 only when no invoice was refused or failed.
 */
#include "exportcommand.h"

#include "billing/mdlfatturaelettronica.h"
#include "data/databasecheck.h"
#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"
#include "settings/screentexts.h"

#include <QDir>
#include <QTextStream>

namespace mdlExportCommand {

namespace {

// The database must be of this program's layout: the program's own start brings an older one
// up to date, with the user watching.
bool databaseReady(QTextStream &err)
{
    const AppState &state = AppState::instance();
    // An empty server URL means a local database file, inspected by its path; otherwise the main
    // database connection is inspected as it is opened.
    const mdlDatabaseCheck::Result result =
        state.serverUrl.isEmpty() ? mdlDatabaseCheck::fnInspect(state.databasePath)
                                  : mdlDatabaseCheck::fnInspectOpen(mdlDatabase::fnMainDatabase());
    // Ready only with no problem and exactly the current schema version, so an older or a newer
    // version both end up on the error path.
    if (result.problem == mdlDatabaseCheck::Problem::None &&
        result.version == mdlSchema::CurrentVersion)
        return true;
    err << "Ormella3: "
        << ScreenTexts(mdlFatturaElettronica::Section).text(QStringLiteral("Archivio Non Pronto"))
        << ' ' << (state.serverUrl.isEmpty() ? state.databasePath : state.serverUrl) << Qt::endl;
    return false;
}

} // namespace

int fnRunExportCommand(const QDate &from, const QDate &to, const QString &folder)
{
    mdlPreferences::fnLoadPreferences();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!databaseReady(err))
        return 1;
    const QString target = folder.isEmpty() ? mdlFatturaElettronica::fnFolder() : folder;
    const ScreenTexts texts(mdlFatturaElettronica::Section);
    // Any result that was not exported clears this, so a single refused invoice makes the status 1
    // while the loop still reports every other invoice.
    bool whole = true;
    for (const mdlFatturaElettronica::ExportResult &result :
         mdlFatturaElettronica::fnExportPeriod(from, to, target)) {
        if (result.exported()) {
            out << QDir::cleanPath(QDir(target).filePath(result.fileName)) << Qt::endl;
            continue;
        }
        whole = false;
        QStringList reasons;
        for (const mdlFatturaElettronica::Problem &problem : result.problems)
            reasons << mdlFatturaElettronica::fnProblemText(problem);
        // A write failure adds the target folder to the reasons, after the invoice's own problems.
        if (result.failed)
            reasons << texts.text(QStringLiteral("Non Scritta")) + QLatin1Char(' ') + target;
        err << result.documentText() << ": " << reasons.join(QStringLiteral("; ")) << Qt::endl;
    }
    mdlDatabase::fnCloseMainDatabase();
    return whole ? 0 : 1;
}

} // namespace mdlExportCommand
