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
#include "datamodul_rapor.h"
#include "ini_file.h"
#include "kasa_baglantisi.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "query.h"
#include "report_engine.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "sunucu_baglantisi.h"
#include "test_databases.h"
#include "transaction.h"
#include "user_action.h"
#include "yerel_kopya.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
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

// Lets the till processes and their output run for a while.
void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(20);
}

// One till program without a screen (kasa_cevrimdisi) in a program folder of its own,
// with its output kept line by line.
class Till {
public:
    Till(int kasaNo, const QString &dataFolder, const ConnectionParams &login)
        : m_kasaNo(kasaNo)
    {
        QDir(m_dir.path()).mkpath("Ayarlar");
        IniFile ini(m_dir.filePath("Ayarlar/Db_Ayar.ini"));
        ini.setValue("DB_YOL", "Veri Tabani Yol", dataFolder);
        ini.setValue("DB_YOL", "Kullanici", login.user);
        ini.setValue("DB_YOL", "Sifre", login.password);
        ini.setValue("KASA", "Kasa No", QString::number(kasaNo));
        ini.setValue("KASA", "Yerel Kopya", m_dir.filePath("yerel"));
        ini.save();
    }
    ~Till() { kill(); }

    void start(quint32 seed, int sales)
    {
        m_process = std::make_unique<QProcess>();
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] {
            while (m_process->canReadLine())
                m_lines << QString::fromUtf8(m_process->readLine()).trimmed();
        });
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(KASA_CEVRIMDISI, {m_dir.path(), QString::number(seed), QString::number(sales)});
        m_process->waitForStarted();
    }
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
    bool said(const QString &word) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString &l) { return l.startsWith(word); });
    }
    bool finishedWell() const
    {
        return m_process->state() == QProcess::NotRunning && m_process->exitStatus() == QProcess::NormalExit
            && m_process->exitCode() == 0;
    }
    bool running() const { return m_process && m_process->state() != QProcess::NotRunning; }
    QString exitText() const { return QString("%1/%2").arg(int(m_process->exitStatus())).arg(m_process->exitCode()); }
    const QStringList &lines() const { return m_lines; }
    int kasaNo() const { return m_kasaNo; }

private:
    int m_kasaNo;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QStringList m_lines;
};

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
    void threeTillsThroughServerKills();

private:
    KasaBaglantisi &baglanti() { return KasaBaglantisi::of(m_main.context()); }
    Basket &basket() { return Basket::of(m_main.context()); }
    void reportReturnTimes(const std::vector<std::unique_ptr<class Till>> &tills, const QList<qint64> &answered);
    void checkBooksAfterKills(const std::vector<std::unique_ptr<class Till>> &tills, int tillKills);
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
    // A window left open over the main window would write into the copy: its actions wait.
    bool ran = false;
    QVERIFY(!runAction(m_main.window(), [&] { ran = true; }));
    QVERIFY(!ran);
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY(messages.texts().last().contains("sunucu yanıt verince"));
    messages.clear();
    // The receipt printed again says where it was taken.
    const QString rapor = QDir(m_main.programDir().path()).filePath("Rapor");
    QDir().mkpath(rapor);
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Satis_Fisi.fr3"), rapor + "/Satis_Fisi.fr3"));
    m_main.window()->command("Son Fişi Yazdır")->trigger();
    QStringList printed;
    for (const reports::ReportPage &page : TFrm_DataModule_Rapor::of(m_main.context()).frxReport.prepare().pages)
        for (const reports::PlacedItem &item : page.items)
            printed << item.text;
    QVERIFY2(printed.contains("SUNUCU BAĞLANTISI YOKKEN ALINDI"), qPrintable(printed.join('|')));
    QVERIFY(printed.join(QLatin1Char('|')).contains("K01-000001"));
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

// Three till processes sell while the server is killed and started again at random
// moments, one of them also killed right after the server comes back, while it sends. The
// books must show every sale once, under one receipt number, stock as its movements and
// the payments as the lines.
void TestYerelKopya::threeTillsThroughServerKills()
{
    auto &databases = test::TestDatabases::instance();
    const ConnectionParams login = databases.params("FIRMA.FDB");
    const QString dataFolder = login.path.left(login.path.indexOf(':') + 1) + databases.folder();
    for (int kasa : {2, 3})
        test::openShift(databases.company(), kasa);
    std::vector<std::unique_ptr<Till>> tills;
    for (int kasa : {1, 2, 3}) {
        tills.push_back(std::make_unique<Till>(kasa, dataFolder, login));
        tills.back()->start(quint32(1000 + kasa), 60);
    }
    for (const auto &till : tills)
        QTRY_VERIFY_WITH_TIMEOUT(till->said("HAZIR"), kBekleMs);

    QRandomGenerator random(QRandomGenerator::global()->generate());
    qInfo("seed of the kills: %u", random.generate());
    QList<qint64> answered;
    int tillKills = 0;
    for (int round = 0; round < 4; ++round) {
        wait(int(random.bounded(800, 3000)));
        sunucuyuOldur();
        wait(int(random.bounded(300, 2500)));
        sunucuyuBaslat();
        answered << QDateTime::currentMSecsSinceEpoch();
        if (round == 1) {
            // Killed while its journal goes to the server, then started again on the same copy.
            wait(int(random.bounded(50, 400)));
            tills[1]->kill();
            ++tillKills;
            tills[1]->start(2002, 15);
        }
    }
    for (const auto &till : tills)
        QTRY_VERIFY_WITH_TIMEOUT(!till->running(), 10 * kBekleMs);
    for (const auto &till : tills) {
        if (!till->finishedWell() || !till->said("BITTI"))
            qInfo("till %d:\n%s", till->kasaNo(), qPrintable(till->lines().join('\n')));
        QVERIFY2(till->finishedWell() && till->said("BITTI"),
                 qPrintable(QString("till %1 exit %2").arg(till->kasaNo()).arg(till->exitText())));
    }
    reportReturnTimes(tills, answered);
    checkBooksAfterKills(tills, tillKills);
}

// How long after the server answered each till was back on it, for the log.
void TestYerelKopya::reportReturnTimes(const std::vector<std::unique_ptr<Till>> &tills, const QList<qint64> &answered)
{
    for (const auto &till : tills) {
        QStringList times;
        for (qint64 at : answered) {
            for (const QString &line : till->lines()) {
                const QStringList f = line.split(' ');
                if (f.size() == 3 && f[0] == "DURUM" && f[1] == "S" && f[2].toLongLong() >= at) {
                    times << QString::number(f[2].toLongLong() - at);
                    break;
                }
            }
        }
        qInfo("till %d back on the server (ms after it answered): %s", till->kasaNo(), qPrintable(times.join(' ')));
    }
}

void TestYerelKopya::checkBooksAfterKills(const std::vector<std::unique_ptr<Till>> &tills, int tillKills)
{
    int reported = 0, local = 0;
    QSet<QString> receipts;
    for (const auto &till : tills) {
        for (const QString &line : till->lines()) {
            const QStringList f = line.split(' ');
            if (f[0] == "BELIRSIZ") {
                // Paid as the server went: recorded once, or not at all.
                QVERIFY(rows(QString("select count(*) from KASA_GUNLUK where SATIS_KIMLIK = '%1'").arg(f[1])) <= "1");
                continue;
            }
            if (f[0] != "FIS")
                continue;
            ++reported;
            local += f[5] == "Y";
            // The sale's identity names one receipt of the server, with the lines and sum the till paid.
            const QString receipt = rows(QString("select FIS_NO from KASA_GUNLUK where SATIS_KIMLIK = '%1'").arg(f[2]));
            QVERIFY2(!receipt.isEmpty(), qPrintable("not on the server: " + line));
            QVERIFY2(!receipts.contains(receipt), qPrintable("two sales on one receipt: " + line));
            receipts << receipt;
            QCOMPARE(rows(QString("select count(*) || ' ' || sum(TUTAR) || ' ' || max(KASA_NO) from STOK_HAREKET "
                                  "where EVRAK_NO = '%1'")
                              .arg(receipt)),
                     QString("%1 %2 %3").arg(f[3], f[4]).arg(till->kasaNo()));
        }
    }
    qInfo("%d sales reported, %d of them from a local copy", reported, local);
    if (qEnvironmentVariableIsSet("KASIVA_KASA_GUNLUGU"))
        for (const auto &till : tills)
            qInfo("%s", qPrintable(till->lines().join('\n')));
    QVERIFY(local > 0);
    // No sale twice: a till killed may have paid one it could not report.
    const int onServer = rows("select count(distinct EVRAK_NO) from STOK_HAREKET where ISLEM_YERI = 2").toInt();
    QVERIFY2(onServer >= reported && onServer <= reported + tillKills,
             qPrintable(QString("%1 receipts, %2 reported").arg(onServer).arg(reported)));
    QCOMPARE(rows("select count(*) from (select EVRAK_NO from STOK_HAREKET group by EVRAK_NO "
                  "having count(distinct KASA_NO) > 1)"),
             QString("0"));
    QCOMPARE(rows("select count(distinct FIS_NO) from FIS_ODEME"), QString::number(onServer));
    // Stock on hand as the movements say.
    QCOMPARE(rows("select count(*) from STOK s where coalesce((select m.GIRIS - m.CIKIS from STOK_MEVCUT m where "
                  "m.STOK_ID = s.ID), 0) <> coalesce((select sum(h.GIRIS) - sum(h.CIKIS) from STOK_HAREKET h where "
                  "h.STOK_ID = s.ID), 0)"),
             QString("0"));
    // The end of day's totals per kind (FIS_ODEME) as the lines of the receipts paid that way.
    for (int odeme : {1, 2})
        QCOMPARE(rows(QString("select coalesce(sum(TUTAR), 0) from FIS_ODEME where ODEME = %1").arg(odeme)),
                 rows(QString("select coalesce(sum(TUTAR), 0) from STOK_HAREKET where ISLEM_YERI = 2 and ODEME = %1")
                          .arg(odeme)));
    QCOMPARE(rows("select count(*) from TMP_SATIS"), QString("0"));
}

KASIVA_TEST_MAIN(TestYerelKopya)
#include "tst_yerel_kopya.moc"
