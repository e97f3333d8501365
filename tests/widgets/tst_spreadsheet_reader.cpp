// The import's reader: workbooks that Gnumeric writes (.xls and .xlsx) from a CSV fixture,
// CSV files as people save them, and the messages for files it cannot read.

#include "gnumeric_book.h"
#include "spreadsheet_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace kasiva;

namespace {

// Columns: text, money, quantity, date, empty, barcode, negative number.
const QByteArray kFixture = "Ad,Fiyat,Miktar,Tarih,Bos,Barkod,Eksi\n"
                            "ğüşıöç İĞÜŞÖÇ,1234.5,2.125,2024-03-15,,8690000000011,-0.5\n"
                            "\"Virgül, \"\"tırnak\"\"\",0.1,1000,2023-12-31,,0012345678905,-1234567.25\n";

// The workbooks are made by Gnumeric: without it these checks cannot run, and a
// machine set up by scripts/install-deps.sh always has it.
constexpr const char *kSsconvertYok = "ssconvert (Gnumeric) is missing: the workbook fixtures cannot be made. "
                                      "scripts/install-deps.sh installs gnumeric.";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QList<QStringList> cells(const SpreadsheetReader &reader)
{
    QList<QStringList> rows;
    for (int row = 1; row <= reader.rowCount(); ++row) {
        QStringList values;
        for (int column = 1; column <= reader.columnCount(); ++column)
            values << reader.cell(row, column);
        rows << values;
    }
    return rows;
}

} // namespace

class TestSpreadsheetReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workbooksFromGnumeric_data();
    void workbooksFromGnumeric();
    void onlyFirstSheet_data();
    void onlyFirstSheet();
    void csvFiles_data();
    void csvFiles();
    void numberTexts_data();
    void numberTexts();
    void unreadableFiles_data();
    void unreadableFiles();

private:
    QTemporaryDir m_dir;
};

void TestSpreadsheetReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSpreadsheetReader::workbooksFromGnumeric_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("xls") << "xls";
    QTest::newRow("xlsx") << "xlsx";
}

// Numbers come back with "," and all the digits of a barcode, dates as dd.mm.yyyy; a
// barcode's leading zeros, dropped by the spreadsheet, stay dropped.
void TestSpreadsheetReader::workbooksFromGnumeric()
{
    if (test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    QFETCH(QString, extension);
    const QString csv = m_dir.filePath("kaynak.csv");
    writeFile(csv, kFixture);
    const QString path = m_dir.filePath("kaynak." + extension);
    QString log;
    QVERIFY2(test::convertSpreadsheet(csv, path, &log), qPrintable(log));

    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    const QList<QStringList> expected = {
        {"Ad", "Fiyat", "Miktar", "Tarih", "Bos", "Barkod", "Eksi"},
        {"ğüşıöç İĞÜŞÖÇ", "1234,5", "2,125", "15.03.2024", "", "8690000000011", "-0,5"},
        {"Virgül, \"tırnak\"", "0,1", "1000", "31.12.2023", "", "12345678905", "-1234567,25"},
    };
    QCOMPARE(cells(reader), expected);
    QCOMPARE(reader.cell(2, 8), QString());
    QCOMPARE(reader.cell(4, 1), QString());
    QCOMPARE(reader.cell(0, 1), QString());
}

void TestSpreadsheetReader::onlyFirstSheet_data()
{
    workbooksFromGnumeric_data();
}

// A workbook of two sheets: the import reads the first tab.
void TestSpreadsheetReader::onlyFirstSheet()
{
    QFETCH(QString, extension);
    if (extension == "xls" && test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    const QString source = m_dir.filePath("iki_sayfa_kaynak.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(source).constData());
    lxw_worksheet *first = workbook_add_worksheet(book, "Ürünler");
    lxw_worksheet *second = workbook_add_worksheet(book, "Diğer");
    worksheet_write_string(first, 0, 0, "birinci", nullptr);
    worksheet_write_number(first, 1, 1, 42, nullptr);
    worksheet_write_string(second, 0, 0, "ikinci", nullptr);
    worksheet_write_string(second, 5, 5, "uzak", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    QString path = source;
    if (extension == "xls") {
        path = m_dir.filePath("iki_sayfa.xls");
        QString log;
        QVERIFY2(test::convertSpreadsheet(source, path, &log), qPrintable(log));
    }

    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(cells(reader), (QList<QStringList>{{"birinci", ""}, {"", "42"}}));
}

void TestSpreadsheetReader::csvFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("expected");

    QTest::newRow("semicolon, as Turkish Excel saves")
        << QByteArray("Barkod;Ad;Fiyat\r\n8690000000011;Çay, demlik;12,5\r\n;\"Şeker; \"\"küp\"\"\";\r\n")
        << QList<QStringList> {
               {"Barkod", "Ad", "Fiyat"}, {"8690000000011", "Çay, demlik", "12,5"}, {"", "Şeker; \"küp\"", ""}};
    QTest::newRow("comma")
        << QByteArray("Barkod,Ad,Fiyat\n8690000000011,\"Çay; demlik\",\"12,5\"\n")
        << QList<QStringList>{{"Barkod", "Ad", "Fiyat"}, {"8690000000011", "Çay; demlik", "12,5"}};
    QTest::newRow("byte-order mark, no line break at the end")
        << QByteArray("\xEF\xBB\xBFİsim;Miktar\nığ;1")
        << QList<QStringList>{{"İsim", "Miktar"}, {"ığ", "1"}};
    QTest::newRow("line break inside quotes")
        << QByteArray("Ad;Not\n\"iki\nsatır\";son\n")
        << QList<QStringList>{{"Ad", "Not"}, {"iki\nsatır", "son"}};
    QTest::newRow("tie between separators goes to semicolon")
        << QByteArray("a,b;c\n1,5;2\n")
        << QList<QStringList>{{"a,b", "c"}, {"1,5", "2"}};
    QTest::newRow("Windows-1254")
        << QByteArray("Ad;Fiyat\n\xDD\xFE\xE7\xF0\xFD \xDE\xD0\xDC\xD6\xC7;3\n")
        << QList<QStringList>{{"Ad", "Fiyat"}, {"İşçğı ŞĞÜÖÇ", "3"}};
    QTest::newRow("quotes inside an unquoted field are kept")
        << QByteArray("Ad;Fiyat\nZeytin \"Gemlik\";85\n5\" Tabak;12\n")
        << QList<QStringList>{{"Ad", "Fiyat"}, {"Zeytin \"Gemlik\"", "85"}, {"5\" Tabak", "12"}};
    QTest::newRow("empty rows in between, trailing empty rows dropped")
        << QByteArray("a;b\n\n;\nc;\n\n\n")
        << QList<QStringList>{{"a", "b"}, {}, {}, {"c"}};
}

void TestSpreadsheetReader::csvFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, expected);
    const QString path = m_dir.filePath("dosya.csv");
    writeFile(path, bytes);
    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.rowCount(), expected.size());
    int columns = 0;
    for (const QStringList &row : expected)
        columns = std::max(columns, int(row.size()));
    QCOMPARE(reader.columnCount(), columns);
    for (int row = 0; row < expected.size(); ++row) {
        for (int column = 0; column < columns; ++column)
            QCOMPARE(reader.cell(row + 1, column + 1), expected.at(row).value(column));
    }
}

void TestSpreadsheetReader::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("barcode") << 8690000000011.0 << "8690000000011";
    QTest::newRow("negative whole") << -42.0 << "-42";
    QTest::newRow("beyond 64 bits") << 1e20 << "100000000000000000000";
    QTest::newRow("money") << 1234.5 << "1234,5";
    QTest::newRow("small") << 0.000125 << "0,000125";
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("quantity") << -2.125 << "-2,125";
}

void TestSpreadsheetReader::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SpreadsheetReader::numberText(value), text);
}

void TestSpreadsheetReader::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "yok.xls" << QByteArray() << "Dosya bulunamadı: %1";
    QTest::newRow("not a workbook") << "metin.xls" << QByteArray("Ad;Fiyat\n")
                                    << "Dosya bir Excel çalışma kitabı ya da CSV dosyası değil: %1";
    QTest::newRow("broken .xls") << "bozuk.xls" << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, 'x')
                                 << "Çalışma kitabı okunamadı: %1";
    QTest::newRow("broken .xlsx") << "bozuk.xlsx" << QByteArray("PK\x03\x04 kesik") << "Çalışma kitabı okunamadı: %1";
}

void TestSpreadsheetReader::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    if (!bytes.isEmpty())
        writeFile(path, bytes);
    SpreadsheetReader reader;
    QString error;
    QVERIFY(!reader.open(path, &error));
    QVERIFY2(error.startsWith(message.arg(QDir::toNativeSeparators(path))), qPrintable(error));
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.cell(1, 1), QString());
}

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheet_reader.moc"
