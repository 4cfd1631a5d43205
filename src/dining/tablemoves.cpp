/*
 * Decides and writes the moves of a table's situation. One table, Moves, maps each action to the
 * situations it may start from and to a target, and resolve turns that target into the new
 * situation using facts about the move. Each public move first calls check, which compares the
 * table as the caller saw it with the stored one and refuses on any change. It then writes
 * tblTavoli and tblOrdinazioni and returns failed() on any failed statement. The moves open no
 * transaction themselves; fnTransfer wraps the transfers so that a refusal or a failure drops
 * every write and change note.
 */
#include "tablemoves.h"

#include "covercharge.h"
#include "data/changenotifier.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "data/sqldialect.h"
#include "kitchenticket.h"
#include "orderlist.h"
#include "settings/screentexts.h"

#include <QSqlQuery>

#include <initializer_list>

namespace mdlTavoli {

namespace {

// Where a move leads; some targets depend on the facts of the move.
enum class Target {
    Occupied,
    OrderedOrOccupied, // occupied when the orders have no row
    Served,            // occupied when the orders have no row
    BillRequested,
    BillIssuedOnceAllBilled, // the bill stays requested while rows are left to bill
    ReservedIfFree,          // a reservation on a table in use leaves its situation
    FreeIfReserved,          // a reservation removed from a table in use leaves it too
    FreeOrReserved,          // reserved while a reservation is pending
    AsTheParty,              // the situation the party moved in had at its old table
    ByTheOrders,             // ordered or served as the joined rows are; occupied without rows
};

// Sets one bit per situation at the situation's value: situations of value 0 and 2 give 0b101 = 5.
// Being constexpr, the masks below are compile-time constants.
constexpr unsigned situations(std::initializer_list<Situation> list)
{
    unsigned mask = 0;
    for (const Situation situation : list)
        mask |= 1u << int(situation);
    return mask;
}

// All bits below the situation count; with a count of 7 this is (1 << 7) - 1 = 127.
constexpr unsigned AnySituation = (1u << mdlFixedRows::TableSituationCount) - 1;
constexpr unsigned Seated = situations({Situation::Free, Situation::Occupied, Situation::Reserved});
constexpr unsigned TakingOrders =
    situations({Situation::Occupied, Situation::Ordered, Situation::Served, Situation::BillIssued});
constexpr unsigned InUse = situations({Situation::Occupied, Situation::Ordered, Situation::Served,
                                       Situation::BillRequested, Situation::BillIssued});
// A bill issued closes the table's account: nothing joins it and it joins nothing.
constexpr unsigned Joinable = situations(
    {Situation::Occupied, Situation::Ordered, Situation::Served, Situation::BillRequested});

// One row of the allowed moves: the action, the mask of situations it may start from, and where it
// leads.
struct Move
{
    TableAction action;
    unsigned from;
    Target to;
};

// The one table of allowed moves.
constexpr Move Moves[] = {
    {TableAction::Seat, Seated, Target::Occupied},
    {TableAction::Unseat, Seated, Target::FreeOrReserved},
    {TableAction::Reserve, AnySituation, Target::ReservedIfFree},
    {TableAction::Unreserve, AnySituation, Target::FreeIfReserved},
    {TableAction::Order, TakingOrders, Target::OrderedOrOccupied},
    {TableAction::Serve, TakingOrders, Target::Served},
    {TableAction::RequestBill, situations({Situation::Served, Situation::BillIssued}),
     Target::BillRequested},
    {TableAction::IssueBill, situations({Situation::BillRequested}),
     Target::BillIssuedOnceAllBilled},
    {TableAction::Free, situations({Situation::BillRequested, Situation::BillIssued}),
     Target::FreeOrReserved},
    {TableAction::MoveAway, InUse, Target::FreeOrReserved},
    {TableAction::MoveIn, situations({Situation::Free}), Target::AsTheParty},
    {TableAction::JoinAway, Joinable, Target::FreeOrReserved},
    {TableAction::JoinIn, Joinable, Target::ByTheOrders},
};
// Checks that the row count equals the number of actions. fnSituationAfter takes the first row
// with a matching action, so an action listed twice would hide its second row.
static_assert(std::size(Moves) == TableActionCount);

// Turns a target into a situation from the current one and the facts. For example, Order on an
// Occupied table stays Occupied when hasOrders is false and becomes Ordered when it is true.
Situation resolve(Target target, Situation from, const MoveFacts &facts)
{
    switch (target) {
    case Target::Occupied:
        return Situation::Occupied;
    case Target::OrderedOrOccupied:
        return facts.hasOrders ? Situation::Ordered : Situation::Occupied;
    case Target::Served:
        return facts.hasOrders ? Situation::Served : Situation::Occupied;
    case Target::BillRequested:
        return Situation::BillRequested;
    case Target::BillIssuedOnceAllBilled:
        return facts.allBilled ? Situation::BillIssued : Situation::BillRequested;
    case Target::ReservedIfFree:
        return from == Situation::Free ? Situation::Reserved : from;
    case Target::FreeIfReserved:
        return from == Situation::Reserved ? Situation::Free : from;
    case Target::FreeOrReserved:
        return facts.reservationPending ? Situation::Reserved : Situation::Free;
    case Target::AsTheParty:
        return facts.party;
    case Target::ByTheOrders:
        if (!facts.hasOrders)
            return Situation::Occupied;
        return facts.allServed ? Situation::Served : Situation::Ordered;
    }
    // Reached only for a value outside the enum; the situation is then kept.
    return from;
}

// Records the change in the main database's notifier, with key 0 unless a single row is named.
void noteChange(const QString &table, qint64 key = 0)
{
    ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), table, key);
}

// The result every database failure in this file returns.
MoveResult failed()
{
    return MoveResult{};
}

// The table still as seen, the action allowed there: Done with the situation it leads to.
MoveResult check(qint64 idTavolo, const TableState &seen, TableAction action,
                 const MoveFacts &facts)
{
    MoveResult result;
    // nullopt means the stored table could not be read; the default result then goes back
    // unchanged.
    const std::optional<TableChange> since = fnChangeSince(idTavolo, seen);
    if (!since)
        return result;
    // Set before either refusal, so NotAllowed and Changed both carry the situation as seen, which
    // fnMoveMessage names.
    const Situation from = fnSituationOf(seen.situation);
    result.situation = from;
    // A table the caller saw as missing is reported as Removed, even when nothing changed since.
    if (*since != TableChange::None || !seen.exists) {
        result.outcome = MoveOutcome::Changed;
        result.change = seen.exists ? *since : TableChange::Removed;
        return result;
    }
    // nullopt when the action's row does not include the seen situation.
    const std::optional<Situation> after = fnSituationAfter(from, action, facts);
    if (!after) {
        result.outcome = MoveOutcome::NotAllowed;
        return result;
    }
    result.outcome = MoveOutcome::Done;
    result.situation = *after;
    // A move that is done writes the table; the caller's rollback drops the note.
    noteChange(QStringLiteral("tblTavoli"), idTavolo);
    return result;
}

// nullopt when the query fails; a missing row gives false. A reservation is pending when its
// reserved covers are not 0.
std::optional<bool> reservationPending(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT iCopertiPrenotato FROM tblTavoli WHERE IDTavolo = ?"),
            {idTavolo}, &query))
        return std::nullopt;
    return query.next() && query.value(0).toInt() != 0;
}

bool writeSituation(qint64 idTavolo, Situation situation)
{
    return mdlDatabase::fnExec(
        QStringLiteral("UPDATE tblTavoli SET IDSituazione = ? WHERE IDTavolo = ?"),
        {int(situation), idTavolo});
}

// The occupancy cleared, waiter and reservation kept.
bool clearOccupancy(qint64 idTavolo, Situation situation)
{
    return mdlDatabase::fnExec(
        QStringLiteral("UPDATE tblTavoli SET IDOccupato = 0, iCopertiOccupato = 0, "
                       "tmOccupato = '', IDSituazione = ? WHERE IDTavolo = ?"),
        {int(situation), idTavolo});
}

// The move of a table its party leaves, checked with whether a reservation is pending there.
MoveResult checkLeaving(qint64 idTavolo, const TableState &seen, TableAction action)
{
    // Read before check because FreeOrReserved needs it. With 4 reserved covers, Unseat leads to
    // Reserved; with 0, it leads to Free.
    const std::optional<bool> pending = reservationPending(idTavolo);
    if (!pending)
        return failed();
    return check(idTavolo, seen, action, {.reservationPending = *pending});
}

// Occupancy and orders gone, waiter and reservation kept.
MoveResult leave(qint64 idTavolo, const TableState &seen, TableAction action)
{
    MoveResult result = checkLeaving(idTavolo, seen, action);
    if (!result.done())
        return result;
    // The orders are deleted only when the table write succeeded, because && stops at the first
    // failure.
    const bool written =
        clearOccupancy(idTavolo, result.situation) &&
        mdlDatabase::fnExec(QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = ?"),
                            {idTavolo});
    // No row key is given, since all of the table's orders went.
    noteChange(QStringLiteral("tblOrdinazioni"));
    return written ? result : failed();
}

// Both moves of a transfer checked: the table left first, then the one taking the party.
TransferResult checkTransfer(qint64 from, const TableState &seenFrom, TableAction leaving,
                             qint64 to, const TableState &seenTo, TableAction taking)
{
    TransferResult result;
    // Moving or joining a table onto itself is refused as NotAllowed on the target, and the
    // leaving table is not checked.
    if (from == to) {
        result.to = {.outcome = MoveOutcome::NotAllowed,
                     .situation = fnSituationOf(seenTo.situation)};
        return result;
    }
    // The target is checked only once the leaving table passes, because the party's situation
    // (seenFrom) decides where MoveIn leads.
    result.from = checkLeaving(from, seenFrom, leaving);
    if (result.from.done())
        result.to = check(to, seenTo, taking, {.party = fnSituationOf(seenFrom.situation)});
    return result;
}

// One order row as a join reads and adds it up.
struct JoinedRow
{
    qint64 key = 0;
    qint64 item = 0;
    Money price;
    Quantity quantity;
    Quantity served;
    Quantity sent;
    Quantity billed;
    int position = 0;
};

std::optional<QList<JoinedRow>> joinedRows(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Ordered by position and then key, so the last row holds the highest position, which joinRows
    // counts on.
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT IDOrdinazione, IDVoceDiMenu, dPrezzo, dQuantita, "
                           "dQuantitaEvasa, dQuantitaInviata, dQuantitaFatturata, iPosizione "
                           "FROM tblOrdinazioni WHERE IDTavolo = ? ORDER BY iPosizione, "
                           "IDOrdinazione"),
            {idTavolo}, &query))
        return std::nullopt;
    QList<JoinedRow> rows;
    while (query.next())
        rows << JoinedRow{.key = query.value(0).toLongLong(),
                          .item = query.value(1).toLongLong(),
                          .price = Money::fromStored(query.value(2)),
                          .quantity = Quantity::fromStored(query.value(3)),
                          .served = Quantity::fromStored(query.value(4)),
                          .sent = Quantity::fromStored(query.value(5)),
                          .billed = Quantity::fromStored(query.value(6)),
                          .position = query.value(7).toInt()};
    return rows;
}

// A row of the same menu item at the same price, as the orders dialog joins an entry.
JoinedRow *sameItem(QList<JoinedRow> &rows, const JoinedRow &row)
{
    // Rows without a menu item (item 0) never merge; the first row with the same item and price
    // takes the joined row.
    for (JoinedRow &candidate : rows) {
        if (row.item != 0 && candidate.item == row.item && candidate.price == row.price)
            return &candidate;
    }
    return nullptr;
}

bool addInto(JoinedRow &into, const JoinedRow &row)
{
    // All four quantities add up: a row of 3 with 2 served, joined into a row of 1 with 1 served,
    // gives 4 with 3 served.
    into.quantity += row.quantity;
    into.served += row.served;
    into.sent += row.sent;
    into.billed += row.billed;
    // The new total is price times the summed quantity. When checkedTimes gives no value, the join
    // fails before this row is written.
    const std::optional<Money> total = into.price.checkedTimes(into.quantity);
    return total &&
           mdlDatabase::fnExec(
               QStringLiteral("UPDATE tblOrdinazioni SET dQuantita = ?, dQuantitaEvasa = ?, "
                              "dQuantitaInviata = ?, dQuantitaFatturata = ?, dTotale = ? "
                              "WHERE IDOrdinazione = ?"),
               {into.quantity.toStored(), into.served.toStored(), into.sent.toStored(),
                into.billed.toStored(), total->toStored(), into.key}) &&
           mdlDatabase::fnExec(QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDOrdinazione = ?"),
                               {row.key});
}

// The rows of `from` joined to those of `into`; nullopt when the database refuses, otherwise the
// facts of the joined rows (whether there are any, whether every one is served).
std::optional<MoveFacts> joinRows(qint64 into, qint64 from, qint64 customer)
{
    std::optional<QList<JoinedRow>> rows = joinedRows(into);
    const std::optional<QList<JoinedRow>> joining = joinedRows(from);
    if (!rows || !joining)
        return std::nullopt;
    // Joined rows go after the target's last position: with positions 1 to 5, the next new row
    // gets 6.
    int last = rows->isEmpty() ? 0 : rows->constLast().position;
    // row is a copy, so its position can change without touching joining.
    for (JoinedRow row : *joining) {
        if (JoinedRow *same = sameItem(*rows, row)) {
            if (!addInto(*same, row))
                return std::nullopt;
            continue;
        }
        // The moved row is also appended to rows, so a later row of the same item and price from
        // `from` merges into it.
        row.position = ++last;
        // The row keeps its key but takes the target table and its customer.
        if (!mdlDatabase::fnExec(
                QStringLiteral("UPDATE tblOrdinazioni SET IDTavolo = ?, IDOccupato = ?, "
                               "iPosizione = ? WHERE IDOrdinazione = ?"),
                {into, customer, row.position, row.key}))
            return std::nullopt;
        *rows << row;
    }
    noteChange(QStringLiteral("tblOrdinazioni"));
    // The running "all served so far" flag of each row, as the orders dialog stores it.
    OrderList list;
    // servedSoFar gives one flag per row in the order of rows, so index i matches rows->at(i).
    for (const JoinedRow &row : *rows)
        list.append({.quantity = row.quantity, .served = row.served});
    const QList<bool> served = list.servedSoFar();
    for (qsizetype i = 0; i < rows->size(); ++i) {
        if (!mdlDatabase::fnExec(
                QStringLiteral("UPDATE tblOrdinazioni SET bEvaso = ? WHERE IDOrdinazione = ?"),
                {served.at(i) ? 1 : 0, rows->at(i).key}))
            return std::nullopt;
    }
    // allServed is the last running flag, which is true only when every row is served. With no
    // rows, hasOrders is false and ByTheOrders gives Occupied.
    return MoveFacts{.hasOrders = !rows->isEmpty(),
                     .allServed = !served.isEmpty() && served.constLast()};
}

TransferResult failedTransfer(TransferResult result)
{
    // Only the leaving side is replaced with failed(); result.to stays as checked.
    result.from = failed();
    return result;
}

} // namespace

std::optional<Situation> fnSituationAfter(Situation from, TableAction action,
                                          const MoveFacts &facts)
{
    // The first row with the action decides, and its from mask must hold the bit of the current
    // situation.
    for (const Move &move : Moves) {
        if (move.action == action)
            return (move.from & (1u << int(from))) ? std::optional(resolve(move.to, from, facts))
                                                   : std::nullopt;
    }
    // An action with no row allows nothing.
    return std::nullopt;
}

bool fnAllows(Situation from, TableAction action)
{
    return fnSituationAfter(from, action).has_value();
}

bool fnIsOccupied(Situation situation)
{
    return situation != Situation::Free && situation != Situation::Reserved;
}

Situation fnSituationOf(int stored)
{
    // Stored values outside 0 to count-1, such as -1 or the count itself, read as Free.
    return stored >= 0 && stored < mdlFixedRows::TableSituationCount ? Situation(stored)
                                                                     : Situation::Free;
}

QString fnMoveMessage(const MoveResult &result, qint64 idTavolo)
{
    switch (result.outcome) {
    case MoveOutcome::Changed:
        return fnChangeMessage(result.change, idTavolo);
    case MoveOutcome::NotAllowed:
        // The refusal text followed by the name of the situation the table was seen in.
        return ScreenTexts(QStringLiteral("mdlTavoli")).text(QStringLiteral("Non Consentito")) +
               QLatin1Char(' ') + fnSituationName(int(result.situation));
    case MoveOutcome::Done:
    // Done and Failed give an empty text, which fnShowMoveRefusal takes as a cue to show the
    // database failure.
    case MoveOutcome::Failed:
        break;
    }
    return QString();
}

MoveResult fnSeat(qint64 idTavolo, const TableState &seen, const Occupancy &occupancy,
                  const QDate &today)
{
    // Seat needs no facts, because its target is always Occupied.
    MoveResult result = check(idTavolo, seen, TableAction::Seat, {});
    if (!result.done())
        return result;
    if (!mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET IDCameriere = ?, IDOccupato = ?, "
                           "iCopertiOccupato = ?, tmOccupato = ?, IDSituazione = ? "
                           "WHERE IDTavolo = ?"),
            {occupancy.waiter, occupancy.customer, occupancy.covers, occupancy.since,
             int(result.situation), idTavolo}))
        return failed();
    // The customer of the reservation has arrived: the reservation is used up. A reservation
    // for another day stays.
    const bool used = mdlDatabase::fnExec(
        QStringLiteral("UPDATE tblTavoli SET IDPrenotato = 0, iCopertiPrenotato = 0, "
                       "dtPrenotato = ?, tmPrenotatoDalle = '', tmPrenotatoAlle = '' "
                       "WHERE IDTavolo = ? AND IDPrenotato = ? AND "
                       "(dtPrenotato IS NULL OR dtPrenotato = '' OR dtPrenotato <= ?)"),
        {mdlDatabase::fnDateValue(today), idTavolo, occupancy.customer,
         mdlDatabase::fnDateValue(today)});
    // The clearing may match no row (another customer, a later date) and still count as written;
    // only a failed statement fails the seat.
    return used ? result : failed();
}

MoveResult fnUnseat(qint64 idTavolo, const TableState &seen)
{
    return leave(idTavolo, seen, TableAction::Unseat);
}

MoveResult fnReserve(qint64 idTavolo, const TableState &seen, const Reservation &reservation)
{
    MoveResult result = check(idTavolo, seen, TableAction::Reserve, {});
    if (!result.done())
        return result;
    const bool written = mdlDatabase::fnExec(
        QStringLiteral("UPDATE tblTavoli SET IDCameriere = ?, IDPrenotato = ?, "
                       "iCopertiPrenotato = ?, dtPrenotato = ?, tmPrenotatoDalle = ?, "
                       "tmPrenotatoAlle = ?, IDSituazione = ? WHERE IDTavolo = ?"),
        {reservation.waiter, reservation.customer, reservation.covers,
         mdlDatabase::fnDateValue(reservation.date), reservation.from, reservation.to,
         int(result.situation), idTavolo});
    return written ? result : failed();
}

MoveResult fnUnreserve(qint64 idTavolo, const TableState &seen, qint64 waiter, const QDate &today)
{
    MoveResult result = check(idTavolo, seen, TableAction::Unreserve, {});
    if (!result.done())
        return result;
    // Unreserve also stores the waiter given and today as the reservation date.
    const bool written = mdlDatabase::fnExec(
        QStringLiteral("UPDATE tblTavoli SET IDCameriere = ?, IDPrenotato = 0, "
                       "iCopertiPrenotato = 0, dtPrenotato = ?, tmPrenotatoDalle = '', "
                       "tmPrenotatoAlle = '', IDSituazione = ? WHERE IDTavolo = ?"),
        {waiter, mdlDatabase::fnDateValue(today), int(result.situation), idTavolo});
    return written ? result : failed();
}

MoveResult fnRequestBill(qint64 idTavolo, const TableState &seen)
{
    MoveResult result = check(idTavolo, seen, TableAction::RequestBill, {});
    // The covers are added before the situation is written, and a failure of either fails the
    // request.
    if (result.done() && (!fnAddCovers(idTavolo) || !writeSituation(idTavolo, result.situation)))
        return failed();
    return result;
}

MoveResult fnFree(qint64 idTavolo, const TableState &seen)
{
    return leave(idTavolo, seen, TableAction::Free);
}

MoveResult fnIssueBill(qint64 idTavolo, const TableState &seen, const QList<BilledOrder> &billed)
{
    MoveResult result = check(idTavolo, seen, TableAction::IssueBill, {});
    if (!result.done())
        return result;
    QSqlQuery bill(mdlDatabase::fnMainDatabase());
    const SqlDialect &dialect = mdlDatabase::fnDialect(mdlDatabase::fnMainDatabase());
    // The billed quantity grows by the amount, rounded to 3 decimals and capped at the ordered
    // quantity: 2 billed of 5, plus 4, gives 5, not 6.
    const QString add =
        QStringLiteral("UPDATE tblOrdinazioni SET dQuantitaFatturata = %1 WHERE IDOrdinazione = ? "
                       "AND IDTavolo = ?")
            .arg(dialect.smallerOf(
                QStringLiteral("dQuantita"),
                dialect.rounded(QStringLiteral("COALESCE(dQuantitaFatturata, 0) + ?"), 3)));
    // The IDTavolo condition keeps rows of other tables from being billed here.
    for (const BilledOrder &order : billed) {
        // Zero or negative amounts are skipped.
        if (order.quantity <= Quantity())
            continue;
        if (!mdlDatabase::fnExec(add, {order.quantity.toStored(), order.order, idTavolo}, &bill))
            return failed();
        noteChange(QStringLiteral("tblOrdinazioni"), order.order);
    }
    QSqlQuery left(mdlDatabase::fnMainDatabase());
    // Counts the rows not yet fully billed, with a NULL billed quantity counting as 0.
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE IDTavolo = ? AND "
                           "COALESCE(dQuantitaFatturata, 0) < dQuantita"),
            {idTavolo}, &left) ||
        !left.next())
        return failed();
    // Decided again from the count: 0 rows left gives BillIssued, and any row left keeps
    // BillRequested.
    result.situation = *fnSituationAfter(Situation::BillRequested, TableAction::IssueBill,
                                         {.allBilled = left.value(0).toInt() == 0});
    return writeSituation(idTavolo, result.situation) ? result : failed();
}

MoveResult fnConfirmOrders(qint64 idTavolo, const TableState &seen, TableAction action,
                           bool hasOrders, qint64 customer, int covers)
{
    // hasOrders chooses between the action's order-based situation and Occupied.
    MoveResult result = check(idTavolo, seen, action, {.hasOrders = hasOrders});
    if (!result.done())
        return result;
    QSqlQuery table(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET IDOccupato = ?, iCopertiOccupato = ?, "
                           "IDSituazione = ? WHERE IDTavolo = ?"),
            {customer, covers, int(result.situation), idTavolo}, &table))
        return failed();
    // A table gone between the check and the write would leave orders that belong to nobody.
    if (table.numRowsAffected() != 1) {
        // Reported as a change, so the caller's transaction writes none of the move.
        result.outcome = MoveOutcome::Changed;
        result.change = TableChange::Removed;
    }
    return result;
}

TransferResult fnMoveTable(qint64 from, const TableState &seenFrom, qint64 to,
                           const TableState &seenTo)
{
    TransferResult result =
        checkTransfer(from, seenFrom, TableAction::MoveAway, to, seenTo, TableAction::MoveIn);
    if (!result.done())
        return result;
    // Checks whether any row of the leaving table was already sent to the kitchen; fnTransfer then
    // queues a move ticket.
    QSqlQuery told(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE IDTavolo = ? AND "
                           "COALESCE(dQuantitaInviata, 0) <> 0"),
            {from}, &told) ||
        !told.next())
        return failedTransfer(result);
    result.kitchenTold = told.value(0).toInt() != 0;
    // The target copies waiter, customer, covers and time from the source row, and then the orders
    // follow. The source is cleared last, because the copy reads it before it is emptied.
    const bool written =
        mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET (IDCameriere, IDOccupato, iCopertiOccupato, "
                           "tmOccupato) = (SELECT IDCameriere, IDOccupato, iCopertiOccupato, "
                           "tmOccupato FROM tblTavoli WHERE IDTavolo = ?), IDSituazione = ? "
                           "WHERE IDTavolo = ?"),
            {from, int(result.to.situation), to}) &&
        mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblOrdinazioni SET IDTavolo = ? WHERE IDTavolo = ?"),
            {to, from}) &&
        clearOccupancy(from, result.from.situation);
    noteChange(QStringLiteral("tblOrdinazioni"));
    return written ? result : failedTransfer(result);
}

TransferResult fnJoinTables(qint64 into, const TableState &seenInto, qint64 from,
                            const TableState &seenFrom)
{
    TransferResult result =
        checkTransfer(from, seenFrom, TableAction::JoinAway, into, seenInto, TableAction::JoinIn);
    if (!result.done())
        return result;
    // The target's occupant becomes the customer of every moved row.
    const std::optional<MoveFacts> joined = joinRows(into, from, seenInto.occupant);
    if (!joined)
        return failedTransfer(result);
    // Decided again from the joined rows by ByTheOrders: all rows served gives Served, some
    // unserved gives Ordered, and none gives Occupied.
    result.to.situation =
        *fnSituationAfter(fnSituationOf(seenInto.situation), TableAction::JoinIn, *joined);
    // Covers add up: 4 at the target plus 2 seen at the source gives 6, with NULL counting as 0.
    const bool written =
        mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET iCopertiOccupato = COALESCE(iCopertiOccupato, "
                           "0) + ?, IDSituazione = ? WHERE IDTavolo = ?"),
            {seenFrom.covers, int(result.to.situation), into}) &&
        clearOccupancy(from, result.from.situation);
    return written ? result : failedTransfer(result);
}

namespace {

// The number a table shows on the floor plan, as the kitchen knows it.
QString tableNumber(qint64 idTavolo)
{
    // An empty string when the read fails or the table has no row.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    return mdlDatabase::fnExec(QStringLiteral("SELECT iNumero FROM tblTavoli WHERE IDTavolo = ?"),
                               {idTavolo}, &query) &&
                   query.next()
               ? query.value(0).toString()
               : QString();
}

} // namespace

TransferResult fnTransfer(TransferKind kind, qint64 from, const TableState &seenFrom, qint64 to,
                          const TableState &seenTo)
{
    TransferResult result;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const bool written = mdlDatabase::fnInTransaction(db, [&] {
        // For a join, `to` is the table joined into, so the arguments swap order.
        result = kind == TransferKind::Move ? fnMoveTable(from, seenFrom, to, seenTo)
                                            : fnJoinTables(to, seenTo, from, seenFrom);
        // The transaction keeps its writes only when the move is done and, when rows had gone to
        // the kitchen, the move ticket was queued.
        return result.done() &&
               (!result.kitchenTold ||
                KitchenTicket::fnQueueMove(db, to, tableNumber(from), tableNumber(to),
                                           QDateTime::currentDateTime()));
    });
    // written can be false with a done result, when the ticket or the commit failed.
    result.written = written;
    return result;
}

} // namespace mdlTavoli
