#pragma once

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

// Stores and prints the pre-bill (preview, printer or PDF as every printout; the designer with
// Shift, Ctrl or Alt). True when it was shown or written.
bool fnPrintPreBill(QWidget *caller, qint64 idTavolo, Qt::KeyboardModifiers modifiers);

// The slips of a document paid in parts: one per cash movement of the document, with its
// amount and payment type ("Quota 1 di 3"), through the report layer. True when printed.
bool fnPrintPartSlips(QWidget *caller, qint64 document);

} // namespace mdlPreconto
