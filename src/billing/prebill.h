#pragma once

#include "printing/printticket.h"

#include <QList>
#include <QString>
#include <Qt>

class QWidget;

// The pre-bill of a table ("preconto"): its orders left to bill, priced, with the totals per
// VAT rate and the whole, printed through the report layer and clearly marked as no fiscal
// document. It writes nothing to the main database.
namespace mdlPreconto {

// The report file, in the program's REPORT folder.
inline const QString ReportFile = QStringLiteral("preconto.lst");

// "IVA 10%: imponibile 9,09, imposta 0,91, totale 10,00": one line per rate of the lines,
// lowest rate first.
QStringList fnRateLines(qint64 idTavolo);

// Fills the print database with the pre-bill: the print header carries the table's number
// (numbers 0), covers (1), total (2), net (3) and VAT (4), its customer (texts 0) and the rate
// lines (texts 1 .. 5); the lines are the orders left to bill. False when a write fails.
bool fnStorePreBill(qint64 idTavolo);

// The pre-bill as a narrow receipt of `columns` characters a line: title, the notice that it is
// no fiscal document, table, covers and customer, the lines with quantity and amount, the rates
// and the total.
PrintTicket fnPreBillTicket(qint64 idTavolo, int columns);

// Prints the pre-bill. When the till's printer is a network ESC/POS printer
// (mdlReparti::fnTill) it is queued there as a narrow receipt, sent by the spooler; otherwise,
// and always with Shift, Ctrl or Alt (the designer), it is stored and printed through the report
// layer (preview, printer or PDF as every printout). True when it was queued, shown or written.
bool fnPrintPreBill(QWidget *caller, qint64 idTavolo, Qt::KeyboardModifiers modifiers);

// The slips of a document paid in parts: one per cash movement of the document, with its
// amount and payment type ("Quota 1 di 3"), through the report layer. True when printed.
bool fnPrintPartSlips(QWidget *caller, qint64 document);

} // namespace mdlPreconto
