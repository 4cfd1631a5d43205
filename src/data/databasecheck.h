#pragma once

#include <QSqlDatabase>
#include <QString>

// Whether a file is a main database of this program, and the upgrade of an older layout.
namespace mdlDatabaseCheck {

enum class Problem {
    None,
    Missing,       // no file at the path
    Empty,         // a file of zero bytes
    NotADatabase,  // not an SQLite file, or a damaged one
    Busy,          // another program holds it locked
    MissingTable,  // detail: the table
    MissingField,  // detail: table.field
    NewerVersion,  // detail: the file's version
    UpgradeFailed, // detail: the database's error
    ReadOnly,      // the file or its folder cannot be written; detail: the database's error
    Unreachable,   // the database server cannot be reached; detail: the server's error
};

struct Result
{
    Problem problem = Problem::None;
    QString detail;
    int version = 0; // the layout version the file records (0: made before versions)
};

// Looks at the file without writing to it: opens it, reads its version and checks that every
// table and field of that version is there.
Result fnInspect(const QString &path);

// Whether the database can be written: a write begun and taken back, which leaves the file as
// it was. Busy when another program holds it longer than the busy wait, ReadOnly when the file,
// its folder or the disk refuse the write.
Result fnProbeWriting(const QString &path);

// The same two on a connection already open (a database server).
Result fnInspectOpen(QSqlDatabase db);
Result fnProbeWritingOpen(QSqlDatabase db);

// Brings an open main database from layout `fromVersion` to the current one, in one
// transaction: all of it or nothing. False with *error on failure.
bool fnUpgrade(QSqlDatabase db, int fromVersion, QString *error);

} // namespace mdlDatabaseCheck
