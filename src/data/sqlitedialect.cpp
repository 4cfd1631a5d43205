#include "sqlitedialect.h"

#include "mdldatabase.h"
#include "schema.h"
#include "textrules.h"

#include <QSqlQuery>

namespace {

// SQLite's result codes; the extended codes keep the primary one in their low byte.
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteFull = 13,
    SqliteConstraint = 19,
};
constexpr int SqliteConstraintUnique = 2067;
constexpr int SqliteConstraintPrimaryKey = 1555;

} // namespace

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

void SqliteDialect::prepareConnection(QSqlDatabase &db) const
{
    mdlTextRules::fnRegister(db);
    // A row replaced by an upsert then runs the delete triggers too, so that the counts of used
    // keys stay right.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA recursive_triggers = ON"));
    // Up to 64 MB of pages kept between statements (SQLite's own default is 2 MB): the sums of a
    // year's documents and cash movements (the X report) read the same tens of megabytes of
    // indexes again at every statement, and would otherwise fetch each page from the file anew.
    // The memory is taken only as pages are read.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

// A write-ahead journal synced at every commit: a committed sale or stock movement survives a
// crash and a power cut, at the cost of one sync per transaction. (In WAL mode NORMAL syncs only
// at checkpoints, so a power cut could take back the last commits.) The print database turns
// the sync off again after opening: it only holds the printout under way. The journal mode is
// stored in the file: it is set only on a database known to be sound and of this layout.
void SqliteDialect::prepareDatabase(QSqlDatabase &db) const
{
    QSqlQuery pragmas(db);
    pragmas.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragmas.exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

// BEGIN IMMEDIATE takes the write lock at once, waiting for it as any statement waits for a
// busy database: a deferred BEGIN would read first and then fail at its first write, without
// waiting, whenever another program writes meanwhile.
QStringList SqliteDialect::beginWriteStatements() const
{
    return {QStringLiteral("BEGIN IMMEDIATE")};
}

QString SqliteDialect::wholeNumberType() const
{
    return QStringLiteral("INTEGER");
}

QString SqliteDialect::keyColumnType() const
{
    return QStringLiteral("INTEGER PRIMARY KEY");
}

QString SqliteDialect::sortColumnType() const
{
    return QStringLiteral("TEXT");
}

bool SqliteDialect::readVersion(QSqlDatabase &db, int *version, QSqlError *error) const
{
    QSqlQuery query(db);
    // The first read of the file: it fails here on what is not an SQLite database.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *error = query.lastError();
        return false;
    }
    *version = query.value(0).toInt();
    return true;
}

QStringList SqliteDialect::writeVersionStatements(int version) const
{
    // The version is part of the file's header, written with the transaction.
    return {QStringLiteral("PRAGMA user_version = ") + QString::number(version)};
}

bool SqliteDialect::tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        *error = query.lastError();
        return false;
    }
    while (query.next())
        *names << query.value(0).toString();
    return true;
}

QSqlRecord SqliteDialect::tableRecord(const QSqlDatabase &db, const QString &table) const
{
    return db.record(table);
}

// A table made inside the transaction really writes (journal and pages), then goes.
QString SqliteDialect::writeProbeStatement() const
{
    return QStringLiteral("CREATE TABLE ormella_write_probe (x INTEGER)");
}

QStringList SqliteDialect::textRuleStatements() const
{
    return {};
}

QString SqliteDialect::orderedText(const QString &field) const
{
    return field + QStringLiteral(" COLLATE ") + mdlTextRules::CollationName;
}

QString SqliteDialect::keyBlockTableStatement() const
{
    return QStringLiteral(
               "CREATE TABLE %1 (sTabella TEXT NOT NULL, lBlocco INTEGER NOT NULL, "
               "lChiavi INTEGER NOT NULL, PRIMARY KEY (sTabella, lBlocco)) WITHOUT ROWID")
        .arg(mdlSchema::KeyBlockTable);
}

QStringList SqliteDialect::keyBlockTriggerStatements(const TableDef &table) const
{
    const QString size = QString::number(mdlSchema::KeyBlockSize);
    // One key in, one key out; keys of 0 or below are no key at all. A key in a block makes
    // sure the block before it has a row (mdlSchema::fnKeyBlockStatements). The table's name is
    // from the code, never from a user.
    const QString added =
        QStringLiteral("INSERT INTO %1 (sTabella, lBlocco, lChiavi) SELECT '%2', (NEW.%3 - 1) "
                       "/ %4, 1 WHERE NEW.%3 > 0 ON CONFLICT (sTabella, lBlocco) DO UPDATE "
                       "SET lChiavi = lChiavi + 1; "
                       "INSERT INTO %1 (sTabella, lBlocco, lChiavi) SELECT '%2', (NEW.%3 - 1) "
                       "/ %4 - 1, 0 WHERE NEW.%3 > %4 ON CONFLICT (sTabella, lBlocco) DO NOTHING;")
            .arg(mdlSchema::KeyBlockTable, table.name, table.keyField(), size);
    const QString removed =
        QStringLiteral("UPDATE %1 SET lChiavi = lChiavi - 1 WHERE OLD.%3 > 0 AND sTabella = "
                       "'%2' AND lBlocco = (OLD.%3 - 1) / %4;")
            .arg(mdlSchema::KeyBlockTable, table.name, table.keyField(), size);
    return {QStringLiteral("CREATE TRIGGER trg_%1_keyin AFTER INSERT ON %1 BEGIN %2 END")
                .arg(table.name, added),
            QStringLiteral("CREATE TRIGGER trg_%1_keyout AFTER DELETE ON %1 BEGIN %2 END")
                .arg(table.name, removed),
            QStringLiteral("CREATE TRIGGER trg_%1_keymove AFTER UPDATE OF %2 ON %1 "
                           "WHEN NEW.%2 IS NOT OLD.%2 BEGIN %3 %4 END")
                .arg(table.name, table.keyField(), removed, added)};
}

QStringList SqliteDialect::keyBlockTriggerUpgradeStatements(const TableDef &table) const
{
    QStringList statements;
    for (const char *suffix : {"keyin", "keyout", "keymove"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS trg_%1_%2")
                          .arg(table.name, QLatin1String(suffix));
    return statements + keyBlockTriggerStatements(table);
}

// Written in plain SQL: when anyone (the sqlite3 tool, say) changes the text without its sort
// column, the sort column is emptied, and the program fills it again from the text before it
// next reads the table.
QStringList SqliteDialect::sortColumnTriggerStatements(const TableDef &table, const QString &field,
                                                       const QString &column) const
{
    return {QStringLiteral("CREATE TRIGGER trg_%1_%2 AFTER UPDATE OF %2 ON %1 "
                           "WHEN NEW.%3 IS OLD.%3 AND NEW.%2 IS NOT OLD.%2 "
                           "BEGIN UPDATE %1 SET %3 = NULL WHERE rowid = NEW.rowid; END")
                .arg(table.name, field, column)};
}

QString SqliteDialect::throughIndex(const QString &table, const QString &index) const
{
    return table + QStringLiteral(" INDEXED BY ") + index;
}

QString SqliteDialect::nullSafeEquals(const QString &expression) const
{
    return expression + QStringLiteral(" IS ?");
}

QString SqliteDialect::smallerOf(const QString &a, const QString &b) const
{
    return QStringLiteral("MIN(%1, %2)").arg(a, b);
}

QString SqliteDialect::largerOf(const QString &a, const QString &b) const
{
    return QStringLiteral("MAX(%1, %2)").arg(a, b);
}

QString SqliteDialect::rounded(const QString &expression, int digits) const
{
    return QStringLiteral("ROUND(") + expression + QStringLiteral(", ") + QString::number(digits) +
           QLatin1Char(')');
}

mdlDatabase::ErrorKind SqliteDialect::errorKind(const QSqlError &error) const
{
    using mdlDatabase::ErrorKind;
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    if (!number)
        return ErrorKind::Other;
    switch (code) {
    case SqliteBusy:
    case SqliteLocked:
        return ErrorKind::Busy;
    case SqlitePerm:
    case SqliteReadOnly:
        return ErrorKind::ReadOnly;
    case SqliteFull:
        return ErrorKind::DiskFull;
    case SqliteConstraint:
        return ErrorKind::Constraint;
    default:
        return ErrorKind::Other;
    }
}

bool SqliteDialect::isUniqueViolation(const QSqlError &error) const
{
    const int code = error.nativeErrorCode().toInt();
    return code == SqliteConstraintUnique || code == SqliteConstraintPrimaryKey;
}

bool SqliteDialect::tryHold(QSqlDatabase &, qint64) const
{
    return true;
}

void SqliteDialect::releaseHold(QSqlDatabase &, qint64) const {}

QString SqliteDialect::holderOf(QSqlDatabase &, qint64) const
{
    return QString();
}
