#pragma once

#include <QString>
#include <QVariant>

#include <functional>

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

// A stored date as the screens show it (dd/mm/yyyy); "" when there is none.
QString fnDateText(const QVariant &stored);

// A typed count (covers, seats, table number): true for a whole number of at least 1.
bool fnIsCount(const QString &text);

// The covers, customer, waiter and times of a table, for the tool tip of its icon.
QString fnTableToolTip(qint64 idTavolo);

} // namespace mdlTavoli
