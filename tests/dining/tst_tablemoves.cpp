/*
 * Tests the table moves of mdlTavoli at two levels. The pure level compares a written-out grid of
 * situation and action against fnSituationAfter and fnAllows, and checks the facts that bend where
 * a move leads. The database level builds table 3 in a TestDatabase and reads its state with
 * fnReadState. It then makes one move with that seen state inside a transaction and compares the
 * stored row, rendered by tableRow, before and after. The last tests cover partial billing across
 * two bills, and moves that must be refused because another connection wrote the table after the
 * read.
 */
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "dining/mdltavoli.h"
#include "dining/tablemoves.h"
#include "diningfixture.h"
#include "settings/screentexts.h"

#include <QTest>

using namespace diningFixture;
using mdlTavoli::MoveOutcome;
using mdlTavoli::MoveResult;
using mdlTavoli::Situation;
using mdlTavoli::TableAction;
using mdlTavoli::TableChange;
using mdlTavoli::TableState;

// Registering the two enums lets QTest data columns and QFETCH carry them by value.
Q_DECLARE_METATYPE(TableAction)
Q_DECLARE_METATYPE(TableChange)

// The moves of a table between its situations: the table of what is allowed and where it leads,
// and the writes, which go through only when the table is still as seen.
class tst_TableMoves : public QObject
{
    Q_OBJECT

private slots:
    void everySituationAndAction_data();
    void everySituationAndAction();
    void factsDecideWhereAMoveLeads_data();
    void factsDecideWhereAMoveLeads();
    void movesWriteTheTable_data();
    void movesWriteTheTable();
    void billIsIssuedOnceEveryRowIsBilled();
    void moveRefusedWhenTheTableChangedMeanwhile_data();
    void moveRefusedWhenTheTableChangedMeanwhile();
};

namespace {

// Gives each data row a readable name such as "seat from 0". The trailing "?" is reached only by a
// value outside the listed enumerators.
const char *actionName(TableAction action)
{
    switch (action) {
    case TableAction::Seat:
        return "seat";
    case TableAction::Unseat:
        return "unseat";
    case TableAction::Reserve:
        return "reserve";
    case TableAction::Unreserve:
        return "unreserve";
    case TableAction::Order:
        return "order";
    case TableAction::Serve:
        return "serve";
    case TableAction::RequestBill:
        return "request bill";
    case TableAction::IssueBill:
        return "issue bill";
    case TableAction::Free:
        return "free";
    case TableAction::MoveAway:
        return "move away";
    case TableAction::MoveIn:
        return "move in";
    case TableAction::JoinAway:
        return "join away";
    case TableAction::JoinIn:
        return "join in";
    }
    return "?";
}

// A table with two order rows: Acqua 2 x 1,50 and Pizza 1 x 8,00.
void tableWithOrders(const TestDatabase &db, int situation, int reservedCovers = 0)
{
    // Situations 0 and 6 get no occupant, no covers, no since time and no order rows. Every other
    // situation gets occupant 9 with 2 covers since "20.10". A reservation for customer 11 on
    // 2030-05-01 from "21.00" is written only when reservedCovers is not zero.
    insertTable(db,
                {.id = 3,
                 .number = 7,
                 .situation = situation,
                 .waiter = 4,
                 .occupant = situation == 0 || situation == 6 ? 0 : 9,
                 .covers = situation == 0 || situation == 6 ? 0 : 2,
                 .since = situation == 0 || situation == 6 ? QString() : QStringLiteral("20.10"),
                 .reservedFor = reservedCovers != 0 ? 11 : 0,
                 .reservedCovers = reservedCovers,
                 .reservedDate = reservedCovers != 0 ? QDate(2030, 5, 1) : QDate(),
                 .reservedFrom = reservedCovers != 0 ? QStringLiteral("21.00") : QString()});
    if (situation == 0 || situation == 6)
        return;
    // Both rows are fully served, since dQuantitaEvasa equals dQuantita, and each total is price
    // times quantity: 1.5 × 2 = 3 and 8 × 1 = 8.
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, sDescrizione, dPrezzo, dQuantita, "
        "dQuantitaEvasa, dTotale) VALUES (1, 3, 'Acqua', 1.5, 2, 2, 3), "
        "(2, 3, 'Pizza', 8, 1, 1, 8)")));
}

// Calls the model function for one action with fixed arguments on table 3, passing the seen state
// so the model can compare it with what is stored. Order and Serve share fnConfirmOrders and
// differ only by the action passed. The two-table actions return a default MoveResult.
MoveResult makeMove(TableAction action, const TableState &seen)
{
    switch (action) {
    case TableAction::Seat:
        return mdlTavoli::fnSeat(
            3, seen, {.waiter = 5, .customer = 11, .covers = 3, .since = QStringLiteral("21.05")},
            QDate(2030, 5, 1));
    case TableAction::Unseat:
        return mdlTavoli::fnUnseat(3, seen);
    case TableAction::Reserve:
        return mdlTavoli::fnReserve(3, seen,
                                    {.waiter = 5,
                                     .customer = 12,
                                     .covers = 6,
                                     .date = QDate(2030, 5, 2),
                                     .from = QStringLiteral("20.00"),
                                     .to = QStringLiteral("22.00")});
    case TableAction::Unreserve:
        return mdlTavoli::fnUnreserve(3, seen, 5, QDate(2030, 5, 1));
    case TableAction::Order:
    case TableAction::Serve:
        return mdlTavoli::fnConfirmOrders(3, seen, action, true, 9, 2);
    case TableAction::RequestBill:
        return mdlTavoli::fnRequestBill(3, seen);
    case TableAction::IssueBill:
        // Bills both rows of tableWithOrders in full: 2 units of order 1 and 1 unit of order 2.
        return mdlTavoli::fnIssueBill(3, seen,
                                      {{.order = 1, .quantity = Quantity::fromUnits(2)},
                                       {.order = 2, .quantity = Quantity::fromUnits(1)}});
    case TableAction::Free:
        return mdlTavoli::fnFree(3, seen);
    case TableAction::MoveAway:
    case TableAction::MoveIn:
    case TableAction::JoinAway:
    case TableAction::JoinIn:
        break; // moves of two tables at once: see tst_tabletransfer
    }
    return {};
}

// Runs the move on the main database inside fnInTransaction. The lambda gives back result.done()
// as its answer, and the result is captured by reference so the caller sees it after the
// transaction ends.
MoveResult makeMoveInTransaction(TableAction action, const TableState &seen)
{
    MoveResult result;
    mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        result = makeMove(action, seen);
        return result.done();
    });
    return result;
}

// Joins ten tblTavoli columns of table 3 with '|'. COALESCE turns unset times and dates into empty
// text, so a free table without reservation reads like "0|4|0|0||0|0|||".
QString tableRow(const TestDatabase &db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT IDSituazione || '|' || IDCameriere || '|' || IDOccupato || '|' || "
            "iCopertiOccupato || '|' || COALESCE(tmOccupato, '') || '|' || IDPrenotato || '|' || "
            "iCopertiPrenotato || '|' || COALESCE(dtPrenotato, '') || '|' || "
            "COALESCE(tmPrenotatoDalle, '') || '|' || COALESCE(tmPrenotatoAlle, '') "
            "FROM tblTavoli WHERE IDTavolo = 3"))
        .toString();
}

} // namespace

// Rows: the actions; columns: the situations 0 .. 6; -1 refused. Written out here, not derived,
// so that a change of the model's table shows as a failing row.
void tst_TableMoves::everySituationAndAction_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<TableAction>("action");
    QTest::addColumn<int>("after");
    const QList<std::pair<TableAction, std::array<int, 7>>> expected = {
        //                         free occ ord srv req iss res
        {TableAction::Seat, {1, 1, -1, -1, -1, -1, 1}},
        {TableAction::Unseat, {0, 0, -1, -1, -1, -1, 0}},
        {TableAction::Reserve, {6, 1, 2, 3, 4, 5, 6}},
        {TableAction::Unreserve, {0, 1, 2, 3, 4, 5, 0}},
        {TableAction::Order, {-1, 2, 2, 2, -1, 2, -1}},
        {TableAction::Serve, {-1, 3, 3, 3, -1, 3, -1}},
        {TableAction::RequestBill, {-1, -1, -1, 4, -1, 4, -1}},
        {TableAction::IssueBill, {-1, -1, -1, -1, 5, -1, -1}},
        {TableAction::Free, {-1, -1, -1, -1, 0, 0, -1}},
        {TableAction::MoveAway, {-1, 0, 0, 0, 0, 0, -1}},
        {TableAction::MoveIn, {1, -1, -1, -1, -1, -1, -1}},
        {TableAction::JoinAway, {-1, 0, 0, 0, 0, -1, -1}},
        {TableAction::JoinIn, {-1, 2, 2, 2, 2, -1, -1}},
    };
    // Every action must have exactly one row here, so adding an action to the model without a row
    // fails this check.
    QCOMPARE(int(expected.size()), mdlTavoli::TableActionCount);
    for (const auto &[action, afters] : expected) {
        // One data row per action and starting situation; afters[from] is the expected target, or
        // -1 when the move is refused.
        for (int from = 0; from < mdlFixedRows::TableSituationCount; ++from)
            QTest::addRow("%s from %d", actionName(action), from) << from << action << afters[from];
    }
}

void tst_TableMoves::everySituationAndAction()
{
    QFETCH(int, from);
    QFETCH(TableAction, action);
    QFETCH(int, after);
    // Without facts, fnSituationAfter gives the plain target, and fnAllows must agree with it on
    // whether the move exists at all.
    const std::optional<Situation> to = mdlTavoli::fnSituationAfter(Situation(from), action);
    QCOMPARE(to.has_value(), after >= 0);
    QCOMPARE(mdlTavoli::fnAllows(Situation(from), action), after >= 0);
    // The target is only compared when the move is allowed, because a refused move has no value to
    // read.
    if (to)
        QCOMPARE(int(*to), after);
}

void tst_TableMoves::factsDecideWhereAMoveLeads_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<TableAction>("action");
    QTest::addColumn<bool>("reservationPending");
    QTest::addColumn<bool>("hasOrders");
    QTest::addColumn<bool>("allBilled");
    QTest::addColumn<int>("after");
    // Each row is a case where the facts change the grid's answer. Freeing from 5 with a
    // reservation pending leads to 6 instead of 0. Confirming orders without rows falls back to 1
    // instead of 2. A bill that leaves rows unbilled stays at 4 instead of 5. Reserving a table at
    // 2 keeps it at 2.
    QTest::newRow("freed with a reservation pending")
        << 5 << TableAction::Free << true << true << true << 6;
    QTest::newRow("unseated with a reservation pending")
        << 1 << TableAction::Unseat << true << true << true << 6;
    QTest::newRow("orders confirmed without rows")
        << 2 << TableAction::Order << false << false << true << 1;
    QTest::newRow("served without rows") << 3 << TableAction::Serve << false << false << true << 1;
    QTest::newRow("bill leaving rows unbilled")
        << 4 << TableAction::IssueBill << false << true << false << 4;
    QTest::newRow("reservation on a table in use stays in use")
        << 2 << TableAction::Reserve << true << true << true << 2;
}

void tst_TableMoves::factsDecideWhereAMoveLeads()
{
    QFETCH(int, from);
    QFETCH(TableAction, action);
    QFETCH(bool, reservationPending);
    QFETCH(bool, hasOrders);
    QFETCH(bool, allBilled);
    QFETCH(int, after);
    // The facts go in as the third argument, named field by field.
    const std::optional<Situation> to = mdlTavoli::fnSituationAfter(
        Situation(from), action,
        {.reservationPending = reservationPending, .hasOrders = hasOrders, .allBilled = allBilled});
    QVERIFY(to);
    QCOMPARE(int(*to), after);
}

// Each move on a table seen as stored: done where the table allows it, with what it writes;
// refused with the situation's name otherwise, and then nothing written.
void tst_TableMoves::movesWriteTheTable_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("reservedCovers");
    QTest::addColumn<TableAction>("action");
    QTest::addColumn<QString>("table"); // tableRow after the move; empty: refused
    QTest::addColumn<int>("orders");
    // situation|waiter|occupant|covers|since|reserved for|covers|date|from|to
    QTest::newRow("seat a free table")
        << 0 << 0 << TableAction::Seat << "1|5|11|3|21.05|0|0|||" << 0;
    // A refused row still expects both order rows, so a refusal deletes no order.
    QTest::newRow("seat an ordering table") << 2 << 0 << TableAction::Seat << QString() << 2;
    // Unseating with 4 reserved covers leads to 6. The occupant, covers and since are cleared,
    // while waiter 4 and the reservation (11, 4 covers, 2030-05-01, 21.00) stay.
    QTest::newRow("unseat keeps the reservation")
        << 1 << 4 << TableAction::Unseat << "6|4|0|0||11|4|2030-05-01|21.00|" << 0;
    QTest::newRow("reserve a free table")
        << 0 << 0 << TableAction::Reserve << "6|5|0|0||12|6|2030-05-02|20.00|22.00" << 0;
    QTest::newRow("reserve a served table")
        << 3 << 0 << TableAction::Reserve << "3|5|9|2|20.10|12|6|2030-05-02|20.00|22.00" << 2;
    // Unreserving writes waiter 5 from the call and clears customer, covers and times, while the
    // date column still reads 2030-05-01.
    QTest::newRow("unreserve a reserved table")
        << 6 << 4 << TableAction::Unreserve << "0|5|0|0||0|0|2030-05-01||" << 0;
    QTest::newRow("request the bill of a served table")
        << 3 << 0 << TableAction::RequestBill << "4|4|9|2|20.10|0|0|||" << 2;
    QTest::newRow("request the bill of an ordering table")
        << 2 << 0 << TableAction::RequestBill << QString() << 2;
    QTest::newRow("issue the bill")
        << 4 << 0 << TableAction::IssueBill << "5|4|9|2|20.10|0|0|||" << 2;
    QTest::newRow("issue the bill of a served table")
        << 3 << 0 << TableAction::IssueBill << QString() << 2;
    // Freeing removes the table's order rows, so the expected count is 0 even though
    // tableWithOrders wrote two.
    QTest::newRow("free after the bill") << 5 << 0 << TableAction::Free << "0|4|0|0||0|0|||" << 0;
    QTest::newRow("free with a reservation pending")
        << 4 << 4 << TableAction::Free << "6|4|0|0||11|4|2030-05-01|21.00|" << 0;
    QTest::newRow("free a served table") << 3 << 0 << TableAction::Free << QString() << 2;
    QTest::newRow("orders on a bill requested") << 4 << 0 << TableAction::Order << QString() << 2;
}

void tst_TableMoves::movesWriteTheTable()
{
    QFETCH(int, from);
    QFETCH(int, reservedCovers);
    QFETCH(TableAction, action);
    QFETCH(QString, table);
    QFETCH(int, orders);
    TestDatabase db;
    tableWithOrders(db, from, reservedCovers);
    const QString before = tableRow(db);
    // The state is read before the move, as a screen would read it. A refused move must leave it
    // equal to this value.
    const std::optional<TableState> seen = mdlTavoli::fnReadState(3);
    QVERIFY(seen);

    const MoveResult result = makeMoveInTransaction(action, *seen);
    // An empty expected row means refused. The outcome is NotAllowed, the reported situation is
    // the starting one, the stored row and state are untouched, and the message pairs the "Non
    // Consentito" screen text with the situation's name.
    if (table.isEmpty()) {
        QCOMPARE(int(result.outcome), int(MoveOutcome::NotAllowed));
        QCOMPARE(int(result.situation), from);
        QCOMPARE(tableRow(db), before);
        QVERIFY(mdlTavoli::fnReadState(3) == seen);
        const QString message = mdlTavoli::fnMoveMessage(result, 3);
        QVERIFY2(
            message.startsWith(
                ScreenTexts(QStringLiteral("mdlTavoli")).text(QStringLiteral("Non Consentito"))),
            qPrintable(message));
        QVERIFY(message.endsWith(mdlTavoli::fnSituationName(from)));
    } else {
        QCOMPARE(int(result.outcome), int(MoveOutcome::Done));
        QCOMPARE(tableRow(db), table);
        // The situation reported by a done move must match the first field of the stored row.
        QCOMPARE(int(result.situation), table.section(QLatin1Char('|'), 0, 0).toInt());
    }
    // The order count is checked in both branches, so a move that writes the wrong rows fails even
    // when the table row matches.
    QCOMPARE(orderCount(db, 3), orders);
}

// A bill takes what it lists of each order row; the table waits for the rest of its bill until
// every row is billed, and what one bill took is not billed again.
void tst_TableMoves::billIsIssuedOnceEveryRowIsBilled()
{
    TestDatabase db;
    // Table 3 starts at situation 4 (bill requested) with order 1 of 2 units and order 2 of 1
    // unit, none billed.
    tableWithOrders(db, 4);
    // Another table's row with the same key space: never billed by this table's bill.
    insertTable(db, {.id = 8, .number = 8, .situation = 4});
    // This adds order 5 on table 8, which billedText shows as "5:0.0".
    insertOrder(db, 5, 8);
    // The state is read again for each bill, so the second bill is checked against what the first
    // one stored.
    const auto bill = [&](const QList<mdlTavoli::BilledOrder> &billed) {
        const TableState seen = mdlTavoli::fnReadState(3).value();
        MoveResult result;
        mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
            result = mdlTavoli::fnIssueBill(3, seen, billed);
            return result.done();
        });
        return result;
    };
    // Lists every order row of both tables as id:billed quantity, sorted by id, so a bill that
    // touches table 8's row shows up here.
    const auto billedText = [&] {
        return db
            .scalar(QStringLiteral("SELECT group_concat(IDOrdinazione || ':' || "
                                   "dQuantitaFatturata, ' ') FROM (SELECT * FROM tblOrdinazioni "
                                   "ORDER BY IDOrdinazione)"))
            .toString();
    };

    // Order 1 gets 1 of its 2 units and the listed order 5 of table 8 is left untouched. One unit
    // of order 1 and all of order 2 stay unbilled, so the table remains at BillRequested.
    MoveResult first = bill({{.order = 1, .quantity = Quantity::fromUnits(1)},
                             {.order = 5, .quantity = Quantity::fromUnits(1)}});
    QVERIFY(first.done());
    QCOMPARE(int(first.situation), int(Situation::BillRequested));
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(), 4);
    QCOMPARE(billedText(), QStringLiteral("1:1.0 2:0.0 5:0.0"));

    // More than is left is taken as what is left.
    MoveResult second = bill({{.order = 1, .quantity = Quantity::fromUnits(5)},
                              {.order = 2, .quantity = Quantity::fromUnits(1)}});
    QVERIFY(second.done());
    QCOMPARE(int(second.situation), int(Situation::BillIssued));
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(), 5);
    QCOMPARE(billedText(), QStringLiteral("1:2.0 2:1.0 5:0.0"));
    // With every row of table 3 billed, its unbilled total is an empty Money.
    QCOMPARE(mdlTavoli::fnUnbilledTotal(3), Money());
    QCOMPARE(mdlTavoli::fnUnbilledTotal(8), Money());
}

// What another terminal writes between a screen's read of the table and the move: the move is
// refused with what changed, and what the other terminal wrote stays as it wrote it.
void tst_TableMoves::moveRefusedWhenTheTableChangedMeanwhile_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<TableAction>("action");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<TableChange>("change");
    // Each statement is one write by another terminal. A changed since time, a changed situation,
    // an added order row and a deleted table are each expected to be reported as their own
    // TableChange.
    const QString seatedAgain =
        QStringLiteral("UPDATE tblTavoli SET tmOccupato = '21.40' WHERE IDTavolo = 3");
    const QString rowAdded = QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, sDescrizione, dQuantita) "
        "VALUES (9, 3, 'Vino', 1)");
    const QString billed =
        QStringLiteral("UPDATE tblTavoli SET IDSituazione = 5 WHERE IDTavolo = 3");
    const QString deleted = QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 3");
    QTest::newRow("bill requested, a row added")
        << 3 << TableAction::RequestBill << rowAdded << TableChange::Orders;
    QTest::newRow("freed after the table was billed meanwhile")
        << 4 << TableAction::Free << billed << TableChange::Situation;
    QTest::newRow("freed, a row added")
        << 4 << TableAction::Free << rowAdded << TableChange::Orders;
    QTest::newRow("bill issued, a row added")
        << 4 << TableAction::IssueBill << rowAdded << TableChange::Orders;
    // Only tmOccupato changes here, yet the expected change is Situation, so a changed since time
    // counts as a change of situation.
    QTest::newRow("seated, seated again elsewhere")
        << 1 << TableAction::Seat << seatedAgain << TableChange::Situation;
    QTest::newRow("unseated, seated again elsewhere")
        << 1 << TableAction::Unseat << seatedAgain << TableChange::Situation;
    QTest::newRow("reserved, the table deleted")
        << 0 << TableAction::Reserve << deleted << TableChange::Removed;
    QTest::newRow("unreserved, seated elsewhere")
        << 6 << TableAction::Unreserve
        << QStringLiteral("UPDATE tblTavoli SET IDSituazione = 1 WHERE IDTavolo = 3")
        << TableChange::Situation;
    QTest::newRow("orders, the bill requested elsewhere")
        << 3 << TableAction::Order
        << QStringLiteral("UPDATE tblTavoli SET IDSituazione = 4 WHERE IDTavolo = 3")
        << TableChange::Situation;
}

void tst_TableMoves::moveRefusedWhenTheTableChangedMeanwhile()
{
    QFETCH(int, from);
    QFETCH(TableAction, action);
    QFETCH(QString, meanwhile);
    QFETCH(TableChange, change);
    TestDatabase db;
    // Situation 6 is given a reservation of 4 covers so that the table read at 6 matches what a
    // reserved table stores.
    tableWithOrders(db, from, from == 6 ? 4 : 0);
    const TableState seen = mdlTavoli::fnReadState(3).value();
    // execElsewhere runs the statement on another connection after the seen state was read, so the
    // stored table no longer matches it.
    QVERIFY(db.execElsewhere({meanwhile}));
    // The state, row and billed quantities are captured after the other write. The refused move is
    // then compared with these, not with the seen state.
    const std::optional<TableState> stored = mdlTavoli::fnReadState(3);
    const QString storedRow = tableRow(db);
    const QString storedBilled =
        db.scalar(QStringLiteral("SELECT group_concat(dQuantitaFatturata) FROM tblOrdinazioni"))
            .toString();

    const MoveResult result = makeMoveInTransaction(action, seen);
    // The move must report Changed with the kind of change, not NotAllowed, even where the action
    // would be allowed from the seen situation.
    QCOMPARE(int(result.outcome), int(MoveOutcome::Changed));
    QCOMPARE(int(result.change), int(change));
    QVERIFY(mdlTavoli::fnReadState(3) == stored);
    QCOMPARE(tableRow(db), storedRow);
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(dQuantitaFatturata) FROM "
                                      "tblOrdinazioni"))
                 .toString(),
             storedBilled);
    // Only the first 20 characters are compared: the move message must open the way
    // fnChangeMessage does for the same change.
    QCOMPARE(mdlTavoli::fnMoveMessage(result, 3).left(20),
             mdlTavoli::fnChangeMessage(change, 3).left(20));
}

QTEST_MAIN(tst_TableMoves)
#include "tst_tablemoves.moc"
