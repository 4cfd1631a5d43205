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
    // Runs statements in one transaction through a connection of their own, as another copy of
    // the program sharing the file would; fails the test on an error.
    bool execElsewhere(const QStringList &statements) const;
    // The statements that take away the tables, unique and later indexes and sort columns (with
    // their triggers and indexes) a layout after `version` added, so that a fresh database can
    // stand for an older one (the fields of the later layouts are the caller's to drop, after
    // these).
    static QStringList dropTablesAndUniqueIndexesAfter(int version);

private:
    QString m_serverUri;
};
