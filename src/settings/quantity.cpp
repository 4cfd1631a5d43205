/*
 * Turns stored values and typed text into whole thousandths and back into text. Both readers go
 * through billionthsOf, which takes the decimal digits of a double written with nine decimals.
 * fromStored then rounds those digits to the nearest thousandth, while fromText refuses any value
 * with more than three decimals. toVariant registers, once per process, a converter so that a
 * QVariant holding a Quantity also yields a double through toStored.
 */
#include "quantity.h"

#include "mdlnumber.h"

#include <cmath>
#include <mutex>

namespace {

// A finite double written with nine decimals, as billionths: the decimal digits of what was
// typed or stored, free of the binary error of value * 1000. Nothing beyond what a quantity can
// sensibly be.
std::optional<qint64> billionthsOf(double value)
{
    // The 9.0e9 bound keeps the result within qint64: 9e9 units times a billion is 9e18
    // billionths, below the type's largest value of about 9.22e18.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e9)
        return std::nullopt;
    const QString digits = QString::number(value, 'f', 9);
    bool ok = false;
    // Dropping the point reads all the digits as one integer: 1.125 gives "1.125000000" and then
    // 1125000000; a minus sign stays in front.
    const qint64 billionths = QString(digits).remove(QLatin1Char('.')).toLongLong(&ok);
    return ok ? std::optional<qint64>(billionths) : std::nullopt;
}

// Billionths to thousandths, to the nearest, halves to even.
qint64 thousandthsOf(qint64 billionths)
{
    constexpr qint64 Step = 1'000'000;
    qint64 quotient = billionths / Step;
    qint64 remainder = billionths % Step;
    // Division truncates toward zero, so a negative remainder is moved into 0..Step-1 and rounding
    // always goes from below. For example -1500000 becomes quotient -2 with remainder 500000; that
    // is an exact half and -2 is even, so the result stays at -2, that is -0,002.
    if (remainder < 0) {
        quotient -= 1;
        remainder += Step;
    }
    const qint64 twice = remainder * 2;
    if (twice > Step || (twice == Step && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

void registerConversions()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { QMetaType::registerConverter<Quantity, double>(&Quantity::toStored); });
}

} // namespace

Quantity Quantity::fromStored(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Quantity>())
        return value.value<Quantity>();
    if (value.isNull() || !value.isValid())
        return Quantity();
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString)
        number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    else
        number = value.toDouble(&ok);
    const std::optional<qint64> billionths = ok ? billionthsOf(number) : std::nullopt;
    return billionths ? Quantity(thousandthsOf(*billionths)) : Quantity();
}

std::optional<Quantity> Quantity::fromText(const QString &text)
{
    if (!mdlNumber::fnIsNumeric(text))
        return std::nullopt;
    const std::optional<qint64> billionths = billionthsOf(mdlNumber::fnToDouble(text));
    if (!billionths || *billionths % 1'000'000 != 0)
        return std::nullopt;
    const qint64 thousandths = *billionths / 1'000'000;
    if (thousandths > MaxThousandths || thousandths < -MaxThousandths)
        return std::nullopt;
    return Quantity(thousandths);
}

QVariant Quantity::toVariant() const
{
    registerConversions();
    return QVariant::fromValue(*this);
}

QString Quantity::text() const
{
    const qint64 magnitude = m_thousandths < 0 ? -m_thousandths : m_thousandths;
    QString text = mdlNumber::fnLocale().toString(qlonglong(magnitude / 1000));
    QString decimals = QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += mdlNumber::fnLocale().decimalPoint() + decimals;
    // The sign is put back separately so that -0,5, whose whole part is 0, keeps it.
    return m_thousandths < 0 ? QLatin1Char('-') + text : text;
}
