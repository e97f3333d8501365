/*
 * Builds EAN-13 product barcodes in the 869 range from a nine-digit serial, and draws random ones
 * until a caller's test or the STOK table says the candidate is free. A second check tells whether
 * a barcode is carried by a product other than a given ID, for one product or for each row of a
 * dataset. Each check sets its parameters, executes, reads one row and closes its query, so one
 * prepared query serves many candidates.
 */
#include "urun_barkodu.h"

#include "dataset.h"
#include "ean13.h"
#include "query.h"

#include <QRandomGenerator>

namespace kasiva::urun_barkodu {

QString fromSerial(qint64 serial)
{
    // The serial is zero-padded to nine digits: 42 gives "869000000042", then the check digit.
    return ean13::complete(QStringLiteral("869%1").arg(serial, 9, 10, QLatin1Char('0')));
}

QString draw(const std::function<bool(const QString &)> &isTaken, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        // bounded yields 0 to 999,999,999, exactly the serials fromSerial can pad to nine digits.
        const QString code = fromSerial(QRandomGenerator::global()->bounded(qint64(1'000'000'000)));
        if (!isTaken(code))
            return code;
    }
    return {};
}

QString draw(Transaction *transaction)
{
    Query taken(transaction, QStringLiteral("select first 1 1 from STOK where BARKOD = :BARKOD"));
    return draw([&taken](const QString &code) {
        taken.setParam(QStringLiteral("BARKOD"), code);
        taken.execute();
        const bool found = taken.next();
        // Closed before returning so the same query can run again for the next candidate.
        taken.close();
        return found;
    });
}

namespace {

// "is distinct from" also compares with a null ID, so a product not yet saved is told about every
// carrier.
const QString kBaskaTasiyan
    = QStringLiteral("select first 1 1 from STOK where BARKOD = :BARKOD and ID is distinct from :ID");

bool takenByAnother(Query &carriers, const QString &barcode, const QVariant &stokId)
{
    carriers.setParam(QStringLiteral("BARKOD"), barcode);
    carriers.setParam(QStringLiteral("ID"), stokId);
    carriers.execute();
    const bool taken = carriers.next();
    carriers.close();
    return taken;
}

} // namespace

bool takenByAnother(Transaction *transaction, const QString &barcode, const QVariant &stokId)
{
    Query carriers(transaction, kBaskaTasiyan);
    return takenByAnother(carriers, barcode, stokId);
}

int rowWithTakenBarcode(Transaction *transaction, const Dataset &rows)
{
    Query carriers(transaction, kBaskaTasiyan);
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString barcode = rows.value(row, QStringLiteral("BARKOD")).toString();
        // An empty barcode is never reported as taken.
        if (!barcode.isEmpty() && takenByAnother(carriers, barcode, rows.value(row, QStringLiteral("ID"))))
            return row;
    }
    return -1;
}

} // namespace kasiva::urun_barkodu
