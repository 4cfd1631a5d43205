/*
 * Simulates a second writer on the database. A thread with its own SQLite connection begins an
 * immediate transaction, inserts one tblTitoli row, sleeps, then commits. The constructor blocks
 * on a promise until that thread reports whether it holds the lock. committed() and the destructor
 * both wait on the thread's future.
 */
#include "writelockholder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <future>

struct WriteLockHolder::Thread
{
    std::promise<bool> locked;
    std::future<bool> done;
};

namespace {

bool holdAndCommit(const QString &path, int holdMs, std::promise<bool> &locked)
{
    const QString name = QStringLiteral("write-lock-holder");
    bool committed = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        const bool holding =
            db.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
            query.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES "
                                      "(9000, 'Altro programma')"));
        locked.set_value(holding);
        if (holding) {
            QThread::msleep(holdMs);
            committed = query.exec(QStringLiteral("COMMIT"));
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return committed;
}

} // namespace

WriteLockHolder::WriteLockHolder(const QString &path, int holdMs)
    : m_thread(std::make_unique<Thread>())
{
    std::future<bool> locked = m_thread->locked.get_future();
    m_thread->done = std::async(std::launch::async, [this, path, holdMs] {
        return holdAndCommit(path, holdMs, m_thread->locked);
    });
    locked.wait();
}

WriteLockHolder::~WriteLockHolder()
{
    // committed() consumes the future with get(), which leaves it invalid, so the destructor waits
    // only when the result was never read.
    if (m_thread->done.valid())
        m_thread->done.wait();
}

bool WriteLockHolder::committed()
{
    return m_thread->done.valid() && m_thread->done.get();
}
