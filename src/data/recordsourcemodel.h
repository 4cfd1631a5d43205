#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class RecordSource;

// A grid's view of a record source: the chosen fields as columns, one row per record. The
// view asks only for the rows it shows, so a grid over many thousands of records stays light.
class RecordSourceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordSourceModel(RecordSource *source, QObject *parent = nullptr);

    // The fields shown, in order, with their headings.
    void setColumns(const QStringList &fields, const QStringList &headings);
    // The fields shown as amounts, with two decimals ("2,50").
    void setAmountFields(const QStringList &fields) { m_amountFields = fields; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void resolveColumns();

    RecordSource *m_source;
    QStringList m_fields;
    QStringList m_headings;
    QList<int> m_columns; // the source's column of each shown field
    QStringList m_amountFields;
};
