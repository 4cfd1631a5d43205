#pragma once

#include "settings/money.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlQuery;
class RecordSource;

// What the dining screens share: the table pictures, the room settings keys, the look-ups of
// person and situation names and the reading and writing of one table's record.
namespace mdlTavoli {

// Positions are stored in 1/1440 inch: 15 units to the pixel.
inline constexpr int UnitsPerPixel = 15;
// Table icons are numbered 1 .. MaxTables.
inline constexpr int MaxTables = 500;
inline constexpr int RoomCount = 4;
// Seats of a new table.
inline constexpr int DefaultSeats = 4;

// The picture of a table of that type and situation: "gif" + type + situation + ".gif" of the
// tables folder.
QString fnTablePicture(const QString &type, int situation);

// The settings key (section PERCORSI) of a room's background: the room letter, a blank and the
// room word of the language file ("A Sala" .. "D Sala").
QString fnRoomKey(const QString &roomWord, int room);

// Surname or company name, followed by the first name when there is one; "" for 0 or a person
// that does not exist.
QString fnPersonName(qint64 idAnagrafica);

// The name of a situation from tblSituazioni; "" when there is none.
QString fnSituationName(int idSituazione);

// Points source at the one record of the table, read afresh; true when it exists.
bool fnOpenTable(RecordSource &source, qint64 idTavolo);

// Deletes every order of the table. Meant to run inside the caller's transaction.
bool fnDeleteOrders(qint64 idTavolo);

// Changes the table's record through source (and deletes its orders when asked), all in one
// transaction. A table that no longer exists is left alone. False when the database refuses;
// then nothing is written and the source edits nothing.
bool fnWriteTable(RecordSource &source, qint64 idTavolo,
                  const std::function<void(RecordSource &)> &change, bool deleteOrders);

// A table as a screen read it: its situation, its occupancy and every column of its order rows
// in key order. A save compares it with what is stored then, so that what another terminal
// wrote meanwhile is neither written over nor billed twice.
struct TableState
{
    bool exists = false;
    int situation = 0;
    qint64 occupant = 0;
    int covers = 0;
    QString since = {};
    QList<QVariantList> orders = {};

    bool operator==(const TableState &) const = default;
};

// What another terminal changed in a table since a screen read it; the first that applies.
enum class TableChange {
    None,
    Removed,   // the table is gone
    Situation, // freed, seated again, billed: its situation or occupancy differ
    Orders,    // an order row added, removed or changed
};

// The table as it is stored now; nullopt when the database cannot be read.
std::optional<TableState> fnReadState(qint64 idTavolo);
// Compares the stored table with what was read. Meant to run inside the caller's transaction,
// before its write, so that nothing can slip in between; nullopt when the database cannot be
// read.
std::optional<TableChange> fnChangeSince(qint64 idTavolo, const TableState &read);
// The user's message for a change: what changed, and the situation the table is in now.
QString fnChangeMessage(TableChange change, qint64 idTavolo);

// What the table's orders are worth beyond what bills have taken of them.
Money fnUnbilledTotal(qint64 idTavolo);

// A stored date as the screens show it (dd/mm/yyyy); "" when there is none.
QString fnDateText(const QVariant &stored);

// A typed count (covers, seats, table number): true for a whole number of at least 1.
bool fnIsCount(const QString &text);

// The covers, customer, waiter and times of a table, for the tool tip of its icon.
QString fnTableToolTip(qint64 idTavolo);

} // namespace mdlTavoli
