#pragma once

#include <QString>

#include <memory>

// Another program writing the database: a connection of its own, on a thread of its own,
// that takes the write lock, writes a row of tblTitoli and holds the lock for a while before it
// commits. The constructor returns once the lock is held; the destructor waits for the commit.
class WriteLockHolder
{
public:
    WriteLockHolder(const QString &path, int holdMs);
    ~WriteLockHolder();

    // True when the lock was taken and the row committed (once the holder is done).
    bool committed();

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};
