// A till on a server that goes away: the server process is killed (SIGKILL) and started
// again by the project's server script. The till goes on from its local copy and sends
// what it sold once the server is back, exactly once; without a copy it waits and comes
// back by itself; a damaged copy is never sold from.
//
// Runs only against the server (KASIVA_TEST_SERVER).

#include "ana_form.h"
#include "app_context.h"
#include "basket.h"
#include "datamodul.h"
#include "ini_file.h"
#include "kasa_baglantisi.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "sunucu_baglantisi.h"
#include "test_databases.h"
#include "transaction.h"
#include "yerel_kopya.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

constexpr int kBekleMs = 60000;

void sunucuyuOldur()
{
    QProcess::execute("sh",
                      {"-c",
                       "kill -KILL $(pidof firebird) 2>/dev/null; "
                       "while pidof firebird >/dev/null; do sleep 0.05; done"});
}

void sunucuyuBaslat()
{
    QCOMPARE(QProcess::execute(FB_SERVER_SCRIPT, {"start"}), 0);
    // The test's own attachments died with the server.
    test::TestDatabases::instance().company().reattach();
    test::TestDatabases::instance().catalogue().reattach();
}

QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

} // namespace

class TestYerelKopya : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sellsFromCopyAndSendsOnce();
    void paidSaleThatReachedServerIsNotSentAgain();
    void waitsWithoutCopyAndComesBack();
    void damagedCopyIsNotSoldFrom();

private:
    KasaBaglantisi &baglanti() { return KasaBaglantisi::of(m_main.context()); }
    Basket &basket() { return Basket::of(m_main.context()); }
    // The till as a server's till with its copy in `klasor`, refreshed once.
    void startTill(const QString &klasor, bool refresh = true);

    test::MainWindow m_main;
    std::unique_ptr<QTemporaryDir> m_kopya;
};

void TestYerelKopya::initTestCase()
{
    if (!test::TestDatabases::instance().serverMode())
        QSKIP("runs against the Firebird server only (KASIVA_TEST_SERVER)");
    test::LoggedIn::prepareCatalogue();
}

void TestYerelKopya::init()
{
    test::MainWindow::seedSmallShop();
    test::openShift(test::TestDatabases::instance().company(), 1);
    m_kopya = std::make_unique<QTemporaryDir>();
}

void TestYerelKopya::cleanup()
{
    m_main.stop();
    if (QProcess::execute("sh", {"-c", "pidof firebird >/dev/null"}) != 0)
        sunucuyuBaslat();
}

void TestYerelKopya::startTill(const QString &klasor, bool refresh)
{
    QVERIFY(m_main.start());
    AppContext &context = m_main.context();
    const ConnectionParams server = test::TestDatabases::instance().params("FIRMA.FDB");
    context.db.dataFolder = server.path.left(server.path.indexOf(':') + 1) + test::TestDatabases::instance().folder();
    context.db.user = server.user;
    context.db.password = server.password;
    IniFile ini(context.settingsFile("Db_Ayar.ini"));
    ini.load();
    ini.setValue("KASA", "Yerel Kopya", klasor);
    QVERIFY(ini.save());
    QSignalSpy yenilendi(&baglanti(), &KasaBaglantisi::kopyaYenilendi);
    baglanti().baslat();
    if (refresh) {
        QVERIFY(yenilendi.wait(kBekleMs));
        QCOMPARE(yenilendi.first().first().toBool(), true);
    }
}

// The server dies with a line in the basket; the next scan goes on from the copy with
// that line, the sale is paid there under the till's own series, and once the server
// answers the till sends it, goes back and sells there again.
void TestYerelKopya::sellsFromCopyAndSendsOnce()
{
    startTill(m_kopya->path());
    test::MessageRecorder messages;
    m_main.scan("111");
    QCOMPARE(basket().Tbl_TmpSatis.rowCount(), 1);

    sunucuyuOldur();
    m_main.scan("222");
    QCOMPARE(baglanti().mod(), KasaBaglantisi::Mod::Yerel);
    QCOMPARE(basket().Tbl_TmpSatis.rowCount(), 2);
    QVERIFY(messages.texts().isEmpty());
    QLabel *status = m_main.satis()->findChild<QLabel *>("lb_baglanti");
    QVERIFY(status->isVisibleTo(m_main.satis()));
    QVERIFY2(status->text().contains("YEREL KOPYADAN SATIŞ"), qPrintable(status->text()));

    const auto satis = basket().post(OdemeSekli::nakit());
    QVERIFY(satis);
    QCOMPARE(satis->fisNo, QString("K01-000001"));
    QCOMPARE(baglanti().bekleyen(), 1);
    QVERIFY(status->text().contains("1 satış gönderilmeyi bekliyor"));
    // What only the server holds says so and opens nothing.
    m_main.window()->command("Ürün Tanımları")->trigger();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().first().contains("Sunucuya ulaşılamıyor"));
    m_main.scan("333");

    sunucuyuBaslat();
    QElapsedTimer geri;
    geri.start();
    QTRY_COMPARE_WITH_TIMEOUT(baglanti().mod(), KasaBaglantisi::Mod::Sunucu, kBekleMs);
    qInfo("back on the server %lld ms after it answered", geri.elapsed());
    QVERIFY(!status->isVisibleTo(m_main.satis()));
    // Recorded once, with the lines and the payment of the copy's receipt.
    QCOMPARE(rows("select count(*), sum(CIKIS), sum(TUTAR) from STOK_HAREKET where EVRAK_NO = 'K01-000001'"),
             QString("2|2.0000|17.00"));
    QCOMPARE(rows("select ODEME, TUTAR, VARDIYA_ID is not null from FIS_ODEME where FIS_NO = 'K01-000001'"),
             QString("1|17.00|true"));
    QCOMPARE(rows("select count(*) from KASA_GUNLUK where FIS_NO = 'K01-000001' and GONDERILME is not null"),
             QString("1"));
    // The line scanned after the payment came back with the till.
    QCOMPARE(rows("select STOK_ID from TMP_SATIS where KASA_NO = 1"), rows("select ID from STOK where BARKOD = '333'"));
    QCOMPARE(basket().Tbl_TmpSatis.rowCount(), 1);
    // A second send finds nothing to send.
    QCOMPARE(yerelkopya::gonder(baglanti().yer()), 0);
    QCOMPARE(rows("select count(*) from STOK_HAREKET where EVRAK_NO = 'K01-000001'"), QString("2"));
    // Back on the server, the shared counter again.
    const auto online = basket().post(OdemeSekli::nakit());
    QVERIFY(online);
    QVERIFY(!yerelkopya::yerelFisMi(online->fisNo));
}

// A payment whose commit reached the server just before the connection went: paid again
// from the copy under the same sale identity, it is not recorded a second time.
void TestYerelKopya::paidSaleThatReachedServerIsNotSentAgain()
{
    startTill(m_kopya->path());
    const YerelKopyaYeri yer = baglanti().yer();
    const QString kimlik = yeniSatisKimligi(1);
    {
        // The server's posting under the identity, as if its answer never came back.
        Database server;
        server.open(yer.sunucuFirma());
        Transaction tr(&server, "sunucuda");
        Query::exec(&tr, "insert into KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO) values (:K, 1, '000042')",
                    {{"K", kimlik}});
        tr.commit();
    }
    {
        // The same sale paid in the copy.
        TFrm_DataModule local;
        local.open(yer.yerelFirma());
        Transaction tr(&local.IBDatabase, "sepet");
        Query::exec(&tr,
                    "insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, KASA_NO, TARIH, SAAT) "
                    "select ID, 1, SATIS_FIYAT, 2, 2, 1, current_date, current_time from STOK where BARKOD = '111'");
        tr.commit();
        QVERIFY(satisKaydet(local, OdemeSekli::nakit(), 1, kimlik));
    }
    QCOMPARE(yerelkopya::gonder(yer), 0);
    QCOMPARE(rows("select count(*) from STOK_HAREKET where EVRAK_NO starting with 'K01-'"), QString("0"));
    Database local;
    local.open(yer.yerelFirma());
    Transaction tr(&local, "bekleyen");
    QCOMPARE(yerelkopya::bekleyenSayisi(tr), 0);
}

// No copy: the till says on its screen that it cannot sell, shows no message at each
// scan, and sells again as soon as the server is back, without a restart.
void TestYerelKopya::waitsWithoutCopyAndComesBack()
{
    // A folder where no copy can ever be made.
    startTill("/proc/kasiva-yerel-kopya", false);
    test::MessageRecorder messages;
    m_main.scan("111");
    sunucuyuOldur();
    m_main.scan("222");
    m_main.scan("222");
    QCOMPARE(baglanti().mod(), KasaBaglantisi::Mod::Kopuk);
    QVERIFY(messages.texts().isEmpty());
    QLabel *status = m_main.satis()->findChild<QLabel *>("lb_baglanti");
    QVERIFY2(status->text().contains("satış yapılamıyor"), qPrintable(status->text()));

    sunucuyuBaslat();
    QTRY_COMPARE_WITH_TIMEOUT(baglanti().mod(), KasaBaglantisi::Mod::Sunucu, kBekleMs);
    QVERIFY(!SunucuBaglantisi::instance().kopuk());
    // The basket as the server kept it, and the next scan works.
    QCOMPARE(basket().Tbl_TmpSatis.rowCount(), 1);
    m_main.scan("222");
    QCOMPARE(rows("select count(*) from TMP_SATIS where KASA_NO = 1"), QString("2"));
}

void TestYerelKopya::damagedCopyIsNotSoldFrom()
{
    startTill(m_kopya->path());
    const QString path = baglanti().yer().yerelFirma().path;
    m_main.stop();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(0);
        file.write(QByteArray(4096, 'x'));
    }
    startTill(m_kopya->path(), false);
    QVERIFY(!yerelkopya::guvenilmezlik(baglanti().yer()).isEmpty());
    sunucuyuOldur();
    m_main.scan("111");
    QCOMPARE(baglanti().mod(), KasaBaglantisi::Mod::Kopuk);
    QVERIFY(baglanti().durumMetni().contains("Yerel kopya"));
}

KASIVA_TEST_MAIN(TestYerelKopya)
#include "tst_yerel_kopya.moc"
