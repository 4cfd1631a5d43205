#include "mdlordinazioni.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"

#include <QSqlQuery>

namespace mdlOrdinazioni {

namespace {

const QString Orders = QStringLiteral("tblOrdinazioni");

bool insertRows(qint64 idTavolo, qint64 customer, const OrderList &orders)
{
    if (orders.isEmpty())
        return true;
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(Orders, orders.size());
    if (keys.size() != orders.size())
        return false;
    const QList<bool> servedSoFar = orders.servedSoFar();
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDOccupato, IDVoceDiMenu, IDMenu, "
        "sCodiceInterno, sDescrizione, sCodiceABarre, dPrezzo, dQuantita, dQuantitaEvasa, "
        "bEvaso, dTotale, IDUnitaDiMisura, IDAliquotaIVA, sNote, dQuantitaInviata) "
        "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < orders.size(); ++i) {
        const OrderRow &row = orders.rows().at(i);
        for (const QVariant &value :
             {QVariant(keys.at(i)), QVariant(idTavolo), QVariant(customer), QVariant(row.item),
              QVariant(row.internalCode), QVariant(row.description), QVariant(row.barcode),
              QVariant(row.price.toStored()), QVariant(row.quantity.toStored()),
              QVariant(row.served.toStored()), QVariant(servedSoFar.at(i) ? 1 : 0),
              QVariant(row.total().toStored()), QVariant(row.unit), QVariant(row.vat),
              QVariant(row.note), QVariant(row.sent.toStored())})
            insert.addBindValue(value);
        if (!insert.exec())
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
        "dQuantitaInviata FROM tblOrdinazioni WHERE IDTavolo = ? ORDER BY IDOrdinazione"));
    rows.addBindValue(idTavolo);
    if (!rows.exec())
        return std::nullopt;
    OrderList orders;
    while (rows.next()) {
        OrderRow row;
        row.item = rows.value(1).toLongLong();
        row.key = QStringLiteral("VOC01-%1-%2").arg(row.item).arg(rows.value(0).toLongLong());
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
        orders.append(row);
    }
    return orders;
}

bool fnWriteOrders(qint64 idTavolo, const mdlTavoli::TableState &read, const OrderList &orders,
                   qint64 customer, int covers, mdlTavoli::TableChange *change)
{
    mdlTavoli::TableChange found = mdlTavoli::TableChange::None;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const bool written = mdlDatabase::fnInTransaction(db, [&] {
        // Rows added elsewhere would vanish and a bill issued meanwhile would fall back: what
        // another terminal wrote since the rows were read is not written over.
        const std::optional<mdlTavoli::TableChange> since =
            mdlTavoli::fnChangeSince(idTavolo, read);
        if (!since)
            return false;
        found = *since;
        if (found != mdlTavoli::TableChange::None)
            return false;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE tblTavoli SET IDOccupato = ?, iCopertiOccupato = ?, "
                                     "IDSituazione = ? WHERE IDTavolo = ?"));
        query.addBindValue(customer);
        query.addBindValue(covers);
        query.addBindValue(orders.situation());
        query.addBindValue(idTavolo);
        if (!query.exec() || query.numRowsAffected() != 1)
            return false; // the table is gone: its orders would belong to nobody
        query.prepare(QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = ?"));
        query.addBindValue(idTavolo);
        ChangeNotifier::fnNote(db, QStringLiteral("tblTavoli"), idTavolo);
        ChangeNotifier::fnNote(db, Orders);
        return query.exec() && insertRows(idTavolo, customer, orders);
    });
    if (change)
        *change = found;
    return written;
}

} // namespace mdlOrdinazioni
