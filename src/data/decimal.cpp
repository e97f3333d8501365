#include "decimal.h"

#include <QRegularExpression>

#include <cmath>
#include <mutex>

namespace kasiva {

namespace {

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
    return kPowers[qBound(0, n, 18)];
}

// Divides rounding half away from zero.
qint64 divideRounded(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    const qint64 remainder = value % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

} // namespace

std::optional<Decimal> Decimal::fromString(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() + fraction.size() > 18)
        return std::nullopt;
    const qint64 units = QString(whole + fraction).toLongLong();
    return Decimal(match.captured(1) == QLatin1String("-") ? -units : units, int(fraction.size()));
}

Decimal Decimal::fromDouble(double value, int scale)
{
    return Decimal(qint64(std::llround(value * double(power10(scale)))), scale);
}

double Decimal::toDouble() const
{
    return double(m_units) / double(power10(m_scale));
}

QString Decimal::toString() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return m_units < 0 ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale >= m_scale)
        return Decimal(m_units * power10(scale - m_scale), scale);
    return Decimal(divideRounded(m_units, power10(m_scale - scale)), scale);
}

bool operator==(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    return a.rescaled(scale).m_units == b.rescaled(scale).m_units;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    return a.rescaled(scale).m_units < b.rescaled(scale).m_units;
}

void Decimal::registerMetaType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    });
}

} // namespace kasiva
