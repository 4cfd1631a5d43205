/*
 * Turns a close's figures into report Lines and renders them as plain receipt text, as a receipt
 * ticket, or as rows stored for the report layer's print table. fnLines builds the one list by
 * calling the section builders in a fixed order (documents, takings, movements, drawer), each
 * appending to the same list, and every output reads that list, so a line added there appears
 * everywhere. Every label is a screen text looked up by key in one section. fnPrint sends 80 mm
 * paper to the till's printer when it can and otherwise stores the lines and runs a report file.
 */
#include "closereport.h"

#include "printing/mdlprint.h"
#include "printing/mdlreparti.h"
#include "printing/mdlreport.h"
#include "printing/printspooler.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QLocale>
#include <QVariant>

namespace mdlCloseReport {

namespace {

// Every key passed to text() below is looked up in this section of the screen texts.
const QString Section = QStringLiteral("frmChiusuraCassa");

QString text(const char *key)
{
    return ScreenTexts(Section).text(QString::fromLatin1(key));
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString rateText(double rate)
{
    // Italian digits with four significant figures: 22 gives "22%", 10.5 gives "10,5%".
    return QLocale(QLocale::Italian).toString(rate, 'g', 4) + QLatin1Char('%');
}

Line heading(const char *key)
{
    return {.heading = true, .label = text(key)};
}

Line amount(const QString &label, Money value, const QString &detail = QString())
{
    return {.label = label, .detail = detail, .amount = value.text()};
}

void addDocuments(const CloseFigures &figures, QList<Line> &lines)
{
    lines << heading("Documenti");
    // An empty document list still gets a line under its heading, so the section never ends at a
    // bare heading.
    if (figures.documents.isEmpty())
        lines << Line{.label = text("Nessun Documento")};
    // Each document kind shows its count at the right and its first and last number as detail,
    // e.g. first 1 and last 12 give "n. 1 - 12".
    for (const CloseFigures::DocumentCount &document : figures.documents)
        lines << Line{.label = document.description,
                      .detail = QStringLiteral("n. %1 - %2").arg(document.first).arg(document.last),
                      .amount = QString::number(document.count)};
}

void addTakings(const CloseFigures &figures, QList<Line> &lines)
{
    lines << heading("Pagamenti");
    for (const CloseFigures::Named &payment : figures.payments)
        lines << amount(payment.name, payment.amount);
    lines << amount(text("Totale Incassi"), figures.takings());
    lines << amount(text("Sconti"), figures.discounts);
    // A heading that carries amounts acts as column captions; receiptLines keeps it on one line
    // because its right side is not empty.
    lines << Line{.heading = true,
                  .label = text("Aliquote"),
                  .amount = text("Imponibile"),
                  .second = text("IVA")};
    for (const CloseFigures::RateFigure &rate : figures.rates)
        lines << Line{
            .label = rateText(rate.rate), .amount = rate.net.text(), .second = rate.vat.text()};
    lines << Line{
        .label = text("Totale"), .amount = figures.net().text(), .second = figures.vat().text()};
    lines << heading("Camerieri");
    // A waiter with key 0 or with no name is listed under the "no waiter" text rather than with a
    // blank label.
    for (const CloseFigures::Named &waiter : figures.waiters)
        lines << amount(waiter.key == 0 || waiter.name.isEmpty() ? text("Nessun Cameriere")
                                                                 : waiter.name,
                        waiter.amount);
    lines << Line{.label = text("Coperti"), .amount = QString::number(figures.covers)};
    lines << amount(text("Media Coperto"), figures.perCover());
}

void addMovements(const CloseFigures &figures, QList<Line> &lines)
{
    // Unlike the documents, the movements section is left out entirely when there are none.
    if (figures.movements.isEmpty())
        return;
    lines << Line{.heading = true,
                  .label = text("Movimenti"),
                  .amount = text("Entrate"),
                  .second = text("Uscite")};
    // A dated movement shows its date and description; one without a valid date stands for
    // movements summed together, its count filling the text's placeholder. Zero amounts are left
    // blank instead of printed.
    for (const CloseFigures::Movement &movement : figures.movements)
        lines << Line{.label =
                          movement.date.isValid()
                              ? dateText(movement.date) + QLatin1Char(' ') + movement.description
                              : text("Movimenti Sommati").arg(movement.count),
                      .detail = movement.payment,
                      .amount = movement.in.isZero() ? QString() : movement.in.text(),
                      .second = movement.out.isZero() ? QString() : movement.out.text()};
    lines << Line{.label = text("Totale"),
                  .amount = figures.movementsIn().text(),
                  .second = figures.movementsOut().text()};
}

void addDrawer(const CloseFigures &figures, QList<Line> &lines)
{
    lines << heading("Cassa");
    lines << amount(text("Fondo Cassa"), figures.openingFloat);
    lines << amount(text("Attesi"), figures.expectedCash());
    // Without a count, the counted line carries only the "not counted" detail, and neither the
    // difference nor the denominations appear.
    if (!figures.counted) {
        lines << Line{.label = text("Contato"), .detail = text("Non Contati")};
        return;
    }
    lines << amount(text("Contato"), figures.countedCash);
    lines << amount(text("Differenza"), figures.difference());
    if (figures.pieces.isEmpty())
        return;
    lines << heading("Tagli");
    for (const CloseFigures::Pieces &pieces : figures.pieces)
        lines << amount(pieces.value.text(), pieces.amount(),
                        QStringLiteral("x %1").arg(pieces.count));
}

// One line of the receipt: the label, and the amounts at the right edge.
QStringList receiptLines(const Line &line, int columns)
{
    // Two amounts join with a space, the second padded to 11 characters so the second column lines
    // up: "100,00" and "22,00" give "100,00      22,00".
    QString right = line.amount;
    if (!line.second.isEmpty())
        right = (right.isEmpty() ? QString() : right + QLatin1Char(' ')) +
                line.second.rightJustified(11);
    QString left = line.label;
    if (!line.detail.isEmpty())
        left += QLatin1Char(' ') + line.detail;
    // A heading with no amounts becomes a blank line and then its label cut to the width, which
    // sets the sections apart.
    if (line.heading && right.isEmpty())
        return {QString(), left.left(columns)};
    QStringList out;
    // A label too long for the amounts beside it takes a line of its own.
    if (left.size() + 1 + right.size() > columns) {
        out << left.left(columns);
        left.clear();
    }
    // With 42 columns, "Contanti" (8) and "150,00" (6) need 8+1+6=15, so they share one line, the
    // amount padded to 34 characters; a longer label went on its own line above, and the amount is
    // then justified over the full width.
    out << left + right.rightJustified(columns - int(left.size()));
    return out;
}

} // namespace

QString fnTitle(const CloseFigures &figures)
{
    // A number above 0 marks a stored close; otherwise the figures are an X reading, whose title
    // has no number.
    return figures.number > 0 ? text("Numero Chiusura").arg(figures.number) : text("Lettura X");
}

QString fnPeriodText(const CloseFigures &figures)
{
    return text("Dal Al").arg(dateText(figures.from), dateText(figures.to));
}

QList<Line> fnLines(const CloseFigures &figures)
{
    QList<Line> lines;
    addDocuments(figures, lines);
    addTakings(figures, lines);
    addMovements(figures, lines);
    addDrawer(figures, lines);
    return lines;
}

QStringList fnReceiptText(const CloseFigures &figures, int columns)
{
    // The three header lines are cut to the width here; each body Line may become one or two text
    // lines through receiptLines.
    QStringList out = {fnTitle(figures).left(columns), fnPeriodText(figures).left(columns),
                       text("Eseguita Il")
                           .arg(figures.made.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                           .left(columns)};
    for (const Line &line : fnLines(figures))
        out << receiptLines(line, columns);
    return out;
}

PrintTicket fnReceiptTicket(const CloseFigures &figures, int columns)
{
    PrintTicket ticket;
    ticket.name = fnTitle(figures);
    const QStringList lines = fnReceiptText(figures, columns);
    // Only the first line, the title, is bold; all lines are preformatted so the padding made by
    // receiptLines is kept.
    for (qsizetype i = 0; i < lines.size(); ++i)
        ticket.add(lines.at(i), i == 0 ? PrintTicket::Bold | PrintTicket::Preformatted
                                       : PrintTicket::Preformatted);
    return ticket;
}

bool fnPrint(const CloseFigures &figures, Paper paper, QWidget *caller,
             Qt::KeyboardModifiers modifiers)
{
    // The till path is taken only for receipt paper without the designer modifiers and when fnTill
    // returns a department; the result is then whether the spooler queued the ticket. Otherwise
    // control falls through to the report path.
    if (paper == Paper::Receipt80mm && !mdlReport::fnDesignerRequested(modifiers)) {
        if (const std::optional<mdlReparti::Department> till = mdlReparti::fnTill())
            return PrintSpooler::fnQueueReceipt(fnReceiptTicket(figures, till->options.width),
                                                *till);
    }
    mdlPrint::PrintHeader header;
    header.texts[0] = fnTitle(figures);
    header.texts[1] = fnPeriodText(figures);
    header.texts[2] =
        text("Eseguita Il").arg(figures.made.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    // The header is stored before any row; if it fails, nothing else is written.
    if (!mdlPrint::fnStoreAzienda(true, header))
        return false;
    const QList<Line> lines = fnLines(figures);
    // Only the first row is stored with reset true; position numbers the rows from 1 in the order
    // of fnLines.
    bool reset = true;
    int position = 0;
    // The lines go into the text fields of the cash book's print table: detail, the two
    // amounts as shown, the label; a heading keeps its label in the notes.
    for (const Line &line : lines) {
        // Empty texts are stored as null variants rather than as empty strings.
        const auto shown = [](const QString &value) {
            return value.isEmpty() ? QVariant() : QVariant(value);
        };
        const QVariantList values = {++position,
                                     line.heading ? 1 : 0,
                                     QVariant(),
                                     shown(line.detail),
                                     shown(line.amount),
                                     shown(line.second),
                                     line.heading ? QVariant() : shown(line.label),
                                     QVariant(),
                                     QVariant(),
                                     line.heading ? shown(line.label) : QVariant()};
        // The first row that cannot be stored ends the print with false.
        if (!mdlPrint::fnStoreMovimento(reset, values))
            return false;
        reset = false;
    }
    // Receipt paper reaching this point (no till, or the designer requested) uses the narrow
    // layout and an 80 by 297 mm page; A4 sets no paper size here.
    const bool narrow = paper == Paper::Receipt80mm;
    mdlReport::Printout printout;
    printout.reportFile =
        narrow ? QStringLiteral("chiusura_cassa_80mm.lst") : QStringLiteral("chiusura_cassa.lst");
    printout.listTable = QStringLiteral("tblMovimentiCassa");
    printout.listPrefix = QStringLiteral("CAS");
    printout.title = fnTitle(figures);
    if (narrow)
        printout.paperMillimetres = QSizeF(80, 297);
    return mdlReport::fnRunPrintout(printout, caller, modifiers);
}

} // namespace mdlCloseReport
