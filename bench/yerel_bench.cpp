// A till's local copy: selling from it while the server is away, and sending its journal
// when the server is back.
//
// The server (127.0.0.1, started through scripts/fb-server.sh unless one answers) holds a
// fresh copy of the bench database (100,000 products, forced writes on) with this till's
// shift open; yerelkopya::yenile makes the till's local copy of it, as a till does at
// login.
//
// offline_tarama: the sale screen, offscreen, attached to the local copy as a till whose
// server went away is (catalogue and company embedded): a barcode in the box, then Enter,
// timed until the Enter was handled (look-up, basket line, its commit, the grid's new
// row). The floor is the bare statements on the same attachment: the product by its
// barcode, one INSERT into TMP_SATIS and its commit (retaining, as the till's), screen and
// floor in turn.
//
// gonderim: sales posted in the local copy with satisKaydet (2 or 3 lines each, cash),
// then yerelkopya::gonder to the server, timed whole (its attachments included). The floor
// writes the same rows, read beforehand, to the same server database under receipt
// numbers and identities of their own ("T" for "K"): per sale one transaction with the
// identity row, the movements and the payment rows through statements prepared once, its
// attachment made before the clock starts. A third run, for the details only, is that floor
// with each sale also marked as sent in the local copy in a commit of its own after the
// server's, as the send marks it ("U" for "K"). The three take turns going first over the
// rounds; the median round is printed.

#include "yerel_bench.h"

#include "ana_form.h"
#include "app_context.h"
#include "basket.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "db_error.h"
#include "decimal.h"
#include "messages.h"
#include "ortak.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "transaction.h"
#include "vardiya.h"
#include "yerel_kopya.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace kasiva::bench {

namespace {

constexpr int kKasa = 1;
constexpr int kScans = 300;
constexpr int kSales = 200;
constexpr int kRounds = 3;
const QString kCashier = QStringLiteral("kasiyer");

const QString kProductByBarcode = QStringLiteral("SELECT ID, SATIS_FIYAT, STOK_ADI, BIRIM FROM STOK WHERE BARKOD=:P1");
const QString kInsertLine = QStringLiteral(
    "INSERT INTO TMP_SATIS (TARIH, SAAT, EVRAK_NO, STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, KULLANICI, KASA_NO) "
    "VALUES (:TARIH, :SAAT, :EVRAK_NO, :STOK_ID, 1, :FIYAT, 2, :KULLANICI, :KASA) "
    "RETURNING ID, TUTAR, ISKONTO, SATIR_TUTAR, SATIR_FIYAT, ISLEM_YERI");
// The columns the send copies, as it reads them from the local copy.
const QString kMovementColumns = QStringLiteral(
    "STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, GIRIS_CIKIS, EVRAK_NO, ISLEM_YERI, KULLANICI, ODEME, KASA_NO, KDV");
const QString kPaymentColumns = QStringLiteral("KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, KULLANICI, "
                                               "VARDIYA_ID");

double millis(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- the places

// The server's data folder (catalogue and a fresh company database with this till's
// shift open) and the till's copy folder, emptied.
YerelKopyaYeri preparePlaces(const QString &folder)
{
    const QString work = QDir(folder).filePath(QStringLiteral("yerel-is"));
    const WritableCopies copies(prepareFolder(folder), work, QStringLiteral("YEREL-temiz.Fdb"));
    const QString serverFolder = QDir(work).filePath(QStringLiteral("sunucu"));
    QDir().mkpath(serverFolder);
    const QString catalogue = QDir(serverFolder).filePath(QStringLiteral("FIRMA.FDB"));
    copyOver(QDir(folder).filePath(QStringLiteral("FIRMA.FDB")), catalogue);
    bringUpToDate(catalogue, false);
    copies.fresh(QStringLiteral("sunucu/YEREL.Fdb"));

    YerelKopyaYeri yer;
    yer.klasor = QDir(work).filePath(QStringLiteral("kasa"));
    QDir(yer.klasor).removeRecursively();
    yer.kasaNo = kKasa;
    yer.sunucuKlasoru = kHost + QLatin1Char(':') + serverFolder;
    yer.dataYol = QStringLiteral("YEREL");
    yer.firmaId = 1;
    yer.sifre = serverPassword();

    // The shift is open on the server before the copy is made: the copy takes it along.
    {
        TFrm_DataModule server;
        server.open(yer.sunucuFirma());
        vardiyaAc(server, kKasa, QStringLiteral("Kasiyer"), Decimal(0, 2));
    }
    return yer;
}

void refresh(const YerelKopyaYeri &yer, const QString &name)
{
    QElapsedTimer timer;
    timer.start();
    yerelkopya::yenile(yer);
    say(QStringLiteral("  %1 ms=%2").arg(name, ms(millis(timer))));
}

// ---------------------------------------------------------------- offline_tarama

// The program after a cashier's login while the server is away: catalogue and company
// attached to the local copy, the main window shown offscreen.
class YerelKasa {
public:
    explicit YerelKasa(const YerelKopyaYeri &yer)
        : m_context(m_programDir.path())
    {
        m_context.db.dataFolder = yer.klasor;
        m_context.db.kasaNo = yer.kasaNo;
        m_context.createDataModules();
        TFrm_DataModule_Rapor::of(m_context);
        TFrm_DataModule_Firma &firma = *m_context.dmFirma;
        firma.IBDatabase.open(yer.yerelKatalog());
        firma.Tbl_Firmalar.open();
        firma.Tbl_Kullanicilar.open();
        firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), kCashier);
        m_context.dm->open(yer.yerelFirma());
        // Copied from the server: a copy without it could not sell.
        if (!vardiyaAcikMi(dm(), yer.kasaNo))
            throw BenchError(QStringLiteral("Yerel kopyada kasanın açık vardiyası yok."));
        m_window = std::make_unique<TFrm_Ana_Form>(m_context);
        m_window->resize(1366, 768);
        m_window->prepare();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            throw BenchError(QStringLiteral("Ana pencere görünmedi."));
        settle();
    }

    TFrm_DataModule &dm() { return *m_context.dm; }
    QString cashier() const { return m_context.dmFirma->currentUserFullName(); }
    int gridRows() const { return m_window->satisEkrani()->Tbl_TmpSatis.rowCount(); }

    // A barcode in the box, then Enter: milliseconds until the Enter was handled.
    double scan(const QString &code)
    {
        QLineEdit *box = m_window->satisEkrani()->Ed_Barkod;
        box->setText(code);
        settle();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_Return);
        const double elapsed = millis(timer);
        settle();
        throwIfMessages(QStringLiteral("Tarama"));
        if (!box->text().isEmpty())
            throw BenchError(QStringLiteral("Tarama bitmedi: %1").arg(code));
        return elapsed;
    }

private:
    QTemporaryDir m_programDir;
    AppContext m_context;
    std::unique_ptr<TFrm_Ana_Form> m_window;
};

// The scan's bare statements on the till's attachment.
class TaramaTabani {
public:
    TaramaTabani(TFrm_DataModule &dm, const QString &cashier)
        : m_tr(&dm.IBDatabase, QStringLiteral("bench_taban"))
        , m_lookup(&m_tr, kProductByBarcode)
        , m_insert(&m_tr, kInsertLine)
    {
        m_insert.setParam(QStringLiteral("KASA"), kKasa);
        m_insert.setParam(QStringLiteral("KULLANICI"), cashier);
        m_insert.setParam(QStringLiteral("EVRAK_NO"), dm.pendingReceiptNumber());
    }

    ~TaramaTabani()
    {
        try {
            m_tr.commit();
        } catch (const DbError &) {
            // Closing the database commits it all the same.
        }
    }

    double scan(const QString &code)
    {
        // As the screen's scan, after the event loop has had its turn.
        settle();
        const QDateTime now = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        m_lookup.run({{QStringLiteral("P1"), code}});
        if (!m_lookup.next())
            throw BenchError(QStringLiteral("Taban: ürün yok: %1").arg(code));
        m_insert.setParam(QStringLiteral("STOK_ID"), m_lookup.value(0));
        m_insert.setParam(QStringLiteral("FIYAT"), m_lookup.value(1));
        m_lookup.close();
        m_insert.setParam(QStringLiteral("TARIH"), now.date());
        m_insert.setParam(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        m_insert.execute();
        m_tr.commitRetaining();
        return millis(timer);
    }

private:
    Transaction m_tr;
    Query m_lookup;
    Query m_insert;
};

struct Olcum {
    double ms = 0;
    double floorMs = 0;
};

Olcum measureOfflineScans(const YerelKopyaYeri &yer)
{
    say(QStringLiteral("Yerel kopyadan tarama: %1 ekran + %1 taban, sırayla ...").arg(kScans));
    YerelKasa kasa(yer);
    const std::vector<QString> screenCodes = sampleBarcodes(kScans, 42);
    const std::vector<QString> floorCodes = sampleBarcodes(kScans, 4242);
    std::vector<double> screen, floor;
    {
        TaramaTabani taban(kasa.dm(), kasa.cashier());
        for (int i = 0; i < kScans; ++i) {
            const auto index = size_t(i);
            if (i % 2 == 0) {
                screen.push_back(kasa.scan(screenCodes[index]));
                floor.push_back(taban.scan(floorCodes[index]));
            } else {
                floor.push_back(taban.scan(floorCodes[index]));
                screen.push_back(kasa.scan(screenCodes[index]));
            }
        }
    }
    if (kasa.gridRows() != kScans)
        throw BenchError(QStringLiteral("Tarama: ızgarada %1 satır").arg(kasa.gridRows()));
    say(QStringLiteral("  ekran p50 %1 ms p99 %2 ms; taban p50 %3 ms p99 %4 ms")
            .arg(ms(percentile(screen, 0.5)), ms(percentile(screen, 0.99)), ms(percentile(floor, 0.5)),
                 ms(percentile(floor, 0.99))));
    return {percentile(screen, 0.5), percentile(floor, 0.5)};
}

// ---------------------------------------------------------------- gonderim

// Sales of 2 or 3 lines posted in the local copy as the till posts them there.
void postLocalSales(const YerelKopyaYeri &yer, int round)
{
    TFrm_DataModule local;
    local.open(yer.yerelFirma());
    Transaction tr(&local.IBDatabase, QStringLiteral("bench_sepet"));
    Query::exec(&tr, QStringLiteral("DELETE FROM TMP_SATIS"));
    tr.commit();
    Query line(&tr,
               QStringLiteral("INSERT INTO TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, KASA_NO, "
                              "TARIH, SAAT, KULLANICI) SELECT ID, 1, SATIS_FIYAT, 2, 2, :KASA, CURRENT_DATE, "
                              "CURRENT_TIME, 'Kasiyer' FROM STOK WHERE BARKOD = :B"));
    const std::vector<QString> codes = sampleBarcodes(3 * kSales, quint32(700 + round));
    size_t next = 0;
    for (int sale = 0; sale < kSales; ++sale) {
        for (int i = 0; i < 2 + sale % 2; ++i)
            line.run({{QStringLiteral("KASA"), kKasa}, {QStringLiteral("B"), codes[next++]}});
        tr.commit();
        if (!satisKaydet(local, OdemeSekli::nakit(), kKasa, yeniSatisKimligi(kKasa)))
            throw BenchError(QStringLiteral("Yerel satış kaydedilmedi."));
    }
}

// A sale of the journal as the floor writes it: its identity row and its rows.
struct GidecekSatis {
    QString kimlik;
    QString fisNo;
    QVariant alinma;
    QList<QVector<QVariant>> hareketler;
    QList<QVector<QVariant>> odemeler;
};

QString floorNumber(const QString &localNumber, QChar series = QLatin1Char('T'))
{
    return series + localNumber.mid(1);
}

QList<QVector<QVariant>> rowsOf(Query &query, const QString &fisNo, int numberColumn)
{
    query.run({{QStringLiteral("F"), fisNo}});
    QList<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row = query.row();
        row[numberColumn] = floorNumber(fisNo);
        rows << row;
    }
    return rows;
}

// What the send will send, read from the local copy before it runs.
QList<GidecekSatis> pendingSales(const YerelKopyaYeri &yer)
{
    Database local;
    local.open(yer.yerelFirma());
    Transaction tr(&local, QStringLiteral("bench_bekleyen"), Transaction::Mode::ReadOnly);
    Query sales(&tr,
                QStringLiteral("SELECT SATIS_KIMLIK, FIS_NO, ALINMA FROM KASA_GUNLUK "
                               "WHERE GONDERILME IS NULL AND FIS_NO IS NOT NULL ORDER BY FIS_NO"));
    Query movements(
        &tr, QStringLiteral("SELECT %1 FROM STOK_HAREKET WHERE EVRAK_NO = :F ORDER BY ID").arg(kMovementColumns));
    Query payments(&tr, QStringLiteral("SELECT %1 FROM FIS_ODEME WHERE FIS_NO = :F ORDER BY ID").arg(kPaymentColumns));
    sales.execute();
    QList<GidecekSatis> pending;
    while (sales.next()) {
        const QString fisNo = sales.value(1).toString();
        pending.append({floorNumber(sales.value(0).toString()), floorNumber(fisNo), sales.value(2),
                        rowsOf(movements, fisNo, 7), rowsOf(payments, fisNo, 1)});
    }
    sales.close();
    tr.commit();
    return pending;
}

QString insertOf(const QString &table, const QString &columns)
{
    QStringList values;
    for (int i = 0; i < int(columns.count(QLatin1Char(','))) + 1; ++i)
        values << QStringLiteral(":P%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values.join(QLatin1Char(',')));
}

void insertRow(Query &insert, const QVector<QVariant> &row)
{
    for (int column = 0; column < row.size(); ++column)
        insert.setParam(QStringLiteral("P%1").arg(column), row[column]);
    insert.execute();
}

// The identity as the server gets it (a second one fails on the key) and as the copy
// marks it sent.
const QString kIdentity = QStringLiteral("INSERT INTO KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO, ALINMA, GONDERILME) "
                                         "VALUES (:K, :KASA, :F, :A, CURRENT_TIMESTAMP)");
const QString kSentMark = QStringLiteral("UPDATE OR INSERT INTO KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO, ALINMA, "
                                         "GONDERILME) VALUES (:K, :KASA, :F, :A, CURRENT_TIMESTAMP) "
                                         "MATCHING (SATIS_KIMLIK)");

void writeIdentity(Query &identity, const GidecekSatis &sale)
{
    identity.run({{QStringLiteral("K"), sale.kimlik},
                  {QStringLiteral("KASA"), kKasa},
                  {QStringLiteral("F"), sale.fisNo},
                  {QStringLiteral("A"), sale.alinma}});
}

// The same rows by bare INSERT statements on the server, one transaction per sale. With
// `markHere`, each sale is also marked as sent in the local copy in a commit of its own
// after the server's, as the send marks it: what that costs on its own is the difference.
double floorSend(const YerelKopyaYeri &yer, const QList<GidecekSatis> &sales, bool markHere)
{
    Database server, local;
    server.open(yer.sunucuFirma());
    local.open(yer.yerelFirma());
    QElapsedTimer timer;
    timer.start();
    Transaction tr(&server, QStringLiteral("bench_gonderim"));
    Transaction marks(&local, QStringLiteral("bench_isaret"));
    Query identity(&tr, kIdentity);
    Query movement(&tr, insertOf(QStringLiteral("STOK_HAREKET"), kMovementColumns));
    Query payment(&tr, insertOf(QStringLiteral("FIS_ODEME"), kPaymentColumns));
    Query mark(&marks, kSentMark);
    for (const GidecekSatis &sale : sales) {
        writeIdentity(identity, sale);
        for (const QVector<QVariant> &row : sale.hareketler)
            insertRow(movement, row);
        for (const QVector<QVariant> &row : sale.odemeler)
            insertRow(payment, row);
        tr.commit();
        if (markHere) {
            writeIdentity(mark, sale);
            marks.commit();
        }
    }
    const double elapsed = millis(timer);
    server.close();
    local.close();
    return elapsed;
}

// The floor's sales again under a series of their own ("U"), for the floor that also marks.
QList<GidecekSatis> floorIdentities(QList<GidecekSatis> sales)
{
    for (GidecekSatis &sale : sales) {
        sale.kimlik = floorNumber(sale.kimlik, QLatin1Char('U'));
        sale.fisNo = floorNumber(sale.fisNo, QLatin1Char('U'));
        for (QVector<QVariant> &row : sale.hareketler)
            row[7] = sale.fisNo;
        for (QVector<QVariant> &row : sale.odemeler)
            row[1] = sale.fisNo;
    }
    return sales;
}

double timedSend(const YerelKopyaYeri &yer)
{
    QElapsedTimer timer;
    timer.start();
    const int sent = yerelkopya::gonder(yer);
    const double elapsed = millis(timer);
    if (sent != kSales)
        throw BenchError(QStringLiteral("Gönderim: %1 yerine %2 satış gitti").arg(kSales).arg(sent));
    return elapsed;
}

// Movements of the local series and of the floor's on the server: both must have them all.
void checkServerRows(const YerelKopyaYeri &yer, int lines)
{
    Database server;
    server.open(yer.sunucuFirma());
    Transaction tr(&server, QStringLiteral("bench_denetim"), Transaction::Mode::ReadOnly);
    for (const QString &series : {QStringLiteral("K"), QStringLiteral("T"), QStringLiteral("U")}) {
        const int rows = Query::scalar(&tr,
                                       QStringLiteral("SELECT COUNT(*) FROM STOK_HAREKET WHERE EVRAK_NO "
                                                      "STARTING WITH :S"),
                                       {{QStringLiteral("S"), series}})
                             .toInt();
        if (rows != lines)
            throw BenchError(
                QStringLiteral("Sunucuda %1 serisinin %2 yerine %3 hareketi var").arg(series).arg(lines).arg(rows));
    }
    tr.commit();
}

struct Gonderim : Olcum {
    double sps = 0;
};

Gonderim measureSend(const YerelKopyaYeri &yer)
{
    say(QStringLiteral("Gönderim: %1 tur, her turda yerel kopyada %2 satış, sunucuya gönderim ve taban sırayla ...")
            .arg(kRounds)
            .arg(kSales));
    std::vector<double> sends, floors, marked;
    int lines = 0;
    for (int round = 0; round < kRounds; ++round) {
        postLocalSales(yer, round);
        const QList<GidecekSatis> sales = pendingSales(yer);
        if (sales.size() != kSales)
            throw BenchError(QStringLiteral("Yerel kopyada %1 yerine %2 bekleyen satış").arg(kSales).arg(sales.size()));
        for (const GidecekSatis &sale : sales)
            lines += int(sale.hareketler.size());
        // Each goes first, second and last once over the rounds.
        const std::function<void()> steps[] = {
            [&] { floors.push_back(floorSend(yer, sales, false)); },
            [&] { sends.push_back(timedSend(yer)); },
            [&] { marked.push_back(floorSend(yer, floorIdentities(sales), true)); },
        };
        for (int step = 0; step < 3; ++step)
            steps[(step + round) % 3]();
        say(QStringLiteral("  tur %1: gonder %2 ms, taban %3 ms, taban ve yerel işaret %4 ms")
                .arg(round + 1)
                .arg(ms(sends.back()), ms(floors.back()), ms(marked.back())));
    }
    checkServerRows(yer, lines);
    say(QStringLiteral("  satış başına: gonder %1 ms, taban %2 ms, taban ve yerel işaret %3 ms")
            .arg(ms(percentile(sends, 0.5) / kSales), ms(percentile(floors, 0.5) / kSales),
                 ms(percentile(marked, 0.5) / kSales)));
    const double send = percentile(sends, 0.5);
    return {{send, percentile(floors, 0.5)}, kSales / (send / 1000.0)};
}

} // namespace

int runYerel(const QString &folder)
{
    collectMessages();
    int result = 0;
    try {
        Server server;
        const YerelKopyaYeri yer = preparePlaces(folder);
        say(QStringLiteral("Sunucu: %1, yerel kopya: %2").arg(yer.sunucuFirma().path, yer.klasor));
        refresh(yer, QStringLiteral("yenile_ilk"));
        refresh(yer, QStringLiteral("yenile_degismemis"));
        const Olcum scans = measureOfflineScans(yer);
        const Gonderim send = measureSend(yer);
        say(QStringLiteral("offline_tarama ms=%1 floor_ms=%2 ratio=%3")
                .arg(ms(scans.ms), ms(scans.floorMs), ratio(scans.ms / scans.floorMs)));
        say(QStringLiteral("gonderim ms=%1 floor_ms=%2 ratio=%3 sps=%4")
                .arg(ms(send.ms), ms(send.floorMs), ratio(send.ms / send.floorMs))
                .arg(send.sps, 0, 'f', 1));
    } catch (const DbError &error) {
        say(QStringLiteral("HATA: %1 [%2]").arg(error.message(), error.sql()));
        result = 1;
    } catch (const std::exception &error) {
        say(QStringLiteral("HATA: %1").arg(QString::fromUtf8(error.what())));
        result = 1;
    }
    messages::setHandler({});
    return result;
}

} // namespace kasiva::bench
