// The chart item: read from a template, laid out over a channel's rows with bars in
// proportion to the values and money labels on its axis, painted, shown by the
// designer, and drawn by Rp1.fr3 above its table.

#include "report_designer.h"
#include "report_engine.h"
#include "report_fixtures.h"
#include "report_painter.h"
#include "template_reader.h"

#include <QDateTime>
#include <QTest>

#include <cmath>

using namespace kasiva;
using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

namespace {

const QString kChart = QStringLiteral("<report width=\"210\" height=\"297\" margin=\"10\">"
                                      "<reportHeader height=\"70\">"
                                      "<chart x=\"0\" y=\"0\" width=\"190\" height=\"70\" dataset=\"Fr_Rapor\" "
                                      "category=\"TARIH\" categoryFormat=\"dd.MM\">"
                                      "<series field=\"CIRO\" title=\"Ciro\" color=\"#3f6fb5\"/>"
                                      "<series field=\"IADE\" title=\"İade\" color=\"#c8453c\"/>"
                                      "</chart></reportHeader></report>");

// Days from 1 March with the given turnover and returns.
std::shared_ptr<MemorySource> days(const QList<std::pair<const char *, const char *>> &values)
{
    // Columns are TARIH, CIRO and IADE in this order, matching the tuple given to addRow below.
    // Both money cells go through dec, so barsFollowValues can read them back with
    // value<Decimal>().
    auto source = std::make_shared<MemorySource>(
        QStringList {QStringLiteral("TARIH"), QStringLiteral("CIRO"), QStringLiteral("IADE")});
    // The row index is also the day offset, so row n is n days after the first day. An empty list
    // gives a source that has the three columns but no rows, which noRowsSaysSo relies on.
    for (qsizetype day = 0; day < values.size(); ++day)
        source->addRow({QDate(2026, 3, 1).addDays(day), dec(values[day].first), dec(values[day].second)});
    return source;
}

// Walks the pages in order and returns the first Chart item found, or nullptr when no chart was
// placed. The pointer points into the pages of the layout passed in.
const PlacedItem *chartOf(const LayoutResult &layout)
{
    for (const ReportPage &page : layout.pages) {
        for (const PlacedItem &item : page.items) {
            if (item.kind == ItemKind::Chart)
                return &item;
        }
    }
    return nullptr;
}

// Reader issues are only logged, not failed on, so each test decides for itself whether issues
// matter. Layout still runs on whatever report the reader produced.
LayoutResult layOut(const QString &xml, const SourceMap &sources)
{
    const TemplateReadResult read = readTemplate(xml);
    if (!read.issues.isEmpty())
        qWarning() << ReportEngine::describeIssues(read.issues);
    return layoutReport(read.report, sources);
}

} // namespace

// Each private slot is a test function; a slot named X_data supplies rows, and X runs once for
// each of them.
class TestGrafik : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barsFollowValues_data();
    void barsFollowValues();
    void readerReportsMistakes_data();
    void readerReportsMistakes();
    void noRowsSaysSo();
    void paintedLikeOtherItems();
    void rp1DrawsTheMonthAboveItsTable();
    void designerShowsTheChart();
};

void TestGrafik::barsFollowValues_data()
{
    QTest::addColumn<std::shared_ptr<MemorySource>>("rows");
    // Labels use a comma as the decimal separator and a dot to group thousands, e.g. 1.500,00 for
    // fifteen hundred.
    QTest::addColumn<QStringList>("labels"); // value axis, bottom to top

    // A single day of 1250.40: the expected axis runs from 0 to 1.500,00 in steps of 500, so the
    // top label lies above the largest value.
    QTest::newRow("bir gün") << days({{"1250.40", "35.00"}})
                             << QStringList {QStringLiteral("0,00"), QStringLiteral("500,00"),
                                             QStringLiteral("1.000,00"), QStringLiteral("1.500,00")};
    QList<std::pair<const char *, const char *>> month;
    // Seven turnovers repeat over 31 days, so every day with index 3 mod 7 has no turnover. The
    // largest value, 6100.00, gives an expected axis of 0 to 8.000,00 in steps of 2.000. Returns
    // are 120.00 on every fifth day (indexes 0, 5, …, 30) and 0 otherwise.
    static const char *const turnovers[] = {"4210.50", "3980.00", "5120.75", "0", "4470.20", "6100.00", "2890.35"};
    for (int day = 0; day < 31; ++day)
        month.append(std::pair<const char *, const char *>(turnovers[day % 7], day % 5 == 0 ? "120.00" : "0"));
    QTest::newRow("31 gün") << days(month)
                            << QStringList {QStringLiteral("0,00"), QStringLiteral("2.000,00"),
                                            QStringLiteral("4.000,00"), QStringLiteral("6.000,00"),
                                            QStringLiteral("8.000,00")};
    // The zero-turnover day in the middle must still get its bars, of height zero, as the bar
    // count in barsFollowValues requires. The top value of 800 gives steps of 200.
    QTest::newRow("sıfırlı gün") << days({{"800.00", "0"}, {"0", "0"}, {"650.00", "20.00"}})
                                 << QStringList {QStringLiteral("0,00"), QStringLiteral("200,00"),
                                                 QStringLiteral("400,00"), QStringLiteral("600,00"),
                                                 QStringLiteral("800,00")};
    // Returns of 180 exceed every turnover, so here the IADE series sets the axis top, expected at
    // 200.
    QTest::newRow("iade satıştan büyük") << days({{"100.00", "180.00"}, {"90.00", "0"}})
                                         << QStringList {QStringLiteral("0,00"), QStringLiteral("50,00"),
                                                         QStringLiteral("100,00"), QStringLiteral("150,00"),
                                                         QStringLiteral("200,00")};
}

void TestGrafik::barsFollowValues()
{
    QFETCH(std::shared_ptr<MemorySource>, rows);
    QFETCH(QStringList, labels);
    const LayoutResult layout = layOut(kChart, {{QStringLiteral("Fr_Rapor"), rows}});
    // layOut only logs reader issues, so this is the one check that both reading and layout passed
    // cleanly.
    QVERIFY(layout.issues.isEmpty());
    const PlacedItem *item = chartOf(layout);
    QVERIFY(item);
    const ChartDrawing &chart = *item->chart;

    QStringList shown;
    for (const ChartText &text : chart.valueLabels)
        shown << text.text;
    QCOMPARE(shown, labels);

    // Every row has a bar for each series, zero ones included, all standing on the zero line.
    QCOMPARE(chart.bars.size(), 2 * rows->rowCount());
    // Drawing units per unit of value. Bar heights below are checked against it, e.g. with an axis
    // of 0..1500 a value of 1250.40 must stand 1250.40/1500 of the plot height tall.
    const double perUnit = chart.plot.height() / (chart.axisMax - chart.axisMin);
    QVERIFY(chart.axisMin <= 0);
    for (const ChartBar &bar : chart.bars) {
        // Series index 0 is CIRO and any other index is IADE, following the order of the series
        // elements in kChart.
        const double expected = rows->value(bar.row, bar.series == 0 ? QStringLiteral("CIRO") : QStringLiteral("IADE"))
                                    .value<Decimal>()
                                    .toDouble();
        QCOMPARE(bar.value, expected);
        // The row number is printed on failure, so the day whose bar has the wrong height can be
        // found.
        QVERIFY2(std::abs(bar.rect.height() - expected * perUnit) < 1e-6, qPrintable(QString::number(bar.row)));
        QVERIFY(std::abs(bar.rect.bottom() - chart.zeroY) < 1e-6);
        // The plot is widened by 1e-6 on every side, so bars touching its border pass despite
        // floating-point rounding.
        const QRectF plot = chart.plot.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        QVERIFY(plot.contains(bar.rect.topLeft()) && plot.contains(bar.rect.bottomRight()));
        // A bar stays in its day's place, so days are not mixed up.
        const double slot = chart.plot.width() / rows->rowCount();
        QVERIFY(bar.rect.left() >= chart.plot.left() + bar.row * slot - 1e-6);
        QVERIFY(bar.rect.right() <= chart.plot.left() + (bar.row + 1) * slot + 1e-6);
    }
    // Day labels never run into each other.
    for (qsizetype index = 1; index < chart.categoryLabels.size(); ++index)
        QVERIFY(chart.categoryLabels[index - 1].rect.right() <= chart.categoryLabels[index].rect.left() + 1e-6);
    // The first category label comes from the first row's date through categoryFormat dd.MM.
    QVERIFY(!chart.categoryLabels.isEmpty());
    QCOMPARE(chart.categoryLabels.first().text, QStringLiteral("01.03"));
    // One legend text for each of the two series.
    QCOMPARE(chart.legendTexts.size(), 2);
}

void TestGrafik::readerReportsMistakes_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("message");

    // Each case is a bare chart element that readerReportsMistakes wraps in a report header. Its
    // message only has to be among the reader's issues.
    QTest::newRow("veri kümesi yok") << QStringLiteral(
        "<chart x=\"0\" y=\"0\" width=\"50\" height=\"30\" category=\"TARIH\">"
        "<series field=\"CIRO\"/></chart>")
                                     << QStringLiteral("<chart> öğesinde dataset eksik");
    QTest::newRow("seri yok") << QStringLiteral(
        "<chart x=\"0\" y=\"0\" width=\"50\" height=\"30\" dataset=\"Fr_Rapor\" "
        "category=\"TARIH\"/>")
                              << QStringLiteral("Grafikte en az bir <series> olmalı");
    QTest::newRow("tür yanlış") << QStringLiteral(
        "<chart x=\"0\" y=\"0\" width=\"50\" height=\"30\" dataset=\"Fr_Rapor\" "
        "category=\"TARIH\"><series field=\"CIRO\" kind=\"pie\"/></chart>")
                                << QStringLiteral("kind bar ya da line olmalı: \"pie\"");
    // A zero width with a non-zero height must still be refused.
    QTest::newRow("boyut yok") << QStringLiteral(
        "<chart x=\"0\" y=\"0\" width=\"0\" height=\"30\" dataset=\"Fr_Rapor\" "
        "category=\"TARIH\"><series field=\"CIRO\"/></chart>")
                               << QStringLiteral("Grafiğin genişliği ve yüksekliği sıfırdan büyük olmalı");
}

void TestGrafik::readerReportsMistakes()
{
    QFETCH(QString, chart);
    QFETCH(QString, message);
    const TemplateReadResult read
        = readTemplate(QStringLiteral("<report><reportHeader height=\"40\">%1</reportHeader></report>").arg(chart));
    QStringList messages;
    for (const ReportIssue &issue : read.issues)
        messages << issue.message;
    // The test uses contains rather than equality because other issues may come with the expected
    // one. On failure all messages are printed, one per line.
    QVERIFY2(messages.contains(message), qPrintable(messages.join(u'\n')));
}

void TestGrafik::noRowsSaysSo()
{
    QString xml = kChart;
    // IADE becomes a line series, so "no data" is checked with a line series present as well as a
    // bar series.
    xml.replace(QStringLiteral("field=\"IADE\""), QStringLiteral("field=\"IADE\" kind=\"line\""));
    // The empty list gives the columns but no rows. The chart is still placed and carries the
    // message instead of bars.
    const LayoutResult layout = layOut(xml, {{QStringLiteral("Fr_Rapor"), days({})}});
    const PlacedItem *item = chartOf(layout);
    QVERIFY(item);
    QCOMPARE(item->chart->message, QStringLiteral("Veri yok"));
    QVERIFY(item->chart->bars.isEmpty());
    // A field the rows lack is named, as for text items.
    auto other = std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("CIRO")});
    const LayoutResult missing = layOut(xml, {{QStringLiteral("Fr_Rapor"), other}});
    QCOMPARE(missing.issues.size(), 1);
    QCOMPARE(missing.issues.first().message, QStringLiteral("Bilinmeyen alan: Fr_Rapor.IADE"));
}

void TestGrafik::paintedLikeOtherItems()
{
    // Bars in their colour, a line through its points: what the preview, the PDF and PNG show.
    QString xml = kChart;
    // With IADE as a line, two rows give one line whose first part has two points. CIRO alone
    // gives the bars.
    xml.replace(QStringLiteral("field=\"IADE\""), QStringLiteral("field=\"IADE\" kind=\"line\""));
    const LayoutResult layout = layOut(xml, {{QStringLiteral("Fr_Rapor"), days({{"500", "400"}, {"250", "100"}})}});
    const PlacedItem *item = chartOf(layout);
    QVERIFY(item);
    QCOMPARE(item->chart->lines.size(), 1);
    QCOMPARE(item->chart->lines.first().parts.first().size(), 2);
    // Chart coordinates are relative to the item, so item->rect.topLeft() is added before scaling.
    // 100 / 25.4 ≈ 3.94 turns template units into pixels of this image.
    const QImage image = renderPage(layout.pages.first(), 100);
    const double scale = 100 / 25.4;
    // The first bar has to be a CIRO bar, since IADE is drawn as a line. The pixel at its centre
    // must be CIRO's colour from kChart.
    const ChartBar &tall = item->chart->bars.first();
    const QPointF inside = (item->rect.topLeft() + tall.rect.center()) * scale;
    QCOMPARE(image.pixelColor(inside.toPoint()), QColor(0x3f, 0x6f, 0xb5));
    // The first point of the line must carry IADE's colour.
    const QPointF point = (item->rect.topLeft() + item->chart->lines.first().parts.first().first()) * scale;
    QCOMPARE(image.pixelColor(point.toPoint()), QColor(0xc8, 0x45, 0x3c));
}

void TestGrafik::rp1DrawsTheMonthAboveItsTable()
{
    ReportEngine engine;
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Rp1.fr3"))));
    QVERIFY(engine.templateIssues().isEmpty());
    QList<std::pair<const char *, const char *>> month;
    for (int day = 0; day < 31; ++day)
        month.append(
            std::pair<const char *, const char *>(day % 6 == 0 ? "0" : "3500.25", day % 4 == 0 ? "75.50" : "0"));
    auto rows = days(month);
    // The column order matches the addRow tuple below. Besides the chart's fields, rows also carry
    // MALIYET and the period ILK_TRH..SON_TRH. The period runs from the first day at 00:00 to
    // thirty days later at 23:59:59.
    auto withCost = std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("MALIYET"),
                                                                QStringLiteral("CIRO"), QStringLiteral("IADE"),
                                                                QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
    const QDate first = rows->value(0, QStringLiteral("TARIH")).toDate();
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(first.addDays(30), QTime(23, 59, 59));
    for (int row = 0; row < rows->rowCount(); ++row)
        withCost->addRow({rows->value(row, QStringLiteral("TARIH")), dec("2000.00"),
                          rows->value(row, QStringLiteral("CIRO")), rows->value(row, QStringLiteral("IADE")), from,
                          to});
    // Both datasets are bound before prepare, which reads and lays out the loaded template.
    engine.bind(QStringLiteral("Fr_Rapor"), withCost);
    engine.bind(QStringLiteral("Fr_Firma"), company());
    const LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(layout.issues)));
    const PlacedItem *chart = chartOf(layout);
    QVERIFY(chart);
    // 31 rows times two series gives 62 bars.
    QCOMPARE(chart->chart->bars.size(), 62);
    // Starts high so the top of any Detail item replaces it. With no Detail item on the first page
    // it stays at 1e9.
    double firstRow = 1e9;
    for (const PlacedItem &item : layout.pages.first().items) {
        if (item.band == BandKind::Detail)
            firstRow = std::min(firstRow, item.rect.top());
    }
    // The chart must end at or above the top of the first detail row on the first page.
    QVERIFY(chart->rect.bottom() <= firstRow);
}

void TestGrafik::designerShowsTheChart()
{
    ReportEngine engine;
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Rp1.fr3"))));
    // No source is bound here. refresh must still produce a layout whose chart has bars.
    ReportDesigner designer(&engine);
    designer.refresh();
    QVERIFY(chartOf(designer.layout()));
    QVERIFY(!chartOf(designer.layout())->chart->bars.isEmpty());
}

QTEST_MAIN(TestGrafik)
#include "tst_grafik.moc"
