#pragma once

#include "decimal.h"

#include <QVariant>

#include <limits>
#include <optional>

// What kind of number a value holds, wherever a value arrives as a QVariant: read by a
// Query, shown by a grid's model or handed to a report. The data layer gives whole numbers
// as int or qlonglong and NUMERIC as Decimal, but models and report sources filled in code
// may hold any of Qt's whole-number types (std::int64_t is a long on this platform), so
// every layer asks these and none keeps a list of types of its own.
namespace kasiva {

// Qt's whole-number types of 16 to 64 bits, signed or not: what a statement binds as BIGINT.
inline bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A whole number, a floating one or a Decimal: a value grids, exports and reports treat as a number.
inline bool isNumber(const QVariant &value)
{
    return isIntegral(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
        || value.userType() == qMetaTypeId<Decimal>();
}

// The exact value of a whole number or a Decimal. nullopt for a floating number, an unsigned
// one past qint64, text or nothing: none of these has an exact amount to give.
inline std::optional<Decimal> exactNumber(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    if (!isIntegral(value))
        return std::nullopt;
    if ((value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return Decimal(value.toLongLong(), 0);
}

} // namespace kasiva
