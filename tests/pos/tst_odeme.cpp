// Closing a sale in the real main window: the cash and card windows, the posting,
// the receipt, the discount and rates windows, and parked sales.

#include "ana_form.h"
#include "app_error.h"
#include "app_events.h"
#include "application.h"
#include "basket.h"
#include "bekleyen.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "indirim.h"
#include "ini_file.h"
#include "kur.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "odeme_kkarti.h"
#include "parcali_odeme.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "satis_onay.h"
#include "test_databases.h"
#include "transaction.h"
#include "vardiya.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kasiva;

namespace {

// The four barcodes that init() stores, each with its price noted beside it. Several expectations
// below are sums of these prices, such as 200,00 for Elma, Armut and Kiraz.
const QString kElma = "8690000000011"; // 100,00
const QString kArmut = "8690000000022"; // 60,00
const QString kKiraz = "8690000000033"; // 40,00
const QString kAyva = "8690000000044"; // 87,35

// Returns a query's result as text. As the expectations show, columns are joined by "|", rows by a
// newline, and a null becomes an empty field, so "2|" is a count of 2 beside a null minimum.
QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// Finds a quick-amount button of the cash window by its caption, or returns null when no caption
// matches. Callers click the result directly.
QPushButton *quick(TFrm_Satis_Onay &window, const QString &caption)
{
    for (QPushButton *button : window.quickButtons) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

// Each test starts the real main window through m_main, drives it with keys and clicks, then
// checks the company tables with rows(). init() rebuilds the data before every test and cleanup()
// stops the window after it.
class TestOdeme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void change_data();
    void change();
    void quickAmounts();
    void nonPositiveNetLeavesChange_data();
    void nonPositiveNetLeavesChange();
    void foreignTotals_data();
    void foreignTotals();
    void posting_data();
    void posting();
    void failedPostingChangesNothing();
    void splitPayment_data();
    void splitPayment();
    void splitRefused_data();
    void splitRefused();
    void noShiftNoSale();
    void shiftCountsRealSales();
    void postingWithTheConnectionLostShowsNoStaleTotal();
    void emptyBasketPostsNothing();
    void printBoxSharedThroughYazdirIni();
    void receiptShowsPostedLinesAndPrinterFailureKeepsSale();
    void receiptAndReprint_data();
    void receiptAndReprint();
    void reprintWithoutClosedSale();
    void vatPerRateOnReceipt();
    void discount_data();
    void discount();
    void discountAmountOnZeroGross();
    void discountForAdministratorsOnly();
    void ratesFromPaymentWindow();
    void ratesCancelKeepsStoredRate();
    void ratesMenuOpensNewWindowEachTime();
    void parkAndRecall();
    void twoParkedOldestFirst();
    void deleteParked_data();
    void deleteParked();

private:
    // Starts the main window logged in as the given user. "yonetici" is the default; "kasiyer" is
    // passed where a test needs a user without administrator rights.
    void start(const QString &user = "yonetici");
    void scan(const QString &code);
    // The payment window by its key on the sale screen; used where the window posts the sale.
    test::ModalRun pay(Qt::Key key, const std::function<void(QDialog &)> &steps);
    // Like pay(), but opens the payment window by clicking the given button, so the same steps
    // serve both the cash and the card button.
    test::ModalRun payByButton(QPushButton *button, const std::function<void(QDialog &)> &steps);
    // Opens the cash window with its button and runs the steps while it is modal. The returned run
    // tells whether the window opened and closed.
    test::ModalRun cash(const std::function<void(TFrm_Satis_Onay &)> &steps);
    // Writes one KUR row. A null QVariant is stored as null, which the tests treat as no rate.
    void setRates(const QVariant &usd, const QVariant &euro);
    // Changes the price of every basket line behind the screen; the payment windows read the sums anew.
    void setPrice(double price);
    // The receipt template in the program folder and the print box checked.
    void printOnTamam();
    // The receipt as laid out for the printer from what was bound last, without blanks.
    QStringList receiptTexts();
    // Inserts one stock movement outside any sale, under the given document number, for the
    // product with the lowest ID. It carries GIRIS_CIKIS 1 and ISLEM_YERI 1, while posted sales
    // carry ISLEM_YERI 2.
    void addManualMovement(const QString &evrakNo);

    // The main window under test. Through its context the tests reach the data modules, the
    // settings files and the menu commands.
    test::MainWindow m_main;
    SatisEkrani *s = nullptr;
};

void TestOdeme::initTestCase()
{
    // No print server: every printing attempt fails, as on a till whose printer is off.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    // Prepared once for the whole run, unlike the company data, which init() rebuilds before each
    // test.
    test::LoggedIn::prepareCatalogue();
}

void TestOdeme::init()
{
    auto &databases = test::TestDatabases::instance();
    // Every test starts from an empty company database, so counts such as STOK_HAREKET rows start
    // at zero.
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    const QList<std::pair<QString, QString>> products {
        {"Elma", kElma}, {"Armut", kArmut}, {"Kiraz", kKiraz}, {"Ayva", kAyva}};
    // Names and prices are paired by index: products[i] is stored with prices[i].
    const QList<double> prices {100, 60, 40, 87.35};
    for (int i = 0; i < products.size(); ++i)
        Query::exec(&tr, "insert into STOK (STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values (:A, :B, 'ADET', :F)",
                    {{"A", products[i].first}, {"B", products[i].second}, {"F", prices[i]}});
    // FIS_NO starts at 000041. The sale screen then shows 000042 as the next number, and a posting
    // stores 000042 here.
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000041')");
    tr.commit();
    // Opened after the commit so the till has an open shift; noShiftNoSale closes it again to test
    // the other case.
    test::openShift(databases.company());
}

void TestOdeme::cleanup()
{
    // Stops the window after each test, so the next start() begins with a fresh window.
    m_main.stop();
}

void TestOdeme::start(const QString &user)
{
    QVERIFY(m_main.start(user));
    s = m_main.satis();
}

void TestOdeme::scan(const QString &code)
{
    m_main.scan(code);
}

test::ModalRun TestOdeme::pay(Qt::Key key, const std::function<void(QDialog &)> &steps)
{
    // The payment key is sent to the sale screen's barcode field, so the main window is activated
    // first.
    m_main.window()->activateWindow();
    return test::runModal<QDialog>([&] { QTest::keyClick(s->Ed_Barkod, key); }, steps);
}

test::ModalRun TestOdeme::payByButton(QPushButton *button, const std::function<void(QDialog &)> &steps)
{
    return test::runModal<QDialog>([&] { button->click(); }, steps);
}

test::ModalRun TestOdeme::cash(const std::function<void(TFrm_Satis_Onay &)> &steps)
{
    return test::runModal<TFrm_Satis_Onay>([&] { s->bt_nakit->click(); }, steps);
}

void TestOdeme::setRates(const QVariant &usd, const QVariant &euro)
{
    Transaction tr(&test::TestDatabases::instance().company(), "rates");
    Query::exec(&tr, "insert into KUR (USD, EURO) values (:U, :E)", {{"U", usd}, {"E", euro}});
    tr.commit();
}

void TestOdeme::setPrice(double price)
{
    Transaction tr(&test::TestDatabases::instance().company(), "price");
    // Updates every TMP_SATIS line at once. With the single scanned line in the tests that use it,
    // the total equals the price, such as 690.
    Query::exec(&tr, "update TMP_SATIS set FIYAT = :F", {{"F", price}});
    tr.commit();
}

void TestOdeme::change_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("change");
    // 100 received against 87,35 gives 12,65 change. The expected texts end with a space, as the
    // number fields show them.
    QTest::newRow("more than the total") << "100"
                                         << "12,65 ";
    // Receiving less than the total shows 0,00, not a negative change.
    QTest::newRow("less than the total") << "50"
                                         << "0,00 ";
    QTest::newRow("exactly the total") << "87,35"
                                       << "0,00 ";
    // Exact decimals: in binary floating point 87,355 − 87,35 is 0,00499…, which would round down.
    QTest::newRow("half a kuruş rounds away from zero") << "87,355"
                                                        << "0,01 ";
    // A dot is accepted as the decimal sign too: 87,36 − 87,35 gives 0,01.
    QTest::newRow("one kuruş") << "87.36"
                               << "0,01 ";
}

void TestOdeme::change()
{
    QFETCH(QString, received);
    QFETCH(QString, change);
    start();
    scan(kAyva);
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        QCOMPARE(window.windowTitle(), "Ödeme Al");
        // The total is Ayva's 87,35, the only line.
        QCOMPARE(window.Ed_Toplam->text(), "87,35 ");
        QVERIFY(window.Ed_Alinan->hasFocus());
        // The change stays empty until something is typed.
        QVERIFY(window.Ed_ParaUstu->text().isEmpty());
        QTest::keyClicks(window.Ed_Alinan, received);
        QCOMPARE(window.Ed_ParaUstu->text(), change);
        // F2 confirms the payment, so the sale posts whatever amount was received.
        QTest::keyClick(window.Ed_Alinan, Qt::Key_F2);
    });
    QVERIFY(run.ok());
    // The amount received is not checked: the sale posts either way.
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "1");
}

void TestOdeme::quickAmounts()
{
    start();
    scan(kAyva);
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        // Two 50 TL clicks and one 5 Kr click add up to 100,05, leaving 100,05 − 87,35 = 12,70
        // change.
        quick(window, "50 TL")->click();
        quick(window, "50 TL")->click();
        quick(window, "5 Kr")->click();
        QCOMPARE(window.Ed_Alinan->value()->toString(), "100.05");
        QCOMPARE(window.Ed_ParaUstu->text(), "12,70 ");
        // The "0,00" button resets the amount received to zero and the change to 0,00.
        quick(window, "0,00")->click();
        QCOMPARE(window.Ed_Alinan->value()->toDouble(), 0.0);
        QCOMPARE(window.Ed_ParaUstu->text(), "0,00 ");
        // F3 closes the window without posting: no movement is written and the line stays in
        // TMP_SATIS.
        QTest::keyClick(window.Ed_Alinan, Qt::Key_F3);
    });
    QVERIFY(run.ok());
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "1");
}

void TestOdeme::nonPositiveNetLeavesChange_data()
{
    // A 100 % discount makes the net zero and a price of −5 makes it negative. In both cases,
    // typing 20 as received leaves the change empty.
    QTest::addColumn<QString>("update");
    QTest::newRow("100 % discount") << "update TMP_SATIS set ISK_ORAN = 100";
    QTest::newRow("negative price") << "update TMP_SATIS set FIYAT = -5";
}

void TestOdeme::nonPositiveNetLeavesChange()
{
    QFETCH(QString, update);
    start();
    scan(kAyva);
    {
        Transaction tr(&test::TestDatabases::instance().company(), "update");
        // Committed before the cash window opens, so the window computes the net from the changed
        // lines.
        Query::exec(&tr, update);
        tr.commit();
    }
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        QTest::keyClicks(window.Ed_Alinan, "20");
        QVERIFY(window.Ed_ParaUstu->text().isEmpty());
        window.bt_iptal->click();
    });
    QVERIFY(run.ok());
}

void TestOdeme::foreignTotals_data()
{
    QTest::addColumn<QVariant>("usd");
    QTest::addColumn<QVariant>("euro");
    QTest::addColumn<QString>("usdText");
    QTest::addColumn<QString>("euroText");
    // 690 / 34,5 = 20,00 $ and 690 / 37,25 = 18,523…, shown as 18,52 €.
    QTest::newRow("both rates") << QVariant(34.5) << QVariant(37.25) << "20,00 $"
                                << "18,52 €";
    // A rate of 0 leaves that currency's field empty, while the other rate still shows.
    QTest::newRow("dollar rate 0") << QVariant(0) << QVariant(37.25) << ""
                                   << "18,52 €";
    // Invalid variants stand for no KUR row at all; foreignTotals() then skips setRates().
    QTest::newRow("no rates") << QVariant() << QVariant() << ""
                              << "";
}

void TestOdeme::foreignTotals()
{
    QFETCH(QVariant, usd);
    QFETCH(QVariant, euro);
    QFETCH(QString, usdText);
    QFETCH(QString, euroText);
    if (usd.isValid())
        setRates(usd, euro);
    start();
    scan(kElma);
    // The price is set after scanning, so the single line totals 690,00.
    setPrice(690);
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        QCOMPARE(window.Ed_Toplam->text(), "690,00 ");
        QCOMPARE(window.ed_usd->text(), usdText);
        QCOMPARE(window.ed_euro->text(), euroText);
        window.bt_iptal->click();
    });
    QVERIFY(run.ok());
}

void TestOdeme::posting_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("odeme");
    // F2 posts as cash and marks ODEME 1; F4 posts as card and marks ODEME 2.
    QTest::newRow("cash, three lines") << int(Qt::Key_F2) << QStringList {kElma, kArmut, kKiraz} << 1;
    QTest::newRow("card, two lines") << int(Qt::Key_F4) << QStringList {kAyva, kElma} << 2;
}

void TestOdeme::posting()
{
    QFETCH(int, key);
    QFETCH(QStringList, codes);
    QFETCH(int, odeme);
    start();
    for (const QString &code : codes)
        scan(code);
    // Before posting, the screen shows the number after TANIMLAR's 000041.
    QCOMPARE(s->lb_fisno->text(), "000042");
    {
        Transaction tr(&test::TestDatabases::instance().company(), "discount");
        // A 12,5 % discount on every line, so the movements must carry the net line amounts rather
        // than the prices.
        Query::exec(&tr, "update TMP_SATIS set ISK_ORAN = 12.5");
        tr.commit();
    }
    // The basket as it was before posting. Each line's SATIR_TUTAR and SATIR_FIYAT must reappear
    // as TUTAR and FIYAT in STOK_HAREKET, in the same order, with date, time, quantity and user
    // unchanged.
    const QString basket = rows("select STOK_ID, TARIH, SAAT, MIKTAR, SATIR_TUTAR, SATIR_FIYAT, EVRAK_NO, GIRIS_CIKIS, "
                                "KULLANICI from TMP_SATIS order by ID");
    const auto run = pay(Qt::Key(key), [&](QDialog &window) {
        QCOMPARE(window.windowTitle(), "Ödeme Al");
        QTest::keyClick(&window, Qt::Key_F2);
    });
    QVERIFY(run.ok());
    QCOMPARE(rows("select STOK_ID, TARIH, SAAT, MIKTAR, TUTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, KULLANICI "
                  "from STOK_HAREKET order by ID"),
             basket);
    // All movements share one ODEME, ISLEM_YERI 2 and receipt number 000042, so the distinct query
    // yields one row.
    QCOMPARE(rows("select distinct ODEME, ISLEM_YERI, EVRAK_NO from STOK_HAREKET"), QString("%1|2|000042").arg(odeme));
    // One payment row: the kind paid the lines' sum, in the till's open shift.
    QCOMPARE(
        rows("select p.ODEME, p.GIRIS_CIKIS, p.KASA_NO, p.FIS_NO, p.TUTAR = (select sum(TUTAR) from STOK_HAREKET), "
             "p.VARDIYA_ID = (select ID from KASA_VARDIYA where ACIK_KASA_NO = 1) from FIS_ODEME p"),
        QString("%1|2|1|000042|true|true").arg(odeme));
    // After posting, the basket table is empty, TANIMLAR holds the number just used and the screen
    // moves on to 000043.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
    QCOMPARE(rows("select FIS_NO from TANIMLAR"), "000042");
    QCOMPARE(s->lb_fisno->text(), "000043");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 0);
    // With no lines left, the cash button is disabled.
    QVERIFY(!s->bt_nakit->isEnabled());
    m_main.window()->activateWindow();
    // QTRY_VERIFY waits because focus returns to the barcode field only after the event loop has
    // run.
    QTRY_VERIFY(s->Ed_Barkod->hasFocus());
    // The next sale carries the next number.
    scan(kElma);
    QCOMPARE(rows("select EVRAK_NO from TMP_SATIS"), "000043");
}

void TestOdeme::failedPostingChangesNothing()
{
    start();
    scan(kElma);
    scan(kArmut);
    // Catches the messages the window shows, so the test can count them and check their kind.
    test::MessageRecorder recorder;
    // Another connection holds the settings row: the posting cannot write the receipt number.
    Transaction blocker(&test::TestDatabases::instance().company(), "blocker");
    // Left uncommitted, so this transaction keeps its lock on the TANIMLAR row while the cash
    // window tries to post.
    Query::exec(&blocker, "update TANIMLAR set PARA_ONDALIK = 2");
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        QTest::keyClick(&window, Qt::Key_F2);
        // A failed posting leaves the cash window open, so the cashier can try again.
        QVERIFY(window.isVisible());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
        // Both lines are still in TMP_SATIS with no ODEME set: the failure left no half-posted
        // sale.
        QCOMPARE(rows("select count(*), min(ODEME) from TMP_SATIS"), "2|");
        QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
        QCOMPARE(rows("select FIS_NO from TANIMLAR"), "000041");
        QCOMPARE(s->lb_fisno->text(), "000042");
        // Once the row is free, "Tamam" again posts the sale once.
        blocker.rollback();
        QTest::keyClick(&window, Qt::Key_F2);
    });
    QVERIFY(run.ok());
    // Both movements carry 000042, so the failed attempt did not use up a number.
    QCOMPARE(rows("select count(*), min(EVRAK_NO) from STOK_HAREKET"), "2|000042");
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
    QCOMPARE(rows("select FIS_NO from TANIMLAR"), "000042");
}

// Part of the total by card and the rest in cash, typed either way round: the cash
// received pays the cash part, the receipt shows both parts, and the payments table
// holds each kind's part while the movements are marked as split (3).
void TestOdeme::splitPayment_data()
{
    QTest::addColumn<bool>("typeCard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("payments");
    // Typing 30 as the card part leaves 87,35 − 30 = 57,35 in cash, and 100 received against that
    // gives 42,65 change. Payment rows read ODEME|GIRIS_CIKIS|TUTAR, with cash (1) first.
    QTest::newRow("card part typed") << true << "30"
                                     << "57,35 "
                                     << "42,65 "
                                     << "1|2|57.35\n2|2|30.00";
    // Typing 80 as the cash part leaves 7,35 for the card, and 100 received against 80 gives
    // 20,00.
    QTest::newRow("cash part typed") << false << "80"
                                     << "7,35 "
                                     << "20,00 "
                                     << "1|2|80.00\n2|2|7.35";
}

void TestOdeme::splitPayment()
{
    QFETCH(bool, typeCard);
    QFETCH(QString, typed);
    QFETCH(QString, other);
    QFETCH(QString, change);
    QFETCH(QString, payments);
    test::MessageRecorder recorder; // the printer that is not there
    start();
    // Called before scanning, so the posting prints and binds the receipt that receiptTexts() lays
    // out.
    printOnTamam();
    scan(kAyva);
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        // F6 in the cash window opens the split window, and F2 there confirms the two parts.
        const auto split = test::runModal<TFrm_Parcali_Odeme>(
            [&] { QTest::keyClick(&window, Qt::Key_F6); },
            [&](TFrm_Parcali_Odeme &parts) {
                QCOMPARE(parts.windowTitle(), "Parçalı Ödeme");
                QCOMPARE(parts.ed_toplam->text(), "87,35 ");
                QTest::keyClicks(typeCard ? parts.ed_kart : parts.ed_nakit, typed);
                QCOMPARE((typeCard ? parts.ed_nakit : parts.ed_kart)->text(), other);
                QTest::keyClick(&parts, Qt::Key_F2);
            });
        QVERIFY(split.ok());
        // After the split, the cash window shows that it is in split mode, and the split button
        // keeps its F6 shortcut in its caption.
        QVERIFY(window.lb_parcali->isVisible());
        QVERIFY(window.bt_parcali->text().contains("(F6)"));
        // The cash received pays the cash part only.
        QTest::keyClicks(window.Ed_Alinan, "100");
        QCOMPARE(window.Ed_ParaUstu->text(), change);
        QTest::keyClick(&window, Qt::Key_F2);
    });
    QVERIFY(run.ok());
    // Every movement carries ODEME 3 and the full 87,35, while FIS_ODEME holds each kind's part.
    QCOMPARE(rows("select ODEME, TUTAR from STOK_HAREKET"), "3|87.35");
    QCOMPARE(rows("select ODEME, GIRIS_CIKIS, TUTAR from FIS_ODEME order by ODEME"), payments);
    const QStringList printed = receiptTexts();
    for (const QString &text : {QString("KREDİ KARTI"), QString("NAKİT"), QString("ALINAN"), QString("PARA ÜSTÜ")})
        QVERIFY2(printed.contains(text), qPrintable(text + " not in " + printed.join('|')));
}

// A part that is zero, the whole total or more, or empty: the split is refused with a
// message and nothing is posted.
void TestOdeme::splitRefused_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("card part zero") << "0";
    // Typing the whole 87,35 as the card part makes the cash part zero, which is refused just like
    // a zero card part.
    QTest::newRow("cash part zero") << "87,35";
    QTest::newRow("part above the total") << "100";
    QTest::newRow("nothing typed") << "";
}

void TestOdeme::splitRefused()
{
    QFETCH(QString, card);
    start();
    scan(kAyva);
    test::MessageRecorder recorder;
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        const auto split = test::runModal<TFrm_Parcali_Odeme>([&] { window.bt_parcali->click(); },
                                                              [&](TFrm_Parcali_Odeme &parts) {
                                                                  QTest::keyClicks(parts.ed_kart, card);
                                                                  QTest::keyClick(&parts, Qt::Key_F2);
                                                                  // On a refused split the window stays open after one
                                                                  // message, and İptal then closes it.
                                                                  QVERIFY(parts.isVisible());
                                                                  QCOMPARE(recorder.messages().size(), 1);
                                                                  parts.cancelButton()->click();
                                                              });
        QVERIFY(split.ok());
        // After cancelling, the cash window holds no card part and does not show split mode.
        QVERIFY(!window.kartParcasi());
        QVERIFY(!window.lb_parcali->isVisible());
        window.bt_iptal->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
    QCOMPARE(rows("select count(*) from FIS_ODEME"), "0");
    // Below the window, the posting refuses a split outside the total as well.
    QVERIFY_THROWS_EXCEPTION(AppError, satisKaydet(*m_main.context().dm, OdemeSekli::bolunmus(Decimal(8735, 2)), 1));
    QCOMPARE(rows("select count(*), count(ODEME) from TMP_SATIS"), "1|0");
    QCOMPARE(rows("select count(*) from FIS_ODEME"), "0");
}

// A till without an open shift keeps its basket and says so, on the screen and at the payment.
void TestOdeme::noShiftNoSale()
{
    {
        Transaction tr(&test::TestDatabases::instance().company(), "close");
        // The shift is closed by clearing its till number and setting its closing time; posting()
        // finds the open shift through ACIK_KASA_NO.
        Query::exec(&tr, "update KASA_VARDIYA set ACIK_KASA_NO = null, KAPANIS = current_timestamp");
        tr.commit();
    }
    start();
    // With no open shift, the sale screen shows its shift label from the start.
    QVERIFY(s->lb_vardiya->isVisible());
    scan(kElma);
    test::MessageRecorder recorder;
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        QTest::keyClick(&window, Qt::Key_F2);
        QVERIFY(window.isVisible());
        QCOMPARE(recorder.messages().size(), 1);
        // The single message directs the cashier to "Kasa Açılış".
        QVERIFY(recorder.messages().first().text.contains("Kasa Açılış"));
        window.bt_iptal->click();
    });
    QVERIFY(run.ok());
    // The line is kept with no ODEME, no movement is written and no receipt number is used.
    QCOMPARE(rows("select count(*), count(ODEME) from TMP_SATIS"), "1|0");
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
    QCOMPARE(rows("select FIS_NO from TANIMLAR"), "000041");
    // Opened elsewhere (the opening window tells the screen), the sale goes through.
    test::openShift(test::TestDatabases::instance().company());
    // shiftChanged is emitted by hand, as the opening window would, so the screen rereads the
    // shift and hides its label.
    Q_EMIT m_main.context().events.shiftChanged();
    QVERIFY(!s->lb_vardiya->isVisible());
    QVERIFY(cash([&](TFrm_Satis_Onay &window) { QTest::keyClick(&window, Qt::Key_F2); }).ok());
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "1");
}

// The shift's figures from sales posted by the till: cash, card, split and a cash
// return, against the movements' own sums.
void TestOdeme::shiftCountsRealSales()
{
    start();
    // Posts through Basket directly. Each post() closes one receipt for the lines scanned since
    // the previous one.
    Basket &basket = Basket::of(m_main.context());
    scan(kElma);
    QVERIFY(basket.post(OdemeSekli::nakit()));
    scan(kArmut);
    QVERIFY(basket.post(OdemeSekli::krediKarti()));
    scan(kAyva);
    // A card part of 37,35 out of Ayva's 87,35 leaves 50,00 in cash.
    QVERIFY(basket.post(OdemeSekli::bolunmus(Decimal(3735, 2))));
    // Return mode puts Kiraz's 40,00 on the return side, posted as cash.
    s->toggleReturnMode();
    scan(kKiraz);
    QVERIFY(basket.post(OdemeSekli::nakit()));
    const std::optional<Vardiya> shift = acikVardiyaRakamlari(m_main.context().dm->Tr_List, 1);
    QVERIFY(shift);
    // Cash sales are 100 (Elma) + 50 (the split's cash part) = 150,00. Card sales are 60 (Armut) +
    // 37,35 = 97,35.
    QCOMPARE(shift->nakitSatis.toString(), "150.00");
    QCOMPARE(shift->nakitIade.toString(), "40.00");
    QCOMPARE(shift->kartSatis.toString(), "97.35");
    // Cash: the cash and split receipts' lines less the split's card part; the float is 0.
    QCOMPARE(shift->beklenen().toString(),
             rows("select sum(CIKIS_TUTAR) - sum(GIRIS_TUTAR) - 37.35 from STOK_HAREKET where ODEME in (1, 3)"));
    QCOMPARE(shift->kartToplami().toString(),
             rows("select sum(CIKIS_TUTAR) + 37.35 from STOK_HAREKET where ODEME = 2"));
}

// The till's connection is cut while the cash window is open (the server stopped): the
// posting fails, and the screen may not go on showing a total for lines it cannot show.
void TestOdeme::postingWithTheConnectionLostShowsNoStaleTotal()
{
    start();
    scan(kElma);
    scan(kArmut);
    QCOMPARE(s->Ed_Toplam->text().trimmed(), "160,00");
    // Firebird's current_connection, read through the window's own transaction, identifies the
    // till's attachment.
    const QVariant till = Query::scalar(&m_main.context().dm->Tr_List, "select current_connection from rdb$database");
    test::MessageRecorder recorder;
    const auto run = cash([&](TFrm_Satis_Onay &window) {
        Transaction killer(&test::TestDatabases::instance().company(), "killer");
        // Deleting that row from MON$ATTACHMENTS on another connection, committed at once, makes
        // the server cut the till's attachment.
        Query::exec(&killer, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", till}});
        killer.commit();
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
    });
    // Only opened is required here, not ok(): after the connection is lost, the test does not
    // demand a normal close.
    QVERIFY(run.opened);
    // Nothing was posted; the lines wait in the database for the next start.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "2");
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
    // The screen shows what it could read: no lines, and then no total.
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 0);
    QCOMPARE(s->Ed_Toplam->text().trimmed(), "0,00");
    // The cash button is disabled, as it is for an empty basket.
    QVERIFY(!s->bt_nakit->isEnabled());
}

void TestOdeme::emptyBasketPostsNothing()
{
    start();
    // With nothing in TMP_SATIS, satisKaydet returns false without throwing and takes no receipt
    // number.
    QVERIFY(!satisKaydet(*m_main.context().dm, OdemeSekli::nakit(), 1));
    QCOMPARE(rows("select FIS_NO from TANIMLAR"), "000041");
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "0");
}

void TestOdeme::printBoxSharedThroughYazdirIni()
{
    start();
    scan(kElma);
    // Resolved through the context, so the test reads the same file the payment windows write.
    const QString ini = m_main.context().settingsFile("Yazdir.ini");
    // open() clicks a payment button, checks the print box's starting state, sets the box and
    // closes the window. It then reads Yazdir.ini to see the new state saved as "True" or "False".
    const auto open = [&](QPushButton *button, bool expected, bool set) {
        const auto run = payByButton(button, [&](QDialog &window) {
            auto *box = window.findChild<QCheckBox *>();
            QCOMPARE(box->text(), "Tamam tıklayınca yazdır.");
            QCOMPARE(box->isChecked(), expected);
            box->setChecked(set);
            // The close box, like "İptal", still writes the setting.
            window.close();
        });
        QVERIFY(run.ok());
        IniFile file(ini);
        QVERIFY(file.load());
        QCOMPARE(file.value("Yazdir", "Yazdir"), set ? QStringLiteral("True") : QStringLiteral("False"));
    };
    // The state passes between windows: cash sets it, card sees it set and clears it, cash sees it
    // cleared and sets it, and cash then sees it set.
    open(s->bt_nakit, false, true);
    open(s->bt_kredi_karti, true, false);
    open(s->bt_nakit, false, true);
    open(s->bt_nakit, true, true);
    // Closing the windows never posts, so the scanned line is still waiting.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "1");
}

void TestOdeme::receiptShowsPostedLinesAndPrinterFailureKeepsSale()
{
    start();
    const QString folder = QDir(m_main.programDir().path()).filePath("Rapor");
    QDir().mkpath(folder);
    // Copies the receipt template into the program folder's Rapor folder, as printOnTamam() does.
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Satis_Fisi.fr3"), folder + "/Satis_Fisi.fr3"));
    scan(kElma);
    scan(kKiraz);
    IniFile file(m_main.context().settingsFile("Yazdir.ini"));
    file.setValue("Yazdir", "Yazdir", "True");
    QVERIFY(file.save());
    test::MessageRecorder recorder;
    // F4 opens the card window and F2 posts it.
    const auto run = pay(Qt::Key_F4, [&](QDialog &window) { QTest::keyClick(&window, Qt::Key_F2); });
    QVERIFY(run.ok());
    QCOMPARE(recorder.messages().size(), 1);
    // The single message is a warning: printing failed, yet the movements are written and the
    // basket is emptied.
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    QCOMPARE(rows("select count(*) from STOK_HAREKET"), "2");
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
    // Fr_Rapor holds what was bound for printing: the two posted lines in scan order, with the
    // card's ODEME 2 and the receipt number.
    const auto receipt = TFrm_DataModule_Rapor::of(m_main.context()).frxReport.source("Fr_Rapor");
    QVERIFY(receipt);
    QCOMPARE(receipt->rowCount(), 2);
    QCOMPARE(receipt->value(0, "STOK_ADI").toString(), "Elma");
    QCOMPARE(receipt->value(1, "STOK_ADI").toString(), "Kiraz");
    QCOMPARE(receipt->value(1, "ODEME").toInt(), 2);
    QCOMPARE(receipt->value(1, "EVRAK_NO").toString(), "000042");
}

void TestOdeme::printOnTamam()
{
    const QString folder = QDir(m_main.programDir().path()).filePath("Rapor");
    QDir().mkpath(folder);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(folder + "/Satis_Fisi.fr3");
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Satis_Fisi.fr3"), folder + "/Satis_Fisi.fr3"));
    IniFile file(m_main.context().settingsFile("Yazdir.ini"));
    // Sets the print-on-Tamam flag in Yazdir.ini, so the payment prints without the test touching
    // the checkbox.
    file.setValue("Yazdir", "Yazdir", "True");
    QVERIFY(file.save());
}

QStringList TestOdeme::receiptTexts()
{
    const reports::LayoutResult layout = TFrm_DataModule_Rapor::of(m_main.context()).frxReport.prepare();
    // On failure QVERIFY2 returns from the enclosing function. Wrapping it in a void lambda lets
    // it be used in a function that returns a list.
    [&] { QVERIFY2(layout.issues.isEmpty(), qPrintable(reports::ReportEngine::describeIssues(layout.issues))); }();
    QStringList shown;
    for (const reports::ReportPage &page : layout.pages) {
        for (const reports::PlacedItem &item : page.items) {
            // Only text items with content are kept, in page order and, within each page, in
            // layout order.
            if (item.kind == reports::ItemKind::Text && !item.text.isEmpty())
                shown << item.text;
        }
    }
    return shown;
}

void TestOdeme::addManualMovement(const QString &evrakNo)
{
    Transaction tr(&test::TestDatabases::instance().company(), "manual");
    Query::exec(&tr,
                "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, ISLEM_YERI) "
                "select min(ID), current_date, current_time, 5, 1, :E, 1, 1 from STOK",
                {{"E", evrakNo}});
    tr.commit();
}

void TestOdeme::receiptAndReprint_data()
{
    QTest::addColumn<int>("key"); // F2 cash, F4 card
    QTest::addColumn<bool>("iade"); // the lines entered in return mode
    QTest::addColumn<QString>("discount"); // ISK_ORAN of the lines
    QTest::addColumn<QString>("received"); // typed into the cash window
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("cash"); // the cash lines of the receipt printed at payment
    // The card row lists no cash lines: only a cash payment with an amount typed prints ALINAN and
    // PARA ÜSTÜ.
    QTest::newRow("card") << int(Qt::Key_F4) << false << ""
                          << ""
                          << "140,00 TL" << QStringList {};
    // Elma 100 + Kiraz 40 = 140,00, and 200 received leaves 60,00.
    QTest::newRow("cash, amount received typed")
        << int(Qt::Key_F2) << false << ""
        << "200"
        << "140,00 TL" << QStringList {"ALINAN", "200,00", "PARA ÜSTÜ", "60,00"};
    // 100 received against 140 prints a change of 0,00, not a negative one.
    QTest::newRow("cash, less than the total") << int(Qt::Key_F2) << false << ""
                                               << "100"
                                               << "140,00 TL" << QStringList {"ALINAN", "100,00", "PARA ÜSTÜ", "0,00"};
    // With nothing typed, no received amount is printed at all.
    QTest::newRow("cash, nothing typed") << int(Qt::Key_F2) << false << ""
                                         << ""
                                         << "140,00 TL" << QStringList {};
    // The receipt printed at payment shows the gross prices and the discount; the
    // movements keep only the net amounts, and so does the reprint.
    QTest::newRow("card, 10 % discount") << int(Qt::Key_F4) << false << "10"
                                         << ""
                                         << "126,00 TL" << QStringList {};
    // In return mode the same lines make a return receipt; 150 received against 140 gives 10,00.
    QTest::newRow("cash return") << int(Qt::Key_F2) << true << ""
                                 << "150"
                                 << "140,00 TL" << QStringList {"ALINAN", "150,00", "PARA ÜSTÜ", "10,00"};
}

void TestOdeme::receiptAndReprint()
{
    QFETCH(int, key);
    QFETCH(bool, iade);
    QFETCH(QString, discount);
    QFETCH(QString, received);
    QFETCH(QString, total);
    QFETCH(QStringList, cash);
    start();
    printOnTamam();
    if (iade)
        s->bt_urun_iade->click();
    scan(kElma);
    scan(kKiraz);
    if (!discount.isEmpty()) {
        Transaction tr(&test::TestDatabases::instance().company(), "discount");
        Query::exec(&tr, "update TMP_SATIS set ISK_ORAN = " + discount);
        tr.commit();
    }
    test::MessageRecorder recorder;
    const auto run = pay(Qt::Key(key), [&](QDialog &window) {
        // Only the cash window has an amount-received field; the card window is just confirmed.
        if (auto *cashWindow = qobject_cast<TFrm_Satis_Onay *>(&window))
            QTest::keyClicks(cashWindow->Ed_Alinan, received);
        QTest::keyClick(&window, Qt::Key_F2);
    });
    QVERIFY(run.ok());
    // No printer: the sale stands and the cashier is told the receipt did not print.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    QCOMPARE(rows("select count(*), min(EVRAK_NO) from STOK_HAREKET"), "2|000042");
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");

    const QStringList printed = receiptTexts();
    for (const QString &text : {QString("Elma"), QString("Kiraz"), QString("FİŞ NO: 000042"), total})
        QVERIFY2(printed.contains(text), qPrintable(text + " not in " + printed.join('|')));
    // The discount line appears only when a discount was set, and the receipt title follows return
    // mode. A return receipt carries the word İADE twice.
    QCOMPARE(printed.contains("İNDİRİM"), !discount.isEmpty());
    QCOMPARE(printed.contains("İADE FİŞİ"), iade);
    QCOMPARE(printed.contains("SATIŞ FİŞİ"), !iade);
    QCOMPARE(printed.count("İADE"), iade ? 2 : 0);
    // Where ALINAN appears, the cash lines must follow it in order, and PARA ÜSTÜ never appears
    // without ALINAN.
    const qsizetype at = printed.indexOf("ALINAN");
    QCOMPARE(at >= 0, !cash.isEmpty());
    QVERIFY(!printed.contains("PARA ÜSTÜ") || at >= 0);
    if (at >= 0)
        QCOMPARE(printed.mid(at, cash.size()), cash);

    // "Son Fişi Yazdır" reads the receipt back from the movements: the same receipt but
    // for the amount received, which is not stored. A manual movement under the same
    // number is no part of it.
    addManualMovement("000042");
    // Unbinding first makes receiptTexts() lay out what the reprint binds rather than what the
    // posting bound.
    TFrm_DataModule_Rapor::of(m_main.context()).frxReport.unbind("Fr_Rapor");
    m_main.window()->command("Son Fişi Yazdır")->trigger();
    // The reprint also fails to print, which adds a second warning.
    QCOMPARE(recorder.messages().size(), 2);
    QCOMPARE(recorder.messages().last().kind, messages::Kind::Warning);
    const QStringList reprinted = receiptTexts();
    // With a discount, the reprint shows net amounts and no discount line, so only the names, the
    // number and the net total are compared.
    if (!discount.isEmpty()) {
        for (const QString &text : {QString("Elma"), QString("Kiraz"), QString("FİŞ NO: 000042"), total})
            QVERIFY2(reprinted.contains(text), qPrintable(text + " not in " + reprinted.join('|')));
        QVERIFY(!reprinted.contains("İNDİRİM"));
        return;
    }
    // Without a discount, the reprint equals the first receipt minus the cash lines, which are not
    // stored.
    QStringList expected = printed;
    if (at >= 0)
        expected.remove(at, cash.size());
    QCOMPARE(reprinted, expected);
}

void TestOdeme::reprintWithoutClosedSale()
{
    start("kasiyer");
    printOnTamam();
    // FIS_NO holds 000041, but no sale was closed under it: a manual movement is no receipt.
    addManualMovement("000041");
    test::MessageRecorder recorder;
    m_main.window()->command("Son Fişi Yazdır")->trigger();
    // The reprint finds no closed sale and reports it as information, not as a warning.
    QCOMPARE(recorder.texts(), QStringList {"Yazdırılacak fiş bulunamadı."});
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Information);
}

void TestOdeme::vatPerRateOnReceipt()
{
    // The rates as shops type them; Ayva's cannot be read: its lines have no rate, which the
    // receipt shows on a line of its own, never as 0 %.
    {
        Transaction tr(&test::TestDatabases::instance().company(), "kdv");
        // "%8", "18" and " 8,00 " are read as 8, 18 and 8, while "yok" cannot be read and stays
        // null, as the parked and posted KDV columns show.
        for (const auto &[code, rate] :
             QList<std::pair<QString, QString>> {{kElma, "%8"}, {kArmut, "18"}, {kKiraz, " 8,00 "}, {kAyva, "yok"}})
            Query::exec(&tr, "update STOK set KDV = :K where BARKOD = :B", {{"K", rate}, {"B", code}});
        tr.commit();
    }
    start();
    printOnTamam();
    // Elma twice, then Armut, Kiraz and Ayva: five lines.
    for (const QString &code : {kElma, kElma, kArmut, kKiraz, kAyva})
        scan(code);
    {
        // A later change of a product's rate leaves the lines made before it; Armut has a discount.
        Transaction tr(&test::TestDatabases::instance().company(), "sonra");
        Query::exec(&tr, "update STOK set KDV = '20' where BARKOD = :B", {{"B", kElma}});
        Query::exec(&tr, "update TMP_SATIS set ISK_ORAN = 10 where STOK_ID = (select ID from STOK where BARKOD = :B)",
                    {{"B", kArmut}});
        tr.commit();
    }
    // Parked and recalled, the lines keep their rates.
    QVERIFY(s->basket().park());
    QCOMPARE(rows("select list(coalesce(KDV, 'yok'), ' ') from (select KDV from BEKLET_STOK order by ID)"),
             "8.00 8.00 18.00 8.00 yok");
    // The ID of the only BEKLET row is passed to recall().
    QVERIFY(s->basket().recall(rows("select ID from BEKLET")));
    test::MessageRecorder recorder;
    // Paid by card, so no amount received enters the receipt.
    QVERIFY(pay(Qt::Key_F4, [&](QDialog &window) { QTest::keyClick(&window, Qt::Key_F2); }).ok());
    QCOMPARE(rows("select list(coalesce(KDV, 'yok'), ' ') from (select KDV from STOK_HAREKET order by ID)"),
             "8.00 8.00 18.00 8.00 yok");

    // Per rate: the amounts with VAT included and the VAT in them, amount × rate / (100 + rate)
    // to the kuruş: 240 × 8 / 108 = 17,777…, 54 × 18 / 118 = 8,237….
    const QStringList expected {"KDV %8\nKDV %18\nKDV oranı yok", "240,00\n54,00\n87,35", "17,78\n8,24\n-", "26,02"};
    // The same from the movements, computed by the database.
    const auto perRate = [](const QString &column) {
        // Groups the movements by KDV with null last, joins one value per rate with "/", and turns
        // the slashes into newlines to match the receipt's multi-line texts.
        return rows("select list(" + column
                    + ", '/') from (select KDV, sum(TUTAR) as T "
                      "from STOK_HAREKET group by 1 order by 1 nulls last)")
            .replace('/', '\n');
    };
    const QStringList fromMovements {
        perRate("coalesce('KDV %' || trim(trailing '.' from trim(trailing '0' from KDV)), 'KDV oranı yok')"),
        perRate("replace(T, '.', ',')"),
        perRate("coalesce(replace(cast(T * KDV / (100 + KDV) as numeric(18,2)), '.', ','), '-')"),
        rows("select replace(sum(K), '.', ',') from (select cast(sum(TUTAR) * KDV / (100 + KDV) as numeric(18,2)) as K "
             "from STOK_HAREKET group by KDV)")};
    QCOMPARE(fromMovements, expected);

    const auto vatLines = [&](const QStringList &texts) {
        // The texts at offsets 3, 4, 5 and 7 after "KDV DAHİL" are taken as the labels, amounts,
        // VAT and total, in the order of expected.
        const qsizetype at = texts.indexOf("KDV DAHİL");
        return at < 0
            ? QStringList()
            : QStringList {texts.value(at + 3), texts.value(at + 4), texts.value(at + 5), texts.value(at + 7)};
    };
    const QStringList printed = receiptTexts();
    QCOMPARE(vatLines(printed), expected);
    QVERIFY(printed.contains("TOPLAM KDV"));
    // "Son Fişi Yazdır" reads the receipt back from the movements: the same VAT lines.
    TFrm_DataModule_Rapor::of(m_main.context()).frxReport.unbind("Fr_Odeme");
    m_main.window()->command("Son Fişi Yazdır")->trigger();
    QCOMPARE(vatLines(receiptTexts()), expected);
}

void TestOdeme::discount_data()
{
    QTest::addColumn<QString>("first"); // "rate|amount" typed in a first opening; empty: none
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sums"); // gross|discount|net shown afterwards
    QTest::addColumn<QString>("stored"); // ISK_ORAN of the lines
    // 10 % of the 200,00 gross (Elma 100 + Armut 60 + Kiraz 40) is 20,00.
    QTest::newRow("10 %") << ""
                          << "10"
                          << ""
                          << "200,00 |20,00 |180,00 "
                          << "10.0000";
    // 20 TL on 200,00 is stored as a rate of 10 %.
    QTest::newRow("20 TL") << ""
                           << ""
                           << "20"
                           << "200,00 |20,00 |180,00 "
                           << "10.0000";
    // A second opening's 5 % replaces the first 10 % instead of adding to it.
    QTest::newRow("second replaces first") << "10|"
                                           << "5"
                                           << ""
                                           << "200,00 |10,00 |190,00 "
                                           << "5.0000";
    // 0 % clears the earlier discount, and the lines store 0.
    QTest::newRow("0 % removes it") << "10|"
                                    << "0"
                                    << ""
                                    << "200,00 |0,00 |200,00 "
                                    << "0.0000";
    // With both typed, the amount is used: 50 of 200 is stored as 25 %.
    QTest::newRow("amount wins") << ""
                                 << "5"
                                 << "50"
                                 << "200,00 |50,00 |150,00 "
                                 << "25.0000";
    // The amount is a share of the gross total, not of what an earlier discount left.
    QTest::newRow("amount over a rate") << "10|"
                                        << ""
                                        << "20"
                                        << "200,00 |20,00 |180,00 "
                                        << "10.0000";
    // Confirming with both fields empty leaves the first discount as it was.
    QTest::newRow("both empty") << "10|"
                                << ""
                                << ""
                                << "200,00 |20,00 |180,00 "
                                << "10.0000";
}

void TestOdeme::discount()
{
    QFETCH(QString, first);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    QFETCH(QString, sums);
    QFETCH(QString, stored);
    start();
    scan(kElma);
    scan(kArmut);
    scan(kKiraz);
    // apply opens the discount window with F4 from the amount-received field and types the given
    // rate and amount into it.
    const auto apply = [&](TFrm_Satis_Onay &payment, const QString &r, const QString &a) {
        const auto run
            = test::runModal<TFrm_Indirim>([&] { QTest::keyClick(payment.Ed_Alinan, Qt::Key_F4); },
                                           [&](TFrm_Indirim &window) {
                                               QCOMPARE(window.windowTitle(), "İndirim Giriş");
                                               QVERIFY(window.ed_oran->hasFocus());
                                               // The amount first, then the percentage: one digit into the empty field
                                               // keeps the other.
                                               if (!a.isEmpty()) {
                                                   // Return in the rate field moves focus to the amount
                                                   // field.
                                                   QTest::keyClick(window.ed_oran, Qt::Key_Return);
                                                   QVERIFY(window.ed_tutar->hasFocus());
                                                   QTest::keyClicks(window.ed_tutar, a);
                                               }
                                               if (!r.isEmpty()) {
                                                   window.ed_oran->setFocus();
                                                   QTest::keyClicks(window.ed_oran, r.left(1));
                                                   // After one digit of the rate, the amount field
                                                   // still has a value only if an amount was typed.
                                                   QCOMPARE(window.ed_tutar->value().has_value(), !a.isEmpty());
                                                   QTest::keyClicks(window.ed_oran, r.mid(1));
                                               }
                                               QTest::keyClick(&window, Qt::Key_F2);
                                           });
        QVERIFY(run.ok());
    };
    const auto run = cash([&](TFrm_Satis_Onay &payment) {
        if (!first.isEmpty())
            apply(payment, first.section('|', 0, 0), first.section('|', 1));
        apply(payment, rate, amount);
        QCOMPARE(QStringList({payment.ed_aratoplam->text(), payment.ed_indirim->text(), payment.Ed_Toplam->text()})
                     .join('|'),
                 sums);
        // After the discount window closes, focus is back in the amount-received field.
        QCOMPARE(payment.focusWidget(), payment.Ed_Alinan);
        payment.bt_iptal->click();
    });
    QVERIFY(run.ok());
    // "İptal" of the payment keeps the discount on the lines.
    QCOMPARE(rows("select distinct ISK_ORAN from TMP_SATIS"), stored);
}

void TestOdeme::discountAmountOnZeroGross()
{
    start();
    scan(kElma);
    // A zero price makes the gross zero, so an amount cannot be turned into a rate.
    setPrice(0);
    test::MessageRecorder recorder;
    const auto run = cash([&](TFrm_Satis_Onay &payment) {
        const auto inner = test::runModal<TFrm_Indirim>([&] { payment.bt_indirim->click(); },
                                                        [&](TFrm_Indirim &window) {
                                                            QTest::keyClicks(window.ed_tutar, "10");
                                                            QTest::keyClick(&window, Qt::Key_F2);
                                                            // The amount is refused: the discount window stays
                                                            // open after one Bilgi message, and İptal closes it.
                                                            QVERIFY(window.isVisible());
                                                            window.bt_iptal->click();
                                                        });
        QVERIFY(inner.ok());
        payment.bt_iptal->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().title, "Bilgi");
    QCOMPARE(recorder.messages().first().text, "Toplam tutar sıfır olduğu için indirim tutarı uygulanamaz.");
    // The line keeps a null ISK_ORAN, which shows as empty.
    QCOMPARE(rows("select ISK_ORAN from TMP_SATIS"), "");
}

void TestOdeme::discountForAdministratorsOnly()
{
    start("kasiyer");
    scan(kElma);
    test::MessageRecorder recorder;
    const auto run = cash([&](TFrm_Satis_Onay &payment) {
        // For kasiyer, F4 brings only the "Yetkiniz Yok !" warning; no discount window opens.
        QTest::keyClick(&payment, Qt::Key_F4);
        payment.bt_iptal->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QCOMPARE(recorder.messages().first().title, "Uyarı");
}

void TestOdeme::ratesFromPaymentWindow()
{
    // The euro rate of 0 leaves the euro total empty, and 690 / 30 = 23,00 $.
    setRates(30, 0);
    start();
    scan(kElma);
    setPrice(690);
    const auto run = cash([&](TFrm_Satis_Onay &payment) {
        QCOMPARE(payment.Ed_Toplam->text(), "690,00 ");
        QCOMPARE(payment.ed_usd->text(), "23,00 $");
        QVERIFY(payment.ed_euro->text().isEmpty());
        payment.bt_kur->click();
        // The rates window opens as a child of the payment window, non-modal and on top, so the
        // test reaches it through findChild while the payment window waits.
        auto *rates = payment.findChild<TFrm_Kur *>();
        QVERIFY(rates);
        QVERIFY(rates->isVisible());
        QVERIFY(!rates->isModal());
        QVERIFY(rates->windowFlags() & Qt::WindowStaysOnTopHint);
        // Rates show with six decimals.
        QCOMPARE(rates->ed_usd->text(), "30,000000 ");
        rates->ed_usd->selectAll();
        QTest::keyClicks(rates->ed_usd, "34,5");
        // Return in the dollar field moves focus to the euro field.
        QTest::keyClick(rates->ed_usd, Qt::Key_Return);
        QCOMPARE(rates->focusWidget(), rates->ed_euro);
        rates->ed_euro->selectAll();
        QTest::keyClicks(rates->ed_euro, "37,25");
        // The QPointer becomes null once the window is deleted, and QTRY_VERIFY waits for that
        // after F2.
        QPointer<TFrm_Kur> guard(rates);
        QTest::keyClick(rates->ed_euro, Qt::Key_F2);
        QTRY_VERIFY(!guard);
        // Once the rates are saved, the payment window shows 690 / 34,5 = 20,00 $ and 690 / 37,25
        // = 18,52 €.
        QCOMPARE(payment.ed_usd->text(), "20,00 $");
        QCOMPARE(payment.ed_euro->text(), "18,52 €");
        payment.bt_iptal->click();
    });
    QVERIFY(run.ok());
    // There is still one KUR row: the saved rates replace the stored ones rather than adding a
    // row.
    QCOMPARE(rows("select count(*), min(USD), min(EURO) from KUR"), "1|34.500000|37.250000");
}

void TestOdeme::ratesCancelKeepsStoredRate()
{
    setRates(30, 35);
    start();
    // Created directly with the main window as parent; F3 then cancels it.
    auto *window = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    window->show();
    QPointer<TFrm_Kur> guard(window);
    window->ed_usd->selectAll();
    QTest::keyClicks(window->ed_usd, "99");
    QTest::keyClick(window, Qt::Key_F3);
    QTRY_VERIFY(!guard);
    // The typed 99 is dropped and the stored rates stay.
    QCOMPARE(rows("select USD, EURO from KUR"), "30.000000|35.000000");
}

void TestOdeme::ratesMenuOpensNewWindowEachTime()
{
    start("kasiyer");
    test::MessageRecorder recorder;
    // The command is looked up by its caption in the main window.
    QAction *command = m_main.window()->command("Günlük Kur Girişi");
    command->trigger();
    command->trigger();
    const QList<TFrm_Kur *> windows = m_main.window()->findChildren<TFrm_Kur *>();
    // Each trigger opens a window of its own, and kasiyer gets no message.
    QCOMPARE(windows.size(), 2);
    QVERIFY(recorder.messages().isEmpty());
    // On an empty table the first confirmed rates make the row.
    QTest::keyClicks(windows[0]->ed_usd, "34,5");
    QTest::keyClick(windows[0], Qt::Key_F2);
    // EURO stays null because only the dollar rate was typed.
    QCOMPARE(rows("select USD, EURO from KUR"), "34.500000|");
    // Any window still open is closed, so none is left for the next test.
    for (TFrm_Kur *window : m_main.window()->findChildren<TFrm_Kur *>())
        window->close();
}

void TestOdeme::parkAndRecall()
{
    start();
    scan(kElma);
    scan(kArmut);
    scan(kKiraz);
    {
        Transaction tr(&test::TestDatabases::instance().company(), "discount");
        Query::exec(&tr, "update TMP_SATIS set ISK_ORAN = 10");
        tr.commit();
    }
    // The same column list is read from TMP_SATIS and BEKLET_STOK, so parking and recalling can be
    // compared line by line.
    const QString lines = "select STOK_ID, MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS from %1 order by ID";
    const QString before = rows(lines.arg("TMP_SATIS"));
    m_main.window()->activateWindow();
    // Ctrl+F10 on the barcode field parks the sale.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F10, Qt::ControlModifier);
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
    QCOMPARE(rows(lines.arg("BEKLET_STOK")), before);
    QCOMPARE(rows("select KULLANICI from BEKLET"), "Yönetici Kişi");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 0);
    QVERIFY(s->bt_bekleyen->isEnabled());
    // The number stays 000042 because parking posts nothing.
    QCOMPARE(s->lb_fisno->text(), "000042");

    const auto run = test::runModal<TFrm_Bekleyen>(
        [&] {
            m_main.window()->activateWindow();
            // Ctrl+F11 opens the parked sales window.
            QTest::keyClick(s->Ed_Barkod, Qt::Key_F11, Qt::ControlModifier);
        },
        [&](TFrm_Bekleyen &window) {
            QCOMPARE(window.windowTitle(), "Bekleyen Satışlar");
            QCOMPARE(window.grid_satirlar->model()->rowCount(), 3);
            // The basket's clock is fixed before recalling, so the recalled lines take a known
            // date and time that can be compared exactly.
            s->basket().setClock(QDateTime(QDate(2025, 2, 1), QTime(10, 11, 12)));
            QTest::keyClick(&window, Qt::Key_F2);
        });
    QVERIFY(run.ok());
    QCOMPARE(rows(lines.arg("TMP_SATIS")), before);
    // The recalled lines carry the fixed clock's date and time and the current number 000042, and
    // the parked rows are deleted.
    QCOMPARE(rows("select distinct TARIH, SAAT, EVRAK_NO from TMP_SATIS"), "2025-02-01|10:11:12.000|000042");
    QCOMPARE(rows("select count(*) from BEKLET"), "0");
    QCOMPARE(rows("select count(*) from BEKLET_STOK"), "0");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 3);
    QCOMPARE(s->Ed_Toplam->text(), "200,00 ");
}

void TestOdeme::twoParkedOldestFirst()
{
    start();
    for (const QString &code : {kElma, kKiraz}) {
        scan(code);
        // Each product is parked on its own, Elma first, so two parked sales exist.
        s->bt_beklet->click();
    }
    const auto run = test::runModal<TFrm_Bekleyen>([&] { s->bt_bekleyen->click(); },
                                                   [&](TFrm_Bekleyen &window) {
                                                       // Row 0 is the older sale, Elma's. Selecting row 1
                                                       // makes Tbl_Beklet_Stok follow with Kiraz's lines.
                                                       QCOMPARE(window.grid_beklet->model()->rowCount(), 2);
                                                       const Dataset &lines = m_main.context().dm->Tbl_Beklet_Stok;
                                                       QCOMPARE(lines.value(0, "STOK_ADI").toString(), "Elma");
                                                       window.grid_beklet->setCurrentIndex(
                                                           window.grid_beklet->model()->index(1, 0));
                                                       QCOMPARE(lines.value(0, "STOK_ADI").toString(), "Kiraz");
                                                       // Recalling Kiraz leaves Elma's sale parked.
                                                       window.bt_cagir->click();
                                                   });
    QVERIFY(run.ok());
    QCOMPARE(rows("select s.STOK_ADI from TMP_SATIS t join STOK s on s.ID = t.STOK_ID"), "Kiraz");
    QCOMPARE(
        rows(
            "select s.STOK_ADI from BEKLET b join BEKLET_STOK l on l.BEKLET_ID = b.ID join STOK s on s.ID = l.STOK_ID"),
        "Elma");
}

void TestOdeme::deleteParked_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("left");
    // "left" holds the counts of BEKLET and BEKLET_STOK rows afterwards.
    QTest::newRow("Hayır keeps it") << false << "1|1";
    QTest::newRow("Evet deletes it with its lines") << true << "0|0";
}

void TestOdeme::deleteParked()
{
    QFETCH(bool, answer);
    QFETCH(QString, left);
    start();
    scan(kElma);
    s->bt_beklet->click();
    test::MessageRecorder recorder;
    // The queued answer replies to the confirmation question the delete asks.
    recorder.queueAnswer(answer);
    const auto run
        = test::runModal<TFrm_Bekleyen>([&] { s->bt_bekleyen->click(); },
                                        [&](TFrm_Bekleyen &window) {
                                            // F5 asks to delete the selected parked sale; F3 then
                                            // closes the window.
                                            QTest::keyClick(&window, Qt::Key_F5);
                                            QCOMPARE(window.grid_beklet->model()->rowCount(), answer ? 0 : 1);
                                            QTest::keyClick(&window, Qt::Key_F3);
                                        });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Seçili Beklemeyi İptal Etmek İstiyor musunuz ?"});
    QCOMPARE(recorder.messages().first().title, "Uyarı");
    QCOMPARE(recorder.messages().first().icon, messages::Kind::Warning);
    QCOMPARE(rows("select (select count(*) from BEKLET), (select count(*) from BEKLET_STOK) from RDB$DATABASE"), left);
    // Deleting or keeping a parked sale never puts its lines back in the basket.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
}

KASIVA_TEST_MAIN(TestOdeme)
#include "tst_odeme.moc"
