#pragma once

#include <QString>

namespace kasiva::bench {

struct KasalarAyarlari {
    // Sales each till posts in a round.
    int satis = 300;
    // Forced writes of the company database; on is what the program ships.
    bool zorunluYazma = true;
};

// "kasiva-bench kasalar": one, two and three till programs (kasa_dongusu) posting at
// once on one company database through the Firebird server; sales per second of all
// tills together and a posting's p99 for each number of tills. `folder` holds the
// round's databases (removed afterwards).
int runKasalar(const QString &folder, const KasalarAyarlari &ayarlar);

} // namespace kasiva::bench
