// The general settings window: decimals reach every open display at once, the
// receipt counter is stored as six digits and numbers the next sale, and the window's
// own transaction neither loses nor commits anybody else's work.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "ayarlar.h"
#include "basket.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "kdv_orani_kutusu.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "stok_kart.h"
#include "test_databases.h"
#include "transaction.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

using namespace kasiva;

// Each test starts from a freshly seeded small shop with an open shift and the main window logged
// in as "yonetici", so the settings row reads "2|3|000041" before the test changes anything.
class TestAyarlar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void counterText_data();
    void counterText();
    void opensOnTheStoredRow();
    void moneyDecimalsReachOpenDisplaysAtOnce();
    void counterNumbersTheNextSale();
    void iptalLeavesTheRow();
    void refusals_data();
    void refusals();
    void saveCommitsNoOtherWork();
    void defaultVatRate_data();
    void defaultVatRate();

private:
    test::ModalRun openWindow(const std::function<void(TFrm_Ayarlar &)> &steps);
    static QString settingsRow();
    // The price of the sale screen's first basket line as its grid shows it.
    QString shownPrice();

    test::MainWindow m_main;
};

void TestAyarlar::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestAyarlar::init()
{
    // Seeding comes before the shift is opened and the window started, so both see the shop's
    // data.
    test::MainWindow::seedSmallShop();
    test::openShift(test::TestDatabases::instance().company());
    QVERIFY(m_main.start("yonetici"));
}

void TestAyarlar::cleanup()
{
    m_main.stop();
}

// Triggers the main window's "Ayarlar" command and runs the given steps on the modal window;
// callers check the run's ok() afterwards.
test::ModalRun TestAyarlar::openWindow(const std::function<void(TFrm_Ayarlar &)> &steps)
{
    return test::runModal<TFrm_Ayarlar>([&] { m_main.window()->command("Ayarlar")->trigger(); }, steps);
}

// Money decimals, quantity decimals and receipt counter, joined with "|", as in "2|3|000041".
QString TestAyarlar::settingsRow()
{
    return test::TestDatabases::instance().rows("select PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO from TANIMLAR");
}

// Up to six digits are padded on the left with zeros ("12" gives "000012"). An empty text, a
// letter, a leading blank, seven digits or a sign gives an empty string.
void TestAyarlar::counterText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("short") << "12"
                           << "000012";
    QTest::newRow("six digits") << "000041"
                                << "000041";
    QTest::newRow("zero") << "0"
                          << "000000";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "12a"
                            << "";
    QTest::newRow("blank") << " 12"
                           << "";
    QTest::newRow("seven digits") << "1234567"
                                  << "";
    QTest::newRow("sign") << "-12"
                          << "";
}

void TestAyarlar::counterText()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The counter text rule is checked directly, without opening the window.
    QCOMPARE(fisNoSayaci(typed), stored);
}

void TestAyarlar::opensOnTheStoredRow()
{
    // The boxes start on the stored row. With nothing stored for the default VAT rate, its box is
    // empty. The seven money entries and five quantity entries match the ranges 0 to 6 and 0 to 4
    // that the refusals expect.
    const auto run = openWindow([](TFrm_Ayarlar &w) {
        QCOMPARE(w.cb_fiyat->currentText(), QString("2"));
        QCOMPARE(w.cb_miktar->currentText(), QString("3"));
        QCOMPARE(w.ed_fis_no->text(), QString("000041"));
        QCOMPARE(w.cb_kdv->text(), QString());
        QCOMPARE(w.cb_fiyat->count(), 7);
        QCOMPARE(w.cb_miktar->count(), 5);
        QVERIFY(w.cb_fiyat->hasFocus());
        w.bt_iptal->click();
    });
    QVERIFY(run.ok());
}

// Reads through the column's delegate, so the result is the text the grid actually displays with
// its current decimals, not the raw value in the dataset.
QString TestAyarlar::shownPrice()
{
    SatisEkrani *screen = m_main.satis();
    Dataset &lines = screen->Tbl_TmpSatis;
    const int column = lines.fieldIndex("FIYAT");
    auto *delegate = qobject_cast<QStyledItemDelegate *>(screen->grid->itemDelegateForColumn(column));
    return delegate->displayText(lines.data(lines.index(0, column)), QLocale()).trimmed();
}

void TestAyarlar::moneyDecimalsReachOpenDisplaysAtOnce()
{
    // The product scanned as "111" costs 7, shown as "7,00" with two money decimals.
    m_main.scan("111");
    QCOMPARE(shownPrice(), QString("7,00"));
    QCOMPARE(m_main.satis()->Ed_Toplam->text().trimmed(), QString("7,00"));
    const auto run = openWindow([](TFrm_Ayarlar &w) {
        w.cb_fiyat->setEditText("3");
        w.bt_kaydet->click();
    });
    QVERIFY(run.ok());
    // Only the money decimals changed. The quantity decimals and counter keep their stored values.
    QCOMPARE(settingsRow(), QString("3|3|000041"));
    // Without a new login: the open sale screen's price column and the report engine follow.
    QCOMPARE(shownPrice(), QString("7,000"));
    QCOMPARE(m_main.satis()->Ed_Toplam->text().trimmed(), QString("7,000"));
    // The report layout and the data module's money format take the new value too, not just the
    // widgets.
    QCOMPARE(TFrm_DataModule_Rapor::of(m_main.context()).frxReport.layoutOptions().moneyDecimals, 3);
    QCOMPARE(m_main.context().dm->para_ondalik_format.decimals, 3);
}

void TestAyarlar::counterNumbersTheNextSale()
{
    // The box is cleared before typing, so "12" replaces the stored counter rather than being
    // appended to it.
    const auto run = openWindow([](TFrm_Ayarlar &w) {
        w.ed_fis_no->clear();
        QTest::keyClicks(w.ed_fis_no, "12");
        w.bt_kaydet->click();
    });
    QVERIFY(run.ok());
    // The typed 12 is stored as "000012", and the pending number is the next one, "000013".
    QCOMPARE(settingsRow(), QString("2|3|000012"));
    QCOMPARE(m_main.context().dm->pendingReceiptNumber(), QString("000013"));
    m_main.scan("222");
    const auto sale = Basket::of(m_main.context()).post(OdemeSekli::nakit());
    QVERIFY(sale);
    QCOMPARE(sale->fisNo, QString("000013"));
    // Every stock movement of the posted sale carries that one receipt number.
    QCOMPARE(test::TestDatabases::instance().rows("select distinct EVRAK_NO from STOK_HAREKET"), QString("000013"));
}

void TestAyarlar::iptalLeavesTheRow()
{
    // All three fields are changed, including a counter with fewer than six digits, and all of it
    // is dropped on cancel.
    const auto run = openWindow([](TFrm_Ayarlar &w) {
        w.cb_fiyat->setEditText("0");
        w.cb_miktar->setEditText("1");
        w.ed_fis_no->setText("999");
        w.bt_iptal->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(settingsRow(), QString("2|3|000041"));
    // The cancelled edit never reached the in-memory money format, which still has two decimals.
    QCOMPARE(m_main.context().dm->para_ondalik_format.decimals, 2);
}

// Each row spoils exactly one field and keeps the others at their stored values. For example, "7"
// is one past the money range 0 to 6, and "-1" is below the quantity range 0 to 4.
void TestAyarlar::refusals_data()
{
    QTest::addColumn<QString>("fiyat");
    QTest::addColumn<QString>("miktar");
    QTest::addColumn<QString>("fisNo");
    QTest::addColumn<QString>("message");
    QTest::newRow("money 7") << "7"
                             << "3"
                             << "000041"
                             << "Fiyat ondalık hane 0 ile 6 arasında olmalıdır.";
    QTest::newRow("money empty") << ""
                                 << "3"
                                 << "000041"
                                 << "Fiyat ondalık hane 0 ile 6 arasında olmalıdır.";
    QTest::newRow("quantity 5") << "2"
                                << "5"
                                << "000041"
                                << "Miktar ondalık hane 0 ile 4 arasında olmalıdır.";
    QTest::newRow("quantity negative") << "2"
                                       << "-1"
                                       << "000041"
                                       << "Miktar ondalık hane 0 ile 4 arasında olmalıdır.";
    QTest::newRow("counter empty") << "2"
                                   << "3"
                                   << ""
                                   << "Fiş No en fazla 6 rakamdan oluşmalıdır.";
    QTest::newRow("counter letters") << "2"
                                     << "3"
                                     << "A12"
                                     << "Fiş No en fazla 6 rakamdan oluşmalıdır.";
}

void TestAyarlar::refusals()
{
    QFETCH(QString, fiyat);
    QFETCH(QString, miktar);
    QFETCH(QString, fisNo);
    QFETCH(QString, message);
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Ayarlar &w) {
        w.cb_fiyat->setEditText(fiyat);
        w.cb_miktar->setEditText(miktar);
        // Typing is held to digits by the box; a pasted or set text is checked again on saving.
        w.ed_fis_no->setValidator(nullptr);
        w.ed_fis_no->setText(fisNo);
        w.bt_kaydet->click();
        // A refused save leaves the window open. Cancel is what lets the modal run finish.
        QVERIFY(w.isVisible());
        w.bt_iptal->click();
    });
    QVERIFY(run.ok());
    // Exactly one message per refusal, and the row is left as it was.
    QCOMPARE(recorder.texts(), QStringList {message});
    QCOMPARE(settingsRow(), QString("2|3|000041"));
}

void TestAyarlar::saveCommitsNoOtherWork()
{
    // The unit is inserted into the shared transaction and never committed.
    TFrm_DataModule &dm = *m_main.context().dm;
    // Another window's unsaved unit, in the shared settings transaction.
    Query::exec(&dm.Tr_Tanim, "insert into BIRIM (BIRIM) values ('KOLİ')");
    const auto run = openWindow([](TFrm_Ayarlar &w) {
        w.cb_miktar->setEditText("0");
        w.bt_kaydet->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(settingsRow(), QString("2|0|000041"));
    // The test databases' own connection cannot see the unit, so saving the settings did not
    // commit Tr_Tanim's pending work.
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from BIRIM"), QString("0"));
    dm.Tr_Tanim.rollback();
    // After rolling the transaction back, the unit is still absent, which shows it was never made
    // permanent by another route.
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from BIRIM"), QString("0"));
}

// Accepted input is stored with two decimals. For example, "%1,5" drops the per cent sign and
// reads the comma as the decimal point, so it is stored as "1.50" and shown on the card as "1,5".
// Refused input keeps the 20 set beforehand, so it is stored as "20.00" and shown as "20".
void TestAyarlar::defaultVatRate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // VARSAYILAN_KDV, empty for none
    QTest::addColumn<QString>("onCard"); // what a new product's card shows
    QTest::addColumn<QString>("message");
    QTest::newRow("a rate of the list") << "10"
                                        << "10.00"
                                        << "10"
                                        << "";
    QTest::newRow("typed, per cent sign and comma") << "%1,5"
                                                    << "1.50"
                                                    << "1,5"
                                                    << "";
    QTest::newRow("zero") << "0"
                          << "0.00"
                          << "0"
                          << "";
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    const QString refused = "Varsayılan KDV oranı 0 ile 100 arasında bir sayı olmalıdır (en fazla iki ondalık).";
    QTest::newRow("words") << "yok"
                           << "20.00"
                           << "20" << refused;
    QTest::newRow("above a hundred") << "120"
                                     << "20.00"
                                     << "20" << refused;
}

// The rate a product made on the card starts with.
void TestAyarlar::defaultVatRate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, onCard);
    QFETCH(QString, message);
    // First stores 20, so that a refused entry has an earlier rate to keep and an empty entry
    // visibly clears one.
    const auto first = openWindow([](TFrm_Ayarlar &w) {
        w.cb_kdv->setCurrentIndex(w.cb_kdv->findText("20"));
        w.bt_kaydet->click();
    });
    QVERIFY(first.ok());
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Ayarlar &w) {
        QCOMPARE(w.cb_kdv->text(), QString("20"));
        QCOMPARE(w.cb_kdv->count(), 4);
        w.cb_kdv->setEditText(typed);
        w.bt_kaydet->click();
        // Only a refused save leaves the window open. An accepted save closes it, and the cancel
        // is skipped.
        if (w.isVisible())
            w.bt_iptal->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
    // Whatever happens to the rate, the other three settings stay untouched.
    QCOMPARE(settingsRow(), QString("2|3|000041"));
    QCOMPARE(test::TestDatabases::instance().rows("select VARSAYILAN_KDV from TANIMLAR"), stored);
    {
        // The shop's products were given their keys: the card's new product takes the next free one.
        Transaction tr(&test::TestDatabases::instance().company(), "gen");
        // gen_id adds its second argument to the generator. Adding max(ID) minus the current value
        // sets the generator to max(ID). For example, if the generator is 3 and max(ID) is 5, it
        // becomes 5, and the card's new product gets 6.
        Query::scalar(
            &tr, "select gen_id(GEN_STOK_ID, (select max(ID) from STOK) - gen_id(GEN_STOK_ID, 0)) from rdb$database");
        tr.commit();
    }
    // A new product's card opens with the default rate already in its VAT box, or with an empty
    // box when none is stored.
    const auto card = test::runModal<TFrm_Stok_Kart>([&] { TFrm_Stok_Kart::Yeni(m_main.context(), m_main.window()); },
                                                     [&](TFrm_Stok_Kart &kart) {
                                                         QCOMPARE(kart.cb_kdv->text(), onCard);
                                                         kart.bt_iptal->click();
                                                     });
    QVERIFY(card.ok());
}

KASIVA_TEST_MAIN(TestAyarlar)
#include "tst_ayarlar.moc"
