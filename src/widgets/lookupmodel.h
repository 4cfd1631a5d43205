#pragma once

#include "data/recordsource.h"
#include "settings/itemdata.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <utility>

// The records of a query as a list: one entry per record, its text built from some of its
// fields, its key as item data (Qt::UserRole; 0 for the optional blank first entry), in the
// order people read the text. Opening reads only the keys, in order; a record's fields are read
// (a page at a time, by the record source) when its entry is shown. Finding an entry by key
// uses the keys in memory, finding one by the beginning of its text is a binary search over
// the order that reads the stored sort keys of a record by its key alone, so a list of every
// person opens at once and finds a name with a score of looks into an index. The entries can carry
// ticks, kept by key across re-reads and narrowings.
class LookupModel : public QAbstractListModel, public KeyedListModel
{
    Q_OBJECT
    Q_INTERFACES(KeyedListModel)

public:
    // An entry's text from the values of its text fields (in order) and its key.
    using TextBuilder = std::function<QString(const QVariantList &values, qint64 key)>;

    explicit LookupModel(QObject *parent = nullptr);

    // Lists the records of query.table that meet query.where, each shown as textFields, in the
    // order people read them (query.orderBy is replaced by that order, the key last), with a
    // blank first entry when withBlank. False, and only the blank entry, on an error.
    bool open(const RecordQuery &query, const QStringList &textFields, bool withBlank);
    // Reads the records again (one added or changed meanwhile). Ticks stay.
    bool refresh();
    RecordQuery query() const { return m_query; }

    // How an entry's text is built; fnJoinedText unless set. The text must begin with the
    // first text field, then the second, for the entries to read in text order.
    void setTextBuilder(TextBuilder builder);
    // The usual text: the first field, a space and the second, then any third in brackets
    // ("Rossi Mario", "Rossi Mario [C001]").
    static QString fnJoinedText(const QVariantList &values, qint64 key);

    bool hasBlank() const { return m_blankRows > 0; }
    // The key of an entry, without reading its record; 0 for the blank entry or no entry.
    qint64 keyOfRow(int row) const;
    // The entry of a key; -1 when not listed. 0 finds the blank entry.
    int rowOfKey(qint64 key) const override;
    // The first entry whose text begins with text, ignoring case and accents; -1 when none.
    int firstRowBeginningWith(const QString &text) const override;
    // The entries whose text begins with text, ignoring case and accents: rows first to last-1.
    std::pair<int, int> rowsBeginningWith(const QString &text) const;

    // Ticks: shown as check marks when the model is checkable.
    void setCheckable(bool checkable);
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Ticks every listed entry.
    void tickAll();
    // The ticked keys, listed or not (a narrowing may hide some).
    QSet<qint64> tickedKeys() const { return m_ticked; }
    void setTickedKeys(const QSet<qint64> &keys);
    // The ticked keys that are listed, in list order.
    QList<qint64> listedTickedKeys() const;

    // How many entry texts were built since opening: the records read, and so what showing,
    // typing and finding cost.
    int textsBuilt() const { return m_textsBuilt; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Answers the look-ups of the combo box and of the list views (findData, findText, the
    // keyboard search) from the keys and the order instead of walking every entry: an exact
    // key, and texts that equal or begin with a text. Anything else is walked as usual.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    int listedCount() const;
    QString textOfRow(int row) const;
    QString sortKeyOfRow(int row) const;
    // The first row of first..last-1 for which before() is false; before() must be true for a
    // leading run of rows and false after it.
    int partitionPoint(int first, int last,
                       const std::function<bool(const QString &sortKey)> &before) const;
    std::pair<int, int> rowsWithSortKey(const QString &key) const;
    QModelIndexList matchText(int start, const QString &text, int hits, Qt::MatchFlags flags) const;
    void resolveColumns();
    void forgetKeys();

    RecordSource *m_source;
    RecordQuery m_query;
    QStringList m_textFields;
    QList<int> m_columns; // the source's column of each text field
    // The source's sort column of each text field; empty when one has none.
    QList<int> m_sortColumns;
    bool m_open = false;
    // True when the order of the records is the order of their texts: every text field is a
    // text field of the table. Otherwise a text is looked for row by row.
    bool m_textOrdered = false;
    int m_blankRows = 0;
    TextBuilder m_textBuilder;
    mutable QHash<qint64, int> m_rowOfKey; // built when first asked
    mutable bool m_rowOfKeyKnown = false;
    bool m_checkable = false;
    QSet<qint64> m_ticked;
    mutable int m_textsBuilt = 0;
};
