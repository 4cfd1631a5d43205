/*
 * Splits a table's bill into separate documents. fnEqualParts divides a total in whole cents.
 * fnChosenLines turns the quantity chosen for each order row into the lines a separate document
 * bills, rejecting the whole choice when any part is invalid. fnTableReceipt builds a definitive
 * receipt from such lines, numbered as the program proposes, and spreads its gross over the
 * payment types with fnEqualParts.
 */
#include "billsplit.h"

#include "billing/mdlprogressivi.h"
#include "data/fixedrows.h"

#include <cstdlib>

namespace mdlDocumenti {

QList<Money> fnEqualParts(Money total, int parts)
{
    QList<Money> result;
    if (parts < 1)
        return result;
    // Division truncates towards 0: the remainder has the total's sign, a cent of it to each
    // of the first parts.
    const qint64 share = total.cents() / parts;
    const qint64 remainder = total.cents() % parts;
    const qint64 cent = remainder < 0 ? -1 : 1;
    for (int i = 0; i < parts; ++i)
        result << Money::fromCents(share + (i < std::abs(remainder) ? cent : 0));
    return result;
}

std::optional<QList<Line>> fnChosenLines(const QList<Line> &left,
                                         const QHash<qint64, Quantity> &chosen)
{
    QList<Line> lines;
    qsizetype found = 0;
    // Each line is a copy, so its quantity and total can be changed for the result.
    for (Line line : left) {
        const auto wanted = chosen.constFind(line.order);
        // found counts the chosen rows matched among the lines, including those chosen at zero.
        if (line.order == 0 || wanted == chosen.cend())
            continue;
        ++found;
        const Quantity quantity = *wanted;
        if (quantity.isZero())
            continue;
        // A weighed row (what is left of it not whole pieces) is taken all at once.
        const bool pieces = line.quantity.thousandths() % 1000 == 0;
        const bool whole = quantity.thousandths() % 1000 == 0;
        // On a row of 3 pieces, 1.5 is refused; on a weighed row of 1.250, only 1.250 is accepted.
        if (quantity < Quantity() || quantity > line.quantity ||
            (pieces ? !whole : quantity != line.quantity))
            return std::nullopt;
        line.quantity = quantity;
        line.total = line.price.times(quantity);
        lines << line;
    }
    // A chosen order row missing from the lines makes the whole choice invalid.
    if (found != chosen.size())
        return std::nullopt;
    return lines;
}

FiscalDocument fnTableReceipt(qint64 table, const mdlTavoli::TableState &seen,
                              const QList<Line> &lines, const QList<qint64> &payments,
                              const QDate &date)
{
    constexpr qint64 Receipt = mdlFixedRows::DocumentoScontrino;
    FiscalDocument document{.type = Receipt,
                            .number = mdlProgressivi::fnProposedNumber(Receipt, date),
                            .numberProposed = true,
                            .date = date,
                            .holder = seen.occupant,
                            .payment = payments.value(0),
                            .definitive = true,
                            .table = table,
                            .tableRead = seen};
    Money gross;
    // The gross is recomputed as price times quantity rather than summed from the lines' totals.
    for (const Line &line : lines)
        gross += line.price.times(line.quantity);
    const QList<Money> amounts = fnEqualParts(gross, int(payments.size()));
    // Parts are written only for two or more payments. With one payment, the whole amount goes
    // under the document's payment; with none, payment is 0.
    if (payments.size() > 1) {
        for (qsizetype i = 0; i < payments.size(); ++i)
            document.parts << CashPart{.amount = amounts.at(i), .payment = payments.at(i)};
    }
    return document;
}

} // namespace mdlDocumenti
