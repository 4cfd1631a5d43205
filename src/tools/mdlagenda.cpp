/*
 * Parses and formats the agenda's times of day, steps them and the notice period with the arrows,
 * and builds the query for one day's deadlines. fnTimeOf is the gate for the other time rules:
 * fnStepTime falls back to now when it fails, and fnTimeText writes back what it read.
 */
#include "mdlagenda.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"

namespace mdlAgenda {

std::optional<TimeOfDay> fnTimeOf(const QString &text)
{
    // Position 2 is the separator; a text of any other length, such as "9.05", is rejected before
    // any number is read.
    if (text.size() != 5 || (text.at(2) != QLatin1Char('.') && text.at(2) != QLatin1Char(':')))
        return std::nullopt;
    bool hourRead = false;
    bool minuteRead = false;
    const int hour = text.left(2).toInt(&hourRead);
    const int minute = text.right(2).toInt(&minuteRead);
    // The digit checks on positions 0 and 3 keep a sign from being read as part of either number.
    if (!hourRead || !minuteRead || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        !text.at(0).isDigit() || !text.at(3).isDigit())
        return std::nullopt;
    return TimeOfDay{hour, minute};
}

QString fnTimeText(TimeOfDay time, QChar separator)
{
    return QStringLiteral("%1%2%3")
        .arg(time.hour, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(time.minute, 2, 10, QLatin1Char('0'));
}

QString fnTimeOrder()
{
    // Both separators sort alike once one is read as the other; the time is hh.mm throughout.
    return QStringLiteral("REPLACE(sOra, ':', '.'), ") +
           mdlDatabase::fnOrderBy(Table, {QStringLiteral("sDescrizione")});
}

TimeOfDay fnPostponed(TimeOfDay time)
{
    // Example: 10.20 gives 10.50, and 10.40 carries into the hour as 11.10.
    if (time.minute + 30 < 60)
        return {time.hour, time.minute + 30};
    if (time.hour < 23)
        return {time.hour + 1, time.minute - 30};
    return time;
}

TimeStep fnStepTime(const QString &text, int caret, int direction, TimeOfDay now)
{
    const std::optional<TimeOfDay> read = fnTimeOf(text);
    if (!read)
        return {fnTimeText(now), 0};
    TimeOfDay time = *read;
    // Caret 2 sits just after the hour digits, so it still counts as the hour.
    const bool hourPart = caret <= 2;
    // Adding 24 before the modulo keeps a down step from 00 at 23 rather than -1; minutes do the
    // same with 60.
    if (hourPart)
        time.hour = (time.hour + direction + 24) % 24;
    else
        time.minute = (time.minute + direction + 60) % 60;
    return {fnTimeText(time), hourPart ? 0 : 3};
}

int fnStepNotice(const QString &value, int direction)
{
    bool read = false;
    int days = value.trimmed().toInt(&read);
    // An empty or non-numeric field counts as 0, so up gives 1 and down stays at 0.
    if (!read)
        days = 0;
    // A negative typed value is stepped up by one but never down.
    if (direction > 0 && days <= NoticeArrowLimit)
        return days + 1;
    if (direction < 0 && days >= 1)
        return days - 1;
    return days;
}

RecordQuery fnDayQuery(const QDate &day)
{
    // Values bind in placeholder order: the owner, then the day as ISO yyyy-MM-dd text.
    return {.table = Table,
            .where = QStringLiteral("IDUtente = ? AND dtData = ?"),
            .values = {Owner, day.toString(Qt::ISODate)},
            .orderBy = fnTimeOrder()};
}

} // namespace mdlAgenda
