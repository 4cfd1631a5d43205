#include "postgresdialect.h"

#include "mdldatabase.h"
#include "schema.h"
#include "textrules.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The advisory locks of the program: the upper half of a lock's number names what it is for,
// the lower half which one. One writer at a time takes WriterLock; a terminal holding a table
// takes HoldSpace with the table's key.
constexpr qint64 WriterSpace = 0x4F524D;
constexpr qint64 HoldSpace = 0x4F524E;
constexpr qint64 WriterLock = WriterSpace << 32;

qint64 holdLock(qint64 key)
{
    return (HoldSpace << 32) | (key & 0xFFFFFFFF);
}

bool execWith(QSqlDatabase &db, const QString &sql, qint64 value, QSqlQuery *query = nullptr)
{
    QSqlQuery own(db);
    QSqlQuery &q = query ? *query : own;
    q.prepare(sql);
    q.addBindValue(value);
    return q.exec();
}

} // namespace

const QString PostgresDialect::VersionTable = QStringLiteral("tblVersione");

QString PostgresDialect::driverName() const
{
    return QStringLiteral("QPSQL");
}

void PostgresDialect::prepareConnection(QSqlDatabase &db) const
{
    QSqlQuery query(db);
    // A writer waits this long for another, then says the database is busy.
    query.exec(QStringLiteral("SET lock_timeout = ") + QString::number(mdlDatabase::BusyTimeoutMs));
    query.exec(QStringLiteral("SET client_min_messages = warning"));
}

void PostgresDialect::prepareDatabase(QSqlDatabase &) const {}

// The server lets several transactions write at once; the program's writers take one lock
// first, as SQLite's BEGIN IMMEDIATE does, so that the lowest free keys and the next numbers
// one writer reads are still free when it writes them, and no two writers wait for each other
// in a circle. Readers never wait.
QStringList PostgresDialect::beginWriteStatements() const
{
    return {QStringLiteral("BEGIN"),
            QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriterLock)};
}

QString PostgresDialect::wholeNumberType() const
{
    return QStringLiteral("BIGINT");
}

QString PostgresDialect::keyColumnType() const
{
    return QStringLiteral("BIGINT PRIMARY KEY");
}

QString PostgresDialect::sortColumnType() const
{
    return QStringLiteral("TEXT COLLATE \"C\"");
}

bool PostgresDialect::readVersion(QSqlDatabase &db, int *version, QSqlError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT to_regclass('") + VersionTable.toLower() +
                    QStringLiteral("') IS NOT NULL")) ||
        !query.next()) {
        *error = query.lastError();
        return false;
    }
    // Made before versions were recorded, or not ours: the tables tell.
    *version = 0;
    if (!query.value(0).toBool())
        return true;
    if (!query.exec(QStringLiteral("SELECT MAX(iVersione) FROM ") + VersionTable) ||
        !query.next()) {
        *error = query.lastError();
        return false;
    }
    *version = query.value(0).toInt();
    return true;
}

QStringList PostgresDialect::writeVersionStatements(int version) const
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (iVersione INTEGER NOT NULL)")
            .arg(VersionTable),
        QStringLiteral("DELETE FROM ") + VersionTable,
        QStringLiteral("INSERT INTO %1 (iVersione) VALUES (%2)").arg(VersionTable).arg(version)};
}

bool PostgresDialect::tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                   "table_schema = current_schema() AND table_type = 'BASE "
                                   "TABLE'"))) {
        *error = query.lastError();
        return false;
    }
    while (query.next())
        *names << query.value(0).toString();
    return true;
}

// The server keeps unquoted names in lower case, and the driver looks them up as given.
QSqlRecord PostgresDialect::tableRecord(const QSqlDatabase &db, const QString &table) const
{
    return db.record(table.toLower());
}

// A write to a table of ours needs no right to create tables, which a terminal's user may lack.
QString PostgresDialect::writeProbeStatement() const
{
    return QStringLiteral("UPDATE %1 SET iVersione = iVersione").arg(VersionTable);
}

// The sort key as mdlTextRules::fnSortKey makes it: compatibility decomposition, the combining
// marks dropped, lower case (lower() knows every letter in a UTF-8 database).
QStringList PostgresDialect::textRuleStatements() const
{
    return {
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
            "PARALLEL SAFE AS $$ SELECT lower(regexp_replace(normalize(t, NFKD), "
            "'[\\u0300-\\u036f\\u1ab0-\\u1aff\\u1dc0-\\u1dff\\u20d0-\\u20ff\\ufe20-\\ufe2f]', '', "
            "'g')) $$")
            .arg(mdlTextRules::SortKeyFunction)};
}

// Equal keys fall back to the text, compared as SQLite's collation does (by code point).
QString PostgresDialect::orderedText(const QString &field) const
{
    return QStringLiteral("%1(%2), %2 COLLATE \"C\"").arg(mdlTextRules::SortKeyFunction, field);
}

QString PostgresDialect::keyBlockTableStatement() const
{
    return QStringLiteral("CREATE TABLE %1 (sTabella TEXT NOT NULL, lBlocco BIGINT NOT NULL, "
                          "lChiavi BIGINT NOT NULL, PRIMARY KEY (sTabella, lBlocco))")
        .arg(mdlSchema::KeyBlockTable);
}

QStringList PostgresDialect::keyBlockTriggerStatements(const TableDef &table) const
{
    const QString function = QStringLiteral("trg_%1_keys").arg(table.name);
    const QString body =
        QStringLiteral(
            "BEGIN "
            "IF TG_OP <> 'INSERT' THEN IF OLD.%3 > 0 THEN "
            "UPDATE %1 SET lChiavi = lChiavi - 1 WHERE sTabella = '%2' AND lBlocco = (OLD.%3 - 1) "
            "/ %4; END IF; END IF; "
            "IF TG_OP <> 'DELETE' THEN IF NEW.%3 > 0 THEN "
            "INSERT INTO %1 AS b (sTabella, lBlocco, lChiavi) VALUES ('%2', (NEW.%3 - 1) / %4, 1) "
            "ON CONFLICT (sTabella, lBlocco) DO UPDATE SET lChiavi = b.lChiavi + 1; "
            "IF NEW.%3 > %4 THEN INSERT INTO %1 (sTabella, lBlocco, lChiavi) VALUES ('%2', "
            "(NEW.%3 - 1) / %4 - 1, 0) ON CONFLICT (sTabella, lBlocco) DO NOTHING; END IF; "
            "END IF; END IF; RETURN NULL; END")
            .arg(mdlSchema::KeyBlockTable, table.name, table.keyField(),
                 QString::number(mdlSchema::KeyBlockSize));
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ %2 $$")
                .arg(function, body),
            QStringLiteral("CREATE TRIGGER trg_%1_keyin AFTER INSERT OR DELETE ON %1 FOR EACH ROW "
                           "EXECUTE FUNCTION %2()")
                .arg(table.name, function),
            QStringLiteral("CREATE TRIGGER trg_%1_keymove AFTER UPDATE OF %2 ON %1 FOR EACH ROW "
                           "WHEN (NEW.%2 IS DISTINCT FROM OLD.%2) EXECUTE FUNCTION %3()")
                .arg(table.name, table.keyField(), function)};
}

// The triggers call the function by name: replacing the function replaces what they do.
QStringList PostgresDialect::keyBlockTriggerUpgradeStatements(const TableDef &table) const
{
    return {keyBlockTriggerStatements(table).first()};
}

QStringList PostgresDialect::sortColumnTriggerStatements(const TableDef &table,
                                                         const QString &field,
                                                         const QString &column) const
{
    const QString name = QStringLiteral("trg_%1_%2").arg(table.name, field);
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN IF NEW.%3 IS NOT DISTINCT FROM OLD.%3 AND NEW.%2 IS "
                           "DISTINCT FROM OLD.%2 THEN NEW.%3 := NULL; END IF; RETURN NEW; END $$")
                .arg(name, field, column),
            QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE "
                           "FUNCTION %1()")
                .arg(name, field, table.name)};
}

QString PostgresDialect::throughIndex(const QString &table, const QString &) const
{
    return table;
}

QString PostgresDialect::nullSafeEquals(const QString &expression) const
{
    return expression + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

QString PostgresDialect::smallerOf(const QString &a, const QString &b) const
{
    return QStringLiteral("LEAST(%1, %2)").arg(a, b);
}

QString PostgresDialect::largerOf(const QString &a, const QString &b) const
{
    return QStringLiteral("GREATEST(%1, %2)").arg(a, b);
}

// The server rounds exact numbers only; the result goes back into a double column.
QString PostgresDialect::rounded(const QString &expression, int digits) const
{
    return QStringLiteral("CAST(ROUND(CAST(") + expression + QStringLiteral(" AS NUMERIC), ") +
           QString::number(digits) + QStringLiteral(") AS DOUBLE PRECISION)");
}

mdlDatabase::ErrorKind PostgresDialect::errorKind(const QSqlError &error) const
{
    using mdlDatabase::ErrorKind;
    const QString state = error.nativeErrorCode();
    // Lock not available (the wait ran out), serialization failure, deadlock, statement cancelled.
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") ||
        state == QLatin1String("40P01") || state == QLatin1String("57014"))
        return ErrorKind::Busy;
    if (state.startsWith(QLatin1String("23")))
        return ErrorKind::Constraint;
    if (state.startsWith(QLatin1String("53")))
        return ErrorKind::DiskFull;
    // A read-only transaction (a standby server) or a user without the right to write.
    if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        return ErrorKind::ReadOnly;
    return ErrorKind::Other;
}

bool PostgresDialect::isUniqueViolation(const QSqlError &error) const
{
    return error.nativeErrorCode() == QLatin1String("23505");
}

bool PostgresDialect::tryHold(QSqlDatabase &db, qint64 key) const
{
    QSqlQuery query(db);
    return execWith(db, QStringLiteral("SELECT pg_try_advisory_lock(?)"), holdLock(key), &query) &&
           query.next() && query.value(0).toBool();
}

void PostgresDialect::releaseHold(QSqlDatabase &db, qint64 key) const
{
    execWith(db, QStringLiteral("SELECT pg_advisory_unlock(?)"), holdLock(key));
}

// The terminals name themselves in their sessions' application name.
QString PostgresDialect::holderOf(QSqlDatabase &db, qint64 key) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 AND l.classid = ? AND "
        "l.objid = ? AND l.database = (SELECT oid FROM pg_database WHERE datname = "
        "current_database()) AND l.pid <> pg_backend_pid()"));
    query.addBindValue(HoldSpace);
    query.addBindValue(key & 0xFFFFFFFF);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}
