/*
 * Starts the built program in processes of its own and checks what a user sees from a terminal and
 * what the program leaves on disk or on a database server. The run helper removes every display
 * variable, waits with a time limit and returns the exit status with both output streams; a run
 * that is killed or crashes comes back with status -1. The command-line cases come from a data
 * table. The other tests copy the executable into a fresh program folder and look at the Data
 * folder there. Two helpers read a database back: onFile uses a named SQLite connection of its
 * own, and rowCounts goes through the program's main-database settings and closes that database
 * when done.
 */
#include "data/databasebuilder.h"
#include "data/databasecheck.h"
#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "support/recordingpresenter.h"
#include "support/testcluster.h"
#include "support/testdatabase.h"
#include "support/testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The program as a user starts it from a terminal: its options, and the set-up's command.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void createDatabaseFillsAnEmptyFile();
    void upgradeKilledHalfwayLeavesOneLayout();
    void demoOnTheServerHoldsWhatTheFileHolds();

private:
    // Result of one run; the default, with status -1 and empty streams, is also what a timed-out
    // run returns.
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };
    // Runs the program with no display of any kind: anything that needs one fails.
    static Run run(const QString &program, const QStringList &arguments, int timeoutMs = 20000)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // On timeout the process is killed and then waited for, so it is ended before the QProcess
        // goes out of scope; status -1 matches no row's expected status, so the compare fails.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        // After a crash the exit code means nothing, so -1 stands for it.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
};

// Each row gives the arguments, the exit status, a piece expected in standard output and a piece
// expected in standard error; an empty QString is contained in any string, so an empty column
// checks nothing. Usage errors must exit with 2.
void tst_Startup::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Help must mention the set-up command, so the option shows up in the usage text.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("--create-database") << QString();
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0
                                << QStringLiteral("Usage:") << QString();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("Ormella 3 ") << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << 2 << QString() << QStringLiteral("bogus");
    // The demo option is refused without the set-up command, and the message must name that
    // command.
    QTest::newRow("demo alone") << QStringList{QStringLiteral("--demo")} << 2 << QString()
                                << QStringLiteral("--create-database");
    QTest::newRow("stray argument")
        << QStringList{QStringLiteral("tavolo")} << 2 << QString() << QStringLiteral("tavolo");
    QTest::newRow("invoices of a period without its end")
        << QStringList{QStringLiteral("--export-invoices"), QStringLiteral("2026-03-01")} << 2
        << QString() << QStringLiteral("--export-invoices");
    // February has no 30th, so the date check must refuse the period even though it has both ends.
    QTest::newRow("invoices of a day that is none")
        << QStringList{QStringLiteral("--export-invoices"), QStringLiteral("2026-02-30"),
                       QStringLiteral("2026-03-31")}
        << 2 << QString() << QStringLiteral("--export-invoices");
    QTest::newRow("folder without invoices")
        << QStringList{QStringLiteral("--to"), QStringLiteral("/tmp")} << 2 << QString()
        << QStringLiteral("--to goes with --export-invoices");
}

void tst_Startup::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(QStringLiteral(ORMELLA_EXECUTABLE), arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // Every refused command line must also point the user to --help on standard error.
    if (status != 0)
        QVERIFY2(result.err.contains(QStringLiteral("--help")), qPrintable(result.err));
}

// A zero-byte file sits where the database belongs; the set-up command must fill it until the
// database check finds no problem.
void tst_Startup::createDatabaseFillsAnEmptyFile()
{
    // A program folder of its own with an empty file where the database belongs.
    TestProgramFolder folder(false);
    const QString program = folder.filePath(QStringLiteral("Ormella3"));
    QVERIFY(QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program));
    // The owner execute bit is added so that the copy can be started whatever permissions it was
    // given.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString database = folder.filePath(QStringLiteral("Data/dbPOrmella3.db"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Data"))));
    {
        // The scope closes the file right away, so it exists with zero bytes before the program
        // starts.
        QFile empty(database);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    const Run result = run(program, {QStringLiteral("--create-database")});
    QCOMPARE(result.status, 0);
    QCOMPARE(mdlDatabaseCheck::fnInspect(database).problem, mdlDatabaseCheck::Problem::None);
}

namespace {

// A copy of the program in a folder of its own, without a database.
QString programIn(const TestProgramFolder &folder)
{
    // An empty string on failure, which callers test with isEmpty; the copy fails if the target
    // already exists.
    const QString program = folder.filePath(QStringLiteral("Ormella3"));
    if (!QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program))
        return QString();
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

// The rows of every table of the main database the program's settings name, "table rows".
QStringList rowCounts()
{
    // A table that cannot be counted is listed as "<table> unreadable" rather than failing here,
    // so that the list comparison shows it; a readable one reads, for example, "tblTavoli 12".
    QStringList counts;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table.name) || !query.next())
            counts << table.name + QStringLiteral(" unreadable");
        else
            counts << table.name + QLatin1Char(' ') + query.value(0).toString();
    }
    // The main database is closed at the end, between the file read and the server read in the
    // demo test.
    mdlDatabase::fnCloseMainDatabase();
    return counts;
}

// Runs statements on a database file through a connection of its own; the first value of the
// last statement's first row.
QVariant onFile(const QString &path, const QStringList &statements)
{
    // The connection gets a fixed name so that removeDatabase can find it. The inner scope
    // destroys the QSqlDatabase and QSqlQuery first, because Qt warns when a connection is removed
    // while still in use.
    const QString name = QStringLiteral("startup-test");
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                // A failed statement only logs a warning, and the ones after it still run.
                if (!query.exec(statement))
                    qWarning("%s: failed", qPrintable(statement));
            }
            // Only the last statement's first row counts; if it returns no row, or the file does
            // not open, the result is an invalid QVariant, which toInt reads as 0.
            if (query.isSelect() && query.next())
                result = query.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

// Builds a current database, then takes it back to layout 1 with 60000 persons and user_version 0.
// Each round restores that copy, starts the program, kills it after a given wait, and checks that
// the file is whole and fully of one layout.
void tst_Startup::upgradeKilledHalfwayLeavesOneLayout()
{
    // A database of the first layout with many persons, so that the upgrade at start-up takes a
    // while; the program is killed at several moments of it.
    TestProgramFolder folder(false);
    const QString program = folder.filePath(QStringLiteral("Ormella3"));
    QVERIFY(QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Data"))));
    const QString database = folder.filePath(QStringLiteral("Data/dbPOrmella3.db"));
    QString error;
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(database, false, &error), qPrintable(error));
    // A recursive CTE counts i from 1 to 60000 and inserts one person per value, so the row-count
    // check later expects exactly 60000.
    QStringList firstLayout = {
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "60000) INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, sNome) "
                       "SELECT i, 'Èrcoli ' || i, 'Ada' FROM n")};
    firstLayout << TestDatabase::dropTablesAndUniqueIndexesAfter(1);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        // Tables added after layout 1 are left to the drop list added just above.
        if (table.since > 1)
            continue; // dropped whole, with its triggers and indexes
        // A keyed table has three triggers named trg_<table>_keyin, _keyout and _keymove, for
        // example trg_tblAnagrafiche_keyin.
        if (table.hasKey) {
            for (const char *trigger : {"keyin", "keyout", "keymove"})
                firstLayout << QStringLiteral("DROP TRIGGER trg_%1_%2")
                                   .arg(table.name, QString::fromLatin1(trigger));
        }
        // Columns added after layout 1 are dropped from tables that existed in it.
        for (const FieldDef &field : table.fields) {
            if (field.since > 1)
                firstLayout
                    << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
        for (const QString &filter : table.listFilters)
            firstLayout << QStringLiteral("DROP INDEX ") +
                               mdlSchema::fnListIndexName(table, filter);
        // For each sorted field, its trigger and index are dropped before its sort column, because
        // SQLite refuses to drop a column that other parts of the schema still reference.
        for (const QString &field : table.sortedFields) {
            const QString column = mdlSchema::fnSortColumn(table, field);
            firstLayout << QStringLiteral("DROP TRIGGER trg_%1_%2").arg(table.name, field)
                        << QStringLiteral("DROP INDEX idx_%1_%2").arg(table.name, column)
                        << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, column);
        }
    }
    firstLayout << QStringLiteral("DROP TABLE ") + mdlSchema::KeyBlockTable;
    // user_version 0 marks the first layout; the checks below accept only 0 or the current
    // version.
    firstLayout << QStringLiteral("PRAGMA user_version = 0");
    onFile(database, firstLayout);
    // The pristine first-layout file is copied aside, so that each round starts from the same
    // bytes.
    const QString copy = database + QStringLiteral(".first");
    QVERIFY(QFile::copy(database, copy));

    // Counts the columns of tblAnagrafiche whose names end in _sort. The underscore is escaped
    // because in LIKE a bare _ matches any one character.
    const QString sortColumns =
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tblAnagrafiche') WHERE name LIKE "
                       "'%\\_sort' ESCAPE '\\'");
    // Kills at growing moments, the last one once the upgrade is seen committed.
    const QList<int> moments = {30, 80, 150, 250, 400, 600, 900, 1400, -1};
    for (const int afterMs : moments) {
        // The -wal and -shm files of the previous killed run are removed as well; otherwise SQLite
        // would take them as part of the restored copy.
        QFile::remove(database);
        QFile::remove(database + QStringLiteral("-wal"));
        QFile::remove(database + QStringLiteral("-shm"));
        QVERIFY(QFile::copy(copy, database));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This run starts the program normally rather than with a command, so it gets the
        // offscreen platform instead of having its display taken away.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        if (afterMs >= 0) {
            QTest::qWait(afterMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                onFile(database, {QStringLiteral("PRAGMA user_version")}).toInt(),
                mdlSchema::CurrentVersion, 60000);
        }
        process.kill(); // SIGKILL: no chance to clean up
        // Waits for the killed process to end before the file is read, so that nothing writes to
        // it during the checks.
        process.waitForFinished();

        // Whatever the moment: a sound file of either layout, never one in between.
        QCOMPARE(onFile(database, {QStringLiteral("PRAGMA integrity_check")}).toString(),
                 QStringLiteral("ok"));
        const int version = onFile(database, {QStringLiteral("PRAGMA user_version")}).toInt();
        const int columns = onFile(database, {sortColumns}).toInt();
        // Either way, no person may be lost or added.
        QCOMPARE(onFile(database, {QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")}).toInt(),
                 60000);
        if (version == mdlSchema::CurrentVersion) {
            // An upgraded file has three sort columns in tblAnagrafiche, and every surname's sort
            // value must be filled.
            QCOMPARE(columns, 3);
            QCOMPARE(onFile(database, {QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE "
                                                      "sCognomeRS_sort IS NULL")})
                         .toInt(),
                     0);
        } else {
            // Anything other than the current version must be the untouched first layout: version
            // 0 and no sort columns.
            QCOMPARE(version, 0);
            QCOMPARE(columns, 0);
        }
    }
}

// The sample restaurant made on a server by the program's own command, its past days closed,
// holds what the same command puts in a file, and the next start finds its layout in order.
void tst_Startup::demoOnTheServerHoldsWhatTheFileHolds()
{
    // The file round runs in a scope of its own. Its row counts are read before its folder is
    // destroyed, with serverUrl empty, so that rowCounts reads the file.
    AppState &state = AppState::instance();
    QStringList onFile;
    {
        TestProgramFolder folder(false);
        const QString program = programIn(folder);
        QVERIFY(!program.isEmpty());
        const Run made =
            run(program, {QStringLiteral("--create-database"), QStringLiteral("--demo")}, 120000);
        QVERIFY2(made.status == 0, qPrintable(made.err));
        state.serverUrl.clear();
        onFile = rowCounts();
    }
    TestProgramFolder folder(false);
    const QString program = programIn(folder);
    QVERIFY(!program.isEmpty());
    // The second round gives the same command the URL of an empty database on the test cluster.
    const QString server = TestCluster::instance().createEmptyDatabase();
    const Run made = run(program,
                         {QStringLiteral("--create-database"), QStringLiteral("--demo"),
                          QStringLiteral("--server"), server},
                         120000);
    QVERIFY2(made.status == 0, qPrintable(made.err));
    // The print database stays a file of the machine.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/dbPrint.db"))));
    // With a server, the main database must not be made as a file, while the print database still
    // is.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Data/dbPOrmella3.db"))));

    state.serverUrl = server;
    const QStringList onServer = rowCounts();
    // Same tables in the same order with the same counts, because both lists come from
    // fnMainTables.
    QCOMPARE(onServer, onFile);
    QVERIFY2(!onServer.join(QLatin1Char(',')).contains(QStringLiteral("unreadable")),
             qPrintable(onServer.join(QLatin1Char(','))));
    // The sample's tables are laid and its past days closed.
    for (const QString &table : {QStringLiteral("tblTavoli"), QStringLiteral("tblChiusure")})
        QVERIFY2(!onServer.contains(table + QStringLiteral(" 0")), qPrintable(table));
    {
        // The check runs while the presenter records message boxes; it must succeed without
        // showing any.
        RecordingPresenter presenter;
        QVERIFY(mdlDatabase::fnCheckDatabase());
        QVERIFY(presenter.boxes.isEmpty());
    }
    // Closes the main database and clears the server, so that later tests in the process use files
    // again, then drops the server database.
    mdlDatabase::fnCloseMainDatabase();
    state.serverUrl.clear();
    TestCluster::instance().dropDatabase(server);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
