#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

namespace kasiva {

// An exact decimal number: a scaled integer as Firebird stores NUMERIC and DECIMAL
// values. Money and quantities travel through the program in this form so that no
// binary floating error creeps into amounts; a QVariant holding one converts to
// double and to text, so windows that only show or compute may treat it as a number.
class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale)
        : m_units(units)
        , m_scale(scale)
    {
    }

    // Parses "-1234.5" or "1234,50" (either separator, no grouping); nullopt when not a number.
    static std::optional<Decimal> fromString(const QString &text);
    // Rounds half away from zero to the given number of decimals.
    static Decimal fromDouble(double value, int scale);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    double toDouble() const;
    // Plain form with "." as separator and exactly scale() decimals: "1234.50".
    QString toString() const;
    // The same value with another number of decimals, rounded half away from zero.
    Decimal rescaled(int scale) const;

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);

    // Registers the QVariant conversions to double and QString; called once by the data layer.
    static void registerMetaType();

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace kasiva

Q_DECLARE_METATYPE(kasiva::Decimal)
