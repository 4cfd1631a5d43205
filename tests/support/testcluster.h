#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway PostgreSQL cluster for the tests of one test program: made with initdb in a
// temporary folder, listening only on a Unix socket there, started on first use and stopped and
// removed when the program ends. The server refuses to run as root, so under root (as CI runs)
// initdb and pg_ctl run as the postgres system user, who is given the folder.
class TestCluster
{
public:
    // True when this test program runs its database tests on the server: the environment's
    // ORMELLA_TEST_DATABASE is "postgresql".
    static bool fnWanted();

    // The cluster of this program, started on first use; fails the program when it cannot start.
    static TestCluster &instance();

    // A new database holding a copy of the main database (fixed rows only, or the demo
    // restaurant), built once per program with the program's own builder; its URI.
    QString createDatabase(bool demo);
    // A new empty database, as the README has the restaurant create it; its URI.
    QString createEmptyDatabase();
    // Removes a database made by createDatabase (after every connection to it closed).
    void dropDatabase(const QString &uri);

    // The URI of a database of the cluster ("postgresql://ormella@%2Ftmp%2F.../name").
    QString uri(const QString &database) const;

    ~TestCluster();

private:
    TestCluster();
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;
    // Runs one statement on the cluster's maintenance database.
    bool admin(const QString &sql) const;
    QString socketFolder() const;

    QTemporaryDir m_dir;
    bool m_started = false;
    bool m_templates[2] = {false, false};
    int m_next = 0;
};
