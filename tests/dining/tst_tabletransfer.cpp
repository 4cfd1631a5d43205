/*
 * Qt Test cases for moving a seated party to another table and for joining one table's orders into
 * another, run against a TestDatabase. Each transfer first reads both tables' TableState with
 * fnReadState. It then calls fnMoveTable or fnJoinTables inside mdlDatabase::fnInTransaction,
 * whose lambda returns the result's done() flag. Table rows and order rows are flattened into
 * strings with tableRow and ordersOf, so before and after can be compared whole. Other cases check
 * refusal after a table changes under a stale read, and the move notice queued for the kitchen
 * through KitchenTicket and mdlComande once a kitchen destination is written to the settings file.
 */
#include "data/mdldatabase.h"
#include "dining/kitchenticket.h"
#include "dining/tablemoves.h"
#include "diningfixture.h"
#include "printing/mdlcomande.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"

#include <QDir>
#include <QTest>

using namespace diningFixture;
using mdlTavoli::MoveOutcome;
using mdlTavoli::TableState;
using mdlTavoli::TransferResult;

// A party taken to another table with its orders, and two tables joined into one: both tables
// written together or not at all, the orders on exactly one of them.
class tst_TableTransfer : public QObject
{
    Q_OBJECT

private slots:
    void moveTakesThePartyToAFreeTable_data();
    void moveTakesThePartyToAFreeTable();
    void moveRefusedWhenATableChangedMeanwhile();
    void moveNoticeReachesTheKitchen();
    void transferQueuesItsNoticeWithIt();
    void joinAddsOrdersAndCovers_data();
    void joinAddsOrdersAndCovers();
    void joinRefused_data();
    void joinRefused();
};

namespace {

// One tblOrdinazioni row. served, sent and billed are quantities, and position sorts the rows.
// Tests that use positional braces fill key, table, item, price, quantity, served, sent, billed
// and position in that order.
struct Row
{
    qint64 key;
    qint64 table;
    qint64 item;
    double price;
    double quantity;
    double served = 0;
    double sent = 0;
    double billed = 0;
    int position = 0;
};

void insertRow(const TestDatabase &db, const Row &r)
{
    // dTotale is stored as price times quantity, e.g. 1.5 x 2 = 3, and the description is "Voce "
    // plus the item.
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, "
                       "sDescrizione, dPrezzo, dQuantita, dQuantitaEvasa, dQuantitaInviata, "
                       "dQuantitaFatturata, dTotale, iPosizione) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)"),
        {r.key, r.table, r.item, QStringLiteral("Voce %1").arg(r.item), r.price, r.quantity,
         r.served, r.sent, r.billed, r.price * r.quantity, r.position}));
}

// Table 3 (number 7) seated by customer 9 with 2 covers, waiter 4, in the given situation;
// table 8 (number 12) in its own.
void twoTables(const TestDatabase &db, int situation3, int situation8, int reserved3 = 0)
{
    // Every situation except 0 (free) and 6 (reserved) seats a party. Seated tables get an
    // occupant, covers and a seating time; the others get none of them.
    const auto seated = [](int situation) { return situation != 0 && situation != 6; };
    insertTable(db, {.id = 3,
                     .number = 7,
                     .situation = situation3,
                     .waiter = 4,
                     .occupant = seated(situation3) ? 9 : 0,
                     .covers = seated(situation3) ? 2 : 0,
                     .since = seated(situation3) ? QStringLiteral("20.10") : QString(),
                     .reservedFor = reserved3 != 0 ? 11 : 0,
                     .reservedCovers = reserved3});
    insertTable(db, {.id = 8,
                     .number = 12,
                     .situation = situation8,
                     .waiter = 5,
                     .occupant = seated(situation8) ? 10 : 0,
                     .covers = seated(situation8) ? 3 : 0,
                     .since = seated(situation8) ? QStringLiteral("20.30") : QString()});
}

QString tableRow(const TestDatabase &db, qint64 table)
{
    // Fields are joined with '|', and a missing time becomes empty. For example, table 3 seated in
    // situation 2 reads "2|4|9|2|20.10".
    return db
        .scalar(QStringLiteral("SELECT IDSituazione || '|' || IDCameriere || '|' || IDOccupato "
                               "|| '|' || iCopertiOccupato || '|' || COALESCE(tmOccupato, '') "
                               "FROM tblTavoli WHERE IDTavolo = ?"),
                {table})
        .toString();
}

// Each row of the table in its order: item x quantity (served, sent, billed) @ position.
QString ordersOf(const TestDatabase &db, qint64 table)
{
    // Sorting by position, then key, keeps the string stable. "5x3(3,3,2)1:4.5" reads: item 5,
    // quantity 3, served 3, sent 3, billed 2, bEvaso 1, total 4.5.
    return db.rowsInPattern(QStringLiteral("SELECT IDVoceDiMenu, dQuantita, dQuantitaEvasa, "
                                           "dQuantitaInviata, dQuantitaFatturata, bEvaso, dTotale "
                                           "FROM tblOrdinazioni WHERE IDTavolo = ? ORDER BY "
                                           "iPosizione, IDOrdinazione"),
                            QStringLiteral("%1x%2(%3,%4,%5)%6:%7"), QStringLiteral(" "), {table});
}

// The lambda hands result.done() to fnInTransaction; the refusal cases rely on this, checking that
// neither table nor any order row changed.
TransferResult inTransaction(const std::function<TransferResult()> &transfer)
{
    TransferResult result;
    mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        result = transfer();
        return result.done();
    });
    return result;
}

TransferResult move(qint64 from, qint64 to)
{
    // Both states are read before the transaction, as a screen holds them before the user acts.
    // fnMoveTable compares them with what is stored, and value() requires both tables to exist.
    const TableState seenFrom = mdlTavoli::fnReadState(from).value();
    const TableState seenTo = mdlTavoli::fnReadState(to).value();
    return inTransaction([&] { return mdlTavoli::fnMoveTable(from, seenFrom, to, seenTo); });
}

TransferResult join(qint64 into, qint64 from)
{
    const TableState seenInto = mdlTavoli::fnReadState(into).value();
    const TableState seenFrom = mdlTavoli::fnReadState(from).value();
    return inTransaction([&] { return mdlTavoli::fnJoinTables(into, seenInto, from, seenFrom); });
}

} // namespace

// after3 and after8 are tableRow strings. In the first row, table 3 is left free with waiter 4.
// Table 8 takes situation 2, waiter 4 (replacing 5), customer 9, 2 covers and time 20.10. A
// pending reservation leaves table 3 in situation 6. An occupied or reserved target, or a free
// source, is refused.
void tst_TableTransfer::moveTakesThePartyToAFreeTable_data()
{
    QTest::addColumn<int>("from");      // situation of table 3
    QTest::addColumn<int>("reserved3"); // covers of a reservation pending on table 3
    QTest::addColumn<int>("to");        // situation of table 8
    QTest::addColumn<double>("sent");   // what the kitchen was told of the first row
    QTest::addColumn<QString>("after3");
    QTest::addColumn<QString>("after8"); // empty: refused, nothing written
    QTest::newRow("ordered, kitchen told") << 2 << 0 << 0 << 1.0 << "0|4|0|0|"
                                           << "2|4|9|2|20.10";
    QTest::newRow("bill requested, kitchen not told") << 4 << 0 << 0 << 0.0 << "0|4|0|0|"
                                                      << "4|4|9|2|20.10";
    QTest::newRow("bill issued") << 5 << 0 << 0 << 0.0 << "0|4|0|0|"
                                 << "5|4|9|2|20.10";
    QTest::newRow("a reservation pending stays") << 2 << 4 << 0 << 0.0 << "6|4|0|0|"
                                                 << "2|4|9|2|20.10";
    QTest::newRow("target occupied") << 2 << 0 << 1 << 0.0 << QString() << QString();
    QTest::newRow("target reserved") << 2 << 0 << 6 << 0.0 << QString() << QString();
    QTest::newRow("nobody to move") << 0 << 0 << 0 << 0.0 << QString() << QString();
}

void tst_TableTransfer::moveTakesThePartyToAFreeTable()
{
    QFETCH(int, from);
    QFETCH(int, reserved3);
    QFETCH(int, to);
    QFETCH(double, sent);
    QFETCH(QString, after3);
    QFETCH(QString, after8);
    TestDatabase db;
    twoTables(db, from, to, reserved3);
    // Only the first row carries a sent quantity, so kitchenTold should follow whether sent is
    // nonzero.
    insertRow(db, {.key = 1, .table = 3, .item = 5, .price = 1.5, .quantity = 2, .sent = sent});
    insertRow(db, {.key = 2, .table = 3, .item = 6, .price = 8, .quantity = 1, .position = 1});
    const QString orders = ordersOf(db, 3);
    const QString before3 = tableRow(db, 3);
    const QString before8 = tableRow(db, 8);

    const TransferResult result = move(3, 8);
    if (after8.isEmpty()) {
        QVERIFY(!result.done());
        // A free source is refused on its own side; the other refusals fall on the target.
        QCOMPARE(int(from == 0 ? result.from.outcome : result.to.outcome),
                 int(MoveOutcome::NotAllowed));
        QCOMPARE(tableRow(db, 3), before3);
        QCOMPARE(tableRow(db, 8), before8);
        QCOMPARE(ordersOf(db, 3), orders);
        return;
    }
    QVERIFY(result.done());
    QCOMPARE(tableRow(db, 3), after3);
    QCOMPARE(tableRow(db, 8), after8);
    // The target takes over the source's situation; identical ordersOf strings show that
    // quantities and positions moved unchanged.
    QCOMPARE(int(result.to.situation), from);
    QCOMPARE(orderCount(db, 3), 0);
    QCOMPARE(ordersOf(db, 8), orders);
    QCOMPARE(result.kitchenTold, sent != 0);
}

// The target seated, or the party's orders changed, by another terminal after the screen read
// them: nothing moves.
void tst_TableTransfer::moveRefusedWhenATableChangedMeanwhile()
{
    for (const QString &meanwhile :
         {QStringLiteral("UPDATE tblTavoli SET IDSituazione = 1 WHERE IDTavolo = 8"),
          QStringLiteral("UPDATE tblOrdinazioni SET dQuantita = 3 WHERE IDOrdinazione = 1")}) {
        TestDatabase db;
        twoTables(db, 2, 0);
        insertRow(db, {.key = 1, .table = 3, .item = 5, .price = 1.5, .quantity = 2});
        // The states are read before execElsewhere runs the change, so the move works from a stale
        // read.
        const TableState seen3 = mdlTavoli::fnReadState(3).value();
        const TableState seen8 = mdlTavoli::fnReadState(8).value();
        QVERIFY(db.execElsewhere({meanwhile}));
        const TransferResult result =
            inTransaction([&] { return mdlTavoli::fnMoveTable(3, seen3, 8, seen8); });
        QVERIFY(!result.done());
        // Either side may report Changed; what matters is that table 3 keeps its party and its
        // order row.
        QVERIFY(result.from.outcome == MoveOutcome::Changed ||
                result.to.outcome == MoveOutcome::Changed);
        QCOMPARE(orderCount(db, 3), 1);
        QCOMPARE(tableRow(db, 3), QStringLiteral("2|4|9|2|20.10"));
    }
}

// fnMoveTicket's HTML names both table numbers. With the PDF destination set, fnQueueMove queues
// one entry for table 7 carrying that same ticket.
void tst_TableTransfer::moveNoticeReachesTheKitchen()
{
    TestDatabase db;
    const QDateTime time(QDate(2026, 12, 14), QTime(21, 5));
    const PrintTicket notice =
        KitchenTicket::fnMoveTicket(QStringLiteral("3"), QStringLiteral("7"), time);
    QVERIFY2(notice.html().contains(QStringLiteral("spostato dal tavolo 3 al tavolo 7")),
             qPrintable(notice.html()));
    // Queued in the outbox for the kitchen's printer, for the table the party went to.
    mdlAPI::fnWriteINI(KitchenTicket::SettingsSection, KitchenTicket::SettingsKey,
                       KitchenTicket::PdfDestination, AppState::instance().settingsFile);
    QVERIFY(KitchenTicket::fnQueueMove(mdlDatabase::fnMainDatabase(), 7, QStringLiteral("3"),
                                       QStringLiteral("7"), time));
    const QList<mdlComande::Entry> queued = mdlComande::fnList();
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued.first().table, 7);
    QCOMPARE(queued.first().job.ticket, notice);
    QCOMPARE(queued.first().job.destination, KitchenTicket::PdfDestination);
    // No printer for the kitchen: nothing queued, and nothing to complain of.
    mdlAPI::fnWriteINI(KitchenTicket::SettingsSection, KitchenTicket::SettingsKey, QString(),
                       AppState::instance().settingsFile);
    QVERIFY(KitchenTicket::fnQueueMove(mdlDatabase::fnMainDatabase(), 7, QStringLiteral("3"),
                                       QStringLiteral("7"), time));
    QCOMPARE(mdlComande::fnList().size(), 1);
}

void tst_TableTransfer::transferQueuesItsNoticeWithIt()
{
    TestDatabase db;
    twoTables(db, 2, 0);
    insertRow(db, {.key = 1, .table = 3, .item = 5, .price = 1.5, .quantity = 2, .sent = 2});
    mdlAPI::fnWriteINI(KitchenTicket::SettingsSection, KitchenTicket::SettingsKey,
                       KitchenTicket::PdfDestination, AppState::instance().settingsFile);
    // fnTransfer is called without the local inTransaction wrapper. Row 1 had 2 sent, so the
    // kitchen is told.
    const TransferResult result =
        mdlTavoli::fnTransfer(mdlTavoli::TransferKind::Move, 3, mdlTavoli::fnReadState(3).value(),
                              8, mdlTavoli::fnReadState(8).value());
    QVERIFY(result.written);
    QVERIFY(result.kitchenTold);
    QCOMPARE(orderCount(db, 8), 1);
    // The notice names the numbers the floor plan shows, for the table the party went to.
    const QList<mdlComande::Entry> queued = mdlComande::fnList();
    QCOMPARE(queued.size(), 1);
    // The entry is keyed by the target id 8, while its text uses the numbers 7 and 12, not the
    // ids.
    QCOMPARE(queued.first().table, 8);
    QVERIFY2(queued.first().job.ticket.html().contains(
                 QStringLiteral("spostato dal tavolo 7 al tavolo 12")),
             qPrintable(queued.first().job.ticket.html()));
}

void tst_TableTransfer::joinAddsOrdersAndCovers_data()
{
    QTest::addColumn<int>("into");      // situation of table 3
    QTest::addColumn<int>("from");      // situation of table 8
    QTest::addColumn<double>("served"); // what was served of table 8's Acqua
    QTest::addColumn<QString>("orders");
    QTest::addColumn<int>("after");
    // Table 3: item 5 (Acqua) 2 x 1,50 served, sent, 1 billed; item 6 (Pizza) 1 x 8,00 served.
    // Table 8: item 5 1 x 1,50 (sent 1, billed 1); item 5 at another price; item 7 (Vino).
    QTest::newRow("every row served")
        << 3 << 3 << 1.0 << "5x3(3,3,2)1:4.5 6x1(1,0,0)1:8 5x1(1,0,0)1:2 7x1(1,0,0)1:5" << 3;
    QTest::newRow("a row left to serve")
        << 4 << 2 << 0.0 << "5x3(2,3,2)0:4.5 6x1(1,0,0)0:8 5x1(1,0,0)0:2 7x1(1,0,0)0:5" << 2;
}

void tst_TableTransfer::joinAddsOrdersAndCovers()
{
    QFETCH(int, into);
    QFETCH(int, from);
    QFETCH(double, served);
    QFETCH(QString, orders);
    QFETCH(int, after);
    TestDatabase db;
    twoTables(db, into, from);
    // The keys are not in table order. Key 1 is the row merged into key 3, so only keys 2 and 5
    // move across.
    insertRow(db, {3, 3, 5, 1.5, 2, 2, 2, 1, 0});
    insertRow(db, {4, 3, 6, 8, 1, 1, 0, 0, 1});
    insertRow(db, {1, 8, 5, 1.5, 1, served, 1, 1, 0});
    insertRow(db, {2, 8, 5, 2, 1, 1, 0, 0, 1});
    insertRow(db, {5, 8, 7, 5, 1, 1, 0, 0, 2});

    const TransferResult result = join(3, 8);
    QVERIFY(result.done());
    QCOMPARE(ordersOf(db, 3), orders);
    QCOMPARE(orderCount(db, 8), 0);
    // Covers add up to 2 + 3 = 5, and table 3 keeps its customer, waiter and time. Table 8 is left
    // free with its waiter 5.
    QCOMPARE(tableRow(db, 3), QStringLiteral("%1|4|9|5|20.10").arg(after));
    QCOMPARE(tableRow(db, 8), QStringLiteral("0|5|0|0|"));
    // The rows that came over belong to the customer of the table they joined.
    QCOMPARE(db.rowsText(QStringLiteral("SELECT DISTINCT IDOccupato FROM tblOrdinazioni WHERE "
                                        "IDOrdinazione IN (2, 5)")),
             QStringLiteral("9"));
}

void tst_TableTransfer::joinRefused_data()
{
    QTest::addColumn<int>("into");
    QTest::addColumn<int>("from");
    QTest::addColumn<qint64>("joined");
    // Situation 5 on either side refuses the join, as do a free source and a table joined with
    // itself (id 3 into 3).
    QTest::newRow("bill issued on the table joined into") << 5 << 2 << qint64(8);
    QTest::newRow("bill issued on the table joining") << 2 << 5 << qint64(8);
    QTest::newRow("a free table joins nothing") << 2 << 0 << qint64(8);
    QTest::newRow("a table joins itself") << 2 << 2 << qint64(3);
}

void tst_TableTransfer::joinRefused()
{
    QFETCH(int, into);
    QFETCH(int, from);
    QFETCH(qint64, joined);
    TestDatabase db;
    twoTables(db, into, from);
    insertRow(db, {1, 3, 5, 1.5, 2});
    insertRow(db, {2, 8, 5, 1.5, 1});
    // Each table's row and its orders are joined into one string, so a single comparison shows
    // that nothing was written.
    const QString before3 = tableRow(db, 3) + ordersOf(db, 3);
    const QString before8 = tableRow(db, 8) + ordersOf(db, 8);
    const TransferResult result = join(3, joined);
    QVERIFY(!result.done());
    QVERIFY(result.from.outcome == MoveOutcome::NotAllowed ||
            result.to.outcome == MoveOutcome::NotAllowed);
    QCOMPARE(tableRow(db, 3) + ordersOf(db, 3), before3);
    QCOMPARE(tableRow(db, 8) + ordersOf(db, 8), before8);
}

QTEST_MAIN(tst_TableTransfer)
#include "tst_tabletransfer.moc"
