#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kasiva {

// Thrown when a result does not fit the 64-bit scaled integer that Firebird's
// NUMERIC(18, x) holds: a wrong total must stop the work, never wrap around.
class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class DecimalDivisionByZero : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// An exact decimal number: a scaled integer as Firebird stores NUMERIC and DECIMAL
// values. Money and quantities travel through the program in this form so that no
// binary floating error creeps into amounts; a QVariant holding one converts to
// double and to text, so windows that only show or compute may treat it as a number.
//
// Scales run from 0 to 18 decimals. Every rounding is half away from zero (0.005 gives
// 0.01, -0.005 gives -0.01), the rule the database triggers use for kuruş. Arithmetic is
// exact; a result that does not fit in 64 bits at its scale throws DecimalOverflow, and a
// stated scale outside 0..18 throws std::invalid_argument. Values that differ only in
// trailing zeros (1.5 and 1.50) compare equal.
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale)
        : m_units(units)
        , m_scale(scale)
    {
    }

    // The value units / 10^scale, as the constructor builds it.
    static constexpr Decimal fromUnits(qint64 units, int scale) { return Decimal(units, scale); }
    // A whole number written with the given decimals: fromInt(12, 2) is 12.00.
    static Decimal fromInt(qint64 value, int scale = 0);
    // Parses "-1234.5" or "1234,50" (either separator, no grouping); nullopt when not a number.
    static std::optional<Decimal> fromString(const QString &text);
    // Rounds half away from zero to the given number of decimals.
    static Decimal fromDouble(double value, int scale);

    constexpr qint64 units() const { return m_units; }
    constexpr int scale() const { return m_scale; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    double toDouble() const;
    // Plain form with "." as separator and exactly scale() decimals: "1234.50".
    QString toString() const;
    // The same value with another number of decimals, rounded half away from zero.
    Decimal rescaled(int scale) const;
    Decimal rounded(int scale) const { return rescaled(scale); }

    Decimal negated() const;
    Decimal abs() const;
    // The exact product with scale() + other.scale() decimals, rounded to 18 when more.
    Decimal multiplied(const Decimal &other) const;
    // The product rounded to the stated decimals; only that result has to fit in 64 bits.
    Decimal multiplied(const Decimal &other, int scale) const;
    // The quotient rounded to the stated decimals; throws DecimalDivisionByZero for a zero divisor.
    Decimal divided(const Decimal &divisor, int scale) const;

    // Whether the value, rounded to the scale, fits a column declared NUMERIC(precision, scale):
    // at most precision - scale digits before the separator. Never throws; false for a
    // precision outside 1..18 or a scale outside 0..precision.
    static bool fits(const Decimal &value, int precision, int scale);

    // Sum and difference keep the larger of the two scales.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a) { return a.negated(); }
    friend Decimal operator*(const Decimal &a, const Decimal &b) { return a.multiplied(b); }
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    // Comparisons never throw, whatever the two scales.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);
    friend std::weak_ordering operator<=>(const Decimal &a, const Decimal &b);

    // Registers the QVariant conversions to double and QString; called once by the data layer.
    static void registerMetaType();

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace kasiva

Q_DECLARE_METATYPE(kasiva::Decimal)
