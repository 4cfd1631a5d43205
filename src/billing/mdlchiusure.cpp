/*
 * Builds, stores and reads back the closes of periods of sales and cash movements in the main
 * SQLite database. readFigures fills one CloseFigures from several reads over the period: document
 * counts per type, cash-book sums by payment type and waiter, VAT per rate, discounts and covers,
 * the listed movements and the opening float; listMovements must run after readCashBook, whose
 * summed movements it counts and may replace. fnClose checks the period and the counted cash, then
 * inside one transaction refuses an overlap, reads the figures and writes a header row to
 * tblChiusure plus one row per figure to tblChiusureVoci. fnLoad and fnHistory rebuild the figures
 * from those rows, and fnCsv turns them into semicolon-separated text.
 */
#include "mdlchiusure.h"

#include "billing/mdldocumenti.h"
#include "data/changenotifier.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "settings/screentexts.h"

#include <QMap>
#include <QSqlQuery>
#include <QVariant>

namespace mdlChiusure {

namespace {

// The close headers live here, their stored lines in CloseLines.
const QString Closes = QStringLiteral("tblChiusure");
const QString CloseLines = QStringLiteral("tblChiusureVoci");

// What each stored line of a close holds.
enum class Section {
    // These numbers are written to iSezione and read back through readLine, and fnLoad orders a
    // close's lines by them, so stored closes depend on each value staying as it is.
    Documents = 1,
    Payments = 2,
    Rates = 3,
    Waiters = 4,
    Movements = 5,
    Pieces = 6,
};

QString cents(const char *column)
{
    // A column's stored amount as an SQL expression in whole cents, so sums are made in integers.
    return Money::fnSqlCents(QString::fromLatin1(column));
}

// A sum of amounts in cents that is 0 when nothing was summed.
QString centsSum(const char *column)
{
    // SUM over no rows gives NULL in SQL; COALESCE turns that into 0 so the value reads as zero
    // cents.
    return QStringLiteral("COALESCE(SUM(") + cents(column) + QStringLiteral("), 0)");
}

QVariant isoDate(const QDate &date)
{
    return mdlDatabase::fnDateValue(date);
}

// A query over the period: its text with the period's two dates bound first, then the values.
QSqlQuery periodQuery(const QString &sql, const Period &period, const QVariantList &values = {})
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Rows are read once, in order, so the query need not keep them for scrolling back.
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(sql);
    // The two dates are bound first, so the SQL text must have its two date placeholders before
    // any other; the queries built with it place the period's dates before the sale types.
    query.addBindValue(isoDate(period.from));
    query.addBindValue(isoDate(period.to));
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query;
}

// The document types whose definitive documents are sales: their takings, VAT and covers.
QVariantList saleTypes()
{
    // Two values, matching the two placeholders of each IN (?, ?) below.
    return {mdlFixedRows::DocumentoFattura, mdlFixedRows::DocumentoScontrino};
}

// The unary + keeps SQLite on the date index that covers what the close reads, rather than on
// the index of every document of the sale types.
const QString SaleDocuments = QStringLiteral(
    "d.dtData >= ? AND d.dtData <= ? AND d.bDefinitivo = 1 AND +d.IDTipoDocumento IN (?, ?)");

bool readDocuments(const Period &period, CloseFigures &figures)
{
    // Counts every definitive document of the period of any type, not only sales, with the lowest
    // and highest number of each type; the LEFT JOIN keeps a type missing from tblTipiDocumento
    // with an empty description.
    QSqlQuery query = periodQuery(
        QStringLiteral("SELECT d.IDTipoDocumento, COALESCE(t.sDescrizione, ''), COUNT(*), "
                       "MIN(d.lNumero), MAX(d.lNumero) FROM tblDocumentiFiscali d LEFT JOIN "
                       "tblTipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento WHERE "
                       "d.dtData >= ? AND d.dtData <= ? AND d.bDefinitivo = 1 GROUP BY "
                       "d.IDTipoDocumento, t.sDescrizione ORDER BY d.IDTipoDocumento"),
        period);
    // A failed read makes readFigures give up, so no close is stored from partial figures.
    if (!query.exec())
        return false;
    while (query.next())
        figures.documents << CloseFigures::DocumentCount{.type = query.value(0).toLongLong(),
                                                         .description = query.value(1).toString(),
                                                         .count = query.value(2).toLongLong(),
                                                         .first = query.value(3).toLongLong(),
                                                         .last = query.value(4).toLongLong()};
    return true;
}

// The VAT of the sales, taken out of each document's rows summed per rate, as the save of the
// document took it out (mdlDocumenti::fnTotals); a row whose rate is unknown has no VAT. The net
// depends only on the rate and the sum, so the documents come grouped by both: a year's
// thousands of documents are a few hundred sums.
bool readRates(const Period &period, CloseFigures &figures)
{
    // A row whose rate is missing from tblAliquoteIVA counts at 0 %, so its whole sum stays net.
    const QString rate = QStringLiteral("COALESCE(a.dPercentuale, 0)");
    // The inner query sums each document's rows per rate; the outer one counts the documents that
    // share both rate and sum, so 400 receipts each holding 3.30 at 10 % come back as the one row
    // (10, 330, 400).
    QSqlQuery query = periodQuery(
        QStringLiteral("SELECT pct, gross, COUNT(*) FROM (SELECT ") + rate +
            QStringLiteral(" AS pct, ") + centsSum("r.dTotale") +
            QStringLiteral(" AS gross FROM tblRighe r JOIN tblDocumentiFiscali d ON "
                           "d.IDDocumentoFiscale = r.IDDocumentoFiscale LEFT JOIN tblAliquoteIVA "
                           "a ON a.IDAliquotaIVA = r.IDAliquotaIVA WHERE ") +
            SaleDocuments + QStringLiteral(" GROUP BY r.IDDocumentoFiscale, ") + rate +
            QStringLiteral(") per_document GROUP BY pct, gross ORDER BY pct"),
        period, saleTypes());
    if (!query.exec())
        return false;
    // Keyed by the rate, so the rates come out in rising order and each rate's pairs add into one
    // figure.
    QMap<double, CloseFigures::RateFigure> byRate;
    while (query.next()) {
        const double percentage = query.value(0).toDouble();
        const Money gross = Money::fromCents(query.value(1).toLongLong());
        const qint64 documents = query.value(2).toLongLong();
        // netOf runs once per distinct pair and its result is multiplied by the document count: if
        // it gives 300 cents for the row above, the rate gains 120 000 cents of net and 12 000 of
        // VAT.
        const Money net = Money::netOf(gross, percentage);
        CloseFigures::RateFigure &figure = byRate[percentage];
        figure.rate = percentage;
        figure.net += Money::fromCents(net.cents() * documents);
        figure.vat += Money::fromCents((gross - net).cents() * documents);
    }
    figures.rates = byRate.values();
    return true;
}

bool readDiscountsAndCovers(const Period &period, CloseFigures &figures)
{
    // An aggregate without GROUP BY returns one row even over no documents, so a missing row means
    // the read failed.
    QSqlQuery query = periodQuery(QStringLiteral("SELECT ") + centsSum("d.dSconto") +
                                      QStringLiteral(", COALESCE(SUM(d.iCoperti), 0) FROM "
                                                     "tblDocumentiFiscali d WHERE ") +
                                      SaleDocuments,
                                  period, saleTypes());
    if (!query.exec() || !query.next())
        return false;
    figures.discounts = Money::fromCents(query.value(0).toLongLong());
    figures.covers = query.value(1).toLongLong();
    return true;
}

// The movements of the period in one pass over them, summed by payment type and waiter: the
// takings of the sales (the movements their saves wrote), the other movements (typed by hand, a
// purchase paid) and what the drawer gained, sales and others alike. A movement is a sale's
// when the join finds its document among the sale types. The sums are made per day first, in
// the order of the index over date, payment type and waiter, so that SQLite never sorts the
// year's movements; the few sums per day are then added up and named.
const QString CashBookSums = QStringLiteral(
    "SELECT g.payment, COALESCE(p.sDescrizione, ''), g.waiter, COALESCE(a.sCognomeRS, '') || ' "
    "' || COALESCE(a.sNome, ''), SUM(g.sales), SUM(g.takings), SUM(g.others), SUM(g.othersIn), "
    "SUM(g.othersOut), SUM(g.flow) FROM (SELECT c.IDTipoPagamento AS payment, c.IDCameriere AS "
    "waiter, SUM(%1) AS sales, SUM(%1 * %2) AS takings, SUM(1 - %1) AS others, SUM((1 - %1) * "
    "%3) AS othersIn, SUM((1 - %1) * %4) AS othersOut, SUM(%2) AS flow FROM tblMovimentiCassa c "
    "LEFT JOIN tblDocumentiFiscali d ON d.IDDocumentoFiscale = c.IDDocumentoFiscale AND "
    "c.IDDocumentoFiscale > 0 AND d.IDTipoDocumento IN (?, ?) WHERE c.dtData >= ? AND c.dtData "
    "<= ? GROUP BY c.dtData, c.IDTipoPagamento, c.IDCameriere) g LEFT JOIN tblTipiPagamento p ON "
    "p.IDTipoPagamento = g.payment LEFT JOIN tblAnagrafiche a ON a.IDAnagrafica = g.waiter GROUP "
    "BY g.payment, p.sDescrizione, g.waiter, a.sCognomeRS, a.sNome");

QString cashBookSums()
{
    // The template's placeholders: %1 is 1 for a movement joined to a sale document and 0
    // otherwise, %2 the movement's in less out, %3 its in, %4 its out; QString::arg replaces every
    // occurrence of each.
    const QString in = cents("c.dAvere");
    const QString out = cents("c.dDare");
    return CashBookSums.arg(
        QStringLiteral("(CASE WHEN d.IDDocumentoFiscale IS NULL THEN 0 ELSE 1 END)"),
        QLatin1Char('(') + in + QStringLiteral(" - ") + out + QLatin1Char(')'), in, out);
}

// The sums of one payment type and waiter.
struct CashBookGroup
{
    // The ids as the query gives them; the names are the joined descriptions, empty when the join
    // found none.
    qint64 payment = 0;
    QString paymentName = {};
    qint64 waiter = 0;
    QString waiterName = {};
    // Counts of movements, not amounts; others likewise.
    qint64 sales = 0; // movements of sales
    Money takings = {};
    qint64 others = 0; // other movements
    Money othersIn = {};
    Money othersOut = {};
    Money flow = {}; // every movement, in less out
};

void addNamed(QMap<qint64, CloseFigures::Named> &into, qint64 key, const QString &name,
              Money amount)
{
    // The name is overwritten and the amount added, so a payment type seen under several waiters
    // sums its takings into one entry.
    CloseFigures::Named &named = into[key];
    named.key = key;
    named.name = name.trimmed();
    named.amount += amount;
}

// The takings by payment type and by waiter, the other movements summed by payment type and
// the cash flow, from the groups.
void takeCashBookGroups(const QList<CashBookGroup> &groups, CloseFigures &figures)
{
    QMap<qint64, CloseFigures::Named> payments;
    QMap<qint64, CloseFigures::Named> waiters;
    QMap<qint64, CloseFigures::Movement> others;
    for (const CashBookGroup &group : groups) {
        // Only groups holding movements of sales add takings; the other movements are summed apart
        // below.
        if (group.sales > 0) {
            addNamed(payments, group.payment, group.paymentName, group.takings);
            addNamed(waiters, group.waiter, group.waiterName, group.takings);
        }
        if (group.others > 0) {
            // Other movements are summed by payment type across waiters; a new entry starts with a
            // count of 0 and the payment's name.
            auto summed = others.find(group.payment);
            if (summed == others.end())
                summed = others.insert(group.payment, {.payment = group.paymentName, .count = 0});
            summed->count += group.others;
            summed->in += group.othersIn;
            summed->out += group.othersOut;
        }
        // Only the cash payment type moves the drawer, and for it every movement counts, sales and
        // others alike.
        if (group.payment == mdlFixedRows::PagamentoContanti)
            figures.cashFlow += group.flow;
    }
    // The maps give their values in key order.
    figures.payments = payments.values();
    figures.waiters = waiters.values();
    figures.movements = others.values();
}

bool readCashBook(const Period &period, CloseFigures &figures)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    // periodQuery is not used because here the sale types' placeholders, in the join, come before
    // the dates in the text, so they are bound first.
    query.prepare(cashBookSums());
    for (const QVariant &value :
         saleTypes() + QVariantList{isoDate(period.from), isoDate(period.to)})
        query.addBindValue(value);
    if (!query.exec())
        return false;
    QList<CashBookGroup> groups;
    while (query.next())
        groups << CashBookGroup{.payment = query.value(0).toLongLong(),
                                .paymentName = query.value(1).toString(),
                                .waiter = query.value(2).toLongLong(),
                                .waiterName = query.value(3).toString(),
                                .sales = query.value(4).toLongLong(),
                                .takings = Money::fromCents(query.value(5).toLongLong()),
                                .others = query.value(6).toLongLong(),
                                .othersIn = Money::fromCents(query.value(7).toLongLong()),
                                .othersOut = Money::fromCents(query.value(8).toLongLong()),
                                .flow = Money::fromCents(query.value(9).toLongLong())};
    // All groups are collected before being split into takings, other movements and cash flow.
    takeCashBookGroups(groups, figures);
    return true;
}

// The cash movements that are not the takings of a sale: typed by hand, or a purchase paid.
const QString NotTakings = QStringLiteral(
    " FROM tblMovimentiCassa c LEFT JOIN tblTipiPagamento p ON p.IDTipoPagamento = "
    "c.IDTipoPagamento LEFT JOIN tblDocumentiFiscali d ON d.IDDocumentoFiscale = "
    "c.IDDocumentoFiscale AND c.IDDocumentoFiscale > 0 WHERE c.dtData >= ? AND c.dtData <= ? AND "
    "(d.IDDocumentoFiscale IS NULL OR d.IDTipoDocumento NOT IN (?, ?))");

// A day's movements are listed one by one; beyond this many (a month, a year) they stay summed
// by payment type, as readCashBook left them.
constexpr qint64 MovementsListed = 200;

bool listMovements(const Period &period, CloseFigures &figures)
{
    // The count comes from the summed movements readCashBook left, which is why this runs after
    // it.
    qint64 count = 0;
    for (const CloseFigures::Movement &summed : std::as_const(figures.movements))
        count += summed.count;
    // Beyond the limit the summed list stays and nothing more is read.
    if (count > MovementsListed)
        return true;
    // Grouping by the movement's id makes each row one movement, so the sums just read its own
    // amounts in cents, 0 where empty. The dates are bound before the sale types, in the order
    // NotTakings places them.
    QSqlQuery listed = periodQuery(
        QStringLiteral("SELECT c.dtData, c.sDescrizione, COALESCE(p.sDescrizione, ''), ") +
            centsSum("c.dAvere") + QStringLiteral(", ") + centsSum("c.dDare") + NotTakings +
            QStringLiteral(" GROUP BY c.IDMovimentoCassa, c.dtData, c.sDescrizione, "
                           "p.sDescrizione ORDER BY c.dtData, c.IDMovimentoCassa"),
        period, saleTypes());
    if (!listed.exec())
        return false;
    QList<CloseFigures::Movement> movements;
    while (listed.next())
        movements << CloseFigures::Movement{
            .date = QDate::fromString(listed.value(0).toString(), Qt::ISODate),
            .description = listed.value(1).toString(),
            .payment = listed.value(2).toString(),
            .in = Money::fromCents(listed.value(3).toLongLong()),
            .out = Money::fromCents(listed.value(4).toLongLong())};
    // The listed movements replace the summed ones; their count is left at its default.
    figures.movements = movements;
    return true;
}

// The cash left in the drawer by the last close before the day: what was counted, or what was
// expected when nothing was.
bool readOpeningFloat(const QDate &before, CloseFigures &figures)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Only the latest close that ended before the day is read.
    query.prepare(QStringLiteral("SELECT bContato, dContato, dContantiAttesi FROM tblChiusure "
                                 "WHERE dtAl < ? ORDER BY dtAl DESC LIMIT 1"));
    query.addBindValue(isoDate(before));
    if (!query.exec())
        return false;
    // With no earlier close the opening float keeps its default value.
    if (query.next())
        figures.openingFloat =
            Money::fromStored(query.value(0).toInt() ? query.value(1) : query.value(2));
    return true;
}

std::optional<CloseFigures> readFigures(const Period &period)
{
    // The moment of reading is recorded as the moment of the close.
    CloseFigures figures{
        .from = period.from, .to = period.to, .made = QDateTime::currentDateTime()};
    // The reads run in this order and the first failure gives nullopt; readCashBook precedes
    // listMovements, which depends on it.
    if (!readDocuments(period, figures) || !readCashBook(period, figures) ||
        !readRates(period, figures) || !readDiscountsAndCovers(period, figures) ||
        !listMovements(period, figures) || !readOpeningFloat(period.from, figures))
        return std::nullopt;
    return figures;
}

bool validPeriod(const Period &period, const QDate &today)
{
    // A period needs two valid dates in order and must not end after today.
    return period.from.isValid() && period.to.isValid() && period.from <= period.to &&
           period.to <= today;
}

// The number of a close sharing a day with the period; 0 when none, -1 when unreadable.
qint64 overlappingClose(const Period &period)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Two ranges share a day when each starts no later than the other ends: a close over days 1 to
    // 5 and a period over days 5 to 10 overlap because 5 >= 5 and 1 <= 10. The earliest-ending
    // such close is named.
    query.prepare(QStringLiteral("SELECT lNumero FROM tblChiusure WHERE dtAl >= ? AND dtDal <= ? "
                                 "ORDER BY dtAl LIMIT 1"));
    query.addBindValue(isoDate(period.from));
    query.addBindValue(isoDate(period.to));
    if (!query.exec())
        return -1;
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 nextNumber()
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // One past the highest number, 1 for an empty table, and 0 when the query fails, which fnClose
    // treats as a failure.
    return query.exec(QStringLiteral("SELECT COALESCE(MAX(lNumero), 0) + 1 FROM tblChiusure")) &&
                   query.next()
               ? query.value(0).toLongLong()
               : 0;
}

// One stored line: section, key, description, detail, count, first, last, rate, amount, amount
// out, date.
struct StoredLine
{
    // Stored in iSezione; the other fields stay 0, empty or invalid where a section has no use for
    // them.
    Section section;
    qint64 key = 0;
    QString description = {};
    QString detail = {};
    qint64 count = 0;
    qint64 first = 0;
    qint64 last = 0;
    double rate = 0;
    Money amount = {};
    Money amountOut = {};
    QDate date = {};
};

// The sections are emitted in the enum's order; a rate has no key and keeps its percentage in
// rate, a movement keeps its payment name in detail.
QList<StoredLine> storedLines(const CloseFigures &figures)
{
    QList<StoredLine> lines;
    for (const auto &document : figures.documents)
        lines << StoredLine{.section = Section::Documents,
                            .key = document.type,
                            .description = document.description,
                            .count = document.count,
                            .first = document.first,
                            .last = document.last};
    for (const auto &payment : figures.payments)
        lines << StoredLine{.section = Section::Payments,
                            .key = payment.key,
                            .description = payment.name,
                            .amount = payment.amount};
    for (const auto &rate : figures.rates)
        lines << StoredLine{.section = Section::Rates,
                            .rate = rate.rate,
                            .amount = rate.net,
                            .amountOut = rate.vat};
    for (const auto &waiter : figures.waiters)
        lines << StoredLine{.section = Section::Waiters,
                            .key = waiter.key,
                            .description = waiter.name,
                            .amount = waiter.amount};
    for (const auto &movement : figures.movements)
        lines << StoredLine{.section = Section::Movements,
                            .description = movement.description,
                            .detail = movement.payment,
                            .count = movement.count,
                            .amount = movement.in,
                            .amountOut = movement.out,
                            .date = movement.date};
    for (const auto &pieces : figures.pieces)
        lines << StoredLine{
            .section = Section::Pieces, .count = pieces.count, .amount = pieces.value};
    return lines;
}

bool writeClose(qint64 key, const CloseFigures &figures)
{
    QSqlQuery write(mdlDatabase::fnMainDatabase());
    write.prepare(QStringLiteral(
        "INSERT INTO tblChiusure (IDChiusura, lNumero, dtDal, dtAl, sMomento, dFondoCassa, "
        "dContantiAttesi, dContato, bContato, dIncasso, dImponibile, dIVA, dSconti, lCoperti) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound in the order of the column list; the header stores the derived figures (expected cash,
    // takings, net, VAT) as they were at the close, beside the inputs.
    for (const QVariant &value : QVariantList{
             key, figures.number, isoDate(figures.from), isoDate(figures.to),
             figures.made.toString(Qt::ISODate), figures.openingFloat.toStored(),
             figures.expectedCash().toStored(), figures.countedCash.toStored(),
             figures.counted ? 1 : 0, figures.takings().toStored(), figures.net().toStored(),
             figures.vat().toStored(), figures.discounts.toStored(), figures.covers})
        write.addBindValue(value);
    if (!write.exec())
        return false;
    const QList<StoredLine> lines = storedLines(figures);
    // A close without lines is complete once its header is written.
    if (lines.isEmpty())
        return true;
    // One id per line is reserved up front; if fewer come back no line is written and the close
    // fails.
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(CloseLines, int(lines.size()));
    if (keys.size() != lines.size())
        return false;
    // Prepared once and executed once per line.
    QSqlQuery line(mdlDatabase::fnMainDatabase());
    line.prepare(QStringLiteral(
        "INSERT INTO tblChiusureVoci (IDChiusuraVoce, IDChiusura, iSezione, lChiave, "
        "sDescrizione, sDettaglio, lConteggio, lPrimo, lUltimo, dAliquota, dImporto, "
        "dImportoUscita, dtData) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StoredLine &stored = lines.at(i);
        // Bound in the order of the column list, the section as its enum number.
        for (const QVariant &value : QVariantList{
                 keys.at(i), key, int(stored.section), stored.key, stored.description,
                 stored.detail, stored.count, stored.first, stored.last, stored.rate,
                 stored.amount.toStored(), stored.amountOut.toStored(), isoDate(stored.date)})
            line.addBindValue(value);
        if (!line.exec())
            return false;
    }
    return true;
}

void readLine(const QSqlQuery &query, CloseFigures &figures)
{
    // Columns are read by position in fnLoad's select: 0 section, 1 key, 2 description, 3 detail,
    // 4 count, 5 first, 6 last, 7 rate, 8 amount, 9 amount out, 10 date.
    const auto section = Section(query.value(0).toInt());
    const qint64 key = query.value(1).toLongLong();
    const QString description = query.value(2).toString();
    const qint64 count = query.value(4).toLongLong();
    const Money amount = Money::fromStored(query.value(8));
    const Money amountOut = Money::fromStored(query.value(9));
    // A section number outside the enum matches no case and the line is skipped.
    switch (section) {
    case Section::Documents:
        figures.documents << CloseFigures::DocumentCount{.type = key,
                                                         .description = description,
                                                         .count = count,
                                                         .first = query.value(5).toLongLong(),
                                                         .last = query.value(6).toLongLong()};
        break;
    case Section::Payments:
        figures.payments << CloseFigures::Named{.key = key, .name = description, .amount = amount};
        break;
    case Section::Rates:
        figures.rates << CloseFigures::RateFigure{
            .rate = query.value(7).toDouble(), .net = amount, .vat = amountOut};
        break;
    case Section::Waiters:
        figures.waiters << CloseFigures::Named{.key = key, .name = description, .amount = amount};
        break;
    case Section::Movements:
        figures.movements << CloseFigures::Movement{
            .date = QDate::fromString(query.value(10).toString(), Qt::ISODate),
            .description = description,
            .payment = query.value(3).toString(),
            .count = count,
            .in = amount,
            .out = amountOut};
        break;
    case Section::Pieces:
        figures.pieces << CloseFigures::Pieces{.value = amount, .count = count};
        break;
    }
}

} // namespace

Period fnOpenPeriod(const QDate &day)
{
    // The open period starts the day after the last close that ended before the given day and ends
    // on that day.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT MAX(dtAl) FROM tblChiusure WHERE dtAl < ?"));
    query.addBindValue(isoDate(day));
    // MAX over no rows returns one NULL row, which marks a database never closed before the day.
    if (query.exec() && query.next() && !query.value(0).isNull())
        return {QDate::fromString(query.value(0).toString(), Qt::ISODate).addDays(1), day};
    // Never closed: from the first day anything was written.
    QDate first = day;
    // The earliest document or movement dated on or before the day starts the period; with
    // neither, the period is the day alone.
    for (const char *table : {"tblDocumentiFiscali", "tblMovimentiCassa"}) {
        QSqlQuery earliest(mdlDatabase::fnMainDatabase());
        earliest.prepare(QStringLiteral("SELECT MIN(dtData) FROM ") + QString::fromLatin1(table) +
                         QStringLiteral(" WHERE dtData <= ?"));
        earliest.addBindValue(isoDate(day));
        if (earliest.exec() && earliest.next() && !earliest.value(0).isNull())
            first = qMin(first, QDate::fromString(earliest.value(0).toString(), Qt::ISODate));
    }
    return {first, day};
}

CloseFigures fnFigures(const Period &period)
{
    // If any read fails, the figures hold only the period's dates and default values.
    return readFigures(period).value_or(CloseFigures{.from = period.from, .to = period.to});
}

qint64 fnClosingOf(const QDate &day)
{
    // An invalid day belongs to no close.
    if (!day.isValid())
        return 0;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // The close whose range covers the day; 0 when none, -1 when the query fails.
    query.prepare(
        QStringLiteral("SELECT lNumero FROM tblChiusure WHERE dtAl >= ? AND dtDal <= ? LIMIT 1"));
    query.addBindValue(isoDate(day));
    query.addBindValue(isoDate(day));
    if (!query.exec())
        return -1;
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 fnClosingOfRecord(const QString &table, const QString &keyField, qint64 key)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // The table and key field are joined into the SQL text and the key value is bound; a record
    // not found gives 0, one found gives the close covering its dtData.
    query.prepare(QStringLiteral("SELECT dtData FROM ") + table + QStringLiteral(" WHERE ") +
                  keyField + QStringLiteral(" = ?"));
    query.addBindValue(key);
    if (!query.exec())
        return -1;
    return query.next() ? fnClosingOf(QDate::fromString(query.value(0).toString(), Qt::ISODate))
                        : 0;
}

QString fnClosedMessage(qint64 number)
{
    // The close's number fills the text's first placeholder.
    return ScreenTexts(QStringLiteral("mdlChiusure"))
        .text(QStringLiteral("Periodo Chiuso"))
        .arg(number);
}

CloseResult fnClose(const Period &period, std::optional<Money> counted,
                    const QList<CloseFigures::Pieces> &pieces, const QDate &today)
{
    CloseResult result;
    if (!validPeriod(period, today)) {
        result.refusal = Refusal::Period;
        return result;
    }
    // Counted pieces, when given, replace the counted amount with their sum.
    if (!pieces.isEmpty()) {
        Money sum;
        for (const CloseFigures::Pieces &piece : pieces)
            sum += piece.amount();
        counted = sum;
    }
    // A counted amount that does not fit is refused before anything is read or written.
    if (counted && !counted->fits()) {
        result.refusal = Refusal::Counted;
        return result;
    }
    // The figures are read inside the transaction that stores them: no document or movement of
    // the period is written in between, and none after it.
    const bool stored = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        // Failed is the default, so every return false below reports a failure unless it sets
        // another refusal first.
        result.refusal = Refusal::Failed;
        const qint64 overlapping = overlappingClose(period);
        // An overlapping close refuses with its number; -1 means the check itself failed and the
        // result stays Failed.
        if (overlapping != 0) {
            if (overlapping > 0) {
                result.refusal = Refusal::Closed;
                result.closedBy = overlapping;
            }
            return false;
        }
        std::optional<CloseFigures> figures = readFigures(period);
        const qint64 number = nextNumber();
        const qint64 key = mdlDatabase::fnGetFreeID(Closes);
        // Missing figures, a number or a key of 0 end the transaction without writing.
        if (!figures || number <= 0 || key <= 0)
            return false;
        figures->number = number;
        // counted stays false for a close made without a count, and countedCash is then zero.
        figures->counted = counted.has_value();
        figures->countedCash = counted.value_or(Money());
        figures->pieces = pieces;
        if (!writeClose(key, *figures))
            return false;
        // The change is noted inside the same transaction, with the close's new key.
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), Closes, key);
        result.figures = *figures;
        result.refusal = Refusal::None;
        return true;
    });
    // The lambda may have set None before the commit failed; the result then reports Failed.
    if (!stored && result.refusal == Refusal::None)
        result.refusal = Refusal::Failed;
    return result;
}

bool fnCloseEveryDay(const QDate &from, const QDate &before)
{
    // All in one transaction: each close's own is then a savepoint, and the file is written
    // once.
    return mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        // One close per day from from up to the day before before; before also serves as today, so
        // no later day is accepted.
        for (QDate day = from; day < before; day = day.addDays(1)) {
            // The day's figures are read only to take their expected cash as the count; inside the
            // transaction each day's opening float comes from the close written for the previous
            // day in this loop.
            const CloseFigures figures = fnFigures({day, day});
            // Any refused day, one already closed for instance, ends the loop and the transaction
            // returns false.
            if (!fnClose({day, day}, figures.expectedCash(), {}, before).closed())
                return false;
        }
        return true;
    });
}

std::optional<CloseFigures> fnLoad(qint64 number)
{
    // The header is looked up by the close's number; its id then selects the lines.
    QSqlQuery header(mdlDatabase::fnMainDatabase());
    header.prepare(QStringLiteral("SELECT IDChiusura, dtDal, dtAl, sMomento, dFondoCassa, "
                                  "dContantiAttesi, dContato, bContato, lCoperti, dSconti FROM "
                                  "tblChiusure WHERE lNumero = ?"));
    header.addBindValue(number);
    // An unknown number or a failed query gives nullopt.
    if (!header.exec() || !header.next())
        return std::nullopt;
    CloseFigures figures{.number = number,
                         .from = QDate::fromString(header.value(1).toString(), Qt::ISODate),
                         .to = QDate::fromString(header.value(2).toString(), Qt::ISODate),
                         .made = QDateTime::fromString(header.value(3).toString(), Qt::ISODate),
                         .discounts = Money::fromStored(header.value(9)),
                         .covers = header.value(8).toLongLong(),
                         .openingFloat = Money::fromStored(header.value(4)),
                         .counted = header.value(7).toInt() != 0,
                         .countedCash = Money::fromStored(header.value(6))};
    // The expected cash is stored, the flow behind it is what it adds to the float.
    figures.cashFlow = Money::fromStored(header.value(5)) - figures.openingFloat;
    QSqlQuery lines(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(lines);
    // Ordered by section, then by line id, so each section's lines come back together.
    lines.prepare(QStringLiteral("SELECT iSezione, lChiave, sDescrizione, sDettaglio, lConteggio, "
                                 "lPrimo, lUltimo, dAliquota, dImporto, dImportoUscita, dtData "
                                 "FROM tblChiusureVoci WHERE IDChiusura = ? ORDER BY iSezione, "
                                 "IDChiusuraVoce"));
    lines.addBindValue(header.value(0));
    if (!lines.exec())
        return std::nullopt;
    // Each line is added to the list of its section.
    while (lines.next())
        readLine(lines, figures);
    return figures;
}

QList<CloseFigures> fnHistory(const Period &period)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Closes ending within the period, the latest first; a close that started before the period
    // but ends inside it is included.
    query.prepare(QStringLiteral("SELECT lNumero FROM tblChiusure WHERE dtAl >= ? AND dtAl <= ? "
                                 "ORDER BY dtAl DESC"));
    query.addBindValue(isoDate(period.from));
    query.addBindValue(isoDate(period.to));
    QList<qint64> numbers;
    // A failed query leaves the list empty; the numbers are collected first and each close is then
    // loaded with its own queries.
    if (query.exec()) {
        while (query.next())
            numbers << query.value(0).toLongLong();
    }
    QList<CloseFigures> closes;
    for (const qint64 number : numbers) {
        // A close that cannot be loaded is left out.
        if (std::optional<CloseFigures> close = fnLoad(number))
            closes << *close;
    }
    return closes;
}

namespace {

// "1234,56": no thousands separator, so that a spreadsheet reads the field as one number.
QString csvAmount(Money amount)
{
    // Sign and magnitude are written apart so the cents keep two digits: -123456 gives "-1234,56",
    // 5 gives "0,05".
    const qint64 magnitude = amount.cents() < 0 ? -amount.cents() : amount.cents();
    return (amount.cents() < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString csvRate(double rate)
{
    // Two decimals with a comma: 22 gives "22,00".
    return QString::number(rate, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString fnCsv(const QList<CloseFigures> &closes, const QStringList &headings)
{
    // The first line is the headings; each row after it holds number, from, to, rate, net, VAT,
    // takings, discounts and covers, joined with semicolons.
    QStringList lines{headings.join(QLatin1Char(';'))};
    for (const CloseFigures &close : closes) {
        const QStringList common = {QString::number(close.number),
                                    close.from.toString(QStringLiteral("dd/MM/yyyy")),
                                    close.to.toString(QStringLiteral("dd/MM/yyyy"))};
        const QStringList totals = {csvAmount(close.takings()), csvAmount(close.discounts),
                                    QString::number(close.covers)};
        QList<CloseFigures::RateFigure> rates = close.rates;
        // A close without rates still gets one row, with a zero rate and zero amounts.
        if (rates.isEmpty())
            rates << CloseFigures::RateFigure{};
        // A close with several rates repeats its number, dates and totals on each rate's row.
        for (const CloseFigures::RateFigure &rate : rates)
            lines << (common +
                      QStringList{csvRate(rate.rate), csvAmount(rate.net), csvAmount(rate.vat)} +
                      totals)
                         .join(QLatin1Char(';'));
    }
    // Lines end with CR LF, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace mdlChiusure
