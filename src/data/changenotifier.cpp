/*
 * Collects the table and row changes noted on each database connection, stacking them by open
 * transaction level and emitting them through the changed signal once the outermost level commits,
 * or at once when no level is open.
 */
#include "changenotifier.h"

namespace {

// Adds a row of a table to the list, once; a change without keys covers the whole table.
void merge(ChangeList &changes, const QString &table, const QList<qint64> &keys)
{
    // Tables match ignoring case: notes {T, [1]} merged with T, [1, 2] become {T, [1, 2]}; merging
    // T with no keys then widens the entry to the whole table, and later keys for T are ignored.
    for (TableChange &change : changes) {
        if (change.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (change.keys.isEmpty())
            return;
        if (keys.isEmpty()) {
            change.keys.clear();
            return;
        }
        for (const qint64 key : keys) {
            if (!change.keys.contains(key))
                change.keys.append(key);
        }
        return;
    }
    changes.append({table, keys});
}

} // namespace

bool fnConcerns(const ChangeList &changes, const QString &table, qint64 key)
{
    for (const TableChange &change : changes) {
        if (change.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // Key 0 asks about the table at all, so any change of it matches.
        if (key == 0 || change.keys.isEmpty() || change.keys.contains(key))
            return true;
    }
    return false;
}

ChangeNotifier::ChangeNotifier()
{
    // Registered so that ChangeList can travel through the queued connections of fnListen.
    qRegisterMetaType<ChangeList>();
}

ChangeNotifier &ChangeNotifier::instance()
{
    static ChangeNotifier notifier;
    return notifier;
}

void ChangeNotifier::fnNote(const QSqlDatabase &db, const QString &table, qint64 key)
{
    instance().note(db.connectionName(), table, key);
}

void ChangeNotifier::note(const QString &connection, const QString &table, qint64 key)
{
    // Key 0 becomes an empty key list, which stands for the whole table.
    const QList<qint64> keys = key == 0 ? QList<qint64>() : QList<qint64>{key};
    const auto levels = m_levels.find(connection);
    if (levels == m_levels.end() || levels->isEmpty()) {
        announce({{table, keys}});
        return;
    }
    merge(levels->last(), table, keys);
}

void ChangeNotifier::begin(const QString &connection)
{
    m_levels[connection].append(ChangeList());
}

void ChangeNotifier::commit(const QString &connection)
{
    const auto levels = m_levels.find(connection);
    if (levels == m_levels.end() || levels->isEmpty())
        return;
    // An inner level hands its notes to the one outside it; the outermost commit removes the
    // connection's entry and announces.
    const ChangeList committed = levels->takeLast();
    if (!levels->isEmpty()) {
        for (const TableChange &change : committed)
            merge(levels->last(), change.table, change.keys);
        return;
    }
    m_levels.erase(levels);
    announce(committed);
}

void ChangeNotifier::rollback(const QString &connection)
{
    const auto levels = m_levels.find(connection);
    if (levels == m_levels.end() || levels->isEmpty())
        return;
    // The innermost level is dropped; notes already merged into outer levels stay.
    levels->removeLast();
    if (levels->isEmpty())
        m_levels.erase(levels);
}

ChangeList ChangeNotifier::pending(const QString &connection) const
{
    const QList<ChangeList> levels = m_levels.value(connection);
    // first() is the outermost level, which holds what inner levels have committed into it.
    return levels.isEmpty() ? ChangeList() : levels.first();
}

int ChangeNotifier::depth(const QString &connection) const
{
    return int(m_levels.value(connection).size());
}

void ChangeNotifier::announce(const ChangeList &changes)
{
    // A commit with nothing noted emits no signal.
    if (!changes.isEmpty())
        emit changed(changes);
}
