/*
 * Creates the program's SQLite database files and fills an empty server database with the main
 * layout. createDatabase checks what lies at the path and opens a connection under a fresh name.
 * It runs a fill callback through mdlDatabase::fnInTransaction, then drops the connection. On
 * failure it deletes the file and its SQLite side files, and remakes a zero-byte file if one was
 * there before. fillMainDatabase chains schema, fixed rows, municipalities, optional demo rows,
 * sort columns and the version record, stopping at the first step that returns false. Failure text
 * travels back through an optional QString pointer.
 */
#include "databasebuilder.h"

#include "comuni.h"
#include "demodata.h"
#include "fixedrows.h"
#include "mdldatabase.h"
#include "schema.h"
#include "serveraddress.h"
#include "settings/mdlpreferences.h"
#include "sqldialect.h"
#include "textrules.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace mdlDatabaseBuilder {

namespace {

// Accepts a null pointer, so callers that do not want the text can pass nullptr; a later failure
// overwrites any earlier text.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString connectionName()
{
    // One counter shared by every call and thread, so each connection gets its own name
    // (ormella_builder_0, then ormella_builder_1); QSqlDatabase keys connections by name.
    static QAtomicInt counter;
    return QStringLiteral("ormella_builder_") + QString::number(counter.fetchAndAddRelaxed(1));
}

// Removes a file left by a failed creation, with SQLite's side files.
void removeDatabaseFiles(const QString &path)
{
    // The empty suffix removes the database file itself; a file that is not there is simply
    // skipped by QFile::remove.
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// Runs statements, the first failure named after what they make.
bool execAll(QSqlDatabase &db, const QStringList &statements, const QString &what, QString *error)
{
    // One query is reused for every statement; the first failure stops the loop, so later
    // statements never run, and the text reads e.g. "version: <driver message>".
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            setError(error, what + QStringLiteral(": ") + query.lastError().text());
            return false;
        }
    }
    return true;
}

bool createTables(QSqlDatabase &db, const QList<TableDef> &tables, QString *error)
{
    const SqlDialect &dialect = mdlDatabase::fnDialect(db);
    // The dialect's text-rule statements run before any table is made; a failure there is reported
    // under the name mdlTextRules::SortKeyFunction.
    if (!execAll(db, dialect.textRuleStatements(), mdlTextRules::SortKeyFunction, error))
        return false;
    QSqlQuery query(db);
    for (const TableDef &table : tables) {
        for (const QString &statement : mdlSchema::fnCreateStatements(table, dialect)) {
            if (!query.exec(statement)) {
                // The failing table's name prefixes the driver's message, so the user sees which
                // table could not be made.
                setError(error, table.name + QStringLiteral(": ") + query.lastError().text());
                return false;
            }
        }
    }
    return true;
}

bool createKeyBlocks(QSqlDatabase &db, QString *error)
{
    return execAll(db, mdlSchema::fnKeyBlockStatements(mdlDatabase::fnDialect(db)),
                   mdlSchema::KeyBlockTable, error);
}

} // namespace

bool fnCreateSchema(QSqlDatabase &db, QString *error)
{
    // Short-circuit: key blocks are made only after every main table succeeded.
    return createTables(db, mdlSchema::fnMainTables(), error) && createKeyBlocks(db, error);
}

bool fnRecordVersion(QSqlDatabase &db, QString *error)
{
    return execAll(db, mdlDatabase::fnDialect(db).writeVersionStatements(mdlSchema::CurrentVersion),
                   QStringLiteral("version"), error);
}

namespace {

// The main database's content: schema, fixed rows, municipalities, the demo restaurant.
bool fillMainDatabase(QSqlDatabase &db, bool demo, QString *detail)
{
    // Each && stops at the first false; with demo false the demo step is skipped.
    // fnFillAllSortColumns takes no detail pointer, so its failure leaves detail empty and the
    // caller falls back to fnLastFailureText.
    return fnCreateSchema(db, detail) && mdlFixedRows::fnInsertFixedRows(db, detail) &&
           mdlComuni::fnInsertComuni(db, detail) &&
           (!demo || mdlDemoData::fnInsertDemoRestaurant(db, detail)) &&
           mdlDatabase::fnFillAllSortColumns(db) && fnRecordVersion(db, detail);
}

// Creates a new SQLite file at path and fills it in one transaction. The file is made only when
// nothing is at path or an empty file is there (it holds nothing to lose); on any failure it is
// removed again, or emptied again when it was there before.
bool createDatabase(const QString &path, const std::function<bool(QSqlDatabase &, QString *)> &fill,
                    QString *error)
{
    const QFileInfo info(path);
    // Four cases: nothing at path or a zero-byte file goes on to creation, a non-empty file
    // returns true untouched, and anything else (a folder) is an error.
    const bool emptyFile = info.isFile() && info.size() == 0;
    if (info.exists() && !emptyFile) {
        // The file is not opened, so its content is not checked here.
        if (info.isFile())
            return true;
        setError(error, QStringLiteral("Impossibile creare il database: \"") + path +
                            QStringLiteral("\" non è un file."));
        return false;
    }
    // absoluteDir resolves a relative path against the current directory; the folder is not made
    // here (fnCreateDatabases does that).
    if (!info.absoluteDir().exists()) {
        setError(error, QStringLiteral("Impossibile creare il database \"") + path +
                            QStringLiteral("\": la cartella non esiste."));
        return false;
    }

    // The inner block ensures the QSqlDatabase handle is destroyed before removeDatabase, which Qt
    // requires to drop a connection without a warning.
    const QString name = connectionName();
    bool ok = false;
    QString failure;
    {
        const SqlDialect &dialect = mdlSqlDialect::fnSqlite();
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), name);
        db.setDatabaseName(path);
        if (db.open()) {
            // prepareConnection runs after open and before the transaction begins.
            dialect.prepareConnection(db);
            ok = mdlDatabase::fnInTransaction(db, [&] { return fill(db, &failure); });
            // A fill step that failed without writing detail (such as the sort columns) still
            // yields a message.
            if (!ok && failure.isEmpty())
                failure = mdlDatabase::fnLastFailureText();
        } else {
            failure = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);

    if (ok)
        return true;
    // Runs also when open failed, clearing any file the driver may have made.
    removeDatabaseFiles(path);
    if (emptyFile) {
        QFile restored(path);
        // Opening for writing recreates the zero-byte file that was there, so the path is as the
        // caller left it.
        restored.open(QIODevice::WriteOnly);
    }
    setError(error, QStringLiteral("Impossibile creare il database \"") + path +
                        QStringLiteral("\": ") + failure);
    return false;
}

} // namespace

bool fnCreateMainDatabase(const QString &path, bool demo, QString *error)
{
    // demo is captured by value; the callback runs only inside createDatabase.
    return createDatabase(
        path,
        [demo](QSqlDatabase &db, QString *detail) { return fillMainDatabase(db, demo, detail); },
        error);
}

bool fnCreateServerDatabase(const ServerAddress &address, bool demo, QString *error)
{
    // Taken before the validity check so the error can name an invalid address too.
    const QString where = address.displayName();
    if (!address.isValid()) {
        setError(error, QStringLiteral("Indirizzo del server non valido: \"") + where +
                            QStringLiteral("\"."));
        return false;
    }
    const QString name = connectionName();
    bool ok = false;
    QString failure;
    {
        QSqlDatabase db = mdlDatabase::fnOpenServer(name, address);
        QStringList tables;
        QSqlError readError;
        if (!db.isOpen()) {
            failure = db.lastError().text();
        } else if (!mdlDatabase::fnDialect(db).tableNames(db, &tables, &readError)) {
            failure = readError.text();
        } else if (!tables.isEmpty()) {
            // A database that holds tables is left as it is, as an existing file is.
            ok = true;
        } else {
            // The server makes tables, functions and rows in one transaction: all or nothing.
            ok = mdlDatabase::fnInTransaction(db,
                                              [&] { return fillMainDatabase(db, demo, &failure); });
            if (!ok && failure.isEmpty())
                failure = mdlDatabase::fnLastFailureText();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        setError(error, QStringLiteral("Impossibile creare il database \"") + where +
                            QStringLiteral("\": ") + failure);
    return ok;
}

bool fnCreatePrintDatabase(const QString &path, QString *error)
{
    return createDatabase(
        path,
        [](QSqlDatabase &db, QString *detail) {
            // The print database gets only its tables: no key blocks, fixed rows or version
            // record.
            return createTables(db, mdlSchema::fnPrintTables(), detail);
        },
        error);
}

bool fnCreateDatabases(const QString &dataFolder, const QString &databasePath, bool demo,
                       QString *error)
{
    // Normalises the folder, e.g. "C:\data" becomes "C:\data/", so the file name can be appended
    // directly.
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');

    for (const QString &dir : {folder, QFileInfo(databasePath).absolutePath()}) {
        // mkpath also returns true when the folder already exists.
        if (!QDir().mkpath(dir)) {
            setError(error, QStringLiteral("Impossibile creare la cartella \"") + dir +
                                QStringLiteral("\"."));
            return false;
        }
    }
    // The print database is made only when the main one succeeded; an existing main file counts as
    // success.
    return fnCreateMainDatabase(databasePath, demo, error) &&
           fnCreatePrintDatabase(folder + mdlPreferences::PrintDatabaseFileName, error);
}

} // namespace mdlDatabaseBuilder
