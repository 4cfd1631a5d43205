/*
 * Adapts a RecordSource to Qt's table model. Each source signal is relayed to the matching
 * begin/end call, so views follow refreshes, inserts, removals and changed rows. m_columns maps
 * shown columns to source column indexes and is rebuilt on every reset and by setColumns. Cells
 * are read through valueAt and formatted as text.
 */
#include "recordsourcemodel.h"

#include "recordbinder.h"
#include "recordsource.h"
#include "settings/mdlnumber.h"

RecordSourceModel::RecordSourceModel(RecordSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    connect(source, &RecordSource::aboutToReset, this, &RecordSourceModel::beginResetModel);
    // resolveColumns runs before endResetModel because a refresh may bring other fields; views
    // must not read through stale indexes.
    connect(source, &RecordSource::reset, this, [this] {
        resolveColumns();
        endResetModel();
    });
    connect(source, &RecordSource::aboutToInsertRow, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(source, &RecordSource::rowInserted, this, &RecordSourceModel::endInsertRows);
    connect(source, &RecordSource::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(source, &RecordSource::rowRemoved, this, &RecordSourceModel::endRemoveRows);
    connect(source, &RecordSource::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

void RecordSourceModel::setColumns(const QStringList &fields, const QStringList &headings)
{
    beginResetModel();
    m_fields = fields;
    m_headings = headings;
    resolveColumns();
    endResetModel();
}

void RecordSourceModel::resolveColumns()
{
    // With no fields chosen, every source column is shown in source order: a source of 5 fields
    // gives columns 0 to 4.
    if (m_fields.isEmpty()) {
        m_columns.clear();
        for (int i = 0; i < m_source->fieldNames().size(); ++i)
            m_columns << i;
        return;
    }
    m_columns.clear();
    for (const QString &field : std::as_const(m_fields))
        m_columns << m_source->fieldIndex(field);
}

int RecordSourceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->recordCount();
}

int RecordSourceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordSourceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const QVariant value = m_source->valueAt(index.row(), m_columns.at(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        // The amount test looks up the chosen field name, so it only applies once setColumns named
        // fields; m_fields.value() is empty otherwise. Amounts get 2 decimals; other fields pass
        // -1.
        return mdlNumber::fnValueText(
            value, m_amountFields.contains(m_fields.value(index.column())) ? 2 : -1);
    case Qt::TextAlignmentRole:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
            value.typeId() == QMetaType::Int)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant RecordSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // A column with no heading falls back to its source field name; vertical headers number rows
    // from 1.
    if (section < m_headings.size())
        return m_headings.at(section);
    const int column = m_columns.value(section, -1);
    return column >= 0 ? m_source->fieldNames().value(column) : QVariant();
}
