// Reading templates: the expression syntax, the XML band format with its problems
// reported by line, and the shipped templates against the rows their callers give.

#include "expression.h"
#include "report_engine.h"
#include "report_fixtures.h"
#include "sample_data.h"
#include "template_reader.h"

#include <QTest>

using namespace kasiva::reports;

class TestTemplate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test function; a slot ending in _data fills the table of
    // rows that the slot of the same name then reads with QFETCH, once per row.
    void expressions_data();
    void expressions();
    void badExpressions_data();
    void badExpressions();
    void readsBandsAndGroups();
    void problemsCarryTheirLine_data();
    void problemsCarryTheirLine();
    void shippedTemplates_data();
    void shippedTemplates();
};

void TestTemplate::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parts"); // literal text as is, expressions as kind:dataset.field

    // The expected side is the description built in expressions(): literal text in single quotes,
    // each expression as kind, colon, dataset, dot and field, with the parts joined by '|'.
    QTest::newRow("field") << QStringLiteral("[Fr_Rapor.STOK_ADI]") << QStringLiteral("field:Fr_Rapor.STOK_ADI");
    QTest::newRow("sum") << QStringLiteral("[SUM(Fr_Rapor.TUTAR)]") << QStringLiteral("sum:Fr_Rapor.TUTAR");
    // Template writers spell channel and field names as they like.
    QTest::newRow("any case") << QStringLiteral("[count(fr_rapor)] kalem")
                              << QStringLiteral("count:Fr_Rapor.|' kalem'");
    // PAGE and PAGES name no dataset or field, so both sides of the dot stay empty, as in
    // "page:.".
    QTest::newRow("pages") << QStringLiteral("Sayfa [PAGE] / [PAGES]")
                           << QStringLiteral("'Sayfa '|page:.|' / '|pages:.");
    // A doubled opening bracket stands for one literal bracket, so "[KDV] " stays text up to the
    // next real expression. The field written "ciro" is expected back as CIRO.
    QTest::newRow("bracket written twice")
        << QStringLiteral("[[KDV] [R1.ciro]") << QStringLiteral("'[KDV] '|field:R1.CIRO");
    QTest::newRow("Turkish literal") << QStringLiteral("ÖDEME: [Fr_Rapor.ODEME]")
                                     << QStringLiteral("'ÖDEME: '|field:Fr_Rapor.ODEME");
}

void TestTemplate::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, parts);

    // parseText splits the text into literal and expression parts and reports a failure in error.
    // The parts are described only once error is known to be empty.
    const ParsedText parsed = parseText(text);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QStringList described;
    for (const TextPart &part : parsed.parts) {
        if (!part.expression) {
            described << u'\'' + part.literal + u'\'';
            continue;
        }
        // The array is indexed by the kind's integer value, so the names must stay in the order of
        // the kind enumerators. A kind numbered past the last name here would read beyond the
        // array.
        static const char *const kinds[]
            = {"field", "sum", "avg", "min", "max", "count", "page", "pages", "date", "time", "row"};
        described << QString::fromLatin1(kinds[int(part.expression->kind)]) + u':' + part.expression->dataset + u'.'
                + part.expression->field;
    }
    QCOMPARE(described.join(u'|'), parts);
}

void TestTemplate::badExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Each message is a part that the error must contain, not the whole error, so the wording
    // around it may change.
    QTest::newRow("no field") << QStringLiteral("[Fr_Rapor.]") << QStringLiteral("Geçersiz ifade");
    // Only known channels may be named. A table name that is not one of them is refused, and the
    // message carries its name.
    QTest::newRow("not a channel") << QStringLiteral("[Tbl_Stok.STOK_ADI]")
                                   << QStringLiteral("Bilinmeyen veri kümesi: Tbl_Stok");
    QTest::newRow("unclosed") << QStringLiteral("Toplam: [SUM(Fr_Rapor.TUTAR)") << QStringLiteral("Kapanmamış");
    QTest::newRow("unknown function") << QStringLiteral("[LEN(Fr_Rapor.STOK_ADI)]")
                                      << QStringLiteral("Bilinmeyen işlev: LEN");
}

void TestTemplate::badExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const ParsedText parsed = parseText(text);
    QVERIFY2(parsed.error.contains(message), qPrintable(parsed.error));
}

// Reads one template that sets most attributes, then checks that each one landed on its field.
void TestTemplate::readsBandsAndGroups()
{
    const TemplateReadResult read
        = readTemplate(QStringLiteral(R"(<report width="80" height="auto" margin="4" marginTop="2" fontSize="8">
  <reportHeader height="10"><text x="0" y="0" width="72" height="5" bold="true">[Fr_Firma.UNVANI]</text></reportHeader>
  <group by="[R1.TARIH]">
    <header height="5" keepWithNext="true"/>
    <group by="[R1.KULLANICI]">
      <detail dataset="r1" height="4">
        <barcode x="0" y="0" width="30" height="10" type="[R1.TIP]" value="[R1.BARKOD]" text="false"/>
      </detail>
      <footer height="3"/>
    </group>
    <footer height="6"/>
  </group>
  <pageFooter height="5" firstPage="false"/>
</report>)"));
    QVERIFY2(read.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(read.issues)));
    const ReportTemplate &report = read.report;
    // height="auto" turns the page into a roll page instead of one with a fixed height.
    QVERIFY(report.rollPage);
    QCOMPARE(report.pageWidth, 80.0);
    QCOMPARE(report.marginLeft, 4.0);
    QCOMPARE(report.marginTop, 2.0);
    // Groups come out flattened from outermost to innermost, so index 0 is the date group and
    // index 1 is the user group nested inside it.
    QCOMPARE(report.groups.size(), 2);
    QCOMPARE(report.groups[0].by, QStringLiteral("[R1.TARIH]"));
    QVERIFY(report.groups[0].header->keepWithNext);
    // The inner group declares only a footer, so its header stays empty.
    QVERIFY(!report.groups[1].header);
    QCOMPARE(report.groups[1].footer->height, 3.0);
    // The detail's dataset, written "r1", is expected in the spelling R1.
    QCOMPARE(report.detailDataset, QStringLiteral("R1"));
    // firstPage="false" on the page footer clears repeatOnFirstPage.
    QVERIFY(!report.pageFooter->repeatOnFirstPage);
    const ReportItem &title = report.reportHeader->items.first();
    QVERIFY(title.font.bold());
    // The item sets only bold, so its size of 8 comes from the report's fontSize.
    QCOMPARE(title.font.pointSizeF(), 8.0);
    const ReportItem &barcode = report.detail->items.first();
    QCOMPARE(barcode.kind, ItemKind::Barcode);
    // The barcode type is kept as the expression text, to be worked out per row later, and is not
    // resolved here.
    QCOMPARE(barcode.barcodeType, QStringLiteral("[R1.TIP]"));
    QVERIFY(!barcode.showText);
}

void TestTemplate::problemsCarryTheirLine_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QString head = QStringLiteral("<report>\n<detail dataset=\"Fr_Rapor\" height=\"5\">\n");
    const QString tail = QStringLiteral("</detail>\n</report>\n");
    QTest::newRow("broken XML") << head + QStringLiteral("<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">a</txt>\n")
            + tail << 3 << QStringLiteral("XML hatası");
    QTest::newRow("unknown attribute") << head
            + QStringLiteral("<text x=\"0\" y=\"0\" width=\"5\" height=\"5\" colour=\"red\">a</text>\n")
            + tail << 3 << QStringLiteral("bilinmeyen özellik: colour");
    QTest::newRow("unknown item") << head + QStringLiteral("\n<circle x=\"1\"/>\n") + tail << 4
                                  << QStringLiteral("Bilinmeyen öğe: <circle>");
    QTest::newRow("bad number") << head + QStringLiteral("<line x1=\"0\" y1=\"a\" x2=\"5\" y2=\"0\"/>\n") + tail << 3
                                << QStringLiteral("Geçersiz sayı: y1=\"a\"");
    QTest::newRow("bad expression") << head
            + QStringLiteral("<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[SUM(Fr_Rapor)]</text>\n")
            + tail << 3 << QStringLiteral("Geçersiz ifade");
    QTest::newRow("second detail") << QStringLiteral(
        "<report>\n<detail dataset=\"R1\" height=\"5\"/>\n<detail dataset=\"R1\" height=\"5\"/>\n</report>")
                                   << 3 << QStringLiteral("tek bir detay");
    QTest::newRow("barcode type") << head
            + QStringLiteral("<barcode x=\"0\" y=\"0\" width=\"5\" height=\"5\" type=\"EAN14\" value=\"1\"/>\n")
            + tail << 3 << QStringLiteral("Barkod türü");
}

// Each row must give exactly one issue, on the line given, so one fault may not bring further
// issues after it.
void TestTemplate::problemsCarryTheirLine()
{
    QFETCH(QString, xml);
    QFETCH(int, line);
    QFETCH(QString, message);

    const TemplateReadResult read = readTemplate(xml);
    QCOMPARE(read.issues.size(), 1);
    QCOMPARE(read.issues.first().line, line);
    QVERIFY2(read.issues.first().message.contains(message), qPrintable(read.issues.first().message));
}

// pages is the page count each template must fill when it is laid out with the sample rows.
void TestTemplate::shippedTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::newRow("receipt") << QStringLiteral("Satis_Fisi.fr3") << 1;
    QTest::newRow("date range") << QStringLiteral("Rp1.fr3") << 1;
    QTest::newRow("till movements") << QStringLiteral("RpHS2.fr3") << 2;
    QTest::newRow("end of day") << QStringLiteral("Gun_Sonu.fr3") << 1;
}

void TestTemplate::shippedTemplates()
{
    QFETCH(QString, file);
    QFETCH(int, pages);

    // The sample rows carry exactly the columns the calling windows select, so every
    // field a shipped template names must be found in them.
    ReportEngine engine;
    QVERIFY(engine.loadFromFile(fixtures::templatePath(file)));
    // An empty issue list means the whole template was read without a problem. describeIssues
    // turns any issues into text for the failure message.
    QVERIFY2(engine.templateIssues().isEmpty(), qPrintable(ReportEngine::describeIssues(engine.templateIssues())));
    // sampleSources gives one source for each dataset the template names, keyed by dataset name,
    // and each source is bound under that name.
    const SourceMap samples = sampleSources(engine.reportTemplate());
    for (auto it = samples.begin(); it != samples.end(); ++it)
        engine.bind(it.key(), it.value());
    // prepare lays the template out over the bound rows. Issues here are problems found while
    // filling fields, such as a field that no bound row has.
    const LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(layout.issues)));
    QCOMPARE(layout.pages.size(), pages);
}

QTEST_MAIN(TestTemplate)
#include "tst_template.moc"
