#pragma once

#include "testprogramfolder.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

// A program folder with a freshly created main database (fixed rows only, or the demo
// restaurant) and print database, opened as the program's main connection. With
// ORMELLA_TEST_DATABASE=postgresql the main database is a database of its own on the test
// program's throwaway server (TestCluster), named in the folder's settings. The files are
// copies of the ones the builder made once for the whole test process (DatabaseTemplate).
class TestDatabase : public TestProgramFolder
{
public:
    explicit TestDatabase(bool demo = false);
    ~TestDatabase();

    QSqlDatabase db() const;
    // True when the tests of this program run on a database server (TestCluster) instead of an
    // SQLite file: the main database is a database of the test cluster of its own.
    static bool onServer();
    // Runs one statement with bound values; fails the test on an error.
    bool exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row of a query.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Every row of a query as text, in the query's order: the columns joined by
    // fieldSeparator, the rows by rowSeparator (what SQLite's group_concat gives, on either
    // database). A number is written alike on both (8, not 8.0), a null as nothing.
    QString rowsText(const QString &sql, const QString &rowSeparator = QStringLiteral(","),
                     const QString &fieldSeparator = QStringLiteral("|"),
                     const QVariantList &values = {}) const;
    // The same, each row written into a pattern whose %1, %2, ... take its columns.
    QString rowsInPattern(const QString &sql, const QString &pattern,
                          const QString &rowSeparator = QStringLiteral(" "),
                          const QVariantList &values = {}) const;
    // A trigger that runs one statement for every row the event ("AFTER INSERT", ...) touches
    // on the table; the statement sees the row as NEW or OLD. dropTrigger takes it away.
    bool createTrigger(const QString &name, const QString &event, const QString &table,
                       const QString &statement) const;
    bool dropTrigger(const QString &name, const QString &table) const;
    // The table refuses every new row as a constraint would (as trigger refuse_<table>), until
    // dropTrigger.
    bool refuseInserts(const QString &table) const;
    // The database is sound after a program was killed: SQLite's integrity check finds nothing;
    // a server keeps its constraints by itself, so there every index must still be valid and no
    // killed session may have left a transaction open.
    bool isSound() const;
    // Runs statements in one transaction through a connection of their own, as another copy of
    // the program sharing the file would; fails the test on an error.
    bool execElsewhere(const QStringList &statements) const;
    // The statements that take away the tables, unique and later indexes and sort columns (with
    // their triggers and indexes) a layout after `version` added, so that a fresh database can
    // stand for an older one (the fields of the later layouts are the caller's to drop, after
    // these).
    static QStringList dropTablesAndUniqueIndexesAfter(int version);

private:
    // Every row of a query, its columns as text (numbers written alike on both databases).
    QList<QStringList> rowsOf(const QString &sql, const QVariantList &values) const;

    QString m_serverUri;
};
