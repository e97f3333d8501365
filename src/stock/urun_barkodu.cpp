#include "urun_barkodu.h"

#include "ean13.h"
#include "query.h"

#include <QRandomGenerator>

namespace kasiva::urun_barkodu {

QString fromSerial(qint64 serial)
{
    return ean13::complete(QStringLiteral("869%1").arg(serial, 9, 10, QLatin1Char('0')));
}

QString draw(const std::function<bool(const QString &)> &isTaken, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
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
        taken.close();
        return found;
    });
}

} // namespace kasiva::urun_barkodu
