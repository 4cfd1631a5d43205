/*
 * Kills a helper process while it moves the party from table 1 to table 2, or while it joins the
 * two tables, and then checks what the database holds. The data function pairs both modes with
 * five delays. Each run seeds two tables and their orders, then closes the test's own connection.
 * It starts the writer on the same file, waits for its "writing" line, sleeps for the row's delay
 * and kills it. It then checks the file's soundness and reads situation, covers and order
 * quantities back through two local helpers.
 */
#include "data/mdldatabase.h"
#include "diningfixture.h"
#include "settings/appstate.h"

#include <QProcess>
#include <QTest>

// A program killed (SIGKILL) while it moves a party or joins two tables: afterwards both tables
// are whole, the orders on exactly one of them, never on both or on neither, never half joined.
class tst_TransferCrash : public QObject
{
    Q_OBJECT

private slots:
    void tablesAreWholeAfterAKill_data();
    void tablesAreWholeAfterAKill();
};

namespace {

// Runs a query with one placeholder, bound to the table id. A NULL or missing value reads as 0
// through QVariant::toInt.
int intOf(const TestDatabase &db, const QString &sql, qint64 table)
{
    return db.scalar(sql, {table}).toInt();
}

int quantityOf(const TestDatabase &db, qint64 table)
{
    // COALESCE makes a table with no orders sum to 0 instead of NULL.
    return intOf(
        db,
        QStringLiteral("SELECT COALESCE(SUM(dQuantita), 0) FROM tblOrdinazioni WHERE IDTavolo = ?"),
        table);
}

} // namespace

void tst_TransferCrash::tablesAreWholeAfterAKill_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("afterMs");
    // Ten rows in all, named for example "join after 40 ms".
    for (const char *mode : {"move", "join"}) {
        for (int ms : {0, 15, 40, 90, 200})
            QTest::addRow("%s after %d ms", mode, ms) << QString::fromLatin1(mode) << ms;
    }
}

void tst_TransferCrash::tablesAreWholeAfterAKill()
{
    QFETCH(QString, mode);
    QFETCH(int, afterMs);
    TestDatabase db;
    const bool join = mode == QLatin1String("join");
    diningFixture::insertTable(db, {.id = 1,
                                    .situation = 2,
                                    .waiter = 3,
                                    .occupant = 7,
                                    .covers = 1,
                                    .since = QStringLiteral("20.00")});
    diningFixture::insertTable(db, {.id = 2, .number = 2});
    // Each row is item i with quantity 1, so table 1 starts with 20 pieces for a join or 40 for a
    // move, each item on its own row.
    for (int i = 1; i <= (join ? 20 : 40); ++i)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                       "IDVoceDiMenu, sDescrizione, dPrezzo, dQuantita, dTotale) "
                                       "VALUES (?, 1, ?, 'Voce', 1, 1, 1)"),
                        {i, i}));
    // The path is read before the main connection is closed, so the child writes to the same file
    // the checks later read.
    const QString path = AppState::instance().databasePath;
    mdlDatabase::fnCloseMainDatabase();

    QProcess writer;
    writer.start(QStringLiteral(TRANSFERWRITER), {path, mode});
    QVERIFY(writer.waitForStarted());
    QVERIFY(writer.waitForReadyRead(20000));
    // The delay is counted only from this marker, so the child is known to be at work before the
    // kill timer starts.
    QVERIFY(writer.readAllStandardOutput().startsWith("writing"));
    QTest::qWait(afterMs);
    writer.kill(); // SIGKILL: no chance to finish or roll back
    QVERIFY(writer.waitForFinished());
    // A crash exit shows the kill landed before the writer could exit on its own.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    QVERIFY(db.isSound());
    const QString situation =
        QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = ?");
    const QString covers =
        QStringLiteral("SELECT iCopertiOccupato FROM tblTavoli WHERE IDTavolo = ?");
    if (join) {
        // Every join added 20 pieces and a cover to table 1, its rows joined by item.
        QCOMPARE(quantityOf(db, 1), 20 * intOf(db, covers, 1));
        QCOMPARE(diningFixture::orderCount(db, 1), 20);
        const bool seated = intOf(db, situation, 2) == 2;
        QCOMPARE(quantityOf(db, 2), seated ? 20 : 0);
        QCOMPARE(intOf(db, covers, 2), seated ? 1 : 0);
        // Table 2 must read either seated (2) or free (0); any other situation fails here.
        QVERIFY(seated || intOf(db, situation, 2) == 0);
    } else {
        // Whichever table reads situation 2 holds the party. If table 1 is no longer seated,
        // seated is 2 and freed is 3 - 2 = 1.
        const qint64 seated = intOf(db, situation, 1) == 2 ? 1 : 2;
        const qint64 freed = 3 - seated;
        QCOMPARE(intOf(db, situation, seated), 2);
        QCOMPARE(intOf(db, covers, seated), 1);
        QCOMPARE(diningFixture::orderCount(db, seated), 40);
        QCOMPARE(intOf(db, situation, freed), 0);
        QCOMPARE(intOf(db, covers, freed), 0);
        QCOMPARE(diningFixture::orderCount(db, freed), 0);
    }
}

QTEST_MAIN(tst_TransferCrash)
#include "tst_transfercrash.moc"
