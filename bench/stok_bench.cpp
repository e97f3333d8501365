/*
 * Times the stock-side work of the application against bare database floors: three list windows
 * opened on a read copy, a 20,000-row spreadsheet import, and a 10 % sale price rise over every
 * product. Each measurement runs the application path and then a plain statement doing the same
 * database work, takes the medians and prints them with their ratio through say. runStok sets the
 * order: the lists share one read-copy connection, while the import and the price update each get
 * fresh writable copies per run, deleted afterwards. After each run, both sides are checked to
 * have stored or read the same data, and BenchError is thrown when they differ.
 */
#include "stok_bench.h"

#include "database.h"
#include "dataset.h"
#include "decimal.h"
#include "envanter.h"
#include "fb_api.h"
#include "fiyat_guncelle.h"
#include "ortak.h"
#include "query.h"
#include "shareket_liste.h"
#include "sheet_writer.h"
#include "spreadsheet_reader.h"
#include "transaction.h"
#include "urun_aktarimi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <firebird/Interface.h>

#include <stdexcept>
#include <vector>

namespace kasiva::bench {

namespace {

// Runs per side for aktar_20000; the printed figure is the median of three.
constexpr int kRuns = 3;

// ---------------------------------------------------------------- aktar_20000

constexpr int kImportRows = 20000;

struct ImportRow {
    QString barcode;
    QString name;
    QString unit;
    QString rate;
    Decimal purchase;
    Decimal sale;
};

// Products not in the bench database yet: 13-digit barcodes above its own, prices with
// decimals, four rates.
std::vector<ImportRow> importRows()
{
    // Row i=1 gives barcode 8690500000001, unit ADET, rate 8 and prices Decimal(125, 2) and
    // Decimal(185, 2); i=3 gets KG, and the last row's barcode is 8690500020000.
    std::vector<ImportRow> rows;
    rows.reserve(kImportRows);
    for (int i = 1; i <= kImportRows; ++i)
        rows.push_back({QString::number(8690500000000LL + i), QStringLiteral("Aktarılan ürün %1").arg(i),
                        i % 3 ? QStringLiteral("ADET") : QStringLiteral("KG"),
                        QString::number(QList<int> {1, 8, 10, 20}.at(i % 4)), Decimal(100 + i * 25, 2),
                        Decimal(150 + i * 35, 2)});
    return rows;
}

// The sheet a shop would import: a header row, then barcodes and prices as numbers.
void writeSheet(const QString &path, const std::vector<ImportRow> &rows)
{
    // The six captions become columns in sheet order, each column's modelColumn equal to its
    // position, so the import settings below can address them as 1 to 6.
    const auto writer = SheetWriter::createXls();
    QList<SheetColumn> columns;
    for (const char *caption : {"Barkod", "Ürün Adı", "Birim", "Kdv", "Alış Fiyatı", "Satış Fiyatı"}) {
        SheetColumn column;
        column.modelColumn = int(columns.size());
        column.caption = QString::fromUtf8(caption);
        columns << column;
    }
    // Barcode, rate and both prices are written as numbers, the prices with two decimals; name and
    // unit keep the default kind.
    columns[0].kind = SheetColumn::Number;
    columns[3].kind = SheetColumn::Number;
    columns[4].kind = SheetColumn::Number;
    columns[4].decimals = 2;
    columns[5].kind = SheetColumn::Number;
    columns[5].decimals = 2;
    if (!writer->open(path, columns))
        throw BenchError(writer->errorString());
    for (const ImportRow &row : rows) {
        // A 13-digit barcode converts to a double exactly, since doubles hold every integer up to
        // 2^53.
        if (!writer->addRow({row.barcode.toDouble(), row.name, row.unit, row.rate.toDouble(), row.purchase.toDouble(),
                             row.sale.toDouble()}))
            throw BenchError(writer->errorString());
    }
    if (!writer->finish())
        throw BenchError(writer->errorString());
}

double millis(const QElapsedTimer &timer)
{
    // Nanoseconds divided down to fractional milliseconds, so short runs keep their precision.
    return double(timer.nsecsElapsed()) / 1e6;
}

// The import as the window runs it: the file read, every cell checked, the inserts and
// the commit, with a progress report that never cancels.
double timeImport(const QString &database, const QString &sheetPath, int *written)
{
    Database db;
    db.open(ConnectionParams(database));
    urun_aktarimi::Ayarlar ayarlar;
    // The sheet's six columns map in order; ilkSatir 2 skips the header, and sonSatir 20001 is the
    // row of the last product.
    ayarlar.kolonlar = {1, 2, 3, 4, 5, 6};
    ayarlar.ilkSatir = 2;
    ayarlar.sonSatir = kImportRows + 1;
    ayarlar.kategoriId = 1;
    QElapsedTimer timer;
    // The timer starts before the sheet is opened, so reading and parsing the file count toward
    // the import.
    timer.start();
    SpreadsheetReader sheet;
    QString error;
    if (!sheet.open(sheetPath, &error))
        throw BenchError(error);
    // The progress callback always returns true, so the import is never cancelled midway.
    const urun_aktarimi::Sonuc sonuc = urun_aktarimi::aktar(db, sheet, ayarlar, [](int, int) { return true; });
    const double elapsed = millis(timer);
    *written = sonuc.eklenen;
    db.close();
    return elapsed;
}

// The floor: the same rows through the same prepared insert, values already in hand.
double timeBareInserts(const QString &database, const std::vector<ImportRow> &rows)
{
    Database db;
    db.open(ConnectionParams(database));
    QElapsedTimer timer;
    timer.start();
    Transaction tr(&db, QStringLiteral("Tr_Aktarim"));
    // The statement text comes from urun_aktarimi, so the floor inserts exactly the columns the
    // import writes; it is prepared once and rebound per row.
    Query insert(&tr, urun_aktarimi::kEkleSql);
    // Every generated row goes into category 1, so this parameter is bound once, outside the loop.
    insert.setParam(QStringLiteral("KATEGORI_ID"), 1);
    for (const ImportRow &row : rows) {
        insert.setParam(QStringLiteral("BARKOD"), row.barcode);
        insert.setParam(QStringLiteral("STOK_ADI"), row.name);
        insert.setParam(QStringLiteral("BIRIM"), row.unit);
        insert.setParam(QStringLiteral("KDV"), row.rate);
        insert.setParam(QStringLiteral("ALIS_FIYAT"), QVariant::fromValue(row.purchase));
        insert.setParam(QStringLiteral("SATIS_FIYAT"), QVariant::fromValue(row.sale));
        insert.execute();
    }
    // All 20,000 inserts share one transaction and one commit, which is part of what makes this
    // the floor.
    tr.commit();
    const double elapsed = millis(timer);
    db.close();
    return elapsed;
}

// What the import stored is what the sheet held: all 20,000 rows, the last one whole.
void checkImported(const QString &database, const ImportRow &last)
{
    Database db;
    db.open(ConnectionParams(database));
    Transaction tr(&db, QStringLiteral("bench"), Transaction::Mode::ReadOnly);
    // The check passes only if the base copy holds no other product in category 1, because the
    // count must be exactly kImportRows.
    const int count = Query::scalar(&tr, QStringLiteral("select count(*) from STOK where KATEGORI_ID = 1")).toInt();
    const int whole = Query::scalar(&tr,
                                    QStringLiteral("select count(*) from STOK where BARKOD = :B and SATIS_FIYAT = :S "
                                                   "and ALIS_FIYAT = :A and KDV = :K"),
                                    {{QStringLiteral("B"), last.barcode},
                                     {QStringLiteral("S"), QVariant::fromValue(last.sale)},
                                     {QStringLiteral("A"), QVariant::fromValue(last.purchase)},
                                     {QStringLiteral("K"), last.rate}})
                          .toInt();
    tr.commit();
    db.close();
    // Exactly one match on the last row's barcode, prices and rate is required; a lost row, a
    // duplicate or an altered price fails the run.
    if (count != kImportRows || whole != 1)
        throw BenchError(QStringLiteral("Aktarım eksik: %1 ürün, son satır %2 kez").arg(count).arg(whole));
}

// ---------------------------------------------------------------- fiyat_tum

// A run lasts about a second on a quiet machine: five of each give a steadier median.
constexpr int kFiyatRuns = 5;

// The price window's run over every product: 10 % up on the sale price.
double timePriceUpdate(const QString &database, int *changed)
{
    Database db;
    db.open(ConnectionParams(database));
    QElapsedTimer timer;
    timer.start();
    // Empty search criteria select every product; denetle returns how many prices change, which
    // fiyatTum compares against kProducts.
    FiyatGuncelleme run(db, UrunAramaKriteri {}, {FiyatSecimi::Satis, FiyatIslemi::YuzdeArtir, Decimal(10, 0)});
    *changed = run.denetle();
    // A write that returns false is thrown as std::runtime_error, not BenchError.
    if (!run.yaz([](int, int) { return true; }))
        throw std::runtime_error("Fiyat güncellemesi yazılmadı");
    const double elapsed = millis(timer);
    db.close();
    return elapsed;
}

// The floor: the same prices through one bare statement and one commit.
double timeBarePriceUpdate(const QString &database)
{
    Database db;
    db.open(ConnectionParams(database));
    QElapsedTimer timer;
    timer.start();
    Transaction tr(&db, QStringLiteral("bench"));
    // Each sale price is raised in the statement itself; for example, 12.50 becomes 12.50 * 110 /
    // 100 = 13.75.
    Query::exec(&tr, QStringLiteral("update STOK set SATIS_FIYAT = SATIS_FIYAT * 110 / 100"));
    tr.commit();
    const double elapsed = millis(timer);
    db.close();
    return elapsed;
}

QString priceSum(const QString &database)
{
    Database db;
    db.open(ConnectionParams(database));
    Transaction tr(&db, QStringLiteral("bench"), Transaction::Mode::ReadOnly);
    // The sum is returned as text, so the two copies are compared exactly, with no floating-point
    // rounding.
    const QString sum = Query::scalar(&tr, QStringLiteral("select sum(SATIS_FIYAT) from STOK")).toString();
    tr.commit();
    db.close();
    return sum;
}

} // namespace

void fiyatTum(const QString &company, const QString &workFolder)
{
    // Every fresh copy is made from STOK_TABAN.Fdb, so each run raises the original prices rather
    // than ones already raised.
    const WritableCopies copies(company, workFolder, QStringLiteral("STOK_TABAN.Fdb"));
    say(QStringLiteral("fiyat_tum: %1 ürüne yüzde 10, %2 + %2 ölçüm, her biri taze kopyada (fw=on) ...")
            .arg(kProducts)
            .arg(kFiyatRuns));
    std::vector<double> updates;
    std::vector<double> floors;
    for (int run = 0; run < kFiyatRuns; ++run) {
        const QString updateCopy = copies.fresh(QStringLiteral("FIYAT.Fdb"));
        const QString floorCopy = copies.fresh(QStringLiteral("FIYAT_TABAN.Fdb"));
        int changed = 0;
        // Taken in turns, so neither side always runs on a disk still busy with the other.
        if (run % 2 == 0) {
            updates.push_back(timePriceUpdate(updateCopy, &changed));
            floors.push_back(timeBarePriceUpdate(floorCopy));
        } else {
            floors.push_back(timeBarePriceUpdate(floorCopy));
            updates.push_back(timePriceUpdate(updateCopy, &changed));
        }
        // Both ways store the same prices.
        const QString updated = priceSum(updateCopy);
        const QString bare = priceSum(floorCopy);
        // Both the count of changed products and the total of prices must agree; a rounding
        // difference between the window and the bare statement shows up here.
        if (changed != kProducts || updated != bare)
            throw BenchError(
                QStringLiteral("Fiyatlar farklı: %1 ürün, toplam %2 / %3").arg(changed).arg(updated, bare));
        say(QStringLiteral("  %1. guncelleme_ms=%2 taban_ms=%3")
                .arg(run + 1)
                .arg(ms(updates.back()))
                .arg(ms(floors.back())));
        // The copies are deleted each run, so the work folder never holds more than one pair at a
        // time.
        QFile::remove(updateCopy);
        QFile::remove(floorCopy);
    }
    // With five runs, the median is the third value once sorted, which a single slow run cannot
    // move.
    const double update = percentile(updates, 0.5);
    const double floor = percentile(floors, 0.5);
    say(QStringLiteral("fiyat_tum ms=%1 floor_ms=%2 ratio=%3").arg(ms(update), ms(floor), ratio(update / floor)));
}

void aktar20000(const QString &company, const QString &workFolder)
{
    const WritableCopies copies(company, workFolder, QStringLiteral("STOK_TABAN.Fdb"));
    // The rows are built once and shared: the sheet is written from them, the floor inserts them,
    // and the check reads the last one.
    const std::vector<ImportRow> rows = importRows();
    const QString sheetPath = QDir(workFolder).filePath(QStringLiteral("aktar_20000.xls"));
    // The sheet is written before any timing starts, so only reading it counts toward the import.
    writeSheet(sheetPath, rows);
    say(QStringLiteral("aktar_20000: %1 satırlık .xls, %2 + %2 ölçüm, her biri taze kopyada (fw=on) ...")
            .arg(kImportRows)
            .arg(kRuns));
    std::vector<double> imports;
    std::vector<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        const QString importCopy = copies.fresh(QStringLiteral("AKTAR.Fdb"));
        int written = 0;
        imports.push_back(timeImport(importCopy, sheetPath, &written));
        // The check runs after the timer has been read, so it adds nothing to the measured import.
        checkImported(importCopy, rows.back());
        const QString floorCopy = copies.fresh(QStringLiteral("AKTAR_TABAN.Fdb"));
        floors.push_back(timeBareInserts(floorCopy, rows));
        say(QStringLiteral("  %1. aktarım_ms=%2 taban_ms=%3")
                .arg(run + 1)
                .arg(ms(imports.back()))
                .arg(ms(floors.back())));
        QFile::remove(importCopy);
        QFile::remove(floorCopy);
    }
    const double import = percentile(imports, 0.5);
    const double floor = percentile(floors, 0.5);
    say(QStringLiteral("aktar_20000 ms=%1 floor_ms=%2 ratio=%3").arg(ms(import), ms(floor), ratio(import / floor)));
}

// ------------------------------------------------- sayim_tum, hareket_gun, hareket_urun

namespace {

constexpr int kReadRuns = 5;

// What a list window does with its statement: its dataset opened and every row read, as
// the grid holds them.
double timeDataset(Database &db, const QString &sql, const QVariantHash &params, int *rows)
{
    // The transaction starts before the timer, so only preparing, opening and fetching are
    // measured.
    Transaction tr(&db, QStringLiteral("Tr_List"), Transaction::Mode::ReadOnly);
    Dataset list(&tr);
    QElapsedTimer timer;
    timer.start();
    list.setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        list.setParam(it.key(), it.value());
    list.open();
    // fetchAll pulls every row into the dataset, so the whole result is read, not just the first
    // screen.
    list.fetchAll();
    const double elapsed = millis(timer);
    *rows = list.recordCount();
    list.close();
    tr.commit();
    return elapsed;
}

// The floor: the same statement prepared, run and read to its end through a bare query.
double timeBareQuery(Database &db, const QString &sql, const QVariantHash &params, int *rows)
{
    Transaction tr(&db, QStringLiteral("bench"), Transaction::Mode::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    // The query is prepared inside the timed span, matching the dataset, which prepares on open.
    Query query(&tr, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    int count = 0;
    // Rows are only counted, not held, which keeps the floor to the database and driver work.
    while (query.next())
        ++count;
    const double elapsed = millis(timer);
    *rows = count;
    query.close();
    tr.commit();
    return elapsed;
}

// A list window's statement against its bare run, interleaved, after one warm-up of each
// (the figures are of a list opened again, with the database's pages in the cache).
void timeList(Database &db, const QString &name, const QString &sql, const QVariantHash &params)
{
    int listed = 0;
    int bare = 0;
    // Warm-up runs whose times are discarded, so every timed run finds the pages already cached.
    timeDataset(db, sql, params, &listed);
    timeBareQuery(db, sql, params, &bare);
    std::vector<double> lists;
    std::vector<double> floors;
    for (int run = 0; run < kReadRuns; ++run) {
        lists.push_back(timeDataset(db, sql, params, &listed));
        floors.push_back(timeBareQuery(db, sql, params, &bare));
    }
    // Only the last run's row counts are compared; both sides must return the same number of rows.
    if (listed != bare)
        throw BenchError(QStringLiteral("%1: %2 / %3 satır").arg(name).arg(listed).arg(bare));
    const double list = percentile(lists, 0.5);
    const double floor = percentile(floors, 0.5);
    say(QStringLiteral("  %1: %2 satır").arg(name).arg(listed));
    say(QStringLiteral("%1 ms=%2 floor_ms=%3 ratio=%4").arg(name, ms(list), ms(floor), ratio(list / floor)));
}

QVariant scalarOf(Database &db, const QString &sql)
{
    Transaction tr(&db, QStringLiteral("bench"), Transaction::Mode::ReadOnly);
    const QVariant value = Query::scalar(&tr, sql);
    tr.commit();
    return value;
}

} // namespace

void sayimTum(Database &db)
{
    // Default criteria, so the statement lists the whole inventory.
    const EnvanterSorgusu sorgu = envanterSorgusu(EnvanterKriteri {});
    timeList(db, QStringLiteral("sayim_tum"), sorgu.sql, sorgu.params);
}

void hareketGun(Database &db)
{
    // The last day of the movements: a full day of the shop's till lines.
    const QDate day = scalarOf(db, QStringLiteral("select max(TARIH) from STOK_HAREKET")).toDate();
    HareketKriteri kriter;
    kriter.ftarih = day;
    kriter.etarih = day;
    const HareketSorgusu sorgu = hareketSorgusu(kriter);
    timeList(db, QStringLiteral("hareket_gun"), sorgu.sql, sorgu.params);
}

void hareketUrun(Database &db)
{
    // The product of the middle movement, by its key, as the stock count opens it.
    HareketKriteri kriter;
    // The key of the middle movement comes from max(ID) / 2 with integer division, so a largest ID
    // of 1,000,001 picks movement 500,000.
    kriter.stokId = scalarOf(db,
                             QStringLiteral("select STOK_ID from STOK_HAREKET where ID = (select max(ID) / 2 "
                                            "from STOK_HAREKET)"));
    const HareketSorgusu sorgu = hareketSorgusu(kriter);
    timeList(db, QStringLiteral("hareket_urun"), sorgu.sql, sorgu.params);
}

int runStok(const QString &folder)
{
    // The company database is prepared first; every copy below is taken from it.
    const QString company = prepareFolder(folder);
    const QString work = QDir(folder).filePath(QStringLiteral("stok-is"));
    {
        ReadCopy copy(company, work, QStringLiteral("SAYIM.Fdb"));
        sayimTum(copy.db());
        hareketGun(copy.db());
        hareketUrun(copy.db());
    }
    aktar20000(company, work);
    fiyatTum(company, work);
    // Failures leave as exceptions; a run that returns always reports 0.
    return 0;
}

} // namespace kasiva::bench
