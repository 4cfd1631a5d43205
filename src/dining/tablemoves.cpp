#include "tablemoves.h"

#include "data/changenotifier.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "data/sqldialect.h"
#include "settings/screentexts.h"

#include <QSqlError>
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
};

constexpr unsigned situations(std::initializer_list<Situation> list)
{
    unsigned mask = 0;
    for (const Situation situation : list)
        mask |= 1u << int(situation);
    return mask;
}

constexpr unsigned AnySituation = (1u << mdlFixedRows::TableSituationCount) - 1;
constexpr unsigned Seated = situations({Situation::Free, Situation::Occupied, Situation::Reserved});
constexpr unsigned TakingOrders =
    situations({Situation::Occupied, Situation::Ordered, Situation::Served, Situation::BillIssued});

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
};
static_assert(std::size(Moves) == TableActionCount);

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
    }
    return from;
}

void noteChange(const QString &table, qint64 key = 0)
{
    ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), table, key);
}

MoveResult failed()
{
    return MoveResult{};
}

// The table still as seen, the action allowed there: Done with the situation it leads to.
MoveResult check(qint64 idTavolo, const TableState &seen, TableAction action,
                 const MoveFacts &facts)
{
    MoveResult result;
    const std::optional<TableChange> since = fnChangeSince(idTavolo, seen);
    if (!since)
        return result;
    const Situation from = fnSituationOf(seen.situation);
    result.situation = from;
    if (*since != TableChange::None || !seen.exists) {
        result.outcome = MoveOutcome::Changed;
        result.change = seen.exists ? *since : TableChange::Removed;
        return result;
    }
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

// Occupancy and orders gone, waiter and reservation kept.
MoveResult leave(qint64 idTavolo, const TableState &seen, TableAction action)
{
    const std::optional<bool> pending = reservationPending(idTavolo);
    if (!pending)
        return failed();
    MoveResult result = check(idTavolo, seen, action, {.reservationPending = *pending});
    if (!result.done())
        return result;
    const bool written =
        mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET IDOccupato = 0, iCopertiOccupato = 0, "
                           "tmOccupato = '', IDSituazione = ? WHERE IDTavolo = ?"),
            {int(result.situation), idTavolo}) &&
        mdlDatabase::fnExec(QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = ?"),
                            {idTavolo});
    noteChange(QStringLiteral("tblOrdinazioni"));
    return written ? result : failed();
}

} // namespace

std::optional<Situation> fnSituationAfter(Situation from, TableAction action,
                                          const MoveFacts &facts)
{
    for (const Move &move : Moves) {
        if (move.action == action)
            return (move.from & (1u << int(from))) ? std::optional(resolve(move.to, from, facts))
                                                   : std::nullopt;
    }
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
    return stored >= 0 && stored < mdlFixedRows::TableSituationCount ? Situation(stored)
                                                                     : Situation::Free;
}

QString fnMoveMessage(const MoveResult &result, qint64 idTavolo)
{
    switch (result.outcome) {
    case MoveOutcome::Changed:
        return fnChangeMessage(result.change, idTavolo);
    case MoveOutcome::NotAllowed:
        return ScreenTexts(QStringLiteral("mdlTavoli")).text(QStringLiteral("Non Consentito")) +
               QLatin1Char(' ') + fnSituationName(int(result.situation));
    case MoveOutcome::Done:
    case MoveOutcome::Failed:
        break;
    }
    return QString();
}

MoveResult fnSeat(qint64 idTavolo, const TableState &seen, const Occupancy &occupancy,
                  const QDate &today)
{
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
    if (result.done() && !writeSituation(idTavolo, result.situation))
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
    const QString add =
        QStringLiteral("UPDATE tblOrdinazioni SET dQuantitaFatturata = %1 WHERE IDOrdinazione = ? "
                       "AND IDTavolo = ?")
            .arg(dialect.smallerOf(
                QStringLiteral("dQuantita"),
                dialect.rounded(QStringLiteral("COALESCE(dQuantitaFatturata, 0) + ?"), 3)));
    for (const BilledOrder &order : billed) {
        if (order.quantity <= Quantity())
            continue;
        if (!mdlDatabase::fnExec(add, {order.quantity.toStored(), order.order, idTavolo}, &bill))
            return failed();
        noteChange(QStringLiteral("tblOrdinazioni"), order.order);
    }
    QSqlQuery left(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE IDTavolo = ? AND "
                           "COALESCE(dQuantitaFatturata, 0) < dQuantita"),
            {idTavolo}, &left) ||
        !left.next())
        return failed();
    result.situation = *fnSituationAfter(Situation::BillRequested, TableAction::IssueBill,
                                         {.allBilled = left.value(0).toInt() == 0});
    return writeSituation(idTavolo, result.situation) ? result : failed();
}

MoveResult fnConfirmOrders(qint64 idTavolo, const TableState &seen, TableAction action,
                           bool hasOrders, qint64 customer, int covers)
{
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
        result.outcome = MoveOutcome::Changed;
        result.change = TableChange::Removed;
    }
    return result;
}

} // namespace mdlTavoli
