#pragma once

#include <QAbstractTableModel>
#include <QHash>

class RecordSource;

// The documents of a record source over tblDocumentiFiscali as the document search lists
// them: the key (a column the list keeps at zero width), the type by its description, the
// number and the date. The view asks only for the rows it shows, and the source reads only
// those pages, so a list of every document opens at once.
class DocumentListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnKey, ColumnType, ColumnNumber, ColumnDate, ColumnCount };

    DocumentListModel(RecordSource *source, QObject *parent);

    // The descriptions of the types, by id, as the type list shows them.
    void setTypeNames(const QHash<qint64, QString> &names) { m_typeNames = names; }
    void setHeadings(const QStringList &headings);

    // The document of a row; 0 outside the rows.
    qint64 documentOfRow(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    RecordSource *m_source;
    QHash<qint64, QString> m_typeNames;
    QStringList m_headings;
};
