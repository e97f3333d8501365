#pragma once

#include "decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

// Numbers as the program shows and reads them: Turkish separators ("." groups
// thousands, "," marks decimals) and display patterns such as ",0.00 ;-,0.00 ".
//
// In a pattern "," asks for thousands grouping, "0" is a digit always shown, "#" a
// digit shown only when needed, "." marks where the decimal separator goes, ";"
// separates the positive, negative and zero sections, text in quotes and any other
// character is printed as it stands. A value is rounded half away from zero to the
// pattern's decimals.
namespace kasiva::numbers {

inline constexpr QChar kThousandsSeparator = u'.';
inline constexpr QChar kDecimalSeparator = u',';

QString format(const Decimal &value, const QString &pattern);
QString format(double value, const QString &pattern);
// Decimal, integers and doubles; an empty or non-numeric value gives empty text.
QString format(const QVariant &value, const QString &pattern);

// The display pattern for n decimals: ",0 ;-,0 " for 0, ",0.00 ;-,0.00 " for 2.
QString displayPattern(int decimals);
// The edit pattern: as the display one, except ",0;-,0" (no trailing blank) for 0 decimals.
QString editPattern(int decimals);

// Reads a number typed with Turkish separators ("1.234,5", "-3", "0,25"); a "." followed
// by other than exactly three digits is taken as a decimal point. nullopt when not a number.
std::optional<Decimal> parse(const QString &text);

} // namespace kasiva::numbers
