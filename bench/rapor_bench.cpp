/*
 * Times the till's reports on a copy of the bench database with one extra day of sales. The copy
 * is made, migrated and filled once per report day, then opened read-only. Each report is timed
 * with its query and its template layout together, against a floor that reads the same range's
 * movements with only the columns the report uses. Every timing shares one read-only transaction
 * and is the median of three runs.
 */
#include "rapor_bench.h"

#include "database.h"
#include "gun_sonu.h"
#include "ortak.h"
#include "query.h"
#include "rapor_islem.h"
#include "raporlar.h"
#include "report_engine.h"
#include "sample_data.h"
#include "transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <vector>

namespace kasiva::bench {

namespace {

// 2,000 receipts of 10 lines make 20,000 movements on the report day.
constexpr int kReceipts = 2000;
constexpr int kLinesPerReceipt = 10;
constexpr int kStockIns = 50000;

// The report day: the day after the bench database's last, so that it holds the 2,000
// receipts and nothing else; the month is the 30 days up to it.
const QDate kDay = QDate::currentDate().addDays(1);

// A day of 2,000 receipts of 10 lines by two cashiers, cash and card, one line in
// twenty a return, VAT 10 or 20; and priced stock-in movements by hand, so that the
// cost bases have purchases to work on.
void addDay(const QString &path)
{
    // Receipt line (r, l) takes product mod((r·10 + l)·7919, kProducts) + 1 and a time r·37
    // seconds after midnight, at most 1,999·37 = 73,963 s, so every line falls within the day.
    // GIRIS_CIKIS is 1 on every twentieth line. ODEME is 1 + mod(r, 3)/2 in integer division: 1
    // when r mod 3 is 0 or 1, otherwise 2. Stock-ins fall 2 to 301 days before the day, never on
    // it, and some fall inside the month range.
    Database db;
    db.open(ConnectionParams(path));
    db.executeScript(
        QStringLiteral(
            "set term ^ ;\n"
            "execute block as declare r integer = 0; declare l integer; begin "
            "while (r < %1) do begin l = 0; "
            "while (l < %2) do begin "
            "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO, "
            "KULLANICI, "
            "ODEME, KDV) values (mod((:r * %2 + :l) * 7919, %3) + 1, '%4', dateadd(mod(:r * 37, 86000) second to time "
            "'00:00:00'), 1 + mod(:l, 3), 2.5 + mod(:l, 7), iif(mod(:r * %2 + :l, 20) = 0, 1, 2), 2, lpad(:r, 6, '0'), "
            "iif(mod(:r, 2) = 0, 'Kasiyer', 'Yönetici'), 1 + mod(:r, 3) / 2, iif(mod(:l, 2) = 0, 10, 20)); "
            "l = l + 1; end r = r + 1; end end^\n"
            "execute block as declare i integer = 0; begin "
            "while (i < %5) do begin "
            "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI) values "
            "(mod(:i * 104729, %3) + 1, dateadd(-mod(:i, 300) - 2 day to date '%4'), '09:00:00', 5 + mod(:i, 11), "
            "1 + mod(:i, 89) / 4.0, 1, 1); i = i + 1; end end^\n"
            "set term ; ^\n")
            .arg(kReceipts)
            .arg(kLinesPerReceipt)
            .arg(kProducts)
            .arg(kDay.toString(Qt::ISODate))
            .arg(kStockIns));
    db.close();
}

struct Olcum {
    double ms;
    int rows;
};

// The median of three runs.
Olcum measure(const std::function<int()> &run)
{
    // rows keeps the last run's count. With three times, the median is index 1 of the sorted list.
    std::vector<double> times;
    int rows = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        rows = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {percentile(times, 0.5), rows};
}

// Reads every row of a statement, as the report's own statement is read.
int readAll(Transaction &tr, const QString &sql, const QVariantHash &params)
{
    // Rows are counted without reading any column.
    Query query(&tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}

// Lays the rows out through the shipped template, as the preview does before it shows anything.
int layOut(const QString &file, const QString &channel, std::shared_ptr<const reports::ReportSource> rows)
{
    reports::ReportEngine engine;
    // The same 2 and 3 as the PARA_ONDALIK and MIKTAR_ONDALIK the build puts into TANIMLAR.
    engine.setNumberFormats(2, 3);
    engine.loadFromFile(QStringLiteral(KASIVA_RAPOR_DIR "/") + file);
    engine.bind(channel, std::move(rows));
    // The template's two company channels take the first sample source for their name, not rows
    // from the database.
    for (const QString &company : {QStringLiteral("Fr_Firma"), QStringLiteral("F1")})
        engine.bind(company, reports::sampleSourcesFor(company).first());
    return int(engine.prepare().pages.size());
}

void report(const QString &name, const Olcum &full, const Olcum &floor, const QString &detail)
{
    say(QStringLiteral("  %1: %2").arg(name, detail));
    // ratio is full over floor: 12 ms against 4 ms prints ratio=3.00.
    say(QStringLiteral("%1 ms=%2 floor_ms=%3 ratio=%4")
            .arg(name, ms(full.ms), ms(floor.ms), ratio(full.ms / floor.ms)));
}

} // namespace

int runRapor(const QString &folder)
{
    const QString source = prepareFolder(folder);
    const QString work = QDir(folder).filePath(QStringLiteral("rapor-is"));
    QDir().mkpath(work);
    // Made once per report day and kept: reports only read. An interrupted build leaves
    // no file under the finished name.
    const QString path
        = QDir(work).filePath(QStringLiteral("RAPOR-%1.Fdb").arg(kDay.toString(QStringLiteral("yyyyMMdd"))));
    // Only a missing file starts the build; a file for the same day is reused as it stands.
    if (!QFile::exists(path)) {
        const QString unfinished = path + QStringLiteral(".yapim");
        copyOver(source, unfinished);
        bringUpToDate(unfinished, true);
        say(QStringLiteral("Gün ekleniyor: %1 fiş x %2 satır, %3 elle giriş ...")
                .arg(kReceipts)
                .arg(kLinesPerReceipt)
                .arg(kStockIns));
        addDay(unfinished);
        // Renamed only after addDay, so the finished name never holds a partly added day.
        QFile::rename(unfinished, path);
    }

    Database db;
    db.open(ConnectionParams(path));
    // One read-only transaction serves every measurement and is rolled back at the end, since
    // nothing is written.
    Transaction tr(&db, QStringLiteral("Tr_List"), Transaction::Mode::ReadOnly);
    const RaporKriteri day {QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)), {}, {}};
    // kDay − 29 through kDay is 30 days inclusive, ending at 23:59:59 like the day range.
    const RaporKriteri month {QDateTime(kDay.addDays(-29), QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)), {}, {}};
    // The floor: the range's till movements with the columns the report reads, through the TARIH index.
    const auto bare = [&](const RaporKriteri &kriter, const QString &columns) {
        // hareketKosulu builds the range condition for alias H and fills params, which readAll
        // then binds by name.
        QVariantHash params;
        const QString sql = QStringLiteral("SELECT %1 FROM STOK_HAREKET H WHERE %2")
                                .arg(columns, hareketKosulu(kriter, QStringLiteral("H"), params));
        return measure([&] { return readAll(tr, sql, params); });
    };

    {
        int pages = 0;
        // pages is set on each of the three runs, and the last run's value is the one reported.
        const Olcum full = measure([&] {
            const auto rows = gunSonuRaporu(tr, day);
            pages = layOut(QStringLiteral("Gun_Sonu.fr3"), QStringLiteral("Fr_Rapor"), rows);
            return rows->rowCount();
        });
        const Olcum floor
            = bare(day, QStringLiteral("H.ODEME, H.TARIH, H.KULLANICI, H.KDV, H.GIRIS_TUTAR, H.CIKIS_TUTAR"));
        report(QStringLiteral("gunsonu"), full, floor,
               QStringLiteral("%1 satır, %2 sayfa; taban %3 hareket").arg(full.rows).arg(pages).arg(floor.rows));
    }
    {
        int pages = 0;
        const Olcum full = measure([&] {
            const auto rows = satisDetayRaporu(tr, day);
            pages = layOut(QStringLiteral("RpHS2.fr3"), QStringLiteral("R1"), rows);
            return rows->rowCount();
        });
        const Olcum floor = bare(day, QStringLiteral("H.*"));
        // The query alone, so the detail line can separate the statement's time from the layout's.
        const Olcum query = measure([&] { return satisDetayRaporu(tr, day)->rowCount(); });
        report(QStringLiteral("satis_detay"), full, floor,
               QStringLiteral("%1 satır, %2 sayfa (sorgu %3 ms, gerisi yerleşim); taban %4 hareket")
                   .arg(full.rows)
                   .arg(pages)
                   .arg(ms(query.ms))
                   .arg(floor.rows));
    }
    // The same report runs over the day and over the 30-day range, each under its own result name.
    for (const auto &[name, range] : {std::pair {QStringLiteral("tarih_araligi_gun"), day},
                                      std::pair {QStringLiteral("tarih_araligi_ay"), month}}) {
        int pages = 0;
        const Olcum full = measure([&] {
            const auto rows = tarihAraligiRaporu(tr, range, Fiyatlama::OrtalamaAlis);
            pages = layOut(QStringLiteral("Rp1.fr3"), QStringLiteral("Fr_Rapor"), rows);
            return rows->rowCount();
        });
        const Olcum floor
            = bare(range, QStringLiteral("H.TARIH, H.STOK_ID, H.GIRIS, H.CIKIS, H.GIRIS_TUTAR, H.CIKIS_TUTAR"));
        // The other bases, for the record: the same rows, another cost.
        QStringList bases;
        // The four other bases run the query only, without layout, and each is printed by its enum
        // value.
        for (const Fiyatlama fiyat :
             {Fiyatlama::KartAlis, Fiyatlama::EnPahaliAlis, Fiyatlama::EnUcuzAlis, Fiyatlama::EnSonAlis}) {
            const Olcum other = measure([&] { return tarihAraligiRaporu(tr, range, fiyat)->rowCount(); });
            bases << QStringLiteral("fiyat%1=%2 ms").arg(int(fiyat)).arg(ms(other.ms));
        }
        report(name, full, floor,
               QStringLiteral("%1 gün, %2 sayfa; taban %3 hareket; %4")
                   .arg(full.rows)
                   .arg(pages)
                   .arg(floor.rows)
                   .arg(bases.join(QStringLiteral(", "))));
    }
    tr.rollback();
    db.close();
    // Failures leave as exceptions, so reaching this line means every report was measured.
    return 0;
}

} // namespace kasiva::bench
