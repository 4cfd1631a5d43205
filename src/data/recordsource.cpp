/*
 * Holds the rows of one query over a table, with a current position, and edits one record at a
 * time in a buffer that is written back with INSERT, UPDATE or DELETE. open builds the statement
 * and refresh reads it. When rows can be named by the update table's key, only keys are read, and
 * rows are fetched a page at a time when rowAt first needs them; otherwise all rows are read at
 * once. addNew or edit fill m_buffer, setValue changes it, update writes it into the rows, and
 * placeWritten moves a written row to where the order puts it.
 */
#include "recordsource.h"

#include "changenotifier.h"
#include "mdldatabase.h"
#include "schema.h"
#include "settings/mdlnumber.h"
#include "sqldialect.h"
#include "textrules.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

// Null when either the table or the field is missing from the schema.
const FieldDef *schemaField(const QString &table, const QString &field)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    return def ? def->field(field) : nullptr;
}

QVariant blankValue(const FieldDef *field)
{
    if (!field)
        return QVariant();
    // A new record's starting value by field type: the text default or empty text, no date, and
    // zero for numbers and booleans. A field outside the schema starts null.
    switch (field->type) {
    case FieldType::Text:
        return field->defaultText.isEmpty() ? QString() : field->defaultText;
    case FieldType::Date:
        return QVariant();
    case FieldType::Double:
    case FieldType::Single:
        return 0.0;
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Boolean:
        return 0;
    }
    return QVariant();
}

bool boolOf(const QVariant &value)
{
    // Text counts as true only as "1", "-1" or "true" in any case, after trimming, so "yes" and
    // "0" are false; other values follow QVariant::toBool.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text == QLatin1String("1") ||
               text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               text == QLatin1String("-1");
    }
    return value.toBool();
}

// Two stored values are the same: both NULL, or equal as numbers or as text.
bool sameStored(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    // If either side is text, both are compared as text, so "12" equals 12 but "12.0" does not;
    // otherwise they are compared as numbers, so 12 equals 12.0.
    if (aText || bText)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

// The sort column written beside a sorted field, with the value it takes from the field's text.
struct SortValue
{
    QString column;
    QVariant value;
};

SortValue sortValueOf(const QString &table, const QString &field, const QVariant &stored)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    const QString column = def ? mdlSchema::fnSortColumn(*def, field) : QString();
    // A field without a sort column gives an empty column, which callers test in order to skip it.
    // A NULL field gives a NULL key.
    if (column.isEmpty())
        return {};
    return {column,
            stored.isNull() ? QVariant() : QVariant(mdlTextRules::fnSortKey(stored.toString()))};
}

} // namespace

RecordSource::RecordSource(QObject *parent)
    : QObject(parent)
{}

RecordSource::~RecordSource() = default;

void RecordSource::setDatabase(const QSqlDatabase &db)
{
    m_db = db;
}

void RecordSource::setUpdateTable(const QString &table, const QString &keyField)
{
    m_table = table;
    m_keyField = keyField;
}

bool RecordSource::guessUpdateTable(const QString &sourceText)
{
    static const QRegularExpression tableName(QStringLiteral("^\\w+$"));
    // A bare word is taken as the table name itself.
    if (tableName.match(sourceText.trimmed()).hasMatch()) {
        m_table = sourceText.trimmed();
    } else {
        // A SELECT from one table, without joins, still writes to that table.
        static const QRegularExpression singleTable(
            QStringLiteral("^\\s*SELECT\\s.+?\\sFROM\\s+\\[?(\\w+)\\]?\\s*(?:WHERE\\s.*)?$"),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = singleTable.match(sourceText);
        // Only "SELECT ... FROM tbl", with at most a WHERE after it, matches, so "... FROM a ORDER
        // BY x" and "... FROM a, b" do not. A " JOIN " anywhere in the text rejects it. On failure
        // m_table stays as it was.
        if (!match.hasMatch() || sourceText.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive))
            return false;
        m_table = match.captured(1);
    }
    const TableDef *def = mdlSchema::fnFindTable(m_table);
    // A table outside the schema still counts as guessed, but it has no key field, so keyQuery
    // gives nothing and every row is read.
    m_keyField = def ? def->keyField() : QString();
    return true;
}

bool RecordSource::open(const RecordQuery &query)
{
    const TableDef *def = mdlSchema::fnFindTable(query.table);
    // Fails when the table is not in the schema, leaving the previous query and rows untouched.
    if (!def)
        return false;
    m_query = query;
    // The schema's spelling of the name is kept, not the caller's.
    m_table = def->name;
    m_keyField = def->keyField();
    const QString where =
        query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.where;
    // Without an ORDER BY, the key orders the rows.
    const QString order = query.orderBy.isEmpty() ? m_keyField : query.orderBy;
    m_select = QStringLiteral("SELECT * FROM ") + m_table + where +
               (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order);
    // These values fill the ? marks of the where, in order, for every statement that repeats it.
    m_values = query.values;
    return refresh();
}

bool RecordSource::open(const QString &sourceText, const QString &orderBy,
                        const QVariantList &values)
{
    m_query = RecordQuery();
    m_table.clear();
    m_keyField.clear();
    // The query is cleared first so that keyQuery takes the text path. The guess's result is not
    // needed: m_table simply stays empty when it fails, and addNew, edit and writeRecord then
    // refuse to write.
    guessUpdateTable(sourceText);
    static const QRegularExpression tableName(QStringLiteral("^\\w+$"));
    m_select = tableName.match(sourceText.trimmed()).hasMatch()
                   ? QStringLiteral("SELECT * FROM ") + sourceText.trimmed()
                   : sourceText;
    if (!orderBy.isEmpty())
        m_select += QStringLiteral(" ORDER BY ") + orderBy;
    m_values = values;
    return refresh();
}

QString RecordSource::keyQuery() const
{
    if (!m_query.table.isEmpty()) {
        if (m_keyField.isEmpty())
            return QString();
        const QString where =
            m_query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_query.where;
        // The key settles ties, so that a written record is placed where reading puts it.
        QString order = m_query.orderBy.isEmpty() ? m_keyField : m_query.orderBy;
        // The key-only statement has the same WHERE, so m_values fit it too. With key id, orderBy
        // "price DESC" gives "ORDER BY price DESC, id", while "price, id" is kept as it is.
        if (order.section(QLatin1Char(','), -1).trimmed().compare(m_keyField, Qt::CaseInsensitive))
            order += QStringLiteral(", ") + m_keyField;
        return QStringLiteral("SELECT ") + m_keyField + QStringLiteral(" FROM ") + m_table + where +
               QStringLiteral(" ORDER BY ") + order;
    }
    // "SELECT * FROM tbl ..." of the update table reads its keys with "SELECT key FROM tbl ...".
    static const QRegularExpression selectAll(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+(FROM\\s+\\[?(\\w+)\\]?.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = selectAll.match(m_select);
    // Text that is not a SELECT * of the update table, or a source without a key, gives an empty
    // string, and refresh then reads every row.
    if (m_keyField.isEmpty() || !match.hasMatch() ||
        match.captured(2).compare(m_table, Qt::CaseInsensitive) != 0)
        return QString();
    return QStringLiteral("SELECT ") + m_keyField + QLatin1Char(' ') + match.captured(1);
}

bool RecordSource::readAllRows(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const int columns = record.count();
    // Field names come from the result, so m_fields follows the statement's own columns.
    for (int i = 0; i < columns; ++i)
        m_fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        m_rows << std::move(row);
    }
    return !query.lastError().isValid();
}

bool RecordSource::readKeys(QSqlQuery &query)
{
    // The key-only result has one column, so the field names come from the table itself;
    // ensureLoaded later takes the columns of its SELECT * by position in this order.
    const QSqlRecord record = mdlDatabase::fnDialect(m_db).tableRecord(m_db, m_table);
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i);
    while (query.next())
        m_keys << query.value(0);
    // One empty list per key marks each row as not read yet.
    m_rows = QList<QVariantList>(m_keys.size());
    // No field names means the table could not be described, and the read fails.
    return !query.lastError().isValid() && !m_fields.isEmpty();
}

bool RecordSource::refresh()
{
    // Without setDatabase, the main database is used.
    if (!m_db.isValid())
        m_db = mdlDatabase::fnMainDatabase();
    if (m_editMode != EditState::Idle) {
        // A pending add or edit is dropped unsaved, since the rows it refers to are about to go.
        m_buffer.clear();
        setEditMode(EditState::Idle);
    }
    // aboutToReset comes before any list is cleared, so views still see the old rows while they
    // handle it.
    emit aboutToReset();
    m_rows.clear();
    m_keys.clear();
    m_fields.clear();
    m_lastError.clear();
    m_pageQuery.reset();
    // The prepared page and column statements belong to the old table and columns, so they are
    // rebuilt on demand.
    m_valuesQuery.reset();
    // Rows that another tool wrote get their sort keys before they are sorted by them.
    if (!m_table.isEmpty())
        mdlDatabase::fnFillSortColumns(m_db, m_table);

    const QString byKeys = keyQuery();
    m_byKeys = !byKeys.isEmpty();
    QSqlQuery query(m_db);
    mdlDatabase::fnReadForwardOnly(query);
    bool ok = query.prepare(m_byKeys ? byKeys : m_select);
    for (const QVariant &value : std::as_const(m_values))
        query.addBindValue(value);
    ok = ok && query.exec();
    if (ok)
        ok = m_byKeys ? readKeys(query) : readAllRows(query);
    // On failure the source is empty but keeps its error text; reset and currentChanged still
    // follow, so views show the empty state.
    if (!ok) {
        m_lastError = query.lastError().text();
        m_rows.clear();
        m_keys.clear();
    }
    m_position = 0;
    emit reset();
    emit currentChanged();
    return ok;
}

void RecordSource::ensureLoaded(int row) const
{
    // In full-read mode every row is already present. row must be in range.
    if (!m_byKeys || !m_rows.at(row).isEmpty())
        return;
    // Read the page around the row: the rows not read yet, by their keys. The statement always
    // takes PageSize keys (the last key repeated as needed), so it is prepared only once.
    const int first = row - row % PageSize;
    // If PageSize were 50, row 137 would read rows 100 to 149; the last page stops at the key
    // count.
    const int last = qMin(first + PageSize, int(m_keys.size()));
    QHash<qint64, int> rowOfKey;
    rowOfKey.reserve(PageSize);
    // Only the unread rows of the page are asked for. The map also leads each returned row back to
    // its place, whatever order the database returns them in.
    for (int r = first; r < last; ++r) {
        if (m_rows.at(r).isEmpty())
            rowOfKey.insert(m_keys.at(r).toLongLong(), r);
    }
    if (!m_pageQuery) {
        m_pageQuery = std::make_unique<QSqlQuery>(m_db);
        mdlDatabase::fnReadForwardOnly(*m_pageQuery);
        // PageSize marks joined by commas, as "?,?,?" for three.
        const QString marks = QStringLiteral("?,").repeated(PageSize - 1) + QLatin1Char('?');
        m_pageQuery->prepare(QStringLiteral("SELECT * FROM ") + m_table +
                             QStringLiteral(" WHERE ") + m_keyField + QStringLiteral(" IN (") +
                             marks + QLatin1Char(')'));
    }
    QSqlQuery &query = *m_pageQuery;
    int bound = 0;
    qint64 lastKey = 0;
    for (auto it = rowOfKey.cbegin(); it != rowOfKey.cend(); ++it) {
        query.bindValue(bound++, it.key());
        lastKey = it.key();
    }
    // Repeating the last key in the spare marks adds no row, since IN matches each key once.
    while (bound < PageSize)
        query.bindValue(bound++, lastKey);
    const int columns = int(m_fields.size());
    // Columns are taken by position, in the order of m_fields that readKeys took from the table.
    const int keyColumn = fieldIndex(m_keyField);
    if (query.exec()) {
        while (query.next()) {
            QVariantList values;
            values.reserve(columns);
            for (int i = 0; i < columns; ++i)
                values << query.value(i);
            const int target = rowOfKey.value(values.at(keyColumn).toLongLong(), -1);
            if (target >= 0)
                m_rows[target] = std::move(values);
        }
        // finish frees the result so that the prepared statement can run again for the next page.
        query.finish();
    }
    // A row deleted meanwhile by someone else reads as blank rather than again and again.
    for (int r = first; r < last; ++r) {
        if (m_rows.at(r).isEmpty())
            m_rows[r] = QVariantList(columns);
    }
}

// The reference stays valid only until the rows change, for example at the next refresh or insert.
const QVariantList &RecordSource::rowAt(int row) const
{
    ensureLoaded(row);
    return m_rows.at(row);
}

QVariantList RecordSource::valuesAt(int row, const QList<int> &columns) const
{
    QVariantList values;
    if (row < 0 || row >= recordCount())
        return values;
    // Rows already in memory answer from there. An unread row is not paged in: only the given
    // columns of its record are read, with one query per call.
    if (!m_byKeys || !m_rows.at(row).isEmpty()) {
        for (const int column : columns)
            values << rowAt(row).value(column);
        return values;
    }
    if (!m_valuesQuery || m_valuesColumns != columns) {
        QStringList names;
        // The statement is prepared again only when the column list changes. A column outside
        // m_fields is read as the key.
        for (const int column : columns)
            names << m_fields.value(column, m_keyField);
        m_valuesQuery = std::make_unique<QSqlQuery>(m_db);
        mdlDatabase::fnReadForwardOnly(*m_valuesQuery);
        m_valuesQuery->prepare(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ") +
                               m_keyField + QStringLiteral(" = ?"));
        m_valuesColumns = columns;
    }
    QSqlQuery &query = *m_valuesQuery;
    query.bindValue(0, m_keys.at(row));
    // A record that is gone from the table gives an empty list, which callers tell apart from a
    // full one by its size.
    if (query.exec() && query.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values << query.value(i);
    }
    query.finish();
    return values;
}

QVariant RecordSource::keyAt(int row) const
{
    if (m_byKeys)
        return m_keys.at(row);
    // In key mode the key comes without reading the row; otherwise it comes from the key column,
    // and it is null when the source has none.
    return rowAt(row).value(fieldIndex(m_keyField));
}

QVariant RecordSource::keyOfRow(int row) const
{
    return row >= 0 && row < recordCount() ? keyAt(row) : QVariant();
}

int RecordSource::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RecordSource::value(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        return QVariant();
    // While adding or editing, the buffer answers, so bound boxes show the edited values;
    // otherwise the current row answers, which may page it in.
    if (m_editMode != EditState::Idle)
        return m_buffer.value(column);
    return hasCurrent() ? rowAt(m_position).at(column) : QVariant();
}

QVariant RecordSource::valueAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return QVariant();
    return rowAt(row).at(column);
}

void RecordSource::setPosition(int position)
{
    // Positions run from -1, before the first row, to recordCount, after the last; anything
    // outside is clamped, so with 3 rows, 7 becomes 3.
    position = qBound(-1, position, recordCount());
    if (m_rows.isEmpty())
        position = 0; // on both marks at once
    // No signal is sent when the position stays, so bound boxes are not redrawn.
    if (position == m_position)
        return;
    m_position = position;
    emit currentChanged();
}

void RecordSource::moveFirst()
{
    setPosition(0);
}

void RecordSource::movePrevious()
{
    if (!bof())
        setPosition(m_position - 1);
}

void RecordSource::moveNext()
{
    if (!eof())
        setPosition(m_position + 1);
}

void RecordSource::moveLast()
{
    // With no rows this asks for -1, which setPosition turns into 0.
    setPosition(recordCount() - 1);
}

void RecordSource::moveTo(int row)
{
    if (row >= 0 && row < recordCount())
        setPosition(row);
}

bool RecordSource::findLast(const std::function<bool(int row)> &test)
{
    // Searching from the end means the last match wins. The position stays when nothing matches.
    for (int row = recordCount() - 1; row >= 0; --row) {
        if (test(row)) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

bool RecordSource::findLast(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    if (m_byKeys && field.compare(m_keyField, Qt::CaseInsensitive) == 0) {
        // Found among the keys, without reading any row; keys are unique, so the current record
        // is the one when it has the key (a record just saved and placed).
        const qint64 key = value.toLongLong();
        if (hasCurrent() && m_keys.at(m_position).toLongLong() == key)
            return true;
        for (int row = recordCount() - 1; row >= 0; --row) {
            if (m_keys.at(row).toLongLong() == key) {
                setPosition(row);
                return true;
            }
        }
        return false;
    }
    // Otherwise every row is read, page by page in key mode. A text value matches in any case and
    // matches numbers by their text, so "12" finds 12. Other values match NULL only to NULL, and
    // numbers by value.
    const bool asText = value.typeId() == QMetaType::QString;
    return findLast([&](int row) {
        const QVariant stored = rowAt(row).at(column);
        if (asText)
            return stored.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
        if (stored.isNull() || value.isNull())
            return stored.isNull() && value.isNull();
        return stored.toDouble() == value.toDouble();
    });
}

void RecordSource::setEditMode(EditState mode)
{
    if (mode == m_editMode)
        return;
    m_editMode = mode;
    emit editModeChanged(mode);
}

bool RecordSource::addNew()
{
    // Needs the fields from a read and a table to write to.
    if (m_fields.isEmpty() || m_table.isEmpty())
        return false;
    m_buffer.clear();
    // The key stays empty: it is given when the record is saved.
    for (const QString &field : std::as_const(m_fields)) {
        const bool isKey = field.compare(m_keyField, Qt::CaseInsensitive) == 0;
        m_buffer << (isKey ? QVariant() : blankValue(schemaField(m_table, field)));
    }
    setEditMode(EditState::Adding);
    // The position stays where it was; currentChanged lets bound boxes show the blank buffer,
    // which value now returns.
    emit currentChanged();
    return true;
}

bool RecordSource::edit()
{
    if (!hasCurrent() || m_table.isEmpty())
        return false;
    m_buffer = rowAt(m_position);
    // m_editStart keeps the values as editing began, so writeUpdate and acceptWritten can tell
    // which fields the user changed. No currentChanged follows, since the buffer holds the same
    // values.
    m_editStart = m_buffer;
    setEditMode(EditState::Modifying);
    return true;
}

bool RecordSource::setValue(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (m_editMode == EditState::Idle || column < 0)
        return false;
    // The value is kept as given, such as typed text; storedValue converts it only when it is
    // written.
    m_buffer[column] = value;
    return true;
}

QVariant RecordSource::storedValue(const QString &field, const QVariant &value) const
{
    const FieldDef *def = schemaField(m_table, field);
    if (!def)
        return value;
    // Converts by schema type. Dates go out as ISO text, yyyy-MM-dd, or NULL when not a date.
    // Whole numbers are cut to their whole part by the cast, so 12.7 becomes 12. Booleans become 1
    // or 0 through boolOf.
    switch (def->type) {
    case FieldType::Text:
        return value.isNull() ? QVariant(QString()) : QVariant(value.toString());
    case FieldType::Date: {
        const QDate date = mdlNumber::fnDateOf(value);
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Double:
    case FieldType::Single:
        if (value.typeId() == QMetaType::QString)
            return mdlNumber::fnToDouble(value.toString());
        return value.toDouble();
    case FieldType::Long:
    case FieldType::Integer:
        if (value.typeId() == QMetaType::QString)
            return qint64(mdlNumber::fnToDouble(value.toString()));
        return value.toLongLong();
    case FieldType::Boolean:
        return boolOf(value) ? 1 : 0;
    }
    return value;
}

bool RecordSource::writeInsert()
{
    const QSqlRecord tableRecord = mdlDatabase::fnDialect(m_db).tableRecord(m_db, m_table);
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString &field = m_fields.at(i);
        // Only columns the database table has are written. A sort column among the fields is
        // skipped, because each sorted field adds its own with a key taken from the stored text.
        if (!tableRecord.contains(field) || mdlSchema::fnIsSortColumn(field))
            continue;
        const QVariant stored = storedValue(field, m_buffer.at(i));
        names << field;
        values << stored;
        if (const SortValue sort = sortValueOf(m_table, field, stored); !sort.column.isEmpty()) {
            names << sort.column;
            values << sort.value;
        }
    }
    // One mark per name, as "?, ?, ?" for three.
    const QString marks = QStringLiteral("?, ").repeated(names.size() - 1) + QLatin1Char('?');
    if (!execWrite(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") +
                       names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks +
                       QStringLiteral(")"),
                   values))
        return false;
    const int keyColumn = fieldIndex(m_keyField);
    ChangeNotifier::fnNote(
        m_db, m_table,
        keyColumn < 0 ? 0 : storedValue(m_keyField, m_buffer.at(keyColumn)).toLongLong());
    return true;
}

bool RecordSource::writeUpdate()
{
    const int keyColumn = fieldIndex(m_keyField);
    if (keyColumn < 0) {
        m_lastError = QStringLiteral("no key field");
        return false;
    }
    const QSqlRecord tableRecord = mdlDatabase::fnDialect(m_db).tableRecord(m_db, m_table);
    const QVariantList &read = rowAt(m_position);
    QStringList assignments;
    QVariantList assigned;
    QStringList unchanged;
    QVariantList readValues;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString &field = m_fields.at(i);
        // The key is matched on its own rather than compared with the fields; unwritable and sort
        // columns are left out of both lists.
        if (i == keyColumn || !tableRecord.contains(field) || mdlSchema::fnIsSortColumn(field))
            continue;
        // The record must still be as it was read, in every field.
        unchanged << mdlDatabase::fnDialect(m_db).nullSafeEquals(field);
        // The compared values are those read, unconverted, so any change by anyone since the read
        // makes the WHERE miss.
        readValues << read.at(i);
        // Comparing converted values makes typed text that stands for the same stored value count
        // as unchanged.
        const QVariant stored = storedValue(field, m_buffer.at(i));
        if (sameStored(stored, storedValue(field, m_editStart.value(i))))
            continue; // not changed by the user: another copy's change of it stays
        assignments << field + QStringLiteral(" = ?");
        assigned << stored;
        if (const SortValue sort = sortValueOf(m_table, field, stored); !sort.column.isEmpty()) {
            assignments << sort.column + QStringLiteral(" = ?");
            assigned << sort.value;
        }
    }
    // When nothing changed, nothing is written and no conflict is checked.
    if (assignments.isEmpty())
        return true;
    QSqlQuery query(m_db);
    // With only name changed and a sort column for it, this reads UPDATE tbl SET name = ?, the
    // sort column = ? WHERE key = ? AND one null-safe test per field. The values bind in that
    // order: assigned values, then the key, then the read values.
    query.prepare(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
                  assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + m_keyField +
                  QStringLiteral(" = ? AND ") + unchanged.join(QStringLiteral(" AND ")));
    for (const QVariant &value : std::as_const(assigned))
        query.addBindValue(value);
    query.addBindValue(keyAt(m_position));
    for (const QVariant &value : std::as_const(readValues))
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        m_lastErrorKind =
            mdlDatabase::fnNoteFailure(query.lastError(), QStringLiteral("UPDATE ") + m_table);
        return false;
    }
    // No row touched means the record changed or vanished since the read. Rereading tells the two
    // apart and puts the stored values into the row, while the buffer keeps the user's edit.
    if (query.numRowsAffected() > 0) {
        ChangeNotifier::fnNote(m_db, m_table, keyAt(m_position).toLongLong());
        return true;
    }
    m_conflict = rereadCurrent() ? Conflict::Changed : Conflict::Deleted;
    return false;
}

// Reads the current record again as it is stored now; false when it is gone.
bool RecordSource::rereadCurrent()
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE ") +
                  m_keyField + QStringLiteral(" = ?"));
    query.addBindValue(keyAt(m_position));
    if (!query.exec() || !query.next())
        return false;
    QVariantList &row = m_rows[m_position];
    const QSqlRecord record = query.record();
    // Fields are matched by name, since SELECT * need not list them in the order of m_fields.
    // Fields the result lacks keep their old values.
    for (int i = 0; i < m_fields.size(); ++i) {
        const int column = record.indexOf(m_fields.at(i));
        if (column >= 0)
            row[i] = query.value(column);
    }
    emit rowChanged(m_position);
    return true;
}

bool RecordSource::execWrite(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        m_lastErrorKind =
            mdlDatabase::fnNoteFailure(query.lastError(), sql.section(QLatin1Char(' '), 0, 2));
        return false;
    }
    return true;
}

bool RecordSource::update()
{
    // A failed write keeps the buffer and edit mode, so the user can retry or cancel.
    if (!writeRecord())
        return false;
    acceptWritten();
    return true;
}

bool RecordSource::writeRecord()
{
    if (m_editMode == EditState::Idle || m_table.isEmpty())
        return false;
    m_lastError.clear();
    m_lastErrorKind = mdlDatabase::ErrorKind::None;
    // Error text, error kind and conflict are cleared first, so after a failure they describe this
    // write only.
    m_conflict = Conflict::None;
    return m_editMode == EditState::Adding ? writeInsert() : writeUpdate();
}

void RecordSource::acceptWritten()
{
    if (m_editMode == EditState::Idle)
        return;
    const bool adding = m_editMode == EditState::Adding;
    // Keep the rows as stored, so that what the screen shows is what was written; a field the
    // user left alone shows what the record holds, which may be another copy's change.
    QVariantList stored;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant value = storedValue(m_fields.at(i), m_buffer.at(i));
        // With only price changed, the row takes the converted price and keeps every other field
        // as it was read.
        const bool leftAlone =
            !adding && sameStored(value, storedValue(m_fields.at(i), m_editStart.value(i)));
        stored << (leftAlone ? rowAt(m_position).at(i) : value);
    }
    m_buffer.clear();
    if (adding) {
        // A new record goes to the end whatever the order is; placeWritten can move it afterwards.
        const int row = recordCount();
        emit aboutToInsertRow(row);
        m_rows << stored;
        if (m_byKeys)
            m_keys << stored.at(fieldIndex(m_keyField));
        emit rowInserted(row);
        m_position = row;
    } else {
        m_rows[m_position] = stored;
        if (m_byKeys)
            m_keys[m_position] = stored.at(fieldIndex(m_keyField));
        emit rowChanged(m_position);
    }
    setEditMode(EditState::Idle);
    emit currentChanged();
}

bool RecordSource::orderColumns(QList<OrderColumn> &columns) const
{
    const QString order = m_query.orderBy.isEmpty() ? m_keyField : m_query.orderBy;
    if (order.contains(QLatin1Char('(')))
        return false; // an expression
    const TableDef *def = mdlSchema::fnFindTable(m_table);
    for (const QString &term : order.split(QLatin1Char(','))) {
        // Each term must be a field alone or a field with ASC or DESC; "price NULLS LAST", or a
        // field that was not read, fails the whole order. "price DESC" gives the price column
        // descending, then the key ascending.
        const QStringList words = term.simplified().split(QLatin1Char(' '));
        const bool descending = words.size() == 2 && words.last().compare(QLatin1String("DESC"),
                                                                          Qt::CaseInsensitive) == 0;
        const bool ascending =
            words.size() == 1 ||
            (words.size() == 2 &&
             words.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0);
        const FieldDef *field = def ? def->field(words.first()) : nullptr;
        const int column = fieldIndex(words.first());
        // Text other than a sort column follows the database's collation, which C++ cannot tell.
        const bool comparable =
            mdlSchema::fnIsSortColumn(words.first()) || (field && field->type != FieldType::Text);
        if ((!descending && !ascending) || column < 0 || !comparable)
            return false;
        columns << OrderColumn{column, descending};
    }
    columns << OrderColumn{fieldIndex(m_keyField), false}; // the key settles ties, as read
    return true;
}

bool RecordSource::meetsCondition(const QVariant &key) const
{
    // Asks the database whether the written record still meets the query's WHERE, with the key
    // bound first and the query's values after it, in their order.
    if (m_query.where.isEmpty())
        return true;
    QSqlQuery query(m_db);
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(QStringLiteral("SELECT 1 FROM ") + m_table + QStringLiteral(" WHERE ") +
                  m_keyField + QStringLiteral(" = ? AND (") + m_query.where + QLatin1Char(')'));
    query.addBindValue(key);
    for (const QVariant &value : std::as_const(m_query.values))
        query.addBindValue(value);
    return query.exec() && query.next();
}

namespace {

// How the databases order two stored values of a column: sort columns and dates as UTF-8
// bytes, numbers as numbers. Empty when they cannot be told apart that way (a NULL, which the
// databases put at different ends, or values of different kinds).
std::optional<int> compareStored(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const bool aText = a.typeId() == QMetaType::QString;
    if (aText != (b.typeId() == QMetaType::QString))
        return std::nullopt;
    if (aText) {
        // QByteArray compares byte by byte, so "Z" comes before "a".
        const int order = a.toString().toUtf8().compare(b.toString().toUtf8());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    // Values equal as doubles may still differ as integers: 9007199254740993 and 9007199254740992
    // become the same double, so they are compared again as 64-bit integers.
    if (x == y && a.canConvert<qlonglong>() && b.canConvert<qlonglong>())
        return a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

bool RecordSource::placeWritten()
{
    QList<OrderColumn> order;
    // Only an idle key-mode query source with a current row and an order this code can follow is
    // placed; otherwise the row stays and the result is false.
    if (!m_byKeys || m_query.table.isEmpty() || m_editMode != EditState::Idle || !hasCurrent() ||
        !orderColumns(order))
        return false;
    const int from = m_position;
    // As it is stored now: what the save wrote after the record (a password's hash) included,
    // so that the next edit starts from it and it is placed by what the database holds.
    if (!rereadCurrent() || !meetsCondition(m_keys.at(from)))
        return false;
    const QVariantList written = m_rows.at(from);
    // For rows not yet in memory only the order's columns are read, so a search costs about log2
    // of the row count in single-row reads.
    QList<int> columns;
    for (const OrderColumn &term : std::as_const(order))
        columns << term.column;
    // Whether a row comes before the written one; empty when that cannot be told.
    const auto before = [&](int row) -> std::optional<bool> {
        const QVariantList values = valuesAt(row, columns);
        if (values.size() != order.size())
            return std::nullopt;
        for (int i = 0; i < order.size(); ++i) {
            const std::optional<int> compared =
                compareStored(values.at(i), written.at(order.at(i).column));
            if (!compared)
                return std::nullopt;
            if (*compared != 0)
                return order.at(i).descending ? *compared > 0 : *compared < 0;
        }
        // All order columns equal, key included, can only be the row itself, which the search
        // never asks about.
        return false;
    };
    // The first place, among the other rows (in order), that does not come before it.
    int low = 0;
    int high = int(m_keys.size()) - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        // The search runs over the other rows: from the written row on, index middle takes the
        // next row. With 5 rows, the written one at 1, and rows 0, 2 and 3 before it but not 4,
        // low ends at 3, so the row moves between old rows 3 and 4.
        const std::optional<bool> earlier = before(middle < from ? middle : middle + 1);
        // Any comparison that cannot be made ends the search, leaving the row where it is.
        if (!earlier)
            return false;
        if (*earlier)
            low = middle + 1;
        else
            high = middle;
    }
    const int to = low;
    if (to != from) {
        const QVariant movedKey = m_keys.at(from);
        // Views are told of the move as a removal followed by an insertion.
        emit aboutToRemoveRow(from);
        m_keys.removeAt(from);
        m_rows.removeAt(from);
        emit rowRemoved(from);
        emit aboutToInsertRow(to);
        m_keys.insert(to, movedKey);
        m_rows.insert(to, written);
        emit rowInserted(to);
        m_position = to;
    }
    // currentChanged follows even without a move, since the reread may have changed the values
    // shown.
    emit currentChanged();
    return true;
}

void RecordSource::cancelUpdate()
{
    if (m_editMode == EditState::Idle)
        return;
    // Dropping the buffer makes value return the stored row again, which currentChanged then
    // shows.
    m_buffer.clear();
    setEditMode(EditState::Idle);
    emit currentChanged();
}

bool RecordSource::deleteCurrent()
{
    const int keyColumn = fieldIndex(m_keyField);
    // Never while adding or editing, and only with a key to delete by.
    if (!hasCurrent() || m_editMode != EditState::Idle || keyColumn < 0)
        return false;
    if (!execWrite(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") +
                       m_keyField + QStringLiteral(" = ?"),
                   {keyAt(m_position)}))
        return false;
    ChangeNotifier::fnNote(m_db, m_table, keyAt(m_position).toLongLong());
    // The position keeps its number, so it lands on the next row, or after the last when the last
    // row was deleted.
    const int row = m_position;
    emit aboutToRemoveRow(row);
    m_rows.removeAt(row);
    if (m_byKeys)
        m_keys.removeAt(row);
    emit rowRemoved(row);
    emit currentChanged();
    return true;
}
