#pragma once

#include "billing/mdldocumenti.h"
#include "dining/mdltavoli.h"
#include "dining/tablemoves.h"
#include "settings/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The save of a fiscal document, whoever composed it (the documents screen, the bill of a
// table): every check, the number, the document and its rows, for a definitive sale or purchase
// the stock of its items with their movements and the cash movement, and for a table's bill the
// table's situation, all in one transaction. What is refused comes back typed: which check, on
// which field; the caller shows the catalogue's message for it.
namespace mdlDocumenti {

// A document as it was composed.
struct FiscalDocument
{
    qint64 key = 0; // the stored document being modified; 0 for a new one
    qint64 type = 0;
    qint64 number = 0; // 0: none given
    // The number is the one the program proposed, not one typed by hand: when another save
    // took it meanwhile, the document takes the next free one instead of being refused.
    bool numberProposed = false;
    std::optional<QDate> date = {}; // nothing: none given; an invalid date: not a date
    qint64 holder = 0;
    qint64 payment = 0;
    // Paid in parts: each part's amount and payment type, their sum the amount due to the cent
    // (one cash movement each); empty: one payment of the whole amount by `payment`.
    QList<CashPart> parts = {};
    Money discount = {};
    bool definitive = false;
    QString notes = {};
    // The table whose bill this is (0: none) as it was read when its orders became the rows.
    qint64 table = 0;
    mdlTavoli::TableState tableRead = {};
    // The covers the bill served; for a table's bill with none given, the table's own.
    qint64 covers = 0;
    // A stored document being modified: its record and rows as they were shown
    // (fnStoredDigest when the screen read them); empty: not compared.
    QByteArray storedAsRead = {};
};

// Why a save was refused.
enum class Check {
    None,
    Missing,      // a field that must be given was not ("Campo Omesso")
    Format,       // a value the document cannot take ("Formato Dati")
    Duplicate,    // the number is taken in the type's year ("Documento Duplicato")
    Definitive,   // the stored document is definitive and keeps what it wrote
    TableChanged, // the table billed changed since its orders were read (tableChange says how)
    Changed,      // the stored document was changed or deleted elsewhere since it was read
    Closed,       // its day, or the stored document's, is closed (closedBy names the close)
    Failed,       // the database refused or failed (mdlDatabase::fnLastFailure says why)
};
enum class DocumentField { None, Type, Number, Date, Holder, Payment, Discount, Total };

struct Refusal
{
    Check check = Check::None;
    DocumentField field = DocumentField::None;
    mdlTavoli::TableChange tableChange = mdlTavoli::TableChange::None;
    // For TableChanged: the refused move of the table, as its message names it.
    mdlTavoli::MoveResult tableMove = {};
    qint64 closedBy = 0; // for Closed: the number of the close
    explicit operator bool() const { return check != Check::None; }
};

struct SaveResult
{
    qint64 key = 0; // the stored document; 0 when refused
    Refusal refusal = {};
    Totals totals = {};
    qint64 number = 0;
    qint64 table = 0;        // the table marked as bill issued; 0 for none
    qint64 cashMovement = 0; // the cash movement written; 0 for none
    bool saved() const { return key != 0; }
};

// A digest of the stored document's record and rows, to tell whether anyone changed them
// between two reads; empty when the document does not exist or cannot be read.
QByteArray fnStoredDigest(qint64 key);

// The checks of a save, in the order the user hears of them, without writing anything: the
// discount (at most the rows' total; none is always allowed), type, holder (not for a receipt),
// payment (of every part), number, date, totals that the program holds, parts that add up to
// the amount due, the number free in the type's year, a day not closed yet (the new date and the
// stored one), and a stored document that is not definitive yet.
Refusal fnCheck(const FiscalDocument &document, const QList<Line> &lines);

// The number of a document, taken inside the save's transaction: the number given when no
// other document of the type has it in the date's year, or for a proposed number of a new
// document the next free one (the type's counter then moves to it); nothing otherwise
// (refusal says why).
std::optional<qint64> fnTakeNumber(const FiscalDocument &document, Refusal *refusal);

// Checks and writes the document with all that goes with it, in one transaction, the type's
// counter included. Each line's total is worked out again from its price and quantity.
SaveResult fnSave(const FiscalDocument &document, const QList<Line> &lines);

} // namespace mdlDocumenti
