// kasiva-bench: measurements that tests must not make.
//
//   kasiva-bench satis [--klasor DIR] [--gun SATIS] [--gun-fw on|off] [--yalniz tarama|odeme|gun]
//
// Builds (once, in DIR) a company database with 100,000 products and 1,000,000 stock
// movements, then measures the till through its real windows offscreen against the
// database work it needs (the floor), each measurement on a fresh copy:
//   - 500 scans, Enter to the sale grid's repaint, with forced writes off and on;
//   - 50-line sales paid with "Tamam", F2 to the repaint, with forced writes on;
//   - a day of 2,000 sales of 10 lines each, the first 100 sales against the last 100.
// The output ends with these lines, the shipped configuration (forced writes on) last:
//   posting50 p50_ms=... floor_p50_ms=... ratio=...
//   fw=off p50_ms=... p99_ms=... floor_p50_ms=... ratio=...
//   gun first_p50_ms=... last_p50_ms=... ratio=...
//   fw=on p50_ms=... p99_ms=... floor_p50_ms=... ratio=...
// (ratio: p50 over the floor's p50; for the day, the last 100 sales' scan p50 over the first 100's).
//
//   kasiva-bench urun_arama [--klasor DIR]
//
// On the same database: the product list's search statement with stock on hand, for a
// name part and for every product, against the bare product statement with the same
// criteria (all rows read). Each line gives the median of 3 runs and the ratio.
//
//   kasiva-bench kasalar [--klasor DIR] [--satis SATIS] [--fw on|off]
//
// 1, 2 and 3 till programs posting SATIS sales each (300) at once on a fresh company
// database on the Firebird server (started through scripts/fb-server.sh unless one
// answers), forced writes on unless --fw off. Ends with, for N = 1, 2, 3:
//   kasaN sps=... p99_ms=...
// (sales per second of all tills together; p99 of one posting's time as the till reports it),
// after the details of each round: CPU and disk waits, the receipt counter's hold time
// alone, and three tills on databases of their own for comparison.
//
//   kasiva-bench stok [--klasor DIR]
//
// The back office's lists and bulk work on the same database, against the bare statement
// on the data layer. The stock count and the movement list (median of 5 each, read-only):
//   sayim_tum ms=... floor_ms=... ratio=...     (all products with in, out and on hand)
//   hareket_gun ms=... floor_ms=... ratio=...   (the movements of one day)
//   hareket_urun ms=... floor_ms=... ratio=...  (the movements of one product, by its key)
// The bulk work, each on fresh copies with forced writes on (median of 3 runs each):
//   aktar_20000 ms=... floor_ms=... ratio=...
// (the import of a 20,000-row .xls sheet against its 20,000 inserts through one prepared
// statement and one commit).
//   fiyat_tum ms=... floor_ms=... ratio=...
// (10 % up on the sale price of all products as the price window runs it, against the
// bare UPDATE and its commit).
//
//   kasiva-bench urunler [--klasor DIR]
//
// The product list and the product card through their windows, offscreen, on a copy of
// the same database with forced writes on, against the bare statements on the data
// layer (median of the runs, interleaved):
//   liste_filtre ms=... floor_ms=... ratio=...  (a name part, every matching row read)
//   liste_tum ms=... floor_ms=... ratio=...     (every product with stock on hand, all rows read)
//   kart_ac ms=... floor_ms=... ratio=...       (Düzenle of one product until its card runs)
//   kart_kaydet ms=... floor_ms=... ratio=...   (Kaydet of a new product until the card has closed)
//
//   kasiva-bench rapor [--klasor DIR]
//
// The till's reports on a copy of the same database with a day of 2,000 receipts of 10
// lines added: each report's statement, rows read and layout through its template,
// against its bare statement (the range's till movements through the TARIH index),
// median of 3 runs each:
//   gunsonu ms=... floor_ms=... ratio=...            (the day's end-of-day summary)
//   satis_detay ms=... floor_ms=... ratio=...        (the day's detailed sales report)
//   tarih_araligi_gun ms=... floor_ms=... ratio=...  (the date-range report of the day)
//   tarih_araligi_ay ms=... floor_ms=... ratio=...   (the date-range report of 30 days)
//
//   kasiva-bench yerel [--klasor DIR]
//
// A till's local copy of the same database (made by yerelkopya::yenile from a copy on the
// Firebird server, started through scripts/fb-server.sh unless one answers):
//   offline_tarama ms=... floor_ms=... ratio=...       (a scan through the sale screen on the
//                                                       local copy, p50, against its bare
//                                                       look-up, INSERT and commit)
//   gonderim ms=... floor_ms=... ratio=... sps=...     (yerelkopya::gonder of 200 sales posted
//                                                       in the copy, against the same rows by
//                                                       bare INSERTs, a transaction per sale)

#include "application.h"
#include "database.h"
#include "dataset.h"
#include "db_error.h"
#include "kasalar_bench.h"
#include "ortak.h"
#include "rapor_bench.h"
#include "satis_bench.h"
#include "stok_bench.h"
#include "transaction.h"
#include "urun_arama.h"
#include "urunler_bench.h"
#include "yerel_bench.h"

#include <QDir>
#include <QElapsedTimer>

#include <vector>

using namespace kasiva;
using namespace kasiva::bench;

namespace {

struct AramaOlcumu {
    double ms;
    int rows;
};

// Opens the search into a dataset and reads every row, as a grid scrolled to its end would.
AramaOlcumu measureSearch(Transaction &tr, const UrunAramaKriteri &kriter, const QString &select)
{
    UrunAramaTabani taban;
    taban.select = select;
    std::vector<double> times;
    int rows = 0;
    for (int run = 0; run < 3; ++run) {
        Dataset list(&tr);
        QElapsedTimer timer;
        timer.start();
        urunAramaAc(list, urunAramaSorgusu(kriter, taban));
        list.fetchAll();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        rows = list.rowCount();
    }
    return {percentile(times, 0.5), rows};
}

int runUrunArama(const QString &folder)
{
    ReadCopy copy(prepareFolder(folder), QDir(folder).filePath(QStringLiteral("urun_arama-is")),
                  QStringLiteral("ARAMA.Fdb"));
    Transaction tr(&copy.db(), QStringLiteral("Tr_List"), Transaction::Mode::ReadOnly);
    const UrunAramaKriteri byName {QString(), QStringLiteral("ürün 4242"), std::nullopt, UrunSirasi::UrunAdi};
    const UrunAramaKriteri all {};
    // "tumu": every product in barcode order, as the product list starts.
    for (const auto &[name, kriter] :
         {std::pair {QStringLiteral("ad"), byName}, std::pair {QStringLiteral("tumu"), all}}) {
        const AramaOlcumu list = measureSearch(tr, kriter, kUrunListesiTemelSorgu);
        const AramaOlcumu bare = measureSearch(tr, kriter, kUrunTemelSorgu);
        say(QStringLiteral("%1: urun_listesi_ms=%2 stok_ms=%3 satir=%4 ratio=%5")
                .arg(name)
                .arg(list.ms, 0, 'f', 1)
                .arg(bare.ms, 0, 'f', 1)
                .arg(list.rows)
                .arg(list.ms / bare.ms, 0, 'f', 2));
    }
    tr.commit();
    return 0;
}

QString option(const QStringList &args, const QString &name)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

int run(const QStringList &args)
{
    QString folder = QDir::temp().filePath(QStringLiteral("kasiva-bench"));
    if (const QString given = option(args, QStringLiteral("--klasor")); !given.isEmpty())
        folder = QDir(given).absolutePath();
    if (args.value(0) == QLatin1String("satis")) {
        SatisAyarlari ayarlar;
        if (const QString sales = option(args, QStringLiteral("--gun")); !sales.isEmpty())
            ayarlar.gunSatis = std::max(2, sales.toInt());
        if (const QString fw = option(args, QStringLiteral("--gun-fw")); !fw.isEmpty())
            ayarlar.gunZorunluYazma = fw != QLatin1String("off");
        ayarlar.yalniz = option(args, QStringLiteral("--yalniz"));
        return runSatis(folder, ayarlar);
    }
    if (args.value(0) == QLatin1String("rapor"))
        return runRapor(folder);
    if (args.value(0) == QLatin1String("urun_arama"))
        return runUrunArama(folder);
    if (args.value(0) == QLatin1String("kasalar")) {
        KasalarAyarlari ayarlar;
        if (const QString sales = option(args, QStringLiteral("--satis")); !sales.isEmpty())
            ayarlar.satis = std::max(1, sales.toInt());
        ayarlar.zorunluYazma = option(args, QStringLiteral("--fw")) != QLatin1String("off");
        return runKasalar(folder, ayarlar);
    }
    if (args.value(0) == QLatin1String("stok"))
        return runStok(folder);
    if (args.value(0) == QLatin1String("urunler"))
        return runUrunler(folder);
    if (args.value(0) == QLatin1String("yerel"))
        return runYerel(folder);
    say(QStringLiteral(
        "Kullanım: kasiva-bench satis|urun_arama|kasalar|rapor|stok|urunler|yerel [--klasor KLASOR] [--gun SATIS] "
        "[--gun-fw on|off] [--yalniz tarama|odeme|gun] [--satis SATIS] [--fw on|off]"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const BenchError &error) {
        say(QString::fromStdString(error.what()));
    } catch (const DbError &error) {
        say(error.message());
    }
    return 1;
}
