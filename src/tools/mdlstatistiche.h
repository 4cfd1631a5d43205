#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The takings of a year month by month, as the statistics screen charts them.
namespace mdlStatistiche {

inline constexpr int FirstYear = 2001;

// The cash movements of one year summed per month, in cents, exactly: money in ("Avere") and
// money out ("Dare"). An empty amount counts as 0.
struct MonthlySums
{
    std::array<qint64, 12> avere = {};
    std::array<qint64, 12> dare = {};
};

// The year's movements, of every kind or only those that carry the waiter (0: every one). The
// sums are made by the database over the year's date range, grouped by month.
MonthlySums fnMonthlySums(int year, qint64 waiter);

// A sum in cents as the chart shows it: a whole amount, halves to the even one (10,50 gives
// 10, 11,50 gives 12).
qint64 fnWholeUnits(qint64 cents);

// The months' short names in capitals, in the language of the language file: "GEN" ... "DIC",
// "JAN" ... "DEC".
QStringList fnMonthLabels();

// The years offered: from the first the program knows up to the current one.
QList<int> fnYears(int currentYear);

} // namespace mdlStatistiche
