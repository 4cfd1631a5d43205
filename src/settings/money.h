#pragma once

#include "quantity.h"

#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An amount of money held as whole cents, so that sums and totals are exact.
//
// The one rounding rule of the program: whenever an amount has to come down to the cent
// (a price times a quantity, the net amount inside a VAT-inclusive one, a typed or stored value
// with more decimals), it goes to the nearest cent and an exact half goes to the even cent
// (0,125 -> 0,12; 0,135 -> 0,14). Amounts are stored in the database's REAL fields as
// cents / 100 and read back to the same cent.
class Money
{
public:
    // The largest amount the program holds, either way: 90.000.000.000.000,00. Beyond it a
    // REAL no longer keeps the cent; such amounts are refused, never stored.
    static constexpr qint64 MaxCents = 9'000'000'000'000'000;

    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // A value read from the database (a REAL, an integer or a number as text); null is zero.
    static Money fromStored(const QVariant &value);
    // A typed amount: "1.234,56", "12,5", "12.50", "-3"; nothing when it is not a number.
    static std::optional<Money> fromText(const QString &text);
    // The net amount inside a VAT-inclusive one: gross / (1 + rate / 100).
    static Money netOf(Money gross, double ratePercent);
    // The SQL expression turning a stored amount into whole cents, for sums made by the
    // database: "SUM(" + fnSqlCents("dDare") + ")". The column name comes from the code only.
    static QString fnSqlCents(const QString &column);

    constexpr qint64 cents() const { return m_cents; }
    double toStored() const { return double(m_cents) / 100.0; }
    // "1.234,56", "-0,50"
    QString text() const;
    bool isZero() const { return m_cents == 0; }
    // Within the largest amount either way: a sum of amounts may leave it.
    constexpr bool fits() const { return m_cents <= MaxCents && m_cents >= -MaxCents; }

    // This amount times a quantity (up to three decimals, as quantities are kept).
    Money times(double quantity) const;
    Money times(Quantity quantity) const;
    // The same, or nothing when the product lies beyond the largest amount.
    std::optional<Money> checkedTimes(Quantity quantity) const;

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return Money(m_cents - other.m_cents); }
    Money &operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    Money &operator-=(Money other)
    {
        m_cents -= other.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents)
        : m_cents(cents)
    {}

    qint64 m_cents = 0;
};
