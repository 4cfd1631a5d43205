/*
 * Backs LookupModel. open() fixes the query's order: the text fields' order, then the key. It then
 * opens a RecordSource, whose records become rows shifted down by the optional blank row. Entry
 * texts are built on demand by the text builder from the columns that resolveColumns found. Sort
 * keys come from stored sort columns when every field has one, and otherwise from the built text.
 * A key-to-row hash is built lazily and dropped by forgetKeys on each open and refresh. Text
 * searches halve the row range through partitionPoint when m_textOrdered holds, and otherwise scan
 * rows in order. Ticks live by key in m_ticked.
 */
#include "lookupmodel.h"

#include "data/mdldatabase.h"
#include "data/schema.h"
#include "data/textrules.h"

#include <algorithm>

namespace {

// True when every field is a text field of the table: then ordering the records as people read
// the fields orders them as people read the text made of them.
bool allTextFields(const QString &table, const QStringList &fields)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    // An unknown table or an empty field list counts as not in text order, so
    // firstRowBeginningWith scans instead of halving.
    if (!def || fields.isEmpty())
        return false;
    // A single field that is missing from the table, or is of any other type, makes the whole
    // answer false.
    return std::all_of(fields.cbegin(), fields.cend(), [def](const QString &field) {
        const FieldDef *fieldDef = def->field(field);
        return fieldDef && fieldDef->type == FieldType::Text;
    });
}

} // namespace

// fnJoinedText is the builder until setTextBuilder is called.
LookupModel::LookupModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_source(new RecordSource(this))
    , m_textBuilder(&LookupModel::fnJoinedText)
{}

QString LookupModel::fnJoinedText(const QVariantList &values, qint64)
{
    QString text;
    // With values ("Rossi", "Mario", "C001"), the text grows from "Rossi" to "Rossi Mario" to
    // "Rossi Mario [C001]". A fourth value would add another bracketed part, and no values give an
    // empty text. The key is not used.
    for (int i = 0; i < values.size(); ++i) {
        const QString value = values.at(i).toString();
        if (i == 0)
            text = value;
        else if (i == 1)
            text += QLatin1Char(' ') + value;
        else
            text += QStringLiteral(" [") + value + QLatin1Char(']');
    }
    return text;
}

bool LookupModel::open(const RecordQuery &query, const QStringList &textFields, bool withBlank)
{
    // The reset spans the whole reopen, so views ask for rowCount again only once the source is
    // open.
    beginResetModel();
    m_query = query;
    const TableDef *def = mdlSchema::fnFindTable(query.table);
    QStringList order = {mdlDatabase::fnOrderBy(query.table, textFields)};
    if (def && def->hasKey)
        order << def->keyField(); // the same order every time, homonyms included
    // An empty order clause is dropped so that join leaves no stray comma. If there is no
    // text-field clause, the order is the key field alone.
    order.removeAll(QString());
    m_query.orderBy = order.join(QStringLiteral(", "));
    m_textFields = textFields;
    // A blank row is row 0 and shifts every record down by one: record 0 becomes row 1.
    m_blankRows = withBlank ? 1 : 0;
    m_textOrdered = allTextFields(query.table, textFields);
    // An unknown table leaves the model closed without opening the source. listedCount then gives
    // 0, so only the blank row can show.
    m_open = def && mdlDatabase::fnOpenRecordSource(*m_source, m_query);
    // resolveColumns asks the source for its field indexes, so it follows the open.
    resolveColumns();
    forgetKeys();
    endResetModel();
    return m_open;
}

bool LookupModel::refresh()
{
    // Without a table there is nothing to re-read. False is returned and no reset is signalled.
    if (m_query.table.isEmpty())
        return false;
    beginResetModel();
    // The source re-runs its own query, so the order set by open() is kept.
    m_open = m_source->refresh();
    resolveColumns();
    forgetKeys();
    endResetModel();
    return m_open;
}

void LookupModel::setTextBuilder(TextBuilder builder)
{
    beginResetModel();
    // An empty function is replaced by fnJoinedText, so m_textBuilder can always be called. The
    // key hash is kept, because a new builder moves no row.
    m_textBuilder = builder ? std::move(builder) : TextBuilder(&LookupModel::fnJoinedText);
    endResetModel();
}

void LookupModel::resolveColumns()
{
    m_columns.clear();
    m_sortColumns.clear();
    const TableDef *def = mdlSchema::fnFindTable(m_query.table);
    bool everySorted = def != nullptr;
    for (const QString &field : std::as_const(m_textFields)) {
        m_columns << m_source->fieldIndex(field);
        const int sortColumn =
            def ? m_source->fieldIndex(mdlSchema::fnSortColumn(*def, field)) : -1;
        everySorted = everySorted && sortColumn >= 0;
        m_sortColumns << sortColumn;
    }
    // If a single text field has no sort column, or the table is unknown, m_sortColumns is
    // emptied. sortKeyOfRow then builds every sort key from the row's text instead.
    if (!everySorted)
        m_sortColumns.clear();
}

void LookupModel::forgetKeys()
{
    m_rowOfKey.clear();
    // Rows may have moved, so the hash is rebuilt on the next rowOfKey and the text count starts
    // again.
    m_rowOfKeyKnown = false;
    m_textsBuilt = 0;
}

int LookupModel::listedCount() const
{
    return m_open ? m_source->recordCount() : 0;
}

int LookupModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : m_blankRows + listedCount();
}

qint64 LookupModel::keyOfRow(int row) const
{
    // With a blank row, row 0 gives 0 and row 1 gives record 0's key. Rows past the end also give
    // 0.
    const int listed = row - m_blankRows;
    if (listed < 0 || listed >= listedCount())
        return 0;
    return m_source->keyOfRow(listed).toLongLong();
}

int LookupModel::rowOfKey(qint64 key) const
{
    // Key 0 returns the blank row before the hash is consulted. Without a blank row, 0 is looked
    // up like any other key.
    if (key == 0 && hasBlank())
        return 0;
    // The first call walks every listed key once; later calls are hash look-ups until forgetKeys.
    // Were two records to share a key, the later row would win, since insert overwrites.
    if (!m_rowOfKeyKnown) {
        const int count = listedCount();
        m_rowOfKey.reserve(count);
        for (int listed = 0; listed < count; ++listed)
            m_rowOfKey.insert(m_source->keyOfRow(listed).toLongLong(), listed + m_blankRows);
        m_rowOfKeyKnown = true;
    }
    return m_rowOfKey.value(key, -1);
}

QString LookupModel::textOfRow(int row) const
{
    const int listed = row - m_blankRows;
    if (listed < 0 || listed >= listedCount())
        return QString();
    QVariantList values;
    values.reserve(m_columns.size());
    for (const int column : m_columns)
        values << m_source->valueAt(listed, column);
    // Counted on every build, including repeat builds of the same row, because texts are not
    // cached.
    ++m_textsBuilt;
    return m_textBuilder(values, keyOfRow(row));
}

QString LookupModel::sortKeyOfRow(int row) const
{
    const int listed = row - m_blankRows;
    // Sort columns are used only when resolved for every field and when the row is a listed
    // record. The blank row falls through to textOfRow, which gives an empty text.
    if (!m_sortColumns.isEmpty() && listed >= 0 && listed < listedCount()) {
        // The text made of the stored sort keys is the text's sort key, since the keys fold
        // letter by letter: read by the record's key alone, without a page of whole records.
        const QVariantList keys = m_source->valuesAt(listed, m_sortColumns);
        // If valuesAt returns fewer values than there are columns, the sort key is built from the
        // whole record's text instead.
        if (keys.size() == m_sortColumns.size())
            return mdlTextRules::fnSortKey(m_textBuilder(keys, keyOfRow(row)));
    }
    return mdlTextRules::fnSortKey(textOfRow(row));
}

int LookupModel::partitionPoint(int first, int last,
                                const std::function<bool(const QString &sortKey)> &before) const
{
    while (first < last) {
        // Taking half the span rather than (first + last) / 2 keeps the sum from overflowing.
        const int middle = first + (last - first) / 2;
        // With sort keys a, b, b, c and before meaning key < b, the search goes 0..4, then middle
        // 2 (false, last=2), middle 1 (false, last=1), middle 0 (true, first=1). It returns 1, the
        // first b.
        if (before(sortKeyOfRow(middle)))
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

std::pair<int, int> LookupModel::rowsBeginningWith(const QString &text) const
{
    const QString key = mdlTextRules::fnSortKey(text);
    // The row count includes the blank row, whose sort key is read like any other. With sort keys
    // ros, rossi, rossini, rota and key ross, first is 1 and last is 3.
    const int first = partitionPoint(0, rowCount(), [&](const QString &row) { return row < key; });
    // Every text that begins with the key sorts right after it, before any other greater text.
    const int last = partitionPoint(
        first, rowCount(), [&](const QString &row) { return row < key || row.startsWith(key); });
    return {first, last};
}

std::pair<int, int> LookupModel::rowsWithSortKey(const QString &key) const
{
    const int first = partitionPoint(0, rowCount(), [&](const QString &row) { return row < key; });
    // Using <= keeps every row whose sort key equals key, so last is one past the run of equal
    // keys.
    const int last =
        partitionPoint(first, rowCount(), [&](const QString &row) { return row <= key; });
    return {first, last};
}

int LookupModel::firstRowBeginningWith(const QString &text) const
{
    const QString key = mdlTextRules::fnSortKey(text);
    if (m_textOrdered) {
        // The first text not below it, found by halving: it begins with it or none does.
        const int first =
            partitionPoint(0, rowCount(), [&](const QString &row) { return row < key; });
        // first equals rowCount when every key is smaller, so it is bounded before its sort key is
        // read.
        return first < rowCount() && sortKeyOfRow(first).startsWith(key) ? first : -1;
    }
    // A list not in text order (a number among the fields) is short: looked through.
    for (int row = 0; row < rowCount(); ++row) {
        // Each row looked at builds its sort key, so a miss reads every row.
        if (sortKeyOfRow(row).startsWith(key))
            return row;
    }
    return -1;
}

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty value without reaching the source.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textOfRow(row);
    // The key as UserRole is what findData and itemData see; the blank row gives 0.
    case Qt::UserRole:
        return keyOfRow(row);
    case Qt::CheckStateRole:
        // The blank row never carries a check state, even in a checkable model.
        if (m_checkable && row >= m_blankRows)
            return isTicked(row) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags LookupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Ticks are turned over by the screen (a click anywhere on the line), not by the view.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndexList LookupModel::match(const QModelIndex &start, int role, const QVariant &value,
                                   int hits, Qt::MatchFlags flags) const
{
    // Only the match type bits are compared here. Case, wrap and recursion flags are read on their
    // own.
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    // The shortcuts apply only to a non-recursive search that starts in this model's single
    // column. Anything else goes to the base class, which walks the rows.
    const bool ownRows = start.isValid() && start.model() == this && start.column() == 0 &&
                         !(flags & Qt::MatchRecursive);
    if (ownRows && role == Qt::UserRole && how == Qt::MatchExactly) {
        bool isNumber = false;
        const qint64 key = value.toLongLong(&isNumber);
        const int row = isNumber ? rowOfKey(key) : -1;
        // The hash gives at most one row, so hits matters only when it is 0. A row before start is
        // found only with MatchWrap.
        if (row < 0 || hits == 0 || (row < start.row() && !(flags & Qt::MatchWrap)))
            return {};
        return {index(row)};
    }
    const bool textMatch =
        how == Qt::MatchExactly || how == Qt::MatchFixedString || how == Qt::MatchStartsWith;
    // Halving needs rows in text order. Otherwise the base class builds every row's text.
    if (ownRows && m_textOrdered && (role == Qt::DisplayRole || role == Qt::EditRole) &&
        textMatch && value.canConvert<QString>())
        return matchText(start.row(), value.toString(), hits, flags);
    return QAbstractListModel::match(start, role, value, hits, flags);
}

QModelIndexList LookupModel::matchText(int start, const QString &text, int hits,
                                       Qt::MatchFlags flags) const
{
    // MatchStartsWith narrows to rows whose sort key begins with the text's sort key. MatchExactly
    // and MatchFixedString narrow to rows whose sort key equals it.
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    const Qt::CaseSensitivity caseRule =
        flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The candidates share the text's sort key (or begin with it): a short run of rows found
    // by halving. Only the finer rules read their texts.
    const auto [first, last] = how == Qt::MatchStartsWith
                                   ? rowsBeginningWith(text)
                                   : rowsWithSortKey(mdlTextRules::fnSortKey(text));
    // MatchExactly compares the whole text to the letter, and MatchFixedString compares it under
    // caseRule. A case-insensitive MatchStartsWith accepts the whole run; a case-sensitive one
    // also demands the literal prefix.
    const auto accepts = [&](int row) {
        if (how == Qt::MatchExactly)
            return textOfRow(row) == text;
        if (how == Qt::MatchFixedString)
            return textOfRow(row).compare(text, caseRule) == 0;
        // Beginning with it ignoring case and accents; to the letter when asked.
        return caseRule == Qt::CaseInsensitive || textOfRow(row).startsWith(text);
    };
    QModelIndexList found;
    const auto scan = [&](int from, int to) {
        // hits below 0 means no limit.
        for (int row = from; row < to && (hits < 0 || found.size() < hits); ++row) {
            if (accepts(row))
                found << index(row);
        }
    };
    // The scan runs from start to the end of the run, then, with MatchWrap, from the run's start
    // up to start. For a run 3..7 and start 5, rows 5 and 6 come before rows 3 and 4.
    scan(qMax(first, start), last);
    if (flags & Qt::MatchWrap)
        scan(first, qMin(start, last));
    return found;
}

void LookupModel::setCheckable(bool checkable)
{
    if (checkable == m_checkable)
        return;
    m_checkable = checkable;
    // Every row's check state shows or hides at once. An empty model emits nothing.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

bool LookupModel::isTicked(int row) const
{
    return row >= m_blankRows && row < rowCount() && m_ticked.contains(keyOfRow(row));
}

void LookupModel::setTicked(int row, bool ticked)
{
    // The blank row, out-of-range rows and unchanged ticks return quietly, with no signal.
    if (row < m_blankRows || row >= rowCount() || isTicked(row) == ticked)
        return;
    if (ticked)
        m_ticked.insert(keyOfRow(row));
    else
        m_ticked.remove(keyOfRow(row));
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void LookupModel::tickAll()
{
    const int count = rowCount();
    // Ticks already held, even for unlisted keys, are kept and added to.
    m_ticked.reserve(m_ticked.size() + count);
    for (int row = m_blankRows; row < count; ++row)
        m_ticked.insert(keyOfRow(row));
    if (count > 0)
        emit dataChanged(index(0), index(count - 1), {Qt::CheckStateRole});
}

void LookupModel::setTickedKeys(const QSet<qint64> &keys)
{
    // The set is replaced whole. Keys not listed now show as ticked once a re-read lists them.
    m_ticked = keys;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

QList<qint64> LookupModel::listedTickedKeys() const
{
    QList<int> rows;
    // Unlisted keys (-1) and key 0 on the blank row (row 0) fall below m_blankRows and are
    // dropped. Sorting the rows gives list order.
    for (const qint64 key : m_ticked) {
        const int row = rowOfKey(key);
        if (row >= m_blankRows)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    QList<qint64> keys;
    keys.reserve(rows.size());
    for (const int row : std::as_const(rows))
        keys << keyOfRow(row);
    return keys;
}
