#pragma once

#include <QList>
#include <QString>
#include <QVariant>

enum class FieldType;

// One named value a report can show: a field of a print-table record under its report name
// (prefix + "_" + field, "INT_ApellidosRS"). It has one of four types, and shows itself the
// Italian way: numbers "1.234,50", dates "31/12/2004", yes/no "Sì"/"No".
class ReportValue
{
public:
    enum class Type { Text, Numeric, Date, Boolean };

    ReportValue() = default;
    // A whole number is numeric without decimals; decimals applies to numeric values only.
    ReportValue(const QString &name, Type type, const QVariant &value, bool decimals = true);

    // The type of the values of a field of that database type.
    static Type fnTypeOf(FieldType fieldType);
    // True for the numeric fields whose values carry decimals (amounts, quantities).
    static bool fnHasDecimals(FieldType fieldType);

    QString name() const { return m_name; }
    Type type() const { return m_type; }
    QVariant value() const { return m_value; }
    bool hasDecimals() const { return m_decimals; }

    // As the report shows it: texts unchanged, numbers with two decimals ("1.234,50") or as
    // whole numbers, dates dd/mm/yyyy, yes/no as the language file's "Sì"/"No".
    QString display() const;
    // As a machine reads it: numbers with a dot and no grouping, dates yyyy-mm-dd, yes/no 1/0.
    QString raw() const;
    // Numbers without trailing zeros ("2", "1,5", "22"); every other type as display().
    QString compact() const;
    // True for a text that is not blank, a number other than 0, a date, a yes.
    bool isSet() const;

private:
    double number() const;

    QString m_name;
    Type m_type = Type::Text;
    QVariant m_value;
    bool m_decimals = true;
};

// The values of one record, in field order.
using ReportRecord = QList<ReportValue>;
