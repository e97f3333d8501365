// Touch buttons, the quantity and price windows and the price check, in the real main window.

#include "ana_form.h"
#include "application.h"
#include "barkod_okut.h"
#include "datamodul.h"
#include "fiyat_giris.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "miktar_giris.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_butonlari.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kasiva;

// Exercises the touch panels, the quantity, price and price-check windows and the keyboard
// handling of the real main window at 1300x800. Each test starts from a company database rebuilt
// in init: group 10 holds twelve shortcut products and one that is not a shortcut, group 20 holds
// a product whose picture bytes are not an image. A test starts the window as a chosen user,
// clicks group and product panels, and drives dialogs through test::runModal, where one lambda
// opens the dialog and the other acts on it. The basket is read back from TMP_SATIS in the
// database. The layout function urunYerlesimi and the price-tag text fiyatEtiketi are also tested
// directly, without a window.
class TestDokunmatik : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void packing_data();
    void packing();
    void onlyShortcutProductsInNameOrder();
    void reflowOnResize();
    void groupClickShowsItsProducts();
    void touchAddsLineAndCancelRemovesIt();
    void twoTouchesGiveTwoLines();
    void quantityWindowChangesAndRestores();
    void priceWindowForAdministratorsOnly();
    void priceCheck_data();
    void priceCheck();
    void emptyGroupTableLeavesBothAreasEmpty();
    void mouseOverProductsTakesTheKeyboard();
    void priceTagText_data();
    void priceTagText();

private:
    void start(const QString &user = "yonetici");
    void showGroup(int id);
    void touch(const QString &name);
    QStringList basketLines();
    QStringList buttonNames();

    test::MainWindow m_main;
    // Set by start() and valid only while m_main runs; null before the first start.
    SatisEkrani *s = nullptr;
    UrunButonlari *b = nullptr;
};

void TestDokunmatik::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestDokunmatik::init()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (10, 'Fırın')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (20, 'Manav')");
    // Twelve shortcut products in group 10, inserted out of name order, and one that is not a shortcut.
    for (int i = 12; i >= 1; --i)
        Query::exec(
            &tr,
            "insert into STOK (STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT, KATEGORI_ID, KISAYOL) values "
            "(:A, :B, 'ADET', :F, 10, 1)",
            {{"A", QString("Ürün %1").arg(i, 2, 10, QChar('0'))}, {"B", QString("86900%1").arg(i)}, {"F", 2.5 * i}});
    // KISAYOL 0, so this product must never get a button.
    Query::exec(
        &tr,
        "insert into STOK (STOK_ADI, BARKOD, SATIS_FIYAT, KATEGORI_ID, KISAYOL) values ('Gizli', '999', 1, 10, 0)");
    // The RESIM bytes are not a valid image, so the rebuild has to cope with a picture that fails
    // to load.
    Query::exec(&tr,
                "insert into STOK (STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT, KATEGORI_ID, KISAYOL, RESIM) values "
                "('Domates', 'DOM01', 'KG', 29.9, 20, 1, :R)",
                {{"R", QByteArray("not a picture")}});
    // Two decimals for money give totals like "15,00 "; FIS_NO sets the starting receipt number.
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000007')");
    tr.commit();
}

void TestDokunmatik::cleanup()
{
    m_main.stop();
}

void TestDokunmatik::start(const QString &user)
{
    QVERIFY(m_main.start(user, {1300, 800}));
    s = m_main.satis();
    b = m_main.buttons();
}

void TestDokunmatik::showGroup(int id)
{
    // Clicks every group panel whose id matches; an unknown id clicks nothing and does not fail.
    for (DokunmaPaneli *panel : b->gruppaneller()) {
        if (panel->id().toInt() == id)
            QTest::mouseClick(panel, Qt::LeftButton);
    }
}

QStringList TestDokunmatik::buttonNames()
{
    QStringList names;
    for (DokunmaPaneli *panel : b->ServerPanelleri()) {
        const QList<QLabel *> labels = panel->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // Empty labels and labels starting with a space are skipped; what is left is compared
            // with product names.
            if (!label->text().isEmpty() && !label->text().startsWith(' '))
                names << label->text();
        }
    }
    return names;
}

void TestDokunmatik::touch(const QString &name)
{
    for (DokunmaPaneli *panel : b->ServerPanelleri()) {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            // Exact match on the label text; the first match is clicked.
            if (label->text() == name) {
                QTest::mouseClick(label, Qt::LeftButton);
                return;
            }
        }
    }
    QFAIL(qPrintable("no button " + name));
}

QStringList TestDokunmatik::basketLines()
{
    Transaction tr(&test::TestDatabases::instance().company(), "read");
    // Read straight from the database, ordered by ID, as "name|MIKTAR|FIYAT", e.g. "Ürün
    // 02|3.0000|5.0000".
    Query query(&tr,
                "select s.STOK_ADI, t.MIKTAR, t.FIYAT from TMP_SATIS t join STOK s on s.ID = t.STOK_ID order by t.ID");
    query.execute();
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString() + '|' + query.value(1).toString() + '|' + query.value(2).toString();
    return lines;
}

void TestDokunmatik::packing_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("perRow");
    QTest::newRow("design width") << 478 << 5;
    QTest::newRow("a next button would not fit") << 464 << 4;
    QTest::newRow("a next button just fits") << 465 << 5;
    // From the expected points: a 3 px margin and a 93 px step (90 + 3), and a button fits when
    // its right edge is at most the width. At 465 the fifth button ends at 375 + 90 = 465 and
    // fits; at 464 it does not. At 100 only x = 3 fits; at 960 the tenth ends at 840 + 90 = 930
    // and the eleventh would end at 1023.
    QTest::newRow("narrow") << 100 << 1;
    QTest::newRow("wide") << 960 << 10;
}

void TestDokunmatik::packing()
{
    QFETCH(int, width);
    QFETCH(int, perRow);
    const QList<QPoint> places = urunYerlesimi(12, width, QSize(90, 105));
    QCOMPARE(places.size(), 12);
    int firstRow = 0;
    // Counts the leading places on the first row, y = 3; rows follow at 111 and 219 (step 105 +
    // 3).
    while (firstRow < places.size() && places.at(firstRow).y() == 3)
        ++firstRow;
    QCOMPARE(firstRow, perRow);
    if (width == 478) {
        QCOMPARE(places.mid(0, 5), (QList<QPoint> {{3, 3}, {96, 3}, {189, 3}, {282, 3}, {375, 3}}));
        QCOMPARE(places.at(5), QPoint(3, 111));
        // Index 11 is row 11 / 5 = 2, column 1, so it lands at (96, 219).
        QCOMPARE(places.at(11), QPoint(96, 219));
    }
}

void TestDokunmatik::onlyShortcutProductsInNameOrder()
{
    start();
    // Groups come in the order they were made, and the first one is shown.
    Transaction tr(&test::TestDatabases::instance().company(), "read");
    const QVariant first = Query::scalar(&tr, "select first 1 ID from kategori order by ID");
    QCOMPARE(b->gruppaneller().size(), 2);
    // A group panel's objectName is "_" followed by the group ID.
    QCOMPARE(b->gruppaneller().first()->objectName(), "_" + first.toString());
    showGroup(10);
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QString("Ürün %1").arg(i, 2, 10, QChar('0'));
    QCOMPARE(buttonNames(), expected);
    QCOMPARE(b->ServerPanelleri().first()->size(), QSize(90, 105));
}

void TestDokunmatik::reflowOnResize()
{
    start();
    showGroup(10);
    QCOMPARE(b->ServerPanelleri().size(), 12);
    b->urunAlani()->setFixedWidth(478);
    // Layout is redone after the resize event is handled, so the new positions are polled for. At
    // 478 five panels fit per row, so index 5 starts the second row.
    QTRY_COMPARE(b->ServerPanelleri().at(5)->pos(), QPoint(3, 111));
    QCOMPARE(b->ServerPanelleri().at(4)->pos(), QPoint(375, 3));
    b->urunAlani()->setFixedWidth(300);
    // At 300 only three fit (189 + 90 = 279; the fourth would end at 372), so index 3 wraps.
    QTRY_COMPARE(b->ServerPanelleri().at(3)->pos(), QPoint(3, 111));
}

void TestDokunmatik::groupClickShowsItsProducts()
{
    start();
    showGroup(20);
    QCOMPARE(buttonNames(), QStringList {"Domates"});
    // An unreadable picture shows the stand-in picture instead of stopping the rebuild.
    QCOMPARE(b->ServerPanelleri().size(), 1);
    // Clicking a group only shows its products; nothing enters the basket.
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 0);
}

void TestDokunmatik::touchAddsLineAndCancelRemovesIt()
{
    start();
    showGroup(10);
    s->Ed_Miktar->setText("3");
    const auto run
        = test::runModal<TFrm_MiktarGiris>([&] { touch("Ürün 02"); },
                                           [&](TFrm_MiktarGiris &window) {
                                               QCOMPARE(window.windowTitle(), "Miktar Giriş");
                                               // The quantity typed before the touch applies at
                                               // once: 3 × 5,00 gives the line and the total of
                                               // 15,00 while the window is still open.
                                               QCOMPARE(basketLines(), QStringList {"Ürün 02|3.0000|5.0000"});
                                               QCOMPARE(s->Ed_Toplam->text(), "15,00 ");
                                               QVERIFY(window.ed_miktar->hasFocus());
                                               window.bt_iptal->click();
                                           });
    QVERIFY(run.ok());
    // Cancel in the quantity window takes the line back out of the basket.
    QVERIFY(basketLines().isEmpty());
    QCOMPARE(s->Ed_Toplam->text(), "0,00 ");
    // A touch leaves the quantity box as it was.
    QCOMPARE(s->Ed_Miktar->text(), "3");
}

void TestDokunmatik::twoTouchesGiveTwoLines()
{
    start();
    showGroup(10);
    for (int i = 0; i < 2; ++i) {
        const auto run = test::runModal<TFrm_MiktarGiris>(
            [&] { touch("Ürün 01"); }, [](TFrm_MiktarGiris &window) { QTest::keyClick(&window, Qt::Key_F2); });
        QVERIFY(run.ok());
    }
    // Two touches of the same product give two separate lines of one each, not one line of two.
    QCOMPARE(basketLines(), QStringList(2, "Ürün 01|1.0000|2.5000"));
    // The offscreen platform does not activate the main window again when a dialog closes.
    m_main.window()->activateWindow();
    // After the dialogs close, focus goes back to the barcode box.
    QTRY_VERIFY(s->Ed_Barkod->hasFocus());
}

void TestDokunmatik::quantityWindowChangesAndRestores()
{
    start();
    s->Ed_Barkod->setFocus();
    QTest::keyClicks(s->Ed_Barkod, "869001");
    QTest::keyClick(s->Ed_Barkod, Qt::Key_Return);
    auto edit = [&](bool confirm) {
        return test::runModal<TFrm_MiktarGiris>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F12); },
                                                [&](TFrm_MiktarGiris &window) {
                                                    window.ed_miktar->selectAll();
                                                    QTest::keyClicks(window.ed_miktar, "3");
                                                    window.ed_fiyat->selectAll();
                                                    QTest::keyClicks(window.ed_fiyat, "4,5");
                                                    QTest::keyClick(window.ed_fiyat,
                                                                    confirm ? Qt::Key_Return : Qt::Key_F3);
                                                });
    };
    QVERIFY(edit(false).ok());
    QCOMPARE(basketLines(), QStringList {"Ürün 01|1.0000|2.5000"});
    QVERIFY(edit(true).ok());
    // 3 × 4,50 = 13,50, shown in the total and stored as TUTAR.
    QCOMPARE(basketLines(), QStringList {"Ürün 01|3.0000|4.5000"});
    QCOMPARE(s->Ed_Toplam->text(), "13,50 ");
    QCOMPARE(s->Tbl_TmpSatis.value("TUTAR").toString(), "13.50");
}

void TestDokunmatik::priceWindowForAdministratorsOnly()
{
    // Both users run inside one test function, so cleanup, clearCompany and init are called by
    // hand between them to start the second user from fresh data.
    for (const QString &user : {QString("kasiyer"), QString("yonetici")}) {
        test::MessageRecorder recorder;
        start(user);
        s->Ed_Barkod->setFocus();
        QTest::keyClicks(s->Ed_Barkod, "869001");
        QTest::keyClick(s->Ed_Barkod, Qt::Key_Return);
        const auto run = test::runModal<TFrm_FiyatGiris>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F8); },
                                                         [](TFrm_FiyatGiris &window) {
                                                             window.ed_fiyat->selectAll();
                                                             QTest::keyClicks(window.ed_fiyat, "9");
                                                             QTest::keyClick(&window, Qt::Key_F2);
                                                         });
        const bool administrator = user == "yonetici";
        // For the cashier, F8 never opens the window: the price stays 2,50 and the refusal is
        // shown.
        QCOMPARE(run.opened, administrator);
        QCOMPARE(recorder.texts(), administrator ? QStringList() : QStringList {"Yetkiniz Yok !"});
        QCOMPARE(basketLines(), QStringList {administrator ? "Ürün 01|1.0000|9.0000" : "Ürün 01|1.0000|2.5000"});
        cleanup();
        test::TestDatabases::instance().clearCompany();
        init();
    }
}

void TestDokunmatik::priceCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("price");
    QTest::newRow("found") << "8690012"
                           << "Ürün 12 (ADET)"
                           << "30,00 ";
    // A part of a barcode is enough: "0012" matches "8690012".
    QTest::newRow("part of a barcode") << "0012"
                                       << "Ürün 12 (ADET)"
                                       << "30,00 ";
    // The search ignores case: "dom" finds Domates.
    QTest::newRow("small letters") << "dom"
                                   << "Domates (KG)"
                                   << "29,90 ";
    QTest::newRow("not found") << "XYZ"
                               << "Ürün Bulunamadı !"
                               << "0,00 ";
    // A single quote is searched for like any other text, matches nothing, and the window keeps
    // working.
    QTest::newRow("quote") << "'"
                           << "Ürün Bulunamadı !"
                           << "0,00 ";
}

void TestDokunmatik::priceCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, price);
    start();
    const auto run = test::runModal<TFrm_Barkod_Okut>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F11); },
                                                      [&](TFrm_Barkod_Okut &window) {
                                                          QCOMPARE(window.windowTitle(), "Fiyat Gör");
                                                          QVERIFY(window.ed_barkod->hasFocus());
                                                          QTest::keyClicks(window.ed_barkod, typed);
                                                          QTest::keyClick(window.ed_barkod, Qt::Key_Return);
                                                          QCOMPARE(window.lb_urun->text(), line);
                                                          QCOMPARE(window.ed_fiyat->text(), price);
                                                          // The box is emptied after each search, ready for
                                                          // the next scan.
                                                          QVERIFY(window.ed_barkod->text().isEmpty());
                                                          // An empty box finds some product, whichever the database
                                                          // gives first.
                                                          QTest::keyClick(window.ed_barkod, Qt::Key_Return);
                                                          QVERIFY(window.lb_urun->text() != "Ürün Bulunamadı !");
                                                          window.bt_kapat->click();
                                                      });
    QVERIFY(run.ok());
    // The price check adds nothing to the basket.
    QVERIFY(basketLines().isEmpty());
    m_main.window()->activateWindow();
    QTRY_VERIFY(s->Ed_Barkod->hasFocus());
}

void TestDokunmatik::emptyGroupTableLeavesBothAreasEmpty()
{
    // With no groups or products at all, neither area gets panels, and an unknown barcode gives
    // just one "not found" message.
    test::TestDatabases::instance().clearCompany();
    start();
    QVERIFY(b->gruppaneller().isEmpty());
    QVERIFY(b->ServerPanelleri().isEmpty());
    test::MessageRecorder recorder;
    s->Ed_Barkod->setFocus();
    QTest::keyClicks(s->Ed_Barkod, "404");
    QTest::keyClick(s->Ed_Barkod, Qt::Key_Return);
    QCOMPARE(recorder.texts(), QStringList {"Ürün Bulunamadı !"});
}

void TestDokunmatik::mouseOverProductsTakesTheKeyboard()
{
    start();
    s->Ed_Barkod->setFocus();
    QTest::mouseMove(s->Ed_Barkod);
    // Moving the pointer over the product area moves keyboard focus there, so typed digits no
    // longer reach the barcode box; F5 sends focus back to it.
    QTest::mouseMove(b->urunAlani()->viewport(), QPoint(200, 300));
    QTRY_VERIFY(b->urunAlani()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "8690012");
    QVERIFY(s->Ed_Barkod->text().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(s->Ed_Barkod->hasFocus());
}

void TestDokunmatik::priceTagText_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << QVariant::fromValue(Decimal(70000, 4)) << "7";
    QTest::newRow("decimals") << QVariant::fromValue(Decimal(1299000, 4)) << "129,9";
    // Decimal(x, 4) is x / 10^4: 1299000 gives 129,9 with the trailing zeros dropped, and 12345000
    // gives 1234,5 with no thousands separator.
    QTest::newRow("thousands without grouping") << QVariant::fromValue(Decimal(12345000, 4)) << "1234,5";
    // Past the 15 or so digits a double holds exactly.
    QTest::newRow("fourteen whole digits")
        << QVariant::fromValue(Decimal(123456789012345678, 4)) << "12345678901234,5678";
    // An empty QVariant prints as "0".
    QTest::newRow("empty") << QVariant() << "0";
}

void TestDokunmatik::priceTagText()
{
    QFETCH(QVariant, price);
    QFETCH(QString, text);
    QCOMPARE(fiyatEtiketi(price), text);
}

KASIVA_TEST_MAIN(TestDokunmatik)
#include "tst_dokunmatik.moc"
