#pragma once

#include <QString>

// One terminal at a time edits a table's orders and bill: the hold is taken on the main
// database when the dialog opens and ends when it closes, or when the terminal's connection
// ends (a terminal that dies leaves no hold behind). On one machine's SQLite file every hold is
// granted.
class TableHold
{
public:
    explicit TableHold(qint64 idTavolo);
    ~TableHold();
    TableHold(const TableHold &) = delete;
    TableHold &operator=(const TableHold &) = delete;

    bool held() const { return m_held; }
    // The terminal that holds the table when this hold was refused (empty when it cannot be
    // told).
    QString holder() const { return m_holder; }

private:
    qint64 m_idTavolo;
    bool m_held = false;
    QString m_holder;
};
