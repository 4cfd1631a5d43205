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

// The net amount in a VAT-inclusive amount: gross / (1 + rate / 100), rounded to 2 decimals
// with halves to the even digit. 0 when gross is not numeric; gross itself when the rate is not.
double fnScorporo(const QString &gross, const QString &ratePercent);

// Rounds to the given decimals with halves to the even digit, ignoring the binary noise of
// doubles (10.005 is a half, not 10.00499999).
double fnRoundHalfEven(double value, int decimals);

// True for "hh:mm" or "hh.mm": at least 5 characters, the first two digits up to 23, the
// third ":" or ".", the last two digits up to 59.
bool fnIsTime(const QString &text);

// A date as typed: dd/mm/yyyy, or without leading zeros (5/3/2004); invalid otherwise.
QDate fnTypedDate(const QString &text);
// A date held by a value: a QDate, a typed date or a stored ISO date (yyyy-MM-dd).
QDate fnDateOf(const QVariant &value);

// An amount as the screens show it: "1.234,50".
QString fnFormatAmount(double value, int decimals = 2);

} // namespace mdlNumber
