#include "testdatabase.h"

#include "databasetemplate.h"
#include "testcluster.h"

#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

TestDatabase::TestDatabase(bool demo)
{
    mdlDatabase::fnCloseMainDatabase();
    QString error;
    const AppState &state = AppState::instance();
    if (!DatabaseTemplate::fnFor(demo).copyTo(state.dataFolder, state.databasePath, &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    if (TestCluster::fnWanted()) {
        // The print database stays a file of the machine; the main one is on the server.
        m_serverUri = TestCluster::instance().createDatabase(demo);
        writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Server"), m_serverUri);
        AppState::instance().serverUrl = m_serverUri;
        // The test's helper programs find it here.
        qputenv("ORMELLA_TEST_SERVER_URI", m_serverUri.toUtf8());
    }
}

TestDatabase::~TestDatabase()
{
    mdlDatabase::fnCloseMainDatabase();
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
    if (!values.isEmpty()) {
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        done = query.exec();
    }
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
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

bool TestDatabase::execElsewhere(const QStringList &statements) const
{
    const QString name = QStringLiteral("otherTerminal");
    bool done = false;
    {
        QSqlDatabase other = mdlDatabase::fnOpenMainTarget(name);
        done = other.isOpen() && other.transaction();
        QSqlQuery query(other);
        for (const QString &sql : statements) {
            if (!done)
                break;
            done = query.exec(sql);
            if (!done)
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
        done = done && other.commit();
        if (!done && other.isOpen())
            other.rollback();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

QStringList TestDatabase::dropTablesAndUniqueIndexesAfter(int version)
{
    QStringList statements;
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
        if (table.sortedSince <= version)
            continue;
        for (const QString &filter : table.listFilters)
            statements << QStringLiteral("DROP INDEX ") + mdlSchema::fnListIndexName(table, filter);
        for (const QString &field : table.sortedFields) {
            const QString column = mdlSchema::fnSortColumn(table, field);
            statements << QStringLiteral("DROP TRIGGER trg_%1_%2").arg(table.name, field)
                       << QStringLiteral("DROP INDEX idx_%1_%2").arg(table.name, column)
                       << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, column);
        }
    }
    return statements;
}
