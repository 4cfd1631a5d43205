/*
 * A table model that pages fiscal documents in lazily. fnSelect stores the query and only counts
 * the matching rows; rowAt reads the page holding a requested row the first time it is needed and
 * keeps it in m_pages until the next select. data and documentOfRow both go through rowAt, so any
 * access from a view can trigger a database read. The count and the page queries share the FROM
 * and WHERE text of selection() and bind the same values in the same order.
 */
#include "documentlistmodel.h"

#include "data/mdldatabase.h"
#include "settings/mdlnumber.h"

#include <QSqlQuery>

DocumentListModel::DocumentListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

QString DocumentListModel::selection() const
{
    // The table and the condition come from the code; every value typed is bound.
    return QStringLiteral(" FROM ") + m_query.table +
           (m_query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_query.where);
}

bool DocumentListModel::fnSelect(const RecordQuery &query)
{
    // The reset brackets the clearing of pages and count, so views drop every row; when the count
    // fails, m_count stays 0 and the list shows empty.
    beginResetModel();
    m_query = query;
    m_pages.clear();
    m_count = 0;
    QSqlQuery count(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(count);
    bool ok = count.prepare(QStringLiteral("SELECT COUNT(*)") + selection());
    for (const QVariant &value : std::as_const(m_query.values))
        count.addBindValue(value);
    ok = ok && count.exec() && count.next();
    if (ok)
        m_count = count.value(0).toInt();
    endResetModel();
    return ok;
}

QVariantList DocumentListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    // With PageSize 250, row 612 lies on page 2, which is read with OFFSET 500, and is entry 112
    // of that page.
    const int page = row / PageSize;
    auto found = m_pages.constFind(page);
    if (found == m_pages.cend()) {
        QList<QVariantList> rows;
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        mdlDatabase::fnReadForwardOnly(query);
        // The values are bound first for the WHERE placeholders, then the limit and offset,
        // matching the order of the question marks in the text.
        query.prepare(
            QStringLiteral("SELECT IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData") +
            selection() + QStringLiteral(" ORDER BY ") + m_query.orderBy +
            QStringLiteral(" LIMIT ? OFFSET ?"));
        for (const QVariant &value : std::as_const(m_query.values))
            query.addBindValue(value);
        query.addBindValue(PageSize);
        query.addBindValue(page * PageSize);
        if (query.exec()) {
            while (query.next())
                rows << QVariantList{query.value(FieldKey), query.value(FieldType),
                                     query.value(FieldNumber), query.value(FieldDate)};
        }
        // A failed read still stores its page, empty, so those rows show nothing and the page is
        // not read again until the next select.
        found = m_pages.insert(page, rows);
    }
    // value() gives an empty list when the page holds fewer rows than the count promised, for
    // instance when rows were deleted after the count.
    return found->value(row % PageSize);
}

void DocumentListModel::setHeadings(const QStringList &headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

qint64 DocumentListModel::documentOfRow(int row) const
{
    // Outside the rows rowAt gives an empty list, whose missing key converts to 0.
    return rowAt(row).value(FieldKey).toLongLong();
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int DocumentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        return index.column() == ColumnNumber || index.column() == ColumnDate
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    const QVariantList row = rowAt(index.row());
    if (row.isEmpty())
        return QVariant();
    switch (index.column()) {
    case ColumnKey:
        return row.at(FieldKey).toLongLong();
    case ColumnType:
        // The type id is looked up in the names given to setTypeNames; an id not there shows
        // empty.
        return m_typeNames.value(row.at(FieldType).toLongLong());
    case ColumnNumber:
        return row.at(FieldNumber).toLongLong();
    case ColumnDate:
        return mdlNumber::fnDateText(mdlNumber::fnDateOf(row.at(FieldDate)));
    default:
        return QVariant();
    }
}

QVariant DocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == ColumnNumber || section == ColumnDate
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::DisplayRole)
        return m_headings.value(section);
    return QVariant();
}
