#pragma once

#include "number_edit.h"

#include <QString>

namespace kasiva {

// Money as the till's windows show it: two decimals, thousands grouped.
inline const QString kParaBicimi = QStringLiteral(",0.00 ;-,0.00 ");

// A box for an amount of money typed at the till (a float, a counted sum, a part of a
// payment): two decimals, as many digits before them as NUMERIC(18,2) holds.
inline NumberEdit *paraAlani(QWidget *parent)
{
    auto *field = new NumberEdit(parent);
    field->setLimits(16, 2);
    field->setPattern([] { return kParaBicimi; });
    return field;
}

} // namespace kasiva
