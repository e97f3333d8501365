// kasiva-bench: measurements that tests must not make.
//
//   kasiva-bench satis [--klasor DIR]
//
// Builds (once, in DIR) a company database with 100,000 products and 1,000,000 stock
// movements, then scans 500 barcodes through the real sale screen offscreen and the
// same look-up, insert, commit and sum directly on the data layer (the floor). The
// last line reads: p50_ms=... p99_ms=... floor_p50_ms=... ratio=...
//
//   kasiva-bench urun_arama [--klasor DIR]
//
// On the same database: the product list's search statement with stock on hand, for a
// name part and for every product, against the bare product statement with the same
// criteria (all rows read). Each line gives the median of 3 runs and the ratio.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "data_folder.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "query.h"
#include "satis_ekrani.h"
#include "transaction.h"
#include "urun_arama.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kasiva;

namespace {

constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;
constexpr int kScans = 500;

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString barcodeOf(int id)
{
    return QStringLiteral("869%1").arg(id, 10, 10, QLatin1Char('0'));
}

void fillCompany(const QString &path)
{
    Database db;
    db.open(ConnectionParams(path));
    // Raw script statements: the loops' variables are not parameters.
    db.executeScript(QStringLiteral(
        "set term ^ ;\n"
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KISAYOL) values "
        "(:i, 'Ürün ' || :i, '869' || lpad(:i, 10, '0'), 'ADET', mod(:i, 97) + 1, mod(:i, 97) + 2.5, 0); "
        "i = i + 1; end end^\n"
        "execute block as declare i integer = 1; begin "
        "while (i <= %2) do begin "
        "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO) values "
        "(mod(:i * 7919, %1) + 1, dateadd(-mod(:i, 365) day to current_date), '12:00:00', 1, 2.5, "
        "mod(:i, 2) + 1, 2, lpad(mod(:i, 100000), 6, '0')); "
        "i = i + 1; end end^\n"
        "set term ; ^\n"
        "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000');\n"
        "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) "
        "values (27, 1, 5, 5, 3);")
                         .arg(kProducts)
                         .arg(kMovements));
    db.close();
}

QString prepareFolder(const QString &folder)
{
    const QString company = QDir(folder).filePath(QStringLiteral("BENCH.Fdb"));
    if (QFileInfo::exists(company))
        return company;
    QDir().mkpath(folder);
    say(QStringLiteral("Veritabanı hazırlanıyor: %1 ürün, %2 hareket ...").arg(kProducts).arg(kMovements));
    QElapsedTimer timer;
    timer.start();
    const CreateOptions fast{8192, false};
    const QString catalogue = QDir(folder).filePath(QStringLiteral("FIRMA.FDB"));
    setup::createDatabase(ConnectionParams(catalogue), setup::catalogueScript(), fast);
    {
        Database db;
        db.open(ConnectionParams(catalogue));
        Transaction tr(&db, QStringLiteral("bench"));
        Query::exec(&tr, QStringLiteral("insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) "
                                        "values ('kasiyer', 'False', 'Kasiyer')"));
        tr.commit();
    }
    setup::createDatabase(ConnectionParams(company), setup::companyScript(), fast);
    fillCompany(company);
    say(QStringLiteral("Hazır (%1 s).").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return company;
}

std::vector<QString> sampleBarcodes()
{
    QRandomGenerator random(42);
    std::vector<QString> codes;
    for (int i = 0; i < kScans; ++i)
        codes.push_back(barcodeOf(random.bounded(1, kProducts + 1)));
    return codes;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

std::vector<double> measureScreen(AppContext &context, const std::vector<QString> &codes)
{
    auto *window = new TFrm_Ana_Form(context);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        say(QStringLiteral("Pencere görünmedi; ölçüm yine de sürüyor."));
    SatisEkrani *screen = window->satisEkrani();
    std::vector<double> times;
    QElapsedTimer timer;
    for (const QString &code : codes) {
        screen->Ed_Barkod->setText(code);
        timer.start();
        QTest::keyClick(screen->Ed_Barkod, Qt::Key_Return);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    window->close();
    QCoreApplication::processEvents();
    return times;
}

// The same work without any window: look up, insert, commit, sum.
std::vector<double> measureFloor(TFrm_DataModule &dm, const std::vector<QString> &codes)
{
    Query lookup(&dm.Tr_Tmp, QStringLiteral("SELECT * FROM STOK WHERE BARKOD=:P1"));
    Query insert(&dm.Tr_Satis, QStringLiteral("insert into TMP_SATIS (ID, STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, "
                                              "GIRIS_CIKIS, KULLANICI) values (gen_id(GEN_TMP_SATIS_ID, 1), :S, "
                                              "current_date, current_time, 1, :F, '000001', 2, 'Kasiyer')"));
    Query sums(&dm.Tr_List, QStringLiteral("Select Sum(Tutar) AS Tutar,sum(iskonto) as iskonto,sum(satir_tutar) as "
                                           "toplam From TMP_SATIS "));
    std::vector<double> times;
    QElapsedTimer timer;
    for (const QString &code : codes) {
        timer.start();
        lookup.setParam(QStringLiteral("P1"), code);
        lookup.execute();
        lookup.next();
        insert.setParam(QStringLiteral("S"), lookup.value(QStringLiteral("ID")));
        insert.setParam(QStringLiteral("F"), lookup.value(QStringLiteral("SATIS_FIYAT")));
        lookup.close();
        insert.execute();
        dm.Tr_Satis.commitRetaining();
        sums.execute();
        sums.next();
        sums.close();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

int runSatis(const QString &folder)
{
    const QString company = prepareFolder(folder);
    QTemporaryDir programDir;
    AppContext context(programDir.path());
    context.db.dataFolder = folder;
    context.createDataModules();
    context.dmFirma->IBDatabase.open(ConnectionParams(QDir(folder).filePath(QStringLiteral("FIRMA.FDB"))));
    context.dmFirma->Tbl_Kullanicilar.open();
    context.dmFirma->Tbl_Firmalar.open();
    context.dm->open(ConnectionParams(company));
    Query::exec(&context.dm->Tr_List, QStringLiteral("delete from TMP_SATIS"));
    context.dm->Tr_List.commit();

    const std::vector<QString> codes = sampleBarcodes();
    const std::vector<double> screen = measureScreen(context, codes);
    context.dm->open(ConnectionParams(company));
    const std::vector<double> floor = measureFloor(*context.dm, codes);
    Query::exec(&context.dm->Tr_List, QStringLiteral("delete from TMP_SATIS"));
    context.dm->Tr_List.commit();

    const double p50 = percentile(screen, 0.5);
    const double p99 = percentile(screen, 0.99);
    const double floorP50 = percentile(floor, 0.5);
    say(QStringLiteral("p50_ms=%1 p99_ms=%2 floor_p50_ms=%3 ratio=%4")
            .arg(p50, 0, 'f', 3)
            .arg(p99, 0, 'f', 3)
            .arg(floorP50, 0, 'f', 3)
            .arg(p50 / floorP50, 0, 'f', 2));
    return 0;
}

struct AramaOlcumu
{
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
    const QString company = prepareFolder(folder);
    Database db;
    db.open(ConnectionParams(company));
    Transaction tr(&db, QStringLiteral("Tr_List"));
    const UrunAramaKriteri byName{QString(), QStringLiteral("ürün 4242"), std::nullopt, UrunSirasi::UrunAdi};
    const UrunAramaKriteri all{};
    // "tumu": every product in barcode order, as the product list starts.
    for (const auto &[name, kriter] :
         {std::pair{QStringLiteral("ad"), byName}, std::pair{QStringLiteral("tumu"), all}}) {
        const AramaOlcumu list = measureSearch(tr, kriter, kUrunListesiTemelSorgu);
        const AramaOlcumu bare = measureSearch(tr, kriter, kUrunTemelSorgu);
        say(QStringLiteral("%1: urun_listesi_ms=%2 stok_ms=%3 satir=%4 ratio=%5")
                .arg(name)
                .arg(list.ms, 0, 'f', 1)
                .arg(bare.ms, 0, 'f', 1)
                .arg(list.rows)
                .arg(list.ms / bare.ms, 0, 'f', 2));
    }
    tr.rollback();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder = QDir::temp().filePath(QStringLiteral("kasiva-bench"));
    const int at = int(args.indexOf(QStringLiteral("--klasor")));
    if (at >= 0 && at + 1 < args.size())
        folder = QDir(args.at(at + 1)).absolutePath();
    if (args.value(0) == QLatin1String("satis"))
        return runSatis(folder);
    if (args.value(0) == QLatin1String("urun_arama"))
        return runUrunArama(folder);
    say(QStringLiteral("Kullanım: kasiva-bench satis|urun_arama [--klasor KLASOR]"));
    return 2;
}
