/*
 * Turns document lines into totals per VAT rate, writes a document's rows, and writes what a
 * definitive document moves: the stock of warehouse 1 with its stock movements, then one or more
 * cash movements. It also bills a table's orders through mdlTavoli and reads the table lines still
 * to bill. It refuses to delete a document's rows once the document falls in a close, and it reads
 * whether a document is definitive. Every read and write goes to the main database. Each
 * successful write is noted through ChangeNotifier, and none of these functions opens a
 * transaction itself.
 */
#include "mdldocumenti.h"

#include "billing/mdlchiusure.h"

#include "catalogue/mdlmagazzino.h"
#include "data/changenotifier.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/sqldialect.h"
#include "settings/mdlnumber.h"

#include <QMap>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace mdlDocumenti {

namespace {

// Used both for taking free keys and for change notes.
const QString RowsTable = QStringLiteral("tblRighe");
const QString CashTable = QStringLiteral("tblMovimentiCassa");

// Moves the item's stock of warehouse 1; false when the item does not exist (its row then
// moves nothing and writes no movement).
std::optional<bool> moveStock(QSqlQuery &update, qint64 item, Quantity signedQuantity)
{
    // The quantity is bound first for the placeholder inside the SET expression and the item
    // second for the WHERE clause, matching the statement prepared in fnWriteDefinitiveEffects.
    // The result has three outcomes: nullopt when the SQL fails, false when no row was touched,
    // true when the stock moved.
    update.addBindValue(signedQuantity.toStored());
    update.addBindValue(item);
    if (!update.exec())
        return std::nullopt;
    return update.numRowsAffected() == 1;
}

// One cash movement of a definitive document: of the amount, paid by payment; its key, 0 when it
// could not be written.
qint64 writeCashMovement(const Document &document, Effect effect, qint64 waiter, Money due,
                         qint64 payment, const QString &description)
{
    // A key of 0 or less means none could be taken; it is reported as 0, the same as a failed
    // insert.
    const qint64 key = mdlDatabase::fnGetFreeID(CashTable);
    if (key <= 0)
        return 0;
    // A sale brings money in (Avere), a purchase takes it out (Dare). An amount below 0 (a
    // refund, a credit) moves the money the other way: it goes to the other side as a positive
    // amount, so that both sides only ever add up and the balance moves the way the money did.
    const bool negative = due < Money();
    // Worked cases: a sale of -5,00 gives negative true and avere false, so 5,00 goes to dDare. A
    // purchase of 12,00 gives dDare 12,00. A purchase of -3,00 gives dAvere 3,00.
    const bool avere = (effect == Effect::Sale) != negative;
    const Money amount = negative ? -due : due;
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, dtData, "
                                  "IDAnagrafica, IDCameriere, IDDocumentoFiscale, "
                                  "IDTipoPagamento, sDescrizione, %1) VALUES (?, ?, ?, ?, ?, ?, "
                                  "?, ?)")
                       .arg(avere ? QStringLiteral("dAvere") : QStringLiteral("dDare")));
    insert.addBindValue(key);
    insert.addBindValue(mdlDatabase::fnDateValue(document.date));
    insert.addBindValue(document.holder);
    insert.addBindValue(waiter);
    insert.addBindValue(document.key);
    insert.addBindValue(payment);
    insert.addBindValue(description);
    insert.addBindValue(amount.toStored());
    if (!insert.exec())
        return 0;
    ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), CashTable, key);
    return key;
}

// The cash movements of a definitive document, one per part when it is paid in parts; the key
// of the first, 0 when one could not be written.
qint64 writeCashMovements(const Document &document, Effect effect, qint64 waiter)
{
    // The text is built once, and each part adds " (i/n)", for example " (2/3)" for the second of
    // three parts.
    const QString text = fnCashText(document.typeDescription, document.number, document.date);
    // Without parts, one movement carries the whole due amount with the document's own payment.
    if (document.parts.isEmpty())
        return writeCashMovement(document, effect, waiter, document.due, document.payment, text);
    qint64 first = 0;
    for (qsizetype i = 0; i < document.parts.size(); ++i) {
        const CashPart &part = document.parts.at(i);
        const qint64 key = writeCashMovement(
            document, effect, waiter, part.amount, part.payment,
            text + QStringLiteral(" (%1/%2)").arg(i + 1).arg(document.parts.size()));
        // Stops at the first failed part; parts already written are not undone here.
        if (key == 0)
            return 0;
        first = first == 0 ? key : first;
    }
    return first;
}

} // namespace

// Only invoices and receipts are sales and only purchase invoices are purchases. Any other type
// gives None, and fnWriteDefinitiveEffects then writes nothing for it.
Effect fnEffect(qint64 documentType)
{
    switch (documentType) {
    case mdlFixedRows::DocumentoFattura:
    case mdlFixedRows::DocumentoScontrino:
        return Effect::Sale;
    case mdlFixedRows::DocumentoFatturaAcquisto:
        return Effect::Purchase;
    default:
        return Effect::None;
    }
}

bool fnNeedsHolder(qint64 documentType)
{
    // Only the receipt goes without a holder; every other type needs one, unknown ones included.
    return documentType != mdlFixedRows::DocumentoScontrino;
}

Totals fnTotals(const QList<Line> &lines, Money discount, const QHash<qint64, double> &rates)
{
    Totals totals;
    totals.discount = discount;
    // The rows' totals summed per rate first: the VAT is taken out of each sum once, so that
    // ten rows of 1,00 at 10 % give 9,09 + 0,91 rather than ten times 0,91 + 0,09.
    QMap<double, Money> byRate;
    // Lines whose VAT key is missing from rates count whole in both gross and net, and get no
    // RateShare.
    Money withoutRate;
    for (const Line &line : lines) {
        totals.gross += line.total;
        const auto rate = rates.constFind(line.vat);
        if (rate == rates.cend())
            withoutRate += line.total;
        else
            byRate[rate.value()] += line.total;
    }
    totals.net = withoutRate;
    // QMap iterates keys in ascending order, so totals.rates comes out sorted by rate. The
    // discount is only carried over here and is not subtracted.
    for (auto it = byRate.cbegin(); it != byRate.cend(); ++it) {
        const RateShare share{
            .rate = it.key(), .gross = it.value(), .net = Money::netOf(it.value(), it.key())};
        totals.net += share.net;
        totals.rates << share;
    }
    return totals;
}

QHash<qint64, double> fnRates()
{
    QHash<qint64, double> rates;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // A failed read gives an empty hash, and every line then counts as without rate.
    if (query.exec(QStringLiteral("SELECT IDAliquotaIVA, dPercentuale FROM tblAliquoteIVA"))) {
        while (query.next())
            rates.insert(query.value(0).toLongLong(), query.value(1).toDouble());
    }
    return rates;
}

Totals fnTotals(const QList<Line> &lines, Money discount)
{
    // Reads the rates on each call; to compute many totals, read them once with fnRates and pass
    // them in.
    return fnTotals(lines, discount, fnRates());
}

bool fnWriteRows(qint64 document, const QList<Line> &lines)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QSqlQuery remove(db);
    // The rows are replaced wholesale, so an empty list simply clears the document's rows.
    remove.prepare(QStringLiteral("DELETE FROM tblRighe WHERE IDDocumentoFiscale = ?"));
    remove.addBindValue(document);
    if (!remove.exec())
        return false;
    ChangeNotifier::fnNote(db, RowsTable);
    if (lines.isEmpty())
        return true;
    // All keys are taken up front. If fewer come back than there are lines, the result is false
    // after the old rows are already deleted.
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(RowsTable, int(lines.size()));
    if (keys.size() != lines.size())
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, sCodiceInterno, sDescrizione, "
        "dPrezzo, dQuantita, dTotale, sCodiceABarre, IDUnitaDiMisura, IDAliquotaIVA, "
        "IDVoceDiMenu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The same prepared query is rebound for each row, in the order of the column list.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        insert.addBindValue(keys.at(i));
        insert.addBindValue(document);
        insert.addBindValue(line.internalCode);
        insert.addBindValue(line.description);
        insert.addBindValue(line.price.toStored());
        insert.addBindValue(line.quantity.toStored());
        insert.addBindValue(line.total.toStored());
        insert.addBindValue(line.barcode);
        insert.addBindValue(line.unit);
        insert.addBindValue(line.vat);
        insert.addBindValue(line.item);
        // Stops at the first failing row; the rows inserted before it stay.
        if (!insert.exec())
            return false;
    }
    return true;
}

bool fnWriteDefinitiveEffects(const Document &document, const QList<Line> &lines, qint64 waiter,
                              const QString &loadWord, const QString &unloadWord,
                              qint64 *cashMovement)
{
    // Reset first so the caller sees 0 on every early return, including a document with no effect.
    if (cashMovement)
        *cashMovement = 0;
    const Effect effect = fnEffect(document.type);
    if (effect == Effect::None)
        return true;
    const bool sale = effect == Effect::Sale;
    QSqlQuery update(mdlDatabase::fnMainDatabase());
    // The stock moves in the database itself, from the value it holds now, and stays in
    // thousandths; a sale larger than the stock leaves 0.
    const SqlDialect &dialect = mdlDatabase::fnDialect(mdlDatabase::fnMainDatabase());
    // A NULL stock counts as 0. For example, a stock of 2 and a sale of 3 give 2 + (-3) = -1, and
    // the larger of 0 and -1 leaves 0, rounded to three decimals.
    update.prepare(
        QStringLiteral("UPDATE tblVociDiMenu SET dScorta1 = %1 WHERE IDVoceDiMenu = ?")
            .arg(dialect.rounded(
                dialect.largerOf(QStringLiteral("0"), QStringLiteral("COALESCE(dScorta1, 0) + ?")),
                3)));
    QList<mdlMagazzino::Movement> movements;
    for (const Line &line : lines) {
        // A line not tied to a menu item (item 0) moves no stock and writes no movement.
        if (line.item == 0)
            continue;
        const std::optional<bool> moved =
            moveStock(update, line.item, sale ? -line.quantity : line.quantity);
        if (!moved)
            return false;
        if (!*moved)
            continue; // an item deleted meanwhile: no movement pointing at a free key
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblVociDiMenu"),
                               line.item);
        // The movement keeps the quantity as on the line, and its direction says whether it is a
        // load or an unload.
        movements << mdlMagazzino::Movement{
            .item = line.item,
            .warehouse = 1,
            .direction = sale ? mdlMagazzino::Direction::Unload : mdlMagazzino::Direction::Load,
            .quantity = line.quantity,
            .description = fnStockText(document.typeDescription, document.number,
                                       sale ? unloadWord : loadWord, line.quantity)};
    }
    // All stock movements are written together, only after every stock update has succeeded.
    if (!mdlMagazzino::fnWriteMovements(movements))
        return false;
    // Cash is written last; a 0 key from any part makes the whole call false.
    const qint64 cash = writeCashMovements(document, effect, waiter);
    if (cashMovement)
        *cashMovement = cash;
    return cash != 0;
}

QString fnStockText(const QString &typeDescription, qint64 number, const QString &word,
                    Quantity quantity)
{
    // The text has the form "[<type> n.12] <word> n. <quantity text>".
    return QLatin1Char('[') + typeDescription + QStringLiteral(" n.") + QString::number(number) +
           QStringLiteral("] ") + word + QStringLiteral(" n. ") + quantity.text();
}

QString fnCashText(const QString &typeDescription, qint64 number, const QDate &date)
{
    // The text has the form "<type> n. 12 [<date text>]".
    return typeDescription + QStringLiteral(" n. ") + QString::number(number) +
           QStringLiteral(" [") + mdlNumber::fnDateText(date) + QLatin1Char(']');
}

qint64 fnIssueBill(qint64 table, const mdlTavoli::TableState &asRead, const QList<Line> &lines,
                   mdlTavoli::TableChange *change, mdlTavoli::MoveResult *result)
{
    // Only lines taken from table orders (order not 0) are passed as billed, each with the
    // quantity being billed.
    QList<mdlTavoli::BilledOrder> billed;
    for (const Line &line : lines) {
        if (line.order != 0)
            billed << mdlTavoli::BilledOrder{.order = line.order, .quantity = line.quantity};
    }
    // Both out parameters are filled before any of the returns below.
    const mdlTavoli::MoveResult move = mdlTavoli::fnIssueBill(table, asRead, billed);
    if (change)
        *change = move.change;
    if (result)
        *result = move;
    // A return of -1 lets the caller go on as with a plain document. A return of -2 means the bill
    // was not issued or the table's waiter could not be read.
    if (move.outcome == mdlTavoli::MoveOutcome::Changed &&
        move.change == mdlTavoli::TableChange::Removed && !asRead.exists)
        return -1; // no table then, none now: a document like any other
    if (!move.done())
        return -2;
    QSqlQuery read(mdlDatabase::fnMainDatabase());
    read.prepare(QStringLiteral("SELECT IDCameriere FROM tblTavoli WHERE IDTavolo = ?"));
    read.addBindValue(table);
    if (!read.exec() || !read.next())
        return -2;
    // The waiter is read after the bill has moved, from the table's row as it stands now.
    return read.value(0).toLongLong();
}

qint64 fnClosingOf(qint64 document)
{
    return mdlChiusure::fnClosingOfRecord(QStringLiteral("tblDocumentiFiscali"),
                                          QStringLiteral("IDDocumentoFiscale"), document);
}

bool fnDeleteProvisional(qint64 document)
{
    // Checked again inside the delete's transaction: a close made meanwhile wins.
    if (fnClosingOf(document) != 0)
        return false;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QSqlQuery rows(db);
    // Only the rows are deleted; the cash movements are kept but unlinked from the document, and
    // the document's own record is not touched here.
    rows.prepare(QStringLiteral("DELETE FROM tblRighe WHERE IDDocumentoFiscale = ?"));
    rows.addBindValue(document);
    QSqlQuery cash(db);
    cash.prepare(QStringLiteral(
        "UPDATE tblMovimentiCassa SET IDDocumentoFiscale = 0 WHERE IDDocumentoFiscale = ?"));
    cash.addBindValue(document);
    // Rows are deleted first, and the cash update is not run when that fails.
    if (!rows.exec() || !cash.exec())
        return false;
    ChangeNotifier::fnNote(db, RowsTable);
    ChangeNotifier::fnNote(db, CashTable);
    return true;
}

bool fnIsDefinitive(qint64 document)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(
        QStringLiteral("SELECT bDefinitivo FROM tblDocumentiFiscali WHERE IDDocumentoFiscale = ?"));
    query.addBindValue(document);
    // A document that cannot be read counts as definitive: better refused than doubled.
    if (!query.exec())
        return true;
    // A missing document reads as not definitive, unlike a failed query.
    return query.next() && query.value(0).toBool();
}

QList<Line> fnTableLines(qint64 table)
{
    QList<Line> lines;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral(
        "SELECT IDVoceDiMenu, sCodiceInterno, sCodiceABarre, sDescrizione, dPrezzo, dQuantita, "
        "dQuantitaFatturata, IDUnitaDiMisura, IDAliquotaIVA, IDOrdinazione FROM tblOrdinazioni "
        "WHERE IDTavolo = ? ORDER BY iPosizione, IDOrdinazione"));
    query.addBindValue(table);
    if (!query.exec())
        return lines;
    while (query.next()) {
        // What earlier bills took of the row is not billed again.
        const Quantity left =
            Quantity::fromStored(query.value(5)) - Quantity::fromStored(query.value(6));
        if (left <= Quantity())
            continue;
        const Money price = Money::fromStored(query.value(4));
        lines << Line{.item = query.value(0).toLongLong(),
                      .internalCode = query.value(1).toString(),
                      .barcode = query.value(2).toString(),
                      .description = query.value(3).toString(),
                      .price = price,
                      .quantity = left,
                      .total = price.times(left),
                      .unit = query.value(7).toLongLong(),
                      .vat = query.value(8).toLongLong(),
                      .order = query.value(9).toLongLong()};
    }
    return lines;
}

} // namespace mdlDocumenti
