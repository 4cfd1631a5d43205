#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// The running numbers of the document types. Each type's counter lives in the database
// (mdlSchema::CounterTable), per type and year: the counter of a year is the row of the latest
// year up to it, so a counter runs on into a new year until the first document of that year (or
// the counters' dialog) gives the year a row of its own. A number is unique per type and
// calendar year of the document date, which the database enforces (mdlSchema::NumberIndex).
// Everything here runs on the main connection, so inside the caller's transaction when there is
// one.
namespace mdlProgressivi {

// The counter of a document type in a year: the last number used, 0 when there is none.
qint64 fnCounter(qint64 documentType, int year);
// The counter of the current year, as the counters' dialog shows it.
qint64 fnCounter(qint64 documentType);
// Stores the counter of a document type in a year (the current year without one). False when
// the database could not be written.
bool fnSetCounter(qint64 documentType, int year, qint64 number);
bool fnSetCounter(qint64 documentType, qint64 number);

// A document type's counter to store.
struct Counter
{
    qint64 documentType = 0;
    qint64 number = 0;
};
// Stores several counters of the current year in one transaction: all of them, or (false) none.
bool fnSetCounters(const QList<Counter> &counters);

// The number proposed for a new document of that type dated `date`: one past both the counter
// and the highest number of that type already used in the date's calendar year, so that a
// counter moved back never proposes a number the year has taken. Without a valid date, one
// past the counter of the current year.
qint64 fnProposedNumber(qint64 documentType, const QDate &date);

// True when a document other than `excludingDocument` (0: none excluded) has that type and
// number and is dated in the calendar year of `date`. Runs on the main connection, so inside
// the caller's transaction when there is one. False without a valid date (no year to check).
// When the database cannot be read, *ok (if given) turns false and the number counts as taken:
// a number that could not be checked is never accepted.
bool fnNumberTaken(qint64 documentType, qint64 number, const QDate &date, qint64 excludingDocument,
                   bool *ok = nullptr);

// Why a document could not take its number.
enum class Refusal {
    None,
    Taken,      // the number typed by hand is already used in its type and year
    NoDate,     // no valid date: no year to number in
    Unreadable, // the database could not be read or written
};

struct TakenNumber
{
    qint64 number = 0; // the number to store; meaningful when refusal is None
    Refusal refusal = Refusal::None;
};

// The number a document takes, inside the transaction that saves it and before its record is
// written. `wanted` is the number on the document; when it is taken in its type and year, a
// number the program proposed moves on silently to the next free one, while a number typed by
// hand is refused (Refusal::Taken). A new document (excludingDocument 0) moves the counter of
// its type and year to the number taken, whatever was proposed; a stored document being saved
// again (excludingDocument its key) only has its number checked against the others.
TakenNumber fnTakeNumber(qint64 documentType, const QDate &date, qint64 wanted,
                         bool proposedByProgram, qint64 excludingDocument);

// A document number or year as typed into its box: the value of the digits it starts with
// ("12a" is 12, " 7 " is 7); 0 when it starts with none ("", "abc", "-4").
qint64 fnTypedNumber(const QString &text);

// The first and last day of a calendar year as stored ("0003-01-01", "0003-12-31"), so that a
// year is selected as a date range the index on the date reads, not by a function of the date.
struct YearRange
{
    QString first;
    QString last;
};
YearRange fnYearRange(int year);

} // namespace mdlProgressivi
