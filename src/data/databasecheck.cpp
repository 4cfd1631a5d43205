#include "databasecheck.h"

#include "mdldatabase.h"
#include "schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mdlDatabaseCheck {

namespace {

QString connectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ormella_check_") + QString::number(counter.fetchAndAddRelaxed(1));
}

Result failure(const QSqlError &error)
{
    if (mdlDatabase::fnIsBusy(error))
        return {Problem::Busy, error.text(), 0};
    return {Problem::NotADatabase, error.text(), 0};
}

QSet<QString> lowerNames(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(name.toLower());
    return set;
}

Result inspectOpen(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // The first read of the file: it fails here on what is not an SQLite database.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(query.lastError());
    const int version = query.value(0).toInt();
    if (version > mdlSchema::CurrentVersion)
        return {Problem::NewerVersion, QString::number(version), version};
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return failure(query.lastError());
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    const QSet<QString> present = lowerNames(tables);
    // Made before versions were recorded: laid out as the first version.
    const int layout = qMax(version, 1);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (!present.contains(table.name.toLower()))
            return {Problem::MissingTable, table.name, version};
        QStringList fields;
        const QSqlRecord record = db.record(table.name);
        for (int i = 0; i < record.count(); ++i)
            fields << record.fieldName(i);
        const QSet<QString> columns = lowerNames(fields);
        for (const QString &field : mdlSchema::fnFieldsAtVersion(table, layout)) {
            if (!columns.contains(field.toLower()))
                return {Problem::MissingField, table.name + QLatin1Char('.') + field, version};
        }
    }
    return {Problem::None, QString(), version};
}

} // namespace

Result fnInspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {Problem::Missing, QString(), 0};
    if (info.size() == 0)
        return {Problem::Empty, QString(), 0};
    const QString name = connectionName();
    Result result;
    {
        // Only reads: no journal mode or other setting is written to a file that may not be ours.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") +
                             QString::number(mdlDatabase::BusyTimeoutMs));
        result = db.open() ? inspectOpen(db) : failure(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool fnUpgrade(QSqlDatabase db, int fromVersion, QString *error)
{
    QString failed;
    const bool ok = mdlDatabase::fnInTransaction(db, [&] {
        QSqlQuery query(db);
        for (int version = qMax(fromVersion, 1); version < mdlSchema::CurrentVersion; ++version) {
            for (const QString &statement : mdlSchema::fnUpgradeStatements(version)) {
                if (!query.exec(statement)) {
                    failed = query.lastError().text();
                    return false;
                }
            }
        }
        if (!mdlDatabase::fnFillAllSortColumns(db)) {
            failed = QStringLiteral("sort columns");
            return false;
        }
        // The version is part of the file's header, written with the same transaction.
        if (!query.exec(QStringLiteral("PRAGMA user_version = ") +
                        QString::number(mdlSchema::CurrentVersion))) {
            failed = query.lastError().text();
            return false;
        }
        return true;
    });
    if (!ok && error)
        *error = failed.isEmpty() ? db.lastError().text() : failed;
    return ok;
}

} // namespace mdlDatabaseCheck
