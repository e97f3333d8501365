#pragma once

#include <QVariant>

namespace kasiva {

class Transaction;

// The key of the till's open shift (KASA_VARDIYA), read in `tr`; invalid when the till
// has none open. A sale is posted only in an open shift, and its payments carry the key.
QVariant acikVardiya(Transaction &tr, int kasaNo);

} // namespace kasiva
