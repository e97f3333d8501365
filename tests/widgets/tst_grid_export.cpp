// "Excel'e Aktar": a grid written to .xls (our own BIFF8 writer) and .xlsx, then opened
// by Gnumeric and by the program's own reader, cell by cell; sheets that overflow into
// the next one; every row of a Firebird list, not only the loaded ones; cancelling and
// failing without leaving a file behind.

#include "application.h"
#include "data_grid.h"
#include "dataset.h"
#include "decimal.h"
#include "formats.h"
#include "gnumeric_book.h"
#include "grid_export.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_format.h"
#include "spreadsheet_reader.h"
#include "test_databases.h"
#include "transaction.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace kasiva;

namespace {

const QString kTurkish = "ğüşıöç İĞÜŞÖÇ";
// Runs on from one record of the .xls text table into the next.
const QString kLongText = QString("Şeker ").repeated(800) + "son";
// Runs over several continuation records.
const QString kVeryLongText = QString("Şeker ").repeated(3000) + "son";

CellText fixedDecimals(int decimals)
{
    return patternText([decimals] { return numbers::displayPattern(decimals); });
}

// A grid as a window shows one: money and quantities through display patterns, a date,
// barcodes as text and as numbers, a hidden column and one moved by the user.
class SampleGrid {
public:
    // Model columns; the grid shows them as Ad, Tarih, Fiyat, Miktar, Not (without a
    // caption), Barkod, Barkod No, Formül, Zaman (Tarih moved to second place, Gizli hidden).
    enum { Ad, Fiyat, Miktar, Tarih, Not, Barkod, BarkodNo, Formul, Gizli, Zaman, ColumnCount };

    SampleGrid()
        : model(0, ColumnCount)
    {
        model.setHorizontalHeaderLabels(
            {"Ürün Adı", "Fiyat", "Miktar", "Tarih", "", "Barkod", "Barkod No", "Formül", "Gizli", "Zaman"});
        addRow({kTurkish, QVariant::fromValue(Decimal(123450, 2)), QVariant::fromValue(Decimal(2125, 3)),
                QDate(2024, 3, 15), QVariant(), "8690000000011", qint64(8690000000011), "=SUM(A1:A2)", "x",
                QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30))});
        addRow({kLongText, QVariant::fromValue(Decimal(-525, 2)), QVariant::fromValue(Decimal(1000000, 3)),
                QDate(2023, 12, 31), "not", "0012345678905", qint64(12345678905), "=1+1", "y",
                QDateTime(QDate(2023, 12, 31), QTime(0, 0))});
        view.setModel(&model);
        view.setItemDelegateForColumn(Fiyat, new CellTextDelegate(fixedDecimals(2), Qt::AlignRight, &view));
        view.setItemDelegateForColumn(Miktar, new CellTextDelegate(fixedDecimals(3), Qt::AlignRight, &view));
        view.setItemDelegateForColumn(Tarih, new CellTextDelegate({}, Qt::AlignLeft, &view));
        view.setItemDelegateForColumn(
            BarkodNo,
            new CellTextDelegate([](const QVariant &v) { return QString::number(v.toLongLong()); }, Qt::AlignLeft,
                                 &view));
        view.setColumnHidden(Gizli, true);
        view.horizontalHeader()->moveSection(view.horizontalHeader()->visualIndex(Tarih), 1);
    }

    QStandardItemModel model;
    QTableView view;

    void addRow(const QVariantList &values)
    {
        QList<QStandardItem *> items;
        for (const QVariant &value : values) {
            auto *item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        model.appendRow(items);
    }
};

// Sheet columns of the sample grid, as it shows them; a column without a caption has an
// empty header cell.
const QStringList kCaptions = {"Ürün Adı", "Tarih", "Fiyat", "Miktar", "", "Barkod", "Barkod No", "Formül", "Zaman"};

// Rows numbered 1, 2, ... with a text and an amount, made as they are read; with a portion,
// the model hands them out in portions as a database list does.
class NumberedRows : public QAbstractTableModel {
public:
    NumberedRows(int rows, int portion = 0)
        : m_total(rows)
        , m_portion(portion)
        , m_loaded(portion > 0 ? std::min(portion, rows) : rows)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_loaded; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int number = index.row() + 1;
        switch (index.column()) {
        case 0:
            return number;
        case 1:
            return QString("Satır %1").arg(number);
        default:
            return QVariant::fromValue(Decimal(qint64(number) * 25, 2));
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QStringList {"No", "Ad", "Tutar"}.value(section);
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_loaded < m_total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int more = std::min(m_portion, m_total - m_loaded);
        beginInsertRows({}, m_loaded, m_loaded + more - 1);
        m_loaded += more;
        endInsertRows();
    }

private:
    int m_total;
    int m_portion;
    int m_loaded;
};

QList<SheetColumn> numberedColumns()
{
    QList<SheetColumn> columns(3);
    columns[0].caption = "No";
    columns[0].kind = SheetColumn::Number;
    columns[1].modelColumn = 1;
    columns[1].caption = "Ad";
    columns[2].modelColumn = 2;
    columns[2].caption = "Tutar";
    columns[2].kind = SheetColumn::Number;
    columns[2].decimals = 2;
    columns[2].grouping = true;
    return columns;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheetColumnsFollowTheGrid();
    void gnumericReadsTheGrid_data();
    void gnumericReadsTheGrid();
    void readerReadsTheGrid_data();
    void readerReadsTheGrid();
    void rowsOverflowIntoNextSheet();
    void everyRowOfDatasetIsWritten();
    void cancelLeavesFormerFile_data();
    void cancelLeavesFormerFile();
    void fileFollowsTheUmask_data();
    void fileFollowsTheUmask();
    void progressWindowCancels();
    void writeFailureIsReported();
    void commandAsksForFileName();

private:
    QTemporaryDir m_dir;
};

void TestGridExport::initTestCase()
{
    Decimal::registerMetaType();
    formats::applyProcessFormats();
    QVERIFY(m_dir.isValid());
}

void TestGridExport::sheetColumnsFollowTheGrid()
{
    SampleGrid grid;
    const QList<SheetColumn> columns = sheetColumns(&grid.view);
    QStringList captions;
    for (const SheetColumn &column : columns)
        captions << column.caption;
    QCOMPARE(captions, kCaptions);
    QCOMPARE(columns.at(1).modelColumn, int(SampleGrid::Tarih));

    QStringList formats;
    for (const SheetColumn &column : columns)
        formats << column.numberFormat();
    // Barcodes stored as text stay text; a barcode shown as a plain number is a number
    // without grouping, since the grid shows none.
    QCOMPARE(formats,
             (QStringList {"", "dd.mm.yyyy", "#,##0.00", "#,##0.000", "", "", "0", "", "dd.mm.yyyy hh:mm:ss"}));

    // A number the grid shows as a word is text, written as the grid shows it.
    grid.view.setItemDelegateForColumn(
        SampleGrid::Fiyat,
        new CellTextDelegate([](const QVariant &) { return QString("Giriş"); }, Qt::AlignLeft, &grid.view));
    const SheetColumn words = sheetColumns(&grid.view).at(2);
    QCOMPARE(words.kind, SheetColumn::Text);
    QCOMPARE(words.text(QVariant::fromValue(Decimal(1, 0))), QString("Giriş"));

    // Grouping follows the grid: values of 1000 and more shown without separators.
    grid.view.setItemDelegateForColumn(
        SampleGrid::Fiyat,
        new CellTextDelegate(patternText([] { return QString("0.00"); }), Qt::AlignRight, &grid.view));
    const SheetColumn plain = sheetColumns(&grid.view).at(2);
    QCOMPARE(plain.numberFormat(), QString("0.00"));
}

void TestGridExport::gnumericReadsTheGrid_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("xls") << "xls";
    QTest::newRow("xlsx") << "xlsx";
}

// Another program sees numbers as numbers with the grid's formats, dates as dates, and
// texts (a barcode, a text beginning with "=") as texts.
void TestGridExport::gnumericReadsTheGrid()
{
    if (test::ssconvert().isEmpty())
        QFAIL("ssconvert (Gnumeric) is not installed; scripts/install-deps.sh installs it");
    QFETCH(QString, extension);
    SampleGrid grid;
    grid.addRow({kVeryLongText});
    const QString path = m_dir.filePath("liste." + extension);
    test::MessageRecorder recorder;
    QVERIFY(exportGridToFile(nullptr, &grid.view, path));
    QVERIFY(recorder.messages().isEmpty());

    const test::GnumericBook book = test::readWithGnumeric(path);
    QVERIFY2(book.ok, qPrintable(book.log));
    QVERIFY2(book.log.isEmpty(), qPrintable(book.log));
    QCOMPARE(book.sheets.size(), 1);
    const test::GnumericSheet &sheet = book.sheets.first();
    QCOMPARE(sheet.name, QString("Sayfa1"));
    QCOMPARE(sheet.lastRow, 4);
    for (int column = 1; column <= kCaptions.size(); ++column) {
        QCOMPARE(sheet.cell(1, column).text, kCaptions.at(column - 1));
        QCOMPARE(sheet.cell(1, column).valueType, kCaptions.at(column - 1).isEmpty() ? 0 : 60);
    }
    QCOMPARE(sheet.cell(1, 10).text, QString());

    const auto check = [&](int row, int column, int type, const QString &text, const QString &format) {
        const test::GnumericCell cell = sheet.cell(row, column);
        QCOMPARE(cell.valueType, type);
        QCOMPARE(cell.text, text);
        if (!format.isEmpty())
            QCOMPARE(cell.format, format);
    };
    check(2, 1, 60, kTurkish, {});
    check(2, 2, 40, "45366", "dd.mm.yyyy");
    check(2, 3, 40, "1234.5", "#,##0.00");
    check(2, 4, 40, "2.125", "#,##0.000");
    check(2, 5, 0, "", {});
    check(2, 6, 60, "8690000000011", {});
    check(2, 7, 40, "8690000000011", "0");
    check(2, 8, 60, "=SUM(A1:A2)", {});
    const test::GnumericCell time = sheet.cell(2, 9);
    QCOMPARE(time.valueType, 40);
    QVERIFY(qAbs(time.text.toDouble() - (45366 + (13 * 3600 + 45 * 60 + 30) / 86400.0)) < 1e-8);
    QCOMPARE(time.format, QString("dd.mm.yyyy hh:mm:ss"));

    check(3, 1, 60, kLongText, {});
    check(3, 2, 40, "45291", "dd.mm.yyyy");
    check(3, 3, 40, "-5.25", "#,##0.00");
    check(3, 4, 40, "1000", "#,##0.000");
    check(3, 5, 60, "not", {});
    check(3, 6, 60, "0012345678905", {});
    check(3, 7, 40, "12345678905", "0");
    check(3, 8, 60, "=1+1", {});
    check(3, 9, 40, "45291", "dd.mm.yyyy hh:mm:ss");
    check(4, 1, 60, kVeryLongText, {});
    check(4, 2, 0, "", {});
}

void TestGridExport::readerReadsTheGrid_data()
{
    gnumericReadsTheGrid_data();
}

// What the grid writes, the import reads back: the values as text, barcodes whole.
void TestGridExport::readerReadsTheGrid()
{
    QFETCH(QString, extension);
    SampleGrid grid;
    const QString path = m_dir.filePath("geri." + extension);
    QVERIFY(exportGridToFile(nullptr, &grid.view, path));

    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.rowCount(), 3);
    QCOMPARE(reader.columnCount(), kCaptions.size());
    for (int column = 1; column <= kCaptions.size(); ++column)
        QCOMPARE(reader.cell(1, column), kCaptions.at(column - 1));
    const QStringList first
        = {kTurkish,      "15.03.2024",         "1234,5", "2,125", "", "8690000000011", "8690000000011",
           "=SUM(A1:A2)", "15.03.2024 13:45:30"};
    const QStringList second = {kLongText, "31.12.2023",         "-5,25", "1000", "not", "0012345678905", "12345678905",
                                "=1+1",    "31.12.2023 00:00:00"};
    for (int column = 1; column <= kCaptions.size(); ++column) {
        QCOMPARE(reader.cell(2, column), first.at(column - 1));
        QCOMPARE(reader.cell(3, column), second.at(column - 1));
    }
}

// 70,000 rows: the first sheet holds the header and 65,535 rows, the second the header
// again and the remaining 4,465.
void TestGridExport::rowsOverflowIntoNextSheet()
{
    if (test::ssconvert().isEmpty())
        QFAIL("ssconvert (Gnumeric) is not installed; scripts/install-deps.sh installs it");
    NumberedRows rows(70000);
    const QString path = m_dir.filePath("uzun.xls");
    QString error;
    QCOMPARE(writeSpreadsheet(path, &rows, numberedColumns(), &error), ExportResult::Written);

    const test::GnumericBook book = test::readWithGnumeric(path);
    QVERIFY2(book.ok, qPrintable(book.log));
    QVERIFY2(book.log.isEmpty(), qPrintable(book.log));
    QCOMPARE(book.sheets.size(), 2);
    const test::GnumericSheet &first = book.sheets.at(0);
    const test::GnumericSheet &second = book.sheets.at(1);
    QCOMPARE(first.name, QString("Sayfa1"));
    QCOMPARE(second.name, QString("Sayfa2"));
    QCOMPARE(first.lastRow, 65536);
    QCOMPARE(first.cell(2, 2).text, QString("Satır 1"));
    QCOMPARE(first.cell(65536, 1).text, QString("65535"));
    QCOMPARE(first.cell(65536, 2).text, QString("Satır 65535"));
    QCOMPARE(second.lastRow, 4466);
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(second.cell(1, column).text, (QStringList {"No", "Ad", "Tutar"}.at(column - 1)));
    QCOMPARE(second.cell(2, 1).text, QString("65536"));
    QCOMPARE(second.cell(2, 2).text, QString("Satır 65536"));
    QCOMPARE(second.cell(4466, 1).text, QString("70000"));
    QCOMPARE(second.cell(4466, 2).text, QString("Satır 70000"));
    QCOMPARE(second.cell(4466, 3).text, QString("17500"));
    QCOMPARE(second.cell(4466, 3).format, QString("#,##0.00"));

    // The import reads the first sheet only.
    SpreadsheetReader reader;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.rowCount(), 65536);
    QCOMPARE(reader.cell(65536, 2), QString("Satır 65535"));
    QCOMPARE(reader.cell(65536, 3), QString("16383,75"));
}

// A Firebird list loads its rows in portions; the export writes all of them.
void TestGridExport::everyRowOfDatasetIsWritten()
{
    Transaction tr(&test::TestDatabases::instance().company(), "Tr_List");
    Dataset list(&tr);
    list.setSelectSql("with recursive r (n) as (select 0 from rdb$database union all select n + 1 from r where n < 99) "
                      "select a.n * 100 + b.n + 1 as SIRA, 'Ürün ' || (a.n * 100 + b.n + 1) as AD, "
                      "cast((a.n * 100 + b.n + 1) * 1.25 as numeric(15, 2)) as FIYAT "
                      "from r a cross join r b order by 1");
    list.open();
    DataGrid grid;
    grid.setDataset(&list, {{"AD", "Ürün Adı", {}}, {"FIYAT", "Fiyat", fixedDecimals(2), Qt::AlignRight}});
    QVERIFY(list.rowCount() < 10000);

    const QString path = m_dir.filePath("liste_tum.xls");
    test::MessageRecorder recorder;
    QVERIFY(exportGridToFile(nullptr, &grid, path));
    QVERIFY(recorder.messages().isEmpty());

    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.rowCount(), 10001);
    QCOMPARE(reader.columnCount(), 2);
    QCOMPARE(reader.cell(1, 1), QString("Ürün Adı"));
    QCOMPARE(reader.cell(1, 2), QString("Fiyat"));
    QCOMPARE(reader.cell(2, 1), QString("Ürün 1"));
    QCOMPARE(reader.cell(2, 2), QString("1,25"));
    QCOMPARE(reader.cell(10001, 1), QString("Ürün 10000"));
    QCOMPARE(reader.cell(10001, 2), QString("12500"));
}

void TestGridExport::cancelLeavesFormerFile_data()
{
    gnumericReadsTheGrid_data();
}

void TestGridExport::cancelLeavesFormerFile()
{
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString path = dir.filePath("liste." + extension);
    QFile former(path);
    QVERIFY(former.open(QIODevice::WriteOnly));
    former.write("eski");
    former.close();

    NumberedRows rows(5000);
    int calls = 0;
    const auto cancelLate = [&calls](int done, int) { return ++calls < 3 || done == 0; };
    QCOMPARE(writeSpreadsheet(path, &rows, numberedColumns(), nullptr, cancelLate), ExportResult::Cancelled);
    QVERIFY(calls >= 3);
    QVERIFY(former.open(QIODevice::ReadOnly));
    QCOMPARE(former.readAll(), QByteArray("eski"));
    QCOMPARE(filesIn(dir.path()), QStringList {"liste." + extension});
}

void TestGridExport::fileFollowsTheUmask_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("former"); // the permissions of a file already there; 0 for none
    QTest::addColumn<int>("expected");
    for (const QString &extension : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        QTest::addRow("%s 022", qPrintable(extension)) << extension << 0022 << 0 << 0644;
        QTest::addRow("%s 002", qPrintable(extension)) << extension << 0002 << 0 << 0664;
        QTest::addRow("%s 077", qPrintable(extension)) << extension << 0077 << 0 << 0600;
        QTest::addRow("%s 022 over 0640", qPrintable(extension)) << extension << 0022 << 0640 << 0640;
    }
}

// An exported workbook is a document like any other: made with the user's umask, and a
// replaced file keeps its permissions.
void TestGridExport::fileFollowsTheUmask()
{
    QFETCH(QString, extension);
    QFETCH(int, mask);
    QFETCH(int, former);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("liste." + extension);
    if (former) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(former)) == 0);
    }
    const mode_t previous = ::umask(mode_t(mask));
    NumberedRows rows(3);
    const ExportResult result = writeSpreadsheet(path, &rows, numberedColumns());
    ::umask(previous);
    QCOMPARE(result, ExportResult::Written);
    struct stat status { };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
    QCOMPARE(QString::number(status.st_mode & 0777, 8), QString::number(expected, 8));
    QCOMPARE(filesIn(dir.path()), QStringList {"liste." + extension});
}

// Over a long grid a progress window opens; its "İptal" stops the export with no file.
void TestGridExport::progressWindowCancels()
{
    NumberedRows rows(20000, 500);
    QTableView view;
    view.setModel(&rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("iptal.xls");
    test::MessageRecorder recorder;
    QString label;
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QProgressDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                label = dialog->labelText();
                dialog->cancel();
                poll.stop();
            }
        }
    });
    poll.start();
    QVERIFY(!exportGridToFile(nullptr, &view, path));
    poll.stop();
    QCOMPARE(label, QString("Excel'e aktarılıyor..."));
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestGridExport::writeFailureIsReported()
{
    SampleGrid grid;
    const QString path = m_dir.filePath("olmayan_klasor/liste.xls");
    test::MessageRecorder recorder;
    QVERIFY(!exportGridToFile(nullptr, &grid.view, path));
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
    QVERIFY2(
        recorder.messages().first().text.startsWith("\"" + QDir::toNativeSeparators(path) + "\" dosyası yazılamadı."),
        qPrintable(recorder.messages().first().text));
    QVERIFY(!QFile::exists(path));
}

// The command asks for the name with its filters; the default extension is "xls".
void TestGridExport::commandAsksForFileName()
{
    SampleGrid grid;
    QTemporaryDir dir;
    // QFileDialog keeps accept() and done() protected; they are QDialog's.
    const test::ModalRun run = test::runModal<QDialog>(
        [&] { exportGrid(nullptr, &grid.view); },
        [&](QDialog &shown) {
            auto *dialog = qobject_cast<QFileDialog *>(&shown);
            QVERIFY(dialog);
            QCOMPARE(dialog->nameFilters(),
                     (QStringList {"Microsoft Excel Belgesi (*.xls)", "Excel Çalışma Kitabı (*.xlsx)"}));
            QCOMPARE(dialog->defaultSuffix(), QString("xls"));
            // The name typed as a user types it, without the extension.
            dialog->setDirectory(dir.path());
            auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(name);
            QTest::keyClicks(name, "liste");
            shown.accept();
        });
    QVERIFY(run.ok());
    SpreadsheetReader reader;
    QString error;
    QVERIFY2(reader.open(dir.filePath("liste.xls"), &error), qPrintable(error));
    QCOMPARE(reader.cell(2, 1), kTurkish);

    // Cancelling the dialog writes nothing.
    const test::ModalRun cancelled
        = test::runModal<QDialog>([&] { exportGrid(nullptr, &grid.view); }, [](QDialog &dialog) { dialog.reject(); });
    QVERIFY(cancelled.ok());
    QCOMPARE(filesIn(dir.path()), QStringList {"liste.xls"});
}

KASIVA_TEST_MAIN(TestGridExport)
#include "tst_grid_export.moc"
