// The product search panel and the statement it builds: the statement text and its
// parameters, and what they find among real products of a company database (Turkish
// capitals, quotes, wildcards, texts as long as the boxes take), the stock on hand of
// the product list against SP_STOK_MEVCUT, and the panel driven by keys and clicks.

#include "application.h"
#include "dataset.h"
#include "decimal.h"
#include "message_recorder.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_arama.h"
#include "urun_arama_paneli.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace kasiva;

namespace {

// A barcode as long as the column holds (30 characters).
const QString kLongBarcode = "869000000000000000000000000077";

// ID, BARKOD, STOK_ADI, KATEGORI_ID ("-" for NULL).
const QStringList kProducts = {
    "1|8690001000011|İstanbul Simidi|1",
    "2|8690002000028|Çay|2",
    "3|8691003000035|Işık Lamba|3",
    "4|4001004000042|ice tea|2",
    "5|xabcy|O'Neil Sabun|3",
    "6|ABC|ŞEKER|1",
    "7|" + kLongBarcode + "|Kağıt Havlu|3",
    "8|-|ılık su|-",
};

// Maps the seed table's "-" marker to a null QVariant so BARKOD and STOK_ADI can be inserted as
// NULL; any other text passes through unchanged.
QVariant nullable(const QString &text)
{
    return text == "-" ? QVariant() : QVariant(text);
}

// Fills the company database once with three categories and the eight products of kProducts, all
// in one transaction that is committed at the end, so later transactions opened by the tests see
// the rows.
void seed()
{
    test::TestDatabases::instance().clearCompany();
    Transaction tr(&test::TestDatabases::instance().company(), "seed");
    // Category IDs 1 to 3 are what the expected groups refer to: the panel finds "Temizlik" (3),
    // "İçecek" (2) and "Gıda" (1) by name and expects exactly three entries in cb_grup.
    for (const auto &[id, name] : {std::pair {1, "Gıda"}, {2, "İçecek"}, {3, "Temizlik"}})
        Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (:ID, :AD)", {{"ID", id}, {"AD", name}});
    for (const QString &product : kProducts) {
        // Splitting on '|' always gives four fields here, because no barcode or name contains '|';
        // the category column gets its own NULL handling below because it is stored as an int.
        const QStringList v = product.split('|');
        Query::exec(&tr, "insert into STOK (ID, BARKOD, STOK_ADI, KATEGORI_ID) values (:ID, :B, :A, :K)",
                    {{"ID", v[0].toInt()},
                     {"B", nullable(v[1])},
                     {"A", nullable(v[2])},
                     {"K", v[3] == "-" ? QVariant() : QVariant(v[3].toInt())}});
    }
    tr.commit();
}

// Calls fetchAll before reading rowCount so the loop covers the whole result, then reads the ID
// column row by row in the dataset's order.
QList<int> ids(Dataset &list)
{
    QList<int> result;
    list.fetchAll();
    for (int row = 0; row < list.rowCount(); ++row)
        result << list.value(row, "ID").toInt();
    return result;
}

// Sorts a copy, for results whose statement has no order clause and so no fixed row order.
QList<int> sorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// The IDs a search lists, in the statement's order.
QList<int> found(const UrunAramaKriteri &kriter, const UrunAramaTabani &taban = {})
{
    // Each search runs in its own transaction and dataset, both destroyed on return, so searches
    // do not share an open result.
    Transaction tr(&test::TestDatabases::instance().company(), "liste");
    Dataset list(&tr);
    // urunAramaSorgusu builds the statement text and its parameters from the criteria and base;
    // urunAramaAc opens the dataset with them.
    urunAramaAc(list, urunAramaSorgusu(kriter, taban));
    return ids(list);
}

// Types text as a keyboard does, letters outside Latin-1 (ı, İ, ş, ğ) included.
void typeText(QWidget *widget, const QString &text)
{
    // One key event per character, with the character as the event text and Key_unknown as the
    // key, so letters such as ı and ş reach the widget as text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns a base whose select is the product list's statement; stockOnHand shows this statement
// also yields an OP_MEVCUT column per product.
UrunAramaTabani productListBase()
{
    UrunAramaTabani taban;
    taban.select = kUrunListesiTemelSorgu;
    return taban;
}

} // namespace

// QtTest runs these slots in declared order after initTestCase; stockOnHand and panelSearch each
// delete the rows they add before ending, so later slots see only the seeded data.
class TestUrunArama : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statement_data();
    void statement();
    void typedText_data();
    void typedText();
    void stockOnHand();
    void panelSearch();
    void panelDeleteClears();
    void panelShowsError();
};

void TestUrunArama::initTestCase()
{
    seed();
}

// Rows with sira 1 expect the barcode order clause and rows with sira 2 the name order clause;
// conditions are joined in the order barcode, name, group.
void TestUrunArama::statement_data()
{
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<int>("grup"); // -1: none
    QTest::addColumn<int>("sira"); // SIRALA, 0: none
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantHash>("params");
    QTest::addColumn<QList<int>>("ids"); // in order when there is an order clause

    const QString base = kUrunTemelSorgu;
    const QString byBarcode = " order by BARKOD collate pxw_turk";
    const QString byName = " order by stok_adi collate pxw_turk";
    // Typed text reaches the statement only as a parameter, uppercased by Turkish rules and
    // wrapped in %, e.g. "ı" becomes "%I%" and "a" becomes "%A%", while the column side is put
    // through upper().
    const QString barcode = "upper(barkod) LIKE cast(:ARA_BARKOD as varchar(252))";
    const QString name = "upper(stok_adi) LIKE cast(:ARA_STOK_ADI as varchar(252))";
    const QString group = "kategori_id = :ARA_GRUP_ID";

    // Barcodes containing 869 in category 3 are products 3 (8691003000035) and 7 (kLongBarcode);
    // by name "Işık Lamba" comes before "Kağıt Havlu", so 3 then 7.
    QTest::newRow("barkod 869, grup 3, ada göre")
        << "869"
        << "" << 3 << 2 << base + " where " + barcode + " and " + group + byName
        << QVariantHash {{"ARA_BARKOD", "%869%"}, {"ARA_GRUP_ID", 3}} << QList<int> {3, 7};
    // By barcode, 8690000… sorts before 8691003… at the fourth digit, so 7 comes before 3.
    QTest::newRow("barkod 869, grup 3, barkoda göre")
        << "869"
        << "" << 3 << 1 << base + " where " + barcode + " and " + group + byBarcode
        << QVariantHash {{"ARA_BARKOD", "%869%"}, {"ARA_GRUP_ID", 3}} << QList<int> {7, 3};
    // "ı" becomes "%I%", which both "Işık Lamba" and "Kağıt Havlu" match once uppercased.
    QTest::newRow("üçü birden") << "869"
                                << "ı" << 3 << 1
                                << base + " where " + barcode + " and " + name + " and " + group + byBarcode
                                << QVariantHash {{"ARA_BARKOD", "%869%"}, {"ARA_STOK_ADI", "%I%"}, {"ARA_GRUP_ID", 3}}
                                << QList<int> {7, 3};
    QTest::newRow("yalnız barkod") << "869"
                                   << "" << -1 << 0 << base + " where " + barcode
                                   << QVariantHash {{"ARA_BARKOD", "%869%"}} << QList<int> {1, 2, 3, 7};
    // Every name but "ŞEKER" and "ılık su" contains an a, giving 1, 2, 3, 4, 5 and 7.
    QTest::newRow("yalnız ad") << ""
                               << "a" << -1 << 0 << base + " where " + name << QVariantHash {{"ARA_STOK_ADI", "%A%"}}
                               << QList<int> {1, 2, 3, 4, 5, 7};
    QTest::newRow("yalnız grup") << ""
                                 << "" << 2 << 0 << base + " where " + group << QVariantHash {{"ARA_GRUP_ID", 2}}
                                 << QList<int> {2, 4};
    QTest::newRow("kriter yok, sıra yok")
        << ""
        << "" << -1 << 0 << base << QVariantHash {} << QList<int> {1, 2, 3, 4, 5, 6, 7, 8};
    // NULL first, digits before letters, capitals and small letters side by side.
    QTest::newRow("kriter yok, barkoda göre")
        << ""
        << "" << -1 << 1 << base + byBarcode << QVariantHash {} << QList<int> {8, 4, 7, 1, 2, 3, 6, 5};
    // Turkish alphabetical order: Ç after C, ı and I before i and İ, Ş after S.
    QTest::newRow("kriter yok, ada göre")
        << ""
        << "" << -1 << 2 << base + byName << QVariantHash {} << QList<int> {2, 8, 3, 4, 1, 7, 5, 6};
}

void TestUrunArama::statement()
{
    QFETCH(QString, barkod);
    QFETCH(QString, ad);
    QFETCH(int, grup);
    QFETCH(int, sira);
    QFETCH(QString, sql);
    QFETCH(QVariantHash, params);
    QFETCH(QList<int>, ids);

    // A grup of -1 becomes no group; sira is cast straight to UrunSirasi, so the column's 0, 1 and
    // 2 are the enum's underlying values.
    UrunAramaKriteri kriter {barkod, ad, grup < 0 ? std::nullopt : std::optional<int>(grup), UrunSirasi(sira)};
    const UrunAramaSorgusu sorgu = urunAramaSorgusu(kriter);
    QCOMPARE(sorgu.sql, sql);
    QCOMPARE(sorgu.params, params);

    // The product list's statement with stock on hand finds the same rows in the same order.
    for (const UrunAramaTabani &taban : {UrunAramaTabani {}, productListBase()}) {
        const QList<int> listed = found(kriter, taban);
        // Without an order clause the rows come in no fixed order, so they are sorted before
        // comparing with the ascending expected lists.
        QCOMPARE(sira == 0 ? sorted(listed) : listed, ids);
    }
}

void TestUrunArama::typedText_data()
{
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QList<int>>("ids");

    // Capitals by Turkish rules on both sides.
    QTest::newRow("istanbul") << ""
                              << "istanbul" << QList<int> {1};
    QTest::newRow("İSTANBUL") << ""
                              << "İSTANBUL" << QList<int> {1};
    QTest::newRow("simidi") << ""
                            << "simidi" << QList<int> {1};
    QTest::newRow("çay") << ""
                         << "çay" << QList<int> {2};
    QTest::newRow("ılık") << ""
                          << "ılık" << QList<int> {8};
    QTest::newRow("ILIK") << ""
                          << "ILIK" << QList<int> {8};
    QTest::newRow("ışık") << ""
                          << "ışık" << QList<int> {3};
    QTest::newRow("şeker") << ""
                           << "şeker" << QList<int> {6};
    QTest::newRow("kağıt") << ""
                           << "kağıt" << QList<int> {7};
    // Uppercased, "ı" looks for I, which occurs in "IŞIK LAMBA", "KAĞIT HAVLU" and "ILIK SU" but
    // not in "İSTANBUL SİMİDİ".
    QTest::newRow("ı: I ve ı geçenler") << ""
                                        << "ı" << QList<int> {3, 7, 8};
    // Uppercased, "i" looks for İ, found in "İSTANBUL SİMİDİ", "İCE TEA" and "O'NEİL SABUN".
    QTest::newRow("i: i ve İ geçenler") << ""
                                        << "i" << QList<int> {1, 4, 5};
    // In Turkish the capital of i is İ: ICE is not "ice tea".
    QTest::newRow("ICE") << ""
                         << "ICE" << QList<int> {};
    // The barcode side is uppercased too, so "abc" matches "XABCY" and "ABC".
    QTest::newRow("barkod abc") << "abc"
                                << "" << QList<int> {5, 6};

    // A quote is a character to look for, not the end of a literal.
    QTest::newRow("O'Neil") << ""
                            << "O'Neil" << QList<int> {5};
    QTest::newRow("tek tırnak") << ""
                                << "'" << QList<int> {5};
    // The whole text is one parameter value, and no barcode contains it.
    QTest::newRow("tırnakla koşul") << "x' or '1'='1"
                                    << "" << QList<int> {};
    QTest::newRow("tırnak ve noktalı virgül") << ""
                                              << "'; delete from stok; --" << QList<int> {};

    // Wildcards the user types keep working.
    QTest::newRow("Ç_Y") << ""
                         << "Ç_Y" << QList<int> {2};
    QTest::newRow("İST%SİM") << ""
                             << "İST%SİM" << QList<int> {1};
    // "%" becomes "%%%", which matches every non-null name; all eight names are non-null.
    QTest::newRow("%") << ""
                       << "%" << QList<int> {1, 2, 3, 4, 5, 6, 7, 8};
    // "_" becomes "%_%", matching any barcode of at least one character; product 8's NULL barcode
    // matches nothing.
    QTest::newRow("_ barkodda") << "_"
                                << "" << QList<int> {1, 2, 3, 4, 5, 6, 7};
    // "%8690__1%" matches only 8690001000011, where the two underscores take the "00" before the
    // 1.
    QTest::newRow("8690__1") << "8690__1"
                             << "" << QList<int> {1};

    // Letters the WIN1254 columns cannot hold find nothing, the statement still runs.
    QTest::newRow("Cyrillic name") << ""
                                   << "ЧАЙ" << QList<int> {};
    QTest::newRow("Arabic barcode") << "٨٦٩"
                                    << "" << QList<int> {};
    QTest::newRow("emoji beside a name") << ""
                                         << "çay \U0001F375" << QList<int> {};
    QTest::newRow("Cyrillic wildcard pattern") << ""
                                               << "Ч%" << QList<int> {};

    // Texts as long as the boxes take run, though longer than the columns.
    QTest::newRow("sütun uzunluğunda barkod") << kLongBarcode << "" << QList<int> {7};
    // No barcode is 50 characters long, and the parameter still fits its varchar(252) cast.
    QTest::newRow("50 karakter barkod") << QString(50, '8') << "" << QList<int> {};
    // With the two % signs the pattern is 250 + 2 = 252 characters, exactly the length of the
    // cast.
    QTest::newRow("250 karakter ad") << "" << QString(250, u'ş') << QList<int> {};
}

void TestUrunArama::typedText()
{
    QFETCH(QString, barkod);
    QFETCH(QString, ad);
    QFETCH(QList<int>, ids);

    const UrunAramaKriteri kriter {barkod, ad, std::nullopt, UrunSirasi::Yok};
    const UrunAramaSorgusu sorgu = urunAramaSorgusu(kriter);
    // Nothing typed reaches the statement's text: it only says which criteria are set.
    const QString x = "x";
    // Criteria with "x" in place of each non-empty text must give the same statement text, showing
    // the typed characters go only into parameters.
    const UrunAramaKriteri plain {barkod.isEmpty() ? QString() : x, ad.isEmpty() ? QString() : x, std::nullopt,
                                  UrunSirasi::Yok};
    QCOMPARE(sorgu.sql, urunAramaSorgusu(plain).sql);
    // Both the plain base and the product list base must find the same IDs.
    QCOMPARE(sorted(found(kriter)), ids);
    QCOMPARE(sorted(found(kriter, productListBase())), ids);
}

void TestUrunArama::stockOnHand()
{
    Database &db = test::TestDatabases::instance().company();
    {
        Transaction tr(&db, "hareket");
        // STOK_ID, GIRIS_CIKIS (1 in, 2 out, "-" none), MIKTAR
        for (const char *movement : {"1 1 10", "1 2 3", "1 1 2.5", "2 2 4", "3 1 1.2345", "4 - 7", "5 1 1", "5 2 1"}) {
            const QStringList v = QString::fromLatin1(movement).split(' ');
            Query::exec(&tr,
                        "insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR, FIYAT, TARIH) "
                        "values (:S, :G, :M, 1, current_date)",
                        {{"S", v[0].toInt()},
                         {"G", v[1] == "-" ? QVariant() : QVariant(v[1].toInt())},
                         {"M", QVariant::fromValue(*Decimal::fromString(v[2]))}});
        }
        tr.commit();
    }

    Transaction tr(&db, "liste");
    QHash<int, Decimal> procedure;
    // Collects the stored procedure's figure for each product ID, the reference the product list
    // is compared against.
    Query query(&tr, "select OP_STOK_ID, OP_MEVCUT from SP_STOK_MEVCUT");
    query.execute();
    while (query.next())
        procedure.insert(query.value(0).toInt(), query.value(1).value<Decimal>());

    Dataset list(&tr);
    // Empty criteria give no conditions, so all eight products are listed.
    urunAramaAc(list, urunAramaSorgusu({}, productListBase()));
    list.fetchAll();
    QCOMPARE(list.rowCount(), kProducts.size());
    QHash<int, Decimal> listed;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QVariant value = list.value(row, "OP_MEVCUT");
        // The stock column must arrive as Decimal, so figures such as 1.2345 compare exactly.
        QCOMPARE(value.userType(), qMetaTypeId<Decimal>());
        listed.insert(list.value(row, "ID").toInt(), value.value<Decimal>());
    }
    // Equal hashes mean the same keys as well as the same figures, so SP_STOK_MEVCUT must report
    // every product the list shows.
    QCOMPARE(listed, procedure);
    QCOMPARE(listed.value(1), Decimal(95, 1));
    QCOMPARE(listed.value(2), Decimal(-4, 0));
    QCOMPARE(listed.value(3), Decimal(12345, 4));
    // The movement with a NULL GIRIS_CIKIS adds nothing, leaving product 4 at zero.
    QCOMPARE(listed.value(4), Decimal(0, 0));
    QCOMPARE(listed.value(5), Decimal(0, 0));
    QCOMPARE(listed.value(6), Decimal(0, 0));

    // Searching the product list keeps each product's own figure.
    urunAramaAc(list, urunAramaSorgusu({"8690001", "", std::nullopt, UrunSirasi::Yok}, productListBase()));
    QCOMPARE(ids(list), QList<int> {1});
    QCOMPARE(list.value("OP_MEVCUT").value<Decimal>(), Decimal(95, 1));

    // Removes every movement inserted above, so no STOK_HAREKET rows remain for the later slots.
    Transaction clean(&db, "temizle");
    Query::exec(&clean, "delete from STOK_HAREKET");
    clean.commit();
}

void TestUrunArama::panelSearch()
{
    Transaction tr(&test::TestDatabases::instance().company(), "Tr_List");
    Dataset list(&tr);
    UrunAramaPaneli panel(&tr);
    panel.setListe(&list);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Counts sorgulandi emissions; bt_sorgula is clicked six times below, each emitting once.
    QSignalSpy queried(&panel, &UrunAramaPaneli::sorgulandi);

    // The groups of KATEGORI, none chosen; order by barcode.
    QCOMPARE(panel.cb_grup->count(), 3);
    QCOMPARE(panel.cb_grup->currentIndex(), -1);
    QVERIFY(panel.rb_barkod->isChecked());
    QVERIFY(!list.isOpen());

    QTest::keyClicks(panel.ed_barkod, "869");
    panel.cb_grup->setCurrentIndex(panel.cb_grup->findText("Temizlik"));
    QTest::mouseClick(panel.rb_urun_adi, Qt::LeftButton);
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QCOMPARE(queried.count(), 1);
    QVERIFY(list.isOpen());
    QCOMPARE(ids(list), (QList<int> {3, 7}));
    QCOMPARE(list.value("KATEGORI").toString(), QString("Temizlik"));
    // The typed barcode appears only as a parameter, never in the dataset's select text.
    QVERIFY(!list.selectSql().contains("869"));

    // Typed letters stay as typed; the search finds them by Turkish capitals.
    panel.ed_barkod->clear();
    panel.cb_grup->setCurrentIndex(-1);
    typeText(panel.ed_stok_adi, "istanbul");
    // The name box keeps what was typed, lowercase included; uppercasing happens only in the
    // parameter.
    QCOMPARE(panel.ed_stok_adi->text(), QString("istanbul"));
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QCOMPARE(ids(list), QList<int> {1});
    panel.ed_stok_adi->clear();
    typeText(panel.ed_stok_adi, "ı");
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    // Name order stays chosen from the first search, and by Turkish order "ılık su" precedes "Işık
    // Lamba" and "Kağıt Havlu".
    QCOMPARE(ids(list), (QList<int> {8, 3, 7}));

    // The boxes take what the columns hold: a barcode typed past 30 characters is cut
    // there and still found; letters the columns cannot hold find nothing, quietly.
    panel.ed_stok_adi->clear();
    typeText(panel.ed_barkod, kLongBarcode + "99");
    // The two extra characters are dropped because the box holds at most the column's 30
    // characters.
    QCOMPARE(panel.ed_barkod->text(), kLongBarcode);
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QCOMPARE(ids(list), QList<int> {7});
    panel.ed_barkod->clear();
    typeText(panel.ed_stok_adi, "чай");
    {
        // Records shown messages around the click; a search that finds nothing must show none and
        // still leave the dataset open.
        test::MessageRecorder recorder;
        QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
        QCOMPARE(recorder.texts(), QStringList());
    }
    QVERIFY(list.isOpen());
    QCOMPARE(ids(list), QList<int> {});

    // An earlier search's values do not follow into the next: here only the group.
    panel.ed_stok_adi->clear();
    panel.cb_grup->setCurrentIndex(panel.cb_grup->findText("Gıda"));
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    // Only the group is set now, and Gıda (ID 1) holds products 1 and 6, İ sorting before Ş.
    QCOMPARE(ids(list), (QList<int> {1, 6}));
    QCOMPARE(queried.count(), 6);

    // Reading the groups again keeps the chosen one.
    {
        Transaction write(&test::TestDatabases::instance().company(), "grup");
        Query::exec(&write, "insert into KATEGORI (ID, KATEGORI) values (4, 'Kırtasiye')");
        write.commit();
    }
    // Re-reads KATEGORI; the count grows to four while the chosen entry stays on Gıda.
    panel.Grup_Yenile();
    QCOMPARE(panel.cb_grup->count(), 4);
    QCOMPARE(panel.cb_grup->currentText(), QString("Gıda"));
    // Deletes the added category, leaving KATEGORI with only the three seeded groups.
    Transaction write(&test::TestDatabases::instance().company(), "grup");
    Query::exec(&write, "delete from KATEGORI where ID = 4");
    write.commit();
}

void TestUrunArama::panelDeleteClears()
{
    Transaction tr(&test::TestDatabases::instance().company(), "Tr_List");
    Dataset list(&tr);
    UrunAramaPaneliEtiketleri picker;
    picker.grup = "Grup Adı";
    picker.barkodSirasi = "Barkod Koduna Göre";
    picker.sorgula = "Sorgula\n(F5)";
    // Custom labels only change captions; the empty base keeps the default statement.
    UrunAramaPaneli panel(&tr, {}, picker);
    panel.setListe(&list);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    panel.cb_grup->setCurrentIndex(panel.cb_grup->findText("İçecek"));
    QTest::mouseClick(panel.rb_urun_adi, Qt::LeftButton);
    // Choosing İçecek gives its seeded ID 2 as the group criterion.
    QCOMPARE(panel.kriter().grupId, std::optional<int>(2));
    QCOMPARE(panel.kriter().sira, UrunSirasi::UrunAdi);

    panel.cb_grup->setFocus();
    // The Delete key on the focused combo box clears the choice to index -1 and removes the group
    // criterion.
    QTest::keyClick(panel.cb_grup, Qt::Key_Delete);
    QCOMPARE(panel.cb_grup->currentIndex(), -1);
    QVERIFY(!panel.kriter().grupId);

    panel.rb_urun_adi->setFocus();
    // The Delete key on a focused order button unchecks both buttons, so no order clause is added.
    QTest::keyClick(panel.rb_urun_adi, Qt::Key_Delete);
    QVERIFY(!panel.rb_barkod->isChecked());
    QVERIFY(!panel.rb_urun_adi->isChecked());
    QCOMPARE(panel.kriter().sira, UrunSirasi::Yok);

    // Nothing chosen: the bare statement and every product.
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    // With no criteria and no order the select text is exactly the bare base statement.
    QCOMPARE(list.selectSql(), kUrunTemelSorgu);
    QCOMPARE(sorted(ids(list)), (QList<int> {1, 2, 3, 4, 5, 6, 7, 8}));

    // A cleared order can be chosen again.
    QTest::mouseClick(panel.rb_barkod, Qt::LeftButton);
    QCOMPARE(panel.kriter().sira, UrunSirasi::Barkod);
    QVERIFY(!panel.rb_urun_adi->isChecked());
}

void TestUrunArama::panelShowsError()
{
    Transaction tr(&test::TestDatabases::instance().company(), "Tr_List");
    Dataset list(&tr);
    UrunAramaTabani broken;
    // STOK_YOK is a table the company database does not have, so the statement fails when run.
    broken.select = "SELECT * from STOK_YOK ";
    UrunAramaPaneli panel(&tr, broken);
    panel.setListe(&list);
    QSignalSpy queried(&panel, &UrunAramaPaneli::sorgulandi);
    test::MessageRecorder recorder;

    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    // The failure shows exactly one error message, leaves the dataset closed and emits no
    // sorgulandi.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
    QVERIFY(!list.isOpen());
    QCOMPARE(queried.count(), 0);

    // The same panel lists again once its statement is sound.
    panel.setTaban({});
    QTest::mouseClick(panel.bt_sorgula, Qt::LeftButton);
    QVERIFY(list.isOpen());
    QCOMPARE(queried.count(), 1);
}

KASIVA_TEST_MAIN(TestUrunArama)
#include "tst_urun_arama.moc"
