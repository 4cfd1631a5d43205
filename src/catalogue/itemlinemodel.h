#pragma once

#include "itemline.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>

// The lines of a set menu, a fiscal document or a table's orders, shown in a list whose
// columns the screen chooses. The lines stay typed; the texts are made only to be shown (amounts
// by Money::text, quantities by Quantity::text).
class ItemLineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a column shows.
    enum class Field {
        Item,
        InternalCode,
        Description,
        Price,
        Quantity,
        Total,
        Barcode,
        Unit,
        Vat,
        Served,
        Note,
        ServedFlag, // "Servito": the texts given by setFlagTexts
    };
    // The line's key, on every column.
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit ItemLineModel(const QList<Field> &columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A column's heading (the display role); the figures' headings align to the right by
    // themselves.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Field field(int column) const { return m_columns.at(column); }
    // What a ServedFlag column shows for a line served in full and for any other.
    void setFlagTexts(const QString &yes, const QString &no);

    const QList<ItemLine> &lines() const { return m_lines; }
    const ItemLine &line(int row) const { return m_lines.at(row); }
    int size() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The row of the line with that key; -1 when none.
    int rowOfKey(const QString &key) const;

    void setLines(const QList<ItemLine> &lines);
    void clear() { setLines({}); }
    // Adds a line at the end (with a key of its own when it has none); gives its row.
    int append(ItemLine line);
    // Puts new values into a line, which keeps its key.
    void replace(int row, ItemLine line);
    void remove(int row);
    // A line handed over by the row dialog: it replaces the line whose key it carries, or is
    // added with a new key of prefix and infix, its total worked out again to the cent. Gives
    // its row; nothing, with the list unchanged, when its key names no line or the totals would
    // pass what the program holds.
    std::optional<int> place(ItemLine line, const QString &prefix, const QString &infix);

    // A key no line of the list has: prefix (3 characters), infix (2), two record numbers of
    // 8 digits and a counter raised from 0001. Empty when the parts do not fit.
    QString makeKey(const QString &prefix, const QString &infix, qint64 number1,
                    qint64 number2) const;

    // The sum of the lines' totals.
    Money sumOfTotals() const;
    // The total of a line of price x quantity, when it and the totals of the other lines
    // (every line but the one in row replaced; -1 for none) still add up to an amount the
    // program holds; nothing otherwise.
    std::optional<Money> totalThatFits(int replaced, Money price, Quantity quantity) const;

private:
    QString text(const ItemLine &line, Field field) const;

    QList<Field> m_columns;
    QStringList m_headings;
    QString m_yes;
    QString m_no;
    QList<ItemLine> m_lines;
};
