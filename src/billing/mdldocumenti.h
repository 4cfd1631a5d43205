#pragma once

#include "catalogue/itemline.h"
#include "dining/mdltavoli.h"
#include "dining/tablemoves.h"
#include "settings/money.h"
#include "settings/quantity.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// What a fiscal document is worth and what storing it writes besides itself: its rows, and for
// a definitive sale or purchase the stock of its items with their movements and one cash
// movement. Every write here runs inside the caller's transaction, so that a document is stored
// with all that goes with it or not at all.
namespace mdlDocumenti {

// The document types whose definitive save moves stock and cash.
enum class Effect {
    None,     // quotes, delivery notes, pro-forma invoices
    Sale,     // invoice and receipt: stock of warehouse 1 out, money in (Avere)
    Purchase, // purchase invoice: stock of warehouse 1 in, money out (Dare)
};
Effect fnEffect(qint64 documentType);
// Only the receipt may be made out to nobody.
bool fnNeedsHolder(qint64 documentType);

// One row of a document: the line every list of items shares. A document's row keeps its menu
// item (0 for a free-text row) and, taken from a table's orders, the order row (order).
using Line = ItemLine;

// The VAT of one rate of a document: the rows at that rate summed first, the net taken out of
// that sum once by Money::netOf, rounded by the program's one rule written in settings/money.h.
struct RateShare
{
    double rate = 0;
    Money gross = {};
    Money net = {};
    Money vat() const { return gross - net; }
};

struct Totals
{
    Money gross; // sum of the rows' totals
    Money net;   // sum of the nets of every rate
    Money vat() const { return gross - net; }
    Money discount;
    Money due() const { return gross - discount; } // the VAT is not recomputed on the discount
    QList<RateShare> rates;                        // by rate, lowest first; rows without rate aside
};

// The totals of rows given the percentage of each VAT key.
Totals fnTotals(const QList<Line> &lines, Money discount, const QHash<qint64, double> &rates);
// The same, with the rates read from tblAliquoteIVA.
Totals fnTotals(const QList<Line> &lines, Money discount);
// Every VAT key with its percentage.
QHash<qint64, double> fnRates();

// One payment of a document paid in parts ("alla romana"): its amount and payment type.
struct CashPart
{
    Money amount = {};
    qint64 payment = 0;
    bool operator==(const CashPart &) const = default;
};

// The stored document, as its definitive save needs it.
struct Document
{
    qint64 key = 0;
    qint64 type = 0;
    QString typeDescription = {};
    qint64 number = 0;
    QDate date = {};
    qint64 holder = 0;
    qint64 payment = 0;
    Money due = {};
    // Paid in parts: one cash movement for each, "(1/3)" after its description; empty: one
    // cash movement of the amount due, paid by `payment`.
    QList<CashPart> parts = {};
};

// Replaces the stored rows of a document by these, in this order, keys asked all at once; each
// keeps its menu item.
bool fnWriteRows(qint64 document, const QList<Line> &lines);

// What the save that makes a document definitive writes, once: for a sale or a purchase the
// stock of every row's existing item in warehouse 1 (a sale never below 0, its movement keeping
// the whole quantity) with one movement per such row dated today and described with the words
// for a load and an unload, and one cash movement of the amount due paid by waiter (0: none),
// on the side of the money's way; an amount due below 0 goes to the other side as a positive
// amount (a document paid in parts: one such movement per part). Nothing for the other types.
// cashMovement (if given) receives the key of the (first) cash movement written, 0 for none.
bool fnWriteDefinitiveEffects(const Document &document, const QList<Line> &lines, qint64 waiter,
                              const QString &loadWord, const QString &unloadWord,
                              qint64 *cashMovement = nullptr);

// "[Fattura n.12] Scarico n. 2"
QString fnStockText(const QString &typeDescription, qint64 number, const QString &word,
                    Quantity quantity);
// "Fattura n. 12 [13/12/2026]"
QString fnCashText(const QString &typeDescription, qint64 number, const QDate &date);

// The bill of a table, inside the document's transaction: each line taken from an order row
// (Line::order) records its quantity as billed on that row, and the table's bill is issued once
// every row is billed (it stays requested while rows are left). Only when the table is still as
// read when its orders were taken into the bill (situation, occupancy and order rows) and waits
// for its bill, so that the same orders are not billed twice nor a table billed that was freed
// or seated again meanwhile. Gives the table's waiter (0 when none), -1 when the table does not
// exist and did not when read, -2 when the table changed since or does not wait for a bill
// (change and result then say how) or the database refuses.
qint64 fnIssueBill(qint64 table, const mdlTavoli::TableState &asRead, const QList<Line> &lines,
                   mdlTavoli::TableChange *change = nullptr,
                   mdlTavoli::MoveResult *result = nullptr);

// What goes with a deleted document that is not definitive: its rows; a cash movement typed
// against it no longer names it. Nothing for a document dated on a closed day: false.
bool fnDeleteProvisional(qint64 document);

// The number of the close that holds the stored document's day; 0 when the day is open, -1
// when it cannot be told.
qint64 fnClosingOf(qint64 document);

// True when the stored document is definitive.
bool fnIsDefinitive(qint64 document);

// What is left to bill of a table's orders as document rows, each with its menu item and order
// row, in the table's order; a row billed in full gives none.
QList<Line> fnTableLines(qint64 table);

} // namespace mdlDocumenti
