#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

// What one write changed: the rows of a table, by key. No keys: rows of the table that the
// writer cannot name one by one (a DELETE by condition), so any row of it may have changed.
struct TableChange
{
    QString table;
    QList<qint64> keys;

    bool operator==(const TableChange &other) const = default;
};
using ChangeList = QList<TableChange>;
Q_DECLARE_METATYPE(ChangeList)

// True when the changes touch the table; with a key, when they touch that row (or rows of the
// table not named one by one). Table names compare ignoring case, as SQL does.
bool fnConcerns(const ChangeList &changes, const QString &table, qint64 key = 0);

// Tells the screens which tables and rows a committed write changed. Writes note what they
// change on their connection; inside a transaction the notes wait for its COMMIT and are
// dropped by its ROLLBACK, so that nobody ever sees a change that did not happen. A write
// outside a transaction is announced at once. Announcements carry table names and keys only:
// another terminal's changes arrive the same way through announce().
class ChangeNotifier : public QObject
{
    Q_OBJECT

public:
    static ChangeNotifier &instance();

    // Notes that a write on db changed the row key of table (0: rows not named one by one).
    static void fnNote(const QSqlDatabase &db, const QString &table, qint64 key = 0);

    // The transactions of a connection, kept by mdlDatabase::fnInTransaction: begin() opens a
    // level (nested levels are savepoints), commit() hands its notes to the level outside it
    // or, at the outermost level, announces them; rollback() drops them.
    void begin(const QString &connection);
    void commit(const QString &connection);
    void rollback(const QString &connection);
    // What the outermost open level of the connection has noted so far (sent to the other
    // terminals just before it commits).
    ChangeList pending(const QString &connection) const;
    // How many transaction levels of the connection are open.
    int depth(const QString &connection) const;

    // Announces changes made elsewhere (or noted outside any transaction).
    void announce(const ChangeList &changes);

    // Calls react with every announcement, once control is back in the event loop: the writer
    // finishes what it was doing before any screen reads again. Ends with the receiver.
    template <typename Reaction>
    static QMetaObject::Connection fnListen(const QObject *receiver, Reaction react)
    {
        return connect(&instance(), &ChangeNotifier::changed, receiver, std::move(react),
                       Qt::QueuedConnection);
    }

signals:
    void changed(const ChangeList &changes);

private:
    ChangeNotifier();
    void note(const QString &connection, const QString &table, qint64 key);

    // Per connection, one list of notes per open level, outermost first.
    QHash<QString, QList<ChangeList>> m_levels;
};
