/*
 * Tests the print spooler that takes queued tickets from tblComande and sends them to a fake
 * receipt printer on the local host. Each case constructs a TestDatabase and queues tickets
 * through mdlComande inside a transaction. It then starts a PrintSpooler with short timing and
 * waits with QTRY_COMPARE, which keeps the event loop running until the condition holds or times
 * out. Checks compare three things: the database state (iStato, iTentativi), the spooler's
 * failedCount and failuresChanged signal, and the lines the FakePrinter decoded from what it
 * received. Together these show a ticket both marked and printed exactly once. Send timeouts are
 * set before every case in init.
 */
#include "data/mdldatabase.h"
#include "printing/mdlcomande.h"
#include "printing/printspooler.h"
#include "support/fakeprinter.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QTest>

using Failure = TicketSender::Failure;

namespace {

// Name and single bold line are both the given text, so printed() can tell tickets apart by that
// one line.
PrintTicket ticket(const QString &text)
{
    PrintTicket ticket;
    ticket.name = text;
    ticket.add(text, PrintTicket::Bold);
    return ticket;
}

// Queues a job for the table (3 unless given) in department 0 named "Cucina", inside a transaction
// on the main database, and returns whether it succeeded. The cases below address the first and
// second tickets queued this way as ids 1 and 2.
bool queue(const QString &destination, const QString &text, qint64 table = 3)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    return mdlDatabase::fnInTransaction(db, [&] {
        return mdlComande::fnQueue(db, table, 0, QStringLiteral("Cucina"),
                                   PrintJob{destination, PrinterOptions(), ticket(text)});
    });
}

// The printed lines of each ticket the printer took.
QList<QStringList> printed(const FakePrinter &printer)
{
    QList<QStringList> tickets;
    for (const QByteArray &bytes : printer.received())
        tickets << FakePrinter::fnPrintedLines(bytes);
    return tickets;
}

// Reads the raw iStato of one comanda as an int, for comparison against the mdlComande::State
// values.
int stateOf(const TestDatabase &db, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT iStato FROM tblComande WHERE IDComanda = ?"), {id})
        .toInt();
}

} // namespace

// The outbox's spooler against a receipt printer on 127.0.0.1 that works, is off, hangs or
// breaks off: every ticket prints once, whatever happened before.
class tst_PrintSpooler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ticketsPrintOnceEach();
    void printerSwitchedOnLaterPrintsOnce();
    void failedSendingIsRetried_data();
    void failedSendingIsRetried();
    void oneTerminalClaimsATicket();
    void cancelledAndReprintedByHand();
    void receiptGoesToItsDepartment();

private:
    // A 50 ms poll picks new tickets up quickly, and the 1-second retry pause is why
    // failedSendingIsRetried expects at least 1000 ms. A 30-second claim expiry outlasts every
    // case, so no claim lapses mid-test.
    static PrintSpooler::Timing fastTiming()
    {
        return {.pollMs = 50, .retrySeconds = 1, .claimExpirySeconds = 30};
    }
};

void tst_PrintSpooler::init()
{
    // With a 400 ms write limit, a hanging printer turns into a Timeout failure well inside
    // QTRY_COMPARE's default five-second wait.
    TicketSender::fnSetTimeouts({.connectMs = 1000, .writeMs = 400});
}

void tst_PrintSpooler::ticketsPrintOnceEach()
{
    TestDatabase db;
    FakePrinter printer;
    QVERIFY(printer.start());
    QVERIFY(queue(printer.destination(), QStringLiteral("Primo")));
    QVERIFY(queue(printer.destination(), QStringLiteral("Secondo")));
    PrintSpooler spooler;
    spooler.setTiming(fastTiming());
    spooler.start();
    QTRY_COMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComande WHERE iStato = 1")).toInt(), 2);
    // Waits on after both are marked so that a duplicate send would still show up in received().
    QTest::qWait(200);
    QCOMPARE(printed(printer),
             (QList<QStringList>{{QStringLiteral("Primo")}, {QStringLiteral("Secondo")}}));
    QCOMPARE(spooler.failedCount(), 0);
    // A ticket queued while the spooler runs goes out at once.
    QVERIFY(queue(printer.destination(), QStringLiteral("Terzo")));
    QTRY_COMPARE(printer.received().size(), 3);
}

void tst_PrintSpooler::printerSwitchedOnLaterPrintsOnce()
{
    TestDatabase db;
    FakePrinter printer;
    QVERIFY(printer.start());
    // The port is kept so the printer can come back at the same destination the queued ticket
    // names. Stopping it first makes the first send fail as Unreachable.
    const quint16 port = printer.port();
    printer.stop();
    QVERIFY(queue(printer.destination(), QStringLiteral("Pizza"), 7));
    PrintSpooler spooler;
    spooler.setTiming(fastTiming());
    // Records every failuresChanged emission, so the last one can be checked after recovery.
    QSignalSpy failures(&spooler, &PrintSpooler::failuresChanged);
    spooler.start();
    QTRY_COMPARE(spooler.failedCount(), 1);
    QCOMPARE(mdlComande::fnTablesWithFailures(), QSet<qint64>{7});
    QCOMPARE(mdlComande::fnList().first().failure, Failure::Unreachable);

    QVERIFY(printer.start(port));
    QTRY_COMPARE(spooler.failedCount(), 0);
    QTest::qWait(1500); // past another retry: nothing more is sent
    QCOMPARE(printed(printer), QList<QStringList>{{QStringLiteral("Pizza")}});
    QVERIFY(mdlComande::fnTablesWithFailures().isEmpty());
    // The final emission carries 0 as its first argument, in step with failedCount.
    QCOMPARE(failures.last().first().toInt(), 0);
}

void tst_PrintSpooler::failedSendingIsRetried_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("failure");
    // The enum values travel through QTest data as int and are cast back in the test.
    QTest::newRow("hangs") << int(FakePrinter::Mode::Hanging) << int(Failure::Timeout);
    QTest::newRow("closes mid-ticket")
        << int(FakePrinter::Mode::ClosingMidTicket) << int(Failure::Closed);
}

void tst_PrintSpooler::failedSendingIsRetried()
{
    QFETCH(int, mode);
    QFETCH(int, failure);
    TestDatabase db;
    FakePrinter printer;
    printer.setMode(FakePrinter::Mode(mode));
    printer.setCloseAfter(6);
    QVERIFY(printer.start());
    QVERIFY(queue(printer.destination(), QStringLiteral("Tagliata di manzo")));
    PrintSpooler spooler;
    spooler.setTiming(fastTiming());
    QElapsedTimer clock;
    clock.start();
    spooler.start();
    QTRY_COMPARE(spooler.failedCount(), 1);
    // The thread was never held up meanwhile: the wait above ran the event loop throughout.
    QCOMPARE(int(mdlComande::fnList().first().failure), failure);
    // After a failed send the ticket is back in Waiting, which is what lets the spooler pick it up
    // again.
    QCOMPARE(stateOf(db, 1), int(mdlComande::State::Waiting));

    printer.setMode(FakePrinter::Mode::Working);
    // Counts what arrived before the switch, so the checks below require exactly one more complete
    // ticket, whatever the failed attempts left behind.
    const int before = int(printer.received().size());
    QTRY_COMPARE(stateOf(db, 1), int(mdlComande::State::Sent));
    const QList<QStringList> tickets = printed(printer);
    QCOMPARE(tickets.size(), before + 1);
    QCOMPARE(tickets.last(), QStringList{QStringLiteral("Tagliata di manzo")});
    // iTentativi has counted at least the failed attempt.
    QVERIFY(db.scalar(QStringLiteral("SELECT iTentativi FROM tblComande")).toInt() >= 1);
    QVERIFY(clock.elapsed() >= 1000); // retried after the pause, not in a loop
}

void tst_PrintSpooler::oneTerminalClaimsATicket()
{
    TestDatabase db;
    QVERIFY(queue(QStringLiteral("PDF"), QStringLiteral("Bar")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Terminal "A" claims with a 60-second expiry, and the entry comes back with the queued
    // ticket.
    const std::optional<mdlComande::Entry> first =
        mdlComande::fnClaimNext(QStringLiteral("A"), now, 60);
    QVERIFY(first);
    QCOMPARE(first->job.ticket, ticket(QStringLiteral("Bar")));
    // "B" finds nothing to claim while A's claim is fresh.
    QVERIFY(!mdlComande::fnClaimNext(QStringLiteral("B"), now, 60));
    // Only the claimer marks it.
    QVERIFY(!mdlComande::fnMarkSent(first->id, QStringLiteral("B"), now));
    // A claim left by a terminal that stopped expires.
    const std::optional<mdlComande::Entry> taken =
        mdlComande::fnClaimNext(QStringLiteral("B"), now.addSecs(61), 60);
    QVERIFY(taken);
    QCOMPARE(taken->id, first->id);
    // Once "B" has taken the claim over at now + 61 s, A's late mark is refused.
    QVERIFY(!mdlComande::fnMarkSent(first->id, QStringLiteral("A"), now));
    QVERIFY(mdlComande::fnMarkSent(first->id, QStringLiteral("B"), now));
    // A sent ticket is never claimable again, even 600 s later.
    QVERIFY(!mdlComande::fnClaimNext(QStringLiteral("A"), now.addSecs(600), 60));
}

void tst_PrintSpooler::cancelledAndReprintedByHand()
{
    TestDatabase db;
    FakePrinter printer;
    QVERIFY(printer.start());
    QVERIFY(queue(printer.destination(), QStringLiteral("Annullata")));
    // Ticket 1 is cancelled while still waiting, so the spooler must skip it; only "Stampata" may
    // print.
    QVERIFY(mdlComande::fnCancel(1));
    QVERIFY(queue(printer.destination(), QStringLiteral("Stampata")));
    PrintSpooler spooler;
    spooler.setTiming(fastTiming());
    spooler.start();
    QTRY_COMPARE(stateOf(db, 2), int(mdlComande::State::Sent));
    QVERIFY(!mdlComande::fnCancel(2)); // printed already
    // Reprint sends an already sent ticket once more and brings its state back to Sent.
    QVERIFY(mdlComande::fnReprint(2));
    QTRY_COMPARE(printer.received().size(), 2);
    QTRY_COMPARE(stateOf(db, 2), int(mdlComande::State::Sent));
    QCOMPARE(stateOf(db, 1), int(mdlComande::State::Cancelled));
    QCOMPARE(printed(printer),
             (QList<QStringList>{{QStringLiteral("Stampata")}, {QStringLiteral("Stampata")}}));
}

void tst_PrintSpooler::receiptGoesToItsDepartment()
{
    TestDatabase db;
    // Department 1 prints to a TCP destination with width 32 and the buzzer on; department 2
    // prints to "PDF".
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblReparti (IDReparto, sDescrizione, "
                                   "sDestinazione, iLarghezza, bCicalino) VALUES (1, 'Bar', "
                                   "'tcp://127.0.0.1:9', 32, 1), (2, 'Forno', 'PDF', 0, 0)")));
    QVERIFY(PrintSpooler::fnQueueReceipt(ticket(QStringLiteral("Preconto")), 1));
    // No department of that key: the default one, here the settings' kitchen printer.
    QVERIFY(PrintSpooler::fnQueueReceipt(ticket(QStringLiteral("Chiusura")), 9));
    // The later-queued receipt comes first in the list, hence index 1 for the first one queued.
    const QList<mdlComande::Entry> entries = mdlComande::fnList();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).departmentName, QStringLiteral("Bar"));
    QCOMPARE(entries.at(1).job.destination, QStringLiteral("tcp://127.0.0.1:9"));
    QCOMPARE(entries.at(1).job.options.width, 32);
    QVERIFY(entries.at(1).job.options.buzzer);
    // The fallback is department 0, with the destination the settings give.
    QCOMPARE(entries.at(0).department, 0);
    QCOMPARE(entries.at(0).job.destination, QStringLiteral("PDF"));
}

QTEST_MAIN(tst_PrintSpooler)
#include "tst_printspooler.moc"
