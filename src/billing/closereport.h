#pragma once

#include "billing/closefigures.h"
#include "printing/printticket.h"

#include <QList>
#include <QString>
#include <Qt>

class QWidget;

// The figures of a close (or of an X reading) as the lines a person reads: the same lines on
// the screen, on the A4 page, on the narrow receipt and as plain text for a receipt printer.
namespace mdlCloseReport {

// One line: a heading (label only), or a label with a detail and up to two amounts.
struct Line
{
    bool heading = false;
    QString label = {};
    QString detail = {};
    QString amount = {};
    QString second = {};
};

// "Chiusura n. 12", or the X reading's title for figures never stored.
QString fnTitle(const CloseFigures &figures);
// "dal 09/03/2026 al 10/03/2026"
QString fnPeriodText(const CloseFigures &figures);
QList<Line> fnLines(const CloseFigures &figures);

// The whole report as plain text lines of at most `columns` characters, for a receipt
// printer: title, period, then every line with its amounts right-aligned.
QStringList fnReceiptText(const CloseFigures &figures, int columns = 42);

// The same lines as a ticket for a receipt printer: the title in bold, the rest as laid out.
PrintTicket fnReceiptTicket(const CloseFigures &figures, int columns);

enum class Paper { A4, Receipt80mm };

// Prints the figures on A4 or on an 80 mm roll. The roll goes to the till's printer when it is a
// network ESC/POS printer (mdlReparti::fnTill), queued in the outbox and sent by the spooler;
// otherwise, and always with Shift, Ctrl or Alt (the designer), the figures are printed through
// the report layer (preview, printer or PDF as every printout). False when nothing was printed
// or queued.
bool fnPrint(const CloseFigures &figures, Paper paper, QWidget *caller,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace mdlCloseReport
