#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

// Numbers and times as the staff type them: Italian conventions (comma decimals, dd/mm/yyyy)
// whatever the locale of the machine.
namespace mdlNumber {

// The locale every screen formats and reads numbers and dates with.
QLocale fnLocale();

// True when the text is a number: Italian form ("1.234,50", "12,5") or, failing that, with a
// dot as decimal separator ("12.5"). Blanks around it are ignored.
bool fnIsNumeric(const QString &text);

// The text as a double; 0 when it is empty or not numeric.
double fnToDouble(const QString &text);
// A value as a number: a text as fnToDouble reads it, anything else as Qt converts it.
double fnNumberOf(const QVariant &value);

// The net amount in a VAT-inclusive amount: gross / (1 + rate / 100), rounded to 2 decimals
// with halves to the even digit. 0 when gross is not numeric; gross itself when the rate is not.
double fnScorporo(const QString &gross, const QString &ratePercent);

// Rounds to the given decimals with halves to the even digit, ignoring the binary noise of
// doubles (10.005 is a half, not 10.00499999).
double fnRoundHalfEven(double value, int decimals);

// True for "hh:mm" or "hh.mm": at least 5 characters, the first two digits up to 23, the
// third ":" or ".", the last two digits up to 59.
bool fnIsTime(const QString &text);

// The one reader of dates written as text, typed or stored. It reads day, month and year in
// that order, separated by "/", "." or "-" (the same separator twice), with one or two digits
// for day and month and four or two for the year: 05/03/2004, 5/3/2004, 5.3.04, 5-3-2004. It
// also reads the stored form yyyy-MM-dd. A two-digit year is the year ending in those digits
// that lies from 80 years before to 19 years after the year of today: with today in 2025, "45"
// is 1945 and "44" is 2044. Blanks around the date are ignored; anything else, or a day the
// calendar does not have (31/02/2004), gives an invalid date.
QDate fnTypedDate(const QString &text, const QDate &today = QDate::currentDate());
// A date held by a value: a QDate or QDateTime, or a text fnTypedDate reads, also when a time
// follows the stored form (yyyy-MM-ddTHH:mm:ss, yyyy-MM-dd HH:mm:ss).
QDate fnDateOf(const QVariant &value);
// A date as every screen shows it: dd/mm/yyyy, always with two-digit day and month; empty for
// an invalid date.
QString fnDateText(const QDate &date);

// An amount as the printouts and lists show it: "1.234,50".
QString fnFormatAmount(double value, int decimals = 2);
// A number as an edit box shows it, to be typed over: "1234,5" (no thousands separator, no
// trailing zeros).
QString fnEditText(double value);
// A stored value as a box shows it: numbers as fnEditText, or with the given decimals
// ("12,50" for an amount); dates (QDate or stored ISO text) as fnDateText; anything else as
// its text.
QString fnValueText(const QVariant &value, int decimals = -1);

} // namespace mdlNumber
