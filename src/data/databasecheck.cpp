#include "databasecheck.h"

#include "databaseerror.h"
#include "mdldatabase.h"
#include "schema.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlnumber.h"
#include "sqldialect.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <functional>

namespace mdlDatabaseCheck {

namespace {

QString connectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("ormella_check_") + QString::number(counter.fetchAndAddRelaxed(1));
}

Result failure(const QSqlError &error)
{
    switch (mdlDatabase::fnErrorKind(error)) {
    case mdlDatabase::ErrorKind::Busy:
        return {Problem::Busy, error.text(), 0};
    // A journal that cannot be made beside a read-only file: the file is ours, but unwritable.
    case mdlDatabase::ErrorKind::ReadOnly:
        return {Problem::ReadOnly, error.text(), 0};
    default:
        return {Problem::NotADatabase, error.text(), 0};
    }
}

// Runs check on a connection of its own to the file, with the program's busy wait.
Result onOwnConnection(const QString &path, const std::function<Result(QSqlDatabase &)> &check)
{
    const QString name = connectionName();
    Result result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") +
                             QString::number(mdlDatabase::BusyTimeoutMs));
        result = db.open() ? check(db) : failure(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

Result probeWriting(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // A write inside a transaction that is taken back leaves the database as it was.
    const SqlDialect &dialect = mdlDatabase::fnDialect(db);
    const bool written = db.transaction() && query.exec(dialect.writeProbeStatement());
    const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    if (written)
        return {};
    if (mdlDatabase::fnNoteFailure(error, QStringLiteral("the start-up's write test")) ==
        mdlDatabase::ErrorKind::Busy)
        return {Problem::Busy, error.text(), 0};
    // The database's own words, shown below the message.
    return {Problem::ReadOnly, mdlDatabase::fnLastFailureText(), 0};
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
    const SqlDialect &dialect = mdlDatabase::fnDialect(db);
    int version = 0;
    QSqlError error;
    if (!dialect.readVersion(db, &version, &error))
        return failure(error);
    if (version > mdlSchema::CurrentVersion)
        return {Problem::NewerVersion, QString::number(version), version};
    QStringList tables;
    if (!dialect.tableNames(db, &tables, &error))
        return failure(error);
    // A server's database that nobody has filled yet.
    if (dialect.isServer() && tables.isEmpty())
        return {Problem::Empty, QString(), 0};
    const QSet<QString> present = lowerNames(tables);
    // Made before versions were recorded: laid out as the first version.
    const int layout = qMax(version, 1);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (table.since > layout)
            continue;
        if (!present.contains(table.name.toLower()))
            return {Problem::MissingTable, table.name, version};
        QStringList fields;
        const QSqlRecord record = dialect.tableRecord(db, table.name);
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

// The counters the settings file kept, one key per type under its description in section
// "FISCALI", become the rows of year 0 of the counter table: they run on into every year, so
// that each type proposes the number it proposed before. The keys stay in the file, unread.
bool takeOverCounters(QSqlDatabase &db)
{
    const QString section = QStringLiteral("FISCALI");
    const QString settingsFile = AppState::instance().settingsFile;
    QSqlQuery types(db);
    if (!types.exec(QStringLiteral("SELECT IDTipoDocumento, sDescrizione FROM tblTipiDocumento"))) {
        mdlDatabase::fnNoteFailure(types.lastError(), QStringLiteral("upgrade: counters"));
        return false;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO ") + mdlSchema::CounterTable +
                   QStringLiteral(" (IDTipoDocumento, iAnno, lNumero) VALUES (?, 0, ?)"));
    while (types.next()) {
        const QString key = types.value(1).toString().trimmed();
        if (key.isEmpty())
            continue;
        // Read as any number the staff may have typed into the file; never below 0.
        const qint64 counter =
            std::max<qint64>(0, std::llround(mdlNumber::fnToDouble(mdlAPI::fnReadINI(
                                    section, key, QStringLiteral("0"), settingsFile))));
        if (counter == 0)
            continue;
        insert.addBindValue(types.value(0).toLongLong());
        insert.addBindValue(counter);
        if (!insert.exec()) {
            mdlDatabase::fnNoteFailure(insert.lastError(), QStringLiteral("upgrade: counters"));
            return false;
        }
    }
    return true;
}

// Documents that shared type, year and number with an older one before the database refused
// it: they stay as they are, left out of the unique index, and are named in the log.
void logOldDuplicates(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData "
                                   "FROM tblDocumentiFiscali WHERE ") +
                    mdlSchema::OldDuplicateField +
                    QStringLiteral(" = 1 ORDER BY IDDocumentoFiscale")))
        return;
    while (query.next())
        qCWarning(lcOrmellaDatabase).noquote()
            << "upgrade: document" << query.value(0).toLongLong() << "of type"
            << query.value(1).toLongLong() << "repeats number" << query.value(2).toLongLong()
            << "of" << query.value(3).toString().left(4) << "and is kept as it is";
}

} // namespace

Result fnInspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {Problem::Missing, QString(), 0};
    if (info.size() == 0)
        return {Problem::Empty, QString(), 0};
    // Only reads: no journal mode or other setting is written to a file that may not be ours.
    return onOwnConnection(path, inspectOpen);
}

Result fnProbeWriting(const QString &path)
{
    return onOwnConnection(path, probeWriting);
}

Result fnInspectOpen(QSqlDatabase db)
{
    return inspectOpen(db);
}

Result fnProbeWritingOpen(QSqlDatabase db)
{
    return probeWriting(db);
}

bool fnUpgrade(QSqlDatabase db, int fromVersion, QString *error)
{
    // Each failure below is noted with the database's own error, which the user is shown.
    const auto failed = [](const QSqlQuery &query, const QString &what) {
        mdlDatabase::fnNoteFailure(query.lastError(), what);
        return false;
    };
    const SqlDialect &dialect = mdlDatabase::fnDialect(db);
    const bool ok = mdlDatabase::fnInTransaction(db, [&] {
        QSqlQuery query(db);
        for (int version = qMax(fromVersion, 1); version < mdlSchema::CurrentVersion; ++version) {
            for (const QString &statement : mdlSchema::fnUpgradeStatements(version, dialect)) {
                if (!query.exec(statement))
                    return failed(query, QStringLiteral("upgrade: ") + statement);
            }
            // The layout that brought the counter table takes the counters over.
            if (version + 1 == mdlSchema::fnFindTable(mdlSchema::CounterTable)->since) {
                if (!takeOverCounters(db))
                    return false;
                logOldDuplicates(db);
            }
        }
        if (!mdlDatabase::fnFillAllSortColumns(db))
            return false;
        for (const QString &statement : dialect.writeVersionStatements(mdlSchema::CurrentVersion)) {
            if (!query.exec(statement))
                return failed(query, QStringLiteral("upgrade: ") + statement);
        }
        return true;
    });
    if (!ok && error)
        *error = mdlDatabase::fnLastFailureText();
    return ok;
}

} // namespace mdlDatabaseCheck
