/*
 * Tests Money, an amount kept as whole cents, covering typed text, the stored floating value and
 * its text form, Italian formatting, multiplication by a quantity, removal of a tax rate, long
 * sums, and sums of stored amounts done in SQL. Every rounding these rows check goes half to even.
 * initTestCase sets an English default locale, so the rows show that Italian reading and writing
 * do not follow the machine's locale.
 */
#include "settings/money.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class tst_Money : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fromText_data();
    void fromText();
    void storedRoundTrip_data();
    void storedRoundTrip();
    void text_data();
    void text();
    void times_data();
    void times();
    void netOf_data();
    void netOf();
    void manySmallAmountsSumExactly();
    void sqlSumInCents();
};

void tst_Money::initTestCase()
{
    // The machine speaks English: amounts are still read and written the Italian way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_Money::fromText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("italian thousands") << "1.234,56" << true << qint64(123456);
    QTest::newRow("comma") << "12,5" << true << qint64(1250);
    QTest::newRow("point") << "12.50" << true << qint64(1250);
    QTest::newRow("whole negative") << "-3" << true << qint64(-300);
    QTest::newRow("blanks around") << "  7,05 " << true << qint64(705);
    // Past the second decimal the amount is rounded half to even: 12,5 cents goes down to 12 and
    // 13,5 cents goes up to 14.
    QTest::newRow("third decimal half goes even, down") << "0,125" << true << qint64(12);
    QTest::newRow("third decimal half goes even, up") << "0,135" << true << qint64(14);
    // 0,285 is 28,5 cents, and the half goes to the even 28.
    QTest::newRow("binary trap 0,285") << "0,285" << true << qint64(28);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("letters") << "dodici" << false << qint64(0);
    // Text that is not wholly a number is refused rather than read in part.
    QTest::newRow("sql") << "1 OR 1=1" << false << qint64(0);
    QTest::newRow("infinite") << "inf" << false << qint64(0);
    QTest::newRow("ten billion and five cents")
        << "10.000.000.000,05" << true << qint64(1'000'000'000'005);
    // The limit is 9·10^15 cents, which is still below 2^53; a single unit more is refused.
    QTest::newRow("the largest amount") << "90.000.000.000.000" << true << Money::MaxCents;
    QTest::newRow("beyond the largest") << "90.000.000.000.001" << false << qint64(0);
    QTest::newRow("1e20") << "1e20" << false << qint64(0);
}

void tst_Money::fromText()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(qint64, cents);
    const std::optional<Money> money = Money::fromText(typed);
    QCOMPARE(money.has_value(), valid);
    if (valid)
        QCOMPARE(money->cents(), cents);
}

void tst_Money::storedRoundTrip_data()
{
    QTest::addColumn<qint64>("cents");
    // 1, 29 and 995 cents have no exact binary form as fractions of a unit, so reading the stored
    // value must round back to whole cents.
    for (qint64 cents : {qint64(0), qint64(1), qint64(10), qint64(29), qint64(-1), qint64(995),
                         qint64(123456789012), qint64(-4999)})
        QTest::addRow("%lld", static_cast<long long>(cents)) << cents;
}

void tst_Money::storedRoundTrip()
{
    QFETCH(qint64, cents);
    const Money money = Money::fromCents(cents);
    QCOMPARE(Money::fromStored(QVariant(money.toStored())), money);
    // The second form reads the stored value back from text with 17 significant digits, which is
    // enough to hold any double exactly.
    QCOMPARE(Money::fromStored(QVariant(QString::number(money.toStored(), 'g', 17))), money);
}

void tst_Money::text_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "0,00";
    QTest::newRow("cents only") << qint64(5) << "0,05";
    // -50 cents keeps its minus sign even though the whole part is zero.
    QTest::newRow("negative below one") << qint64(-50) << "-0,50";
    QTest::newRow("thousands") << qint64(123456) << "1.234,56";
    QTest::newRow("millions") << qint64(-123456789) << "-1.234.567,89";
}

void tst_Money::text()
{
    QFETCH(qint64, cents);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromCents(cents).text(), expected);
}

void tst_Money::times_data()
{
    QTest::addColumn<qint64>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("whole quantity") << qint64(350) << 3.0 << qint64(1050);
    // 1999 × 0,35 = 699,65 cents, which rounds to 700.
    QTest::newRow("weighed") << qint64(1999) << 0.35 << qint64(700); // 6,9965
    // 125 × 0,5 = 62,5 gives 62, and 135 × 0,5 = 67,5 gives 68, each going to the even cent.
    QTest::newRow("half goes even") << qint64(125) << 0.5 << qint64(62);
    QTest::newRow("half goes even up") << qint64(135) << 0.5 << qint64(68);
    QTest::newRow("returned quantity") << qint64(250) << -2.0 << qint64(-500);
    QTest::newRow("third decimal kept") << qint64(1000) << 0.001 << qint64(1);
}

void tst_Money::times()
{
    QFETCH(qint64, price);
    QFETCH(double, quantity);
    QFETCH(qint64, expected);
    QCOMPARE(Money::fromCents(price).times(quantity).cents(), expected);
}

void tst_Money::netOf_data()
{
    QTest::addColumn<qint64>("gross");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("net");
    // The net is gross / (1 + rate/100): 12200 / 1,22 = 10000.
    QTest::newRow("122 at 22") << qint64(12200) << 22.0 << qint64(10000);
    // 1000 / 1,1 = 909,09 gives 909, while ten separate 100 / 1,1 = 90,91 would each give 91 and
    // add up to 910, so netting the total is not the same as summing the nets.
    QTest::newRow("ten times 1,00 at 10") << qint64(1000) << 10.0 << qint64(909);
    QTest::newRow("one 1,00 at 10") << qint64(100) << 10.0 << qint64(91);
    QTest::newRow("no rate") << qint64(1000) << 0.0 << qint64(1000);
    QTest::newRow("decimal rate") << qint64(1055) << 5.5 << qint64(1000);
    QTest::newRow("half goes even") << qint64(21) << 5.0 << qint64(20); // 0,2
    QTest::newRow("refund") << qint64(-12200) << 22.0 << qint64(-10000);
}

void tst_Money::netOf()
{
    QFETCH(qint64, gross);
    QFETCH(double, rate);
    QFETCH(qint64, net);
    QCOMPARE(Money::netOf(Money::fromCents(gross), rate).cents(), net);
}

void tst_Money::manySmallAmountsSumExactly()
{
    // A double sum of 0,10 a million times drifts away from 100.000,00.
    Money total;
    // fromStored(0.1) gives exactly 10 cents, so every addition is a whole-cent sum and the total
    // ends at 10.000.000 cents.
    for (int i = 0; i < 1000000; ++i)
        total += Money::fromStored(0.1);
    QCOMPARE(total.text(), QStringLiteral("100.000,00"));
}

void tst_Money::sqlSumInCents()
{
    // A named connection keeps this in-memory SQLite database apart from the default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("money"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        // The query lives in its own block so it is destroyed before the database is closed.
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE t (dDare DOUBLE)")));
        // One transaction wraps all 10000 inserts so they are committed together.
        QVERIFY(db.transaction());
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO t VALUES (?)")));
        for (int i = 0; i < 10000; ++i) {
            // Even i stores 20 cents and odd i stores 10 cents: 5000 × 20 + 5000 × 10 = 150000
            // cents, shown as 1.500,00.
            query.addBindValue(Money::fromCents(i % 2 ? 10 : 20).toStored());
            QVERIFY(query.exec());
        }
        QVERIFY(db.commit());
        // fnSqlCents wraps the column in an integer cents expression, so SUM adds whole cents and
        // the result is read with toLongLong.
        QVERIFY(query.exec(QStringLiteral("SELECT SUM(") +
                           Money::fnSqlCents(QStringLiteral("dDare")) +
                           QStringLiteral(") FROM t")));
        QVERIFY(query.next());
        QCOMPARE(Money::fromCents(query.value(0).toLongLong()).text(), QStringLiteral("1.500,00"));
    }
    db.close();
}

QTEST_GUILESS_MAIN(tst_Money)
#include "tst_money.moc"
