#include "databasebuilder.h"

#include "comuni.h"
#include "demodata.h"
#include "fixedrows.h"
#include "mdldatabase.h"
#include "schema.h"
#include "settings/mdlpreferences.h"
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

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString connectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ormella_builder_") + QString::number(counter.fetchAndAddRelaxed(1));
}

// Removes a file left by a failed creation, with SQLite's side files.
void removeDatabaseFiles(const QString &path)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

bool createTables(QSqlDatabase &db, const QList<TableDef> &tables, QString *error)
{
    QSqlQuery query(db);
    for (const TableDef &table : tables) {
        for (const QString &statement : mdlSchema::fnCreateStatements(table)) {
            if (!query.exec(statement)) {
                setError(error, table.name + QStringLiteral(": ") + query.lastError().text());
                return false;
            }
        }
    }
    return true;
}

bool createKeyBlocks(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : mdlSchema::fnKeyBlockStatements()) {
        if (!query.exec(statement)) {
            setError(error,
                     mdlSchema::KeyBlockTable + QStringLiteral(": ") + query.lastError().text());
            return false;
        }
    }
    return true;
}

bool recordVersion(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA user_version = ") +
                   QString::number(mdlSchema::CurrentVersion)))
        return true;
    setError(error, query.lastError().text());
    return false;
}

// Creates a new SQLite file at path and fills it in one transaction. The file is made only when
// nothing is at path or an empty file is there (it holds nothing to lose); on any failure it is
// removed again, or emptied again when it was there before.
bool createDatabase(const QString &path, const std::function<bool(QSqlDatabase &, QString *)> &fill,
                    QString *error)
{
    const QFileInfo info(path);
    const bool emptyFile = info.isFile() && info.size() == 0;
    if (info.exists() && !emptyFile) {
        if (info.isFile())
            return true;
        setError(error, QStringLiteral("Impossibile creare il database: \"") + path +
                            QStringLiteral("\" non è un file."));
        return false;
    }
    if (!info.absoluteDir().exists()) {
        setError(error, QStringLiteral("Impossibile creare il database \"") + path +
                            QStringLiteral("\": la cartella non esiste."));
        return false;
    }

    const QString name = connectionName();
    bool ok = false;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            mdlTextRules::fnRegister(db);
            ok = mdlDatabase::fnInTransaction(db, [&] { return fill(db, &failure); });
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
    removeDatabaseFiles(path);
    if (emptyFile) {
        QFile restored(path);
        restored.open(QIODevice::WriteOnly);
    }
    setError(error, QStringLiteral("Impossibile creare il database \"") + path +
                        QStringLiteral("\": ") + failure);
    return false;
}

} // namespace

bool fnCreateMainDatabase(const QString &path, bool demo, QString *error)
{
    return createDatabase(
        path,
        [demo](QSqlDatabase &db, QString *detail) {
            return createTables(db, mdlSchema::fnMainTables(), detail) &&
                   createKeyBlocks(db, detail) && mdlFixedRows::fnInsertFixedRows(db, detail) &&
                   mdlComuni::fnInsertComuni(db, detail) &&
                   (!demo || mdlDemoData::fnInsertDemoRestaurant(db, detail)) &&
                   mdlDatabase::fnFillAllSortColumns(db) && recordVersion(db, detail);
        },
        error);
}

bool fnCreatePrintDatabase(const QString &path, QString *error)
{
    return createDatabase(
        path,
        [](QSqlDatabase &db, QString *detail) {
            return createTables(db, mdlSchema::fnPrintTables(), detail);
        },
        error);
}

bool fnCreateDatabases(const QString &dataFolder, const QString &databasePath, bool demo,
                       QString *error)
{
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');

    for (const QString &dir : {folder, QFileInfo(databasePath).absolutePath()}) {
        if (!QDir().mkpath(dir)) {
            setError(error, QStringLiteral("Impossibile creare la cartella \"") + dir +
                                QStringLiteral("\"."));
            return false;
        }
    }
    return fnCreateMainDatabase(databasePath, demo, error) &&
           fnCreatePrintDatabase(folder + mdlPreferences::PrintDatabaseFileName, error);
}

} // namespace mdlDatabaseBuilder
