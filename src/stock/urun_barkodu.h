#pragma once

#include <QString>

#include <functional>

namespace kasiva {

class Transaction;

// Barcodes the program hands out to products that come without one: EAN-13 codes
// in the shop's own 869 range, so a scanner reads the printed label like any other.
namespace urun_barkodu {

// An EAN-13 code "869" + nine digits + check digit built from `serial` (0 to 999,999,999).
QString fromSerial(qint64 serial);

// A code no product uses yet. `isTaken` answers for a candidate; a code in use is drawn
// again, at most `attempts` times, after which an empty string is returned.
QString draw(const std::function<bool(const QString &)> &isTaken, int attempts = 50);

// The same, asking the database whether a product already carries the candidate.
QString draw(Transaction *transaction);

} // namespace urun_barkodu
} // namespace kasiva
