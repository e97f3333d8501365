// The spreadsheet import: workbooks written by Gnumeric (.xls, .xlsx) and CSV files as
// shops save them become products in the chosen group, and importing a list again
// updates the products it made; a wrong setting, a bad cell or a barcode given twice
// stops it before anything is kept, and so does a failure or a cancel halfway.

#include "app_error.h"
#include "application.h"
#include "datamodul.h"
#include "gnumeric_book.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "spreadsheet_reader.h"
#include "stok_excel.h"
#include "stok_liste.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "urun_aktarimi.h"
#include "win1254.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;
using urun_aktarimi::Alan;

namespace {

// Header, two products, an empty row, a row without a barcode (no product), a product
// whose last column is empty. Barcodes and most prices are numbers to Gnumeric;
// "15,75" and "1.234,50" stay texts written the Turkish way.
const QByteArray kGnumericKaynak = "Barkod,Ad,Birim,KDV,Alis,Satis\n"
                                   "8690000000012,Çay 500 gr,ADET,18,12.5,\"15,75\"\n"
                                   "8690000000029,Şeker 1 kg,KG,8,\"1.234,50\",1500\n"
                                   "\n"
                                   ",İğne,,,,0.1\n"
                                   "8690000000036,Tuz,PAKET,1,2.25,\n";

// The same sheet as a Turkish spreadsheet saves it (";", decimal commas); with ","
// between the fields, the decimal commas then in quotes, and a byte-order mark; and as
// a spreadsheet set to English saves it (",", decimal points).
const QByteArray kNoktaliVirgul = "Barkod;Ad;Birim;KDV;Alış;Satış\n"
                                  "8690000000012;Çay 500 gr;ADET;18;12,5;15,75\n"
                                  "8690000000029;Şeker 1 kg;KG;8;1.234,50;1500\n"
                                  ";;;;;\n"
                                  ";İğne;;;;0,1\n"
                                  "8690000000036;Tuz;PAKET;1;2,25;\n";
const QByteArray kVirgul = "\xEF\xBB\xBF"
                           "Barkod,Ad,Birim,KDV,Alış,Satış\n"
                           "8690000000012,Çay 500 gr,ADET,18,\"12,5\",\"15,75\"\r\n"
                           "8690000000029,Şeker 1 kg,KG,8,\"1.234,50\",1500\r\n"
                           "\r\n"
                           ",İğne,,,,\"0,1\"\r\n"
                           "8690000000036,Tuz,PAKET,1,\"2,25\",\r\n";
const QByteArray kNoktaliSayilar = "Barkod,Ad,Birim,KDV,Alis,Satis\n"
                                   "8690000000012,Çay 500 gr,ADET,18,12.5,15.75\n"
                                   "8690000000029,Şeker 1 kg,KG,8,1234.50,1500\n"
                                   ",,,,,\n"
                                   ",İğne,,,,0.1\n"
                                   "8690000000036,Tuz,PAKET,1,2.25,\n";

const QString kBeklenen = "8690000000012|Çay 500 gr|ADET|18|12.5000|15.7500|%1\n"
                          "8690000000029|Şeker 1 kg|KG|8|1234.5000|1500.0000|%1\n"
                          "8690000000036|Tuz|PAKET|1|2.2500||%1";

const QString kBarkodKolonuYok = "Barkod kolon numarasını giriniz: ürünler barkodlarıyla eşleştirilir; barkodu "
                                 "kayıtlı ürün güncellenir, olmayan eklenir.";

const QString kOzet = "Aktarım İşlemi Tamamlandı.\n\nEklenen ürün: %1\nGüncellenen ürün: %2\n"
                      "Atlanan satır (barkodu boş): %3";

constexpr const char *kSsconvertYok = "ssconvert (Gnumeric) is missing: the spreadsheet fixtures cannot be made. "
                                      "scripts/install-deps.sh installs gnumeric.";

const QString kUrunler
    = "select BARKOD, STOK_ADI, BIRIM, KDV, ALIS_FIYAT, SATIS_FIYAT, KATEGORI_ID from STOK order by ID";

urun_aktarimi::Ayarlar tumKolonlar(int ilk, int son, int kategori = 0)
{
    urun_aktarimi::Ayarlar ayarlar;
    ayarlar.kolonlar = {1, 2, 3, 4, 5, 6};
    ayarlar.ilkSatir = ilk;
    ayarlar.sonSatir = son;
    ayarlar.kategoriId = kategori;
    return ayarlar;
}

// The products' barcodes and the fields an import writes or must leave alone.
const QString kUrunAlanlari = "select BARKOD, STOK_ADI, ALIS_FIYAT, SATIS_FIYAT, KATEGORI_ID, MINIMUM, KISAYOL "
                              "from STOK order by BARKOD, ID";

int scalar(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql).toInt();
}

int stokSayisi()
{
    return scalar("select count(*) from STOK");
}

// The generator moves with every insert, even one rolled back afterwards.
int sonStokId()
{
    return scalar("select gen_id(GEN_STOK_ID, 0) from RDB$DATABASE");
}

int grupEkle(const QString &ad)
{
    auto &databases = test::TestDatabases::instance();
    Transaction tr(&databases.company(), "setup");
    Query insert(&tr, "insert into KATEGORI (KATEGORI) values (:AD) returning ID");
    insert.setParam("AD", ad);
    insert.execute();
    insert.next();
    const int id = insert.value(0).toInt();
    insert.close();
    tr.commit();
    return id;
}

// A product as the card saves it, with fields the import never fills.
void kartUrunu(const QString &barkod, const QString &ad)
{
    Transaction tr(&test::TestDatabases::instance().company(), "setup");
    Query::exec(&tr,
                "insert into STOK (BARKOD, STOK_ADI, ALIS_FIYAT, SATIS_FIYAT, MINIMUM, KISAYOL) "
                "values (:B, :A, 1, 2, 5, 1)",
                {{"B", barkod}, {"A", ad}});
    tr.commit();
}

QString aktarimHatasi(const SpreadsheetReader &sayfa, const urun_aktarimi::Ayarlar &ayarlar)
{
    try {
        urun_aktarimi::aktar(test::TestDatabases::instance().company(), sayfa, ayarlar);
    } catch (const AppError &error) {
        return error.text();
    }
    return {};
}

} // namespace

class TestUrunAktarimi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void hucreSayisi_data();
    void hucreSayisi();
    void importsEveryKindOfFile_data();
    void importsEveryKindOfFile();
    void wrongNumbersRefusedBeforeWriting_data();
    void wrongNumbersRefusedBeforeWriting();
    void badCellKeepsNothing_data();
    void badCellKeepsNothing();
    void reimportUpdatesInsteadOfDoubling_data();
    void reimportUpdatesInsteadOfDoubling();
    void copiesLeftByOldImportsAreAllUpdated();
    void ratesAsSaleLinesReadThem();
    void failureHalfwayKeepsNothing();
    void win1254AsTheDatabaseStoresIt();
    void cancelKeepsNothing();
    void windowImportsIntoChosenGroup();
    void windowRefusesBeforeAskingForFile();
    void windowShowsBadCell();
    void productListOpensImportAndShowsNewProducts();

private:
    // A sheet of the given kind made from CSV text: through ssconvert for workbooks,
    // the bytes themselves for .csv.
    QString dosya(const QString &ad, const QByteArray &csv, const QString &uzanti);
    SpreadsheetReader oku(const QString &path);

    QTemporaryDir m_dir;
};

void TestUrunAktarimi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    test::LoggedIn::prepareCatalogue();
}

void TestUrunAktarimi::init()
{
    test::TestDatabases::instance().clearCompany();
}

QString TestUrunAktarimi::dosya(const QString &ad, const QByteArray &csv, const QString &uzanti)
{
    const QString source = m_dir.filePath(ad + ".csv");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        return {};
    file.close();
    if (uzanti == "csv")
        return source;
    const QString path = m_dir.filePath(ad + '.' + uzanti);
    QString log;
    if (!test::convertSpreadsheet(source, path, &log)) {
        qWarning("%s", qPrintable(log));
        return {};
    }
    return path;
}

SpreadsheetReader TestUrunAktarimi::oku(const QString &path)
{
    SpreadsheetReader reader;
    QString error;
    if (!reader.open(path, &error))
        qWarning("%s", qPrintable(error));
    return reader;
}

void TestUrunAktarimi::hucreSayisi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // Decimal::toString; empty when refused, "?" when ambiguous
    QTest::newRow("decimal comma") << "130,54"
                                   << "130.5400";
    QTest::newRow("decimal point") << "130.54"
                                   << "130.5400";
    QTest::newRow("grouped with dots, decimal comma") << "1.234,56"
                                                      << "1234.5600";
    QTest::newRow("several groups") << "1.234.567,89"
                                    << "1234567.8900";
    QTest::newRow("several groups, no decimals") << "1.234.567"
                                                 << "1234567.0000";
    QTest::newRow("reader's form of a number") << "1234,5"
                                               << "1234.5000";
    QTest::newRow("point after four digits") << "1234.567"
                                             << "1234.5670";
    QTest::newRow("point after zero") << "0.125"
                                      << "0.1250";
    QTest::newRow("point, one decimal") << "12.5"
                                        << "12.5000";
    QTest::newRow("one group or three decimals") << "1.234"
                                                 << "?";
    QTest::newRow("negative, one group or three decimals") << "-12.500"
                                                           << "?";
    QTest::newRow("negative, spaces around") << " -3 "
                                             << "-3.0000";
    QTest::newRow("fifth decimal rounds up") << "0,33335"
                                             << "0.3334";
    QTest::newRow("fifth decimal rounds down") << "0.33334"
                                               << "0.3333";
    QTest::newRow("negative rounds away from zero") << "-0,00005"
                                                    << "-0.0001";
    QTest::newRow("largest that fits") << "99999999999999,9999"
                                       << "99999999999999.9999";
    QTest::newRow("rounding past the largest") << "99999999999999,99995"
                                               << "";
    QTest::newRow("too many digits") << "100000000000000"
                                     << "";
    QTest::newRow("grouping and a decimal point") << "1.234.5"
                                                  << "";
    QTest::newRow("English grouping") << "1,234.56"
                                      << "";
    QTest::newRow("broken grouping") << "1.23.456"
                                     << "";
    QTest::newRow("two commas") << "1,2,3"
                                << "";
    QTest::newRow("currency after it") << "12,5 TL"
                                       << "";
    QTest::newRow("exponent") << "8,69E+12"
                              << "";
    QTest::newRow("comma without decimals") << "12,"
                                            << "";
    QTest::newRow("point without a whole part") << ".5"
                                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUrunAktarimi::hucreSayisi()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    bool ambiguous = false;
    const auto value = urun_aktarimi::hucreSayisi(text, 14, 4, &ambiguous);
    QCOMPARE(ambiguous ? QString("?") : value ? value->toString() : QString(), expected);
    QVERIFY(!(ambiguous && value));
}

void TestUrunAktarimi::importsEveryKindOfFile_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("extension");
    QTest::newRow("xls from Gnumeric") << kGnumericKaynak << "xls";
    QTest::newRow("xlsx from Gnumeric") << kGnumericKaynak << "xlsx";
    QTest::newRow("csv with semicolons") << kNoktaliVirgul << "csv";
    QTest::newRow("csv with commas and BOM") << kVirgul << "csv";
    QTest::newRow("csv with decimal points") << kNoktaliSayilar << "csv";
}

// Rows 2 to 6 of every kind: the header above the range is left out, the empty row and
// the row without a barcode make no product, a product whose last cell is empty is
// kept, 13-digit barcodes keep all their digits, prices written as numbers, with
// Turkish separators or with decimal points are read exactly.
void TestUrunAktarimi::importsEveryKindOfFile()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, extension);
    if (extension != "csv" && test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    const QString path = dosya("urunler", csv, extension);
    QVERIFY(!path.isEmpty());
    const int grup = grupEkle("İÇECEK");
    const urun_aktarimi::Sonuc sonuc
        = urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), tumKolonlar(2, 6, grup));
    QCOMPARE(sonuc.eklenen, 3);
    QCOMPARE(sonuc.guncellenen, 0);
    QCOMPARE(sonuc.atlanan, 2);
    QVERIFY(!sonuc.iptal);
    QCOMPARE(test::TestDatabases::instance().rows(kUrunler), kBeklenen.arg(grup));
}

void TestUrunAktarimi::wrongNumbersRefusedBeforeWriting_data()
{
    QTest::addColumn<int>("barkodKolonu");
    QTest::addColumn<int>("satisKolonu");
    QTest::addColumn<int>("ilk");
    QTest::addColumn<int>("son");
    QTest::addColumn<QString>("message");
    QTest::newRow("column 0")
        << 0 << 6 << 2 << 5
        << "Barkod kolon numarası 0 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur.";
    QTest::newRow("column below -1")
        << 1 << -2 << 2 << 5
        << "Satış Fiyatı kolon numarası -2 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur.";
    QTest::newRow("no barcode column") << -1 << 6 << 2 << 5 << kBarkodKolonuYok;
    QTest::newRow("no column") << -1 << -1 << 2 << 5 << kBarkodKolonuYok;
    QTest::newRow("column past the sheet's last")
        << 1 << 7 << 2 << 5 << "Satış Fiyatı kolon numarası 7 (G), sayfanın son kolonu ise 6 (F).";
    QTest::newRow("first row after last")
        << 1 << 6 << 5 << 4 << "Başlangıç satırı (5) bitiş satırından (4) sonra olamaz.";
    QTest::newRow("first row 0") << 1 << 6 << 0 << 4 << "Aktarım Yapılacak Kayıt Sayısını Seçiniz !";
    QTest::newRow("first row past the sheet") << 1 << 6 << 7 << 9 << "Başlangıç satırı 7, sayfanın son satırı ise 6.";
}

// Refused with its message before a single row is read: not even the generator moves.
void TestUrunAktarimi::wrongNumbersRefusedBeforeWriting()
{
    QFETCH(int, barkodKolonu);
    QFETCH(int, satisKolonu);
    QFETCH(int, ilk);
    QFETCH(int, son);
    QFETCH(QString, message);
    const QString path = dosya("ayar", kNoktaliVirgul, "csv");
    urun_aktarimi::Ayarlar ayarlar = tumKolonlar(ilk, son);
    ayarlar.kolonlar = {barkodKolonu, -1, -1, -1, -1, satisKolonu};
    const int generator = sonStokId();
    QCOMPARE(aktarimHatasi(oku(path), ayarlar), message);
    QCOMPARE(stokSayisi(), 0);
    QCOMPARE(sonStokId(), generator);
}

void TestUrunAktarimi::badCellKeepsNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("ilk");
    QTest::addColumn<QString>("message");
    const QByteArray good = "8690000000012;Çay;ADET;18;12,5;15,75\n8690000000029;Şeker;KG;8;10;20\n";
    QTest::newRow("price with a letter, last row") << good + "8690000000036;Tuz;;;;12,5x\n"
                                                   << "csv" << 1
                                                   << "Satır 3, kolon 6 (F3), Satış Fiyatı: \"12,5x\" bir sayı olarak "
                                                      "okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("price read two ways")
        << good + "8690000000036;Tuz;;;1.234;\n"
        << "csv" << 1
        << "Satır 3, kolon 5 (E3), Alış Fiyatı: \"1.234\" hem 1234 hem 1,234 olarak okunabilir; sayıyı binlik "
           "ayırıcısız ya da ondalık virgülle yazınız. Hiçbir ürün aktarılmadı.";
    QTest::newRow("header row in the range")
        << kGnumericKaynak << "xls" << 1
        << "Satır 1, kolon 4 (D1), Kdv: \"KDV\" bir sayı olarak okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("rate above 100")
        << good + "8690000000036;Tuz;;120;;\n"
        << "csv" << 1
        << "Satır 3, kolon 4 (D3), Kdv: \"120\" KDV oranı 0 ile 100 arasında olmalıdır. Hiçbir ürün aktarılmadı.";
    QTest::newRow("rate in letters") << good + "8690000000036;Tuz;;yüzde 8;;\n"
                                     << "csv" << 1
                                     << "Satır 3, kolon 4 (D3), Kdv: \"yüzde 8\" bir sayı olarak okunamadı (örnek: "
                                        "1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("barcode that lost its digits")
        << good + "8,69E+12;Tuz;;;;\n"
        << "csv" << 1
        << "Satır 3, kolon 1 (A3), Barkod: \"8,69E+12\" üstel sayı olarak yazılmış; barkodun basamakları kaybolmuş. "
           "Barkod kolonunu metin ya da sayı (0 ondalık) olarak biçimlendirip dosyayı yeniden kaydediniz. Hiçbir ürün "
           "aktarılmadı.";
    QTest::newRow("unit too long") << good + "8690000000036;Tuz;KOLİ (24 ADET x 500 GR);;;\n"
                                   << "csv" << 1
                                   << "Satır 3, kolon 3 (C3), Birim: \"KOLİ (24 ADET x 500 GR)\" en çok 20 karakter "
                                      "olabilir. Hiçbir ürün aktarılmadı.";
    QTest::newRow("negative sale price")
        << good + "8690000000036;Tuz;;;;-5\n"
        << "csv" << 1 << "Satır 3, kolon 6 (F3), Satış Fiyatı: \"-5\" fiyat eksi olamaz. Hiçbir ürün aktarılmadı.";
    QTest::newRow("negative purchase price")
        << good + "8690000000036;Tuz;;;-0,01;\n"
        << "csv" << 1 << "Satır 3, kolon 5 (E3), Alış Fiyatı: \"-0,01\" fiyat eksi olamaz. Hiçbir ürün aktarılmadı.";
    // Control characters inside a name: a cell pasted from a terminal, a line broken by
    // Alt+Enter. The text is shown with them as "?".
    const auto kontrol = [](const char *ad, int kod) {
        return QStringLiteral("Satır 3, kolon 2 (B3), Ürün Adı: \"%1\" bir kontrol karakteri içeriyor (kod %2). "
                              "Hiçbir ürün aktarılmadı.")
            .arg(QString::fromUtf8(ad))
            .arg(kod);
    };
    QTest::newRow("0x01 in a name") << good + "8690000000036;Tu\x01z;;;;\n"
                                    << "csv" << 1 << kontrol("Tu?z", 1);
    QTest::newRow("BEL in a name") << good + "8690000000036;Tu\az;;;;\n"
                                   << "csv" << 1 << kontrol("Tu?z", 7);
    QTest::newRow("ESC in a name") << good + "8690000000036;Tu\x1bz;;;;\n"
                                   << "csv" << 1 << kontrol("Tu?z", 27);
    QTest::newRow("DEL in a name") << good + "8690000000036;Tu\x7fz;;;;\n"
                                   << "csv" << 1 << kontrol("Tu?z", 127);
    QTest::newRow("TAB in a name") << good + "8690000000036;Tu\tz;;;;\n"
                                   << "csv" << 1 << kontrol("Tu?z", 9);
    QTest::newRow("line feed in a name") << good + "8690000000036;\"Tuz\niyotlu\";;;;\n"
                                         << "csv" << 1 << kontrol("Tuz?iyotlu", 10);
    QTest::newRow("control character in a unit")
        << good + "8690000000036;Tuz;K\x01G;;;\n"
        << "csv" << 1
        << "Satır 3, kolon 3 (C3), Birim: \"K?G\" bir kontrol karakteri içeriyor (kod 1). Hiçbir ürün aktarılmadı.";
    // Letters the WIN1254 columns cannot hold.
    QTest::newRow("Arabic name")
        << good + "8690000000036;ملح;;;;\n"
        << "csv" << 1
        << "Satır 3, kolon 2 (B3), Ürün Adı: \"ملح\" veri tabanında saklanamayan karakter içeriyor: \"ملح\". "
           "Hiçbir ürün aktarılmadı.";
    QTest::newRow("emoji in a name")
        << good + "8690000000036;Tuz \xF0\x9F\xA7\x82 1 kg;;;;\n"
        << "csv" << 1
        << "Satır 3, kolon 2 (B3), Ürün Adı: \"Tuz \U0001F9C2 1 kg\" veri tabanında saklanamayan karakter içeriyor: "
           "\"\U0001F9C2\". Hiçbir ürün aktarılmadı.";
    QTest::newRow("Cyrillic barcode")
        << good + "869000000003Б;Tuz;;;;\n"
        << "csv" << 1
        << "Satır 3, kolon 1 (A3), Barkod: \"869000000003Б\" veri tabanında saklanamayan karakter içeriyor: \"Б\". "
           "Hiçbir ürün aktarılmadı.";
    QTest::newRow("barcode on two rows")
        << good + ";Not;;;;\n8690000000012 ;Çay 1 kg;;;;\n"
        << "csv" << 1
        << "Barkod \"8690000000012\" sayfada iki kez var: satır 1 ve satır 4 (kolon A). Bir barkod bir kez aktarılır. "
           "Hiçbir ürün aktarılmadı.";
    QTest::newRow("barcode on two rows of a workbook")
        << kGnumericKaynak + "8690000000029,Şeker 5 kg,,,,\n"
        << "xlsx" << 2
        << "Barkod \"8690000000029\" sayfada iki kez var: satır 3 ve satır 7 (kolon A). Bir barkod bir kez aktarılır. "
           "Hiçbir ürün aktarılmadı.";
}

// A bad cell anywhere in the range, even the last row, or a barcode on two rows stops
// the import with the rows and the column; nothing is written, not even the rows
// before it, nor are the products already there changed.
void TestUrunAktarimi::badCellKeepsNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, extension);
    QFETCH(int, ilk);
    QFETCH(QString, message);
    if (extension != "csv" && test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    const QString path = dosya("bozuk", csv, extension);
    QVERIFY(!path.isEmpty());
    kartUrunu("8690000000012", "Çay (kart)");
    const QString once = test::TestDatabases::instance().rows(kUrunAlanlari);
    const int generator = sonStokId();
    QCOMPARE(aktarimHatasi(oku(path), tumKolonlar(ilk, 7)), message);
    QCOMPARE(test::TestDatabases::instance().rows(kUrunAlanlari), once);
    QCOMPARE(sonStokId(), generator);
}

void TestUrunAktarimi::reimportUpdatesInsteadOfDoubling_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("xls, then xlsx") << "xls"
                                    << "xlsx";
    QTest::newRow("xlsx, then xls") << "xlsx"
                                    << "xls";
}

// A price list saved by a spreadsheet program, imported as one kind of workbook and
// then as the other: the same products, updated, not a second copy of each. Then the
// list changed: a new price, a new product, an empty name cell and a column no longer
// imported; the products follow the list where it has values and keep the rest, also
// the fields only the card fills.
void TestUrunAktarimi::reimportUpdatesInsteadOfDoubling()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    if (test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    kartUrunu("8690000000036", "Tuz (kart)");
    const int eski = grupEkle("ESKİ");
    const int yeni = grupEkle("YENİ");
    const auto aktar = [this](const QString &path, const urun_aktarimi::Ayarlar &ayarlar) {
        return urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), ayarlar);
    };
    const auto sayilar = [](const urun_aktarimi::Sonuc &sonuc) {
        return QList<int> {sonuc.eklenen, sonuc.guncellenen, sonuc.atlanan};
    };

    const QString ilk = dosya("liste", kGnumericKaynak, first);
    QVERIFY(!ilk.isEmpty());
    QCOMPARE(sayilar(aktar(ilk, tumKolonlar(2, 6, eski))), (QList<int> {2, 1, 2}));
    const QString ilkSonra = test::TestDatabases::instance().rows(kUrunAlanlari);
    QCOMPARE(ilkSonra,
             QString("8690000000012|Çay 500 gr|12.5000|15.7500|%1||\n"
                     "8690000000029|Şeker 1 kg|1234.5000|1500.0000|%1||\n"
                     "8690000000036|Tuz|2.2500|2.0000|%1|5.0000|1")
                 .arg(eski));

    const QString ikinci = dosya("liste", kGnumericKaynak, second);
    QVERIFY(!ikinci.isEmpty());
    QCOMPARE(sayilar(aktar(ikinci, tumKolonlar(2, 6, eski))), (QList<int> {0, 3, 2}));
    QCOMPARE(stokSayisi(), 3);
    QCOMPARE(test::TestDatabases::instance().rows(kUrunAlanlari), ilkSonra);

    const QByteArray degisen = "Barkod,Ad,Birim,KDV,Alis,Satis\n"
                               "8690000000012,Çay 500 gr,ADET,18,99,17.25\n"
                               "8690000000029,,KG,8,99,1500\n"
                               "\n"
                               ",İğne,,,,0.1\n"
                               "8690000000036,Tuz,PAKET,1,99,\n"
                               "8690000000043,Un 1 kg,KG,1,99,30\n";
    const QString ucuncu = dosya("degisen", degisen, second);
    QVERIFY(!ucuncu.isEmpty());
    urun_aktarimi::Ayarlar alissiz = tumKolonlar(2, 7, yeni);
    alissiz.kolon(Alan::AlisFiyat) = urun_aktarimi::kAktarilmaz;
    QCOMPARE(sayilar(aktar(ucuncu, alissiz)), (QList<int> {1, 3, 2}));
    QCOMPARE(test::TestDatabases::instance().rows(kUrunAlanlari),
             QString("8690000000012|Çay 500 gr|12.5000|17.2500|%1||\n"
                     "8690000000029|Şeker 1 kg|1234.5000|1500.0000|%1||\n"
                     "8690000000036|Tuz|2.2500|2.0000|%1|5.0000|1\n"
                     "8690000000043|Un 1 kg||30.0000|%1||")
                 .arg(yeni));
}

// Products an older import left twice under one barcode are both brought up to date,
// and the card's check would still find the barcode taken: nothing new is added.
void TestUrunAktarimi::copiesLeftByOldImportsAreAllUpdated()
{
    kartUrunu("8690000000012", "Çay");
    kartUrunu("8690000000012", "Çay");
    const QString path = dosya("kopyalar", "8690000000012;Çay 500 gr;;;;17,25\n", "csv");
    const urun_aktarimi::Sonuc sonuc
        = urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), tumKolonlar(1, 1));
    QCOMPARE(sonuc.eklenen, 0);
    QCOMPARE(sonuc.guncellenen, 2);
    QCOMPARE(test::TestDatabases::instance().rows("select STOK_ADI, SATIS_FIYAT from STOK"),
             QString("Çay 500 gr|17.2500\nÇay 500 gr|17.2500"));
}

// Rates written with a per cent sign or a decimal comma are stored in one form, which
// the sale lines read as the same rate.
void TestUrunAktarimi::ratesAsSaleLinesReadThem()
{
    const QString path = dosya("oranlar", "1;A;%18\n2;B;8 %\n3;C;1,5\n4;D;0\n5;E; 20 \n", "csv");
    urun_aktarimi::Ayarlar ayarlar = tumKolonlar(1, 5);
    ayarlar.kolonlar = {1, 2, -1, 3, -1, -1};
    urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), ayarlar);
    QCOMPARE(test::TestDatabases::instance().rows("select STOK_ADI, KDV, KDV_ORANI(KDV) from STOK order by ID"),
             QString("A|18|18.00\nB|8|8.00\nC|1,5|1.50\nD|0|0.00\nE|20|20.00"));
}

// A product another window is editing (its row locked by a transaction not yet ended)
// fails when the import reaches it, after the two rows before it were written (the
// generator gave them their IDs): they are rolled back with it. The message names the
// row as the sheet numbers it, past the header and a row without a barcode, not as the
// count of rows written.
void TestUrunAktarimi::failureHalfwayKeepsNothing()
{
    const QString path = dosya("kilitli", "Barkod;Ad\n1;Çay\n;ara toplam\n2;Şeker\n3;Yeşil çay\n4;Tuz\n", "csv");
    urun_aktarimi::Ayarlar ayarlar = tumKolonlar(2, 6);
    ayarlar.kolonlar = {1, 2, -1, -1, -1, -1};
    kartUrunu("3", "Yeşil çay (kart)");
    Transaction kart(&test::TestDatabases::instance().company(), "kart");
    Query::exec(&kart, "update STOK set STOK_ADI = 'Yeşil çay 200 gr' where BARKOD = '3'");
    const int generator = sonStokId();
    const QString message = aktarimHatasi(oku(path), ayarlar);
    kart.rollback();
    QVERIFY2(message.startsWith("Satır 5 yazılamadı; hiçbir ürün aktarılmadı."), qPrintable(message));
    QCOMPARE(sonStokId(), generator + 2);
    QCOMPARE(test::TestDatabases::instance().rows("select BARKOD, STOK_ADI from STOK"), QString("3|Yeşil çay (kart)"));
}

// The import's test of what a name column can hold agrees with the engine's own
// WIN1254, character by character, over Latin, Greek, Cyrillic, Arabic and the signs
// (plus an emoji, outside the 16-bit range).
void TestUrunAktarimi::win1254AsTheDatabaseStoresIt()
{
    Transaction tr(&test::TestDatabases::instance().company(), "charset");
    Query cast(&tr, "select cast(:T as varchar(2) character set WIN1254) from RDB$DATABASE");
    QList<char32_t> karakterler;
    for (char32_t c = 0x20; c < 0x700; ++c)
        karakterler << c;
    for (char32_t c = 0x2000; c < 0x2200; ++c)
        karakterler << c;
    karakterler << 0x1F9C2;
    QStringList farkli;
    for (const char32_t c : karakterler) {
        const QString metin = QString::fromUcs4(&c, 1);
        bool saklanir = true;
        try {
            cast.setParam("T", metin);
            cast.execute();
            cast.next();
            cast.close();
        } catch (const std::exception &) {
            saklanir = false;
        }
        if (saklanir != win1254DisiKarakterler(metin).isEmpty())
            farkli << QString::number(c, 16);
    }
    tr.rollback();
    QCOMPARE(farkli.join(' '), QString());
}

void TestUrunAktarimi::cancelKeepsNothing()
{
    const QString path = dosya("iptal", kNoktaliVirgul, "csv");
    QList<std::pair<int, int>> calls;
    const urun_aktarimi::Sonuc sonuc = urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path),
                                                            tumKolonlar(2, 6), [&calls](int written, int total) {
                                                                calls.append({written, total});
                                                                return false;
                                                            });
    QVERIFY(sonuc.iptal);
    QCOMPARE(sonuc.eklenen, 0);
    // A small sheet is written before the first report; the cancel still undoes it.
    QCOMPARE(calls, (QList<std::pair<int, int>> {{3, 3}}));
    QCOMPARE(stokSayisi(), 0);
}

// The window: the group picked on the left, the numbers typed, the file chosen; the
// completion message with what was added, updated and left out, and the window closed
// with Accepted, so its opener reads again.
void TestUrunAktarimi::windowImportsIntoChosenGroup()
{
    grupEkle("GIDA");
    const int grup = grupEkle("TEMİZLİK");
    const QString path = dosya("pencere", kNoktaliVirgul, "csv");
    test::LoggedIn login;
    test::MessageRecorder recorder;
    TFrm_Stok_Excel window(login.context());
    QCOMPARE(window.windowTitle(), QString("Excel'den Veri Al"));
    QCOMPARE(window.Tbl_Stok_Grup.rowCount(), 2);
    window.Tbl_Stok_Grup.setCurrentRow(1);
    for (int i = 0; i < 6; ++i)
        window.ed_kolon[size_t(i)]->setValue(i + 1);
    window.ed_ilk->setValue(2);
    window.ed_son->setValue(6);
    int asked = 0;
    window.dosyaSec = [&](QWidget *) {
        ++asked;
        return path;
    };
    window.show();
    window.bt_aktar->click();
    QCOMPARE(asked, 1);
    QCOMPARE(recorder.texts(), QStringList {kOzet.arg(3).arg(0).arg(2)});
    QCOMPARE(recorder.messages().constFirst().title, QString("Bilgi"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    QCOMPARE(test::TestDatabases::instance().rows(kUrunler), kBeklenen.arg(grup));
}

// Wrong numbers are answered before the file dialog opens; the window stays open.
void TestUrunAktarimi::windowRefusesBeforeAskingForFile()
{
    test::LoggedIn login;
    test::MessageRecorder recorder;
    TFrm_Stok_Excel window(login.context());
    int asked = 0;
    window.dosyaSec = [&](QWidget *) {
        ++asked;
        return QString();
    };
    window.show();
    window.bt_aktar->click(); // every column -1
    window.ed_kolon[0]->setValue(1);
    window.ed_ilk->setValue(5);
    window.ed_son->setValue(4);
    window.bt_aktar->click();
    window.ed_kolon[0]->setValue(0);
    window.bt_aktar->click();
    QCOMPARE(asked, 0);
    QCOMPARE(
        recorder.texts(),
        (QStringList {kBarkodKolonuYok, "Başlangıç satırı (5) bitiş satırından (4) sonra olamaz.",
                      "Barkod kolon numarası 0 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur."}));
    QVERIFY(window.isVisible());
}

void TestUrunAktarimi::windowShowsBadCell()
{
    const QString path = dosya("pencere_bozuk", "1;Çay;10\n2;Şeker;on\n", "csv");
    test::LoggedIn login;
    test::MessageRecorder recorder;
    TFrm_Stok_Excel window(login.context());
    window.ed_kolon[0]->setValue(1);
    window.ed_kolon[1]->setValue(2);
    window.ed_kolon[5]->setValue(3);
    window.ed_son->setValue(2);
    window.dosyaSec = [&](QWidget *) { return path; };
    window.show();
    window.bt_aktar->click();
    QCOMPARE(recorder.texts(),
             QStringList {"Satır 2, kolon 3 (C2), Satış Fiyatı: \"on\" bir sayı olarak okunamadı (örnek: 1.234,50). "
                          "Hiçbir ürün aktarılmadı."});
    QVERIFY(window.isVisible());
    QCOMPARE(stokSayisi(), 0);
}

// The product list's "<< Excel'den Aktar" opens the import modally; the products it
// made appear in the list at once.
void TestUrunAktarimi::productListOpensImportAndShowsNewProducts()
{
    const QString path = dosya("listeden", kNoktaliVirgul, "csv");
    test::LoggedIn login;
    test::MessageRecorder recorder;
    TFrm_Stok_Liste list(login.context(), [] {});
    list.show();
    list.Listeyi_Yenile();
    QCOMPARE(list.Tbl_Stok_Liste.rowCount(), 0);
    QVERIFY(list.bt_excelden_aktar->isEnabled());
    const test::ModalRun run = test::runModal<TFrm_Stok_Excel>([&] { list.bt_excelden_aktar->click(); },
                                                               [&](TFrm_Stok_Excel &window) {
                                                                   window.ed_kolon[0]->setValue(1);
                                                                   window.ed_kolon[1]->setValue(2);
                                                                   window.ed_ilk->setValue(2);
                                                                   window.ed_son->setValue(6);
                                                                   window.dosyaSec = [&](QWidget *) { return path; };
                                                                   window.bt_aktar->click();
                                                               });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {kOzet.arg(3).arg(0).arg(2)});
    QCOMPARE(list.Tbl_Stok_Liste.rowCount(), 3);
}

KASIVA_TEST_MAIN(TestUrunAktarimi)
#include "tst_urun_aktarimi.moc"
