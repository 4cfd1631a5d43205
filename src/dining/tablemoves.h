#pragma once

#include "data/fixedrows.h"
#include "mdltavoli.h"
#include "settings/quantity.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The moves of a table from one situation to another: which are allowed, where they lead and the
// writes that make them. The floor plan, the table panel, the dialogs and the bill all ask here;
// none of them decides a situation by itself.
namespace mdlTavoli {

using Situation = mdlFixedRows::TableSituation;

enum class TableAction {
    Seat,        // the seating dialog's OK
    Unseat,      // the seating dialog's "Elimina": the occupancy removed
    Reserve,     // the reservation dialog's OK
    Unreserve,   // the reservation dialog's "Elimina"
    Order,       // orders confirmed with rows still to serve, or with no row at all
    Serve,       // orders confirmed with every row served
    RequestBill, // "Conto"
    IssueBill,   // a bill made from the table's orders saved
    Free,        // "Libera"
    MoveAway,    // the party goes on to another table, orders and all
    MoveIn,      // a free table takes the party of another one
    JoinAway,    // the party joins another table, its orders with it
    JoinIn,      // the table takes the party and the orders of another one
};
inline constexpr int TableActionCount = 13;

// What, besides the situation, decides where a move leads.
struct MoveFacts
{
    bool reservationPending = false;       // a table left by its guests goes back to reserved
    bool hasOrders = true;                 // orders confirmed without rows leave the table occupied
    bool allBilled = true;                 // a bill leaving rows unbilled keeps the bill requested
    bool allServed = false;                // tables joined: every row of the joined orders served
    Situation party = Situation::Occupied; // a party moved in: where it was at its old table
};

// Where the action leads from that situation; nullopt when the action is not allowed there.
std::optional<Situation> fnSituationAfter(Situation from, TableAction action,
                                          const MoveFacts &facts = {});
bool fnAllows(Situation from, TableAction action);
// Guests are seated (a free or a reserved table has none).
bool fnIsOccupied(Situation situation);
// A stored IDSituazione; a number that names no situation counts as free.
Situation fnSituationOf(int stored);

enum class MoveOutcome {
    Done,
    NotAllowed, // the action is not allowed in the situation the table was seen in
    Changed,    // another terminal changed the table since it was seen
    Failed,     // the database refused (its failure is noted, see mdlDatabase::fnLastFailure)
};

struct MoveResult
{
    MoveOutcome outcome = MoveOutcome::Failed;
    TableChange change = TableChange::None; // what changed, for Changed
    Situation situation = Situation::Free;  // the table's situation after the move, or when refused
    bool done() const { return outcome == MoveOutcome::Done; }
};

// The user's message for a refused move ("" for Done and Failed, whose message is the
// database's).
QString fnMoveMessage(const MoveResult &result, qint64 idTavolo);

struct Occupancy
{
    qint64 waiter = 0;
    qint64 customer = 0;
    int covers = 0;
    QString since = {}; // "hh.mm"
};

struct Reservation
{
    qint64 waiter = 0;
    qint64 customer = 0;
    int covers = 0;
    QDate date = {};
    QString from = {};
    QString to = {};
};

// A quantity of one order row taken into a bill.
struct BilledOrder
{
    qint64 order = 0; // IDOrdinazione
    Quantity quantity = {};
};

// The moves. Each runs inside the caller's transaction and writes only when the table is still
// as seen (situation, occupancy and order rows) and the action is allowed in that situation;
// otherwise it writes nothing and says why.

// Seats the party; the reservation is used up when it is the same customer's (no customer
// included) and due by today.
MoveResult fnSeat(qint64 idTavolo, const TableState &seen, const Occupancy &occupancy,
                  const QDate &today);
// The occupancy removed from the seating dialog, the orders with it.
MoveResult fnUnseat(qint64 idTavolo, const TableState &seen);
MoveResult fnReserve(qint64 idTavolo, const TableState &seen, const Reservation &reservation);
MoveResult fnUnreserve(qint64 idTavolo, const TableState &seen, qint64 waiter, const QDate &today);
// The bill asked for; the covers charged join the orders (see fnAddCovers).
MoveResult fnRequestBill(qint64 idTavolo, const TableState &seen);
// The guests gone after the bill: occupancy and orders removed, waiter and reservation kept.
MoveResult fnFree(qint64 idTavolo, const TableState &seen);
// Adds the billed quantities to the order rows (never beyond what was ordered); the bill is
// issued once every row is billed. A row that is not the table's is left alone.
MoveResult fnIssueBill(qint64 idTavolo, const TableState &seen, const QList<BilledOrder> &billed);
// The table's customer, covers and the situation the confirmed orders call for; the order rows
// themselves are the caller's.
MoveResult fnConfirmOrders(qint64 idTavolo, const TableState &seen, TableAction action,
                           bool hasOrders, qint64 customer, int covers);

// A party and its orders taken from one table to another.
struct TransferResult
{
    MoveResult from; // the table left: freed (reserved when a reservation is pending)
    MoveResult to;   // the table that takes the party
    bool done() const { return from.done() && to.done(); }
    // The kitchen had been told of orders that now belong to the other table.
    bool kitchenTold = false;
    // Committed, with the kitchen's notice when it was due (fnTransfer only).
    bool written = false;
};

// Moves the occupancy (customer, covers, time), the waiter, the situation and every order row of
// one table to a free one; the first table is freed. Both tables must still be as seen.
TransferResult fnMoveTable(qint64 from, const TableState &seenFrom, qint64 to,
                           const TableState &seenTo);
// The orders of table `from` join those of table `into`: a row of the same menu item at the same
// price takes the other's quantities (ordered, served, sent to the kitchen and billed), any other
// row goes over as it is, after the rows already there; the covers add up; `from` is freed.
// Refused when either table has its bill issued, and when both are the same table.
TransferResult fnJoinTables(qint64 into, const TableState &seenInto, qint64 from,
                            const TableState &seenFrom);

enum class TransferKind { Move, Join };
// A move (to the free table `to`) or a join (of `from` into `to`) in a transaction of its own,
// with the kitchen's notice of it queued in the same transaction when the kitchen had been told
// of the orders: both are written, or neither.
TransferResult fnTransfer(TransferKind kind, qint64 from, const TableState &seenFrom, qint64 to,
                          const TableState &seenTo);

} // namespace mdlTavoli
