/*
 * Sets up a test's main database and gives tests ways to query and change it that work alike on an
 * SQLite file and on the test cluster. The constructor closes any open main connection and copies
 * the prepared template files into the program folder. When the server is wanted, it also makes a
 * server database and points the settings, AppState and the environment at it. The destructor
 * closes the connection and drops that database. Every query helper uses the program's main
 * connection; rowsOf writes results as text that reads alike on both databases, and the trigger
 * helpers write each database's own trigger syntax.
 */
#include "testdatabase.h"

#include "databasetemplate.h"
#include "testcluster.h"

#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

TestDatabase::TestDatabase(bool demo)
{
    // Any earlier main connection is closed before the database files are replaced.
    mdlDatabase::fnCloseMainDatabase();
    QString error;
    const AppState &state = AppState::instance();
    if (!DatabaseTemplate::fnFor(demo).copyTo(state.dataFolder, state.databasePath, &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    if (TestCluster::fnWanted()) {
        // The print database stays a file of the machine; the main one is on the server.
        m_serverUri = TestCluster::instance().createDatabase(demo);
        // Both the settings file and the running AppState get the URI, so they agree on where the
        // main database is.
        writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Server"), m_serverUri);
        AppState::instance().serverUrl = m_serverUri;
        // The test's helper programs find it here.
        qputenv("ORMELLA_TEST_SERVER_URI", m_serverUri.toUtf8());
    }
}

TestDatabase::~TestDatabase()
{
    mdlDatabase::fnCloseMainDatabase();
    // An empty URI means the file database, with nothing on the server to drop; serverUrl is
    // cleared so a later file-based TestDatabase does not inherit it.
    if (!m_serverUri.isEmpty()) {
        AppState::instance().serverUrl.clear();
        TestCluster::instance().dropDatabase(m_serverUri);
    }
}

bool TestDatabase::onServer()
{
    return TestCluster::fnWanted();
}

QSqlDatabase TestDatabase::db() const
{
    return mdlDatabase::fnMainDatabase();
}

bool TestDatabase::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    // Without values the statement runs as it is: a server prepares no change of its tables.
    bool done = values.isEmpty() && query.exec(sql);
    // With values the statement is prepared and the values are bound by position, in the list's
    // order.
    if (!values.isEmpty()) {
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    // On failure it only warns, with the statement and the driver's error, and returns false; the
    // caller decides whether the test fails.
    if (!done) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A failed query and an empty result both give an invalid QVariant, which isSound treats as
    // unsound.
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

QList<QStringList> TestDatabase::rowsOf(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    QList<QStringList> rows;
    while (query.next()) {
        QStringList fields;
        for (int column = 0; column < query.record().count(); ++column) {
            const QVariant value = query.value(column);
            // Fifteen digits: what a double holds exactly, so 0.1 stays 0.1 and 12345.67 whole.
            fields << (value.typeId() == QMetaType::Double
                           ? QString::number(value.toDouble(), 'g', 15)
                           : value.toString());
        }
        rows << fields;
    }
    return rows;
}

QString TestDatabase::rowsText(const QString &sql, const QString &rowSeparator,
                               const QString &fieldSeparator, const QVariantList &values) const
{
    QStringList rows;
    for (const QStringList &fields : rowsOf(sql, values))
        rows << fields.join(fieldSeparator);
    return rows.join(rowSeparator);
}

QString TestDatabase::rowsInPattern(const QString &sql, const QString &pattern,
                                    const QString &rowSeparator, const QVariantList &values) const
{
    QStringList rows;
    for (const QStringList &fields : rowsOf(sql, values)) {
        // Each arg fills the lowest-numbered %n still left, so the fields go into %1, %2, ... in
        // column order; e.g. pattern "%1x%2" with fields 3 and 4 gives "3x4".
        QString row = pattern;
        for (const QString &field : fields)
            row = row.arg(field);
        rows << row;
    }
    return rows.join(rowSeparator);
}

bool TestDatabase::createTrigger(const QString &name, const QString &event, const QString &table,
                                 const QString &statement) const
{
    // SQLite takes the statement inline between BEGIN and END.
    if (!onServer())
        return exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 BEGIN %4; END")
                        .arg(name, event, table, statement));
    // PostgreSQL needs a trigger function first, named <name>_row. Returning NULL is ignored by an
    // AFTER trigger and makes a BEFORE trigger skip the row. Through && the trigger is only made
    // when the function was.
    return exec(QStringLiteral("CREATE FUNCTION %1_row() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$BEGIN %2; RETURN NULL; END$$")
                    .arg(name, statement)) &&
           exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_row()")
                    .arg(name, event, table));
}

bool TestDatabase::dropTrigger(const QString &name, const QString &table) const
{
    // On SQLite the trigger name alone identifies the trigger. On the server the trigger is
    // dropped before the function it depends on.
    if (!onServer())
        return exec(QStringLiteral("DROP TRIGGER ") + name);
    return exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)) &&
           exec(QStringLiteral("DROP FUNCTION %1_row()").arg(name));
}

bool TestDatabase::refuseInserts(const QString &table) const
{
    // SQLite's RAISE(ABORT) is a constraint's failure; the server's is told by its code.
    return createTrigger(QStringLiteral("refuse_") + table, QStringLiteral("BEFORE INSERT"), table,
                         onServer() ? QStringLiteral("RAISE EXCEPTION 'refused' USING ERRCODE = "
                                                     "'check_violation'")
                                    : QStringLiteral("SELECT RAISE(ABORT, 'refused')"));
}

bool TestDatabase::isSound() const
{
    // SQLite's check gives a single row reading ok when it finds nothing.
    if (!onServer())
        return scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    const QVariant invalidIndexes = scalar(QStringLiteral(
        "SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace "
        "n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT (i.indisvalid "
        "AND i.indisready)"));
    // Sessions of killed programs end with them (the server sees the closed socket within
    // moments): none of them still holds a transaction.
    const QString others = QStringLiteral(
        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
        "pg_backend_pid() AND xact_start IS NOT NULL");
    QVariant openElsewhere = scalar(others);
    // Waits up to five seconds, checking every 50 ms, for other sessions' transactions to end; the
    // index count is taken only once.
    for (QDeadlineTimer deadline(5000); openElsewhere.toInt() != 0 && !deadline.hasExpired();) {
        QThread::msleep(50);
        openElsewhere = scalar(others);
    }
    if (invalidIndexes.toInt() != 0 || openElsewhere.toInt() != 0)
        qWarning("invalid indexes: %d, transactions of other sessions: %d", invalidIndexes.toInt(),
                 openElsewhere.toInt());
    // A failed query gives an invalid QVariant, whose toInt is 0, so validity is checked as well;
    // otherwise a failure would pass as sound.
    return invalidIndexes.isValid() && invalidIndexes.toInt() == 0 && openElsewhere.isValid() &&
           openElsewhere.toInt() == 0;
}

bool TestDatabase::execElsewhere(const QStringList &statements) const
{
    const QString name = QStringLiteral("otherTerminal");
    bool done = false;
    {
        // A second connection under its own name, separate from the main one, opened on the same
        // target by the program's own code.
        QSqlDatabase other = mdlDatabase::fnOpenMainTarget(name);
        // If the connection is not open or no transaction begins, no statement runs and the result
        // is false.
        done = other.isOpen() && other.transaction();
        QSqlQuery query(other);
        for (const QString &sql : statements) {
            if (!done)
                break;
            done = query.exec(sql);
            if (!done)
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
        // The commit happens only when every statement ran; on any failure an open connection is
        // rolled back before it closes.
        done = done && other.commit();
        if (!done && other.isOpen())
            other.rollback();
        other.close();
    }
    // Runs after the scope ends, so no handle to the connection remains.
    QSqlDatabase::removeDatabase(name);
    return done;
}

QStringList TestDatabase::dropTablesAndUniqueIndexesAfter(int version)
{
    QStringList statements;
    // A table added after version is dropped whole, which takes its indexes with it, so the rest
    // of the loop is skipped for it.
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (table.since > version) {
            statements << QStringLiteral("DROP TABLE ") + table.name;
            continue;
        }
        for (const UniqueIndex &index : table.uniqueIndexes) {
            if (index.since > version)
                statements << QStringLiteral("DROP INDEX ") + index.name;
        }
        for (const TableDef::LaterIndex &index : table.laterIndexes) {
            if (index.since > version)
                statements << QStringLiteral("DROP INDEX ") +
                                  mdlSchema::fnCompoundIndexName(table, index.fields);
        }
        // Sort columns arrived with the table's sortedSince layout; when that is no later than
        // version, they belong to the older layout and stay.
        if (table.sortedSince <= version)
            continue;
        for (const QString &filter : table.listFilters)
            statements << QStringLiteral("DROP INDEX ") + mdlSchema::fnListIndexName(table, filter);
        for (const QString &field : table.sortedFields) {
            const QString column = mdlSchema::fnSortColumn(table, field);
            // The trigger goes first, then the index, then the column it covers; e.g. table T with
            // field F yields DROP TRIGGER trg_T_F, DROP INDEX idx_T_<sort column>, and ALTER TABLE
            // T DROP COLUMN <sort column>.
            statements << QStringLiteral("DROP TRIGGER trg_%1_%2").arg(table.name, field)
                       << QStringLiteral("DROP INDEX idx_%1_%2").arg(table.name, column)
                       << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, column);
        }
    }
    return statements;
}
