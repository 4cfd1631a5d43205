#include "documentlistmodel.h"

#include "data/recordsource.h"
#include "settings/mdlnumber.h"

DocumentListModel::DocumentListModel(RecordSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    connect(source, &RecordSource::aboutToReset, this, &DocumentListModel::beginResetModel);
    connect(source, &RecordSource::reset, this, &DocumentListModel::endResetModel);
}

void DocumentListModel::setHeadings(const QStringList &headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

qint64 DocumentListModel::documentOfRow(int row) const
{
    if (row < 0 || row >= m_source->recordCount())
        return 0;
    return m_source->keyOfRow(row).toLongLong();
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->recordCount();
}

int DocumentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_source->recordCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        return index.column() == ColumnNumber || index.column() == ColumnDate
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    const auto field = [this, &index](const QString &name) {
        return m_source->valueAt(index.row(), m_source->fieldIndex(name));
    };
    switch (index.column()) {
    case ColumnKey:
        return documentOfRow(index.row());
    case ColumnType:
        return m_typeNames.value(field(QStringLiteral("IDTipoDocumento")).toLongLong());
    case ColumnNumber:
        return field(QStringLiteral("lNumero")).toLongLong();
    case ColumnDate:
        return mdlNumber::fnDateText(mdlNumber::fnDateOf(field(QStringLiteral("dtData"))));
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
