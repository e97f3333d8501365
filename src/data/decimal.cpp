/*
 * Exact decimal arithmetic over a 64-bit unit count and a scale of 0 to 18. Each operation widens
 * to 128 bits, aligns or shifts scales with the power table, rounds half away from zero in
 * divideRounded and narrows back through narrowed. narrowed throws DecimalOverflow whenever the
 * result leaves qint64. Parsing, text output, double conversion and QVariant converters sit on the
 * same representation.
 */
#include "decimal.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <mutex>

namespace kasiva {

namespace {

// Every operation works in 128 bits: the product of two 64-bit unit counts, or one
// of them shifted by 18 decimals, always fits, so only the final result needs a check.
__extension__ typedef __int128 Wide;

constexpr Wide kUnitsMax = std::numeric_limits<qint64>::max();
constexpr Wide kUnitsMin = std::numeric_limits<qint64>::min();

// Index n holds 10^n for n from 0 to 18, the largest power a qint64 holds.
constexpr qint64 kPowers[] = {1LL,
                              10LL,
                              100LL,
                              1000LL,
                              10000LL,
                              100000LL,
                              1000000LL,
                              10000000LL,
                              100000000LL,
                              1000000000LL,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};

qint64 power10(int n)
{
    // The clamp keeps any n outside 0..18 inside the table: a negative n gives 1 and a larger one
    // 10^18.
    return kPowers[qBound(0, n, Decimal::kMaxScale)];
}

// 10^n for n up to 36, the widest shift a quotient needs.
Wide widePower10(int n)
{
    // Above 18 the power is built as 10^18 times the rest, for example 10^20 = 10^18 * 100.
    return n <= Decimal::kMaxScale ? Wide(power10(n))
                                   : Wide(power10(Decimal::kMaxScale)) * power10(n - Decimal::kMaxScale);
}

[[noreturn]] void throwOverflow()
{
    throw DecimalOverflow("Sayı çok büyük: sonuç 18 basamağa sığmıyor.");
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw std::invalid_argument("Ondalık basamak sayısı 0 ile 18 arasında olmalı.");
}

qint64 narrowed(Wide value)
{
    // This is the single overflow check for every operation.
    if (value > kUnitsMax || value < kUnitsMin)
        throwOverflow();
    return qint64(value);
}

Wide magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

// Divides rounding half away from zero; divisor is not zero.
Wide divideRounded(Wide value, Wide divisor)
{
    const Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    // Example: 15 / 10 gives 1 remainder 5, and 2 * 5 >= 10 rounds it to 2; -15 / 10 gives -1
    // remainder -5 and rounds to -2.
    if (2 * magnitude(remainder) >= magnitude(divisor) && remainder != 0)
        return quotient + ((value < 0) != (divisor < 0) ? -1 : 1);
    return quotient;
}

// Units at one scale moved to another, rounded when decimals are dropped;
// nullopt when a shift to more decimals leaves 128 bits.
std::optional<Wide> rescaledUnits(Wide units, int from, int to)
{
    // Fewer decimals always fit, so only the widening shift can fail.
    if (to < from)
        return divideRounded(units, widePower10(from - to));
    Wide result = 0;
    // The builtin reports whether the 128-bit product overflowed instead of letting it wrap.
    if (__builtin_mul_overflow(units, widePower10(to - from), &result))
        return std::nullopt;
    return result;
}

Wide rescaledOrThrow(Wide units, int from, int to)
{
    const auto result = rescaledUnits(units, from, to);
    if (!result)
        throwOverflow();
    return *result;
}

// Both values' units at their common scale, for sums and comparisons.
std::pair<Wide, Wide> aligned(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.scale(), b.scale());
    return {Wide(a.units()) * power10(scale - a.scale()), Wide(b.units()) * power10(scale - b.scale())};
}

} // namespace

Decimal Decimal::fromInt(qint64 value, int scale)
{
    checkScale(scale);
    // Example: fromInt(12, 2) is 12 * 100 = 1200 units at scale 2.
    return Decimal(narrowed(Wide(value) * power10(scale)), scale);
}

std::optional<Decimal> Decimal::fromString(const QString &text)
{
    // The first group is the sign, the second the whole digits and the third the fraction after
    // either separator.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // A text that has only a sign or only a separator carries no digits and is rejected.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // At most 18 digits keep the joined units below 10^18, so toLongLong cannot overflow.
    if (whole.size() + fraction.size() > 18)
        return std::nullopt;
    const qint64 units = QString(whole + fraction).toLongLong();
    // The scale is the count of fraction digits: "1234,50" gives 123450 units at scale 2, and
    // "12." gives 12 at scale 0.
    return Decimal(match.captured(1) == QLatin1String("-") ? -units : units, int(fraction.size()));
}

Decimal Decimal::fromDouble(double value, int scale)
{
    return Decimal(qint64(std::llround(value * double(power10(scale)))), scale);
}

double Decimal::toDouble() const
{
    // The result is a binary double and can be inexact for large units or many decimals.
    return double(m_units) / double(power10(m_scale));
}

QString Decimal::toString() const
{
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = m_units < 0 ? 0 - quint64(m_units) : quint64(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Example: 5 units at scale 2 pad to "005", and the point then goes in to give "0.05".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return m_units < 0 ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    return Decimal(narrowed(rescaledOrThrow(m_units, m_scale, scale)), scale);
}

Decimal Decimal::negated() const
{
    return Decimal(narrowed(-Wide(m_units)), m_scale);
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? negated() : *this;
}

Decimal Decimal::multiplied(const Decimal &other) const
{
    // Example: 1.5 times 2.25 is 15 * 225 = 3375 at scale 1 + 2 = 3, that is 3.375.
    const int scale = m_scale + other.m_scale;
    const Wide product = Wide(m_units) * other.m_units;
    if (scale <= kMaxScale)
        return Decimal(narrowed(product), scale);
    // Past 18 decimals the exact product is rounded to 18 before it is narrowed.
    return Decimal(narrowed(rescaledOrThrow(product, scale, kMaxScale)), kMaxScale);
}

Decimal Decimal::multiplied(const Decimal &other, int scale) const
{
    checkScale(scale);
    const Wide product = Wide(m_units) * other.m_units;
    // Rounding comes before narrowing, so a wide product whose rounded form fits does not throw.
    return Decimal(narrowed(rescaledOrThrow(product, m_scale + other.m_scale, scale)), scale);
}

Decimal Decimal::divided(const Decimal &divisor, int scale) const
{
    checkScale(scale);
    if (divisor.m_units == 0)
        throw DecimalDivisionByZero("Sıfıra bölme.");
    // units / 10^scale = (a / 10^sa) / (b / 10^sb), so units = a * 10^(scale + sb - sa) / b.
    const int shift = scale + divisor.m_scale - m_scale;
    // A negative shift moves its power onto the divisor instead of dividing the numerator first,
    // so the quotient is rounded only once.
    if (shift < 0)
        return Decimal(narrowed(divideRounded(m_units, Wide(divisor.m_units) * widePower10(-shift))), scale);
    // A numerator beyond 128 bits over a 64-bit divisor gives a quotient beyond 64 bits.
    Wide numerator = 0;
    if (__builtin_mul_overflow(Wide(m_units), widePower10(shift), &numerator))
        throwOverflow();
    // Example: 1.00 / 3 at scale 2 gives shift 0, so 100 / 3 = 33 remainder 1, rounded to 33, that
    // is 0.33.
    return Decimal(narrowed(divideRounded(numerator, divisor.m_units)), scale);
}

bool Decimal::fits(const Decimal &value, int precision, int scale)
{
    if (precision < 1 || precision > kMaxScale || scale < 0 || scale > precision)
        return false;
    const auto units = rescaledUnits(value.m_units, value.m_scale, scale);
    // Example: 999.995 in NUMERIC(5, 2) rounds to 100000 units, which is not below 10^5, so it
    // does not fit.
    return units && magnitude(*units) < power10(precision);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const auto [x, y] = aligned(a, b);
    // The sum is taken in 128 bits and checked only when it is narrowed.
    return Decimal(narrowed(x + y), qMax(a.m_scale, b.m_scale));
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    const auto [x, y] = aligned(a, b);
    return Decimal(narrowed(x - y), qMax(a.m_scale, b.m_scale));
}

bool operator==(const Decimal &a, const Decimal &b)
{
    const auto [x, y] = aligned(a, b);
    // Comparison is done on the aligned 128-bit units, so it never narrows and cannot throw.
    return x == y;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    const auto [x, y] = aligned(a, b);
    return x < y;
}

std::weak_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const auto [x, y] = aligned(a, b);
    return x < y ? std::weak_ordering::less : x > y ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

void Decimal::registerMetaType()
{
    static std::once_flag once;
    // call_once makes repeat calls from any thread harmless.
    std::call_once(once, [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    });
}

} // namespace kasiva
