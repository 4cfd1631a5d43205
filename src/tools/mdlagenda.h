#pragma once

#include <QDate>
#include <QString>

#include <optional>

struct RecordQuery;

// The rules the agenda and the reminders share: times of day typed as "hh.mm" or "hh:mm", the
// arrows that change them, the notice period and the order of a day's deadlines.
namespace mdlAgenda {

inline const QString Table = QStringLiteral("tblScadenze");
// Every deadline belongs to user 0: there is no other owner in this program.
inline constexpr int Owner = 0;
// The notice period's up arrow stops once the value has passed this.
inline constexpr int NoticeArrowLimit = 300;

struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
};

// The hour and minute of a stored time: two digits, "." or ":", two digits. nullopt otherwise.
std::optional<TimeOfDay> fnTimeOf(const QString &text);
// "09.05" or "09:05".
QString fnTimeText(TimeOfDay time, QChar separator = QLatin1Char('.'));

// An ORDER BY list that sorts deadlines by the time of day they stand for, whatever separator
// was typed ("10.50" after "10:20"), then by description.
QString fnTimeOrder();

// Thirty minutes later; a deadline at 23 o'clock stays where it is, never past midnight.
TimeOfDay fnPostponed(TimeOfDay time);

// One step of a time arrow: the part under the caret (0 to 2 the hour, 3 to 5 the minute)
// wraps around on its own, a minute never carrying into the hour. Returns the new text and the
// part to select; a text that holds no time becomes now.
struct TimeStep
{
    QString text;
    int selectionStart = 0;
};
TimeStep fnStepTime(const QString &text, int caret, int direction, TimeOfDay now);

// One step of the notice period's arrows: up while the value is not above the limit (so 301
// at most), down while it is at least 1. An unreadable value counts as 0.
int fnStepNotice(const QString &value, int direction);

// The deadlines of one day, by time.
RecordQuery fnDayQuery(const QDate &day);

} // namespace mdlAgenda
