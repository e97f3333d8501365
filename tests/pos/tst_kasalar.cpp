// Several tills on one company database through a Firebird server. Till programs
// without a screen (kasa_dongusu) post random sales at the same time, park sales and
// recall each other's; one of them is killed again and again; and two programs log in
// one after the other on a fresh company database. Afterwards the books must add up:
// every sale whole under one receipt number of one till, the numbers without gaps,
// nothing left in a basket, every parked sale accounted for.
//
// Runs only against the server (KASIVA_TEST_SERVER): the embedded engine lets one
// process open a database file at a time. KASIVA_KASALAR_TOHUM repeats a run's seed.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "basket.h"
#include "data_folder.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "decimal.h"
#include "fis_no.h"
#include "giris.h"
#include "ini_file.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "password.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_onay.h"
#include "test_databases.h"
#include "transaction.h"
#include "vardiya.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kasiva;

namespace {

// The counter carries from 009999 to 010000 on the way.
const QString kFirstReceipt = "009950";
constexpr int kTimeoutMs = 180000;

// A sale's mark, as the till program writes it into KULLANICI: "K<till>-<process>-<sale>-<lines>".
int linesOf(const QString &mark)
{
    return mark.section('-', 3, 3).toInt();
}

int tillOf(const QString &mark)
{
    return mark.section('-', 0, 0).mid(1).toInt();
}

Decimal amountOf(const QVariant &quantity, const QVariant &price)
{
    return quantity.value<Decimal>().rescaled(4).multiplied(price.value<Decimal>().rescaled(4)).rescaled(2);
}

struct Receipt {
    int kasa = 0;
    int lines = 0;
    Decimal sum;
    QString mark;
};

// What the tills said, over all their runs.
struct Ledger {
    QHash<QString, Receipt> receipts;
    QStringList reportedTwice;
    QHash<QString, std::pair<int, Decimal>> parked;
    QSet<QString> recalledIds;
    QSet<QString> recalledMarks;
    QStringList recalledTwice;
    int scannedLines = 0;
    Decimal scannedSum {0, 2};
    QStringList unreadable;
};

// One run of the till program, its output read into the ledger as it comes.
class TillRun {
public:
    TillRun(Ledger &ledger, const ConnectionParams &params, int kasa, quint32 seed, int sales)
        : m_ledger(ledger)
        , m_kasa(kasa)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start(KASA_DONGUSU,
                        {params.path, QString::number(kasa), QString::number(seed), QString::number(sales),
                         "--kullanici", params.user, "--sifre", params.password, "--bekle"});
    }
    ~TillRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int kasa() const { return m_kasa; }
    bool ready() const { return m_leftOver >= 0; }
    // The lines the run found in its basket when it started.
    int leftOver() const { return m_leftOver; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int posted() const { return m_posted; }
    // The first line starts the sales; a second one ends them after the sale in hand.
    void go() { m_process.write("\n"); }
    void stop() { m_process.write("\n"); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
        readLines();
    }
    // Empty when the run posted its sales and ended cleanly.
    QString failure() const
    {
        if (running())
            return QString("kasa %1 is still running").arg(m_kasa);
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0 || !m_finished)
            return QString("kasa %1 ended with %2: %3").arg(m_kasa).arg(m_process.exitCode()).arg(m_errors);
        return QString();
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QStringList f = line.split(' ');
            if (f.value(0) == "HAZIR" && f.size() == 3) {
                m_leftOver = f[2].toInt();
            } else if (f.value(0) == "FIS" && f.size() == 6) {
                if (m_ledger.receipts.contains(f[1]))
                    m_ledger.reportedTwice << f[1];
                m_ledger.receipts.insert(f[1], {m_kasa, f[2].toInt(), *Decimal::fromString(f[3]), f[5]});
                ++m_posted;
            } else if (f.value(0) == "BEKLET" && f.size() == 4) {
                m_ledger.parked.insert(f[1], {f[2].toInt(), *Decimal::fromString(f[3])});
            } else if (f.value(0) == "CAGIR" && f.size() == 4) {
                if (m_ledger.recalledIds.contains(f[1]))
                    m_ledger.recalledTwice << f[1];
                m_ledger.recalledIds.insert(f[1]);
                m_ledger.recalledMarks.insert(f[2]);
            } else if (f.value(0) == "BITTI" && f.size() == 4) {
                m_finished = true;
                m_ledger.scannedLines += f[2].toInt();
                m_ledger.scannedSum += *Decimal::fromString(f[3]);
            } else {
                m_ledger.unreadable << line;
            }
        }
    }

    Ledger &m_ledger;
    int m_kasa;
    QProcess m_process;
    QString m_errors;
    int m_leftOver = -1;
    int m_posted = 0;
    bool m_finished = false;
};

using Runs = std::vector<std::unique_ptr<TillRun>>;

// Ready, or ended before it could be (its failure tells why).
bool allReady(const Runs &runs)
{
    return std::all_of(runs.begin(), runs.end(), [](const auto &run) { return run->ready() || !run->running(); });
}

bool allEnded(const Runs &runs)
{
    return std::none_of(runs.begin(), runs.end(), [](const auto &run) { return run->running(); });
}

// What the books may show after a run: a killed till may have posted a sale without
// living to report it, and may have parked or recalled one unreported.
struct Expectation {
    int killedTill = 0;
    int kills = 0;
};

// One login of a till program through the login window, with its own program folder:
// Db_Ayar.ini names the server's data folder and the till.
struct TillLogin {
    TillLogin(const QString &dataFolder, const ConnectionParams &account, int kasa)
    {
        IniFile ini(QDir(dir.path()).filePath("Ayarlar/Db_Ayar.ini"));
        ini.setValue("DB_YOL", "Veri Tabani Yol", dataFolder);
        ini.setValue("DB_YOL", "Kullanici", account.user);
        ini.setValue("DB_YOL", "Sifre", account.password);
        ini.setValue("KASA", "Kasa No", QString::number(kasa));
        QDir(dir.path()).mkpath("Ayarlar");
        saved = ini.save();
        // It holds the server's password: for its owner only, as the README asks of a till.
        QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        context = std::make_unique<AppContext>(dir.path());
    }
    ~TillLogin()
    {
        if (login && login->mainWindow())
            delete login->mainWindow();
    }
    TFrm_Ana_Form *window() const { return login ? login->mainWindow() : nullptr; }

    QTemporaryDir dir;
    bool saved = false;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TFrm_Giris> login;
};

} // namespace

class TestKasalar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void threeTillsPostAtOnce();
    void killedTillLeavesWholeSales();
    void twoTillsLogInOnAFreshCompany_data();
    void twoTillsLogInOnAFreshCompany();

private:
    ConnectionParams newCompany(const QString &file);
    void checkBooks(const ConnectionParams &params, const Ledger &ledger, const Expectation &expected);
    int checkKilledBasket(const ConnectionParams &params, int kasa);
    bool logIn(TillLogin &till, const QString &company, const QString &user);

    quint32 m_seed = 0;
};

void TestKasalar::initTestCase()
{
    if (!test::TestDatabases::instance().serverMode())
        QSKIP("Several tills share a company database only through a Firebird server (KASIVA_TEST_SERVER).");
    bool given = false;
    m_seed = qEnvironmentVariable("KASIVA_KASALAR_TOHUM").toUInt(&given);
    if (!given)
        m_seed = QRandomGenerator::global()->generate();
    qInfo("KASIVA_KASALAR_TOHUM=%u", m_seed);
}

// A company with 40 products at prices with kuruş, and the receipt counter at kFirstReceipt.
ConnectionParams TestKasalar::newCompany(const QString &file)
{
    const ConnectionParams params = test::TestDatabases::instance().createCompany(file);
    Database db;
    db.open(params);
    Transaction tr(&db, "setup");
    for (int i = 1; i <= 40; ++i)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values (:I, :AD, :B, 'ADET', :F)",
                    {{"I", i},
                     {"AD", QString("Ürün %1").arg(i)},
                     {"B", QString::number(8690000 + i)},
                     {"F", QVariant::fromValue(Decimal(i * 137 % 4000 + 5, 2))}});
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, :F)",
                {{"F", kFirstReceipt}});
    tr.commit();
    return params;
}

void TestKasalar::checkBooks(const ConnectionParams &params, const Ledger &ledger, const Expectation &expected)
{
    QVERIFY2(ledger.unreadable.isEmpty(), qPrintable(ledger.unreadable.join('\n')));
    QVERIFY2(ledger.reportedTwice.isEmpty(),
             qPrintable("receipt numbers reported twice: " + ledger.reportedTwice.join(' ')));
    QVERIFY2(ledger.recalledTwice.isEmpty(),
             qPrintable("parked sales recalled twice: " + ledger.recalledTwice.join(' ')));
    Database db;
    db.open(params);
    Transaction tr(&db, "check", Transaction::Mode::ReadOnly);

    // Each receipt: one till, one sale, one payment kind (3: split), all its lines, as the till reported it.
    Query receipts(&tr,
                   "select EVRAK_NO, count(*), sum(TUTAR), min(KASA_NO), max(KASA_NO), min(KULLANICI), "
                   "max(KULLANICI), min(ODEME), max(ODEME) from STOK_HAREKET group by EVRAK_NO");
    receipts.execute();
    QSet<QString> numbers;
    QSet<QString> postedMarks;
    int lines = 0;
    int unreported = 0;
    Decimal posted(0, 2);
    Decimal reported(0, 2);
    while (receipts.next()) {
        const QString number = receipts.value(0).toString();
        const QString mark = receipts.value(5).toString();
        const int kasa = receipts.value(3).toInt();
        const Decimal sum = receipts.value(2).value<Decimal>();
        const QString where = "receipt " + number + " " + mark;
        QVERIFY2(receipts.value(3) == receipts.value(4), qPrintable(where + ": lines of two tills"));
        QVERIFY2(mark == receipts.value(6).toString(), qPrintable(where + ": lines of two sales"));
        QVERIFY2(receipts.value(7) == receipts.value(8), qPrintable(where + ": two payment kinds"));
        QVERIFY2(receipts.value(7).toInt() >= 1 && receipts.value(7).toInt() <= 3, qPrintable(where));
        QVERIFY2(receipts.value(1).toInt() == linesOf(mark), qPrintable(where + ": lines missing or added"));
        QVERIFY2(tillOf(mark) == kasa, qPrintable(where + ": posted by another till than the one that sold it"));
        QVERIFY2(!postedMarks.contains(mark), qPrintable(where + ": a sale under two receipt numbers"));
        postedMarks.insert(mark);
        numbers.insert(number);
        lines += receipts.value(1).toInt();
        posted += sum;
        const auto said = ledger.receipts.constFind(number);
        if (said == ledger.receipts.constEnd()) {
            // Posted and killed before it could say so.
            QVERIFY2(kasa == expected.killedTill, qPrintable(where + ": posted but never reported"));
            ++unreported;
            continue;
        }
        QCOMPARE(said->kasa, kasa);
        QCOMPARE(said->mark, mark);
        QCOMPARE(said->lines, receipts.value(1).toInt());
        QCOMPARE(said->sum.toString(), sum.toString());
        reported += sum;
    }
    receipts.close();
    QVERIFY(unreported <= expected.kills);
    for (auto it = ledger.receipts.cbegin(); it != ledger.receipts.cend(); ++it)
        QVERIFY2(numbers.contains(it.key()), qPrintable("reported but not among the movements: " + it.key()));
    QCOMPARE(Query::scalar(&tr, "select sum(TUTAR) from STOK_HAREKET").value<Decimal>().toString(), posted.toString());
    // Each receipt's payments are its lines' amount, split ones a kuruş by card, all in
    // the shift of the till that posted it; none without its receipt.
    QCOMPARE(
        Query::scalar(&tr,
                      "select count(*) from (select EVRAK_NO, sum(TUTAR) as LINES, min(KASA_NO) as KASA, "
                      "min(ODEME) as ODEME from STOK_HAREKET group by EVRAK_NO) r where r.LINES is distinct from "
                      "(select sum(p.TUTAR) from FIS_ODEME p join KASA_VARDIYA v on v.ID = p.VARDIYA_ID "
                      "where p.FIS_NO = r.EVRAK_NO and v.KASA_NO = r.KASA) or (r.ODEME = 3 and "
                      "(select sum(p.TUTAR) from FIS_ODEME p where p.FIS_NO = r.EVRAK_NO and p.ODEME = 2) <> 0.01)")
            .toInt(),
        0);
    QCOMPARE(Query::scalar(&tr,
                           "select count(*) from FIS_ODEME p where not exists "
                           "(select 1 from STOK_HAREKET h where h.EVRAK_NO = p.FIS_NO)")
                 .toInt(),
             0);
    if (expected.kills == 0)
        QCOMPARE(reported.toString(), posted.toString());

    // The numbers follow each other from the first without a gap, and the counter holds the last.
    QString number = kFirstReceipt;
    for (int i = 0; i < numbers.size(); ++i) {
        number = Sonraki_No(number);
        QVERIFY2(numbers.contains(number), qPrintable("missing receipt number " + number));
    }
    QCOMPARE(Query::scalar(&tr, "select count(*) from TANIMLAR").toInt(), 1);
    QCOMPARE(Query::scalar(&tr, "select FIS_NO from TANIMLAR").toString(), number);

    // No basket keeps a line: every till paid what it sold.
    QCOMPARE(Query::scalar(&tr, "select count(*) from TMP_SATIS").toInt(), 0);

    // Each parked sale is whole and still parked only if nobody recalled it; its lines
    // are nowhere else. A parked sale's lines keep the mark it was parked with.
    QCOMPARE(Query::scalar(&tr,
                           "select count(*) from BEKLET_STOK s where not exists "
                           "(select 1 from BEKLET b where b.ID = s.BEKLET_ID)")
                 .toInt(),
             0);
    Query parked(&tr,
                 "select b.ID, b.KULLANICI, b.KASA_NO, s.KULLANICI, s.MIKTAR, s.FIYAT from BEKLET b "
                 "left join BEKLET_STOK s on s.BEKLET_ID = b.ID order by b.ID");
    parked.execute();
    QHash<QString, std::pair<int, Decimal>> stillParked;
    int parkedLines = 0;
    Decimal parkedSum(0, 2);
    while (parked.next()) {
        const QString mark = parked.value(1).toString();
        const QString where = "parked sale " + parked.value(0).toString() + " " + mark;
        QVERIFY2(parked.value(3).toString() == mark, qPrintable(where + ": a line of another sale"));
        QVERIFY2(tillOf(mark) == parked.value(2).toInt(), qPrintable(where + ": parked under another till"));
        QVERIFY2(!postedMarks.contains(mark), qPrintable(where + ": also posted"));
        QVERIFY2(!ledger.recalledMarks.contains(mark), qPrintable(where + ": recalled but still parked"));
        const Decimal amount = amountOf(parked.value(4), parked.value(5));
        auto &[count, sum] = stillParked[mark];
        ++count;
        sum += amount;
        ++parkedLines;
        parkedSum += amount;
    }
    parked.close();
    for (auto it = stillParked.cbegin(); it != stillParked.cend(); ++it) {
        QVERIFY2(it->first == linesOf(it.key()), qPrintable("parked sale not whole: " + it.key()));
        const auto said = ledger.parked.constFind(it.key());
        if (said == ledger.parked.constEnd()) {
            QVERIFY2(tillOf(it.key()) == expected.killedTill, qPrintable("parked but never reported: " + it.key()));
            continue;
        }
        QCOMPARE(said->first, it->first);
        QCOMPARE(said->second.toString(), it->second.toString());
    }
    // A sale parked and not recalled is still there, unless a killed till took it without saying so.
    int vanished = 0;
    for (auto it = ledger.parked.cbegin(); it != ledger.parked.cend(); ++it)
        vanished += !ledger.recalledMarks.contains(it.key()) && !stillParked.contains(it.key());
    QVERIFY2(vanished <= expected.kills, qPrintable(QString("%1 parked sales vanished").arg(vanished)));

    // Nothing sold went missing: what the tills scanned is among the movements or parked.
    if (expected.kills == 0) {
        QCOMPARE(ledger.scannedLines, lines + parkedLines);
        QCOMPARE(ledger.scannedSum.toString(), (posted + parkedSum).toString());
    }
    tr.commit();
}

// The basket a killed till left: at most one sale in progress, its lines unpaid and
// nowhere else. Returns the number of lines.
int TestKasalar::checkKilledBasket(const ConnectionParams &params, int kasa)
{
    Database db;
    db.open(params);
    Transaction tr(&db, "check", Transaction::Mode::ReadOnly);
    Query basket(&tr, "select KULLANICI, count(*), count(ODEME) from TMP_SATIS where KASA_NO = :K group by KULLANICI");
    basket.setParam("K", kasa);
    basket.execute();
    QStringList marks;
    int lines = 0;
    while (basket.next()) {
        const QString mark = basket.value(0).toString();
        marks << mark;
        lines = basket.value(1).toInt();
        [&] {
            QVERIFY2(tillOf(mark) == kasa, qPrintable(mark));
            QVERIFY2(lines <= linesOf(mark), qPrintable(mark + ": more lines than the sale has"));
            QVERIFY2(basket.value(2).toInt() == 0, qPrintable(mark + ": a line marked paid"));
            const QVariantHash m {{"M", mark}};
            QCOMPARE(Query::scalar(&tr, "select count(*) from STOK_HAREKET where KULLANICI = :M", m).toInt(), 0);
            QCOMPARE(Query::scalar(&tr, "select count(*) from BEKLET_STOK where KULLANICI = :M", m).toInt(), 0);
        }();
    }
    basket.close();
    tr.commit();
    if (!QTest::currentTestFailed() && marks.size() > 1)
        QTest::qFail(qPrintable("two sales in one basket: " + marks.join(' ')), __FILE__, __LINE__);
    return lines;
}

void TestKasalar::threeTillsPostAtOnce()
{
    const ConnectionParams params = newCompany("KASALAR.Fdb");
    Ledger ledger;
    Runs runs;
    for (int kasa = 1; kasa <= 3; ++kasa)
        runs.push_back(std::make_unique<TillRun>(ledger, params, kasa, m_seed + kasa, 200));
    QTRY_VERIFY_WITH_TIMEOUT(allReady(runs), kTimeoutMs);
    for (const auto &run : runs) {
        QVERIFY2(run->ready(), qPrintable(run->failure()));
        QCOMPARE(run->leftOver(), 0);
        run->go();
    }
    QTRY_VERIFY_WITH_TIMEOUT(allEnded(runs), kTimeoutMs);
    for (const auto &run : runs) {
        QVERIFY2(run->failure().isEmpty(), qPrintable(run->failure()));
        QCOMPARE(run->posted(), 200);
    }
    QCOMPARE(ledger.receipts.size(), 600);
    checkBooks(params, ledger, {});
}

void TestKasalar::killedTillLeavesWholeSales()
{
    constexpr int kKilled = 3;
    constexpr int kKills = 10;
    const ConnectionParams params = newCompany("KAZA_KASALAR.Fdb");
    QRandomGenerator random(m_seed);
    Ledger ledger;
    // Tills 1 and 2 sell until they are told to stop, after the last kill.
    Runs others;
    for (int kasa = 1; kasa <= 2; ++kasa)
        others.push_back(std::make_unique<TillRun>(ledger, params, kasa, m_seed + kasa, 1000000));
    auto killed = std::make_unique<TillRun>(ledger, params, kKilled, m_seed + kKilled, 1000000);
    others.push_back(std::move(killed));
    QTRY_VERIFY_WITH_TIMEOUT(allReady(others), kTimeoutMs);
    killed = std::move(others.back());
    others.pop_back();
    QVERIFY2(killed->ready(), qPrintable(killed->failure()));
    for (const auto &run : others) {
        QVERIFY2(run->ready(), qPrintable(run->failure()));
        run->go();
    }
    killed->go();

    for (int kill = 1; kill <= kKills; ++kill) {
        QTest::qWait(int(random.bounded(20, 400)));
        QVERIFY2(killed->running(), qPrintable(killed->failure()));
        killed->kill();
        const int left = checkKilledBasket(params, kKilled);
        if (QTest::currentTestFailed())
            return;
        // The same till again; the last run sells a few sales and ends.
        killed = std::make_unique<TillRun>(ledger, params, kKilled, m_seed + kKilled + kill,
                                           kill == kKills ? 20 : 1000000);
        QTRY_VERIFY_WITH_TIMEOUT(killed->ready() || !killed->running(), kTimeoutMs);
        QVERIFY2(killed->ready(), qPrintable(killed->failure()));
        QCOMPARE(killed->leftOver(), left);
        killed->go();
        for (const auto &run : others)
            QVERIFY2(run->running(), qPrintable(run->failure()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!killed->running(), kTimeoutMs);
    QVERIFY2(killed->failure().isEmpty(), qPrintable(killed->failure()));
    for (const auto &run : others)
        run->stop();
    QTRY_VERIFY_WITH_TIMEOUT(allEnded(others), kTimeoutMs);
    for (const auto &run : others) {
        QVERIFY2(run->failure().isEmpty(), qPrintable(run->failure()));
        QVERIFY(run->posted() > 0);
    }
    checkBooks(params, ledger, {kKilled, kKills});
}

bool TestKasalar::logIn(TillLogin &till, const QString &company, const QString &user)
{
    [&] {
        QVERIFY(till.saved);
        QVERIFY(till.context->loadDbSettings());
        till.login = std::make_unique<TFrm_Giris>(*till.context);
        QVERIFY(till.login->prepare());
        till.login->show();
        QVERIFY(QTest::qWaitForWindowActive(till.login.get()));
        till.login->cb_firma->setEditText(company);
        till.login->ed_kullanici->setText(user);
        till.login->ed_sifre->setText("Sır-" + user);
        QTest::keyClick(till.login->ed_sifre, Qt::Key_Return);
        QVERIFY(till.window());
        QVERIFY(QTest::qWaitForWindowActive(till.window()));
    }();
    return !QTest::currentTestFailed();
}

void TestKasalar::twoTillsLogInOnAFreshCompany_data()
{
    QTest::addColumn<bool>("versionZero");
    QTest::newRow("made from the template") << false;
    // The first login brings the database up to date; the second finds it so.
    QTest::newRow("made before databases kept a version") << true;
}

void TestKasalar::twoTillsLogInOnAFreshCompany()
{
    QFETCH(bool, versionZero);
    auto &databases = test::TestDatabases::instance();
    const QString code = versionZero ? "Eski" : "Yeni";
    const ConnectionParams params = databases.params("TAZE_" + code + ".Fdb");
    setup::createDatabase(params, versionZero ? test::versionZeroScript(SchemaKind::Company) : setup::companyScript(),
                          CreateOptions {8192, false});
    {
        // A fresh company: one product, no settings row, no receipt number yet.
        Database db;
        db.open(params);
        Transaction tr(&db, "setup");
        Query::exec(
            &tr,
            "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values (1, 'Simit', '111', 'ADET', 7.25)");
        tr.commit();
    }
    {
        databases.clearCatalogue();
        Transaction tr(&databases.catalogue(), "setup");
        Query::exec(&tr, "insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) values (:K, 'Taze Market', :D)",
                    {{"K", code}, {"D", QString("TAZE_" + code)}});
        for (const QString &user : QStringList {"ali", "ayse"})
            Query::exec(
                &tr, "insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI) values (:U, :S, 'False', :U)",
                {{"U", user}, {"S", password::hash("Sır-" + user)}});
        tr.commit();
    }
    const QString dataFolder = params.path.left(params.path.lastIndexOf('/'));
    test::MessageRecorder recorder;
    TillLogin first(dataFolder, params, 1);
    TillLogin second(dataFolder, params, 2);
    QVERIFY(logIn(first, code, "ali"));
    QVERIFY(logIn(second, code, "ayse"));
    QVERIFY2(recorder.texts().isEmpty(), qPrintable(recorder.texts().join('\n')));

    // Both sale screens work: each shows its till, takes a scan and posts it.
    for (TillLogin *till : {&first, &second}) {
        SatisEkrani *screen = till->window()->satisEkrani();
        QCOMPARE(screen->lb_kasa->text(), QString::number(till->context->db.kasaNo));
        QCOMPARE(screen->lb_fisno->text(), "000001");
        screen->Ed_Barkod->setFocus();
        QTest::keyClicks(screen->Ed_Barkod, "111");
        QTest::keyClick(screen->Ed_Barkod, Qt::Key_Return);
        QVERIFY2(recorder.texts().isEmpty(), qPrintable(recorder.texts().join('\n')));
        QVERIFY(screen->basket().hasLines());
    }
    for (TillLogin *till : {&first, &second}) {
        SatisEkrani *screen = till->window()->satisEkrani();
        // Each cashier opens the shift of the till's own number.
        vardiyaAc(*till->context->dm, till->context->db.kasaNo, till->context->dmFirma->currentUserFullName(),
                  Decimal(0, 2));
        till->window()->activateWindow();
        const auto run = test::runModal<TFrm_Satis_Onay>(
            [&] { screen->bt_nakit->click(); },
            [](TFrm_Satis_Onay &payment) { QTest::keyClick(payment.Ed_Alinan, Qt::Key_F2); });
        QVERIFY(run.ok());
        QVERIFY2(recorder.texts().isEmpty(), qPrintable(recorder.texts().join('\n')));
        QVERIFY(!screen->basket().hasLines());
    }
    Database db;
    db.open(params);
    Transaction tr(&db, "check", Transaction::Mode::ReadOnly);
    Query movements(&tr, "select EVRAK_NO, KASA_NO, KULLANICI, TUTAR from STOK_HAREKET order by EVRAK_NO");
    movements.execute();
    QStringList rows;
    while (movements.next())
        rows << QString("%1|%2|%3|%4")
                    .arg(movements.value(0).toString(), movements.value(1).toString(), movements.value(2).toString(),
                         movements.value(3).toString());
    movements.close();
    QCOMPARE(rows, QStringList({"000001|1|ali|7.25", "000002|2|ayse|7.25"}));
    QCOMPARE(Query::scalar(&tr, "select count(*) from TANIMLAR").toInt(), 1);
    QCOMPARE(Query::scalar(&tr, "select FIS_NO from TANIMLAR").toString(), "000002");
    QCOMPARE(Query::scalar(&tr, "select count(*) from TMP_SATIS").toInt(), 0);
    tr.commit();
}

KASIVA_TEST_MAIN(TestKasalar)
#include "tst_kasalar.moc"
