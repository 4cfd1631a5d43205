/*
 * Builds a table's pre-bill, and the slips of a document paid in parts, from data already in the
 * main database. The pre-bill reads the table's lines still to bill with
 * mdlDocumenti::fnTableLines, totals them per VAT rate, and reads the table's number, covers and
 * customer from tblTavoli. From there it either builds a PrintTicket for the spooler or fills the
 * print database and runs a report. The report path always stores the header with fnStoreAzienda
 * first, then the lines with fnStoreVoce, and only then runs the printout through print(). Every
 * label comes from the screen texts of the shared Section.
 */
#include "prebill.h"

#include "billing/mdldocumenti.h"
#include "data/mdldatabase.h"
#include "dining/mdltavoli.h"
#include "printing/mdlprint.h"
#include "printing/mdlreparti.h"
#include "printing/mdlreport.h"
#include "printing/printspooler.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QDateTime>
#include <QSqlQuery>

namespace mdlPreconto {

namespace {

// The screen-text section that every label in this file is read from, including the rate line's
// template.
const QString Section = QStringLiteral("STAMPE");

// A table's number, covers and occupying customer; all stay 0 when the table cannot be read.
struct TableFacts
{
    int number = 0;
    int covers = 0;
    qint64 customer = 0;
};

// A failed query or an unknown key gives the all-zero default, so the pre-bill still prints, as
// table 0 with 0 covers and no customer.
TableFacts tableFacts(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT iNumero, iCopertiOccupato, IDOccupato FROM tblTavoli "
                                 "WHERE IDTavolo = ?"));
    query.addBindValue(idTavolo);
    if (!query.exec() || !query.next())
        return {};
    return {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toLongLong()};
}

// Fills the "RigaIVA" template with four values in order: the rate with the '%' sign, the net
// amount, the VAT and the gross amount. The rate uses the program's locale and its shortest form,
// so a rate of 10 gives "10%" and 5.5 gives the locale's decimal separator.
QString rateLine(const mdlDocumenti::RateShare &share)
{
    return ScreenTexts(Section)
        .text(QStringLiteral("RigaIVA"))
        .arg(mdlNumber::fnLocale().toString(share.rate, 'f', QLocale::FloatingPointShortest) +
                 QLatin1Char('%'),
             share.net.text(), share.vat().text(), share.gross.text());
}

// With no lines, the printout's list is emptied instead. Otherwise each line is stored in order,
// the first call getting true, and the loop stops at the first write that fails.
bool storeLines(const QList<mdlDocumenti::Line> &lines)
{
    if (lines.isEmpty())
        return mdlPrint::fnEmptyVoci();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const mdlDocumenti::Line &line = lines.at(i);
        if (!mdlPrint::fnStoreVoce(
                i == 0, mdlPrint::fnDocumentLineSlots({.itemId = line.item,
                                                       .internalCode = line.internalCode,
                                                       .barcode = line.barcode,
                                                       .description = line.description,
                                                       .unitId = line.unit,
                                                       .vatId = line.vat,
                                                       .price = line.price.toStored(),
                                                       .quantity = line.quantity.toStored(),
                                                       .total = line.total.toStored()})))
            return false;
    }
    return true;
}

// Pre-bills and part slips both read their lines from tblVociDiMenu under the "RIG" prefix, so
// both must have been stored there before this runs. The title is looked up by key in the Section
// texts.
bool print(QWidget *caller, const QString &report, const QString &titleKey,
           Qt::KeyboardModifiers modifiers)
{
    mdlReport::Printout printout;
    printout.reportFile = report;
    printout.listTable = QStringLiteral("tblVociDiMenu");
    printout.listPrefix = QStringLiteral("RIG");
    printout.title = ScreenTexts(Section).text(titleKey);
    return mdlReport::fnRunPrintout(printout, caller, modifiers);
}

} // namespace

// The same totals that fnStorePreBill and fnPreBillTicket compute, reduced to the rate lines
// alone.
QStringList fnRateLines(qint64 idTavolo)
{
    QStringList lines;
    const mdlDocumenti::Totals totals =
        mdlDocumenti::fnTotals(mdlDocumenti::fnTableLines(idTavolo), Money());
    for (const mdlDocumenti::RateShare &share : totals.rates)
        lines << rateLine(share);
    return lines;
}

// The header goes first and the && short-circuits, so the lines are not stored when the header
// write fails.
bool fnStorePreBill(qint64 idTavolo)
{
    const QList<mdlDocumenti::Line> lines = mdlDocumenti::fnTableLines(idTavolo);
    const mdlDocumenti::Totals totals = mdlDocumenti::fnTotals(lines, Money());
    const TableFacts table = tableFacts(idTavolo);
    mdlPrint::PrintHeader header;
    header.numbers[0] = table.number;
    header.numbers[1] = table.covers;
    header.numbers[2] = totals.gross.toStored();
    header.numbers[3] = totals.net.toStored();
    header.numbers[4] = totals.vat().toStored();
    header.texts[0] = mdlTavoli::fnPersonName(table.customer);
    // Only texts 1 to 5 are free for rates, so a sixth rate and any beyond it are left out of the
    // header. Two rates, for example, fill texts 1 and 2 and leave 3 to 5 as they are.
    for (qsizetype i = 0; i < totals.rates.size() && i < 5; ++i)
        header.texts[i + 1] = rateLine(totals.rates.at(i));
    return mdlPrint::fnStoreAzienda(true, header) && storeLines(lines);
}

// Each line is laid out by fnSpread across `columns` characters, with the description on the left
// and the amount on the right.
PrintTicket fnPreBillTicket(qint64 idTavolo, int columns)
{
    const QList<mdlDocumenti::Line> lines = mdlDocumenti::fnTableLines(idTavolo);
    const mdlDocumenti::Totals totals = mdlDocumenti::fnTotals(lines, Money());
    const TableFacts table = tableFacts(idTavolo);
    const ScreenTexts texts(Section);
    const QString tableText =
        texts.text(QStringLiteral("Tavolo")) + QLatin1Char(' ') + QString::number(table.number);
    PrintTicket ticket;
    ticket.name = texts.text(QStringLiteral("Preconto")) + QLatin1Char(' ') + tableText;
    ticket
        .add(texts.text(QStringLiteral("Preconto")), PrintTicket::DoubleSize | PrintTicket::Centred)
        .add(texts.text(QStringLiteral("NonFiscale")), PrintTicket::Bold | PrintTicket::Centred)
        .add(tableText + QStringLiteral(" - ") + texts.text(QStringLiteral("Coperti")) +
                 QLatin1Char(' ') + QString::number(table.covers),
             PrintTicket::Bold);
    // The customer line is left out when the table has no customer name.
    const QString customer = mdlTavoli::fnPersonName(table.customer);
    if (!customer.isEmpty())
        ticket.add(texts.text(QStringLiteral("Cliente")) + QStringLiteral(": ") + customer);
    // Stamped with the time of printing, since a pre-bill has no document date.
    ticket.add(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    ticket.addRule();
    for (const mdlDocumenti::Line &line : lines)
        ticket.add(PrintTicket::fnSpread(line.quantity.text() + QLatin1Char(' ') + line.description,
                                         line.total.text(), columns),
                   PrintTicket::Preformatted);
    ticket.addRule();
    for (const mdlDocumenti::RateShare &share : totals.rates)
        ticket.add(rateLine(share));
    // Spread over half the columns because this line is DoubleSize; for a 42-column till the total
    // takes 21 columns.
    ticket.add(PrintTicket::fnSpread(texts.text(QStringLiteral("Totale")), totals.gross.text(),
                                     columns / 2),
               PrintTicket::DoubleSize | PrintTicket::Preformatted);
    return ticket;
}

// A receipt is queued only when a till exists and the designer was not requested. A queueing
// failure reports the error and returns false without falling back to the report path.
bool fnPrintPreBill(QWidget *caller, qint64 idTavolo, Qt::KeyboardModifiers modifiers)
{
    const std::optional<mdlReparti::Department> till = mdlReparti::fnTill();
    if (till && !mdlReport::fnDesignerRequested(modifiers)) {
        if (PrintSpooler::fnQueueReceipt(fnPreBillTicket(idTavolo, till->options.width), *till,
                                         idTavolo))
            return true;
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return false;
    }
    if (!fnStorePreBill(idTavolo)) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return false;
    }
    return print(caller, ReportFile, QStringLiteral("Preconto"), modifiers);
}

// Each slip's amount is dAvere plus dDare of one cash movement, listed in order of the movement's
// key.
bool fnPrintPartSlips(QWidget *caller, qint64 document)
{
    struct Slip
    {
        QString number;
        QString date;
        Money amount;
        QString payment;
    };
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral(
        "SELECT d.lNumero, d.dtData, c.dAvere, c.dDare, p.sDescrizione FROM tblMovimentiCassa c "
        "JOIN tblDocumentiFiscali d ON d.IDDocumentoFiscale = c.IDDocumentoFiscale LEFT JOIN "
        "tblTipiPagamento p ON p.IDTipoPagamento = c.IDTipoPagamento WHERE "
        "c.IDDocumentoFiscale = ? ORDER BY c.IDMovimentoCassa"));
    query.addBindValue(document);
    if (!query.exec())
        return false;
    QList<Slip> slips;
    while (query.next())
        slips << Slip{query.value(0).toString(), mdlTavoli::fnDateText(query.value(1)),
                      Money::fromStored(query.value(2)) + Money::fromStored(query.value(3)),
                      query.value(4).toString()};
    // An empty list of movements leaves stored false, so the error is shown and nothing is
    // printed.
    bool stored = mdlPrint::fnStoreAzienda(true) && !slips.isEmpty();
    const QString part = ScreenTexts(Section).text(QStringLiteral("Quota"));
    for (qsizetype i = 0; stored && i < slips.size(); ++i) {
        const Slip &slip = slips.at(i);
        // Each slip is a line: the document's number and date as its codes, the part and its
        // payment as the description, its amount as the price and the total.
        stored = mdlPrint::fnStoreVoce(
            i == 0,
            mdlPrint::fnDocumentLineSlots({.internalCode = slip.number,
                                           .barcode = slip.date,
                                           .description = part.arg(i + 1).arg(slips.size()) +
                                                          QStringLiteral(" - ") + slip.payment,
                                           .price = slip.amount.toStored(),
                                           .quantity = 1,
                                           .total = slip.amount.toStored()}));
    }
    if (!stored) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return false;
    }
    // No modifiers are passed, so the designer is never requested for the part slips.
    return print(caller, QStringLiteral("quote.lst"), QStringLiteral("Quote"), Qt::NoModifier);
}

} // namespace mdlPreconto
