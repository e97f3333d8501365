// Every command that only an administrator may run, in every window, tried by a
// cashier: each answers "Yetkiniz Yok !" and opens nothing, changes nothing.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "indirim.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_onay.h"
#include "shareket_liste.h"
#include "stok_liste.h"
#include "stok_sec.h"
#include "test_databases.h"
#include "transaction.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kasiva;

// Qt test class. Each case starts the main window as the cashier "kasiyer" and stops it
// afterwards, then clicks administrator-only commands and buttons and checks through expectRefused
// that each one is refused.
class TestYetki : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowCommands_data();
    void mainWindowCommands();
    void windowButtons_data();
    void windowButtons();
    void salePriceButton();
    void cashDiscountButton();

private:
    // Runs the click and checks the refusal: the one message, no dialog, no new window, no change.
    void expectRefused(const std::function<void()> &click);
    // Stock names and prices, stock movements and pending sale lines, as one text. Equal text
    // before and after a click means no data changed.
    static QString shopState();
    // Counts the top-level widgets now visible, so a window that opened without being modal is
    // also caught.
    static int visibleWindows();

    test::MainWindow m_main;
};

void TestYetki::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestYetki::init()
{
    // One seeded movement gives the movement window a row for its Düzenle, Kopyala and Sil
    // buttons.
    test::MainWindow::seedSmallShop();
    Transaction tr(&test::TestDatabases::instance().company(), "movement");
    Query::exec(
        &tr,
        "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, EVRAK_NO, KULLANICI, ODEME) "
        "values (1, current_date, current_time, 5, 7, 1, '000001', 'Kasiyer Kişi', 1)");
    tr.commit();
    QVERIFY(m_main.start("kasiyer"));
}

void TestYetki::cleanup()
{
    m_main.stop();
}

QString TestYetki::shopState()
{
    auto &databases = test::TestDatabases::instance();
    return databases.rows("select ID, STOK_ADI, SATIS_FIYAT from STOK order by ID") + "\n"
        + databases.rows("select ID, STOK_ID, MIKTAR, FIYAT from STOK_HAREKET order by ID") + "\n"
        + databases.rows("select STOK_ID, MIKTAR, FIYAT, ISK_ORAN from TMP_SATIS order by ID");
}

int TestYetki::visibleWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

void TestYetki::expectRefused(const std::function<void()> &click)
{
    const QString before = shopState();
    const int windows = visibleWindows();
    test::MessageRecorder recorder;
    // With no handler passed, run.opened reports whether any dialog came up during the click.
    const auto run = test::runModal<QDialog>(click);
    QVERIFY2(!run.opened, "a dialog opened");
    // Exactly one message, the refusal, shown as a warning.
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    QCOMPARE(visibleWindows(), windows);
    QCOMPARE(shopState(), before);
}

void TestYetki::mainWindowCommands_data()
{
    QTest::addColumn<QString>("caption");
    // Every administrator command of the main window; each row is named by its caption.
    for (const QString &caption : QStringList {
             "Kullanıcı Tanımları", "Şirketim", "Ayarlar", "Ürün Tanımları", "Ürün Hareketler", "Ürün Mevcut Listesi",
             "Barkod Yazdır", "Ürün Hızlı Güncelleme", "Hızlı Fiyat Değişiklik", "Gün Sonu Özet Rapor",
             "Günlük Satış Raporu", "Günlük Satış Raporu Detaylı", "Yedekle", "Geri Yükle"})
        QTest::newRow(qPrintable(caption)) << caption;
}

void TestYetki::mainWindowCommands()
{
    QFETCH(QString, caption);
    QAction *command = m_main.window()->command(caption);
    QVERIFY2(command, qPrintable(caption));
    // A disabled command would refuse nobody: it must be there, and answer with the check.
    QVERIFY2(command->isEnabled(), qPrintable(caption));
    expectRefused([&] { command->trigger(); });
}

void TestYetki::windowButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    // Row names such as "Ürün Tanımları / Sil", with window key "liste".
    for (const QString &button : QStringList {"Stok Giriş", "Stok Çıkış", "Düzenle", "Sil"})
        QTest::newRow(qPrintable("Ürün Tanımları / " + button)) << "liste" << button;
    for (const QString &button : QStringList {"Düzenle", "Kopyala", "Sil"})
        QTest::newRow(qPrintable("Ürün Hareketler / " + button)) << "hareket" << button;
    QTest::newRow("Ürün Seç / Yeni") << "sec"
                                     << "Yeni";
}

void TestYetki::windowButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    AppContext &ctx = m_main.context();
    // The window is owned here, so it is deleted when the case ends, even when a QVERIFY returns
    // early.
    std::unique_ptr<QDialog> shown;
    QPushButton *target = nullptr;
    if (window == "liste") {
        auto *list = new TFrm_Stok_Liste(
            ctx, [] {}, m_main.window());
        shown.reset(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        list->Listeyi_Yenile();
        // The list must have stock rows, so the buttons have a record to act on.
        QVERIFY(list->Tbl_Stok_Liste.recordCount() > 0);
        // QHash::value gives nullptr for a caption not listed, which QVERIFY(target) then reports.
        target = QHash<QString, QPushButton *> {{"Stok Giriş", list->bt_stok_giris},
                                                {"Stok Çıkış", list->bt_stok_cikis},
                                                {"Düzenle", list->bt_duzenle},
                                                {"Sil", list->bt_sil}}
                     .value(button);
    } else if (window == "hareket") {
        auto *movements = new TFrm_Stok_Hareket(ctx, m_main.window());
        shown.reset(movements);
        movements->show();
        QVERIFY(QTest::qWaitForWindowExposed(movements));
        // Runs the query so that the seeded movement is listed.
        movements->bt_sorgula->click();
        target = QHash<QString, QPushButton *> {{"Düzenle", movements->bt_duzenle},
                                                {"Kopyala", movements->bt_kopyala},
                                                {"Sil", movements->bt_sil}}
                     .value(button);
    } else {
        auto *picker = new TFrm_Stok_Sec(ctx, SecimHedefi {}, m_main.window());
        shown.reset(picker);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        target = picker->bt_yeni;
    }
    QVERIFY(target);
    // An enabled button, so the refusal comes from the permission check and not from a disabled
    // control.
    QVERIFY2(target->isEnabled(), qPrintable(button));
    expectRefused([&] { target->click(); });
}

void TestYetki::salePriceButton()
{
    // A scanned line gives F8 an item to change the price of.
    m_main.scan("111");
    expectRefused([&] { QTest::keyClick(m_main.satis()->Ed_Barkod, Qt::Key_F8); });
}

void TestYetki::cashDiscountButton()
{
    m_main.scan("111");
    test::MessageRecorder recorder;
    bool discountOpened = true;
    // F2 opens the cash window. Inside it the discount button must show the refusal and open no
    // TFrm_Indirim. The cash window is then rejected, so no sale is completed.
    const auto run = test::runModal<TFrm_Satis_Onay>([&] { QTest::keyClick(m_main.satis()->Ed_Barkod, Qt::Key_F2); },
                                                     [&](TFrm_Satis_Onay &cash) {
                                                         const auto discount = test::runModal<TFrm_Indirim>(
                                                             [&] { cash.bt_indirim->click(); });
                                                         discountOpened = discount.opened;
                                                         QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
                                                         cash.done(QDialog::Rejected);
                                                     });
    QVERIFY(run.opened);
    QVERIFY(!discountOpened);
    // No pending sale line has a discount rate.
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from TMP_SATIS where coalesce(ISK_ORAN, 0) <> 0"),
             QString("0"));
}

KASIVA_TEST_MAIN(TestYetki)
#include "tst_yetki.moc"
