/*
 * Tests the mdlNumber helpers that read and write numbers, times and dates the Italian way: a
 * decimal comma with dot thousands, day-first dates, and rounding half to even. The same functions
 * handle typed text and values taken from storage, such as ISO date text and plain doubles in a
 * QVariant. initTestCase sets an English default locale, so every row shows the results do not
 * depend on the machine's locale. Two-digit years are resolved against a today argument, which the
 * tests pass as a fixed date so their results stay the same whenever they run.
 */
#include "settings/mdlnumber.h"

#include <QTest>

using namespace mdlNumber;

class tst_Number : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toDouble_data();
    void toDouble();
    void scorporo_data();
    void scorporo();
    void roundHalfEven_data();
    void roundHalfEven();
    void isTime_data();
    void isTime();
    void formatAmount();
    void typedDate_data();
    void typedDate();
    void twoDigitYears_data();
    void twoDigitYears();
    void dateOf_data();
    void dateOf();
    void valueText_data();
    void valueText();
};

void tst_Number::initTestCase()
{
    // The machine speaks English: the program must still read and write Italian numbers.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_Number::toDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("comma decimals") << "12,50" << 12.5;
    QTest::newRow("thousands and decimals") << "1.234,50" << 1234.5;
    // With no comma present, a dot before a single digit is read as a decimal point, while in
    // 1.234,50 the dot is read as a thousands separator.
    QTest::newRow("dot decimals still read") << "12.5" << 12.5;
    QTest::newRow("negative") << "-3,25" << -3.25;
    QTest::newRow("blanks around") << "  7,5 " << 7.5;
    QTest::newRow("integer") << "42" << 42.0;
    // Text that can be read only in part counts as no number at all: it gives 0 rather than 1 or
    // 12.
    QTest::newRow("two commas") << "1,2,3" << 0.0;
    QTest::newRow("digits then letters") << "12abc" << 0.0;
}

void tst_Number::toDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(fnToDouble(text), expected);
    // fnIsNumeric is tied here to a nonzero result, which holds only because no valid row reads as
    // zero.
    QCOMPARE(fnIsNumeric(text), expected != 0.0);
}

void tst_Number::scorporo_data()
{
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("net");
    // fnScorporo divides the gross by 1 + rate/100 and rounds to cents: 122 / 1,22 = 100.
    QTest::newRow("122 at 22") << "122"
                               << "22" << 100.0;
    // A rate that is empty or not a number counts as 0 and leaves the amount unchanged, while an
    // unreadable amount gives 0.
    QTest::newRow("10 with empty rate") << "10"
                                        << "" << 10.0;
    QTest::newRow("10 with letters as rate") << "10"
                                             << "x" << 10.0;
    QTest::newRow("empty amount") << ""
                                  << "22" << 0.0;
    QTest::newRow("letters as amount") << "abc"
                                       << "22" << 0.0;
    QTest::newRow("comma amount") << "12,20"
                                  << "22" << 10.0;
    QTest::newRow("rate 0") << "5,55"
                            << "0" << 5.55;
    // 11.0 / 1.1 = 10.0; 0.11 / 1.1 is 0.1; a true half goes to the even cent.
    QTest::newRow("half to even down") << "11,011"
                                       << "10" << 10.01;
    QTest::newRow("half to even up") << "11,033"
                                     << "10" << 10.03;
    // Results land on whole values after rounding to cents: 3,30 / 1,10 = 3 and 1,04 / 1,04 = 1.
    QTest::newRow("ten percent") << "3,30"
                                 << "10" << 3.0;
    QTest::newRow("four percent") << "1,04"
                                  << "4" << 1.0;
}

void tst_Number::scorporo()
{
    QFETCH(QString, gross);
    QFETCH(QString, rate);
    QFETCH(double, net);
    QCOMPARE(fnScorporo(gross, rate), net);
}

void tst_Number::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Exact halves go to the even last digit: 10.005 gives 10.00 and 10.015 gives 10.02.
    QTest::newRow("half down to even") << 10.005 << 10.0;
    QTest::newRow("half up to even") << 10.015 << 10.02;
    // As a double, 2.675 is stored a little below the half, yet 2.68 is expected, so the decimal
    // half as written is what counts.
    QTest::newRow("half up to even 2") << 2.675 << 2.68;
    QTest::newRow("half down to even 2") << 2.665 << 2.66;
    QTest::newRow("above half") << 1.0051 << 1.01;
    QTest::newRow("below half") << 1.0049 << 1.0;
    // -0.125 is an exact half and goes to the even -0.12 rather than away from zero.
    QTest::newRow("negative half") << -0.125 << -0.12;
}

void tst_Number::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(fnRoundHalfEven(value, 2), rounded);
}

void tst_Number::isTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // A time is two-digit hours from 00 to 23, then a dot or a colon, then minutes from 00 to 59.
    QTest::newRow("23.59") << "23.59" << true;
    QTest::newRow("07:30") << "07:30" << true;
    QTest::newRow("00.00") << "00.00" << true;
    QTest::newRow("24:00") << "24:00" << false;
    QTest::newRow("7:30 too short") << "7:30" << false;
    QTest::newRow("12-30 wrong separator") << "12-30" << false;
    QTest::newRow("12:60") << "12:60" << false;
    // Characters after the minutes do not make the time invalid.
    QTest::newRow("12:301 only the ends count") << "12:301" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "ab:cd" << false;
}

void tst_Number::isTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(fnIsTime(text), valid);
}

void tst_Number::formatAmount()
{
    QCOMPARE(fnFormatAmount(1234.5), QStringLiteral("1.234,50"));
    QCOMPARE(fnFormatAmount(0), QStringLiteral("0,00"));
    // fnLocale writes dates day first, with the day and month padded to two digits.
    QCOMPARE(fnLocale().toString(QDate(2026, 3, 7), QStringLiteral("dd/MM/yyyy")),
             QStringLiteral("07/03/2026"));
}

void tst_Number::typedDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid when the text is not a date
    const QDate march5(2004, 3, 5);
    // The day comes before the month; day and month take one or two digits and the year two or
    // four, and one separator, either /, . or -, must be used in both places.
    QTest::newRow("dd/mm/yyyy") << "05/03/2004" << march5;
    QTest::newRow("d/m/yyyy") << "5/3/2004" << march5;
    QTest::newRow("dd/m/yyyy") << "05/3/2004" << march5;
    QTest::newRow("dd/mm/yy") << "05/03/04" << march5;
    QTest::newRow("d.m.yyyy") << "5.3.2004" << march5;
    QTest::newRow("d-m-yyyy") << "5-3-2004" << march5;
    QTest::newRow("d.m.yy") << "5.3.04" << march5;
    // The stored yyyy-MM-dd form is also accepted, but only with dashes and with a two-digit month
    // and day.
    QTest::newRow("stored yyyy-MM-dd") << "2004-03-05" << march5;
    QTest::newRow("blanks around") << "  5/3/2004 " << march5;
    QTest::newRow("day first, not month") << "12/1/2004" << QDate(2004, 1, 12);
    QTest::newRow("leap day") << "29/02/2004" << QDate(2004, 2, 29);

    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("no such day") << "31/02/2004" << QDate();
    // 1900 is not a leap year, because it is a century year not divisible by 400.
    QTest::newRow("not a leap year") << "29/02/1900" << QDate();
    QTest::newRow("month 13") << "05/13/2004" << QDate();
    QTest::newRow("day 0") << "0/3/2004" << QDate();
    QTest::newRow("mixed separators") << "5/3.2004" << QDate();
    QTest::newRow("three-digit year") << "5/3/204" << QDate();
    QTest::newRow("one-digit year") << "5/3/4" << QDate();
    QTest::newRow("no year") << "5/3" << QDate();
    QTest::newRow("three-digit day") << "005/3/2004" << QDate();
    // Blanks are trimmed only around the text, never inside it.
    QTest::newRow("blank inside") << "5/ 3/2004" << QDate();
    QTest::newRow("text after") << "5/3/2004x" << QDate();
    QTest::newRow("stored form with slashes") << "2004/03/05" << QDate();
    QTest::newRow("stored form without zeros") << "2004-3-5" << QDate();
    // Only ASCII digits are accepted.
    QTest::newRow("other script digits") << QStringLiteral("٥/٣/٢٠٠٤") << QDate();
    QTest::newRow("words") << "domani" << QDate();
}

void tst_Number::typedDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // The fixed today matters only for two-digit years, where 04 becomes 2004.
    QCOMPARE(fnTypedDate(text, QDate(2025, 6, 15)), date);
}

void tst_Number::twoDigitYears_data()
{
    // From 80 years back to 19 years ahead of today's year.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    const QDate today(2025, 6, 15);
    QTest::newRow("this year") << today << "1/1/25" << 2025;
    // With today in 2025, 44 gives 2044, which is 19 years ahead, while 45 as 2045 would be 20
    // ahead, so it falls back to 1945, which is 80 years back.
    QTest::newRow("19 years ahead") << today << "1/1/44" << 2044;
    QTest::newRow("80 years back") << today << "1/1/45" << 1945;
    QTest::newRow("a birth date") << today << "12/7/58" << 1958;
    QTest::newRow("00") << today << "1/1/00" << 2000;
    QTest::newRow("99") << today << "1/1/99" << 1999;
    // In 2070, 89 reads as 2089, since 1989 would be 81 years back.
    QTest::newRow("the window moves with today") << QDate(2070, 1, 1) << "1/1/89" << 2089;
    // In 2090, 09 reads as 2109 in the next century, since 2009 would be 81 years back.
    QTest::newRow("across a century") << QDate(2090, 1, 1) << "1/1/09" << 2109;
    // A four-digit 0045 keeps year 45 instead of going through the window.
    QTest::newRow("four digits are taken as they are") << today << "1/1/0045" << 45;
}

void tst_Number::twoDigitYears()
{
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QFETCH(int, year);
    QCOMPARE(fnTypedDate(text, today).year(), year);
}

void tst_Number::dateOf_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("date");
    const QDate march5(2004, 3, 5);
    QTest::newRow("QDate") << QVariant(march5) << march5;
    // A date-time keeps only its date part.
    QTest::newRow("QDateTime") << QVariant(QDateTime(march5, QTime(20, 30))) << march5;
    QTest::newRow("stored text") << QVariant(QStringLiteral("2004-03-05")) << march5;
    // Stored text may carry a time after a T or a blank; the time is dropped.
    QTest::newRow("stored time stamp") << QVariant(QStringLiteral("2004-03-05T20:30:00")) << march5;
    QTest::newRow("stored with a blank") << QVariant(QStringLiteral("2004-03-05 20:30")) << march5;
    QTest::newRow("typed text") << QVariant(QStringLiteral("5.3.2004")) << march5;
    QTest::newRow("null") << QVariant() << QDate();
    QTest::newRow("empty text") << QVariant(QString()) << QDate();
    // Text glued to the date, with no T or blank before it, makes the whole value invalid.
    QTest::newRow("text glued after the date")
        << QVariant(QStringLiteral("2004-03-05abc")) << QDate();
}

void tst_Number::dateOf()
{
    QFETCH(QVariant, value);
    QFETCH(QDate, date);
    QCOMPARE(fnDateOf(value), date);
    // Each valid value also prints back as dd/MM/yyyy through fnDateText.
    if (date.isValid())
        QCOMPARE(fnDateText(fnDateOf(value)), QStringLiteral("05/03/2004"));
}

void tst_Number::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // With decimals at -1, a number is written as short as it goes and with no thousands dots;
    // with 2, it is written as an amount with two decimals and thousands dots.
    QTest::newRow("null") << QVariant() << -1 << "";
    QTest::newRow("quantity") << QVariant(12.5) << -1 << "12,5";
    QTest::newRow("large quantity has no dots") << QVariant(1234.5) << -1 << "1234,5";
    QTest::newRow("amount") << QVariant(12.5) << 2 << "12,50";
    QTest::newRow("large amount") << QVariant(1234.5) << 2 << "1.234,50";
    QTest::newRow("whole amount") << QVariant(qint64(7)) << 2 << "7,00";
    QTest::newRow("whole number") << QVariant(qint64(7)) << -1 << "7";
    // Text that reads as a stored date is shown day first.
    QTest::newRow("stored date") << QVariant(QStringLiteral("2004-03-05")) << -1 << "05/03/2004";
    QTest::newRow("date") << QVariant(QDate(2004, 3, 5)) << -1 << "05/03/2004";
    // Text is kept as written even when decimals is 2, so a typed 12,5 does not become 12,50.
    QTest::newRow("typed amount text kept") << QVariant(QStringLiteral("12,5")) << 2 << "12,5";
    QTest::newRow("text") << QVariant(QStringLiteral("Rossi")) << -1 << "Rossi";
}

void tst_Number::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(fnValueText(value, decimals), expected);
}

QTEST_GUILESS_MAIN(tst_Number)
#include "tst_number.moc"
