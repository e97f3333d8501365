#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace kasiva {

class Dataset;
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

// Whether a product other than `stokId` carries `barcode`, as `transaction` sees STOK
// (its own unsaved rows included). The till sells the first product it finds for a
// barcode, so a second carrier could no longer be scanned.
bool takenByAnother(Transaction *transaction, const QString &barcode, const QVariant &stokId);

// The first row of `rows` (products with their ID, written in `transaction`) whose
// barcode another product, or another of the rows, carries too; -1 when every barcode
// is free. Rows without a barcode are not checked.
int rowWithTakenBarcode(Transaction *transaction, const Dataset &rows);

} // namespace urun_barkodu
} // namespace kasiva
