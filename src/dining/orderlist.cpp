/*
 * Holds one table's order rows in memory while they are taken. add edits a row, joins a new entry
 * to a matching row or appends it, and gives new rows keys from a per-list counter. Each row keeps
 * "sent", the quantity the kitchen was told of; remove keeps sent rows in m_removed, so
 * kitchenChanges can report them as cancelled until markSent clears that list. servedSoFar builds
 * a running served flag over the rows, and action reads its last value.
 */
#include "orderlist.h"

// Linear search by key; -1 when no row carries it.
int OrderList::indexOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

QString OrderList::newKey(qint64 item)
{
    // The counter only grows, so each key made by one list differs; e.g. item 42 on the third call
    // gives "ITM01-42-3".
    return QStringLiteral("ITM01-%1-%2").arg(item).arg(++m_lastKey);
}

void OrderList::append(OrderRow row)
{
    // A read row that came without a key gets a fresh one.
    if (row.key.isEmpty())
        row.key = newKey(row.item);
    // The stored total is replaced by price times quantity.
    row.total = row.price.times(row.quantity);
    m_rows << row;
}

bool OrderList::add(const OrderRow &entry, const QString &editedKey, int *index)
{
    int at = -1;
    if (!editedKey.isEmpty()) {
        at = indexOf(editedKey);
        if (at < 0)
            return false;
        // The total is checked before the row is touched, so a failed edit leaves the row as it
        // was.
        const std::optional<Money> total = entry.computedTotal();
        if (!total)
            return false;
        OrderRow &row = m_rows[at];
        // The copy keeps key, sent, order and billed across the replacement, so the kitchen and
        // billing records stay tied to the row.
        const OrderRow was = row;
        row = entry;
        row.key = was.key;
        row.total = *total;
        row.sent = was.sent;
        row.order = was.order;
        row.billed = was.billed;
        row.note.clear();
    } else {
        // Only a menu item at the same price joins a row: a set menu's dish keeps its price,
        // and "Pane" never lands on "Acqua".
        for (int i = 0; entry.item != 0 && i < m_rows.size(); ++i) {
            // The loop condition skips the search for free-text entries (item 0), so they always
            // become new rows.
            if (m_rows.at(i).item == entry.item && m_rows.at(i).price == entry.price) {
                at = i;
                break;
            }
        }
        if (at >= 0) {
            OrderRow &row = m_rows[at];
            // Checked on the joined quantity, e.g. 2 already plus 3 new prices 5; on failure
            // nothing has been changed yet.
            const std::optional<Money> total =
                row.price.checkedTimes(row.quantity + entry.quantity);
            if (!total)
                return false;
            // The joined row takes the entry's descriptive fields but keeps its own key, sent,
            // order and billed.
            row.internalCode = entry.internalCode;
            row.description = entry.description;
            row.barcode = entry.barcode;
            row.unit = entry.unit;
            row.vat = entry.vat;
            row.quantity += entry.quantity;
            row.total = *total;
            row.served += entry.served;
            row.note.clear();
        } else {
            const std::optional<Money> total = entry.computedTotal();
            if (!total)
                return false;
            OrderRow row = entry;
            row.key = newKey(entry.item);
            row.total = *total;
            // A new row has nothing sent or billed, and order 0 until it is first written.
            row.sent = Quantity();
            row.order = 0;
            row.billed = Quantity();
            row.note.clear();
            m_rows << row;
            at = int(m_rows.size()) - 1;
        }
    }
    // index may be null when the caller does not need the row.
    if (index)
        *index = at;
    return true;
}

void OrderList::remove(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Rows the kitchen never heard of are simply dropped; only sent rows are kept, for the
    // cancellation.
    if (!m_rows.at(index).sent.isZero())
        m_removed << m_rows.at(index);
    m_rows.removeAt(index);
}

void OrderList::serve(const QList<int> &indexes)
{
    for (const int index : indexes) {
        if (index >= 0 && index < m_rows.size())
            m_rows[index].served = m_rows.at(index).quantity;
    }
}

void OrderList::serveAll()
{
    for (OrderRow &row : m_rows)
        row.served = row.quantity;
}

mdlTavoli::TableAction OrderList::action() const
{
    // The last running flag tells whether every row is served; an empty list is always Order.
    return !m_rows.isEmpty() && servedSoFar().constLast() ? mdlTavoli::TableAction::Serve
                                                          : mdlTavoli::TableAction::Order;
}

QList<bool> OrderList::servedSoFar() const
{
    QList<bool> flags;
    bool all = true;
    for (const OrderRow &row : m_rows) {
        // Once a row fails, every later flag is false; e.g. full, part, full gives true, false,
        // false. A row with nothing served fails even when isServed holds.
        all = all && row.isServed() && !row.served.isZero();
        flags << all;
    }
    return flags;
}

QList<KitchenChange> OrderList::kitchenChanges() const
{
    QList<KitchenChange> changes;
    const auto note = [&changes](const OrderRow &row, Quantity quantity) {
        for (KitchenChange &change : changes) {
            // Items match by id; free-text rows match only other free-text rows with the same
            // description.
            const bool same = row.item != 0
                                  ? change.item == row.item
                                  : change.item == 0 && change.description == row.description;
            if (same) {
                change.quantity += quantity;
                return;
            }
        }
        changes << KitchenChange{row.item, row.description, quantity};
    };
    for (const OrderRow &row : m_rows)
        note(row, row.quantity - row.sent);
    for (const OrderRow &row : m_removed)
        note(row, -row.sent);
    // Changes that cancel out are dropped, e.g. +2 sent and then removed with 2 sent.
    changes.removeIf([](const KitchenChange &change) { return change.quantity.isZero(); });
    return changes;
}

void OrderList::markSent()
{
    for (OrderRow &row : m_rows)
        row.sent = row.quantity;
    m_removed.clear();
}
