// The 37 label templates as a shop prints them: each laid out over a label list of demo
// products, written to PDF, rasterised by pdftoppm and read back by zbarimg, so that every
// printed barcode is one a scanner reads as the product's own code (on a weighed-goods
// label: as the scale barcode the label window wrote, or no barcode and the reason in its
// place), as often as the row asks for. And the label sheet layout itself: cells, pages, copies.

#include "barkod_okuma.h"
#include "report_designer.h"
#include "report_engine.h"
#include "report_fixtures.h"
#include "template_reader.h"

#include <QListWidget>
#include <QTest>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

namespace {

// One product on the demo label list, together with what its labels must read back as when
// scanned, both as an ordinary label and as a weighed-goods label.
struct DemoRow {
    QString name;
    QString barcode;
    QVariant copies; // BASIM_ADEDI as the table holds it: NULL, 0 or a count
    QString symbology; // as zbarimg names it
    // What the label window gives a weighed-goods label: the scale barcode, or why there is none.
    QString scaleCode;
    // The zbarimg name for scaleCode; the 9-digit scale code of the second row reads as CODE-128,
    // not as an EAN.
    QString scaleSymbology;
    // Text printed in place of a barcode when scaleCode is empty; templates() counts how many
    // times it appears on the pages.
    QString scaleNote;
};

// An EAN-13, an EAN-8 and a Code 128 product, with copies left empty (one), three and two,
// and a row asking for no labels at all. Weighed, the first two carry scale barcodes of 13
// and 9 digits, the third none.
const QList<DemoRow> &demoRows()
{
    // Built once and returned by reference, so every data row of templates() lays out the same
    // list.
    static const QList<DemoRow> rows {
        {QStringLiteral("Ayçiçek Yağı 5 L Pet Şişe"), QStringLiteral("8691234567890"), QVariant(),
         QStringLiteral("EAN-13"), QStringLiteral("2700011007507"), QStringLiteral("EAN-13"), QString()},
        {QStringLiteral("Çikolatalı Gofret"), QStringLiteral("96385074"), 3, QStringLiteral("EAN-8"),
         QStringLiteral("271231257"), QStringLiteral("CODE-128"), QString()},
        {QStringLiteral("Dana Kıyma (Günlük Çekilmiş, Az Yağlı)"), QStringLiteral("KSV-1042"), 2,
         QStringLiteral("CODE-128"), QString(), QString(), QStringLiteral("Terazi barkodu tanımlı değil")},
        {QStringLiteral("Basılmayacak Ürün"), QStringLiteral("8697654321012"), 0, QStringLiteral("EAN-13"),
         QStringLiteral("2700002007509"), QStringLiteral("EAN-13"), QString()},
    };
    return rows;
}

// Builds a label list with the columns the templates can refer to. All rows share the free texts,
// prices, weight and amount; only copies, name, barcode, scale code and note differ.
std::shared_ptr<MemorySource> labelList(const QList<DemoRow> &rows)
{
    auto source = std::make_shared<MemorySource>(QStringList {
        QStringLiteral("ID"), QStringLiteral("STOK_KART_ID"), QStringLiteral("BASIM_ADEDI"),
        QStringLiteral("OZELALAN1"), QStringLiteral("OZELALAN2"), QStringLiteral("OZELALAN3"),
        QStringLiteral("STOK_ADI"), QStringLiteral("BARKOD"), QStringLiteral("BIRIM"), QStringLiteral("ALIS_FIYAT"),
        QStringLiteral("SATIS_FIYAT"), QStringLiteral("KDV"), QStringLiteral("TARTI_AGIRLIK"),
        QStringLiteral("TARTI_TUTARI"), QStringLiteral("TARTI_BARKODU"), QStringLiteral("TARTI_NOTU")});
    // IDs run from 1, so the four demo rows get ID 1 to 4 and STOK_KART_ID 101 to 104.
    int id = 0;
    for (const DemoRow &row : rows) {
        ++id;
        // The values must follow the column order above, sixteen of them, or a field would read
        // another column's value.
        source->addRow({id, 100 + id, row.copies, QStringLiteral("149,90"), QStringLiteral("31.12.2026"),
                        QStringLiteral("Yerli üretim"), row.name, row.barcode, QStringLiteral("ADET"), dec("61.25"),
                        dec("1249.90"), QStringLiteral("20"), QStringLiteral("0,750"), dec("937.43"), row.scaleCode,
                        row.scaleNote});
    }
    return source;
}

// Empty copies print one label; otherwise the count is toInt(), so 0 gives none. For the demo
// rows: 1 + 3 + 2 + 0 = 6 labels.
int copiesOf(const DemoRow &row)
{
    return row.copies.isNull() ? 1 : row.copies.toInt();
}

// Wraps sheet attributes and a detail body in a minimal label report over Fr_FU, with copies taken
// from BASIM_ADEDI. The default body prints only BARKOD, which is what sheetCells and copies
// compare.
ReportTemplate readLabels(const QString &attributes,
                          const QString &body
                          = QStringLiteral("<text x=\"0\" y=\"0\" width=\"10\" height=\"5\">[Fr_FU.BARKOD]</text>"))
{
    const TemplateReadResult read = readTemplate(
        QStringLiteral("<report labels=\"Fr_FU\" copies=\"BASIM_ADEDI\" %1><detail dataset=\"Fr_FU\" height=\"10\">%2"
                       "</detail></report>")
            .arg(attributes, body));
    // Template issues are only warned about, so the caller goes on to check the layout itself.
    if (!read.issues.isEmpty())
        qWarning("%s", qPrintable(ReportEngine::describeIssues(read.issues)));
    return read.report;
}

} // namespace

class TestEtiketler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheetCells_data();
    void sheetCells();
    void copies_data();
    void copies();
    void sheetThatDoesNotFit_data();
    void sheetThatDoesNotFit();
    void templates_data();
    void templates();
};

// Where each label of a sheet lands: left to right, then down, a new page when the sheet is full.
void TestEtiketler::sheetCells_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<QPointF>>("firstCells"); // top left corners on the first page

    // Three 70 mm labels across give x at 0, 70 and 140; the fourth wraps to the second row at y =
    // 15 + 38 = 53.
    QTest::newRow("3x7 sheet, one row and a bit") << QStringLiteral(
        R"(width="210" height="297" marginLeft="0" marginTop="15" across="3" down="7" labelWidth="70" labelHeight="38")")
                                                  << 4 << 1 << QList<QPointF> {{0, 15}, {70, 15}, {140, 15}, {0, 53}};
    // Each step is the label size plus the gap: x = 4.7 + 40.6n (45.3, 85.9, ...), and the second
    // row starts at y = 10 + 21.2 + 1 = 32.2.
    QTest::newRow("gaps between cells") << QStringLiteral(
        R"(width="210" height="297" marginLeft="4.7" marginTop="10" across="5" down="12" labelWidth="38.1" labelHeight="21.2" gapX="2.5" gapY="1")")
                                        << 6 << 1 << QList<QPointF> {{4.7, 10},   {45.3, 10},  {85.9, 10},
                                                                     {126.5, 10}, {167.1, 10}, {4.7, 32.2}};
    // A 2x2 sheet holds four labels, so the fifth starts page 2.
    QTest::newRow("full sheet starts the next page")
        << QStringLiteral(R"(width="100" height="100" margin="0" across="2" down="2" labelWidth="50" labelHeight="50")")
        << 5 << 2 << QList<QPointF> {{0, 0}, {50, 0}, {0, 50}, {50, 50}};
    // Without down, rows are as many as fit: (100 − 2·5) / 40 = 2.25 gives 2. So three labels take
    // two pages, and the second is at y = 5 + 40 = 45.
    QTest::newRow("rows as many as the page holds")
        << QStringLiteral(R"(width="100" height="100" margin="5" across="1" labelWidth="90" labelHeight="40")") << 3
        << 2 << QList<QPointF> {{5, 5}, {5, 45}};
    // On the roll the second label is at 1.5 + 40 + 1 = 42.5. With one row a page, the third label
    // goes to page 2.
    QTest::newRow("roll, two across") << QStringLiteral(
        R"(width="84" height="30" marginLeft="1.5" marginTop="0" marginRight="0" marginBottom="0" across="2" down="1" labelWidth="40" labelHeight="30" gapX="1")")
                                      << 3 << 2 << QList<QPointF> {{1.5, 0}, {42.5, 0}};
}

void TestEtiketler::sheetCells()
{
    QFETCH(QString, attributes);
    QFETCH(int, labels);
    QFETCH(int, pages);
    QFETCH(QList<QPointF>, firstCells);

    const ReportTemplate report = readLabels(attributes);
    QVERIFY(report.labelsAcross > 0);
    auto list = std::make_shared<MemorySource>(QStringList {QStringLiteral("BARKOD"), QStringLiteral("BASIM_ADEDI")});
    // Each label carries its own text K1, K2, ..., so the order of the placed items shows the fill
    // order.
    for (int index = 0; index < labels; ++index)
        list->addRow({QStringLiteral("K%1").arg(index + 1), 1});
    const LayoutResult layout = layoutReport(report, {{QStringLiteral("Fr_FU"), list}});
    QVERIFY(layout.issues.isEmpty());
    QCOMPARE(layout.pages.size(), pages);
    QList<QPointF> corners;
    for (const PlacedItem &item : layout.pages.first().items) {
        corners << item.rect.topLeft();
        // The n-th item on the first page must be Kn, which proves the sheet fills left to right
        // and then downwards.
        QCOMPARE(item.text, QStringLiteral("K%1").arg(corners.size()));
    }
    QCOMPARE(corners.size(), firstCells.size());
    // Compared with a tolerance because the corners are sums of decimal millimetres.
    for (qsizetype index = 0; index < corners.size(); ++index) {
        QVERIFY2(
            qAbs(corners[index].x() - firstCells[index].x()) < 1e-6
                && qAbs(corners[index].y() - firstCells[index].y()) < 1e-6,
            qPrintable(
                QStringLiteral("label %1 at %2,%3").arg(index + 1).arg(corners[index].x()).arg(corners[index].y())));
    }
    // Counting every page's items shows that no label is lost or placed twice across page breaks.
    int placed = 0;
    for (const ReportPage &page : layout.pages)
        placed += int(page.items.size());
    QCOMPARE(placed, labels);
}

// BASIM_ADEDI as the table holds it: empty is one label, 0 none, text that reads as a number counts.
void TestEtiketler::copies_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("printed");

    // Empty copies give one K1, zero gives no K2, and three give K3 three times.
    QTest::newRow("empty, zero, three") << QVariantList {QVariant(), 0, 3}
                                        << QStringList {QStringLiteral("K1"), QStringLiteral("K3"),
                                                        QStringLiteral("K3"), QStringLiteral("K3")};
    QTest::newRow("only zeros") << QVariantList {0, 0} << QStringList {};
    // The text "2" counts as two labels; a blank counts like an empty cell, so K2 prints once.
    QTest::newRow("text and a blank") << QVariantList {QStringLiteral("2"), QStringLiteral(" ")}
                                      << QStringList {QStringLiteral("K1"), QStringLiteral("K1"), QStringLiteral("K2")};
    QTest::newRow("minus counts as none") << QVariantList {-2, 1} << QStringList {QStringLiteral("K2")};
}

void TestEtiketler::copies()
{
    QFETCH(QVariantList, values);
    QFETCH(QStringList, printed);

    auto list = std::make_shared<MemorySource>(QStringList {QStringLiteral("BARKOD"), QStringLiteral("BASIM_ADEDI")});
    for (qsizetype index = 0; index < values.size(); ++index)
        list->addRow({QStringLiteral("K%1").arg(index + 1), values[index]});
    // The same counts must hold for a single-label page and for a 3x7 sheet.
    for (const QString &attributes :
         {QStringLiteral(R"(width="40" height="20" margin="0")"),
          QStringLiteral(
              R"(width="210" height="297" margin="0" across="3" down="7" labelWidth="70" labelHeight="42")")}) {
        const LayoutResult layout = layoutReport(readLabels(attributes), {{QStringLiteral("Fr_FU"), list}});
        QStringList shown;
        for (const ReportPage &page : layout.pages)
            shown += texts(page);
        QCOMPARE(shown, printed);
        // Nothing to print gives no page, not an empty sheet.
        if (printed.isEmpty())
            QCOMPARE(layout.pages.size(), 0);
    }
}

void TestEtiketler::sheetThatDoesNotFit_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("message");

    // Three 70 mm labels need 210 mm, but the 5 mm margins leave only 200 mm.
    QTest::newRow("too wide") << QStringLiteral(
        R"(width="210" height="297" margin="5" across="3" labelWidth="70" labelHeight="30")")
                              << QStringLiteral("3 etiket yan yana sayfaya sığmıyor");
    // Eight rows of 38 mm need 304 mm, more than the 297 mm page.
    QTest::newRow("too tall") << QStringLiteral(
        R"(width="210" height="297" margin="0" across="3" down="8" labelWidth="70" labelHeight="38")")
                              << QStringLiteral("8 sıra etiket sayfaya sığmıyor");
    QTest::newRow("no label size") << QStringLiteral(R"(width="210" height="297" across="3")")
                                   << QStringLiteral("labelWidth eksik");
    QTest::newRow("size without across") << QStringLiteral(R"(width="210" height="297" labelWidth="70")")
                                         << QStringLiteral("labelWidth yalnızca across ile birlikte kullanılır");
}

void TestEtiketler::sheetThatDoesNotFit()
{
    QFETCH(QString, attributes);
    QFETCH(QString, message);
    // Reads the template directly, not through readLabels, so the issues can be checked instead of
    // only warned.
    const TemplateReadResult read
        = readTemplate(QStringLiteral("<report labels=\"Fr_FU\" %1><detail dataset=\"Fr_FU\" height=\"10\"/></report>")
                           .arg(attributes));
    const QString issues = ReportEngine::describeIssues(read.issues);
    QVERIFY2(issues.contains(message), qPrintable(issues));
}

void TestEtiketler::templates_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("weighed"); // prints the scale barcode instead of the product's own
    // Only templates 36 and 37 print the scale barcode.
    for (int number = 1; number <= 37; ++number)
        QTest::addRow("%d.fr3", number) << number << (number == 36 || number == 37);
}

void TestEtiketler::templates()
{
    QFETCH(int, number);
    QFETCH(bool, weighed);
    // Fails rather than skips, so a missing tool cannot pass as 37 quiet successes.
    QVERIFY2(barkod_okuma::toolsFound(), "pdftoppm ve zbarimg gerekli (poppler-utils, zbar-tools)");

    ReportEngine engine;
    engine.setNumberFormats(2, 3);
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Barkod/%1.fr3").arg(number))));
    QVERIFY2(engine.templateIssues().isEmpty(), qPrintable(ReportEngine::describeIssues(engine.templateIssues())));
    const ReportTemplate &report = engine.reportTemplate();
    QVERIFY(report.isLabelReport());
    QCOMPARE(report.copiesField, QStringLiteral("BASIM_ADEDI"));

    // The designer opens it over its sample label list with nothing to report.
    {
        // Scoped so the designer is gone before the engine is given the demo list.
        ReportDesigner designer(&engine);
        designer.refresh();
        QCOMPARE(designer.issueList()->count(), 0);
        QVERIFY(!designer.layout().pages.isEmpty());
    }

    const QList<DemoRow> &rows = demoRows();
    engine.bind(QStringLiteral("Fr_FU"), labelList(rows));
    const LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(layout.issues)));

    // The code each label's barcode carries; none where a weighed label has no scale barcode.
    const auto printedCode = [weighed](const DemoRow &row) { return weighed ? row.scaleCode : row.barcode; };
    // Expected counts, for example: an ordinary template gives 6 barcodes and no notes. A weighed
    // one gives 1 + 3 barcodes, and 2 notes from the third row, whose scale code is empty.
    int labels = 0;
    int notes = 0;
    for (const DemoRow &row : rows) {
        if (!printedCode(row).isEmpty())
            labels += copiesOf(row);
        else
            notes += copiesOf(row);
    }
    int barcodes = 0;
    int notesShown = 0;
    for (const ReportPage &page : layout.pages) {
        // The paper is widened by 0.01 so that items lying exactly on the edge count as inside.
        const QRectF paper = QRectF(QPointF(0, 0), page.size).adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const PlacedItem &item : page.items) {
            // A line is checked by its two end points, every other item by its rectangle.
            const bool inside = item.kind == ItemKind::Line
                ? paper.contains(item.segment.p1()) && paper.contains(item.segment.p2())
                : paper.contains(item.rect);
            QVERIFY2(inside, qPrintable(QStringLiteral("line %1 off the paper").arg(item.line)));
            if (item.kind == ItemKind::Barcode) {
                QVERIFY2(item.barcode.error.isEmpty(), qPrintable(item.barcode.error));
                ++barcodes;
            }
            if (item.kind == ItemKind::Text && item.text == QStringLiteral("Terazi barkodu tanımlı değil"))
                ++notesShown;
        }
    }
    QCOMPARE(barcodes, labels);
    QCOMPARE(notesShown, notes);

    QStringList expected;
    for (const DemoRow &row : rows) {
        // The condition stops at once for a row with no printed code, so such rows add nothing.
        // Each copy adds one entry such as "EAN-8:96385074".
        for (int copy = 0; copy < copiesOf(row) && !printedCode(row).isEmpty(); ++copy)
            expected << (weighed ? row.scaleSymbology : row.symbology) + u':' + printedCode(row);
    }
    barkod_okuma::Okunan read;
    QString error;
    // The comparison below is order-sensitive, so the codes read back must come in list order,
    // copy by copy.
    QVERIFY2(barkod_okuma::oku(engine, layout, &read, &error), qPrintable(error));
    QCOMPARE(read.barcodes, expected);
}

QTEST_MAIN(TestEtiketler)
#include "tst_etiketler.moc"
