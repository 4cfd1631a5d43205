#include "mdlordinazioni.h"

#include "data/changenotifier.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "kitchenticket.h"
#include "printing/mdlcomande.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace mdlOrdinazioni {

namespace {

const QString Orders = QStringLiteral("tblOrdinazioni");

// The columns an "OK" writes, in the order of Written and of the statements below.
const QString WrittenColumns = QStringLiteral(
    "IDOccupato, IDVoceDiMenu, sCodiceInterno, sDescrizione, sCodiceABarre, dPrezzo, dQuantita, "
    "dQuantitaEvasa, bEvaso, dTotale, IDUnitaDiMisura, IDAliquotaIVA, sNote, dQuantitaInviata, "
    "iPosizione");

// One row as an "OK" writes it, compared as the program reads it back, so that a row whose
// values did not change is not written.
struct Written
{
    qint64 customer = 0;
    qint64 item = 0;
    QString internalCode;
    QString description;
    QString barcode;
    Money price;
    Quantity quantity;
    Quantity served;
    bool servedSoFar = false;
    Money total;
    qint64 unit = 0;
    qint64 vat = 0;
    QString note;
    Quantity sent;
    int position = 0;

    bool operator==(const Written &) const = default;

    QVariantList values() const
    {
        return {customer,
                item,
                internalCode,
                description,
                barcode,
                price.toStored(),
                quantity.toStored(),
                served.toStored(),
                servedSoFar ? 1 : 0,
                total.toStored(),
                unit,
                vat,
                note,
                sent.toStored(),
                position};
    }
};

Written writtenOf(const OrderRow &row, qint64 customer, bool servedSoFar, int position)
{
    return {customer,  row.item,     row.internalCode, row.description, row.barcode,
            row.price, row.quantity, row.served,       servedSoFar,     row.total,
            row.unit,  row.vat,      row.note,         row.sent,        position};
}

Written writtenOf(const QSqlQuery &stored)
{
    // Column 0 is the key.
    return {stored.value(1).toLongLong(),
            stored.value(2).toLongLong(),
            stored.value(3).toString(),
            stored.value(4).toString(),
            stored.value(5).toString(),
            Money::fromStored(stored.value(6)),
            Quantity::fromStored(stored.value(7)),
            Quantity::fromStored(stored.value(8)),
            stored.value(9).toBool(),
            Money::fromStored(stored.value(10)),
            stored.value(11).toLongLong(),
            stored.value(12).toLongLong(),
            stored.value(13).toString(),
            Quantity::fromStored(stored.value(14)),
            stored.value(15).toInt()};
}

// The table's stored rows by key.
std::optional<QHash<qint64, Written>> storedRows(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    if (!mdlDatabase::fnPrepare(query,
                                QStringLiteral("SELECT IDOrdinazione, ") + WrittenColumns +
                                    QStringLiteral(" FROM tblOrdinazioni WHERE IDTavolo = ?")) ||
        !mdlDatabase::fnRun(query, {idTavolo}))
        return std::nullopt;
    QHash<qint64, Written> rows;
    while (query.next())
        rows.insert(query.value(0).toLongLong(), writtenOf(query));
    return rows;
}

// Each row's place: a stored row keeps its own while it still follows the row before it in the
// list (rows are read by place, then by key); any other row takes the next place after it.
QList<int> positionsOf(const OrderList &orders, const QHash<qint64, Written> &stored)
{
    QList<int> positions;
    int last = -1;
    qint64 lastKey = 0;
    for (const OrderRow &row : orders.rows()) {
        const auto was = stored.constFind(row.order);
        const bool keeps = row.order != 0 && was != stored.constEnd() &&
                           (was->position > last || (was->position == last && row.order > lastKey));
        last = keeps ? was->position : last + 1;
        lastKey = keeps ? row.order : std::numeric_limits<qint64>::max();
        positions << last;
    }
    return positions;
}

// Updates the rows whose values changed, inserts the new ones (taking the lowest free keys all at
// once) and deletes the stored rows no longer listed. An unchanged row is not written.
bool writeRows(qint64 idTavolo, qint64 customer, const OrderList &orders)
{
    const std::optional<QHash<qint64, Written>> stored = storedRows(idTavolo);
    if (!stored)
        return false;
    const QList<bool> servedSoFar = orders.servedSoFar();
    const QList<int> positions = positionsOf(orders, *stored);
    QSqlDatabase db = mdlDatabase::fnMainDatabase();

    QSqlQuery update(db);
    QSqlQuery insert(db);
    QList<qint64> kept;
    QList<int> added;
    for (int i = 0; i < orders.size(); ++i) {
        const OrderRow &row = orders.rows().at(i);
        const Written written = writtenOf(row, customer, servedSoFar.at(i), positions.at(i));
        const auto was = stored->constFind(row.order);
        if (row.order == 0 || was == stored->constEnd()) {
            added << i;
            continue;
        }
        kept << row.order;
        if (*was == written)
            continue;
        if (update.lastQuery().isEmpty() &&
            !mdlDatabase::fnPrepare(
                update, QStringLiteral("UPDATE tblOrdinazioni SET (") + WrittenColumns +
                            QStringLiteral(") = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                           "?) WHERE IDOrdinazione = ?")))
            return false;
        if (!mdlDatabase::fnRun(update, written.values() << row.order))
            return false;
        ChangeNotifier::fnNote(db, Orders, row.order);
    }

    QSqlQuery remove(db);
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        if (kept.contains(it.key()))
            continue;
        if (remove.lastQuery().isEmpty() &&
            !mdlDatabase::fnPrepare(
                remove, QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDOrdinazione = ?")))
            return false;
        if (!mdlDatabase::fnRun(remove, {it.key()}))
            return false;
        ChangeNotifier::fnNote(db, Orders, it.key());
    }

    if (added.isEmpty())
        return true;
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(Orders, int(added.size()));
    if (keys.size() != added.size())
        return false;
    if (!mdlDatabase::fnPrepare(
            insert, QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                   "IDMenu, dQuantitaFatturata, ") +
                        WrittenColumns +
                        QStringLiteral(") VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?, ?)")))
        return false;
    for (int n = 0; n < added.size(); ++n) {
        const int i = added.at(n);
        const Written written =
            writtenOf(orders.rows().at(i), customer, servedSoFar.at(i), positions.at(i));
        if (!mdlDatabase::fnRun(insert, QVariantList{keys.at(n), idTavolo} << written.values()))
            return false;
        ChangeNotifier::fnNote(db, Orders, keys.at(n));
    }
    return true;
}

// The kitchen's tickets of the changes, one per department, into the outbox on the write's
// transaction: they exist exactly when the orders they tell of do.
bool queueTickets(qint64 idTavolo, const QList<KitchenTicket::Part> &parts)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    for (const KitchenTicket::Part &part : parts) {
        const PrintJob job{part.department.destination, part.department.options, part.ticket};
        if (!mdlComande::fnQueue(db, idTavolo, part.department.id, part.department.name, job))
            return false;
    }
    return true;
}

} // namespace

std::optional<OrderList> fnReadOrders(qint64 idTavolo)
{
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral(
        "SELECT IDOrdinazione, IDVoceDiMenu, sCodiceInterno, sDescrizione, sCodiceABarre, "
        "dPrezzo, dQuantita, dQuantitaEvasa, IDUnitaDiMisura, IDAliquotaIVA, sNote, "
        "dQuantitaInviata, dQuantitaFatturata FROM tblOrdinazioni WHERE IDTavolo = ? "
        "ORDER BY iPosizione, IDOrdinazione"));
    rows.addBindValue(idTavolo);
    if (!rows.exec())
        return std::nullopt;
    OrderList orders;
    while (rows.next()) {
        OrderRow row;
        row.order = rows.value(0).toLongLong();
        row.item = rows.value(1).toLongLong();
        row.key = QStringLiteral("VOC01-%1-%2").arg(row.item).arg(row.order);
        row.internalCode = rows.value(2).toString();
        row.description = rows.value(3).toString();
        row.barcode = rows.value(4).toString();
        row.price = Money::fromStored(rows.value(5));
        row.quantity = Quantity::fromStored(rows.value(6));
        row.served = Quantity::fromStored(rows.value(7));
        row.unit = rows.value(8).toLongLong();
        row.vat = rows.value(9).toLongLong();
        row.note = rows.value(10).toString();
        row.sent = Quantity::fromStored(rows.value(11));
        row.billed = Quantity::fromStored(rows.value(12));
        orders.append(row);
    }
    return orders;
}

bool fnWriteOrders(qint64 idTavolo, const mdlTavoli::TableState &read, const OrderList &orders,
                   qint64 customer, int covers, mdlTavoli::TableChange *change,
                   mdlTavoli::MoveResult *result)
{
    mdlTavoli::MoveResult move;
    // The rows count as told when their tickets are queued with them.
    OrderList told = orders;
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        // Rows added elsewhere would vanish and a bill issued meanwhile would fall back: what
        // another terminal wrote since the rows were read is not written over.
        move = mdlTavoli::fnConfirmOrders(idTavolo, read, orders.action(), !orders.isEmpty(),
                                          customer, covers);
        if (!move.done())
            return false;
        // After the table's own write: the ticket shows the covers just confirmed.
        const QList<KitchenChange> changes = orders.kitchenChanges();
        const QList<KitchenTicket::Part> parts =
            changes.isEmpty()
                ? QList<KitchenTicket::Part>()
                : KitchenTicket(idTavolo, changes, QDateTime::currentDateTime()).parts();
        if (!parts.isEmpty())
            told.markSent();
        return writeRows(idTavolo, customer, told) && queueTickets(idTavolo, parts);
    });
    if (!written && move.done())
        move.outcome = mdlTavoli::MoveOutcome::Failed;
    if (change)
        *change = move.change;
    if (result)
        *result = move;
    return written;
}

} // namespace mdlOrdinazioni
