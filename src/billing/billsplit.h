#pragma once

#include "billing/documentservice.h"
#include "billing/mdldocumenti.h"
#include "dining/mdltavoli.h"
#include "settings/money.h"
#include "settings/quantity.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

// A table's bill split up: rows and quantities taken into separate documents until nothing is
// left, and a bill paid in equal parts. Every separate document is an ordinary fiscal document
// saved by fnSave, which records what it billed on the table's order rows.
namespace mdlDocumenti {

// An amount in `parts` equal parts to the cent; the cents that do not divide go one by one to
// the first parts (100,00 in 3: 33,34 + 33,33 + 33,33). Nothing for fewer than one part.
QList<Money> fnEqualParts(Money total, int parts);

// What a separate document takes of the lines left to bill (fnTableLines): for each chosen
// order row the quantity chosen, in the order of the lines. A row of whole pieces is taken in
// whole pieces, a weighed one all at once, so that its parts add up to its total to the cent
// (a price times whole pieces needs no rounding); nothing when a
// quantity is neither, exceeds what is left or names a row not left to bill. Rows chosen at 0
// are left out.
std::optional<QList<Line>> fnChosenLines(const QList<Line> &left,
                                         const QHash<qint64, Quantity> &chosen);

// The bill of a table, or part of it, as a definitive receipt made out to the table's customer,
// dated `date`, numbered as the program proposes, paid in as many equal parts as payment types
// are given (one: the whole amount), the first part's type naming the document's payment.
FiscalDocument fnTableReceipt(qint64 table, const mdlTavoli::TableState &seen,
                              const QList<Line> &lines, const QList<qint64> &payments,
                              const QDate &date);

} // namespace mdlDocumenti
