/*
 * Reads and writes the company's cover-charge setting and looks menu items up by their internal
 * code. fnAddCovers ties these together. It reads the setting, then the table's covers and order
 * rows through tableCovers, then the cover item's menu record. It then inserts one order row whose
 * quantity is the table's cover count, priced from the menu and placed after the table's last
 * position. Each write is announced through ChangeNotifier, so listeners reread the changed table.
 */
#include "covercharge.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "mdltavoli.h"
#include "settings/money.h"
#include "settings/quantity.h"

#include <QSqlQuery>

namespace mdlTavoli {

namespace {

// The number of covers of the table and whether every order row of it is served; nullopt when
// the database refuses or the table does not exist.
struct TableCovers
{
    int covers = 0;
    // IDOccupato of the table, carried onto the cover row so that it belongs to the customer
    // seated there.
    qint64 customer = 0;
    bool hasItem = false;
    // Starts true, so a table with no order rows counts as all served.
    bool allServed = true;
    // -1 so that, on a table with no rows, the cover row gets position 0.
    int lastPosition = -1;
};

std::optional<TableCovers> tableCovers(qint64 idTavolo, qint64 item)
{
    QSqlQuery table(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT iCopertiOccupato, IDOccupato FROM tblTavoli WHERE IDTavolo = ?"),
            {idTavolo}, &table) ||
        !table.next())
        return std::nullopt;
    TableCovers covers{.covers = table.value(0).toInt(), .customer = table.value(1).toLongLong()};
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT IDVoceDiMenu, dQuantita, dQuantitaEvasa, iPosizione FROM "
                           "tblOrdinazioni WHERE IDTavolo = ?"),
            {idTavolo}, &rows))
        return std::nullopt;
    while (rows.next()) {
        const Quantity quantity = Quantity::fromStored(rows.value(1));
        const Quantity served = Quantity::fromStored(rows.value(2));
        covers.hasItem = covers.hasItem || rows.value(0).toLongLong() == item;
        // A row counts as served only when its served quantity equals the ordered one and is not
        // zero. Ordered 2 and served 2 keeps the flag; ordered 0 and served 0 clears it.
        covers.allServed = covers.allServed && served == quantity && !served.isZero();
        covers.lastPosition = qMax(covers.lastPosition, rows.value(3).toInt());
    }
    return covers;
}

} // namespace

std::optional<CoverCharge> fnCoverCharge()
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // With several company records the lowest IDAzienda is read; the update below, having no
    // WHERE, writes them all.
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT IDVoceCoperto, bAddebitaCoperto FROM tblAzienda ORDER BY "
                           "IDAzienda"),
            {}, &query))
        return std::nullopt;
    // No company record means no cover item and nothing charged, which is not a failure.
    if (!query.next())
        return CoverCharge{};
    return CoverCharge{.item = query.value(0).toLongLong(), .charged = query.value(1).toBool()};
}

bool fnSetCoverCharge(const CoverCharge &charge)
{
    return mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        QSqlQuery update(mdlDatabase::fnMainDatabase());
        if (!mdlDatabase::fnExec(
                QStringLiteral("UPDATE tblAzienda SET IDVoceCoperto = ?, bAddebitaCoperto = ?"),
                {charge.item, charge.charged ? 1 : 0}, &update))
            return false;
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblAzienda"));
        return true;
    });
}

qint64 fnItemByCode(const QString &code)
{
    // The trimmed code is matched through the shared text rules; with several matches the lowest
    // IDVoceDiMenu wins.
    const mdlDatabase::Condition condition = mdlDatabase::fnTextEquals(
        QStringLiteral("tblVociDiMenu"), QStringLiteral("sCodiceInterno"), code.trimmed());
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // A blank code returns 0 before any query runs, so it never matches items whose code is blank.
    if (code.trimmed().isEmpty() ||
        !mdlDatabase::fnExec(QStringLiteral("SELECT IDVoceDiMenu FROM tblVociDiMenu WHERE ") +
                                 condition.sql + QStringLiteral(" ORDER BY IDVoceDiMenu"),
                             condition.values, &query) ||
        !query.next())
        return 0;
    return query.value(0).toLongLong();
}

QString fnItemCode(qint64 item)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Item 0 means none, so an empty code is returned without a query.
    if (item == 0 ||
        !mdlDatabase::fnExec(
            QStringLiteral("SELECT sCodiceInterno FROM tblVociDiMenu WHERE IDVoceDiMenu = ?"),
            {item}, &query) ||
        !query.next())
        return QString();
    return query.value(0).toString();
}

bool fnAddCovers(qint64 idTavolo)
{
    const std::optional<CoverCharge> charge = fnCoverCharge();
    if (!charge)
        return false;
    // Covers not charged, or no cover item set: there is nothing to add, and that counts as
    // success.
    if (!charge->charged || charge->item == 0)
        return true;
    const std::optional<TableCovers> table = tableCovers(idTavolo, charge->item);
    if (!table)
        return false;
    // The item already among the orders means covers were added before or ordered by hand, so
    // asking for the bill twice does not charge twice.
    if (table->hasItem || table->covers <= 0)
        return true;
    QSqlQuery item(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT sCodiceInterno, sDescrizione, sCodiceABarre, dPrezzo, "
                           "IDUnitaDiMisura, IDAliquotaIVA FROM tblVociDiMenu WHERE "
                           "IDVoceDiMenu = ?"),
            {charge->item}, &item))
        return false;
    if (!item.next())
        return true; // the cover item was deleted: nothing to charge
    // A key of 0 or less means no free ID was obtained, which counts as a failure.
    const qint64 key = mdlDatabase::fnGetFreeID(QStringLiteral("tblOrdinazioni"));
    if (key <= 0)
        return false;
    const Money price = Money::fromStored(item.value(3));
    // Each cover is one whole unit: 4 covers at a price of 2.00 give a quantity of 4 and, through
    // price.times, a total of 8.00.
    const Quantity covers = Quantity::fromUnits(table->covers);
    // dQuantitaEvasa and dQuantitaInviata both equal the covers, and bEvaso follows allServed, so
    // the new row does not turn a fully served table back into an unserved one.
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    // Served and told to the kitchen already: a cover is neither cooked nor waited for.
    if (!mdlDatabase::fnExec(
            QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDMenu, "
                           "IDOccupato, IDVoceDiMenu, sCodiceInterno, sDescrizione, "
                           "sCodiceABarre, dPrezzo, dQuantita, dQuantitaEvasa, bEvaso, dTotale, "
                           "IDUnitaDiMisura, IDAliquotaIVA, sNote, dQuantitaInviata, "
                           "dQuantitaFatturata, iPosizione) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, '', ?, 0, ?)"),
            {key, idTavolo, table->customer, charge->item, item.value(0), item.value(1),
             item.value(2), price.toStored(), covers.toStored(), covers.toStored(),
             table->allServed ? 1 : 0, price.times(covers).toStored(), item.value(4), item.value(5),
             covers.toStored(), table->lastPosition + 1},
            &insert))
        return false;
    // The new row's key goes with the note, so listeners can tell which order row appeared.
    ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblOrdinazioni"), key);
    return true;
}

} // namespace mdlTavoli
