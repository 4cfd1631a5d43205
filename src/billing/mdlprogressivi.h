#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// The running numbers of the document types. Each type's counter lives in the settings file,
// section "FISCALI", under the type's description (so two types described alike share one
// counter, and a renamed type starts again from 0). The counters run on across years; a number
// is unique only per type and calendar year of the document date, which the database decides.
namespace mdlProgressivi {

// The settings section of the counters.
inline const QString Section = QStringLiteral("FISCALI");

// The counter of a document type: the last number used, 0 when the settings hold none (or
// the type has no description to file it under).
qint64 fnCounter(qint64 documentType);
// Stores the counter of a document type. A type without a description has no key and stores
// nothing. False when the settings file could not be written.
bool fnSetCounter(qint64 documentType, qint64 number);

// A document type's counter to store.
struct Counter
{
    qint64 documentType = 0;
    qint64 number = 0;
};
// Stores several counters in one write of the settings file: all of them, or (false) none.
bool fnSetCounters(const QList<Counter> &counters);

// The number proposed for a new document of that type dated `date`: one past both the counter
// and the highest number of that type already used in the date's calendar year, so that a
// counter moved back never proposes a number the year has taken. Without a valid date, one
// past the counter.
qint64 fnProposedNumber(qint64 documentType, const QDate &date);

// True when a document other than `excludingDocument` (0: none excluded) has that type and
// number and is dated in the calendar year of `date`. Runs on the main connection, so inside
// the caller's transaction when there is one. False without a valid date (no year to check).
// When the database cannot be read, *ok (if given) turns false and the number counts as taken:
// a number that could not be checked is never accepted.
bool fnNumberTaken(qint64 documentType, qint64 number, const QDate &date, qint64 excludingDocument,
                   bool *ok = nullptr);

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
