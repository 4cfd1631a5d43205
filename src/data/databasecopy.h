#pragma once

#include <QList>
#include <QString>

struct ServerAddress;

// Moves a restaurant from the SQLite file of one machine to a database server: the whole file
// copied into an empty server database in one transaction, then counted again on both sides.
// The file is only read.
namespace mdlDatabaseCopy {

// What one table holds on each side: its rows, and the sum in cents of each money column.
struct TableTally
{
    QString table;
    qint64 fileRows = 0;
    qint64 serverRows = 0;
    QList<QString> moneyColumns;
    QList<qint64> fileCents = {};
    QList<qint64> serverCents = {};

    bool matches() const { return fileRows == serverRows && fileCents == serverCents; }
    // "tblRighe: 150 rows -> 150; dPrezzo 1234.50 -> 1234.50; ..."
    QString text() const;
};

// Copies the main database file at path (of this program's layout) into the server's database,
// which must hold no table yet: schema, rows and layout version in one transaction, all or
// nothing. Then tallies every table on both sides into *tallies. False with *error when the
// file is not a sound database of the current layout, the server cannot be reached or holds
// tables already, or the copy fails; the server's database is then left empty.
bool fnCopyToServer(const QString &path, const ServerAddress &address, QList<TableTally> *tallies,
                    QString *error);

} // namespace mdlDatabaseCopy
