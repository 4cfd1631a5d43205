#include "mdlnumber.h"

#include <cfenv>
#include <cmath>

namespace mdlNumber {

namespace {

bool parse(const QString &text, double *value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    double parsed = fnLocale().toDouble(trimmed, &ok);
    if (!ok)
        parsed = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (value)
        *value = parsed;
    return true;
}

} // namespace

QLocale fnLocale()
{
    return QLocale(QLocale::Italian, QLocale::Italy);
}

bool fnIsNumeric(const QString &text)
{
    return parse(text, nullptr);
}

double fnToDouble(const QString &text)
{
    double value = 0;
    return parse(text, &value) ? value : 0.0;
}

double fnRoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Six more digits are enough to tell a true half from a value a hair below it.
    const double scaled = std::round(value * scale * 1e6) / 1e6;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled);
    std::fesetround(previous);
    return rounded / scale;
}

double fnScorporo(const QString &gross, const QString &ratePercent)
{
    double amount = 0;
    if (!parse(gross, &amount))
        return 0.0;
    double rate = 0;
    if (!parse(ratePercent, &rate))
        return amount;
    if (rate == -100.0)
        return 0.0;
    return fnRoundHalfEven(amount / (1.0 + rate / 100.0), 2);
}

bool fnIsTime(const QString &text)
{
    if (text.size() < 5)
        return false;
    const QString hours = text.left(2);
    const QString minutes = text.right(2);
    const QChar separator = text.at(2);
    if (separator != QLatin1Char(':') && separator != QLatin1Char('.'))
        return false;
    // Digits only: "12..5" is not 12 hours and half a minute, nor "1 .+5" a time.
    const auto twoDigits = [](const QString &pair) {
        return pair.at(0) >= u'0' && pair.at(0) <= u'9' && pair.at(1) >= u'0' && pair.at(1) <= u'9';
    };
    return twoDigits(hours) && twoDigits(minutes) && hours.toInt() <= 23 && minutes.toInt() <= 59;
}

QDate fnTypedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date : QDate::fromString(trimmed, QStringLiteral("d/M/yyyy"));
}

QDate fnDateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    const QString text = value.toString().trimmed();
    const QDate typed = fnTypedDate(text);
    return typed.isValid() ? typed : QDate::fromString(text.left(10), Qt::ISODate);
}

QString fnFormatAmount(double value, int decimals)
{
    return fnLocale().toString(value, 'f', decimals);
}

} // namespace mdlNumber
