// The spreadsheet import: workbooks written by Gnumeric (.xls, .xlsx) and CSV files as
// shops save them become products in the chosen group; a wrong setting or a bad cell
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

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;
using urun_aktarimi::Alan;

namespace {

// Header, two products, an empty row, a product with a name and a sale price only.
// Barcodes and most prices are numbers to Gnumeric; "15,75" and "1.234,50" stay
// texts written the Turkish way.
const QByteArray kGnumericKaynak = "Barkod,Ad,Birim,KDV,Alis,Satis\n"
                                   "8690000000012,Çay 500 gr,ADET,18,12.5,\"15,75\"\n"
                                   "8690000000029,Şeker 1 kg,KG,8,\"1.234,50\",1500\n"
                                   "\n"
                                   ",İğne,,,,0.1\n";

// The same sheet as a Turkish spreadsheet saves it (";", decimal commas), and with
// "," between the fields, the decimal commas then in quotes, and a byte-order mark.
const QByteArray kNoktaliVirgul = "Barkod;Ad;Birim;KDV;Alış;Satış\n"
                                  "8690000000012;Çay 500 gr;ADET;18;12,5;15,75\n"
                                  "8690000000029;Şeker 1 kg;KG;8;1.234,50;1500\n"
                                  ";;;;;\n"
                                  ";İğne;;;;0,1\n";
const QByteArray kVirgul = "\xEF\xBB\xBF"
                           "Barkod,Ad,Birim,KDV,Alış,Satış\n"
                           "8690000000012,Çay 500 gr,ADET,18,\"12,5\",\"15,75\"\r\n"
                           "8690000000029,Şeker 1 kg,KG,8,\"1.234,50\",1500\r\n"
                           "\r\n"
                           ",İğne,,,,\"0,1\"\r\n";

const QString kBeklenen = "8690000000012|Çay 500 gr|ADET|18|12.5000|15.7500|%1\n"
                          "8690000000029|Şeker 1 kg|KG|8|1234.5000|1500.0000|%1\n"
                          "|İğne||||0.1000|%1";

const QString kUrunler = "select BARKOD, STOK_ADI, BIRIM, KDV, ALIS_FIYAT, SATIS_FIYAT, KATEGORI_ID from STOK order by ID";

urun_aktarimi::Ayarlar tumKolonlar(int ilk, int son, int kategori = 0)
{
    urun_aktarimi::Ayarlar ayarlar;
    ayarlar.kolonlar = {1, 2, 3, 4, 5, 6};
    ayarlar.ilkSatir = ilk;
    ayarlar.sonSatir = son;
    ayarlar.kategoriId = kategori;
    return ayarlar;
}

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

class TestUrunAktarimi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void turkceSayi_data();
    void turkceSayi();
    void importsEveryKindOfFile_data();
    void importsEveryKindOfFile();
    void wrongNumbersRefusedBeforeWriting_data();
    void wrongNumbersRefusedBeforeWriting();
    void badCellKeepsNothing_data();
    void badCellKeepsNothing();
    void ratesAsSaleLinesReadThem();
    void failureHalfwayKeepsNothing();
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
    if (test::ssconvert().isEmpty())
        return {};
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

void TestUrunAktarimi::turkceSayi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");   // Decimal::toString, empty when refused
    QTest::newRow("decimal comma") << "12,5" << "12.5000";
    QTest::newRow("grouped with dots") << "1.234.567,89" << "1234567.8900";
    QTest::newRow("dots alone group") << "1.250" << "1250.0000";
    QTest::newRow("reader's form of a number") << "1234,5" << "1234.5000";
    QTest::newRow("negative, spaces around") << " -3 " << "-3.0000";
    QTest::newRow("fifth decimal rounds up") << "0,33335" << "0.3334";
    QTest::newRow("fifth decimal rounds down") << "0,33334" << "0.3333";
    QTest::newRow("negative rounds away from zero") << "-0,00005" << "-0.0001";
    QTest::newRow("largest that fits") << "99999999999999,9999" << "99999999999999.9999";
    QTest::newRow("rounding past the largest") << "99999999999999,99995" << "";
    QTest::newRow("too many digits") << "100000000000000" << "";
    QTest::newRow("decimal point") << "12.5" << "";
    QTest::newRow("broken grouping") << "1.23.456" << "";
    QTest::newRow("two commas") << "1,2,3" << "";
    QTest::newRow("currency after it") << "12,5 TL" << "";
    QTest::newRow("exponent") << "8,69E+12" << "";
    QTest::newRow("comma without decimals") << "12," << "";
    QTest::newRow("empty") << "" << "";
}

void TestUrunAktarimi::turkceSayi()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto value = urun_aktarimi::turkceSayi(text, 14, 4);
    QCOMPARE(value ? value->toString() : QString(), expected);
}

void TestUrunAktarimi::importsEveryKindOfFile_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("extension");
    QTest::newRow("xls from Gnumeric") << kGnumericKaynak << "xls";
    QTest::newRow("xlsx from Gnumeric") << kGnumericKaynak << "xlsx";
    QTest::newRow("csv with semicolons") << kNoktaliVirgul << "csv";
    QTest::newRow("csv with commas and BOM") << kVirgul << "csv";
}

// Rows 2 to 5 of every kind: the header above the range is left out, the empty row
// makes no product, 13-digit barcodes keep all their digits, prices written either as
// numbers or with Turkish separators are read exactly.
void TestUrunAktarimi::importsEveryKindOfFile()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, extension);
    if (extension != "csv" && test::ssconvert().isEmpty())
        QSKIP("ssconvert (Gnumeric) is not installed; scripts/install-deps.sh installs it");
    const QString path = dosya("urunler", csv, extension);
    QVERIFY(!path.isEmpty());
    const int grup = grupEkle("İÇECEK");
    const urun_aktarimi::Sonuc sonuc
        = urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), tumKolonlar(2, 5, grup));
    QCOMPARE(sonuc.eklenen, 3);
    QCOMPARE(sonuc.bosSatir, 1);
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
    QTest::newRow("column 0") << 0 << 6 << 2 << 5
                              << "Barkod kolon numarası 0 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur.";
    QTest::newRow("column below -1") << 1 << -2 << 2 << 5
                                     << "Satış Fiyatı kolon numarası -2 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur.";
    QTest::newRow("no column") << -1 << -1 << 2 << 5 << "Aktarılacak en az bir kolon numarası giriniz.";
    QTest::newRow("column past the sheet's last") << 1 << 7 << 2 << 5
                                                  << "Satış Fiyatı kolon numarası 7 (G), sayfanın son kolonu ise 6 (F).";
    QTest::newRow("first row after last") << 1 << 6 << 5 << 4 << "Başlangıç satırı (5) bitiş satırından (4) sonra olamaz.";
    QTest::newRow("first row 0") << 1 << 6 << 0 << 4 << "Aktarım Yapılacak Kayıt Sayısını Seçiniz !";
    QTest::newRow("first row past the sheet") << 1 << 6 << 6 << 9 << "Başlangıç satırı 6, sayfanın son satırı ise 5.";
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
    QTest::newRow("price with a letter, last row") << good + ";Tuz;;;;12,5x\n" << "csv" << 1
        << "Satır 3, kolon 6 (F3), Satış Fiyatı: \"12,5x\" bir sayı olarak okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("decimal point in a text price") << good + ";Tuz;;;12.5;\n" << "csv" << 1
        << "Satır 3, kolon 5 (E3), Alış Fiyatı: \"12.5\" bir sayı olarak okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("header row in the range") << kGnumericKaynak << "xls" << 1
        << "Satır 1, kolon 4 (D1), Kdv: \"KDV\" bir sayı olarak okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("rate above 100") << good + ";Tuz;;120;;\n" << "csv" << 1
        << "Satır 3, kolon 4 (D3), Kdv: \"120\" KDV oranı 0 ile 100 arasında olmalıdır. Hiçbir ürün aktarılmadı.";
    QTest::newRow("rate in letters") << good + ";Tuz;;yüzde 8;;\n" << "csv" << 1
        << "Satır 3, kolon 4 (D3), Kdv: \"yüzde 8\" bir sayı olarak okunamadı (örnek: 1.234,50). Hiçbir ürün aktarılmadı.";
    QTest::newRow("barcode that lost its digits") << good + "8,69E+12;Tuz;;;;\n" << "csv" << 1
        << "Satır 3, kolon 1 (A3), Barkod: \"8,69E+12\" üstel sayı olarak yazılmış; barkodun basamakları kaybolmuş. "
           "Barkod kolonunu metin ya da sayı (0 ondalık) olarak biçimlendirip dosyayı yeniden kaydediniz. Hiçbir ürün aktarılmadı.";
    QTest::newRow("unit too long") << good + ";Tuz;KOLİ (24 ADET x 500 GR);;;\n" << "csv" << 1
        << "Satır 3, kolon 3 (C3), Birim: \"KOLİ (24 ADET x 500 GR)\" en çok 20 karakter olabilir. Hiçbir ürün aktarılmadı.";
}

// A bad cell anywhere in the range, even the last row, stops the import with its row
// and column; nothing is written, not even the rows before it.
void TestUrunAktarimi::badCellKeepsNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, extension);
    QFETCH(int, ilk);
    QFETCH(QString, message);
    if (extension != "csv" && test::ssconvert().isEmpty())
        QSKIP("ssconvert (Gnumeric) is not installed; scripts/install-deps.sh installs it");
    const QString path = dosya("bozuk", csv, extension);
    QVERIFY(!path.isEmpty());
    const int generator = sonStokId();
    QCOMPARE(aktarimHatasi(oku(path), tumKolonlar(ilk, 5)), message);
    QCOMPARE(stokSayisi(), 0);
    QCOMPARE(sonStokId(), generator);
}

// Rates written with a per cent sign or a decimal comma are stored in one form, which
// the sale lines read as the same rate.
void TestUrunAktarimi::ratesAsSaleLinesReadThem()
{
    const QString path = dosya("oranlar", "A;%18\nB;8 %\nC;1,5\nD;0\nE; 20 \n", "csv");
    urun_aktarimi::Ayarlar ayarlar = tumKolonlar(1, 5);
    ayarlar.kolonlar = {-1, 1, -1, 2, -1, -1};
    urun_aktarimi::aktar(test::TestDatabases::instance().company(), oku(path), ayarlar);
    QCOMPARE(test::TestDatabases::instance().rows("select STOK_ADI, KDV, KDV_ORANI(KDV) from STOK order by ID"),
             QString("A|18|18.00\nB|8|8.00\nC|1,5|1.50\nD|0|0.00\nE|20|20.00"));
}

// A name the database cannot store (not in the Turkish code page) fails at its insert,
// after the two rows before it were written (the generator gave them their IDs): they
// are rolled back with it.
void TestUrunAktarimi::failureHalfwayKeepsNothing()
{
    const QString path = dosya("yazilamaz", "1;Çay\n2;Şeker\n3;緑茶\n4;Tuz\n", "csv");
    urun_aktarimi::Ayarlar ayarlar = tumKolonlar(1, 4);
    ayarlar.kolonlar = {1, 2, -1, -1, -1, -1};
    const int generator = sonStokId();
    const QString message = aktarimHatasi(oku(path), ayarlar);
    QVERIFY2(message.startsWith("Satır 3 yazılamadı; hiçbir ürün aktarılmadı."), qPrintable(message));
    QCOMPARE(sonStokId(), generator + 2);
    QCOMPARE(stokSayisi(), 0);
}

void TestUrunAktarimi::cancelKeepsNothing()
{
    const QString path = dosya("iptal", kNoktaliVirgul, "csv");
    QList<std::pair<int, int>> calls;
    const urun_aktarimi::Sonuc sonuc = urun_aktarimi::aktar(
        test::TestDatabases::instance().company(), oku(path), tumKolonlar(2, 5), [&calls](int written, int total) {
            calls.append({written, total});
            return false;
        });
    QVERIFY(sonuc.iptal);
    QCOMPARE(sonuc.eklenen, 0);
    // A small sheet is written before the first report; the cancel still undoes it.
    QCOMPARE(calls, (QList<std::pair<int, int>>{{3, 3}}));
    QCOMPARE(stokSayisi(), 0);
}

// The window: the group picked on the left, the numbers typed, the file chosen; the
// completion message and the window closed with Accepted, so its opener reads again.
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
    window.ed_son->setValue(5);
    int asked = 0;
    window.dosyaSec = [&](QWidget *) {
        ++asked;
        return path;
    };
    window.show();
    window.bt_aktar->click();
    QCOMPARE(asked, 1);
    QCOMPARE(recorder.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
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
    window.bt_aktar->click();   // every column -1
    window.ed_kolon[0]->setValue(1);
    window.ed_ilk->setValue(5);
    window.ed_son->setValue(4);
    window.bt_aktar->click();
    window.ed_kolon[0]->setValue(0);
    window.bt_aktar->click();
    QCOMPARE(asked, 0);
    QCOMPARE(recorder.texts(),
             (QStringList{"Aktarılacak en az bir kolon numarası giriniz.",
                          "Başlangıç satırı (5) bitiş satırından (4) sonra olamaz.",
                          "Barkod kolon numarası 0 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak kolonlar -1 olur."}));
    QVERIFY(window.isVisible());
}

void TestUrunAktarimi::windowShowsBadCell()
{
    const QString path = dosya("pencere_bozuk", "1;Çay;10\n2;Şeker;on\n", "csv");
    test::LoggedIn login;
    test::MessageRecorder recorder;
    TFrm_Stok_Excel window(login.context());
    window.ed_kolon[1]->setValue(2);
    window.ed_kolon[5]->setValue(3);
    window.ed_son->setValue(2);
    window.dosyaSec = [&](QWidget *) { return path; };
    window.show();
    window.bt_aktar->click();
    QCOMPARE(recorder.texts(),
             QStringList{"Satır 2, kolon 3 (C2), Satış Fiyatı: \"on\" bir sayı olarak okunamadı (örnek: 1.234,50). "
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
                                                                   window.ed_son->setValue(5);
                                                                   window.dosyaSec = [&](QWidget *) { return path; };
                                                                   window.bt_aktar->click();
                                                               });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList{"Aktarım İşlemi Tamamlandı."});
    QCOMPARE(list.Tbl_Stok_Liste.rowCount(), 3);
}

KASIVA_TEST_MAIN(TestUrunAktarimi)
#include "tst_urun_aktarimi.moc"
