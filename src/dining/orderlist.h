#pragma once

#include "settings/money.h"
#include "tablemoves.h"

#include <QList>
#include <QString>

// One order row of a table as the orders dialog holds it until "OK".
struct OrderRow
{
    QString key;     // identifies the row in the list; never changes
    qint64 item = 0; // the menu item; 0 for a free-text row
    QString internalCode;
    QString description;
    QString barcode;
    Money price;
    Quantity quantity;
    Quantity served;
    qint64 unit = 0;
    qint64 vat = 0;
    QString note;
    Quantity sent;     // what the kitchen has been told of the row
    qint64 stored = 0; // IDOrdinazione of the stored row; 0 until the row is first written
    Quantity billed;   // what bills have taken of the row

    Money total() const { return price.times(quantity); }
    // "Servito": everything ordered has been served.
    bool isServed() const;
};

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

    // A row read from the database, kept as it is.
    void append(OrderRow row);
    // A new entry joins the first row of the same menu item at the same price (quantities and
    // served quantities add up); otherwise it becomes a new row. Free-text rows never merge. An
    // edited entry (editedKey not empty) replaces that row's values. False when the edited row
    // is not in the list. Returns through index the row that took the entry.
    bool add(const OrderRow &entry, const QString &editedKey, int *index = nullptr);
    // Removes a row; what the kitchen was told of it is remembered as cancelled.
    void remove(int index);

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
