/*
 * Builds, stores and reads the 25-character keys that top-level lines of a QTreeWidget carry under
 * ItemKeyRole, finds lines by key and sums numeric columns. fnMakeItemKey gathers the keys already
 * present and picks the first free counter, while fnItemKeyID reads the record numbers back from
 * fixed positions of such a key. On bad input each function shows the error box with a number and
 * its Italian description, then returns an empty or zero result. Child items are never looked at.
 */
#include "mdllistview.h"

#include "mdllanguage.h"
#include "mdlnumber.h"

#include <QSet>
#include <QTreeWidget>

#include <optional>

namespace mdlListView {

namespace {

// The error numbers and the system's descriptions shown by the error box.
constexpr int ErrorInvalidCall = 5;
constexpr int ErrorDivisionByZero = 11;
constexpr int ErrorObjectMissing = 91;

// Only 11 and 91 have their own text; 5 and any other number fall to the invalid-call text.
QString describe(int number)
{
    switch (number) {
    case ErrorDivisionByZero:
        return QStringLiteral("Divisione per zero");
    case ErrorObjectMissing:
        return QStringLiteral("Variabile oggetto non impostata");
    default:
        return QStringLiteral("Chiamata di routine o argomento non validi");
    }
}

void showError(int number)
{
    mdlLanguage::fnShowErrorBox(number, describe(number));
}

// Zero-padded decimal of the given width: digits(42, 8) gives "00000042".
QString digits(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// nullopt only for a division by zero; an unknown op gives 0 so the line adds nothing. Cells that
// are not numbers read as 0, so an empty divisor cell also counts as zero.
std::optional<double> lineValue(const QTreeWidgetItem *line, int column, int column2,
                                const QString &op)
{
    const double a = mdlNumber::fnToDouble(line->text(column));
    if (column2 == -1)
        return a;
    const double b = mdlNumber::fnToDouble(line->text(column2));
    if (op == QLatin1String("+"))
        return a + b;
    if (op == QLatin1String("-"))
        return a - b;
    if (op == QLatin1String("*"))
        return a * b;
    if (op == QLatin1String("/")) {
        if (b == 0)
            return std::nullopt;
        return a / b;
    }
    return 0.0;
}

} // namespace

QString fnMakeItemKey(const QTreeWidget *list, const QString &prefix, const QString &infix,
                      qint64 number1, qint64 number2)
{
    if (!list) {
        showError(ErrorObjectMissing);
        return QString();
    }
    // These limits make every key exactly 3 + 2 + 8 + 8 + 4 = 25 characters.
    if (prefix.size() != 3 || infix.size() != 2 || number1 < 0 || number2 < 0 ||
        number1 > 99999999 || number2 > 99999999) {
        showError(ErrorInvalidCall);
        return QString();
    }
    // Keys are gathered once so each counter tried is a set lookup; lines without a key add "".
    QSet<QString> used;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        used.insert(fnItemKey(list->topLevelItem(i)));
    // With "ITM", "01", 12 and 7 the stem is "ITM01" + "00000012" + "00000007", and the first free
    // key ends in "0001".
    const QString stem = prefix + infix + digits(number1, 8) + digits(number2, 8);
    for (int counter = 1; counter <= 9999; ++counter) {
        const QString key = stem + digits(counter, 4);
        if (!used.contains(key))
            return key;
    }
    // All 9999 counters are taken for this stem.
    showError(ErrorInvalidCall);
    return QString();
}

QString fnItemKey(const QTreeWidgetItem *line)
{
    return line ? line->data(0, ItemKeyRole).toString() : QString();
}

void fnSetItemKey(QTreeWidgetItem *line, const QString &key)
{
    if (line)
        line->setData(0, ItemKeyRole, key);
}

// Linear scan; with duplicate keys the first line wins. An empty key returns null at once, so
// lines without a key are never matched.
QTreeWidgetItem *fnFindItem(const QTreeWidget *list, const QString &key)
{
    if (!list || key.isEmpty())
        return nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (fnItemKey(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    }
    return nullptr;
}

qint64 fnItemKeyID(const QTreeWidgetItem *line, bool second)
{
    const QString key = fnItemKey(line);
    bool ok = false;
    // Offsets 5 and 13 skip the 3-character prefix and 2-character infix. Here the key is read
    // before any checks; a short key just yields shorter text.
    const qint64 id = key.mid(second ? 13 : 5, 8).toLongLong(&ok);
    // A null line shows error 91; a key under 21 characters or with non-digit ID text shows error
    // 5. Both return 0.
    if (!line || key.size() < 21 || !ok) {
        showError(line ? ErrorInvalidCall : ErrorObjectMissing);
        return 0;
    }
    return id;
}

bool fnHasSelection(const QTreeWidget *list)
{
    if (!list) {
        showError(ErrorObjectMissing);
        return false;
    }
    return list->topLevelItemCount() > 0 && !list->selectedItems().isEmpty();
}

double fnSumColumn(const QTreeWidget *list, int column, int column2, const QString &op)
{
    if (!list) {
        showError(ErrorObjectMissing);
        return 0.0;
    }
    // column2 of -1 means the single-column sum; any other value must be a real column.
    if (column < 0 || column >= list->columnCount() || column2 < -1 ||
        column2 >= list->columnCount()) {
        showError(ErrorInvalidCall);
        return 0.0;
    }
    double sum = 0.0;
    // One division by zero in any line drops the whole sum to 0 rather than skipping that line.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const std::optional<double> value = lineValue(list->topLevelItem(i), column, column2, op);
        if (!value) {
            showError(ErrorDivisionByZero);
            return 0.0;
        }
        sum += *value;
    }
    return sum;
}

} // namespace mdlListView
