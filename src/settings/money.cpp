#include "money.h"

#include "mdlnumber.h"

#include <cmath>

namespace {

using Wide = __int128;

// numerator / denominator (denominator > 0) to the nearest whole number, halves to even.
qint64 divideHalfEven(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    const Wide twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += 1;
    return qint64(quotient);
}

// A finite double to whole cents. The value is first written with nine decimals (exact
// decimal digits of what was typed or stored, free of the binary error of value * 100), then
// those digits are rounded to the cent. Nothing beyond the largest amount.
std::optional<qint64> centsOf(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > double(Money::MaxCents) / 100.0)
        return std::nullopt;
    const QString digits = QString::number(value, 'f', 9);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const QString unsignedDigits = negative ? digits.mid(1) : digits;
    const qsizetype point = unsignedDigits.indexOf(QLatin1Char('.'));
    bool wholeOk = false;
    bool fractionOk = false;
    const qint64 whole = unsignedDigits.left(point).toLongLong(&wholeOk);
    const qint64 fraction = unsignedDigits.mid(point + 1).toLongLong(&fractionOk);
    if (!wholeOk || !fractionOk)
        return std::nullopt;
    // Billionths of the largest amount do not fit 64 bits: count them in 128.
    const Wide billionths = Wide(whole) * 1000000000 + fraction;
    const qint64 cents = divideHalfEven(billionths, Wide(10000000));
    return negative ? -cents : cents;
}

} // namespace

Money Money::fromStored(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return fromText(value.toString()).value_or(Money());
    return Money(centsOf(number).value_or(0));
}

std::optional<Money> Money::fromText(const QString &text)
{
    if (!mdlNumber::fnIsNumeric(text))
        return std::nullopt;
    const std::optional<qint64> cents = centsOf(mdlNumber::fnToDouble(text));
    if (!cents)
        return std::nullopt;
    return Money(*cents);
}

Money Money::netOf(Money gross, double ratePercent)
{
    // The rate in hundredths of a percent, so that 22 and 5,5 both divide exactly.
    const qint64 rate = std::llround(ratePercent * 100.0);
    const Wide denominator = Wide(10000) + rate;
    if (denominator <= 0)
        return Money();
    return Money(divideHalfEven(Wide(gross.m_cents) * 10000, denominator));
}

QString Money::fnSqlCents(const QString &column)
{
    return QStringLiteral("CAST(ROUND(") + column + QStringLiteral(" * 100) AS BIGINT)");
}

QString Money::text() const
{
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    const QString units = mdlNumber::fnLocale().toString(qlonglong(magnitude / 100));
    const QString hundredths = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    const QString sign = m_cents < 0 ? QStringLiteral("-") : QString();
    return sign + units + mdlNumber::fnLocale().decimalPoint() + hundredths;
}

Money Money::times(double quantity) const
{
    return times(Quantity::fromStored(quantity));
}

Money Money::times(Quantity quantity) const
{
    return checkedTimes(quantity).value_or(Money());
}

std::optional<Money> Money::checkedTimes(Quantity quantity) const
{
    const Wide product = Wide(m_cents) * quantity.thousandths();
    if (product > Wide(MaxCents) * 1000 || product < -Wide(MaxCents) * 1000)
        return std::nullopt;
    return Money(divideHalfEven(product, Wide(1000)));
}
