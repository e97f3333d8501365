// The label window over a real company database: products put on the label list one by
// one and all at once (in the list's order), the right label row deleted whatever the
// keys of the rows and their products, all shown rows deleted, cell edits committed when
// the row is left, the template menu, printing the list as stored, a missing template,
// the main window's command, and weighed-goods labels: their scale barcode printed, read
// back by a scanner and sold at the till as the weight the label shows.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "barkod_okuma.h"
#include "barkod_yazdir.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "etiket_listesi_gorunumu.h"
#include "formats.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_format.h"
#include "query.h"
#include "report_preview.h"
#include "single_instance.h"
#include "tartili_etiket.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "urun_arama_paneli.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace kasiva;

namespace {

// Groups 1 Gıda, 2 Temizlik; four products, product 4 has moved.
void seedProducts()
{
    // Each test starts from a cleared company database, so the rows below are the only products,
    // groups and movements that any window or query sees.
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "seed");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (1, 'Gıda')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (2, 'Temizlik')");
    // Each string is a VALUES tuple of ID, name, barcode, group, buying price and selling price.
    // By barcode, as text, the order is 1, 2, 3, 4; by Turkish name it is ÇAY, DETERJAN, SİMİT,
    // ŞEKER, which is 2, 3, 4, 1.
    const QStringList products {"(1, 'ŞEKER 1 KG', '8690000000011', 1, 15, 20)",
                                "(2, 'ÇAY 500 G', '8691234567890', 1, 100, 129.9)",
                                "(3, 'DETERJAN', '96385074', 2, 60, 89.5)", "(4, 'SİMİT', 'KSV-1042', 1, 5, 7)"};
    for (const QString &row : products)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, ALIS_FIYAT, SATIS_FIYAT) values " + row);
    // Firebird's gen_id(g, 0) reads the generator, and adding 4 minus that value sets it to 4, so
    // rows inserted later without an ID get keys above the seeded ones.
    Query::scalar(&tr, "select gen_id(GEN_STOK_ID, 4 - gen_id(GEN_STOK_ID, 0)) from rdb$database");
    Query::exec(
        &tr,
        "insert into STOK_HAREKET (STOK_ID, TARIH, MIKTAR, FIYAT, GIRIS_CIKIS) values (4, current_date, 10, 5, 1)");
    // The settings row is committed in the same transaction as the products, so it is already
    // there when a window opens.
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000001')");
    tr.commit();
}

// Label rows whose keys are not their products' keys: BARKOD.ID 1 is product 3, 2 is 1, 3 is 2.
void seedLabels()
{
    // Runs after seedProducts in each test that calls it; the products must exist first because
    // the grid shows a label only with its product's columns.
    Transaction tr(&test::TestDatabases::instance().company(), "labels");
    // Row 3 leaves BASIM_ADEDI null, so the copies footer, the print count and the expected
    // strings all cover an empty copies cell.
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI) values (1, 3, 1)");
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI, OZELALAN1) values (2, 1, 2, 'A')");
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI) values (3, 2, null)");
    // Moves GEN_BARKOD_ID to 3, so every label row the window adds gets an ID above 3;
    // tumUrunleriAktar selects its new rows by ID > 3 for this reason.
    Query::scalar(&tr, "select gen_id(GEN_BARKOD_ID, 3 - gen_id(GEN_BARKOD_ID, 0)) from rdb$database");
    tr.commit();
}

// Special barcode definitions "ISARET_KODU FIYAT_MIKTAR PLU FM ONDALIK", ";" between them, in ID order.
void seedDefinitions(const QString &definitions)
{
    Transaction tr(&test::TestDatabases::instance().company(), "definitions");
    // An empty string inserts nothing, which is how a data row asks for no definition. Rows go in
    // one by one, so their generated IDs keep the order written.
    for (const QString &definition : definitions.split(';', Qt::SkipEmptyParts)) {
        // Each definition must have five space-separated integers; for example, "27 1 5 5 3" is
        // flag 27, FIYAT_MIKTAR 1, a five-digit code, five digits for the value and three of them
        // decimals.
        const QStringList v = definition.split(' ');
        Query::exec(&tr,
                    "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) "
                    "values (:K, :F, :P, :M, :O)",
                    {{"K", v.at(0).toInt()},
                     {"F", v.at(1).toInt()},
                     {"P", v.at(2).toInt()},
                     {"M", v.at(3).toInt()},
                     {"O", v.at(4).toInt()}});
    }
    tr.commit();
}

// Products sold by weight, with the codes a scale barcode carries: DOMATES 00011 at 29,90,
// ZEYTİN 0042 at 150, PEYNİR 123 at 289.
void seedWeighedProducts()
{
    Transaction tr(&test::TestDatabases::instance().company(), "weighed");
    // Every barcode here is short and purely numeric, so it fits the code digits of a scale
    // definition, and the unit is KG.
    const QStringList products {"(5, 'DOMATES', '00011', 'KG', 29.9)", "(6, 'ZEYTİN', '0042', 'KG', 150)",
                                "(7, 'PEYNİR', '123', 'KG', 289)"};
    for (const QString &row : products)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values " + row);
    tr.commit();
}

// Parses a number written as the label prints it, for example "0,750" or "22,43".
Decimal number(const QString &text)
{
    const auto value = numbers::parse(text);
    // When the text cannot be parsed, a fallback Decimal is returned instead of an empty optional,
    // so the caller's QCOMPARE fails rather than dereferencing nothing.
    return value ? *value : Decimal(-1, 0);
}

// What another connection sees committed.
QString committed(const QString &sql = "select ID, STOK_KART_ID, BASIM_ADEDI from BARKOD order by ID")
{
    // Rows come back with '|' between columns and '\n' between rows, a null as an empty cell and
    // no rows as an empty string. That is why label 3 reads "3|2|" and an empty table compares
    // equal to QString().
    return test::TestDatabases::instance().rows(sql);
}

// The names the label grid shows, top to bottom.
QStringList shownNames(const TFrm_Barkod_Yazdir &window)
{
    QStringList names;
    // Reads the view's model, not Tbl_Barkod, so the names follow the grid's current filter and
    // sort.
    const QAbstractItemModel *model = window.etiketGrid->table()->model();
    const int column = window.Tbl_Barkod.fieldIndex("STOK_ADI");
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, column).data().toString();
    return names;
}

// Selects by shown row, so when the grid is sorted or filtered, shownRow need not be the same as
// the row in Tbl_Barkod.
void selectLabelRow(TFrm_Barkod_Yazdir &window, int shownRow, const QString &field = "STOK_ADI")
{
    QTableView *table = window.etiketGrid->table();
    // The table gets focus first, as a user's click would give it, so the key presses the tests
    // send next go to the grid and its cell editors.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(shownRow, window.Tbl_Barkod.fieldIndex(field)));
}

} // namespace

// Each slot is a Qt Test case run between init and cleanup. A *_data slot supplies the rows for
// the case of the same name.
class TestBarkodYazdir : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void acilis();
    void bosListelerdeButonlar();
    void seciliUrunuAktar();
    void tumUrunleriAktar_data();
    void tumUrunleriAktar();
    void seciliUrunuSil_data();
    void seciliUrunuSil();
    void tumUrunleriSil();
    void hucreSatirdanCikincaKaydedilir();
    void filtreSiralamaVeAltBilgi();
    void sablonMenusu();
    void yazdir();
    void eksikSablon();
    void anaPencereKomutu();
    void tartiliEtiket_data();
    void tartiliEtiket();
    void tartiliEtiketKasada_data();
    void tartiliEtiketKasada();

private:
    // Replaces any open label window and logs in only when no login exists, so a test can reopen
    // the window under the same session.
    TFrm_Barkod_Yazdir &openWindow();
    void query(const QString &grup = {}, int order = 1);

    // Declared before m_window, so a destructor would release the window before the login it was
    // built from; cleanup releases them in that order explicitly.
    std::unique_ptr<test::LoggedIn> m_login;
    std::unique_ptr<TFrm_Barkod_Yazdir> m_window;
};

void TestBarkodYazdir::initTestCase()
{
    // Runs once before all cases, so number and date formats and the user catalogue hold for every
    // test.
    formats::applyProcessFormats();
    test::LoggedIn::prepareCatalogue();
}

void TestBarkodYazdir::init()
{
    // Only products are reseeded before each case; labels, definitions and weighed goods are added
    // by the cases that need them.
    seedProducts();
}

void TestBarkodYazdir::cleanup()
{
    // The window is released before the login because it was built from the login's context.
    m_window.reset();
    m_login.reset();
}

TFrm_Barkod_Yazdir &TestBarkodYazdir::openWindow()
{
    // The old window is destroyed before a new one is built, so two label windows never share the
    // login's connections during a test.
    m_window.reset();
    if (!m_login)
        m_login = std::make_unique<test::LoggedIn>();
    AppContext &ctx = m_login->context();
    // Called on the data module before the window is constructed.
    ctx.dm->Para_Ondalik();
    m_window = std::make_unique<TFrm_Barkod_Yazdir>(ctx);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // Failing to activate only logs a warning and the test goes on; focus checks later in the case
    // would then fail instead.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the label window did not become active");
    return *m_window;
}

void TestBarkodYazdir::query(const QString &grup, int order)
{
    UrunAramaPaneli &panel = *m_window->panel;
    // Index -1 leaves no group selected, which the criteria treat as all groups.
    if (grup.isEmpty())
        panel.cb_grup->setCurrentIndex(-1);
    else
        panel.cb_grup->setCurrentIndex(panel.cb_grup->findText(grup));
    (order == 1 ? panel.rb_barkod : panel.rb_urun_adi)->setChecked(true);
    // The product list is filled only by this button, so each call re-reads the database with the
    // criteria set just above.
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QVERIFY(m_window->Tbl_Urun_Liste.isOpen());
}

void TestBarkodYazdir::acilis()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    // Opened with seeded labels, so the label list is already loaded while the product list is
    // still closed.
    QCOMPARE(window.windowTitle(), QString("Barkod Yazdır"));
    QCOMPARE(window.sayfalar->currentIndex(), 0);
    QCOMPARE(window.sayfalar->tabText(0), QString("Ürün Listesi"));
    QCOMPARE(window.sayfalar->tabText(1), QString("Barkod Yazdır"));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!window.Tbl_Urun_Liste.isOpen()); // not until the first "Sorgula"

    // The label list in BARKOD.ID order, with its products' columns; the key is the row's own.
    QCOMPARE(shownNames(window), (QStringList {"DETERJAN", "ŞEKER 1 KG", "ÇAY 500 G"}));
    // Row 0 is label ID 1, whose product is 3 (DETERJAN). This shows that the list keeps the
    // label's own key next to its product's key.
    QCOMPARE(window.Tbl_Barkod.value(0, "ID").toInt(), 1);
    QCOMPARE(window.Tbl_Barkod.value(0, "STOK_KART_ID").toInt(), 3);
    QCOMPARE(window.Tbl_Barkod.value(1, "OZELALAN1").toString(), QString("A"));

    // Showing the window again shows the first page.
    window.sayfalar->setCurrentIndex(1);
    // Hiding and showing again switches back to the "Ürün Listesi" tab, which was left on page 1
    // just before.
    window.hide();
    window.show();
    QCOMPARE(window.sayfalar->currentIndex(), 0);
}

void TestBarkodYazdir::bosListelerdeButonlar()
{
    // The recorder collects every message the window shows, so an empty list at the end proves
    // that no button asked or warned.
    test::MessageRecorder recorder;
    TFrm_Barkod_Yazdir &window = openWindow();
    // Before any "Sorgula" and on an empty list, adding does nothing.
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    QTest::mouseClick(window.bt_tumunu_aktar, Qt::LeftButton);
    // Temizlik holds only product 3; deleting it makes the second query return an empty list that
    // has already been opened once.
    query("Temizlik");
    Transaction tr(&test::TestDatabases::instance().company(), "empty");
    Query::exec(&tr, "delete from STOK where ID = 3");
    tr.commit();
    query("Temizlik");
    QVERIFY(window.Tbl_Urun_Liste.isEmpty());
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    QTest::mouseClick(window.bt_tumunu_aktar, Qt::LeftButton);
    // An empty label list: the deletes do nothing.
    QTest::mouseClick(window.bt_secili_sil, Qt::LeftButton);
    QTest::mouseClick(window.bt_tumunu_sil, Qt::LeftButton);
    // No BARKOD rows were written by any of the six clicks.
    QCOMPARE(committed(), QString());
    QCOMPARE(recorder.texts(), QStringList());
}

void TestBarkodYazdir::seciliUrunuAktar()
{
    TFrm_Barkod_Yazdir &window = openWindow();
    // In Turkish order, row 1 of the name-sorted list is DETERJAN, product 3.
    query("", 2); // by name: ÇAY, DETERJAN, SİMİT, ŞEKER
    // Setting the current index on the grid moves Tbl_Urun_Liste's current record, which the
    // button then reads.
    window.urunGrid->setCurrentIndex(window.urunGrid->model()->index(1, 0));
    QCOMPARE(window.Tbl_Urun_Liste.value("ID").toInt(), 3);
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    // Twice is two rows, each with its own copies.
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    // Each committed row is "ID|STOK_KART_ID|BASIM_ADEDI"; both must be product 3 with one copy,
    // and their two IDs must differ.
    const QStringList rows = committed().split('\n');
    QCOMPARE(rows.size(), 2);
    for (const QString &row : rows)
        QVERIFY2(row.endsWith("|3|1"), qPrintable(row));
    QCOMPARE(shownNames(window), (QStringList {"DETERJAN", "DETERJAN"}));
    // The new row is the current one.
    QCOMPARE(window.etiketGrid->currentSourceRow(), 1);

    // The list is the table: another window shows it after a restart.
    m_window.reset();
    // Dropping the login too drops its connections, so the reopened window reads only what was
    // committed.
    m_login.reset();
    QCOMPARE(shownNames(openWindow()), (QStringList {"DETERJAN", "DETERJAN"}));
}

void TestBarkodYazdir::tumUrunleriAktar_data()
{
    QTest::addColumn<QString>("grup");
    QTest::addColumn<int>("order");
    // The test compares the new rows' product keys joined with '|', for example "2|3|4|1" for ÇAY,
    // DETERJAN, SİMİT, ŞEKER.
    QTest::addColumn<QString>("products"); // STOK_KART_ID in BARKOD.ID order

    // By barcode as text: "8690000000011" (1), "8691234567890" (2), "96385074" (3), "KSV-1042"
    // (4).
    QTest::newRow("all, by barcode") << "" << 1 << "1|2|3|4";
    QTest::newRow("all, by name") << "" << 2 << "2|3|4|1";
    // Gıda holds products 1, 2 and 4; by name that is ÇAY 2, SİMİT 4, ŞEKER 1.
    QTest::newRow("one group, by name") << "Gıda" << 2 << "2|4|1";
    QTest::newRow("other group") << "Temizlik" << 1 << "3";
}

void TestBarkodYazdir::tumUrunleriAktar()
{
    QFETCH(QString, grup);
    QFETCH(int, order);
    QFETCH(QString, products);

    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    query(grup, order);
    // Criteria changed after "Sorgula" do not change what add-all takes: the list as shown.
    window.panel->ed_stok_adi->setText("YOK BÖYLE ÜRÜN");
    QTest::mouseClick(window.bt_tumunu_aktar, Qt::LeftButton);
    const QString added = test::TestDatabases::instance()
                              .rows("select STOK_KART_ID from BARKOD where ID > 3 and BASIM_ADEDI = 1 order by ID")
                              .replace('\n', '|');
    QCOMPARE(added, products);
    // The three seeded labels stay, and one row is added per product in the expected list, for
    // example 3 + 4 = 7 for all products.
    QCOMPARE(window.Tbl_Barkod.recordCount(), 3 + int(products.split('|').size()));
}

void TestBarkodYazdir::seciliUrunuSil_data()
{
    // Any value of 0 or more only switches sorting on; the sort is always by STOK_ADI, descending.
    QTest::addColumn<int>("sortColumn"); // -1: the list's own order
    QTest::addColumn<int>("shownRow");
    QTest::addColumn<QString>("left");

    // BARKOD.ID 2 is product 1: a delete by the product's key would take label row 1.
    QTest::newRow("second row") << -1 << 1 << "1|3|1\n3|2|";
    QTest::newRow("first row") << -1 << 0 << "2|1|2\n3|2|";
    // Sorted by name descending: ŞEKER (ID 2), DETERJAN (ID 1), ÇAY (ID 3).
    QTest::newRow("sorted grid, first shown") << 0 << 0 << "1|3|1\n3|2|";
    // The last shown row in descending name order is ÇAY, label ID 3, so labels 1 and 2 remain.
    QTest::newRow("sorted grid, last shown") << 0 << 2 << "1|3|1\n2|1|2";
}

void TestBarkodYazdir::seciliUrunuSil()
{
    QFETCH(int, sortColumn);
    QFETCH(int, shownRow);
    QFETCH(QString, left);

    seedLabels();
    test::MessageRecorder recorder;
    TFrm_Barkod_Yazdir &window = openWindow();
    window.sayfalar->setCurrentIndex(1);
    if (sortColumn >= 0)
        window.etiketGrid->table()->sortByColumn(window.Tbl_Barkod.fieldIndex("STOK_ADI"), Qt::DescendingOrder);
    // The selection is made on page 1, where the label grid is visible.
    selectLabelRow(window, shownRow);
    QTest::mouseClick(window.bt_secili_sil, Qt::LeftButton);
    QCOMPARE(committed(), left); // without asking
    // Exactly one of the three labels left the list.
    QCOMPARE(window.Tbl_Barkod.recordCount(), 2);
    QCOMPARE(recorder.texts(), QStringList());
}

void TestBarkodYazdir::tumUrunleriSil()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    // Product 1 is deleted by another window: its label row leaves the list but stays in the table.
    Transaction tr(&test::TestDatabases::instance().company(), "other");
    // Another connection deletes product 1 and commits, while the window already has its list
    // open.
    Query::exec(&tr, "delete from STOK where ID = 1");
    tr.commit();
    QTest::mouseClick(window.bt_tumunu_sil, Qt::LeftButton);
    // Label 2 (product 1) is no longer shown, so delete-all leaves it in BARKOD; labels 1 and 3,
    // which were shown, are gone.
    QCOMPARE(committed(), QString("2|1|2"));
    QCOMPARE(window.Tbl_Barkod.recordCount(), 0);
    QCOMPARE(window.etiketGrid->footerLabel("STOK_ADI")->text(), QString("Satır : 0"));
}

void TestBarkodYazdir::hucreSatirdanCikincaKaydedilir()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    window.sayfalar->setCurrentIndex(1);
    QTableView *table = window.etiketGrid->table();
    // Shows the free texts and copies of every label row from another connection; "1|||1" is label
    // 1 with both texts empty and one copy.
    const QString texts = "select ID, OZELALAN1, OZELALAN2, BASIM_ADEDI from BARKOD order by ID";

    // Name and barcode are the product's; the user fills in the free texts and the copies.
    QVERIFY(!(table->model()->index(0, window.Tbl_Barkod.fieldIndex("STOK_ADI")).flags() & Qt::ItemIsEditable));
    QVERIFY(!(table->model()->index(0, window.Tbl_Barkod.fieldIndex("BARKOD")).flags() & Qt::ItemIsEditable));

    // Editing starts on label row 0, shown first in ID order, so its edits land on label ID 1.
    selectLabelRow(window, 0, "OZELALAN1");
    // The first key opens the cell's editor, which takes the keys after it.
    QTest::keyClick(table, 'Y');
    QTest::keyClicks(QApplication::focusWidget(), "erli");
    // Tab moves the editor to the next cell in the same row and writes the typed text to the
    // model.
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab); // to Özel Alan 2 of the same row
    QTest::keyClicks(table->focusWidget(), "Kampanya");
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab);
    selectLabelRow(window, 0, "BASIM_ADEDI");
    // Copies are edited through a spin box, which the cell editor places on the index, so
    // indexWidget finds it.
    table->edit(table->currentIndex());
    auto *copies = qobject_cast<QSpinBox *>(table->indexWidget(table->currentIndex()));
    QVERIFY(copies);
    copies->setValue(12);
    // Another cell of the same row: the value is written, the row not left.
    selectLabelRow(window, 0, "OZELALAN3");
    // Written, not yet committed: nobody else sees it while the row is current.
    QCOMPARE(window.Tbl_Barkod.value(0, "BASIM_ADEDI").toInt(), 12);
    // Every value is still only in the model: the other connection sees all three rows as seeded.
    QCOMPARE(committed(texts), QString("1|||1\n2|A||2\n3|||"));

    // Work another window left pending on the shared edit transaction is not committed with it.
    Query::exec(&m_login->context().dm->Tr_Edit1, "insert into KATEGORI (ID, KATEGORI) values (9, 'Bekleyen')");
    // Moving to another row commits label 1's edits, but the pending category insert must stay
    // uncommitted, as the next two checks show.
    selectLabelRow(window, 1, "OZELALAN1");
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3|||"));
    QCOMPARE(committed("select KATEGORI from KATEGORI where ID = 9"), QString());
    // Rolling back discards the pending insert so that it does not reach later steps.
    m_login->context().dm->Tr_Edit1.rollback();

    // An edit of the last row is committed when the window closes.
    selectLabelRow(window, 2, "OZELALAN2");
    QTest::keyClick(table, 'S');
    QTest::keyClicks(QApplication::focusWidget(), "on");
    // Return ends the edit in the model; the row is still current, so nothing is committed yet.
    QTest::keyClick(table->focusWidget(), Qt::Key_Return);
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3|||"));
    // The close button commits the last row's pending edit.
    QTest::mouseClick(window.bt_kapat, Qt::LeftButton);
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3||Son|"));
}

void TestBarkodYazdir::filtreSiralamaVeAltBilgi()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    window.sayfalar->setCurrentIndex(1);
    EtiketListesiGorunumu &grid = *window.etiketGrid;
    // The footer under the name column counts shown rows; the one under copies sums them.
    QCOMPARE(grid.footerLabel("STOK_ADI")->text(), QString("Satır : 3"));
    QCOMPARE(grid.footerLabel("BASIM_ADEDI")->text(), QString("3")); // 1 + 2 + empty
    QCOMPARE(grid.filterBox("STOK_ADI")->placeholderText(), QString("Ürün arama için tıklayınız ..."));

    // Filters at once, ignoring case by Turkish rules.
    grid.filterBox("STOK_ADI")->setText("şeker");
    QCOMPARE(shownNames(window), QStringList {"ŞEKER 1 KG"});
    QCOMPARE(grid.footerLabel("STOK_ADI")->text(), QString("Satır : 1"));
    QCOMPARE(grid.footerLabel("BASIM_ADEDI")->text(), QString("2"));
    // Clearing the filter shows all three labels again.
    QTest::mouseClick(window.bt_filtre_iptal, Qt::LeftButton);
    QCOMPARE(shownNames(window).size(), 3);

    window.etiketGrid->table()->sortByColumn(window.Tbl_Barkod.fieldIndex("STOK_ADI"), Qt::AscendingOrder);
    QCOMPARE(shownNames(window), (QStringList {"ÇAY 500 G", "DETERJAN", "ŞEKER 1 KG"}));
    // Clearing the sort returns to BARKOD.ID order, which the window opened with.
    QTest::mouseClick(window.bt_siralama_iptal, Qt::LeftButton);
    QCOMPARE(shownNames(window), (QStringList {"DETERJAN", "ŞEKER 1 KG", "ÇAY 500 G"}));

    // "Kayıt Ara": the filter cleared, typing goes to the barcode filter.
    grid.filterBox("STOK_ADI")->setText("çay");
    // The button first clears the name filter, so all three rows are shown again before the
    // barcode filter is typed into.
    QTest::mouseClick(window.bt_kayit_ara, Qt::LeftButton);
    QCOMPARE(shownNames(window).size(), 3);
    QCOMPARE(QApplication::focusWidget(), grid.filterBox("BARKOD"));
    // "963" matches only DETERJAN's barcode, 96385074.
    QTest::keyClicks(QApplication::focusWidget(), "963");
    QCOMPARE(shownNames(window), QStringList {"DETERJAN"});
}

void TestBarkodYazdir::sablonMenusu()
{
    TFrm_Barkod_Yazdir &window = openWindow();
    const QList<QAction *> entries = window.sablonMenusu->actions();
    // Entries are numbered from 1, so entry n is action n - 1.
    QCOMPARE(entries.size(), 37);
    for (int n = 1; n <= 37; ++n)
        QCOMPARE(entries[n - 1]->text(), QString("Etiket Şablon - %1").arg(n));
    QCOMPARE(window.bt_etiket_yazdir->menu(), window.sablonMenusu);
    // No leading zeros: entry 7 is the file 7.fr3.
    QVERIFY(window.sablonYolu(7).endsWith("/Rapor/Barkod/7.fr3"));
}

void TestBarkodYazdir::yazdir()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    // The template is placed under the login's program directory, where sablonYolu looks.
    const QDir barkod(m_login->programDir().filePath("Rapor/Barkod"));
    QVERIFY(QDir().mkpath(barkod.path()));
    // An old file is removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(barkod.filePath("13.fr3"));
    QVERIFY(QFile::copy(KASIVA_TEMPLATE_DIR "/Barkod/13.fr3", barkod.filePath("13.fr3")));

    // A copies cell still being typed counts: the list is written and read before it is printed.
    window.sayfalar->setCurrentIndex(1);
    QTableView *table = window.etiketGrid->table();
    selectLabelRow(window, 0, "BASIM_ADEDI");
    table->edit(table->currentIndex());
    auto *copies = qobject_cast<QSpinBox *>(table->indexWidget(table->currentIndex()));
    QVERIFY(copies);
    // The value is only in the editor and not yet in the model when printing starts.
    copies->setValue(4);

    int pages = -1;
    const test::ModalRun run
        = test::runModal<reports::ReportPreview>([&] { window.sablonMenusu->actions().at(12)->trigger(); },
                                                 [&](reports::ReportPreview &preview) {
                                                     // Pages are laid out after the preview opens, so the
                                                     // count is polled until it is above zero.
                                                     QTRY_VERIFY(preview.previewWidget()->pageCount() > 0);
                                                     pages = preview.previewWidget()->pageCount();
                                                     preview.reject();
                                                 });
    QVERIFY(run.ok());
    // One roll label a page: 4 + 2 + 1 (empty copies print once).
    QCOMPARE(pages, 7);
    // Printing committed label 1's copies as 4; the other rows are unchanged.
    QCOMPARE(committed(), QString("1|3|4\n2|1|2\n3|2|"));
    QCOMPARE(window.Tbl_Barkod.value(0, "BASIM_ADEDI").toInt(), 4);
}

void TestBarkodYazdir::eksikSablon()
{
    test::MessageRecorder recorder;
    TFrm_Barkod_Yazdir &window = openWindow();
    // sablonYolu(5) is the file that action 4 opens.
    QFile::remove(window.sablonYolu(5));
    window.sablonMenusu->actions().at(4)->trigger();
    // A single message names the missing file, and no preview opens.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith("Etiket şablonu bulunamadı:"), qPrintable(recorder.texts().first()));
    QVERIFY(recorder.texts().first().endsWith("5.fr3"));
}

void TestBarkodYazdir::anaPencereKomutu()
{
    test::MessageRecorder recorder;
    test::MainWindow cashier;
    // Logs in as the "kasiyer" user, who is not allowed to open the label window.
    QVERIFY(cashier.start("kasiyer"));
    cashier.window()->command("Barkod Yazdır")->trigger();
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    // A user without rights gets only the message and no window instance.
    QVERIFY(!SingleInstance<TFrm_Barkod_Yazdir>::isOpen());
    cashier.stop();

    test::MainWindow admin;
    QVERIFY(admin.start());
    admin.window()->command("Barkod Yazdır")->trigger();
    // A QPointer, so the check at the end can tell when the window has been destroyed.
    QPointer<TFrm_Barkod_Yazdir> window = SingleInstance<TFrm_Barkod_Yazdir>::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // A second trigger while the window is open reuses the same instance instead of opening
    // another.
    admin.window()->command("Barkod Yazdır")->trigger();
    QCOMPARE(SingleInstance<TFrm_Barkod_Yazdir>::current(), window.data());
    QTest::keyClick(window->urunGrid, Qt::Key_Escape);
    // Escape closes the window and destroys it; the check is polled because the object may be
    // deleted later in the event loop.
    QTRY_VERIFY(!window);
}

void TestBarkodYazdir::tartiliEtiket_data()
{
    QTest::addColumn<QString>("definitions");
    QTest::addColumn<QString>("code"); // the product's barcode
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("weight"); // as typed into Özel Alan 1
    QTest::addColumn<QString>("barcode"); // empty: none
    QTest::addColumn<QString>("printedWeight");
    QTest::addColumn<QString>("total"); // empty: none
    QTest::addColumn<QString>("note");

    // Flag 27, FIYAT_MIKTAR 1, a five-digit product code, five value digits and three decimals;
    // 0,750 kg becomes "00750" after "27" and "00011", and a final check digit makes 13.
    const QString demo = "27 1 5 5 3";
    // 29,90 x 0,750 = 22,425: half a kuruş goes up, as the till's line does.
    QTest::newRow("demo definition") << demo << "00011"
                                     << "29.90"
                                     << "0,750"
                                     << "2700011007507"
                                     << "0,750"
                                     << "22.43"
                                     << "";
    QTest::newRow("dot and kg") << demo << "00011"
                                << "29.90"
                                << " 0.750 kg"
                                << "2700011007507"
                                << "0,750"
                                << "22.43"
                                << "";
    // "1,5" is padded to three decimals: 1,500 is written as "01500", and 29,90 × 1,5 = 44,85.
    QTest::newRow("fewer decimals typed") << demo << "00011"
                                          << "29.90"
                                          << "1,5"
                                          << "2700011015007"
                                          << "1,500"
                                          << "44.85"
                                          << "";
    // "0042" has four digits, so the first definition, which needs five, does not fit, and the
    // second, with four code digits and two decimals, is used: "29" + "0042" + "00125" plus one
    // check digit.
    QTest::newRow("the first definition that fits") << demo + ";29 1 4 5 2"
                                                    << "0042"
                                                    << "150"
                                                    << "1,25"
                                                    << "290042001251"
                                                    << "1,25"
                                                    << "187.50"
                                                    << "";
    // FIYAT_MIKTAR 2, which the row name calls a price definition, gives no barcode for a weight,
    // but the weight and total are still printed.
    QTest::newRow("a price definition carries no weight") << "28 2 5 5 3"
                                                          << "00011"
                                                          << "29.90"
                                                          << "0,750"
                                                          << ""
                                                          << "0,750"
                                                          << "22.43"
                                                          << "Terazi barkodu tanımlı değil";
    QTest::newRow("no definition") << ""
                                   << "00011"
                                   << "29.90"
                                   << "0,750"
                                   << ""
                                   << "0,750"
                                   << "22.43"
                                   << "Terazi barkodu tanımlı değil";
    // The till decodes flag 27 with its first definition, the price one.
    QTest::newRow("second definition of a flag") << "27 2 5 5 3;" + demo << "00011"
                                                 << "29.90"
                                                 << "0,750"
                                                 << ""
                                                 << "0,750"
                                                 << "22.43"
                                                 << "Terazi barkodu tanımlı değil";
    // A 13-digit code does not fit the five code digits, so no barcode is made; the total is still
    // 7 × 0,750 = 5,25.
    QTest::newRow("code longer than its digits") << demo << "8690000000011"
                                                 << "7"
                                                 << "0,750"
                                                 << ""
                                                 << "0,750"
                                                 << "5.25"
                                                 << "Ürün kodu terazi barkoduna uymuyor";
    QTest::newRow("code with letters") << demo << "AB123"
                                       << "7"
                                       << "0,750"
                                       << ""
                                       << "0,750"
                                       << "5.25"
                                       << "Ürün kodu terazi barkoduna uymuyor";
    // 0,7505 needs four decimals but the definition has three; the total rounds 29,90 × 0,7505 =
    // 22,43995 to 22,44.
    QTest::newRow("more decimals than the definition") << demo << "00011"
                                                       << "29.90"
                                                       << "0,7505"
                                                       << ""
                                                       << "0,7505"
                                                       << "22.44"
                                                       << "Ağırlık terazi barkoduna sığmıyor";
    // 100 kg with three decimals is 100000, six digits, which does not fit the five value digits.
    QTest::newRow("heavier than its digits") << demo << "00011"
                                             << "29.90"
                                             << "100"
                                             << ""
                                             << "100"
                                             << "2990.00"
                                             << "Ağırlık terazi barkoduna sığmıyor";
    QTest::newRow("no weight") << demo << "00011"
                               << "29.90"
                               << ""
                               << ""
                               << ""
                               << ""
                               << "Net ağırlık yazılmamış";
    // Unreadable text is printed as typed, and no total is made.
    QTest::newRow("not a weight") << demo << "00011"
                                  << "29.90"
                                  << "yarım kilo"
                                  << ""
                                  << "yarım kilo"
                                  << ""
                                  << "Net ağırlık okunamadı";
    // A zero weight is treated like unreadable text: no barcode and no total.
    QTest::newRow("zero") << demo << "00011"
                          << "29.90"
                          << "0"
                          << ""
                          << "0"
                          << ""
                          << "Net ağırlık okunamadı";
}

// What a weighed-goods label prints from a product, its price, the typed weight and the
// shop's definitions as stored.
void TestBarkodYazdir::tartiliEtiket()
{
    QFETCH(QString, definitions);
    QFETCH(QString, code);
    QFETCH(QString, price);
    QFETCH(QString, weight);
    QFETCH(QString, barcode);
    QFETCH(QString, printedWeight);
    QFETCH(QString, total);
    QFETCH(QString, note);

    // Definitions are committed first, so the transaction opened next reads them as stored.
    seedDefinitions(definitions);
    Transaction tr(&test::TestDatabases::instance().company(), "read");
    // Reads all definitions through tr and builds the label. The price string must parse, because
    // the optional from fromString is dereferenced.
    const tartili_etiket::Etiket etiket = tartili_etiket::hazirla(
        tartili_etiket::tanimlar(tr), code, QVariant::fromValue(*Decimal::fromString(price)), weight);
    QCOMPARE(etiket.barkod, barcode);
    QCOMPARE(etiket.agirlik, printedWeight);
    // The total is optional; when absent, it compares as an empty string, matching the empty cells
    // in the data.
    QCOMPARE(etiket.tutar ? etiket.tutar->toString() : QString(), total);
    QCOMPARE(etiket.not_, note);
}

void TestBarkodYazdir::tartiliEtiketKasada_data()
{
    QTest::addColumn<QString>("definition"); // empty: none
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("weight"); // Özel Alan 1
    QTest::addColumn<QString>("printedWeight");
    QTest::addColumn<QString>("printedTotal");
    // zbarimg reports each barcode as "SYMBOLOGY:data", and this column is the part before the
    // colon.
    QTest::addColumn<QString>("symbology"); // as zbarimg names it; empty: no barcode, the reason instead

    // 29,90 × 0,750 = 22,425, rounded up to 22,43. The full code is 13 digits, read back as
    // EAN-13.
    QTest::newRow("13 digits") << "27 1 5 5 3"
                               << "DOMATES"
                               << "0,750"
                               << "0,750 kg"
                               << "22,43 TL"
                               << "EAN-13";
    // "29" + "0042" + "00125" plus a check digit is 12 digits, so the label uses CODE-128.
    QTest::newRow("two decimals") << "29 1 4 5 2"
                                  << "ZEYTİN"
                                  << "1,25"
                                  << "1,25 kg"
                                  << "187,50 TL"
                                  << "CODE-128";
    // PEYNİR at 289 × 1,25 = 361,25. "27" + "123" + "125" plus a check digit is nine characters.
    QTest::newRow("nine characters") << "27 1 3 3 2"
                                     << "PEYNİR"
                                     << "1.25 kg"
                                     << "1,25 kg"
                                     << "361,25 TL"
                                     << "CODE-128";
    QTest::newRow("no definition") << ""
                                   << "DOMATES"
                                   << "0,750"
                                   << "0,750 kg"
                                   << "22,43 TL"
                                   << "";
}

// The weighed-goods label as a shop uses it: printed through template 36, its barcode read
// by a scanner and scanned at the till, whose line sells the weight the label shows at the
// price the label shows. Without a definition the label carries no barcode at all.
void TestBarkodYazdir::tartiliEtiketKasada()
{
    QFETCH(QString, definition);
    QFETCH(QString, product);
    QFETCH(QString, weight);
    QFETCH(QString, printedWeight);
    QFETCH(QString, printedTotal);
    QFETCH(QString, symbology);
    // Reading barcodes needs pdftoppm and zbarimg on the machine; without them the case fails
    // here.
    QVERIFY2(reports::barkod_okuma::toolsFound(), "pdftoppm ve zbarimg gerekli (poppler-utils, zbar-tools)");

    seedDefinitions(definition);
    seedWeighedProducts();
    Transaction tr(&test::TestDatabases::instance().company(), "label");
    // The product's ID is looked up by name because seedWeighedProducts fixes it per product.
    const int productId = Query::scalar(&tr, "select ID from STOK where STOK_ADI = :N", {{"N", product}}).toInt();
    // The label row has no ID, so the generator supplies it. Özel Alan 1 carries the weight
    // exactly as the data row types it.
    Query::exec(&tr,
                "insert into BARKOD (STOK_KART_ID, BASIM_ADEDI, OZELALAN1, OZELALAN2) values (:S, 1, :W, '20.12.2026')",
                {{"S", productId}, {"W", weight}});
    tr.commit();

    TFrm_Barkod_Yazdir &window = openWindow();
    // Called before the template is loaded and prepared, so the report has the committed label row
    // to lay out.
    window.Etiketleri_Bagla();
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(m_login->context()).frxReport;
    QVERIFY(engine.loadFromFile(KASIVA_TEMPLATE_DIR "/Barkod/36.fr3"));
    const reports::LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(reports::ReportEngine::describeIssues(layout.issues)));
    // One label with one copy fills exactly one page.
    QCOMPARE(layout.pages.size(), 1);
    QStringList texts;
    for (const reports::PlacedItem &item : layout.pages.first().items)
        texts << item.text;
    QVERIFY2(texts.contains(printedWeight), qPrintable(texts.join(" | ")));

    reports::barkod_okuma::Okunan read;
    QString error;
    // The laid-out page is rendered and scanned; a failed read stops the case with the tool's
    // error text.
    QVERIFY2(reports::barkod_okuma::oku(engine, layout, &read, &error), qPrintable(error));
    if (symbology.isEmpty()) {
        QVERIFY2(texts.contains("Terazi barkodu tanımlı değil"), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains(printedTotal), qPrintable(texts.join(" | ")));
        QCOMPARE(read.barcodes, QStringList());
        // One page was read and no barcode was found on it, so its decoded text is empty.
        QCOMPARE(read.pages, QStringList {QString()});
        return;
    }
    QCOMPARE(read.barcodes.size(), 1);
    // section(':', 0, 0) is the text before the first colon; section(':', 1) is everything after
    // it.
    QCOMPARE(read.barcodes.first().section(':', 0, 0), symbology);
    const QString scanned = read.barcodes.first().section(':', 1);

    // The label window and its login are released before the till starts its own session.
    m_window.reset();
    m_login.reset();
    test::MainWindow till;
    QVERIFY(till.start());
    // The scanned text goes to the till just as a scanner would send it.
    till.scan(scanned);
    // The line is committed beside the screen; another connection sees it once it is.
    QString line;
    // Polled until the till's committed line shows up on another connection, then read as STOK_ID,
    // MIKTAR, TUTAR.
    QTRY_VERIFY((line = test::TestDatabases::instance().rows("select STOK_ID, MIKTAR, TUTAR from TMP_SATIS")).size()
                > 0);
    till.stop();
    const QStringList cells = line.split('|');
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.at(0).toInt(), productId);
    // chopped(3) removes " kg" or " TL", so "0,750 kg" compares as 0,750: the till sells the
    // weight the label shows.
    QCOMPARE(*Decimal::fromString(cells.at(1)), number(printedWeight.chopped(3)));
    QVERIFY2(texts.contains(printedTotal), qPrintable(texts.join(" | ")));
    // The line's amount must equal the printed total, for example 22,43 for 0,750 kg of DOMATES.
    QCOMPARE(*Decimal::fromString(cells.at(2)), number(printedTotal.chopped(3)));
}

KASIVA_TEST_MAIN(TestBarkodYazdir)
#include "tst_barkod_yazdir.moc"
