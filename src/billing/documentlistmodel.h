#pragma once

#include "data/recordsource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

// The fiscal documents a query selects, as the document search lists them: the key (a column
// the list keeps at zero width), the type by its description, the number and the date. A search
// counts the documents and reads nothing else; the rows are read a page at a time when the view
// first shows them, so a list of every document opens at once and only the pages looked at are
// ever read.
class DocumentListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnKey, ColumnType, ColumnNumber, ColumnDate, ColumnCount };
    static constexpr int PageSize = 250;

    explicit DocumentListModel(QObject *parent);

    // Lists the documents of query (a table of documents, a condition with its values and an
    // order that decides every tie). False, with the list empty, when the database cannot be
    // read.
    bool fnSelect(const RecordQuery &query);

    // The descriptions of the types, by id, as the type list shows them.
    void setTypeNames(const QHash<qint64, QString> &names) { m_typeNames = names; }
    void setHeadings(const QStringList &headings);

    // The document of a row; 0 outside the rows.
    qint64 documentOfRow(int row) const;
    // How many pages of rows have been read since the last search.
    int pagesRead() const { return int(m_pages.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    enum Field { FieldKey, FieldType, FieldNumber, FieldDate };
    // The fields of a row, read with its page; empty when the page cannot be read.
    QVariantList rowAt(int row) const;
    QString selection() const; // FROM ... WHERE ...

    RecordQuery m_query;
    int m_count = 0;
    mutable QHash<int, QList<QVariantList>> m_pages;
    QHash<qint64, QString> m_typeNames;
    QStringList m_headings;
};
