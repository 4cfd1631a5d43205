/*
 * Exercises the Quantity value type and its product with Money, with every expected value given as
 * whole thousandths or cents so that no comparison rests on floating point. initTestCase first
 * switches the default locale to US English, so the Italian comma and thousands point the rows
 * expect show that Quantity does not follow the machine's locale. Text goes through fromText and
 * text, and database values go through fromStored. Each _data function's rows are fetched with
 * QFETCH by the slot of the same name.
 */
#include "settings/money.h"
#include "settings/quantity.h"

#include <QTest>

// Quantities in thousandths: read as typed or stored, shown one way, summed exactly, carried in
// a QVariant as themselves, and multiplied by a price without leaving what an amount holds.
class tst_Quantity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fromText_data();
    void fromText();
    void fromStored_data();
    void fromStored();
    void text_data();
    void text();
    void tenthsSumExactly();
    void travelsInAVariant();
    void timesStaysWithinAnAmount_data();
    void timesStaysWithinAnAmount();
};

void tst_Quantity::initTestCase()
{
    // The machine speaks English: quantities are still read and written the Italian way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Typed text takes a comma as decimal mark and a point as thousands separator, so 1.125 is 1125
// units, or 1125000 thousandths. More than three decimals, or a value past 999999,999, is refused
// rather than rounded or clamped. Refused rows carry 0, which is never compared.
void tst_Quantity::fromText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("thousandths");
    QTest::newRow("whole") << "3" << true << qint64(3000);
    QTest::newRow("three decimals") << "1,125" << true << qint64(1125);
    QTest::newRow("a point is the thousands") << "1.125" << true << qint64(1125000);
    QTest::newRow("thousands and decimals") << "1.234,5" << true << qint64(1234500);
    QTest::newRow("negative") << "-2" << true << qint64(-2000);
    QTest::newRow("blanks around") << " 0,1 " << true << qint64(100);
    QTest::newRow("the largest") << "999999,999" << true << qint64(999999999);
    QTest::newRow("four decimals") << "1,0005" << false << qint64(0);
    QTest::newRow("beyond the largest") << "1000000" << false << qint64(0);
    QTest::newRow("1e20") << "1e20" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("letters") << "due" << false << qint64(0);
    QTest::newRow("infinite") << "inf" << false << qint64(0);
}

void tst_Quantity::fromText()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(qint64, thousandths);
    const std::optional<Quantity> quantity = Quantity::fromText(typed);
    QCOMPARE(quantity.has_value(), valid);
    if (valid)
        QCOMPARE(quantity->thousandths(), thousandths);
}

// Stored values are rounded to the nearest thousandth. 0.1 + 0.2 is 0.30000000000000004 and gives
// 300, and 0.0025 is treated as a tie that goes to the even 2. Stored text uses a point as decimal
// mark, unlike typed text. Null, empty and out-of-range inputs all give zero.
void tst_Quantity::fromStored_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("thousandths");
    QTest::newRow("real") << QVariant(1.125) << qint64(1125);
    QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << qint64(300);
    QTest::newRow("integer") << QVariant(qint64(4)) << qint64(4000);
    QTest::newRow("the database's text") << QVariant(QStringLiteral("1.125")) << qint64(1125);
    QTest::newRow("a fourth decimal, half to even") << QVariant(0.0025) << qint64(2);
    QTest::newRow("itself") << Quantity::fromThousandths(7).toVariant() << qint64(7);
    QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << qint64(0);
    QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("nonsense") << QVariant(1e300) << qint64(0);
}

void tst_Quantity::fromStored()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, thousandths);
    QCOMPARE(Quantity::fromStored(stored).thousandths(), thousandths);
}

// Formatting uses the same Italian marks and drops trailing zeros: 1234500 thousandths shows as
// 1.234,5, 2000 as 2, and zero as 0.
void tst_Quantity::text_data()
{
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << qint64(2000) << "2";
    QTest::newRow("a tenth") << qint64(300) << "0,3";
    QTest::newRow("three decimals") << qint64(1125) << "1,125";
    QTest::newRow("a thousandth") << qint64(1) << "0,001";
    QTest::newRow("thousands") << qint64(1234500) << "1.234,5";
    QTest::newRow("negative") << qint64(-1500) << "-1,5";
    QTest::newRow("zero") << qint64(0) << "0";
}

// One way of showing a quantity, read back as the same quantity.
void tst_Quantity::text()
{
    QFETCH(qint64, thousandths);
    QFETCH(QString, text);
    const Quantity quantity = Quantity::fromThousandths(thousandths);
    QCOMPARE(quantity.text(), text);
    const std::optional<Quantity> readBack = Quantity::fromText(text);
    QVERIFY(readBack);
    QCOMPARE(readBack->thousandths(), thousandths);
}

// Ten stored 0.1 values each become exactly 100 thousandths and sum to 1000, one unit, while ten
// doubles add up to 0.9999999999999999.
void tst_Quantity::tenthsSumExactly()
{
    Quantity sum;
    double binary = 0;
    for (int i = 0; i < 10; ++i) {
        sum += Quantity::fromStored(0.1);
        binary += 0.1;
    }
    QVERIFY(binary != 1.0); // what adding doubles would have given
    QCOMPARE(sum, Quantity::fromUnits(1));
    QCOMPARE((Quantity::fromStored(0.1) + Quantity::fromStored(0.2)).text(), QStringLiteral("0,3"));
}

// Carried as itself, never as text; read as a number by whoever wants one.
void tst_Quantity::travelsInAVariant()
{
    const QVariant carried = Quantity::fromThousandths(1125).toVariant();
    QCOMPARE(carried.metaType(), QMetaType::fromType<Quantity>());
    QCOMPARE(carried.value<Quantity>().thousandths(), qint64(1125));
    // The variant holds the Quantity type itself, yet a caller asking for a double is expected to
    // get 1.125 from it.
    QCOMPARE(carried.toDouble(), 1.125);
    QCOMPARE(Quantity::fromStored(carried).thousandths(), qint64(1125));
}

// A price in cents times a quantity is rounded to the cent, ties to even: 1220 cents times 1,125
// is 1372.5 and gives 1372. Money::MaxCents times 1,000 still fits exactly, but times 1,001 it
// goes past. A product beyond the limit on either side must come back empty.
void tst_Quantity::timesStaysWithinAnAmount_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("product");
    QTest::newRow("three decimals to the even cent")
        << qint64(1220) << qint64(1125) << true << qint64(1372);
    QTest::newRow("the largest amount")
        << Money::MaxCents << qint64(1000) << true << Money::MaxCents;
    QTest::newRow("just beyond") << Money::MaxCents << qint64(1001) << false << qint64(0);
    QTest::newRow("a large price times the largest quantity")
        << qint64(9'000'000'000'000) << Quantity::MaxThousandths << false << qint64(0);
    QTest::newRow("negative beyond") << -Money::MaxCents << qint64(2000) << false << qint64(0);
}

// A product beyond what an amount holds is refused, never wrapped into a negative amount.
void tst_Quantity::timesStaysWithinAnAmount()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, thousandths);
    QFETCH(bool, fits);
    QFETCH(qint64, product);
    const std::optional<Money> total =
        Money::fromCents(cents).checkedTimes(Quantity::fromThousandths(thousandths));
    QCOMPARE(total.has_value(), fits);
    if (fits)
        QCOMPARE(total->cents(), product);
}

QTEST_GUILESS_MAIN(tst_Quantity)
#include "tst_quantity.moc"
