/*
 * Holds typed item lines as a flat Qt table whose columns are the Field values given at
 * construction, turning a line into text only when a view asks for the display role. Headings and
 * the two ServedFlag texts are set from outside and kept beside the lines. Changes go through
 * setLines, append, replace and remove, each wrapped in the model's reset, insert, change or
 * remove notifications so attached views stay in step. place combines rowOfKey, totalThatFits,
 * makeKey and replace or append to take a line from the row dialog, with the key tying a line to
 * its row.
 */
#include "itemlinemodel.h"

#include <QSet>

namespace {

// The numeric fields; they are right-aligned both in cells and in headings.
bool isFigure(ItemLineModel::Field field)
{
    using Field = ItemLineModel::Field;
    return field == Field::Price || field == Field::Quantity || field == Field::Total ||
           field == Field::Served;
}

// Zero-pads to width: digits(42, 8) gives "00000042". A longer number is not cut, which is why
// makeKey rejects values above 99999999.
QString digits(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

} // namespace

ItemLineModel::ItemLineModel(const QList<Field> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{}

int ItemLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ItemLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ItemLineModel::text(const ItemLine &line, Field field) const
{
    switch (field) {
    case Field::Item:
        // A line with item 0 shows an empty cell rather than 0.
        return line.item != 0 ? QString::number(line.item) : QString();
    case Field::InternalCode:
        return line.internalCode;
    case Field::Description:
        return line.description;
    case Field::Price:
        return line.price.text();
    case Field::Quantity:
        return line.quantity.text();
    case Field::Total:
        return line.total.text();
    case Field::Barcode:
        return line.barcode;
    case Field::Unit:
        return QString::number(line.unit);
    case Field::Vat:
        return QString::number(line.vat);
    case Field::Served:
        return line.served.text();
    case Field::Note:
        return line.note;
    case Field::ServedFlag:
        return line.isServed() ? m_yes : m_no;
    }
    return {};
}

QVariant ItemLineModel::data(const QModelIndex &index, int role) const
{
    // A stale index, with a row or column past the current lists, gives an empty value instead of
    // reaching at().
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= m_columns.size())
        return {};
    const ItemLine &line = m_lines.at(index.row());
    const Field field = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(line, field);
    case Qt::TextAlignmentRole:
        if (isFigure(field))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    // KeyRole ignores the column, so any cell of a row gives that line's key.
    case KeyRole:
        return line.key;
    default:
        return {};
    }
}

QVariant ItemLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.value(section);
    if (role == Qt::TextAlignmentRole && isFigure(m_columns.at(section)))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

bool ItemLineModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                  int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return false;
    if (role == Qt::TextAlignmentRole)
        return true;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    // Headings may be set in any order: setting section 3 first pads sections 0 to 2 with empty
    // strings.
    while (m_headings.size() <= section)
        m_headings << QString();
    m_headings[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ItemLineModel::setFlagTexts(const QString &yes, const QString &no)
{
    m_yes = yes;
    m_no = no;
    // The first ServedFlag column is refreshed; nothing is signalled when there are no lines,
    // since the last row would be index -1.
    const int column = int(m_columns.indexOf(Field::ServedFlag));
    if (column >= 0 && !m_lines.isEmpty())
        emit dataChanged(index(0, column), index(int(m_lines.size()) - 1, column));
}

int ItemLineModel::rowOfKey(const QString &key) const
{
    // An empty key never matches, so a line without a key cannot be found by key.
    if (key.isEmpty())
        return -1;
    for (int row = 0; row < m_lines.size(); ++row) {
        if (m_lines.at(row).key == key)
            return row;
    }
    return -1;
}

void ItemLineModel::setLines(const QList<ItemLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int ItemLineModel::append(ItemLine line)
{
    // A line arriving without a key gets one built from ITM, 01 and its item number, unique among
    // the current lines.
    if (line.key.isEmpty())
        line.key = makeKey(QStringLiteral("ITM"), QStringLiteral("01"), line.item, 0);
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines << line;
    endInsertRows();
    return row;
}

std::optional<int> ItemLineModel::place(ItemLine line, const QString &prefix, const QString &infix)
{
    // -1 marks a new line; a non-empty key that no row carries refuses the line before anything
    // changes.
    const int edited = line.key.isEmpty() ? -1 : rowOfKey(line.key);
    if (!line.key.isEmpty() && edited < 0)
        return std::nullopt;
    // The total is recomputed from price and quantity; passing edited leaves that row's old total
    // out of the check, so an edited line is not counted twice.
    const std::optional<Money> total = totalThatFits(edited, line.price, line.quantity);
    if (!total)
        return std::nullopt;
    line.total = *total;
    if (edited >= 0) {
        replace(edited, line);
        return edited;
    }
    // A new line gets a key from the caller's prefix and infix; if makeKey gives an empty key,
    // append builds one with ITM and 01 instead.
    line.key = makeKey(prefix, infix, line.item, 0);
    return append(line);
}

void ItemLineModel::replace(int row, ItemLine line)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // The row keeps its own key whatever the incoming line carries, so rowOfKey keeps finding it.
    line.key = m_lines.at(row).key;
    m_lines[row] = line;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void ItemLineModel::remove(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

QString ItemLineModel::makeKey(const QString &prefix, const QString &infix, qint64 number1,
                               qint64 number2) const
{
    if (prefix.size() != 3 || infix.size() != 2 || number1 < 0 || number2 < 0 ||
        number1 > 99999999 || number2 > 99999999)
        return {};
    // Every key in use is collected so the counter skips them: with prefix ITM, infix 01, number1
    // 42 and number2 0 the stem is ITM010000004200000000, which gets 0001, or 0002 if that key is
    // taken, and so on; empty when all 9999 are used.
    QSet<QString> used;
    for (const ItemLine &line : m_lines)
        used.insert(line.key);
    const QString stem = prefix + infix + digits(number1, 8) + digits(number2, 8);
    for (int counter = 1; counter <= 9999; ++counter) {
        const QString key = stem + digits(counter, 4);
        if (!used.contains(key))
            return key;
    }
    return {};
}

Money ItemLineModel::sumOfTotals() const
{
    Money sum;
    for (const ItemLine &line : m_lines)
        sum += line.total;
    return sum;
}

std::optional<Money> ItemLineModel::totalThatFits(int replaced, Money price,
                                                  Quantity quantity) const
{
    const std::optional<Money> total = price.checkedTimes(quantity);
    if (!total)
        return std::nullopt;
    Money sum = *total;
    // The sum starts from the new total and adds every other row; row replaced is skipped, and -1
    // skips none. Money::fits judges the grand sum, but the line's own total is what is returned.
    for (int row = 0; row < m_lines.size(); ++row) {
        if (row != replaced)
            sum += m_lines.at(row).total;
    }
    return sum.fits() ? total : std::nullopt;
}
