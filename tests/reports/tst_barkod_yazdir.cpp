// The label window over a real company database: products put on the label list one by
// one and all at once (in the list's order), the right label row deleted whatever the
// keys of the rows and their products, all shown rows deleted, cell edits committed when
// the row is left, the template menu, printing the list as stored, a missing template,
// and the main window's command.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "barkod_yazdir.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "etiket_listesi_gorunumu.h"
#include "formats.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "report_preview.h"
#include "single_instance.h"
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
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "seed");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (1, 'Gıda')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (2, 'Temizlik')");
    const QStringList products{"(1, 'ŞEKER 1 KG', '8690000000011', 1, 15, 20)",
                               "(2, 'ÇAY 500 G', '8691234567890', 1, 100, 129.9)",
                               "(3, 'DETERJAN', '96385074', 2, 60, 89.5)",
                               "(4, 'SİMİT', 'KSV-1042', 1, 5, 7)"};
    for (const QString &row : products)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, ALIS_FIYAT, SATIS_FIYAT) values " + row);
    Query::scalar(&tr, "select gen_id(GEN_STOK_ID, 4 - gen_id(GEN_STOK_ID, 0)) from rdb$database");
    Query::exec(&tr, "insert into STOK_HAREKET (STOK_ID, TARIH, MIKTAR, FIYAT, GIRIS_CIKIS) values (4, current_date, 10, 5, 1)");
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000001')");
    tr.commit();
}

// Label rows whose keys are not their products' keys: BARKOD.ID 1 is product 3, 2 is 1, 3 is 2.
void seedLabels()
{
    Transaction tr(&test::TestDatabases::instance().company(), "labels");
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI) values (1, 3, 1)");
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI, OZELALAN1) values (2, 1, 2, 'A')");
    Query::exec(&tr, "insert into BARKOD (ID, STOK_KART_ID, BASIM_ADEDI) values (3, 2, null)");
    Query::scalar(&tr, "select gen_id(GEN_BARKOD_ID, 3 - gen_id(GEN_BARKOD_ID, 0)) from rdb$database");
    tr.commit();
}

// What another connection sees committed.
QString committed(const QString &sql = "select ID, STOK_KART_ID, BASIM_ADEDI from BARKOD order by ID")
{
    return test::TestDatabases::instance().rows(sql);
}

// The names the label grid shows, top to bottom.
QStringList shownNames(const TFrm_Barkod_Yazdir &window)
{
    QStringList names;
    const QAbstractItemModel *model = window.etiketGrid->table()->model();
    const int column = window.Tbl_Barkod.fieldIndex("STOK_ADI");
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, column).data().toString();
    return names;
}

void selectLabelRow(TFrm_Barkod_Yazdir &window, int shownRow, const QString &field = "STOK_ADI")
{
    QTableView *table = window.etiketGrid->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(shownRow, window.Tbl_Barkod.fieldIndex(field)));
}

} // namespace

class TestBarkodYazdir : public QObject
{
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

private:
    TFrm_Barkod_Yazdir &openWindow();
    void query(const QString &grup = {}, int order = 1);

    std::unique_ptr<test::LoggedIn> m_login;
    std::unique_ptr<TFrm_Barkod_Yazdir> m_window;
};

void TestBarkodYazdir::initTestCase()
{
    formats::applyProcessFormats();
    test::LoggedIn::prepareCatalogue();
}

void TestBarkodYazdir::init()
{
    seedProducts();
}

void TestBarkodYazdir::cleanup()
{
    m_window.reset();
    m_login.reset();
}

TFrm_Barkod_Yazdir &TestBarkodYazdir::openWindow()
{
    m_window.reset();
    if (!m_login)
        m_login = std::make_unique<test::LoggedIn>();
    AppContext &ctx = m_login->context();
    ctx.dm->Para_Ondalik();
    m_window = std::make_unique<TFrm_Barkod_Yazdir>(ctx);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the label window did not become active");
    return *m_window;
}

void TestBarkodYazdir::query(const QString &grup, int order)
{
    UrunAramaPaneli &panel = *m_window->panel;
    if (grup.isEmpty())
        panel.cb_grup->setCurrentIndex(-1);
    else
        panel.cb_grup->setCurrentIndex(panel.cb_grup->findText(grup));
    (order == 1 ? panel.rb_barkod : panel.rb_urun_adi)->setChecked(true);
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QVERIFY(m_window->Tbl_Urun_Liste.isOpen());
}

void TestBarkodYazdir::acilis()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    QCOMPARE(window.windowTitle(), QString("Barkod Yazdır"));
    QCOMPARE(window.sayfalar->currentIndex(), 0);
    QCOMPARE(window.sayfalar->tabText(0), QString("Ürün Listesi"));
    QCOMPARE(window.sayfalar->tabText(1), QString("Barkod Yazdır"));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!window.Tbl_Urun_Liste.isOpen()); // not until the first "Sorgula"

    // The label list in BARKOD.ID order, with its products' columns; the key is the row's own.
    QCOMPARE(shownNames(window), (QStringList{"DETERJAN", "ŞEKER 1 KG", "ÇAY 500 G"}));
    QCOMPARE(window.Tbl_Barkod.value(0, "ID").toInt(), 1);
    QCOMPARE(window.Tbl_Barkod.value(0, "STOK_KART_ID").toInt(), 3);
    QCOMPARE(window.Tbl_Barkod.value(1, "OZELALAN1").toString(), QString("A"));

    // Showing the window again shows the first page.
    window.sayfalar->setCurrentIndex(1);
    window.hide();
    window.show();
    QCOMPARE(window.sayfalar->currentIndex(), 0);
}

void TestBarkodYazdir::bosListelerdeButonlar()
{
    test::MessageRecorder recorder;
    TFrm_Barkod_Yazdir &window = openWindow();
    // Before any "Sorgula" and on an empty list, adding does nothing.
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    QTest::mouseClick(window.bt_tumunu_aktar, Qt::LeftButton);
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
    QCOMPARE(committed(), QString());
    QCOMPARE(recorder.texts(), QStringList());
}

void TestBarkodYazdir::seciliUrunuAktar()
{
    TFrm_Barkod_Yazdir &window = openWindow();
    query("", 2); // by name: ÇAY, DETERJAN, SİMİT, ŞEKER
    window.urunGrid->setCurrentIndex(window.urunGrid->model()->index(1, 0));
    QCOMPARE(window.Tbl_Urun_Liste.value("ID").toInt(), 3);
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    // Twice is two rows, each with its own copies.
    QTest::mouseClick(window.bt_secili_aktar, Qt::LeftButton);
    const QStringList rows = committed().split('\n');
    QCOMPARE(rows.size(), 2);
    for (const QString &row : rows)
        QVERIFY2(row.endsWith("|3|1"), qPrintable(row));
    QCOMPARE(shownNames(window), (QStringList{"DETERJAN", "DETERJAN"}));
    // The new row is the current one.
    QCOMPARE(window.etiketGrid->currentSourceRow(), 1);

    // The list is the table: another window shows it after a restart.
    m_window.reset();
    m_login.reset();
    QCOMPARE(shownNames(openWindow()), (QStringList{"DETERJAN", "DETERJAN"}));
}

void TestBarkodYazdir::tumUrunleriAktar_data()
{
    QTest::addColumn<QString>("grup");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("products"); // STOK_KART_ID in BARKOD.ID order

    QTest::newRow("all, by barcode") << "" << 1 << "1|2|3|4";
    QTest::newRow("all, by name") << "" << 2 << "2|3|4|1";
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
    QCOMPARE(window.Tbl_Barkod.recordCount(), 3 + int(products.split('|').size()));
}

void TestBarkodYazdir::seciliUrunuSil_data()
{
    QTest::addColumn<int>("sortColumn"); // -1: the list's own order
    QTest::addColumn<int>("shownRow");
    QTest::addColumn<QString>("left");

    // BARKOD.ID 2 is product 1: a delete by the product's key would take label row 1.
    QTest::newRow("second row") << -1 << 1 << "1|3|1\n3|2|";
    QTest::newRow("first row") << -1 << 0 << "2|1|2\n3|2|";
    // Sorted by name descending: ŞEKER (ID 2), DETERJAN (ID 1), ÇAY (ID 3).
    QTest::newRow("sorted grid, first shown") << 0 << 0 << "1|3|1\n3|2|";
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
    selectLabelRow(window, shownRow);
    QTest::mouseClick(window.bt_secili_sil, Qt::LeftButton);
    QCOMPARE(committed(), left); // without asking
    QCOMPARE(window.Tbl_Barkod.recordCount(), 2);
    QCOMPARE(recorder.texts(), QStringList());
}

void TestBarkodYazdir::tumUrunleriSil()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    // Product 1 is deleted by another window: its label row leaves the list but stays in the table.
    Transaction tr(&test::TestDatabases::instance().company(), "other");
    Query::exec(&tr, "delete from STOK where ID = 1");
    tr.commit();
    QTest::mouseClick(window.bt_tumunu_sil, Qt::LeftButton);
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
    const QString texts = "select ID, OZELALAN1, OZELALAN2, BASIM_ADEDI from BARKOD order by ID";

    // Name and barcode are the product's; the user fills in the free texts and the copies.
    QVERIFY(!(table->model()->index(0, window.Tbl_Barkod.fieldIndex("STOK_ADI")).flags() & Qt::ItemIsEditable));
    QVERIFY(!(table->model()->index(0, window.Tbl_Barkod.fieldIndex("BARKOD")).flags() & Qt::ItemIsEditable));

    selectLabelRow(window, 0, "OZELALAN1");
    // The first key opens the cell's editor, which takes the keys after it.
    QTest::keyClick(table, 'Y');
    QTest::keyClicks(QApplication::focusWidget(), "erli");
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab); // to Özel Alan 2 of the same row
    QTest::keyClicks(table->focusWidget(), "Kampanya");
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab);
    selectLabelRow(window, 0, "BASIM_ADEDI");
    table->edit(table->currentIndex());
    auto *copies = qobject_cast<QSpinBox *>(table->indexWidget(table->currentIndex()));
    QVERIFY(copies);
    copies->setValue(12);
    // Another cell of the same row: the value is written, the row not left.
    selectLabelRow(window, 0, "OZELALAN3");
    // Written, not yet committed: nobody else sees it while the row is current.
    QCOMPARE(window.Tbl_Barkod.value(0, "BASIM_ADEDI").toInt(), 12);
    QCOMPARE(committed(texts), QString("1|||1\n2|A||2\n3|||"));

    // Work another window left pending on the shared edit transaction is not committed with it.
    Query::exec(&m_login->context().dm->Tr_Edit1, "insert into KATEGORI (ID, KATEGORI) values (9, 'Bekleyen')");
    selectLabelRow(window, 1, "OZELALAN1");
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3|||"));
    QCOMPARE(committed("select KATEGORI from KATEGORI where ID = 9"), QString());
    m_login->context().dm->Tr_Edit1.rollback();

    // An edit of the last row is committed when the window closes.
    selectLabelRow(window, 2, "OZELALAN2");
    QTest::keyClick(table, 'S');
    QTest::keyClicks(QApplication::focusWidget(), "on");
    QTest::keyClick(table->focusWidget(), Qt::Key_Return);
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3|||"));
    QTest::mouseClick(window.bt_kapat, Qt::LeftButton);
    QCOMPARE(committed(texts), QString("1|Yerli|Kampanya|12\n2|A||2\n3||Son|"));
}

void TestBarkodYazdir::filtreSiralamaVeAltBilgi()
{
    seedLabels();
    TFrm_Barkod_Yazdir &window = openWindow();
    window.sayfalar->setCurrentIndex(1);
    EtiketListesiGorunumu &grid = *window.etiketGrid;
    QCOMPARE(grid.footerLabel("STOK_ADI")->text(), QString("Satır : 3"));
    QCOMPARE(grid.footerLabel("BASIM_ADEDI")->text(), QString("3")); // 1 + 2 + empty
    QCOMPARE(grid.filterBox("STOK_ADI")->placeholderText(), QString("Ürün arama için tıklayınız ..."));

    // Filters at once, ignoring case by Turkish rules.
    grid.filterBox("STOK_ADI")->setText("şeker");
    QCOMPARE(shownNames(window), QStringList{"ŞEKER 1 KG"});
    QCOMPARE(grid.footerLabel("STOK_ADI")->text(), QString("Satır : 1"));
    QCOMPARE(grid.footerLabel("BASIM_ADEDI")->text(), QString("2"));
    QTest::mouseClick(window.bt_filtre_iptal, Qt::LeftButton);
    QCOMPARE(shownNames(window).size(), 3);

    window.etiketGrid->table()->sortByColumn(window.Tbl_Barkod.fieldIndex("STOK_ADI"), Qt::AscendingOrder);
    QCOMPARE(shownNames(window), (QStringList{"ÇAY 500 G", "DETERJAN", "ŞEKER 1 KG"}));
    QTest::mouseClick(window.bt_siralama_iptal, Qt::LeftButton);
    QCOMPARE(shownNames(window), (QStringList{"DETERJAN", "ŞEKER 1 KG", "ÇAY 500 G"}));

    // "Kayıt Ara": the filter cleared, typing goes to the barcode filter.
    grid.filterBox("STOK_ADI")->setText("çay");
    QTest::mouseClick(window.bt_kayit_ara, Qt::LeftButton);
    QCOMPARE(shownNames(window).size(), 3);
    QCOMPARE(QApplication::focusWidget(), grid.filterBox("BARKOD"));
    QTest::keyClicks(QApplication::focusWidget(), "963");
    QCOMPARE(shownNames(window), QStringList{"DETERJAN"});
}

void TestBarkodYazdir::sablonMenusu()
{
    TFrm_Barkod_Yazdir &window = openWindow();
    const QList<QAction *> entries = window.sablonMenusu->actions();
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
    const QDir barkod(m_login->programDir().filePath("Rapor/Barkod"));
    QVERIFY(QDir().mkpath(barkod.path()));
    QFile::remove(barkod.filePath("13.fr3"));
    QVERIFY(QFile::copy(KASIVA_TEMPLATE_DIR "/Barkod/13.fr3", barkod.filePath("13.fr3")));

    // A copies cell still being typed counts: the list is written and read before it is printed.
    window.sayfalar->setCurrentIndex(1);
    QTableView *table = window.etiketGrid->table();
    selectLabelRow(window, 0, "BASIM_ADEDI");
    table->edit(table->currentIndex());
    auto *copies = qobject_cast<QSpinBox *>(table->indexWidget(table->currentIndex()));
    QVERIFY(copies);
    copies->setValue(4);

    int pages = -1;
    const test::ModalRun run = test::runModal<reports::ReportPreview>(
        [&] { window.sablonMenusu->actions().at(12)->trigger(); },
        [&](reports::ReportPreview &preview) {
            QTRY_VERIFY(preview.previewWidget()->pageCount() > 0);
            pages = preview.previewWidget()->pageCount();
            preview.reject();
        });
    QVERIFY(run.ok());
    // One roll label a page: 4 + 2 + 1 (empty copies print once).
    QCOMPARE(pages, 7);
    QCOMPARE(committed(), QString("1|3|4\n2|1|2\n3|2|"));
    QCOMPARE(window.Tbl_Barkod.value(0, "BASIM_ADEDI").toInt(), 4);
}

void TestBarkodYazdir::eksikSablon()
{
    test::MessageRecorder recorder;
    TFrm_Barkod_Yazdir &window = openWindow();
    QFile::remove(window.sablonYolu(5));
    window.sablonMenusu->actions().at(4)->trigger();
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith("Etiket şablonu bulunamadı:"), qPrintable(recorder.texts().first()));
    QVERIFY(recorder.texts().first().endsWith("5.fr3"));
}

void TestBarkodYazdir::anaPencereKomutu()
{
    test::MessageRecorder recorder;
    test::MainWindow cashier;
    QVERIFY(cashier.start("kasiyer"));
    cashier.window()->command("Barkod Yazdır")->trigger();
    QCOMPARE(recorder.texts(), QStringList{"Yetkiniz Yok !"});
    QVERIFY(!SingleInstance<TFrm_Barkod_Yazdir>::isOpen());
    cashier.stop();

    test::MainWindow admin;
    QVERIFY(admin.start());
    admin.window()->command("Barkod Yazdır")->trigger();
    QPointer<TFrm_Barkod_Yazdir> window = SingleInstance<TFrm_Barkod_Yazdir>::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    admin.window()->command("Barkod Yazdır")->trigger();
    QCOMPARE(SingleInstance<TFrm_Barkod_Yazdir>::current(), window.data());
    QTest::keyClick(window->urunGrid, Qt::Key_Escape);
    QTRY_VERIFY(!window);
}

KASIVA_TEST_MAIN(TestBarkodYazdir)
#include "tst_barkod_yazdir.moc"
