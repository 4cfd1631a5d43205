/*
 * Changes the stock of menu items held in per-warehouse fields of the item row, and records each
 * change as a row of the movements table. fnBook runs one transaction that updates the stock
 * field, VAT rate and unit of the item, then calls fnWriteMovements for the same movement; both
 * note their rows with ChangeNotifier, so inside the transaction the notes wait for its commit.
 * Failures are recorded through mdlDatabase's failure note, which fnBook reads back to tell a busy
 * database from other refusals.
 */
#include "mdlmagazzino.h"

#include "data/changenotifier.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "data/sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace mdlMagazzino {

namespace {

const QString MovementsTable = QStringLiteral("tblMovimentiMagazzino");

} // namespace

QString fnStockField(int warehouse)
{
    // The warehouse is clamped into 1..Warehouses: 0 gives dScorta1 and 5 gives dScorta3.
    return QStringLiteral("dScorta") + QString::number(qBound(1, warehouse, Warehouses));
}

QString fnMovementText(const QString &warehouseWord, int warehouse, const QString &operation,
                       Quantity quantity)
{
    return QLatin1Char('[') + warehouseWord + QLatin1Char(' ') + QString::number(warehouse) +
           QStringLiteral("] ") + operation + QStringLiteral(" n. ") + quantity.text();
}

bool fnWriteMovements(const QList<Movement> &movements)
{
    if (movements.isEmpty())
        return true;
    // All keys are asked for in one call; a short answer returns false before any row is written.
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(MovementsTable, int(movements.size()));
    if (keys.size() != movements.size())
        return false;
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral(
        "INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, IDVoceDiMenu, dtData, "
        "iMagazzino, dQuantitaIN, dQuantitaOUT, sDescrizione) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // Read once, so every movement of one call carries the same date.
    const QVariant today = mdlDatabase::fnDateValue(QDate::currentDate());
    // One prepared statement serves every movement; addBindValue binds by position, so the calls
    // must follow the column list of the INSERT.
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const Movement &movement = movements.at(i);
        const bool load = movement.direction == Direction::Load;
        // The other side holds 0, never NULL: sums of loads less unloads stay numbers.
        insert.addBindValue(keys.at(i));
        insert.addBindValue(movement.item);
        insert.addBindValue(today);
        insert.addBindValue(movement.warehouse);
        const double quantity = movement.quantity.toStored();
        insert.addBindValue(load ? quantity : 0.0);
        insert.addBindValue(load ? 0.0 : quantity);
        insert.addBindValue(movement.description);
        if (!insert.exec()) {
            mdlDatabase::fnNoteFailure(insert.lastError(),
                                       QStringLiteral("INSERT INTO ") + MovementsTable);
            return false;
        }
        // Noted only after the insert succeeds, on the same connection as the write.
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), MovementsTable, keys.at(i));
    }
    return true;
}

bool fnBook(const Movement &movement, qint64 vatRate, qint64 unit, Refusal *refusal)
{
    Refusal why = Refusal::None;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    // Cleared so the fnLastFailure checks below see only what this booking noted.
    mdlDatabase::fnClearFailure();
    const auto failed = [&why](const QSqlError &error) {
        mdlDatabase::fnNoteFailure(error, QStringLiteral("UPDATE tblVociDiMenu"));
        why = mdlDatabase::fnIsBusy(error) ? Refusal::Busy : Refusal::Database;
        return false;
    };
    // An out-of-range warehouse short-circuits: no transaction is opened, and why is then set
    // below from the connection's last error and the noted failure.
    const bool booked =
        movement.warehouse >= 1 && movement.warehouse <= Warehouses &&
        mdlDatabase::fnInTransaction(db, [&] {
            const QString stock = fnStockField(movement.warehouse);
            // An unload becomes a negative quantity, so one expression serves both directions.
            const Quantity signedQuantity =
                movement.direction == Direction::Load ? movement.quantity : -movement.quantity;
            // The stock moves in the database itself, from the value it holds now, and stays in
            // thousandths (0,1 + 0,2 is 0,3, not the double next to it).
            QSqlQuery update(db);
            const SqlDialect &dialect = mdlDatabase::fnDialect(db);
            // The expression adds the bound quantity to the stored stock (NULL counting as 0),
            // keeps it no lower than 0 and rounds it to 3 decimals: stock 2 with an unload of 5
            // gives -3, stored as 0.
            const QString moved =
                dialect.rounded(dialect.largerOf(QStringLiteral("0"),
                                                 QStringLiteral("COALESCE(%1, 0) + ?").arg(stock)),
                                3);
            update.prepare(QStringLiteral("UPDATE tblVociDiMenu SET %1 = %2, IDAliquotaIVA = ?, "
                                          "IDUnitaDiMisura = ? WHERE IDVoceDiMenu = ?")
                               .arg(stock, moved));
            update.addBindValue(signedQuantity.toStored());
            update.addBindValue(vatRate);
            update.addBindValue(unit);
            update.addBindValue(movement.item);
            if (!update.exec())
                return failed(update.lastError());
            // Anything other than exactly one updated row is taken as the item being gone.
            if (update.numRowsAffected() != 1) {
                why = Refusal::ItemGone;
                return false;
            }
            ChangeNotifier::fnNote(db, QStringLiteral("tblVociDiMenu"), movement.item);
            if (fnWriteMovements({movement}))
                return true;
            // fnWriteMovements noted its own failure, so the last failure kind tells busy from
            // other refusals.
            why = mdlDatabase::fnLastFailure() == mdlDatabase::ErrorKind::Busy ? Refusal::Busy
                                                                               : Refusal::Database;
            return false;
        });
    // A transaction that could not begin (another program writing) is told by the failure the
    // data layer noted.
    if (!booked && why == Refusal::None)
        why = mdlDatabase::fnIsBusy(db.lastError()) ||
                      mdlDatabase::fnLastFailure() == mdlDatabase::ErrorKind::Busy
                  ? Refusal::Busy
                  : Refusal::Database;
    // refusal is optional; the return value alone tells success.
    if (refusal)
        *refusal = why;
    return booked;
}

bool fnHasMovements(qint64 item)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // LIMIT 1: a single row is enough to answer.
    query.prepare(
        QStringLiteral("SELECT 1 FROM tblMovimentiMagazzino WHERE IDVoceDiMenu = ? LIMIT 1"));
    query.addBindValue(item);
    // A query that cannot run counts as movements: better kept than pointed to.
    return !query.exec() || query.next();
}

} // namespace mdlMagazzino
