// "Hızlı Fiyat Değişiklik" over a small catalogue in a real company database: the seven
// operations, the refusals, a cancelled run and a price typed into the grid.

#include "app_error.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul.h"
#include "decimal.h"
#include "fiyat_guncelle.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "urun_arama_paneli.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kasiva;

namespace {

// One line per product in ID order, as "sale|purchase". Seeded, that is
// "12.5000|8.0000\n10.0000|\n1.0001|3.0000": Poğaça's empty purchase price shows as an empty
// field.
const QString kPrices("select SATIS_FIYAT, ALIS_FIYAT from STOK order by ID");

// Reads the stored prices through the test databases, not through the window, so a snapshot taken
// before a run can be compared with the one after it.
QString prices()
{
    return test::TestDatabases::instance().rows(kPrices);
}

} // namespace

// Each test gets a freshly seeded company, a new logged-in program and at most one window on that
// program's context, all released again in cleanup.
class TestFiyatGuncelle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void operations_data();
    void operations();
    void refused_data();
    void refused();
    void largePrices_data();
    void largePrices();
    void serviceKeepsPricesWithinTheLimit();
    void priceBelowZeroMeanwhileUndoesTheRun();
    void nothingToDo_data();
    void nothingToDo();
    void runChangesTheListedProducts_data();
    void runChangesTheListedProducts();
    void cancelledRunChangesNothing();
    void storedPriceIsTheBase();
    void priceTypedIntoGrid();
    void formulaText();
    void closing_data();
    void closing();

private:
    // Builds a new window on the current program's context and shows it; any earlier window is
    // dropped.
    TFrm_Fiyat_Guncelle &open();
    // A group of 0 leaves the panel's group box as the window opened it.
    void query(int group = 0);
    // A price or operation of 0 leaves that box as it opened, with nothing chosen (formulaText
    // checks the -1 index), which the nothingToDo cases rely on.
    void choose(int price, int operation, const QString &value);

    // Declared before the window, so even without cleanup the window would be destroyed first.
    std::unique_ptr<test::LoggedIn> m_program;
    std::unique_ptr<TFrm_Fiyat_Guncelle> m_window;
};

void TestFiyatGuncelle::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

// Fırın (10) holds Simit and Poğaça and İçecek (20) holds Çay. Poğaça has no purchase price, and
// Çay's 1.0001 makes a fourth-decimal rounding show in each operation.
void TestFiyatGuncelle::init()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (10, 'Fırın')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (20, 'İçecek')");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT, ALIS_FIYAT, KATEGORI_ID) values "
                "(1, 'Simit', '111', 12.50, 8, 10)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT, ALIS_FIYAT, KATEGORI_ID) values "
                "(2, 'Poğaça', '222', 10, null, 10)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT, ALIS_FIYAT, KATEGORI_ID) values "
                "(3, 'Çay', '333', 1.0001, 3, 20)");
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000007')");
    tr.commit();
    // Created only after the commit, so the program starts over the seeded catalogue.
    m_program = std::make_unique<test::LoggedIn>();
}

void TestFiyatGuncelle::cleanup()
{
    // The window goes before the program because it was built on the program's context.
    m_window.reset();
    m_program.reset();
}

TFrm_Fiyat_Guncelle &TestFiyatGuncelle::open()
{
    m_window = std::make_unique<TFrm_Fiyat_Guncelle>(m_program->context());
    m_window->show();
    return *m_window;
}

void TestFiyatGuncelle::query(int group)
{
    UrunAramaPaneli *panel = m_window->panel;
    if (group != 0)
        panel->cb_grup->setCurrentIndex(panel->cb_grup->findData(group));
    QTest::mouseClick(panel->bt_sorgula, Qt::LeftButton);
}

void TestFiyatGuncelle::choose(int price, int operation, const QString &value)
{
    if (price != 0)
        m_window->cb_fiyat->setCurrentIndex(m_window->cb_fiyat->findData(price));
    if (operation != 0)
        m_window->cb_islem->setCurrentIndex(m_window->cb_islem->findData(operation));
    // The value is cleared and then typed key by key, so it passes through the box's own input
    // rules, with a comma as decimal sign as in "2,5".
    m_window->ed_deger->clear();
    QTest::keyClicks(m_window->ed_deger, value);
}

void TestFiyatGuncelle::operations_data()
{
    QTest::addColumn<int>("price"); // 1 sale, 2 purchase
    QTest::addColumn<int>("operation"); // 1..7 as the list shows them
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("group"); // 0: every product listed
    QTest::addColumn<QString>("after"); // sale|purchase price of Simit, Poğaça, Çay

    // Simit 12.50 × 1.10 = 13.75, Poğaça 10 → 11, Çay 1.0001 × 1.10 = 1.10011 → 1.1001; purchase
    // prices stay.
    QTest::newRow("yüzde artır 10") << 1 << 1 << "10" << 0 << "13.7500|8.0000\n11.0000|\n1.1001|3.0000";
    QTest::newRow("yüzde artır 18") << 1 << 1 << "18" << 0 << "14.7500|8.0000\n11.8000|\n1.1801|3.0000";
    // 12.50 × 0.82 = 10.25 and 1.0001 × 0.82 = 0.820082 → 0.8201.
    QTest::newRow("yüzde azalt 18") << 1 << 2 << "18" << 0 << "10.2500|8.0000\n8.2000|\n0.8201|3.0000";
    QTest::newRow("artı 2,5") << 1 << 3 << "2,5" << 0 << "15.0000|8.0000\n12.5000|\n3.5001|3.0000";
    // 1.0001 × 1.5 = 1.50015: half away from zero.
    QTest::newRow("çarpı 1,5") << 1 << 4 << "1,5" << 0 << "18.7500|8.0000\n15.0000|\n1.5002|3.0000";
    // Çay goes to 1.0001 − 1 = 0.0001, still not below zero, so the run is allowed.
    QTest::newRow("eksi 1") << 1 << 5 << "1" << 0 << "11.5000|8.0000\n9.0000|\n0.0001|3.0000";
    // 12.5 / 3 = 4.16666… → 4.1667 and 1.0001 / 3 = 0.33336… → 0.3334, each kept to four decimals.
    QTest::newRow("bölü 3") << 1 << 6 << "3" << 0 << "4.1667|8.0000\n3.3333|\n0.3334|3.0000";
    // 1.0001 / 2 = 0.50005: half away from zero, not cut.
    QTest::newRow("bölü 2") << 1 << 6 << "2" << 0 << "6.2500|8.0000\n5.0000|\n0.5001|3.0000";
    // Sabit sets every purchase price to 25, Poğaça's empty one included, and leaves sale prices
    // alone.
    QTest::newRow("sabit 25 alış") << 2 << 7 << "25" << 0 << "12.5000|25.0000\n10.0000|25.0000\n1.0001|25.0000";
    // An empty purchase price counts as 0.
    QTest::newRow("alış yüzde artır") << 2 << 1 << "10" << 0 << "12.5000|8.8000\n10.0000|0.0000\n1.0001|3.3000";
    // Only Fırın is listed, so Çay keeps 1.0001 while Simit and Poğaça rise by 10%.
    QTest::newRow("only the listed group") << 1 << 1 << "10" << 10 << "13.7500|8.0000\n11.0000|\n1.0001|3.0000";
}

void TestFiyatGuncelle::operations()
{
    QFETCH(int, price);
    QFETCH(int, operation);
    QFETCH(QString, value);
    QFETCH(int, group);
    QFETCH(QString, after);
    test::MessageRecorder recorder;
    open();
    query(group);
    choose(price, operation, value);
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(prices(), after);
    QCOMPARE(m_window->lb_durum->text(), QString(" Fiyat güncellemesi tamamlandı."));
    // The list shows the stored prices again.
    const QString field = price == 1 ? QString("SATIS_FIYAT") : QString("ALIS_FIYAT");
    // Picks the first product's value for the chosen price from "after": for a sale run,
    // "13.7500|8.0000" gives "13.7500".
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, field).toString(),
             after.section(u'\n', 0, 0).section(u'|', price - 1, price - 1));
}

void TestFiyatGuncelle::refused_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // Division by zero is refused with its own message, before any product is counted.
    QTest::newRow("bölü 0") << 6 << "0"
                            << "Sıfıra bölünemez ! Fiyatlar değiştirilmedi.";
    // 12.50 − 11 = 1.50 is allowed, but Poğaça (−1) and Çay (−9.9999) fall below zero, hence 2.
    QTest::newRow("eksi below 0") << 5 << "11"
                                  << "2 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi.";
    // A 150% cut leaves every positive price below zero, hence all 3.
    QTest::newRow("yüzde azalt 150") << 2 << "150"
                                     << "3 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi.";
    QTest::newRow("çarpı -1") << 4 << "-1"
                              << "3 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi.";
}

void TestFiyatGuncelle::refused()
{
    QFETCH(int, operation);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const QString before = prices();
    test::MessageRecorder recorder;
    open();
    query();
    choose(1, operation, value);
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList {message});
    QCOMPARE(prices(), before);
    // After a refusal the status line goes back to its prompt, and the snapshot taken before the
    // window opened still holds.
    QCOMPARE(m_window->lb_durum->text(), QString(" Güncelleme İşlemi Seçiniz :"));
}

void TestFiyatGuncelle::largePrices_data()
{
    QTest::addColumn<QString>("start"); // Simit's sale price before
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after"); // Simit's sale price after, empty when refused
    QTest::addColumn<QString>("message"); // empty when done

    // The column holds 14 digits before the point. This message names only Simit, and the
    // every-product case swaps its leading count for 3.
    const QString tooLarge = "1 ürünün yeni fiyatı 14 basamağı aşar (ilki \"Simit\", barkod 111). "
                             "Fiyatlar değiştirilmedi.";
    // Results the column holds, whatever the products along the way would need.
    QTest::newRow("yüzde artır 10 on a billion") << "1000000000" << 1 << "10"
                                                 << "1100000000.0000"
                                                 << "";
    // Computed by the statement, though its new price is one the statement would leave to Decimal.
    QTest::newRow("yüzde artır 10 just inside exact") << "800000000" << 1 << "10"
                                                      << "880000000.0000"
                                                      << "";
    QTest::newRow("yüzde azalt 18 on a billion") << "1000000000" << 2 << "18"
                                                 << "820000000.0000"
                                                 << "";
    // 9000000000000.5 × 2 = 18000000000001, exactly 14 digits, so it is accepted.
    QTest::newRow("yüzde artır 100 to 14 digits") << "9000000000000.5" << 1 << "100"
                                                  << "18000000000001.0000"
                                                  << "";
    // 1234567890.0001 × 1.125 = 1388888876.2501125, rounded to 1388888876.2501.
    QTest::newRow("yüzde artır 12,5 on cents") << "1234567890.0001" << 1 << "12,5"
                                               << "1388888876.2501"
                                               << "";
    QTest::newRow("çarpı 1000 to 14 digits") << "10000000000" << 4 << "1000"
                                             << "10000000000000.0000"
                                             << "";
    QTest::newRow("bölü 0,5 on a trillion") << "1000000000000" << 6 << "0,5"
                                            << "2000000000000.0000"
                                            << "";
    // 99999999999998.9999 + 1 gives the largest value with 14 digits before the point.
    QTest::newRow("artı to the largest price") << "99999999999998.9999" << 3 << "1"
                                               << "99999999999999.9999"
                                               << "";
    // Results past 14 digits: nothing changes, the product is named.
    QTest::newRow("yüzde artır to 15 digits") << "90000000000000" << 1 << "20"
                                              << "" << tooLarge;
    QTest::newRow("artı to 15 digits") << "99999999999999" << 3 << "1"
                                       << "" << tooLarge;
    // Multiplying by 99999999999999 puts Poğaça (10) and Çay (1.0001) past 14 digits as well, so
    // the count is 3 while Simit is still named first.
    QTest::newRow("çarpı far past, every product") << "99999999999999" << 4 << "99999999999999"
                                                   << "" << QString(tooLarge).replace(0, 1, "3");
    // Dividing by 0.0001 multiplies by 10000: only Simit overflows, since Poğaça becomes 100000
    // and Çay 10001.
    QTest::newRow("bölü far past") << "99999999999999" << 6 << "0,0001"
                                   << "" << tooLarge;
}

// Large prices change without the engine's overflow, and a change whose result the price
// columns cannot take (more than 14 digits, as the card and the import allow) is refused
// with the product's name, leaving every price as it was.
void TestFiyatGuncelle::largePrices()
{
    QFETCH(QString, start);
    QFETCH(int, operation);
    QFETCH(QString, value);
    QFETCH(QString, after);
    QFETCH(QString, message);
    {
        Transaction tr(&test::TestDatabases::instance().company(), "setup");
        // The start price goes in as text and is cast by the database, so every digit reaches the
        // numeric(18,4) column; the block ends the transaction before the window opens.
        Query::exec(&tr, "update STOK set SATIS_FIYAT = cast(:P as numeric(18,4)) where ID = 1", {{"P", start}});
        tr.commit();
    }
    const QString before = prices();
    test::MessageRecorder recorder;
    open();
    query();
    choose(1, operation, value);
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
    // A finished run checks only Simit's sale price, while a refused one must leave every price as
    // in the snapshot.
    if (message.isEmpty())
        QCOMPARE(test::TestDatabases::instance().rows("select SATIS_FIYAT from STOK where ID = 1"), after);
    else
        QCOMPARE(prices(), before);
}

// "Sabit" takes its value as it is, so the run checks it as well: a value past 14 digits
// (which the window's box would not take) changes nothing.
void TestFiyatGuncelle::serviceKeepsPricesWithinTheLimit()
{
    const QString before = prices();
    // Empty criteria take every product, which is why the message counts 3; 100000000000000 has 15
    // digits.
    FiyatGuncelleme run(test::TestDatabases::instance().company(), UrunAramaKriteri {},
                        {FiyatSecimi::Satis, FiyatIslemi::Sabit, Decimal::fromString("100000000000000").value()});
    QString message;
    try {
        // If yaz throws nothing, message stays empty and the comparison below fails.
        run.yaz();
    } catch (const AppError &error) {
        message = error.text();
    }
    QCOMPARE(message,
             QString("3 ürünün yeni fiyatı 14 basamağı aşar (ilki \"Simit\", barkod 111). "
                     "Fiyatlar değiştirilmedi."));
    QCOMPARE(prices(), before);
}

// A price another user stores between the check and the run can still make a result
// below 0: the run is refused after its statement has written, and what it wrote is undone
// at once, leaving no product held for the other users.
void TestFiyatGuncelle::priceBelowZeroMeanwhileUndoesTheRun()
{
    Database &company = test::TestDatabases::instance().company();
    FiyatGuncelleme run(company, UrunAramaKriteri {},
                        {FiyatSecimi::Satis, FiyatIslemi::Eksi, Decimal::fromString("1").value()});
    // The check passes while every price minus 1 is still at least 0.0001.
    QCOMPARE(run.denetle(), 3);
    Transaction other(&company, "other");
    // Çay becomes 0.5, so 0.5 − 1 is below zero when the run writes.
    Query::exec(&other, "update STOK set SATIS_FIYAT = 0.5 where ID = 3");
    other.commit();
    const QString before = prices();
    QString message;
    try {
        run.yaz();
    } catch (const AppError &error) {
        message = error.text();
    }
    QCOMPARE(message, QString("1 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi."));
    QCOMPARE(prices(), before);
    // The other user then writes to Simit, a product the run had changed; this would not go
    // through if the run still held its rows.
    Query::exec(&other, "update STOK set SATIS_FIYAT = 13 where ID = 1");
    other.commit();
}

// In each case the click does nothing: no message appears and no price changes.
void TestFiyatGuncelle::nothingToDo_data()
{
    QTest::addColumn<bool>("queried");
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("value");

    QTest::newRow("no Sorgula yet") << false << 1 << 1 << "10";
    QTest::newRow("no price chosen") << true << 0 << 1 << "10";
    QTest::newRow("no operation chosen") << true << 1 << 0 << "10";
    // A 0% rise changes nothing, and "sabit 0" shows that a fixed 0 is treated the same way.
    QTest::newRow("value 0") << true << 1 << 1 << "0";
    QTest::newRow("sabit 0") << true << 1 << 7 << "0";
    QTest::newRow("no value") << true << 1 << 3 << "";
}

void TestFiyatGuncelle::nothingToDo()
{
    QFETCH(bool, queried);
    QFETCH(int, price);
    QFETCH(int, operation);
    QFETCH(QString, value);
    const QString before = prices();
    test::MessageRecorder recorder;
    open();
    if (queried)
        query();
    choose(price, operation, value);
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(prices(), before);
}

void TestFiyatGuncelle::runChangesTheListedProducts_data()
{
    QTest::addColumn<int>("listed"); // the group of "Sorgula"; 0: every product
    QTest::addColumn<QString>("panel"); // what the panel shows after it: group=ID, name=, barcode=
    QTest::addColumn<QString>("after"); // sale|purchase price of Simit, Poğaça, Çay

    // firin raises Simit and Poğaça by 10% and leaves Çay; all raises all three.
    const QString firin = "13.7500|8.0000\n11.0000|\n1.0001|3.0000";
    const QString all = "13.7500|8.0000\n11.0000|\n1.1001|3.0000";
    QTest::newRow("Fırın listed, İçecek chosen") << 10 << "group=20" << firin;
    QTest::newRow("Fırın listed, group cleared") << 10 << "group=" << firin;
    QTest::newRow("Fırın listed, a name typed") << 10 << "name=çay" << firin;
    QTest::newRow("all listed, Fırın chosen") << 0 << "group=10" << all;
    QTest::newRow("all listed, a barcode typed") << 0 << "barcode=333" << all;
}

void TestFiyatGuncelle::runChangesTheListedProducts()
{
    // The run changes the products the list shows: the panel's boxes, changed after
    // "Sorgula" without a new one, choose nothing.
    QFETCH(int, listed);
    QFETCH(QString, panel);
    QFETCH(QString, after);
    test::MessageRecorder recorder;
    open();
    query(listed);
    // Kept to show that the run does not list again by the panel's changed boxes.
    const int shown = m_window->Tbl_Stok_Liste.rowCount();
    UrunAramaPaneli *p = m_window->panel;
    const QString value = panel.section('=', 1);
    if (panel.startsWith("group="))
        p->cb_grup->setCurrentIndex(value.isEmpty() ? -1 : p->cb_grup->findData(value.toInt()));
    else if (panel.startsWith("name="))
        p->ed_stok_adi->setText(value);
    else
        p->ed_barkod->setText(value);
    choose(1, 1, "10");
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(prices(), after);
    QCOMPARE(m_window->Tbl_Stok_Liste.rowCount(), shown);
}

void TestFiyatGuncelle::cancelledRunChangesNothing()
{
    const QString before = prices();
    open();
    // One product per statement, the progress window at once: İptal comes after the first part.
    m_window->parcaBoyu = 1;
    m_window->ilerlemeGecikmesi = 0;
    query();
    choose(1, 1, "10");
    bool cancelled = false;
    QTimer cancel;
    cancel.setInterval(0);
    // The zero-interval timer fires while the click's run processes events, and it presses the
    // progress window's only button once.
    connect(&cancel, &QTimer::timeout, this, [&] {
        auto *progress = m_window->findChild<QProgressDialog *>();
        if (progress && progress->isVisible() && !cancelled) {
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            cancelled = true;
        }
    });
    cancel.start();
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    cancel.stop();
    QVERIFY(cancelled);
    QCOMPARE(prices(), before);
    QCOMPARE(m_window->lb_durum->text(), QString(" Fiyat güncellemesi iptal edildi."));

    // The same run not cancelled, in parts, changes every product once.
    m_window->ilerlemeGecikmesi = 1000000;
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(prices(), QString("13.7500|8.0000\n11.0000|\n1.1001|3.0000"));
}

void TestFiyatGuncelle::storedPriceIsTheBase()
{
    open();
    query();
    // Another user changes a price after the list was read: the change starts from the stored price.
    {
        Transaction other(&test::TestDatabases::instance().company(), "other");
        Query::exec(&other, "update STOK set SATIS_FIYAT = 20 where ID = 1");
        other.commit();
    }
    // The list still shows the price it read, 12.5000, but the run below starts from the stored
    // 20: 20 × 1.1 = 22.
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, "SATIS_FIYAT").toString(), QString("12.5000"));
    choose(1, 1, "10");
    QTest::mouseClick(m_window->bt_fiyat_degistir, Qt::LeftButton);
    QCOMPARE(prices(), QString("22.0000|8.0000\n11.0000|\n1.1001|3.0000"));
    // After the run the list is read again and shows the new stored 22.0000.
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, "SATIS_FIYAT").toString(), QString("22.0000"));
}

void TestFiyatGuncelle::priceTypedIntoGrid()
{
    open();
    query();
    {
        Transaction other(&test::TestDatabases::instance().company(), "other");
        // Poğaça's purchase price changes after the list was read, so the grid's row still holds
        // the old empty value.
        Query::exec(&other, "update STOK set ALIS_FIYAT = 9 where ID = 2");
        other.commit();
    }
    Dataset &list = m_window->Tbl_Stok_Liste;
    // Row 1 is the row the database check below expects to be ID 2, Poğaça.
    const QModelIndex cell = list.index(1, list.fieldIndex("SATIS_FIYAT"));
    m_window->grid->setCurrentIndex(cell);
    m_window->grid->edit(cell);
    auto *editor = qobject_cast<NumberEdit *>(m_window->grid->indexWidget(cell));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "15,5");
    QTest::keyClick(editor, Qt::Key_Return);
    // Stored at once; the purchase price another user set stays, and the grid shows it.
    QTRY_COMPARE(test::TestDatabases::instance().rows("select SATIS_FIYAT, ALIS_FIYAT from STOK where ID = 2"),
                 QString("15.5000|9.0000"));
    QCOMPARE(list.value(1, "ALIS_FIYAT").toString(), QString("9.0000"));
    QCOMPARE(m_window->grid->model()->index(1, list.fieldIndex("SATIS_FIYAT")).data().toString(), QString("15.5000"));
}

void TestFiyatGuncelle::formulaText()
{
    open();
    // The info line stays empty until an operation is chosen, and neither box starts with a
    // choice.
    QVERIFY(m_window->lb_bilgi->text().isEmpty());
    QCOMPARE(m_window->cb_fiyat->currentIndex(), -1);
    QCOMPARE(m_window->cb_islem->currentIndex(), -1);
    m_window->cb_islem->setCurrentIndex(m_window->cb_islem->findData(6));
    QCOMPARE(m_window->cb_islem->currentText(), QString("Matematiksel (/)"));
    // Choosing operation 6 alone fills the formula line, without a price.
    QCOMPARE(m_window->lb_bilgi->text(), QString("YeniFiyat=Fiyat/Değer Olarak Değiştirir."));
}

void TestFiyatGuncelle::closing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("KAPAT") << false;
    QTest::newRow("Esc") << true;
}

void TestFiyatGuncelle::closing()
{
    // Esc presses "KAPAT"; either closes the window, once.
    QFETCH(bool, escape);
    TFrm_Fiyat_Guncelle &w = open();
    query();
    // The spy counts finished, so a window that closed twice would give 2.
    QSignalSpy closed(&w, &QDialog::finished);
    if (escape)
        QTest::keyClick(w.grid, Qt::Key_Escape);
    else
        QTest::mouseClick(w.bt_kapat, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!w.isVisible());
}

KASIVA_TEST_MAIN(TestFiyatGuncelle)
#include "tst_fiyat_guncelle.moc"
