#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// A quantity held as whole thousandths, the three decimals quantities are typed and kept with,
// so that sums are exact and every quantity shows without the noise of binary fractions
// (0,1 + 0,2 is 0,3). Quantities are stored in the database's REAL fields as thousandths / 1000
// and read back to the same thousandth. Between screens they travel as this type inside a
// QVariant (toVariant), never as text.
class Quantity
{
public:
    // The largest quantity a row or a stock level takes: 999.999,999.
    static constexpr qint64 MaxThousandths = 999'999'999;

    constexpr Quantity() = default;

    static constexpr Quantity fromThousandths(qint64 thousandths) { return Quantity(thousandths); }
    static constexpr Quantity fromUnits(qint64 units) { return Quantity(units * 1000); }
    // A stored or handed-over value: a Quantity, a REAL or an integer, or a number as the
    // database writes it ("1.125" is one and an eighth); to the nearest thousandth, halves to
    // even. Null, empty or unreadable is zero.
    static Quantity fromStored(const QVariant &value);
    // A typed quantity: "1.234,5", "2,125", "3"; nothing when it is not a number, has more than
    // three decimals or lies beyond the largest quantity either way.
    static std::optional<Quantity> fromText(const QString &text);

    constexpr qint64 thousandths() const { return m_thousandths; }
    double toStored() const { return double(m_thousandths) / 1000.0; }
    // The quantity as a QVariant that converts to a double too.
    QVariant toVariant() const;
    // The one way quantities are shown: "1.234,5", "0,3", "-2" (no trailing zeros).
    QString text() const;
    bool isZero() const { return m_thousandths == 0; }

    constexpr Quantity operator-() const { return Quantity(-m_thousandths); }
    constexpr Quantity operator+(Quantity other) const
    {
        return Quantity(m_thousandths + other.m_thousandths);
    }
    constexpr Quantity operator-(Quantity other) const
    {
        return Quantity(m_thousandths - other.m_thousandths);
    }
    Quantity &operator+=(Quantity other)
    {
        m_thousandths += other.m_thousandths;
        return *this;
    }
    Quantity &operator-=(Quantity other)
    {
        m_thousandths -= other.m_thousandths;
        return *this;
    }
    constexpr auto operator<=>(const Quantity &) const = default;

private:
    constexpr explicit Quantity(qint64 thousandths)
        : m_thousandths(thousandths)
    {}

    qint64 m_thousandths = 0;
};

Q_DECLARE_METATYPE(Quantity)
