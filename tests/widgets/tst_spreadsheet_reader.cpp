// The import's reader: workbooks that Gnumeric writes (.xls and .xlsx) from a CSV fixture,
// CSV files as people save them, and the messages for files it cannot read; hostile files
// (crafted .xls files that crash FreeXL, tiny .xlsx files that ask for gigabytes) and a
// reader program that crashes, hangs or talks garbage end in a message, this process alive.

#include "gnumeric_book.h"
#include "spreadsheet_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

using namespace kasiva;

// Registers Limits with the meta-type system, so readerFailures_data can use it as a data column
// and readerFailures can QFETCH it.
Q_DECLARE_METATYPE(SpreadsheetReader::Limits)

namespace {

// Columns: text, money, quantity, date, empty, barcode, negative number.
const QByteArray kFixture = "Ad,Fiyat,Miktar,Tarih,Bos,Barkod,Eksi\n"
                            "ğüşıöç İĞÜŞÖÇ,1234.5,2.125,2024-03-15,,8690000000011,-0.5\n"
                            "\"Virgül, \"\"tırnak\"\"\",0.1,1000,2023-12-31,,0012345678905,-1234567.25\n";

// The workbooks are made by Gnumeric: without it these checks cannot run, and a
// machine set up by scripts/install-deps.sh always has it.
constexpr const char *kSsconvertYok = "ssconvert (Gnumeric) is missing: the workbook fixtures cannot be made. "
                                      "scripts/install-deps.sh installs gnumeric.";

// On failure QVERIFY and QCOMPARE record it and return from this helper only; the caller goes on.
// Comparing the written count with the size catches a short write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Rows and columns are 1-based: the grid is rowCount() by columnCount(), with cells the reader has
// no value for coming back as empty strings.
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

// A one-cell .xlsx whose sheet part is replaced by sheetXml, compressed at level 1.
void writeXlsx(const QString &path, const QByteArray &sheetXml)
{
    // libxlsxwriter first writes a valid one-cell workbook; libzip then reopens it and swaps the
    // xl/worksheets/sheet1.xml part for the given bytes.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "x", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, nullptr);
    QVERIFY(archive);
    // With freep 0 libzip does not take over the buffer, so sheetXml must stay alive until
    // zip_close, which reads it; the reference parameter lives for the whole call.
    zip_source_t *source = zip_source_buffer(archive, sheetXml.constData(), zip_uint64_t(sheetXml.size()), 0);
    const zip_int64_t index = zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0);
    QVERIFY(source && index >= 0);
    QCOMPARE(zip_file_replace(archive, zip_uint64_t(index), source, 0), 0);
    // Deflate at level 1 still shrinks long runs of spaces to a few megabytes at most, which
    // deflateBombs checks on disk.
    QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1), 0);
    QCOMPARE(zip_close(archive), 0);
}

// Wraps the given row elements in a minimal worksheet root and sheetData, enough for the reader to
// parse.
QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

QString fixture(const char *name)
{
    // QFINDTESTDATA yields an empty string when the file cannot be found, which hostileWorkbooks
    // checks before opening.
    return QFINDTESTDATA(QStringLiteral("fixtures/") + QLatin1String(name));
}

// A stand-in for the reader program: a shell script.
QString fakeReader(const QTemporaryDir &dir, const QByteArray &script)
{
    // Every readerFailures row uses the same path; the old script is removed first so each row
    // writes its own.
    const QString path = dir.filePath("sahte_okuyucu.sh");
    QFile::remove(path);
    QFile file(path);
    // A failed open or write returns an empty path, and the caller refuses to go on with it.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script + '\n') < 0)
        return {};
    // The owner's execute bit lets the reader start the script as its program; the shebang line
    // picks /bin/sh.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestSpreadsheetReader : public QObject {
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
    void hostileWorkbooks_data();
    void hostileWorkbooks();
    void referencesPastTheLimits_data();
    void referencesPastTheLimits();
    void farCellsStaySparse();
    void deflateBombs_data();
    void deflateBombs();
    void hugeDateSerials();
    void readerFailures_data();
    void readerFailures();

private:
    // One temporary directory for the whole test case: rows reuse names such as dosya.csv,
    // overwriting the previous file.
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
    // A missing ssconvert fails the test rather than skipping it, so a machine without Gnumeric
    // cannot pass quietly.
    if (test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    QFETCH(QString, extension);
    const QString csv = m_dir.filePath("kaynak.csv");
    writeFile(csv, kFixture);
    const QString path = m_dir.filePath("kaynak." + extension);
    QString log;
    // ssconvert turns the CSV fixture into a workbook of the row's type; its log becomes the
    // failure message.
    QVERIFY2(test::convertSpreadsheet(csv, path, &log), qPrintable(log));

    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    // Gnumeric also unquotes the second row's name: the doubled quotes become single ones and the
    // comma stays inside the field.
    const QList<QStringList> expected = {
        {"Ad", "Fiyat", "Miktar", "Tarih", "Bos", "Barkod", "Eksi"},
        {"ğüşıöç İĞÜŞÖÇ", "1234,5", "2,125", "15.03.2024", "", "8690000000011", "-0,5"},
        {"Virgül, \"tırnak\"", "0,1", "1000", "31.12.2023", "", "12345678905", "-1234567,25"},
    };
    QCOMPARE(cells(reader), expected);
    // Cells outside the sheet read as empty: column 8 is past the seven columns, row 4 past the
    // three rows, and row 0 below the 1-based start.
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
    // The .xlsx row reads the libxlsxwriter file directly, so only the .xls row needs ssconvert.
    if (extension == "xls" && test::ssconvert().isEmpty())
        QFAIL(kSsconvertYok);
    const QString source = m_dir.filePath("iki_sayfa_kaynak.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(source).constData());
    lxw_worksheet *first = workbook_add_worksheet(book, "Ürünler");
    lxw_worksheet *second = workbook_add_worksheet(book, "Diğer");
    worksheet_write_string(first, 0, 0, "birinci", nullptr);
    worksheet_write_number(first, 1, 1, 42, nullptr);
    worksheet_write_string(second, 0, 0, "ikinci", nullptr);
    // The second sheet holds a cell at row 6, column 6; if that sheet were read, the grid would be
    // 6 by 6.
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
    // The first sheet has A1 and B2 only, so the grid is 2 by 2 with blanks in the gaps, and the
    // number 42 reads as "42".
    QCOMPARE(cells(reader), (QList<QStringList> {{"birinci", ""}, {"", "42"}}));
}

void TestSpreadsheetReader::csvFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("expected");

    // The comma in an unquoted field stays text, the quoted field loses its doubled quotes, and
    // the trailing ";" gives an empty third field.
    QTest::newRow("semicolon, as Turkish Excel saves")
        << QByteArray("Barkod;Ad;Fiyat\r\n8690000000011;Çay, demlik;12,5\r\n;\"Şeker; \"\"küp\"\"\";\r\n")
        << QList<QStringList> {
               {"Barkod", "Ad", "Fiyat"}, {"8690000000011", "Çay, demlik", "12,5"}, {"", "Şeker; \"küp\"", ""}};
    QTest::newRow("comma") << QByteArray("Barkod,Ad,Fiyat\n8690000000011,\"Çay; demlik\",\"12,5\"\n")
                           << QList<QStringList> {{"Barkod", "Ad", "Fiyat"}, {"8690000000011", "Çay; demlik", "12,5"}};
    QTest::newRow("byte-order mark, no line break at the end")
        << QByteArray("\xEF\xBB\xBFİsim;Miktar\nığ;1") << QList<QStringList> {{"İsim", "Miktar"}, {"ığ", "1"}};
    QTest::newRow("line break inside quotes")
        << QByteArray("Ad;Not\n\"iki\nsatır\";son\n") << QList<QStringList> {{"Ad", "Not"}, {"iki\nsatır", "son"}};
    // The header has one comma and one semicolon; on that tie the semicolon splits, so "a,b" and
    // "1,5" each stay one field.
    QTest::newRow("tie between separators goes to semicolon")
        << QByteArray("a,b;c\n1,5;2\n") << QList<QStringList> {{"a,b", "c"}, {"1,5", "2"}};
    // Bytes that are not UTF-8 are read as Windows-1254 text, as the expected Turkish letters
    // show.
    QTest::newRow("Windows-1254") << QByteArray("Ad;Fiyat\n\xDD\xFE\xE7\xF0\xFD \xDE\xD0\xDC\xD6\xC7;3\n")
                                  << QList<QStringList> {{"Ad", "Fiyat"}, {"İşçğı ŞĞÜÖÇ", "3"}};
    QTest::newRow("quotes inside an unquoted field are kept")
        << QByteArray("Ad;Fiyat\nZeytin \"Gemlik\";85\n5\" Tabak;12\n")
        << QList<QStringList> {{"Ad", "Fiyat"}, {"Zeytin \"Gemlik\"", "85"}, {"5\" Tabak", "12"}};
    // A byte-order mark counts only at the start of the file; inside a field it stays as the
    // character U+FEFF.
    QTest::newRow("byte-order mark inside a field is kept") << QByteArray("a;\xEF\xBB\xBF"
                                                                          "b\n")
                                                            << QList<QStringList> {{"a", QString(QChar(0xFEFF)) + "b"}};
    // "a;b", an empty line, ";" and "c;" make four rows; the three blank lines at the end are
    // dropped, so rowCount is 4 and the empty expected lists compare as blank cells.
    QTest::newRow("empty rows in between, trailing empty rows dropped")
        << QByteArray("a;b\n\n;\nc;\n\n\n") << QList<QStringList> {{"a", "b"}, {}, {}, {"c"}};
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
    // columnCount is the widest expected row; in the last csvFiles row that is 2, from "a;b".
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
    // Large whole values are written out digit by digit, with no exponent.
    QTest::newRow("beyond 64 bits") << 1e20 << "100000000000000000000";
    QTest::newRow("money") << 1234.5 << "1234,5";
    QTest::newRow("small") << 0.000125 << "0,000125";
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet the text must be "0,3".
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
    // The empty bytes mean no file is written, so the path really does not exist.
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
    // startsWith allows detail after the message; the path appears in native separators.
    QVERIFY2(error.startsWith(message.arg(QDir::toNativeSeparators(path))), qPrintable(error));
    // A failed open leaves the reader with no rows, so later cell() calls return empty strings.
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.cell(1, 1), QString());
}

void TestSpreadsheetReader::hostileWorkbooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FreeXL crashes (a)") << "xls_segv_a2554032.xls"
                                        << "okuyucu program dosyayı okurken çöktü";
    QTest::newRow("FreeXL crashes (e)") << "xls_segv_e8059d35.xls"
                                        << "okuyucu program dosyayı okurken çöktü";
    // Overruns a buffer in FreeXL's text conversion: without a sanitizer it may go unseen
    // and end as a workbook FreeXL cannot read.
    QTest::newRow("FreeXL text conversion") << "xls_iconv.xls" << QString();
}

// Files crafted to crash the .xls library end in a message; this process reads on.
void TestSpreadsheetReader::hostileWorkbooks()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = fixture(qPrintable(name));
    QVERIFY(!path.isEmpty());
    SpreadsheetReader reader;
    QString error;
    QVERIFY(!reader.open(path, &error));
    const QString native = QDir::toNativeSeparators(path);
    // An empty reason only requires that the message names the file, since this row's outcome can
    // differ between builds.
    if (reason.isEmpty())
        QVERIFY2(error.contains(native), qPrintable(error));
    else
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: %1\n(%2").arg(native, reason)), qPrintable(error));
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.cell(1, 1), QString());
    // The same reader still reads a good file afterwards.
    const QString csv = m_dir.filePath("sonra.csv");
    writeFile(csv, "a;b\n");
    QVERIFY2(reader.open(csv, &error), qPrintable(error));
    QCOMPARE(reader.cell(1, 2), QString("b"));
}

void TestSpreadsheetReader::referencesPastTheLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const auto xlsx = [](const char *rows) { return sheetXml(rows); };
    QTest::newRow("column ZZZZZZ") << "zzzzzz.xlsx"
                                   << xlsx("<row r=\"1\"><c r=\"ZZZZZZ1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
                                   << "satır 1, sütun ZZZZZZ";
    QTest::newRow("letters past 32 bits")
        << "harfler.xlsx" << xlsx("<row r=\"1\"><c r=\"ZZZZZZZZZZZZZZ1\"><v>1</v></c></row>")
        << "satır 1, sütun ZZZZZZZZZZZZZZ";
    QTest::newRow("row 2000000000") << "satir.xlsx"
                                    << xlsx("<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>")
                                    << "satır 2000000000, sütun A";
    // A cell without an r attribute takes its row from the row element; with no letters, the
    // column shows as the number 1.
    QTest::newRow("row of the row element only")
        << "satir_ogesi.xlsx" << xlsx("<row r=\"2000000000\"><c><v>1</v></c></row>") << "satır 2000000000, sütun 1";
    // 1048577 is one row past the 1048576 rows a sheet can hold, and XFE one column past XFD, the
    // 16384th.
    QTest::newRow("one row past") << "bir_fazla.xlsx" << xlsx("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")
                                  << "satır 1048577, sütun A";
    QTest::newRow("one column past") << "XFE.xlsx" << xlsx("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")
                                     << "satır 1, sütun XFE";
    // 16384 semicolons split the line into 16385 fields, so the "x" lands in column 16385, one
    // past the limit.
    QTest::newRow("CSV field past 16384 columns") << "genis.csv" << QByteArray(16384, ';') + "x\n"
                                                  << "satır 1, sütun 16385";
}

// A tiny file naming a cell far past what the format holds is refused at once, with the
// row and column it named, instead of filling every cell before it.
void TestSpreadsheetReader::referencesPastTheLimits()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString path = m_dir.filePath(name);
    // An .xlsx name sends the bytes in as the sheet part of a real workbook; any other name writes
    // them to the file as they are.
    if (name.endsWith(".xlsx"))
        writeXlsx(path, bytes);
    else
        writeFile(path, bytes);
    SpreadsheetReader reader;
    QString error;
    QVERIFY(!reader.open(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Çalışma kitabı okunamadı: %1\n(hücre sayfanın sınırları dışında: %2;")
                                  .arg(QDir::toNativeSeparators(path), shown)),
             qPrintable(error));
    // The message also states the sheet limits, 1048576 rows and 16384 columns.
    QVERIFY2(error.contains("1048576 satır ve 16384 sütun"), qPrintable(error));
}

// The last cell a sheet can have is read, and costs no more than the first.
void TestSpreadsheetReader::farCellsStaySparse()
{
    const QString path = m_dir.filePath("uzak.xlsx");
    writeXlsx(path,
              sheetXml("<row r=\"2\"><c r=\"B2\"><v>7</v></c></row>"
                       "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>son</t></is></c></row>"));
    SpreadsheetReader reader;
    SpreadsheetReader::Limits limits;
    // 256 << 20 is 268435456 bytes; a grid holding every cell up to XFD1048576 would be 1048576 ×
    // 16384 cells, far more than that.
    limits.memoryBytes = qint64(256) << 20;
    reader.setLimits(limits);
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.rowCount(), 1048576);
    QCOMPARE(reader.columnCount(), 16384);
    QCOMPARE(reader.cell(2, 2), QString("7"));
    QCOMPARE(reader.cell(1048576, 16384), QString("son"));
    // The neighbour of the last cell was never written and reads as empty.
    QCOMPARE(reader.cell(1048576, 16383), QString());
}

void TestSpreadsheetReader::deflateBombs_data()
{
    QTest::addColumn<int>("megabytes");
    // 300 MB inflated is past the 256 MB size cap; 20 MB is under it, but spaces compress far
    // better than 200 to 1, so the ratio cap refuses it.
    QTest::newRow("past the size cap") << 300;
    QTest::newRow("past the ratio cap") << 20;
}

// A sheet part that inflates past the caps is refused before it is inflated.
void TestSpreadsheetReader::deflateBombs()
{
    QFETCH(int, megabytes);
    const QString path = m_dir.filePath("bomba.xlsx");
    // megabytes << 20 spaces inside the sheet, e.g. 20 << 20 = 20971520 bytes, compressed at level
    // 1 by writeXlsx.
    writeXlsx(path, sheetXml(QByteArray(qsizetype(megabytes) << 20, ' ')));
    // Confirms that the file is small on disk, so any refusal comes from the inflated size, not
    // the file size.
    QVERIFY(QFileInfo(path).size() < 2 << 20);
    SpreadsheetReader reader;
    QString error;
    QVERIFY(!reader.open(path, &error));
    QVERIFY2(error.startsWith(
                 QStringLiteral("Çalışma kitabı okunamadı: %1\n(xl/worksheets/sheet1.xml bölümü açıldığında %2 MB")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(megabytes)),
             qPrintable(error));
    QVERIFY2(error.contains("en çok 256 MB ve sıkıştırılmışının 200 katı"), qPrintable(error));
}

// A date cell whose serial no date can have reads as its number.
void TestSpreadsheetReader::hugeDateSerials()
{
    const QString path = m_dir.filePath("tarih.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    // With the date format, 1e300 is far beyond any date and must read as numberText(1e300).
    worksheet_write_number(sheet, 0, 0, 1e300, date);
    // 2958465 is the largest serial that still reads as a date, 31.12.9999; 2958466, one more,
    // reads as the plain number.
    worksheet_write_number(sheet, 1, 0, 2958465, date);
    worksheet_write_number(sheet, 2, 0, 2958466, date);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.cell(1, 1), SpreadsheetReader::numberText(1e300));
    QCOMPARE(reader.cell(2, 1), QString("31.12.9999"));
    QCOMPARE(reader.cell(3, 1), QString("2958466"));
}

void TestSpreadsheetReader::readerFailures_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<SpreadsheetReader::Limits>("limits");
    QTest::addColumn<QString>("reason");
    // Default limits; only the rows that need a tighter limit change one field of their own copy.
    const SpreadsheetReader::Limits plain;
    // The script kills its own shell with SIGSEGV, and the message reports signal 11.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << plain
                           << "okuyucu program dosyayı okurken çöktü (sinyal 11)";
    QTest::newRow("garbage") << QByteArray("echo merhaba") << plain
                             << "okuyucu programın yanıtı geçersiz: yanıtın başı tanınmıyor";
    // These printf rows write answers that break the reader's answer format in the way each row
    // names; the expected text says which cell or part is found bad.
    QTest::newRow("cut short") << QByteArray("printf 'KTO1C\\001\\000\\000\\000\\001'") << plain
                               << "okuyucu programın yanıtı geçersiz: hücre 1 bozuk";
    QTest::newRow("cell out of order") << QByteArray(
        "printf "
        "'KTO1C\\002\\0\\0\\0\\001\\0\\0\\0\\001\\0\\0\\0aC\\001\\0\\0\\0\\001\\0\\0\\0\\001\\0\\0\\0bZ\\002\\0\\0\\0'")
                                       << plain
                                       << "okuyucu programın yanıtı geçersiz: hücre 2 sırasız (satır 1, sütun 1)";
    QTest::newRow("count does not match")
        << QByteArray("printf 'KTO1C\\001\\0\\0\\0\\001\\0\\0\\0\\001\\0\\0\\0aZ\\002\\0\\0\\0'") << plain
        << "okuyucu programın yanıtı geçersiz: yanıtın sonu bozuk";
    // A complete answer followed by exit code 2 must still be refused, since answer and exit code
    // disagree.
    QTest::newRow("cells with a failure code") << QByteArray("printf 'KTO1Z\\0\\0\\0\\0'; exit 2") << plain
                                               << "okuyucu programın yanıtı geçersiz: yanıt çıkış koduyla uyuşmuyor";
    QTest::newRow("unexpected exit") << QByteArray("exit 7") << plain
                                     << "okuyucu program beklenmedik biçimde bitti (çıkış kodu 7)";
    // Exit code 3 is reported as going past the memory limit, which by default is 1024 MB.
    QTest::newRow("out of memory") << QByteArray("exit 3") << plain << "okuma bellek sınırını (1024 MB) aştı";
    SpreadsheetReader::Limits shortWait;
    shortWait.waitMilliseconds = 300;
    // exec makes sleep replace the shell, so stopping the reader after 300 ms stops the sleeping
    // process itself; the message shows 0.3 seconds.
    QTest::newRow("hangs") << QByteArray("exec sleep 60") << shortWait << "okuma 0.3 saniyede bitmedi";
    SpreadsheetReader::Limits smallOutput;
    smallOutput.outputBytes = 1 << 20;
    // outputBytes of 1 << 20 is 1048576 bytes, shown as 1 MB; cat from /dev/zero writes without
    // end until the reader stops it.
    QTest::newRow("floods") << QByteArray("exec cat /dev/zero") << smallOutput
                            << "okuyucunun çıktısı 1 MB sınırını aştı";
    SpreadsheetReader::Limits oneSecond;
    oneSecond.cpuSeconds = 1;
    // An endless busy loop uses up the one second of processor time allowed by cpuSeconds.
    QTest::newRow("spins") << QByteArray("while :; do :; done") << oneSecond
                           << "okuma işlemci süresi sınırını (1 saniye) aştı";
}

// Whatever the reader program does, the answer is cells checked one by one or one message.
void TestSpreadsheetReader::readerFailures()
{
    QFETCH(QByteArray, script);
    QFETCH(SpreadsheetReader::Limits, limits);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath("dosya.csv");
    writeFile(path, "a;b\n");
    // The script becomes the reader program for this open; the CSV written above is never parsed
    // by it.
    limits.program = fakeReader(m_dir, script);
    QVERIFY(!limits.program.isEmpty());
    SpreadsheetReader reader;
    reader.setLimits(limits);
    QString error;
    QVERIFY(!reader.open(path, &error));
    // The whole message is compared exactly: native path, then the reason in parentheses on a new
    // line.
    QCOMPARE(error, QStringLiteral("Dosya okunamadı: %1\n(%2)").arg(QDir::toNativeSeparators(path), reason));
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.cell(1, 1), QString());
}

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheet_reader.moc"
