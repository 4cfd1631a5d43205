/*
 * Tests the server side of the data layer against a PostgreSQL test server, which is chosen
 * through an environment variable set before any test runs. Each test opens its own TestDatabase.
 * Tests that need a second terminal start the SERVERTERMINAL program with the server address from
 * AppState, a name, an action and a table number, then read its standard output to learn when it
 * has acted. The start-up check is tested by changing the schema, closing the main database and
 * reading the boxes that RecordingPresenter captured. The copy test fills an emptied schema from
 * the demo file and checks the copy's tallies.
 */
#include "data/changenotifier.h"
#include "data/databasebuilder.h"
#include "data/databasecopy.h"
#include "data/mdldatabase.h"
#include "data/serveraddress.h"
#include "data/tablehold.h"
#include "settings/appstate.h"
#include "settings/screentexts.h"
#include "support/databasetemplate.h"
#include "support/recordingpresenter.h"
#include "support/testcluster.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace mdlDatabase;

namespace {

// Runs a statement as it is, unprepared: the server prepares no change of its tables.
bool run(const TestDatabase &db, const QString &sql)
{
    // The query runs on the test database's own connection, and exec with a string sends it
    // unprepared.
    QSqlQuery query(db.db());
    if (query.exec(sql))
        return true;
    // The statement and the driver's error are logged, so a failing QVERIFY(run(...)) shows why it
    // failed.
    qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

} // namespace

// What only a database server does: several terminals at once, the server's address, the
// start-up check of a server's database and the move of a file onto a server. Always on the
// test program's own throwaway server.
class tst_ServerDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addressIsRead_data();
    void addressIsRead();
    void aHeldTableIsRefusedUntilItsHolderEnds_data();
    void aHeldTableIsRefusedUntilItsHolderEnds();
    void anotherTerminalsChangeArrivesWithinASecond();
    void startUpRefusesWhatIsNotOurs_data();
    void startUpRefusesWhatIsNotOurs();
    void fileIsCopiedWholeIntoAnEmptyServerDatabase();

private:
    // A terminal process on the database of the settings.
    std::unique_ptr<QProcess> startTerminal(const QString &name, const QString &action,
                                            qint64 table) const;
};

void tst_ServerDatabase::initTestCase()
{
    // initTestCase runs before every other slot, so the variable is in place before the first
    // TestDatabase is built.
    qputenv("ORMELLA_TEST_DATABASE", "postgresql");
}

void tst_ServerDatabase::addressIsRead_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("options");

    // The user comes before '@', the host and port after it, and the path is the database. With no
    // options the expected value is a null QString.
    QTest::newRow("host and port")
        << QStringLiteral("postgresql://cassa@server:5433/ormella") << QStringLiteral("server")
        << 5433 << QStringLiteral("ormella") << QStringLiteral("cassa") << QString();
    // %2F decodes to '/', so the host is the socket folder /tmp/sock. The port is 0 when the
    // address gives none.
    QTest::newRow("socket folder, encoded")
        << QStringLiteral("postgresql://cassa@%2Ftmp%2Fsock/ormella") << QStringLiteral("/tmp/sock")
        << 0 << QStringLiteral("ormella") << QStringLiteral("cassa") << QString();
    // The password "secret" appears in no expected column. The host comes from the host= option,
    // and each other option is kept as key='value', so sslmode=require becomes sslmode='require'.
    QTest::newRow("socket folder as an option, password left out")
        << QStringLiteral("postgres://cassa:secret@/ormella?host=/tmp/sock&sslmode=require")
        << QStringLiteral("/tmp/sock") << 0 << QStringLiteral("ormella") << QStringLiteral("cassa")
        << QStringLiteral("sslmode='require'");
    // A plain folder path leaves every field empty.
    QTest::newRow("not a server") << QStringLiteral("/home/ormella/Data/") << QString() << 0
                                  << QString() << QString() << QString();
}

void tst_ServerDatabase::addressIsRead()
{
    QFETCH(QString, uri);
    const ServerAddress address = ServerAddress::fnParse(uri);
    // Each QTEST compares against the column of the same name in the current row.
    QTEST(address.host, "host");
    QTEST(address.port, "port");
    QTEST(address.database, "database");
    QTEST(address.user, "user");
    QTEST(address.options, "options");
}

std::unique_ptr<QProcess>
tst_ServerDatabase::startTerminal(const QString &name, const QString &action, qint64 table) const
{
    // The caller owns the process and waits on its output or its end; nothing is awaited here.
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(SERVERTERMINAL),
                   {AppState::instance().serverUrl, name, action, QString::number(table)});
    return process;
}

void tst_ServerDatabase::aHeldTableIsRefusedUntilItsHolderEnds_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("the holder closes the dialog") << false;
    // SIGKILL: the terminal has no chance to let go; the server ends its session.
    QTest::newRow("the holder is killed") << true;
}

void tst_ServerDatabase::aHeldTableIsRefusedUntilItsHolderEnds()
{
    QFETCH(bool, killed);
    TestDatabase db;
    const std::unique_ptr<QProcess> bar =
        startTerminal(QStringLiteral("Bar"), QStringLiteral("hold"), 3);
    // Waiting for "held" ensures Bar's hold exists on the server before this process tries table
    // 3.
    QVERIFY(bar->waitForReadyRead(30000));
    QCOMPARE(bar->readAllStandardOutput().trimmed(), QByteArray("held"));
    {
        // Bar holds table 3, so this hold fails and reports Bar as holder. The block destroys both
        // holds, so this process holds nothing when Bar ends.
        const TableHold hold(3);
        QVERIFY(!hold.held());
        QCOMPARE(hold.holder(), QStringLiteral("Bar"));
        // Another table is free.
        QVERIFY(TableHold(4).held());
    }
    // kill() sends SIGKILL. Otherwise closing the terminal's input is how the first row ends it.
    if (killed)
        bar->kill();
    else
        bar->closeWriteChannel();
    QVERIFY(bar->waitForFinished(30000));
    // The hold may take time to free after its holder is gone, so the check polls for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(TableHold(3).held(), 10000);
}

void tst_ServerDatabase::anotherTerminalsChangeArrivesWithinASecond()
{
    TestDatabase db;
    QVERIFY(db.db().isOpen());
    // The spy exists before the terminal starts, so an announcement that arrives while waiting is
    // not lost.
    QSignalSpy announced(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    const std::unique_ptr<QProcess> bar =
        startTerminal(QStringLiteral("Bar"), QStringLiteral("write"), 2);
    QVERIFY(bar->waitForFinished(30000));
    QCOMPARE(bar->readAllStandardOutput().trimmed(), QByteArray("written"));
    // Timing starts once the writer has finished. QTRY processes events while it polls, so the
    // notification can be delivered, and the change must arrive within 1000 ms of that point.
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), 1000);
    QVERIFY(clock.elapsed() < 1000);
    // The first argument of the first emission is the ChangeList. It must name table 2, which was
    // written, and not table 5.
    const ChangeList changes = announced.first().first().value<ChangeList>();
    QVERIFY(fnConcerns(changes, QStringLiteral("tblTavoli"), 2));
    QVERIFY(!fnConcerns(changes, QStringLiteral("tblTavoli"), 5));
}

void tst_ServerDatabase::startUpRefusesWhatIsNotOurs_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("message");

    // Each row's statements run before the check, and message is a key looked up in ScreenTexts
    // under "mdlDatabase". Dropping and recreating public leaves a schema with no tables.
    QTest::newRow("empty") << QStringList{QStringLiteral("DROP SCHEMA public CASCADE"),
                                          QStringLiteral("CREATE SCHEMA public")}
                           << QStringLiteral("Vuoto");
    // A version of 99 is used as a layout newer than the program's.
    QTest::newRow("newer layout") << QStringList{QStringLiteral(
                                         "UPDATE tblVersione SET iVersione = 99")}
                                  << QStringLiteral("Versione Successiva");
    QTest::newRow("a table missing") << QStringList{QStringLiteral("DROP TABLE tblTitoli")}
                                     << QStringLiteral("Tabella Mancante");
}

void tst_ServerDatabase::startUpRefusesWhatIsNotOurs()
{
    QFETCH(QStringList, change);
    QFETCH(QString, message);
    TestDatabase db;
    for (const QString &sql : change)
        QVERIFY(run(db, sql));
    fnCloseMainDatabase();
    RecordingPresenter presenter;
    QVERIFY(!fnCheckDatabase());
    // Exactly one box must be shown. If its text lacks the expected message, that text is printed.
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY2(presenter.boxes.first().text.contains(
                 ScreenTexts(QStringLiteral("mdlDatabase")).text(message)),
             qPrintable(presenter.boxes.first().text));
    // The box title must name the database taken from the server address.
    QVERIFY(presenter.boxes.first().title.contains(
        ServerAddress::fnParse(AppState::instance().serverUrl).database));
}

void tst_ServerDatabase::fileIsCopiedWholeIntoAnEmptyServerDatabase()
{
    // The demo restaurant's file, moved into an empty database of the server.
    TestProgramFolder folder;
    QString error;
    const AppState &state = AppState::instance();
    // The demo template is copied into the data folder. before keeps the file's bytes, or stays
    // empty if the file cannot be read, so the end of the test can show that the copy left the
    // source untouched.
    QVERIFY(DatabaseTemplate::fnFor(true).copyTo(state.dataFolder, state.databasePath, &error));
    const QByteArray before = [&] {
        QFile file(state.databasePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TestDatabase server;
    // The public schema is dropped and recreated so the server database is empty, which the copy
    // requires.
    QVERIFY(run(server, QStringLiteral("DROP SCHEMA public CASCADE")));
    QVERIFY(run(server, QStringLiteral("CREATE SCHEMA public")));
    fnCloseMainDatabase();

    const ServerAddress address = ServerAddress::fnParse(state.serverUrl);
    QList<mdlDatabaseCopy::TableTally> tallies;
    QVERIFY2(mdlDatabaseCopy::fnCopyToServer(folder.filePath(QStringLiteral("Data/dbPOrmella3.db")),
                                             address, &tallies, &error),
             qPrintable(error));
    QVERIFY(!tallies.isEmpty());
    qint64 items = 0;
    qint64 cents = 0;
    // Every table's tally must match. items takes the server row count of tblVociDiMenu, and cents
    // sums each table's server cent sums. Both must be nonzero, so the matches are not over empty
    // tables.
    for (const mdlDatabaseCopy::TableTally &tally : std::as_const(tallies)) {
        QVERIFY2(tally.matches(), qPrintable(tally.text()));
        if (tally.table == QLatin1String("tblVociDiMenu"))
            items = tally.serverRows;
        for (const qint64 sum : tally.serverCents)
            cents += sum;
    }
    QVERIFY(items > 0);
    QVERIFY(cents != 0);
    // The copy is a database the program starts on.
    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    // A second copy finds the database filled and changes nothing.
    QVERIFY(!mdlDatabaseCopy::fnCopyToServer(folder.filePath(QStringLiteral("Data/dbPOrmella3.db")),
                                             address, &tallies, &error));
    QVERIFY(error.contains(QLatin1String("vuoto")));
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu")).toLongLong(),
             items);
    QFile file(folder.filePath(QStringLiteral("Data/dbPOrmella3.db")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ServerDatabase)
#include "tst_serverdatabase.moc"
