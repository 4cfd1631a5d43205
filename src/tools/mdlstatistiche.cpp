/*
 * Reads a year's cash movements as monthly sums in cents, money in and money out, for every waiter
 * or just one, and provides what the statistics screen draws with: rounding cents to whole units,
 * short month labels and the years to choose from.
 */
#include "mdlstatistiche.h"

#include "data/mdldatabase.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/money.h"

#include <QDate>
#include <QSqlQuery>

namespace mdlStatistiche {

MonthlySums fnMonthlySums(int year, qint64 waiter)
{
    // Dates are ISO text: the year is a range on the indexed date, the month its 6th and 7th
    // characters.
    QString sql = QStringLiteral("SELECT SUBSTR(dtData, 6, 2), SUM(") +
                  Money::fnSqlCents(QStringLiteral("dAvere")) + QStringLiteral("), SUM(") +
                  Money::fnSqlCents(QStringLiteral("dDare")) +
                  QStringLiteral(") FROM tblMovimentiCassa WHERE dtData >= ? AND dtData < ?");
    // A half-open range, from the year's first day up to but excluding the next year's first day.
    QVariantList values = {QDate(year, 1, 1).toString(Qt::ISODate),
                           QDate(year + 1, 1, 1).toString(Qt::ISODate)};
    // Waiter 0 means every movement; any other id adds a filter, bound after the two dates in
    // placeholder order.
    if (waiter != 0) {
        sql += QStringLiteral(" AND IDCameriere = ?");
        values << waiter;
    }
    sql += QStringLiteral(" GROUP BY SUBSTR(dtData, 6, 2)");
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(sql);
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    MonthlySums sums;
    // A failed query returns a default MonthlySums, as a year without rows does.
    if (!query.exec())
        return sums;
    while (query.next()) {
        const int month = query.value(0).toInt();
        // Month text outside 1 to 12 is skipped rather than indexing outside the arrays.
        if (month < 1 || month > 12)
            continue;
        sums.avere[month - 1] = query.value(1).toLongLong();
        sums.dare[month - 1] = query.value(2).toLongLong();
    }
    return sums;
}

qint64 fnWholeUnits(qint64 cents)
{
    // Halves go to the even neighbour: 250 gives 2 and 350 gives 4. For -250, units -2 and rest
    // -50 become -3 and 50, and since -3 is odd the result is -2.
    qint64 units = cents / 100;
    qint64 rest = cents % 100; // same sign as cents
    if (rest < 0) {
        rest += 100;
        --units;
    }
    // units <= value < units + 1, rest the hundredths above units.
    if (rest > 50 || (rest == 50 && units % 2 != 0))
        ++units;
    return units;
}

QStringList fnMonthLabels()
{
    const QLocale locale = mdlLanguage::fnLanguageLocale();
    QStringList labels;
    for (int month = 1; month <= 12; ++month)
        labels << locale.monthName(month, QLocale::ShortFormat).left(3).toUpper();
    return labels;
}

QList<int> fnYears(int currentYear)
{
    QList<int> years;
    // Empty when the current year is before FirstYear.
    for (int year = FirstYear; year <= currentYear; ++year)
        years << year;
    return years;
}

} // namespace mdlStatistiche
