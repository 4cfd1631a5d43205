/*
 * Turns one record field into the texts a report prints. fnTypeOf and fnHasDecimals map a database
 * field type onto a value type and a decimals flag. display, raw, compact and isSet then read the
 * stored QVariant through that type. Numbers and dates go through mdlNumber's conversions and
 * formatting, and yes/no goes through the language file's button texts.
 */
#include "reportvalue.h"

#include "data/schema.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"

#include <QDate>

ReportValue::ReportValue(const QString &name, Type type, const QVariant &value, bool decimals)
    : m_name(name)
    , m_type(type)
    , m_value(value)
    , m_decimals(decimals)
{}

// Text falls out of the switch to the Type::Text return below, and so does any value the switch
// does not list.
ReportValue::Type ReportValue::fnTypeOf(FieldType fieldType)
{
    switch (fieldType) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Double:
    case FieldType::Single:
        return Type::Numeric;
    case FieldType::Date:
        return Type::Date;
    case FieldType::Boolean:
        return Type::Boolean;
    case FieldType::Text:
        break;
    }
    return Type::Text;
}

bool ReportValue::fnHasDecimals(FieldType fieldType)
{
    return fieldType == FieldType::Double || fieldType == FieldType::Single;
}

double ReportValue::number() const
{
    return mdlNumber::fnNumberOf(m_value);
}

QString ReportValue::display() const
{
    // A null value prints empty, except for numbers, which still go through number() so that
    // mdlNumber formats a missing amount instead of leaving it blank.
    if (m_value.isNull() && m_type != Type::Numeric)
        return QString();
    switch (m_type) {
    case Type::Numeric:
        // The qint64 cast cuts toward zero, so a stored 12.7 in a field without decimals shows as
        // "12".
        if (!m_decimals)
            return QString::number(qint64(number()));
        return mdlNumber::fnFormatAmount(number(), 2);
    case Type::Date: {
        const QDate date = mdlNumber::fnDateOf(m_value);
        return mdlNumber::fnDateText(date);
    }
    case Type::Boolean:
        return mdlLanguage::fnButton(m_value.toBool() ? QStringLiteral("Si")
                                                      : QStringLiteral("No"));
    case Type::Text:
        break;
    }
    return m_value.toString();
}

QString ReportValue::raw() const
{
    switch (m_type) {
    case Type::Numeric:
        // Up to 15 significant digits, with a dot and no grouping: 1234.5 gives "1234.5", and 'g'
        // may switch to exponent form for very large or very small values.
        return m_decimals ? QString::number(number(), 'g', 15) : QString::number(qint64(number()));
    case Type::Date: {
        const QDate date = mdlNumber::fnDateOf(m_value);
        return date.isValid() ? date.toString(Qt::ISODate) : QString();
    }
    case Type::Boolean:
        return m_value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Text:
        break;
    }
    return m_value.toString();
}

QString ReportValue::compact() const
{
    if (m_type != Type::Numeric || !m_decimals)
        return display();
    // Formats with three decimals, then strips trailing zeros and a bare separator: with a comma
    // separator, 1.5 goes "1,500" to "1,5" and 22 goes "22,000" to "22".
    QString text = mdlNumber::fnFormatAmount(number(), 3);
    const QChar separator = mdlNumber::fnLocale().decimalPoint().at(0);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(1);
    // A negative amount that rounds to zero strips down to "-0", which is shown as "0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

bool ReportValue::isSet() const
{
    switch (m_type) {
    case Type::Numeric:
        // A number counts as set only when it is not zero, so a 0 quantity is unset like a blank
        // text.
        return number() != 0.0;
    case Type::Date:
        return mdlNumber::fnDateOf(m_value).isValid();
    case Type::Boolean:
        return m_value.toBool();
    case Type::Text:
        break;
    }
    // A text is set when something other than whitespace remains.
    return !m_value.toString().trimmed().isEmpty();
}
