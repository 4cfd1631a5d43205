#pragma once

#include "catalogue/itemline.h"
#include "tablemoves.h"

#include <QList>
#include <QString>

// One order row of a table as the orders dialog holds it until "OK": the shared line type, with
// its order (IDOrdinazione of the stored row; 0 until the row is first written), what the kitchen
// has been told of and what bills have taken of it.
using OrderRow = ItemLine;

// A change the kitchen has to hear of: a positive quantity to prepare, a negative one cancelled.
struct KitchenChange
{
    qint64 item = 0;
    QString description;
    Quantity quantity;
};

// The orders of one table while they are being taken: rows are added, merged, edited and
// removed in memory, and nothing is written until the dialog's "OK".
class OrderList
{
public:
    const QList<OrderRow> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int indexOf(const QString &key) const;

    // A row read from the database, kept as it is; its total is worked out from its price and
    // quantity.
    void append(OrderRow row);
    // A new entry joins the first row of the same menu item at the same price (quantities and
    // served quantities add up); otherwise it becomes a new row. Free-text rows never merge. An
    // edited entry (editedKey not empty) replaces that row's values. False when the edited row
    // is not in the list, and when the row's total would go beyond the largest amount (the list
    // is left as it was). Returns through index the row that took the entry.
    bool add(const OrderRow &entry, const QString &editedKey, int *index = nullptr);
    // Removes a row; what the kitchen was told of it is remembered as cancelled.
    void remove(int index);
    // Marks the rows served in full ("Servito"); indexes outside the list are ignored. A part
    // served goes through the row dialog.
    void serve(const QList<int> &indexes);
    void serveAll();

    // The move the rows make when confirmed: served when every row is fully served (none with
    // nothing served), otherwise ordered; the dining model says where it leads.
    mdlTavoli::TableAction action() const;
    // The running "all served so far" flag after each row, as the rows store it.
    QList<bool> servedSoFar() const;

    // What changed since the kitchen was last told: per item (per description for free text),
    // the quantity added or, negative, cancelled; in the order the rows were first listed.
    QList<KitchenChange> kitchenChanges() const;
    // After a ticket: every row counts as told, the removed rows are forgotten.
    void markSent();

private:
    QString newKey(qint64 item);

    QList<OrderRow> m_rows;
    QList<OrderRow> m_removed; // removed rows the kitchen had been told of
    int m_lastKey = 0;
};
