#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "diningfixture.h"
#include "printing/printspooler.h"
#include "settings/appstate.h"
#include "support/fakeprinter.h"

#include <QProcess>
#include <QTest>

// A program killed (SIGKILL) while it writes a table's orders: afterwards the table has either
// all its old orders or all its new ones, with the situation and covers that go with them, the
// rows changed in place keeping their keys and every row in its place.
class tst_OrdersCrash : public QObject
{
    Q_OBJECT

private slots:
    void ordersAreWholeAfterAKill_data();
    void ordersAreWholeAfterAKill();
    void ticketCommittedBeforeAKillPrintsOnceAtTheNextStart();
};

void tst_OrdersCrash::ordersAreWholeAfterAKill_data()
{
    QTest::addColumn<int>("afterMs");
    for (int ms : {0, 10, 25, 60, 130, 300})
        QTest::newRow(qPrintable(QString::number(ms) + QStringLiteral(" ms"))) << ms;
}

void tst_OrdersCrash::ordersAreWholeAfterAKill()
{
    QFETCH(int, afterMs);
    TestDatabase db;
    diningFixture::insertTable(db, {.id = 1, .situation = 1});
    // Another table's orders, which no write may touch.
    diningFixture::insertTable(db, {.id = 2, .number = 2, .situation = 2});
    diningFixture::insertOrder(db, 5, 2);
    const QString path = AppState::instance().databasePath;
    mdlDatabase::fnCloseMainDatabase();

    QProcess writer;
    writer.start(QStringLiteral(ORDERWRITER), {path});
    QVERIFY(writer.waitForStarted());
    QVERIFY(writer.waitForReadyRead(20000));
    QVERIFY(writer.readAllStandardOutput().startsWith("writing"));
    QTest::qWait(afterMs);
    writer.kill(); // SIGKILL: no chance to finish or roll back
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    QVERIFY(db.isSound());
    const int rows = diningFixture::orderCount(db, 1);
    const QString kinds = db.rowsText(QStringLiteral("SELECT DISTINCT substr(sDescrizione, 1, 5) "
                                                     "FROM tblOrdinazioni WHERE IDTavolo = 1"));
    const int situation = diningFixture::field(db, 1, QStringLiteral("IDSituazione")).toInt();
    const int covers = diningFixture::field(db, 1, QStringLiteral("iCopertiOccupato")).toInt();
    // In the order of the list, whatever keys the added rows took.
    const QString listed = db.rowsText(QStringLiteral("SELECT substr(sDescrizione, 7) FROM "
                                                      "tblOrdinazioni WHERE IDTavolo = 1 ORDER BY "
                                                      "iPosizione, IDOrdinazione"),
                                       QStringLiteral(" "));
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected << QString::number(i);
    QCOMPARE(listed, expected.join(QLatin1Char(' ')));
    // The first three rows were written once and changed in place ever since.
    QCOMPARE(db.rowsText(QStringLiteral("SELECT IDOrdinazione FROM tblOrdinazioni WHERE IDTavolo = "
                                        "1 ORDER BY iPosizione, IDOrdinazione LIMIT 3")),
             QStringLiteral("1,2,3"));
    if (rows == 3) {
        QCOMPARE(kinds, QStringLiteral("Breve"));
        QCOMPARE(situation, int(mdlFixedRows::TableSituation::Ordered));
        QCOMPARE(covers, 2);
    } else {
        QCOMPARE(rows, 40);
        QCOMPARE(kinds, QStringLiteral("Lunga"));
        QCOMPARE(situation, int(mdlFixedRows::TableSituation::Served));
        QCOMPARE(covers, 4);
    }
    QCOMPARE(diningFixture::orderCount(db, 2), 1);
    // The counts of used keys agree with the keys.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(lChiavi) FROM tblBlocchiChiavi WHERE sTabella = "
                                      "'tblOrdinazioni'"))
                 .toInt(),
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni")).toInt());
}

// Killed after the orders and their ticket were committed, before anything printed: the next
// start's spooler prints the ticket, once.
void tst_OrdersCrash::ticketCommittedBeforeAKillPrintsOnceAtTheNextStart()
{
    TestDatabase db;
    FakePrinter printer;
    QVERIFY(printer.start());
    diningFixture::insertTable(db, {.id = 1, .number = 4, .situation = 1});
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblReparti (IDReparto, sDescrizione, "
                                   "sDestinazione, bPredefinito) VALUES (1, 'Cucina', ?, 1)"),
                    {printer.destination()}));
    const QString path = AppState::instance().databasePath;
    mdlDatabase::fnCloseMainDatabase();

    QProcess writer;
    writer.start(QStringLiteral(ORDERWRITER), {path, QStringLiteral("--once")});
    QVERIFY(writer.waitForStarted());
    QVERIFY(writer.waitForReadyRead(20000));
    QVERIFY(writer.readAllStandardOutput().startsWith("written"));
    writer.kill();
    QVERIFY(writer.waitForFinished());

    QCOMPARE(diningFixture::orderCount(db, 1), 3);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE "
                                      "dQuantitaInviata <> dQuantita"))
                 .toInt(),
             0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComande WHERE iStato = 0")).toInt(),
             1);
    QVERIFY(printer.received().isEmpty());

    PrintSpooler spooler;
    spooler.setTiming({.pollMs = 50, .retrySeconds = 1});
    spooler.start();
    QTRY_COMPARE(db.scalar(QStringLiteral("SELECT iStato FROM tblComande")).toInt(), 1);
    QTest::qWait(1200);
    QCOMPARE(printer.received().size(), 1);
    const QStringList lines = FakePrinter::fnPrintedLines(printer.received().first());
    QVERIFY(lines.contains(QStringLiteral("   2 Breve 1")));
    QVERIFY(lines.contains(QStringLiteral("   2 Breve 3")));
}

QTEST_MAIN(tst_OrdersCrash)
#include "tst_orderscrash.moc"
