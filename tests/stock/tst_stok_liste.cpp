// The product list and the product card over a real company database: the search
// panel's criteria as the list shows them, the card's create / copy / edit / view with
// what other connections then see committed, deleting, the saved flags that rebuild the
// till's buttons, and the list exported to a workbook that Gnumeric reads back.

#include "ana_form.h"
#include "app_context.h"
#include "app_error.h"
#include "application.h"
#include "birim.h"
#include "data_grid.h"
#include "datamodul.h"
#include "formats.h"
#include "gnumeric_book.h"
#include "islem.h"
#include "kategori.h"
#include "kdv_orani_kutusu.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "resim_kutusu.h"
#include "shareket_liste.h"
#include "single_instance.h"
#include "stok_kart.h"
#include "stok_liste.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "urun_arama_paneli.h"
#include "urun_butonlari.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

// Texts compared word for word with what the card and the list raise: a barcode already in use, a
// product with movements, and the delete question.
const QString kTaken = "Ürün Barkod Kodu Mevcut !";
const QString kMoved = "Hareket gören kayıt silinemez !";
const QString kDeleteQuestion = "Seçili kaydı silmek istiyor musunuz ?";

// Groups 1 Gıda, 2 Meyve, 3 Kırtasiye. Product 1 has moved (in 10, out 2.5). Products 5
// and 7 have no VAT rate the till can read; a new product starts at 20 %.
void seedProducts()
{
    // clearCompany runs before the inserts, which use fixed keys.
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "seed");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (1, 'Gıda')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (2, 'Meyve')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (3, 'Kırtasiye')");
    Query::exec(&tr, "insert into BIRIM (BIRIM) values ('ADET')");
    Query::exec(&tr, "insert into BIRIM (BIRIM) values ('KG')");
    // Columns, as in the insert below: ID, name, barcode, group, purchase price, sale price,
    // KISAYOL, unit and KDV as text. 'xABCy' and 'abc' differ in case, '100_A' and '100XA' differ
    // only where '_' can match any character, product 4 holds a quote and product 7 is lower case
    // with KDV 'yok'.
    const QStringList products {"(1, 'ŞEKER 1 KG', '8690000000011', 1, 12.5, 20, 1, 'KG', '1')",
                                "(2, 'İNCİR', 'xABCy', 2, 30, 45.75, 0, 'KG', '10')",
                                "(3, 'IRMAK UNU', 'abc', 1, 8, 11, 0, 'ADET', '1')",
                                "(4, 'D''ARCY ÇAY', '555', null, 50, 70, 0, 'ADET', '20')",
                                "(5, 'YÜZDE %50 İNDİRİM', '100_A', null, 1, 2, 0, 'ADET', null)",
                                "(6, 'KALEM', '100XA', 1, 3, 5, 1, 'ADET', '10')",
                                "(7, 'şekerpare', '777', 3, 20, 35, 0, 'ADET', 'yok')"};
    for (const QString &row : products)
        Query::exec(&tr,
                    "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, ALIS_FIYAT, SATIS_FIYAT, KISAYOL, BIRIM, "
                    "KDV) values "
                        + row);
    // New products of the cases follow the seeded ones.
    Query::scalar(&tr, "select gen_id(GEN_STOK_ID, 7 - gen_id(GEN_STOK_ID, 0)) from rdb$database");
    // The generator has just been set to exactly 7 (gen_id(g, 7 - gen_id(g, 0)) adds what brings
    // it there), so products made by the cases take keys from 8, which is why they are read back
    // with ID > 7. The two movements leave product 1 with 10 in and 2.5 out, 7.5 on hand.
    Query::exec(&tr,
                "insert into STOK_HAREKET (STOK_ID, TARIH, MIKTAR, FIYAT, GIRIS_CIKIS) values "
                "(1, current_date, 10, 12.5, 1)");
    Query::exec(&tr,
                "insert into STOK_HAREKET (STOK_ID, TARIH, MIKTAR, FIYAT, GIRIS_CIKIS) values "
                "(1, current_date, 2.5, 20, 2)");
    // Two money decimals, three quantity decimals and a default rate of 20 give the "12,50",
    // "7,500" and 20 the grid and card checks expect.
    Query::exec(&tr,
                "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO, VARSAYILAN_KDV) "
                "values (2, 3, '000001', 20)");
    tr.commit();
}

// Read through another connection; as the expectations show, fields are joined by '|', rows by a
// line break, and null fields come out empty.
QString one(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// Walks the header in visual order, skips hidden columns and returns logical indices, so model
// lookups stay right even if columns were moved.
QList<int> shownColumns(const QTableView &grid)
{
    QList<int> columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!grid.isColumnHidden(header->logicalIndex(visual)))
            columns << header->logicalIndex(visual);
    }
    return columns;
}

// A cell of the grid as the user reads it, through its column's delegate.
QString shownCell(const QTableView &grid, int row, int visualColumn)
{
    // visualColumn counts only shown columns, so 0 is the first visible one, "Ürün Adı".
    const int column = shownColumns(grid).at(visualColumn);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForColumn(column));
    // The column's delegate turns the raw value into the text on screen, such as "12,50" or a
    // check mark, rather than the model's number or flag.
    return delegate->displayText(grid.model()->index(row, column).data(), QLocale()).trimmed();
}

// The names the list shows, top to bottom.
QStringList shownNames(const TFrm_Stok_Liste &list)
{
    QStringList names;
    for (int row = 0; row < list.grid->model()->rowCount(); ++row)
        names << shownCell(*list.grid, row, 0);
    return names;
}

// Order 1 sorts by barcode, 2 by name; anything else presses Delete on the barcode button to leave
// no order chosen, which aramaPaneli confirms by finding no "order by" in the statement.
void setOrder(UrunAramaPaneli &panel, int order)
{
    if (order == 1) {
        panel.rb_barkod->setChecked(true);
    } else if (order == 2) {
        panel.rb_urun_adi->setChecked(true);
    } else {
        panel.rb_barkod->setFocus();
        QTest::keyClick(panel.rb_barkod, Qt::Key_Delete);
    }
}

// findText gives -1 for a missing text and setCurrentIndex(-1) clears the box; the check accepts
// that only for an empty text, and a failure returns from this helper alone.
void choose(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text));
    QVERIFY2(combo->currentIndex() >= 0 || text.isEmpty(), qPrintable(text));
}

// What the card shows: barcode|name|group|unit|purchase|sale|min|max|quick-sale|VAT rate.
QString cardFields(const TFrm_Stok_Kart &card)
{
    // Worked: a blank new card gives "||||||||0|20", eight empty fields, the unchecked quick-sale
    // box and the default rate.
    return QStringList {card.ed_barkod->text(),
                        card.ed_stok_adi->text(),
                        card.cb_kategori->currentText(),
                        card.cb_birim->currentText(),
                        card.ed_alis_fiyat->text().trimmed(),
                        card.ed_satis_fiyat->text().trimmed(),
                        card.ed_minimum->text().trimmed(),
                        card.ed_maksimum->text().trimmed(),
                        card.cb_kisayol->isChecked() ? "1" : "0",
                        card.cb_kdv->text()}
        .join('|');
}

// Types as a user does; QTest types only Latin-1 keys, so other letters are inserted.
void typeInto(QLineEdit *box, const QString &text)
{
    // Selecting all and deleting first makes the typed text replace what the box showed; ASCII
    // characters go in as key clicks, others are inserted directly.
    box->setFocus();
    box->selectAll();
    box->del();
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            box->insert(QString(c));
    }
}

} // namespace

// Each case opens its own list and login through openList on freshly seeded products.
class TestStokListe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aramaPaneli_data();
    void aramaPaneli();
    void listeGosterimi();
    void satirKomutlariBosListede();
    void yeniIptalIzBirakmaz();
    void yeniKaydet();
    void kartinYeniSatirlariBarkodSinamasinda();
    void kopyalaBarkodDegisinceyeKadarReddedilir();
    void duzenle();
    void duzenleBaskaUrununBarkodunuAlamaz();
    void kartKdvOrani_data();
    void kartKdvOrani();
    void kdvOraniOlmayanlar();
    void resimBicimleri_data();
    void resimBicimleri();
    void kartGrupPenceresi();
    void kartSecicileriUrununSecimiyleAcilir();
    void mevcutHareketListesiniIzler();
    void stokGirisCikis_data();
    void stokGirisCikis();
    void yoneticiOlmayan_data();
    void yoneticiOlmayan();
    void incele();
    void sil_data();
    void sil();
    void kapanirkenButonlar_data();
    void kapanirkenButonlar();
    void excelAktarimi();
    void anaPencereKomutu();

private:
    TFrm_Stok_Liste &openList(const QString &user = "yonetici");
    void query(const QString &barkod = {}, const QString &ad = {}, const QString &grup = {}, int order = 1);

    // Owns the login whose context the open list works on.
    std::unique_ptr<test::LoggedIn> m_login;
    std::unique_ptr<TFrm_Stok_Liste> m_list;
    // Counts calls of the callback handed to each list, the rebuild of the till's buttons.
    int m_rebuilds = 0;
};

void TestStokListe::initTestCase()
{
    // The process formats are set once, before any window is built.
    formats::applyProcessFormats();
    test::LoggedIn::prepareCatalogue();
}

void TestStokListe::init()
{
    seedProducts();
    // The count is kept for the whole case, so it starts again at zero.
    m_rebuilds = 0;
}

void TestStokListe::cleanup()
{
    // The list, built on the login's context, goes first so it never outlives that context.
    m_list.reset();
    m_login.reset();
}

TFrm_Stok_Liste &TestStokListe::openList(const QString &user)
{
    // The previous list is destroyed before its login is replaced, for the same reason as in
    // cleanup.
    m_list.reset();
    m_login = std::make_unique<test::LoggedIn>(user);
    AppContext &ctx = m_login->context();
    ctx.dm->Para_Ondalik();
    ctx.dm->Miktar_Ondalik();
    // Each list calls this back to rebuild the till's buttons, and only the count is kept.
    m_list = std::make_unique<TFrm_Stok_Liste>(ctx, [this] { ++m_rebuilds; });
    m_list->show();
    return *m_list;
}

// Each criterion is set as a user would: an empty barcode or name clears its box through typeInto
// and an empty group is cleared with Delete, so nothing from a previous query narrows this one.
void TestStokListe::query(const QString &barkod, const QString &ad, const QString &grup, int order)
{
    UrunAramaPaneli &panel = *m_list->panel;
    typeInto(panel.ed_barkod, barkod);
    typeInto(panel.ed_stok_adi, ad);
    if (grup.isEmpty()) {
        panel.cb_grup->setFocus();
        QTest::keyClick(panel.cb_grup, Qt::Key_Delete);
    } else {
        choose(panel.cb_grup, grup);
    }
    setOrder(panel, order);
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QVERIFY(m_list->Tbl_Stok_Liste.isOpen());
}

void TestStokListe::aramaPaneli_data()
{
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("grup");
    QTest::addColumn<int>("order");
    // Names in the list's order; for a list without order, sorted here.
    QTest::addColumn<QStringList>("names");

    // Every name, in the UTF-16 order std::sort gives: İ (U+0130), Ş (U+015E) and ş (U+015F) come
    // after the ASCII capitals.
    const QStringList all {"D'ARCY ÇAY", "IRMAK UNU", "KALEM", "YÜZDE %50 İNDİRİM", "İNCİR", "ŞEKER 1 KG", "şekerpare"};
    QTest::newRow("nothing, no order") << ""
                                       << ""
                                       << "" << 0 << all;
    // Byte order of the barcodes: '100XA' before '100_A' since 'X' (0x58) is below '_' (0x5F),
    // then 555, 777, 869…, 'abc' and 'xABCy'.
    QTest::newRow("nothing, by barcode") << ""
                                         << ""
                                         << "" << 1
                                         << QStringList {"KALEM",      "YÜZDE %50 İNDİRİM", "D'ARCY ÇAY", "şekerpare",
                                                         "ŞEKER 1 KG", "IRMAK UNU",         "İNCİR"};
    // "abc" finds 'abc' and 'xABCy' only if both the pattern and the barcode are compared in
    // capitals.
    QTest::newRow("barcode part, both sides in capitals") << "abc"
                                                          << ""
                                                          << "" << 1 << QStringList {"IRMAK UNU", "İNCİR"};
    QTest::newRow("barcode prefix") << "869"
                                    << ""
                                    << "" << 1 << QStringList {"ŞEKER 1 KG"};
    QTest::newRow("typed ş finds Ş and ş") << ""
                                           << "şeker"
                                           << "" << 0 << QStringList {"ŞEKER 1 KG", "şekerpare"};
    // A typed i must become İ, not I: it finds İNCİR and İNDİRİM but not IRMAK UNU.
    QTest::newRow("typed i is İ") << ""
                                  << "i"
                                  << "" << 0 << QStringList {"YÜZDE %50 İNDİRİM", "İNCİR"};
    QTest::newRow("typed İ") << ""
                             << "İN"
                             << "" << 0 << QStringList {"YÜZDE %50 İNDİRİM", "İNCİR"};
    QTest::newRow("typed ı is I") << ""
                                  << "ırmak"
                                  << "" << 0 << QStringList {"IRMAK UNU"};
    QTest::newRow("a quote") << ""
                             << "d'a"
                             << "" << 0 << QStringList {"D'ARCY ÇAY"};
    QTest::newRow("a quote alone") << ""
                                   << "'"
                                   << "" << 0 << QStringList {"D'ARCY ÇAY"};
    // "e%m" finds KALEM, where the gap is empty, and YÜZDE %50 İNDİRİM, where E comes long before
    // M; no other name has an M after an E.
    QTest::newRow("percent is a wildcard") << ""
                                           << "e%m"
                                           << "" << 0 << QStringList {"KALEM", "YÜZDE %50 İNDİRİM"};
    // "100_a" finds '100_A' and also '100XA', since '_' matches any one character.
    QTest::newRow("underscore is a wildcard") << "100_a"
                                              << ""
                                              << "" << 1 << QStringList {"KALEM", "YÜZDE %50 İNDİRİM"};
    QTest::newRow("group, by barcode") << ""
                                       << ""
                                       << "Gıda" << 1 << QStringList {"KALEM", "ŞEKER 1 KG", "IRMAK UNU"};
    // Only ŞEKER 1 KG, IRMAK UNU and KALEM belong to Gıda; sorted by name instead of barcode they
    // change order.
    QTest::newRow("group, by name") << ""
                                    << ""
                                    << "Gıda" << 2 << QStringList {"IRMAK UNU", "KALEM", "ŞEKER 1 KG"};
    // Barcodes holding 0 are 869… and 100XA, names holding k are KALEM and ŞEKER 1 KG, and both
    // are in Gıda.
    QTest::newRow("barcode, name and group") << "0"
                                             << "k"
                                             << "Gıda" << 2 << QStringList {"KALEM", "ŞEKER 1 KG"};
    QTest::newRow("nothing found") << ""
                                   << "yok böyle"
                                   << "" << 1 << QStringList {};
}

void TestStokListe::aramaPaneli()
{
    QFETCH(QString, barkod);
    QFETCH(QString, ad);
    QFETCH(QString, grup);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    QVERIFY(!list.Tbl_Stok_Liste.isOpen());
    query(barkod, ad, grup, order);
    // Any message, even a warning, fails the case and shows its text.
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));

    QStringList shown = shownNames(list);
    // Without an order the rows may come in any order, so they are sorted before comparing.
    if (order == 0)
        std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, names);
    // Typed text travels as parameters only, and the list never reads the pictures.
    const QString sql = list.Tbl_Stok_Liste.selectSql();
    // Neither a quote nor a percent sign may reach the statement text; typed patterns travel only
    // in the two parameters.
    QVERIFY2(!sql.contains('\'') && !sql.contains('%'), qPrintable(sql));
    // An empty box leaves its parameter unset; otherwise the parameter holds urunAramaDeseni's
    // pattern for the typed text.
    QCOMPARE(list.Tbl_Stok_Liste.param(kAraBarkodParam),
             barkod.isEmpty() ? QVariant() : QVariant(urunAramaDeseni(barkod)));
    QCOMPARE(list.Tbl_Stok_Liste.param(kAraStokAdiParam), ad.isEmpty() ? QVariant() : QVariant(urunAramaDeseni(ad)));
    // The picture column is not among the list's fields, so listing never reads pictures.
    QVERIFY(!list.Tbl_Stok_Liste.fieldNames().contains("RESIM"));
    QCOMPARE(sql.contains("order by"), order != 0);
}

void TestStokListe::listeGosterimi()
{
    TFrm_Stok_Liste &list = openList();
    QCOMPARE(list.windowTitle(), QString("Ürünler"));
    query("869");
    QStringList captions;
    for (int column : shownColumns(*list.grid))
        captions << list.grid->model()->headerData(column, Qt::Horizontal).toString();
    // Captions in the order the user sees them, hidden columns left out.
    QCOMPARE(captions,
             (QStringList {"Ürün Adı", "Barkod", "Kategori", "Kıs", "Alış Fiyatı", "Satış Fiyatı", "Mevcut"}));
    QStringList cells;
    for (int column = 0; column < captions.size(); ++column)
        cells << shownCell(*list.grid, 0, column);
    // On hand is 10 in minus 2.5 out, shown as "7,500" with three decimals; the quick-sale flag 1
    // shows as a checked box.
    QCOMPARE(cells, (QStringList {"ŞEKER 1 KG", "8690000000011", "Gıda", "☑", "12,50", "20,00", "7,500"}));
    QCOMPARE(list.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A product that never moved has nothing on hand.
    query("777");
    QCOMPARE(shownCell(*list.grid, 0, 3), QString("☐"));
    // şekerpare has KISAYOL 0 and no movements, so it shows an empty box and "0,000".
    QCOMPARE(shownCell(*list.grid, 0, 6), QString("0,000"));
}

void TestStokListe::satirKomutlariBosListede()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    // Before the first query the row commands do nothing at all.
    for (QPushButton *button : {list.bt_kopyala, list.bt_duzenle, list.bt_incele, list.bt_sil})
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(!list.Tbl_Stok_Liste.isOpen());

    query("", "yok böyle");
    for (QPushButton *button : {list.bt_kopyala, list.bt_duzenle, list.bt_incele, list.bt_sil})
        QTest::mouseClick(button, Qt::LeftButton);
    // Clicked in the order Kopyala, Düzenle, İncele, Sil: the first gives "bulunamadı", the other
    // three "bulunumadı", all under "Bilgi".
    QCOMPARE(recorder.texts(),
             (QStringList {"Kayıt bulunamadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !"}));
    for (const messages::Message &message : recorder.messages())
        QCOMPARE(message.title, QString("Bilgi"));
}

void TestStokListe::yeniIptalIzBirakmaz()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    const QString before = one("select ID, STOK_ADI, BARKOD from STOK order by ID");
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_yeni, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             QCOMPARE(card.windowTitle(), QString("Ürün Kartı"));
                                             // Eight empty fields, an unchecked quick-sale box and
                                             // the default rate 20.
                                             QCOMPARE(cardFields(card), QString("||||||||0|20"));
                                             QCOMPARE(QApplication::focusWidget(), card.ed_barkod);
                                             typeInto(card.ed_barkod, "123");
                                             QTest::mouseClick(card.bt_otomatik_barkod, Qt::LeftButton);
                                             // The card's own "Yeni" starts another unsaved
                                             // product beside the first.
                                             QTest::mouseClick(card.bt_yeni, Qt::LeftButton);
                                             typeInto(card.ed_stok_adi, "İkinci");
                                             // Esc and the close box do not leave the card.
                                             QTest::keyClick(&card, Qt::Key_Escape);
                                             QVERIFY(card.isVisible());
                                             QTest::mouseClick(card.bt_iptal, Qt::LeftButton);
                                         });
    QVERIFY(run.ok());
    QVERIFY(recorder.messages().isEmpty());
    // The first product, with its barcode, and the second are gone: "İptal" stores nothing.
    QCOMPARE(one("select ID, STOK_ADI, BARKOD from STOK order by ID"), before);
    QVERIFY(!m_login->context().events.lastProductEditSaved());
    // The list, never queried, now shows every product.
    QVERIFY(list.Tbl_Stok_Liste.isOpen());
    QCOMPARE(list.Tbl_Stok_Liste.rowCount(), 7);
    QCOMPARE(list.Tbl_Stok_Liste.state(), Dataset::State::Browse);
}

void TestStokListe::yeniKaydet()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    // Meyve sorted by name, so the new product's place in the list can be checked after saving.
    query("", "", "Meyve", 2);
    QTemporaryDir dir;
    // A large picture in another format is stored as a JPEG no larger than the card needs.
    QImage picture(1200, 800, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 30, 128));
    const QString path = dir.filePath("elma.png");
    QVERIFY(picture.save(path));
    QString generated;
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_yeni, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             QTest::mouseClick(card.bt_otomatik_barkod, Qt::LeftButton);
                                             generated = card.ed_barkod->text();
                                             typeInto(card.ed_stok_adi, "Elma Starking");
                                             choose(card.cb_kategori, "Meyve");
                                             choose(card.cb_birim, "KG");
                                             // A decimal comma and a decimal point are both
                                             // accepted: 16,5 and 27.25 are stored as 16.5000 and
                                             // 27.2500.
                                             typeInto(card.ed_alis_fiyat, "16,5");
                                             typeInto(card.ed_satis_fiyat, "27.25");
                                             typeInto(card.ed_minimum, "5");
                                             // "100,125" keeps its three decimals, stored as
                                             // 100.1250.
                                             typeInto(card.ed_maksimum, "100,125");
                                             card.cb_kisayol->setChecked(true);
                                             card.im_resim->loadFile(path);
                                             QTest::keyClick(&card, Qt::Key_F2);
                                         });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    // The generated barcode has 13 digits and starts with 869.
    QCOMPARE(generated.size(), 13);
    QVERIFY(generated.startsWith("869"));
    // KATEGORI_ID 2 is Meyve and KDV 20 is the default the card started with.
    QCOMPARE(
        one("select STOK_ADI, BARKOD, KATEGORI_ID, BIRIM, ALIS_FIYAT, SATIS_FIYAT, MINIMUM, MAKSIMUM, KISAYOL, KDV "
            "from STOK where ID > 7"),
        QString("Elma Starking|%1|2|KG|16.5000|27.2500|5.0000|100.1250|1|20").arg(generated));
    QVERIFY(m_login->context().events.lastProductEditSaved());

    // A read-only transaction on the test's own connection reads what was committed.
    Transaction tr(&test::TestDatabases::instance().company(), "read", Transaction::Mode::ReadOnly);
    const QByteArray jpeg = Query::scalar(&tr, "select RESIM from STOK where ID > 7").toByteArray();
    // FF D8 FF opens every JPEG file, so the picture was stored as JPEG whatever its source
    // format.
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
    QImage stored;
    QVERIFY(stored.loadFromData(jpeg, "JPG"));
    // 1200 × 800 is 3:2, so the long side shrinks to kResimEnBuyukKenar and the short side to two
    // thirds of it; 480 × 320 in resimBicimleri.
    QCOMPARE(stored.size(), QSize(kResimEnBuyukKenar, kResimEnBuyukKenar * 2 / 3));

    // The list re-ran its statement: the new product is there, in name order.
    QCOMPARE(shownNames(list), (QStringList {"Elma Starking", "İNCİR"}));
}

void TestStokListe::kartinYeniSatirlariBarkodSinamasinda()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_yeni, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             typeInto(card.ed_barkod, "4001");
                                             typeInto(card.ed_stok_adi, "Birinci");
                                             QTest::mouseClick(card.bt_yeni, Qt::LeftButton);
                                             // "Yeni" empties every field for the next product.
                                             QCOMPARE(cardFields(card), QString("||||||||0|20"));
                                             // The same barcode as the card's first, still unsaved, product.
                                             typeInto(card.ed_barkod, "4001");
                                             typeInto(card.ed_stok_adi, "İkinci");
                                             // A third product is left with no barcode.
                                             QTest::mouseClick(card.bt_yeni, Qt::LeftButton);
                                             typeInto(card.ed_stok_adi, "Barkodsuz");
                                             QTest::mouseClick(card.bt_kaydet, Qt::LeftButton);
                                             QVERIFY(card.isVisible());
                                             QCOMPARE(recorder.texts(), QStringList {kTaken});
                                             QCOMPARE(recorder.messages().first().title, QString("Bilgi"));
                                             // The card shows the first product that cannot be saved, ready for a new
                                             // barcode.
                                             QCOMPARE(card.ed_stok_adi->text(), QString("Birinci"));
                                             QCOMPARE(QApplication::focusWidget(), card.ed_barkod);
                                             // Still seven products: one clash stops the whole
                                             // save, so none of the three was stored.
                                             QCOMPARE(one("select count(*) from STOK"), QString("7"));
                                             typeInto(card.ed_barkod, "4002");
                                             QTest::mouseClick(card.bt_kaydet, Qt::LeftButton);
                                         });
    QVERIFY(run.ok());
    // In key order: Birinci with its new barcode, İkinci with 4001 and Barkodsuz with none; an
    // empty barcode does not count as taken.
    QCOMPARE(one("select STOK_ADI, BARKOD from STOK where ID > 7 order by ID"),
             QString("Birinci|4002\nİkinci|4001\nBarkodsuz|"));
}

void TestStokListe::kopyalaBarkodDegisinceyeKadarReddedilir()
{
    // The source carries a picture, which the copy takes along.
    {
        // The block commits the picture and the minimum and maximum before the list opens, and
        // drops the transaction.
        Transaction tr(&test::TestDatabases::instance().company(), "picture");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        Query::exec(&tr, "update STOK set RESIM = :R, MINIMUM = 3, MAKSIMUM = 9 where ID = 6",
                    {{"R", resimJpeg(image)}});
        tr.commit();
    }
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query("", "kalem");
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>(
        [&] { QTest::mouseClick(list.bt_kopyala, Qt::LeftButton); },
        [&](TFrm_Stok_Kart &card) {
            // The copy keeps its source's rate, not the default of new products.
            QCOMPARE(cardFields(card), QString("100XA|KALEM|Gıda|ADET|3,00|5,00|3,000|9,000|1|10"));
            // The copy carries its source's picture.
            QVERIFY(!card.im_resim->jpeg().isEmpty());
            // Refused: the copy still has its source's barcode 100XA.
            QTest::keyClick(&card, Qt::Key_F2);
            QVERIFY(card.isVisible());
            QCOMPARE(recorder.texts(), QStringList {kTaken});
            // A new name alone does not help; the barcode is still taken.
            typeInto(card.ed_stok_adi, "KALEM KIRMIZI");
            QTest::keyClick(&card, Qt::Key_F2);
            QCOMPARE(recorder.texts(), (QStringList {kTaken, kTaken}));
            QVERIFY(card.isVisible());
            // Only a new barcode lets the copy be saved.
            QTest::mouseClick(card.bt_otomatik_barkod, Qt::LeftButton);
            QTest::keyClick(&card, Qt::Key_F2);
        });
    QVERIFY(run.ok());
    // Exactly the two refusals, nothing more.
    QCOMPARE(recorder.messages().size(), 2);
    QCOMPARE(one("select STOK_ADI, KATEGORI_ID, BIRIM, ALIS_FIYAT, SATIS_FIYAT, MINIMUM, MAKSIMUM, KISAYOL, "
                 "iif(RESIM is null, 0, 1), iif(BARKOD starting with '869', 1, 0), KDV from STOK where ID > 7"),
             QString("KALEM KIRMIZI|1|ADET|3.0000|5.0000|3.0000|9.0000|1|1|1|10"));
    // The source keeps its name and barcode.
    QCOMPARE(one("select STOK_ADI, BARKOD from STOK where ID = 6"), QString("KALEM|100XA"));
}

void TestStokListe::duzenle()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    // "xabc" matches only 'xABCy', İNCİR.
    query("xabc");
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>(
        [&] { QTest::mouseClick(list.bt_duzenle, Qt::LeftButton); },
        [&](TFrm_Stok_Kart &card) {
            // Minimum and maximum show empty, since they are null.
            QCOMPARE(cardFields(card), QString("xABCy|İNCİR|Meyve|KG|30,00|45,75|||0|10"));
            QVERIFY(card.bt_kaydet->isEnabled());
            typeInto(card.ed_stok_adi, "İNCİR KURU");
            typeInto(card.ed_satis_fiyat, "50");
            card.cb_kategori->setFocus();
            // Delete clears the group, leaving index -1.
            QTest::keyClick(card.cb_kategori, Qt::Key_Delete);
            QCOMPARE(card.cb_kategori->currentIndex(), -1);
            QTest::mouseClick(card.bt_kaydet, Qt::LeftButton);
        });
    QVERIFY(run.ok());
    QVERIFY(recorder.messages().isEmpty());
    // The cleared group is stored as null, read back empty.
    QCOMPARE(one("select STOK_ADI, BARKOD, KATEGORI_ID, SATIS_FIYAT from STOK where ID = 2"),
             QString("İNCİR KURU|xABCy||50.0000"));
    // The list shows the new name, still under the "xabc" criterion.
    QCOMPARE(shownNames(list), QStringList {"İNCİR KURU"});
    // Still seven products: editing updates the row rather than adding one.
    QCOMPARE(one("select count(*) from STOK"), QString("7"));
}

void TestStokListe::duzenleBaskaUrununBarkodunuAlamaz()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query("xabc");
    // Every product's barcode before the attempt, to show nothing changed.
    const QString before = one("select ID, BARKOD from STOK order by ID");
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_duzenle, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             // D'ARCY ÇAY's barcode: the till would sell one of the two for the other.
                                             typeInto(card.ed_barkod, "555");
                                             QTest::keyClick(&card, Qt::Key_F2);
                                             QVERIFY(card.isVisible());
                                             QCOMPARE(recorder.texts(), QStringList {kTaken});
                                             QCOMPARE(recorder.messages().first().title, QString("Bilgi"));
                                             QCOMPARE(QApplication::focusWidget(), card.ed_barkod);
                                             QTest::mouseClick(card.bt_iptal, Qt::LeftButton);
                                         });
    QVERIFY(run.ok());
    // After the refusal and "İptal", no barcode has changed.
    QCOMPARE(one("select ID, BARKOD from STOK order by ID"), before);
    QVERIFY(!m_login->context().events.lastProductEditSaved());
}

void TestStokListe::kartKdvOrani_data()
{
    QTest::addColumn<QVariant>("varsayilan"); // VARSAYILAN_KDV of the settings
    QTest::addColumn<QString>("shown"); // the rate a new card shows
    QTest::addColumn<QString>("typed"); // null: left as shown
    QTest::addColumn<QString>("stored"); // STOK.KDV, or the message that refuses the product
    const QString missing = "KDV oranı girilmeden ürün kaydedilemez !";
    const QString unreadable = "KDV oranı 0 ile 100 arasında, en fazla iki ondalıklı bir sayı olmalıdır !";
    // Worked rows: a default of 20 shows and is stored as "20".
    QTest::newRow("the default") << QVariant(20) << "20" << QString() << "20";
    // Decimal(150, 2) shows as "1,5".
    QTest::newRow("a default with decimals") << QVariant::fromValue(Decimal(150, 2)) << "1,5" << QString() << "1,5";
    QTest::newRow("no default, nothing chosen") << QVariant() << "" << QString() << missing;
    QTest::newRow("chosen from the list") << QVariant(20) << "20"
                                          << "1"
                                          << "1";
    // With no default, "0" is chosen and stored.
    QTest::newRow("zero") << QVariant() << ""
                          << "0"
                          << "0";
    // A leading % sign is dropped: "%8" is stored as "8".
    QTest::newRow("typed with a per cent sign") << QVariant(20) << "20"
                                                << "%8"
                                                << "8";
    QTest::newRow("typed with a decimal comma") << QVariant(20) << "20"
                                                << " 1,5 "
                                                << "1,5";
    // "18.00" is stored as "18"; " 1,5 " above loses its spaces.
    QTest::newRow("typed with a decimal point") << QVariant(20) << "20"
                                                << "18.00"
                                                << "18";
    // An empty string, not a null one, so the box is typed into and emptied.
    QTest::newRow("emptied") << QVariant(20) << "20"
                             << "" << missing;
    QTest::newRow("words") << QVariant(20) << "20"
                           << "yok" << unreadable;
    QTest::newRow("above a hundred") << QVariant(20) << "20"
                                     << "120" << unreadable;
    // More than two decimals cannot be read.
    QTest::newRow("three decimals") << QVariant(20) << "20"
                                    << "1,555" << unreadable;
}

// "KDV Oranı": a new product starts with the default of "Ayarlar"; a product without a rate
// the till can read is not saved (the till would sell it without VAT).
void TestStokListe::kartKdvOrani()
{
    QFETCH(QVariant, varsayilan);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    {
        Transaction tr(&test::TestDatabases::instance().company(), "kdv");
        // The default is written to the settings before the list opens, so the new card reads it;
        // a null QVariant leaves no default.
        Query::exec(&tr, "update TANIMLAR set VARSAYILAN_KDV = :K", {{"K", varsayilan}});
        tr.commit();
    }
    // Only the refusal messages contain a space, so a stored value with one means the card must
    // refuse.
    const bool refused = stored.contains(' ');
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_yeni, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             QCOMPARE(card.cb_kdv->text(), shown);
                                             // The box always offers four rates.
                                             QCOMPARE(card.cb_kdv->count(), 4);
                                             typeInto(card.ed_stok_adi, "Limonata");
                                             // A null typed value leaves the rate as shown; an
                                             // empty one ("emptied") is typed in and clears it.
                                             if (!typed.isNull()) {
                                                 // A value the list offers is chosen from it; any
                                                 // other is typed into the box's line edit.
                                                 if (card.cb_kdv->findText(typed) >= 0)
                                                     choose(card.cb_kdv, typed);
                                                 else
                                                     typeInto(card.cb_kdv->lineEdit(), typed);
                                             }
                                             QTest::keyClick(&card, Qt::Key_F2);
                                             // A saved card closes, so there is nothing more to
                                             // check inside it.
                                             if (!refused)
                                                 return;
                                             QVERIFY(card.isVisible());
                                             QCOMPARE(recorder.texts(), QStringList {stored});
                                             QCOMPARE(recorder.messages().first().title, QString("Uyarı"));
                                             QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
                                             // The focus lands on the rate box or its line edit,
                                             // where the user can correct it.
                                             QVERIFY(QApplication::focusWidget() == card.cb_kdv
                                                     || QApplication::focusWidget() == card.cb_kdv->lineEdit());
                                             QCOMPARE(one("select count(*) from STOK"), QString("7"));
                                             // Once a rate is chosen the product is saved.
                                             choose(card.cb_kdv, "10");
                                             QTest::keyClick(&card, Qt::Key_F2);
                                         });
    QVERIFY(run.ok());
    QCOMPARE(recorder.messages().size(), refused ? 1 : 0);
    // The stored text and the database's KDV_ORANI reading of it must agree with kdvOraniOku; a
    // refused case ends with "10", the rate chosen after the warning.
    QCOMPARE(one("select STOK_ADI, KDV, KDV_ORANI(KDV) from STOK where ID > 7"),
             QString("Limonata|%1|%2")
                 .arg(refused ? QString("10") : stored, kdvOraniOku(refused ? QString("10") : stored)->toString()));
}

// The products the till sells without a VAT rate, found on the list's panel, filled in on
// the card, and gone from that list.
void TestStokListe::kdvOraniOlmayanlar()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    // The box only-without-a-rate is visible on the list's panel.
    QVERIFY(list.panel->cb_kdv_orani_olmayanlar->isVisible());
    list.panel->cb_kdv_orani_olmayanlar->setChecked(true);
    query("", "", "", 2);
    // Product 5 has a null rate and product 7 "yok"; all others read.
    QCOMPARE(shownNames(list), (QStringList {"şekerpare", "YÜZDE %50 İNDİRİM"}));
    // With the other criteria, as parameters only.
    query("", "", "Kırtasiye", 2);
    // With Kırtasiye as well, only şekerpare is left.
    QCOMPARE(shownNames(list), QStringList {"şekerpare"});
    const QString sql = list.Tbl_Stok_Liste.selectSql();
    // The rate test is done in the statement by KDV_ORANI, with no quoted text.
    QVERIFY2(!sql.contains('\'') && sql.contains("KDV_ORANI"), qPrintable(sql));

    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_duzenle, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             // The text the till cannot read is shown as it is, to be corrected.
                                             QCOMPARE(card.cb_kdv->text(), QString("yok"));
                                             choose(card.cb_kdv, "10");
                                             QTest::keyClick(&card, Qt::Key_F2);
                                         });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    QCOMPARE(one("select KDV from STOK where ID = 7"), QString("10"));
    // Once şekerpare has a rate, the list re-run with the same criteria shows nothing.
    QCOMPARE(shownNames(list), QStringList {});
    query("", "", "", 2);
    // Without the group only product 5 remains without a rate.
    QCOMPARE(shownNames(list), QStringList {"YÜZDE %50 İNDİRİM"});
    list.panel->cb_kdv_orani_olmayanlar->setChecked(false);
    query("", "", "", 2);
    // Clearing the box shows all seven products again.
    QCOMPARE(shownNames(list).size(), 7);
}

void TestStokListe::resimBicimleri_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    // Worked: 1200 × 800 shrinks to a long side of 480, so 480 × 320.
    QTest::newRow("large PNG, scaled down") << "png" << QSize(1200, 800) << QSize(480, 320);
    // 300 × 960 gets its long side 480 and its short one 300 × 480 / 960 = 150.
    QTest::newRow("tall BMP, scaled down") << "bmp" << QSize(300, 960) << QSize(150, 480);
    // Pictures no larger than the limit keep their size.
    QTest::newRow("small PPM, kept as it is") << "ppm" << QSize(64, 48) << QSize(64, 48);
    QTest::newRow("JPEG at the limit") << "jpg" << QSize(480, 480) << QSize(480, 480);
    // A text file with no picture in it is refused.
    QTest::newRow("not a picture") << "txt" << QSize() << QSize();
}

void TestStokListe::resimBicimleri()
{
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath("resim." + format);
    if (size.isValid()) {
        // Half transparent red: JPEG keeps no transparency, the picture lies on white.
        QImage image(size, QImage::Format_ARGB32);
        // For png the red is given alpha 0; the other formats are opaque red.
        image.fill(QColor(255, 0, 0, format == "png" ? 0 : 255));
        QVERIFY(image.save(path, format.toLatin1().constData()));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Simit 7 TL");
    }
    ResimKutusu box;
    // A picture is set beforehand so a refused file can be seen to leave it in place.
    box.setJpeg(resimJpeg(QImage(8, 8, QImage::Format_RGB32)));
    const QByteArray before = box.jpeg();
    if (!stored.isValid()) {
        // loadFile throws AppError and the earlier JPEG stays unchanged.
        QVERIFY_THROWS_EXCEPTION(AppError, box.loadFile(path));
        QCOMPARE(box.jpeg(), before);
        return;
    }
    box.loadFile(path);
    QVERIFY(box.jpeg().startsWith("\xFF\xD8\xFF"));
    QImage image;
    QVERIFY(image.loadFromData(box.jpeg(), "JPG"));
    QCOMPARE(image.size(), stored);
    // The transparent PNG lies on white after conversion, so its middle pixel is nearly white.
    if (format == "png")
        QVERIFY(qGray(image.pixel(stored.width() / 2, stored.height() / 2)) > 240);
}

void TestStokListe::kartGrupPenceresi()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query("xabc");
    const test::ModalRun run
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_duzenle, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             QCOMPARE(card.cb_kategori->currentText(), QString("Meyve"));
                                             // The group window opens from the card as a modal
                                             // window of its own.
                                             const test::ModalRun groups = test::runModal<TFrm_Kategori>(
                                                 [&] { QTest::mouseClick(card.bt_kategori, Qt::LeftButton); },
                                                 [&](TFrm_Kategori &window) {
                                                     // locate chooses the Kırtasiye row, and "Kaydet"
                                                     // takes it back to the card.
                                                     QVERIFY(window.Tbl_Stok_Grup.locate("KATEGORI", "Kırtasiye"));
                                                     QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
                                                 });
                                             QVERIFY(groups.ok());
                                             QCOMPARE(card.cb_kategori->currentText(), QString("Kırtasiye"));
                                             QTest::mouseClick(card.bt_kaydet, Qt::LeftButton);
                                         });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    // Kırtasiye has key 3.
    QCOMPARE(one("select KATEGORI_ID from STOK where ID = 2"), QString("3"));
}

void TestStokListe::kartSecicileriUrununSecimiyleAcilir()
{
    // Opening the unit or the group window from the card only to look, then "Kaydet", keeps
    // the product's unit and group: the windows open on them, not on the first of their lists.
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query("xabc");
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>(
        [&] { QTest::mouseClick(list.bt_duzenle, Qt::LeftButton); },
        [&](TFrm_Stok_Kart &card) {
            QCOMPARE(card.cb_birim->currentText(), QString("KG"));
            QCOMPARE(card.cb_kategori->currentText(), QString("Meyve"));
            const test::ModalRun units = test::runModal<TFrm_Birim>(
                [&] { QTest::mouseClick(card.bt_birim, Qt::LeftButton); },
                [&](TFrm_Birim &window) { QTest::mouseClick(window.bt_kaydet, Qt::LeftButton); });
            QVERIFY(units.ok());
            const test::ModalRun groups = test::runModal<TFrm_Kategori>(
                [&] { QTest::mouseClick(card.bt_kategori, Qt::LeftButton); },
                [&](TFrm_Kategori &window) { QTest::mouseClick(window.bt_kaydet, Qt::LeftButton); });
            QVERIFY(groups.ok());
            QCOMPARE(card.cb_birim->currentText(), QString("KG"));
            QCOMPARE(card.cb_kategori->currentText(), QString("Meyve"));
            QTest::mouseClick(card.bt_kaydet, Qt::LeftButton);
        });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    // Unit and group are read as one field joined by '|'.
    QCOMPARE(one("select BIRIM || '|' || KATEGORI_ID from STOK where ID = 2"), QString("KG|2"));
}

void TestStokListe::mevcutHareketListesiniIzler()
{
    // The product list stays open beside the movement list: a movement edited or deleted
    // there shows in the stock on hand here at once, on the same product.
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query();
    QVERIFY(list.Tbl_Stok_Liste.locate("ID", 1));
    const auto shown
        = [&] { return list.Tbl_Stok_Liste.value("OP_MEVCUT").toString().remove(QRegularExpression("\\.?0+$")); };
    const auto stored = [] {
        return one("select coalesce(sum(GIRIS) - sum(CIKIS), 0) from STOK_HAREKET where STOK_ID = 1")
            .remove(QRegularExpression("\\.?0+$"));
    };
    const QString before = shown();
    QCOMPARE(before, stored());
    // The movement window works on the same context as the list.
    TFrm_Stok_Hareket movements(m_login->context());
    movements.show();
    movements.ed_urun_kodu->setText("8690000000011");
    QTest::mouseClick(movements.bt_sorgula, Qt::LeftButton);
    QVERIFY(movements.Tbl_Stok_Liste.rowCount() > 0);
    // The incoming movement of 10 is chosen.
    QVERIFY(movements.Tbl_Stok_Liste.locate("GIRIS_CIKIS", 1));
    movements.bt_duzenle->click();
    TFrm_Islem *dialog = SingleInstance<TFrm_Islem>::current();
    QVERIFY(dialog);
    // Worked: with 1234 in place of 10, on hand becomes 1234 − 2.5 = 1231.5.
    dialog->ed_miktar->setValue(Decimal::fromString(QStringLiteral("1234")).value());
    dialog->bt_kaydet->click();
    QTRY_VERIFY(!SingleInstance<TFrm_Islem>::isOpen());
    const QString edited = stored();
    QVERIFY(edited != before);
    // The list stays on product 1 and shows the new figure without being queried again by the
    // case.
    QCOMPARE(list.Tbl_Stok_Liste.value("ID").toInt(), 1);
    QCOMPARE(shown(), edited);
    // The queued answer says yes to the delete question.
    recorder.queueAnswer(true);
    QTest::mouseClick(movements.bt_sil, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList {"Seçili kaydı silmek istiyor musunuz ?"});
    QVERIFY(stored() != edited);
    QCOMPARE(list.Tbl_Stok_Liste.value("ID").toInt(), 1);
    QCOMPARE(shown(), stored());
}

void TestStokListe::stokGirisCikis_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("onHand");
    // Worked: 4 in at the purchase price 12,50 comes to 50.00, and on hand 7.5 + 4 = 11,500.
    QTest::newRow("Stok Giriş at the purchase price") << "bt_stok_giris"
                                                      << "12,50"
                                                      << "1|4.0000|12.5000|50.00"
                                                      << "11,500";
    // 4 out at the sale price 20,00 comes to 80.00, and on hand 7.5 − 4 = 3,500.
    QTest::newRow("Stok Çıkış at the sale price") << "bt_stok_cikis"
                                                  << "20,00"
                                                  << "2|4.0000|20.0000|80.00"
                                                  << "3,500";
}

void TestStokListe::stokGirisCikis()
{
    QFETCH(QString, command);
    QFETCH(QString, price);
    QFETCH(QString, movement);
    QFETCH(QString, onHand);
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    // Nothing to enter for before the first query, nor on an empty list.
    auto *button = list.findChild<QPushButton *>(command);
    // Before the first query and on an empty list the click opens no dialog and raises no message.
    QVERIFY(!test::runModal<TFrm_Islem>([&] { QTest::mouseClick(button, Qt::LeftButton); }).opened);
    query("", "yok böyle");
    QVERIFY(!test::runModal<TFrm_Islem>([&] { QTest::mouseClick(button, Qt::LeftButton); }).opened);
    QVERIFY(recorder.messages().isEmpty());

    // "869" leaves ŞEKER 1 KG as the only row.
    query("869");
    const test::ModalRun run = test::runModal<TFrm_Islem>([&] { QTest::mouseClick(button, Qt::LeftButton); },
                                                          [&](TFrm_Islem &dialog) {
                                                              QCOMPARE(dialog.ed_fiyat->text().trimmed(), price);
                                                              typeInto(dialog.ed_miktar, "4");
                                                              QTest::mouseClick(dialog.bt_kaydet, Qt::LeftButton);
                                                          });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    // The highest key is the movement just stored.
    QCOMPARE(one("select GIRIS_CIKIS, MIKTAR, FIYAT, TUTAR from STOK_HAREKET where ID = "
                 "(select max(ID) from STOK_HAREKET)"),
             movement);
    // The on-hand cell refreshes at once.
    QCOMPARE(shownCell(*list.grid, 0, 6), onHand);
}

void TestStokListe::yoneticiOlmayan_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Düzenle") << "bt_duzenle";
    QTest::newRow("Sil") << "bt_sil";
    QTest::newRow("Stok Giriş") << "bt_stok_giris";
    QTest::newRow("Stok Çıkış") << "bt_stok_cikis";
}

void TestStokListe::yoneticiOlmayan()
{
    QFETCH(QString, command);
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList("kasiyer");
    query("abc");
    auto *button = list.findChild<QPushButton *>(command);
    // For "Düzenle" no card may open; for the movement commands the check below that no dialog is
    // open covers them.
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(button, Qt::LeftButton); });
    QVERIFY(!run.opened);
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QCOMPARE(recorder.messages().first().title, QString("Uyarı"));
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    QVERIFY(!SingleInstance<TFrm_Islem>::isOpen());
    // Seven products and two movements, as seeded: nothing changed.
    QCOMPARE(one("select count(*) from STOK"), QString("7"));
    QCOMPARE(one("select count(*) from STOK_HAREKET"), QString("2"));
}

void TestStokListe::incele()
{
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList("kasiyer");
    query("869");
    const QString before = one("select * from STOK where ID = 1");
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>(
        [&] { QTest::mouseClick(list.bt_incele, Qt::LeftButton); },
        [&](TFrm_Stok_Kart &card) {
            // A cashier sees the product as stored, rate 1 included.
            QCOMPARE(cardFields(card), QString("8690000000011|ŞEKER 1 KG|Gıda|KG|12,50|20,00|||1|1"));
            for (QWidget *field : std::initializer_list<QWidget *> {
                     card.ed_barkod, card.bt_otomatik_barkod, card.ed_stok_adi, card.cb_kategori, card.bt_kategori,
                     card.cb_birim, card.bt_birim, card.ed_alis_fiyat, card.ed_satis_fiyat, card.cb_kdv,
                     card.ed_minimum, card.ed_maksimum, card.cb_kisayol, card.bt_yeni, card.bt_kaydet})
                QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
            QVERIFY(card.im_resim->isReadOnly());
            QVERIFY(card.bt_iptal->isEnabled());
            // F2 does not save from a view; the card stays.
            QTest::keyClick(&card, Qt::Key_F2);
            QVERIFY(card.isVisible());
            // F3 then leaves the card.
            QTest::keyClick(&card, Qt::Key_F3);
        });
    QVERIFY(run.ok());
    QVERIFY(recorder.messages().isEmpty());
    QCOMPARE(one("select * from STOK where ID = 1"), before);

    // An administrator's later "Düzenle" of the same product can change it.
    TFrm_Stok_Liste &admin = openList();
    query("869");
    const test::ModalRun edit
        = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(admin.bt_duzenle, Qt::LeftButton); },
                                         [&](TFrm_Stok_Kart &card) {
                                             QVERIFY(card.ed_stok_adi->isEnabled());
                                             typeInto(card.ed_stok_adi, "TOZ ŞEKER");
                                             QTest::keyClick(&card, Qt::Key_F2);
                                         });
    QVERIFY(edit.ok());
    QCOMPARE(one("select STOK_ADI from STOK where ID = 1"), QString("TOZ ŞEKER"));
}

void TestStokListe::sil_data()
{
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");

    const QStringList asked {kDeleteQuestion};
    // Product 7 never moved: Evet deletes it, Hayır keeps it.
    QTest::newRow("never moved, Evet") << "777"
                                       << "" << true << asked << true;
    QTest::newRow("never moved, Hayır") << "777"
                                        << "" << false << asked << false;
    // Product 1 has movements, so it is refused before any question.
    QTest::newRow("moved") << "869"
                           << "" << true << QStringList {kMoved} << false;
    // A row in a till's basket blocks deleting as a movement does.
    QTest::newRow("in a till's basket") << "777"
                                        << "insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, KASA_NO) "
                                           "values (7, 1, 35, 2, 2)"
                                        << true << QStringList {kMoved} << false;
    QTest::newRow("in a parked sale")
        << "777"
        << "insert into BEKLET_STOK (BEKLET_ID, STOK_ID, MIKTAR, FIYAT) values (1, 7, 1, 35)" << true
        << QStringList {kMoved} << false;
    // A label row does not block: the question is asked and the product deleted.
    QTest::newRow("on the label list only")
        << "777"
        << "insert into BARKOD (STOK_KART_ID, BASIM_ADEDI) values (7, 2)" << true << asked << true;
}

void TestStokListe::sil()
{
    QFETCH(QString, barkod);
    QFETCH(QString, reference);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    if (!reference.isEmpty()) {
        Transaction tr(&test::TestDatabases::instance().company(), "reference");
        // The BEKLET row with key 1 goes in for every reference; the parked-sale row points to it.
        Query::exec(&tr, "insert into BEKLET (ID, KULLANICI) values (1, 'Kasiyer')");
        Query::exec(&tr, reference);
        tr.commit();
    }
    test::MessageRecorder recorder;
    recorder.queueAnswer(answer);
    TFrm_Stok_Liste &list = openList();
    query(barkod);
    // The name is taken before the delete, to check afterwards whether it left the list.
    const QString name = shownNames(list).value(0);
    QTest::mouseClick(list.bt_sil, Qt::LeftButton);
    QCOMPARE(recorder.texts(), messages);
    const messages::Message &shown = recorder.messages().first();
    // The question is titled "Dikkat", with a warning icon and "No" as default; a refusal is a
    // "Bilgi" message.
    if (shown.kind == messages::Kind::Question) {
        QCOMPARE(shown.title, QString("Dikkat"));
        QCOMPARE(shown.icon, messages::Kind::Warning);
        QCOMPARE(shown.defaultButton, messages::Default::No);
    } else {
        QCOMPARE(shown.title, QString("Bilgi"));
    }
    // Checked on another connection: a deleted product leaves no row with its barcode.
    const QString left = one("select STOK_ADI from STOK where BARKOD starting with '" + barkod + "'");
    QCOMPARE(left.isEmpty(), deleted);
    QCOMPARE(shownNames(list).contains(name), !deleted);
}

void TestStokListe::kapanirkenButonlar_data()
{
    // In turn, the window left and its button: a product card ("Kaydet", "İptal") or the
    // group window of the main menu ("Kaydet", "Vazgeç"), while the list stays open.
    QTest::addColumn<QStringList>("steps");
    // Rule: the buttons are rebuilt once on closing if the last card or the last group window was
    // saved. For example, card saved then groups left gives 1, groups saved then left gives 0.
    QTest::addColumn<int>("rebuilds");
    QTest::newRow("nothing done") << QStringList {} << 0;
    QTest::newRow("card saved") << QStringList {"kart Kaydet"} << 1;
    QTest::newRow("card cancelled") << QStringList {"kart İptal"} << 0;
    QTest::newRow("saved, then the last cancelled") << QStringList {"kart Kaydet", "kart İptal"} << 0;
    QTest::newRow("cancelled, then the last saved") << QStringList {"kart İptal", "kart Kaydet"} << 1;
    QTest::newRow("groups saved elsewhere") << QStringList {"grup Kaydet"} << 1;
    QTest::newRow("groups saved, then left") << QStringList {"grup Kaydet", "grup Vazgeç"} << 0;
    QTest::newRow("card saved, then groups left") << QStringList {"kart Kaydet", "grup Vazgeç"} << 1;
    QTest::newRow("groups saved, then a card cancelled") << QStringList {"grup Kaydet", "kart İptal"} << 1;
}

void TestStokListe::kapanirkenButonlar()
{
    QFETCH(QStringList, steps);
    QFETCH(int, rebuilds);
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query();
    // Numbers each card's barcode.
    int serial = 0;
    for (const QString &step : steps) {
        const bool saved = step.endsWith("Kaydet");
        const test::ModalRun run = step.startsWith("kart")
            ? test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list.bt_yeni, Qt::LeftButton); },
                                             [&](TFrm_Stok_Kart &card) {
                                                 // Each card gets its own barcode, 5001, 5002…, so
                                                 // two saved cards never clash.
                                                 typeInto(card.ed_barkod, QString::number(5000 + ++serial));
                                                 QTest::mouseClick(saved ? card.bt_kaydet : card.bt_iptal,
                                                                   Qt::LeftButton);
                                             })
            : test::runModal<TFrm_Kategori>(
                [&] {
                    // The group window is opened on its own, as from the main menu, not from the
                    // list.
                    TFrm_Kategori window(m_login->context());
                    window.exec();
                },
                [&](TFrm_Kategori &window) {
                    QTest::mouseClick(saved ? window.bt_kaydet : window.bt_vazgec, Qt::LeftButton);
                });
        QVERIFY(run.ok());
    }
    // Nothing is rebuilt while the list is open.
    QCOMPARE(m_rebuilds, 0);
    // Esc on the grid closes the list, and the rebuild happens on that close.
    QTest::keyClick(list.grid, Qt::Key_Escape);
    QVERIFY(!list.isVisible());
    QVERIFY(!list.Tbl_Stok_Liste.isOpen());
    QCOMPARE(m_rebuilds, rebuilds);
    // Only the last card and the last group window count, however many lists open since.
    TFrm_Stok_Liste again(m_login->context(), [this] { ++m_rebuilds; });
    again.show();
    QTest::keyClick(again.grid, Qt::Key_Escape);
    // A second list closed with nothing done adds as many rebuilds as the first, so the count
    // doubles.
    QCOMPARE(m_rebuilds, 2 * rebuilds);
    QVERIFY(recorder.messages().isEmpty());
}

void TestStokListe::excelAktarimi()
{
    // The workbook is read back only through Gnumeric's ssconvert.
    if (test::ssconvert().isEmpty())
        QFAIL("ssconvert (Gnumeric) is not installed; scripts/install-deps.sh installs it");
    test::MessageRecorder recorder;
    TFrm_Stok_Liste &list = openList();
    query();
    QTemporaryDir dir;
    // The file dialog is caught as the modal window "Excel'e Aktar" opens.
    const test::ModalRun run
        = test::runModal<QDialog>([&] { QTest::mouseClick(list.bt_excele_aktar, Qt::LeftButton); },
                                  [&](QDialog &shown) {
                                      auto *dialog = qobject_cast<QFileDialog *>(&shown);
                                      QVERIFY(dialog);
                                      // The default suffix adds ".xls" to the name typed without
                                      // one.
                                      QCOMPARE(dialog->defaultSuffix(), QString("xls"));
                                      dialog->setDirectory(dir.path());
                                      // "fileNameEdit" is the object name of the name box in Qt's
                                      // own file dialog.
                                      typeInto(dialog->findChild<QLineEdit *>("fileNameEdit"), "ürünler");
                                      shown.accept();
                                  });
    QVERIFY(run.ok());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));

    const test::GnumericBook book = test::readWithGnumeric(dir.filePath("ürünler.xls"));
    QVERIFY2(book.ok, qPrintable(book.log));
    QCOMPARE(book.sheets.size(), 1);
    const test::GnumericSheet &sheet = book.sheets.first();
    const int rows = list.grid->model()->rowCount();
    QCOMPARE(rows, 7);
    // One header row above the seven products.
    QCOMPARE(sheet.lastRow, rows + 1);
    const QStringList captions {"Ürün Adı", "Barkod", "Kategori", "Kıs", "Alış Fiyatı", "Satış Fiyatı", "Mevcut"};
    for (int column = 0; column < captions.size(); ++column)
        QCOMPARE(sheet.cell(1, column + 1).text, captions.at(column));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 4; ++column) {
            // In the first four columns an empty grid cell gives a cell of one type and a
            // non-empty one a cell of another, with the same text.
            QCOMPARE(sheet.cell(row + 2, column + 1).valueType, shownCell(*list.grid, row, column).isEmpty() ? 0 : 60);
            QCOMPARE(sheet.cell(row + 2, column + 1).text, shownCell(*list.grid, row, column));
        }
        // Money and quantities are numbers the sheet computes with, shown as the grid shows them.
        for (int column = 4; column < 7; ++column) {
            const test::GnumericCell cell = sheet.cell(row + 2, column + 1);
            QCOMPARE(cell.valueType, 40);
            QCOMPARE(cell.format, column == 6 ? QString("#,##0.000") : QString("#,##0.00"));
            QString shownText = shownCell(*list.grid, row, column);
            // Worked: a grid text "1.234,50" loses its thousands point and gets a decimal point,
            // 1234.50, to compare with the sheet's number.
            shownText.remove('.').replace(',', '.');
            QCOMPARE(cell.text.toDouble(), shownText.toDouble());
        }
    }
    const int seker = shownNames(list).indexOf("ŞEKER 1 KG");
    QCOMPARE(sheet.cell(seker + 2, 1).text, QString("ŞEKER 1 KG"));
    QCOMPARE(sheet.cell(seker + 2, 3).text, QString("Gıda"));
    // 7.5 on hand, written as a plain number.
    QCOMPARE(sheet.cell(seker + 2, 7).text, QString("7.5"));
    QCOMPARE(sheet.cell(shownNames(list).indexOf("şekerpare") + 2, 3).text, QString("Kırtasiye"));
}

void TestStokListe::anaPencereKomutu()
{
    test::MessageRecorder recorder;
    test::MainWindow cashier;
    QVERIFY(cashier.start("kasiyer"));
    QAction *command = cashier.window()->command("Ürün Tanımları");
    // The command stays enabled for a cashier, who is refused when it runs.
    QVERIFY(command->isEnabled());
    command->trigger();
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QVERIFY(!SingleInstance<TFrm_Stok_Liste>::isOpen());
    cashier.stop();

    test::MainWindow admin;
    QVERIFY(admin.start());
    admin.window()->command("Ürün Tanımları")->trigger();
    // QPointer becomes null once the list is deleted, which the wait after Esc relies on.
    QPointer<TFrm_Stok_Liste> list = SingleInstance<TFrm_Stok_Liste>::current();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QVERIFY(!list->isModal());
    QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
    // While it is open the command does nothing.
    admin.window()->command("Ürün Tanımları")->trigger();
    QCOMPARE(SingleInstance<TFrm_Stok_Liste>::current(), list.data());

    // A quick-sale product saved in the card gets its button when the list closes.
    const auto buttonTexts = [&] {
        QStringList texts;
        for (const QLabel *label : admin.buttons()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    // KALEM, seeded with the quick-sale flag, already has its button.
    QVERIFY(buttonTexts().contains("KALEM"));
    const test::ModalRun run = test::runModal<TFrm_Stok_Kart>([&] { QTest::mouseClick(list->bt_yeni, Qt::LeftButton); },
                                                              [&](TFrm_Stok_Kart &card) {
                                                                  typeInto(card.ed_barkod, "4100");
                                                                  typeInto(card.ed_stok_adi, "GAZOZ");
                                                                  choose(card.cb_kategori, "Gıda");
                                                                  choose(card.cb_kdv, "20");
                                                                  card.cb_kisayol->setChecked(true);
                                                                  QTest::keyClick(&card, Qt::Key_F2);
                                                              });
    QVERIFY(run.ok());
    // While the list is open the new product has no button yet.
    QVERIFY(!buttonTexts().contains("GAZOZ"));
    QTest::keyClick(list->grid, Qt::Key_Escape);
    // The list is deleted through the event loop after Esc.
    QTRY_VERIFY(!list);
    QVERIFY(buttonTexts().contains("GAZOZ"));
    // The only message in the whole case is the cashier's refusal.
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
}

KASIVA_TEST_MAIN(TestStokListe)
#include "tst_stok_liste.moc"
