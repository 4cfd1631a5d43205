/*
 * Reads and writes numbers and dates in the fixed Italian locale that fnLocale returns, so results
 * never depend on the machine's locale. parse is the shared number reader behind fnIsNumeric,
 * fnToDouble and fnScorporo. fnTypedDate is the date reader, used by fnDateOf, which fnValueText
 * in turn uses for ISO text. fnRoundHalfEven switches the floating-point rounding mode for one
 * call and then restores it.
 */
#include "mdlnumber.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace mdlNumber {

namespace {

// Tries the Italian form first and falls back to the C locale's dot decimals only when that fails.
// Blank, unreadable, infinite and NaN results are refused, and *value is left untouched on
// failure.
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

// The year a two-digit year stands for: the one ending in those digits from 80 years before
// to 19 years after the reference year.
int fullYear(int twoDigits, int referenceYear)
{
    // With reference year 2025, first is 1945 and century 1900. "45" gives 1945, which is not
    // below 1945 and so is kept, while "44" gives 1944, which moves to 2044. The window is 1945 to
    // 2044.
    const int first = referenceYear - 80;
    const int century = first - first % 100;
    const int year = century + twoDigits;
    return year < first ? year + 100 : year;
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

double fnNumberOf(const QVariant &value)
{
    // Text goes through the Italian-aware reader; other types use Qt's own conversion.
    if (value.metaType().id() == QMetaType::QString)
        return fnToDouble(value.toString());
    return value.toDouble();
}

double fnRoundHalfEven(double value, int decimals)
{
    // For 2 decimals the scale is 100.
    const double scale = std::pow(10.0, decimals);
    // Six more digits are enough to tell a true half from a value a hair below it.
    const double scaled = std::round(value * scale * 1e6) / 1e6;
    // nearbyint follows the current rounding mode, which FE_TONEAREST makes halves-to-even. The
    // previous mode is put back so that other code is unaffected.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // 10.005 * 100 is 1000.4999…, which the line above turns into 1000.5; this gives 1000, the
    // even neighbour, so the result is 10.00.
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
    // A rate of -100 would make the divisor zero.
    if (rate == -100.0)
        return 0.0;
    // Gross "122" at rate "22" gives 122 / 1.22 = 100, so the result is 100.00.
    return fnRoundHalfEven(amount / (1.0 + rate / 100.0), 2);
}

bool fnIsTime(const QString &text)
{
    if (text.size() < 5)
        return false;
    // The minutes are the last two characters, whatever lies between them and the separator.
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

QDate fnTypedDate(const QString &text, const QDate &today)
{
    // Digits are matched as [0-9]: \d would also take the digits of other scripts.
    static const QRegularExpression dayFirst(
        QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression stored(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QString trimmed = text.trimmed();
    // The stored form is tried first; an impossible day such as 2004-02-31 makes QDate invalid.
    if (const QRegularExpressionMatch iso = stored.match(trimmed); iso.hasMatch())
        return QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    // The \2 backreference demands the same separator twice, so "5/3.04" is refused.
    const QRegularExpressionMatch typed = dayFirst.match(trimmed);
    if (!typed.hasMatch())
        return QDate();
    int year = typed.captured(4).toInt();
    if (typed.capturedLength(4) == 2)
        year = fullYear(year, today.isValid() ? today.year() : QDate::currentDate().year());
    // Captures are day, month, year in that order; QDate rejects impossible combinations.
    return QDate(year, typed.captured(3).toInt(), typed.captured(1).toInt());
}

QDate fnDateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    const QString text = value.toString().trimmed();
    const QDate date = fnTypedDate(text);
    // Text of 10 or fewer characters that did not read is invalid; longer text may be a time
    // stamp.
    if (date.isValid() || text.size() <= 10)
        return date;
    // A stored time stamp: the date, then "T" or a blank and the time.
    const QChar afterDate = text.at(10);
    if (afterDate != QLatin1Char('T') && afterDate != QLatin1Char(' '))
        return QDate();
    // Only the date part is read; the time after it is not checked.
    return fnTypedDate(text.left(10));
}

QString fnDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fnFormatAmount(double value, int decimals)
{
    return fnLocale().toString(value, 'f', decimals);
}

QString fnEditText(double value)
{
    QLocale locale = fnLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Shortest digits that read back as the same double, with no group separator: 1234.5 gives
    // "1234,5".
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString fnValueText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        // With no decimals given, integers break out to their plain toString and floating types go
        // to fnEditText.
        if (decimals >= 0)
            return fnFormatAmount(value.toDouble(), decimals);
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            break;
        return fnEditText(value.toDouble());
    case QMetaType::QDate:
        return fnDateText(value.toDate());
    default:
        break;
    }
    const QString text = value.toString();
    // Dates are stored as ISO text.
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A match that fnDateOf cannot turn into a valid date, such as 2004-02-31, is shown as the
    // stored text.
    if (isoDate.match(text).hasMatch()) {
        const QDate date = fnDateOf(text);
        if (date.isValid())
            return fnDateText(date);
    }
    return text;
}

} // namespace mdlNumber
