#pragma once

#include <QString>

namespace kasiva::bench {

struct SatisAyarlari {
    // Sales of the day mode (10 lines each); the first and the last 100 are compared.
    int gunSatis = 2000;
    // Forced writes during the day mode. The scan and posting measurements run both ways.
    bool gunZorunluYazma = true;
    // Only one measurement, for looking into it: "tarama" (the scans), "odeme" (the 50-line
    // postings) or "gun" (the day).
    QString yalniz;
};

// "kasiva-bench satis": scans and postings through the real sale screen against the
// database work they need, with forced writes off and on, and a day of sales.
int runSatis(const QString &folder, const SatisAyarlari &ayarlar);

} // namespace kasiva::bench
