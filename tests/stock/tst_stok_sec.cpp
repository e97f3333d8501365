// The product picker opened from the till's "ÜRÜN SEÇ" inside the real main window:
// the lines it adds, as the basket and another connection see them.

#include "ana_form.h"
#include "application.h"
#include "basket.h"
#include "data_grid.h"
#include "dataset.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "single_instance.h"
#include "stok_sec.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_arama_paneli.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kasiva;

namespace {

void seed()
{
    test::MainWindow::seedSmallShop();
    Transaction tr(&test::TestDatabases::instance().company(), "seed");
    Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT) values (4, 'Çay Bardağı', '444', 2.5)");
    tr.commit();
}

// The basket lines of this till as another connection sees them.
QString lines()
{
    return test::TestDatabases::instance().rows(
        "select STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, KULLANICI, EVRAK_NO from TMP_SATIS order by ID");
}

} // namespace

class TestStokSec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void picks_data();
    void picks();
    void nothingToPick();
    void newProductNeedsAnAdministrator();

private:
    // Presses F10 on the sale screen and runs the steps in the picker.
    test::ModalRun pick(const std::function<void(TFrm_Stok_Sec &)> &steps);

    test::MainWindow m_main;
};

void TestStokSec::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestStokSec::init()
{
    seed();
}

void TestStokSec::cleanup()
{
    m_main.stop();
}

test::ModalRun TestStokSec::pick(const std::function<void(TFrm_Stok_Sec &)> &steps)
{
    SatisEkrani *s = m_main.satis();
    s->Ed_Barkod->setFocus();
    return test::runModal<TFrm_Stok_Sec>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F10); }, steps);
}

void TestStokSec::picks_data()
{
    QTest::addColumn<QString>("name"); // typed into "Ürün Adı "
    QTest::addColumn<int>("down"); // arrow-down presses in the list
    QTest::addColumn<QString>("quantity"); // typed into "Miktar :", empty: left at 1
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QStringList>("keys"); // pressed in the list to pick
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("total");
    // "çay" finds ÇAY and ÇAY BARDAĞI, in barcode order.
    QTest::newRow("F10 picks at quantity 1")
        << "çay" << 0 << "" << false << QStringList {"F10"} << "3|1.0000|5.0000|2|Yönetici Kişi|000042"
        << "5,00 ";
    QTest::newRow("arrow to the second") << "çay" << 1 << "" << false << QStringList {"F10"}
                                         << "4|1.0000|2.5000|2|Yönetici Kişi|000042"
                                         << "2,50 ";
    QTest::newRow("quantity 2,5") << "ayran" << 0 << "2,5" << false << QStringList {"F10"}
                                  << "2|2.5000|10.0000|2|Yönetici Kişi|000042"
                                  << "25,00 ";
    QTest::newRow("Enter twice gives two lines")
        << "simit" << 0 << "" << false << QStringList {"Enter", "Enter"}
        << "1|1.0000|7.0000|2|Yönetici Kişi|000042\n1|1.0000|7.0000|2|Yönetici Kişi|000042"
        << "14,00 ";
    QTest::newRow("return mode") << "simit" << 0 << "" << true << QStringList {"F10"}
                                 << "1|1.0000|7.0000|1|Yönetici Kişi|000042"
                                 << "7,00 ";
}

void TestStokSec::picks()
{
    QFETCH(QString, name);
    QFETCH(int, down);
    QFETCH(QString, quantity);
    QFETCH(bool, returnMode);
    QFETCH(QStringList, keys);
    QFETCH(QString, stored);
    QFETCH(QString, total);
    QVERIFY(m_main.start());
    SatisEkrani *s = m_main.satis();
    QVERIFY(s->bt_urun_sec->isEnabled());
    if (returnMode)
        s->toggleReturnMode();
    const auto run = pick([&](TFrm_Stok_Sec &picker) {
        QCOMPARE(picker.windowTitle(), "Ürünler");
        QVERIFY(picker.panel->ed_barkod->hasFocus());
        picker.panel->ed_stok_adi->setText(name);
        if (!quantity.isEmpty()) {
            picker.ed_miktar->selectAll();
            QTest::keyClick(picker.ed_miktar, Qt::Key_Backspace);
            QTest::keyClicks(picker.ed_miktar, quantity);
        }
        QTest::keyClick(picker.panel->ed_stok_adi, Qt::Key_F5);
        QVERIFY(picker.grid->hasFocus());
        for (int i = 0; i < down; ++i)
            QTest::keyClick(picker.grid, Qt::Key_Down);
        for (const QString &key : keys)
            QTest::keyClick(picker.grid, key == "F10" ? Qt::Key_F10 : Qt::Key_Return);
        // The line is in the basket and in its total at once; the picker stays open.
        QVERIFY(picker.isVisible());
        QCOMPARE(lines(), stored);
        QCOMPARE(s->Ed_Toplam->text(), total);
        QTest::keyClick(picker.grid, Qt::Key_Escape);
    });
    QVERIFY(run.ok());
    QVERIFY(!SingleInstance<TFrm_Stok_Sec>::isOpen());
    QCOMPARE(s->Tbl_TmpSatis.recordCount(), int(keys.size()));
    QCOMPARE(s->Ed_Toplam->text(), total);
    // The offscreen platform does not activate the main window again when a dialog closes.
    m_main.window()->activateWindow();
    QTRY_VERIFY(s->Ed_Barkod->hasFocus());
    // The till treats a picked line as any other: it is paid and posted with the rest.
    QVERIFY(s->bt_nakit->isEnabled());
}

void TestStokSec::nothingToPick()
{
    QVERIFY(m_main.start());
    const auto run = pick([&](TFrm_Stok_Sec &picker) {
        // Before any search, and after one that finds nothing, a pick does nothing.
        QTest::keyClick(&picker, Qt::Key_F10);
        picker.panel->ed_stok_adi->setText("yok böyle");
        QTest::keyClick(picker.panel->ed_stok_adi, Qt::Key_F5);
        QCOMPARE(picker.Tbl_Stok_Liste.recordCount(), 0);
        QTest::keyClick(picker.grid, Qt::Key_Return);
        picker.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(lines(), "");
    QCOMPARE(m_main.satis()->Ed_Toplam->text(), "0,00 ");
}

void TestStokSec::newProductNeedsAnAdministrator()
{
    QVERIFY(m_main.start("kasiyer"));
    test::MessageRecorder recorder;
    const auto run = pick([&](TFrm_Stok_Sec &picker) {
        picker.bt_yeni->click();
        picker.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QCOMPARE(recorder.messages().first().title, "Uyarı");
}

KASIVA_TEST_MAIN(TestStokSec)
#include "tst_stok_sec.moc"
