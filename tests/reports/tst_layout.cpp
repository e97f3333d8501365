// The layout step, without painting: values and formats, sums, pages of a roll
// receipt, labels, repeated page headers with page numbers and keep-with-next.

#include "report_engine.h"
#include "report_fixtures.h"
#include "template_reader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

namespace {

// Lays out one inline template. Template issues from readTemplate are only logged, never returned,
// so the layout still runs on whatever report was read and callers check only layout.issues. The
// two decimal counts go into LayoutOptions unchanged, so a test can pass other counts.
LayoutResult layOut(const QString &xml, const SourceMap &sources, int moneyDecimals = 2, int quantityDecimals = 3)
{
    const TemplateReadResult read = readTemplate(xml);
    if (!read.issues.isEmpty())
        qWarning() << "template:" << ReportEngine::describeIssues(read.issues);
    LayoutOptions options;
    options.moneyDecimals = moneyDecimals;
    options.quantityDecimals = quantityDecimals;
    return layoutReport(read.report, sources, options);
}

// Movement rows of two days: 10.50 and 20.25 on the first, 5.00 on the second.
std::shared_ptr<MemorySource> twoDays()
{
    // The sums a test can expect from these rows are 30.75 for the first day, 5.00 for the second,
    // 35.75 overall and 20.25 as the largest CIRO. Rows of the same TARIH stand next to each
    // other.
    return std::make_shared<MemorySource>(
        QStringList {QStringLiteral("TARIH"), QStringLiteral("STOK_ADI"), QStringLiteral("CIRO")},
        QList<QVariantList> {{QDate(2024, 12, 10), QStringLiteral("Simit"), dec("10.50")},
                             {QDate(2024, 12, 10), QStringLiteral("Çay"), dec("20.25")},
                             {QDate(2024, 12, 11), QStringLiteral("Şeker"), dec("5.00")}});
}

// Movement rows of three days, so that one group lies between two others.
std::shared_ptr<MemorySource> threeDays()
{
    // The day sums are 30.75, then 5.00 + 1.25 = 6.25, then 7.00, with 44.00 over all five rows.
    // The middle day shows whether a group total starts from zero again after the first group
    // instead of running on.
    return std::make_shared<MemorySource>(
        QStringList {QStringLiteral("TARIH"), QStringLiteral("STOK_ADI"), QStringLiteral("CIRO")},
        QList<QVariantList> {{QDate(2024, 12, 10), QStringLiteral("Simit"), dec("10.50")},
                             {QDate(2024, 12, 10), QStringLiteral("Çay"), dec("20.25")},
                             {QDate(2024, 12, 11), QStringLiteral("Şeker"), dec("5.00")},
                             {QDate(2024, 12, 11), QStringLiteral("Tuz"), dec("1.25")},
                             {QDate(2024, 12, 12), QStringLiteral("Un"), dec("7.00")}});
}

// Returns the zero-based index of the first page where findText locates the text, or -1 when no
// page has it. The result is a double so that QCOMPARE can check it directly against literals such
// as 1.0.
double pageOf(const LayoutResult &layout, const QString &text)
{
    for (qsizetype page = 0; page < layout.pages.size(); ++page) {
        if (findText(layout.pages[page], text))
            return double(page);
    }
    return -1;
}

} // namespace

// Each slot either lays out a small inline template or loads the fixtures' receipt template into a
// ReportEngine, then checks placed texts, positions or page counts. Each _data slot feeds rows to
// the slot of the same name through QFETCH.
class TestLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void sumsPerGroupAndOverall();
    void middleGroupSumsOnlyItsRows();
    void aggregatesAreExact_data();
    void aggregatesAreExact();
    void sumPastEighteenDigitsStops();
    void unknownFieldIsReportedOnce();
    void unboundChannelReadsEmpty();
    void missingTemplateGivesEmptyReport();
    void receiptShowsItsValues();
    void receiptGrowsOneRowPerLine_data();
    void receiptGrowsOneRowPerLine();
    void receiptMarksReturns_data();
    void receiptMarksReturns();
    void bandPrintIf_data();
    void bandPrintIf();
    void labelPagesAreRowsTimesCopies_data();
    void labelPagesAreRowsTimesCopies();
    void pageHeaderAndNumbersOnEveryPage();
    void groupHeaderKeepsWithNext_data();
    void groupHeaderKeepsWithNext();
    void grownTextPushesItemsBelow();
    void picturesFromFieldsAndFiles();
};

// Each row gives a value, a format name or pattern, and the exact text formatReportValue must
// return with 2 money and 3 quantity decimals. The named money and quantity formats end in a
// trailing space, while the explicit receipt pattern does not.
void TestLayout::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("money") << dec("1187.68") << QStringLiteral("money") << QStringLiteral("1.187,68 ");
    // A double input must still come out as ,68, the same text as the exact decimal row above, so
    // rounding goes half away from zero on the double as well.
    QTest::newRow("money rounds half away")
        << QVariant(1187.675) << QStringLiteral("money") << QStringLiteral("1.187,68 ");
    QTest::newRow("negative money") << dec("-12.5") << QStringLiteral("money") << QStringLiteral("-12,50 ");
    QTest::newRow("quantity") << dec("0.75") << QStringLiteral("quantity") << QStringLiteral("0,750 ");
    // A pattern with separate positive and negative parts groups thousands and keeps two decimals,
    // with no trailing space.
    QTest::newRow("receipt amount") << dec("1187.675") << QStringLiteral(",0.00;-,0.00") << QStringLiteral("1.187,68");
    // With no format a decimal drops its trailing zeros and has no thousands grouping, but it
    // still uses a comma: 1234.500 gives 1234,5.
    QTest::newRow("plain decimal") << dec("1234.500") << QString() << QStringLiteral("1234,5");
    // With no format a date is printed as day.month.year with leading zeros.
    QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << QString() << QStringLiteral("31.12.2024");
    QTest::newRow("time pattern") << QVariant(QTime(14, 35, 10)) << QStringLiteral("HH:mm") << QStringLiteral("14:35");
    // A date pattern leaves the numbers of the same text alone.
    QTest::newRow("count under a date pattern")
        << QVariant(qlonglong(9)) << QStringLiteral("dd.MM.yyyy") << QStringLiteral("9");
    QTest::newRow("Turkish text") << QVariant(QStringLiteral("Işık İğneada Şube")) << QStringLiteral("money")
                                  << QStringLiteral("Işık İğneada Şube");
    // A null value gives an empty string whatever the format.
    QTest::newRow("null") << QVariant() << QStringLiteral("money") << QString();
    // std::int64_t is a long here: a BIGINT column filled in code is a number all the same.
    QTest::newRow("64-bit whole number") << QVariant::fromValue(std::int64_t(1234567)) << QStringLiteral("money")
                                         << QStringLiteral("1.234.567,00 ");
}

// Uses the same decimal counts the data rows assume, 2 for money and 3 for quantity, so 0.75 comes
// out as 0,750 with the trailing space.
void TestLayout::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    LayoutOptions options;
    options.moneyDecimals = 2;
    options.quantityDecimals = 3;
    QCOMPARE(formatReportValue(value, format, options), text);
}

// Footer aggregates cover only their own group's rows, while the summary covers all rows. The
// first day sums 10.50 + 20.25 = 30.75 and the second 5.00, giving 35.75 overall with 20.25 as the
// largest. [ROW] starts again at 1 in each group, which is why Şeker is shown as "1.". The named
// money format leaves a trailing space after each amount, including the one before the slash.
void TestLayout::sumsPerGroupAndOverall()
{
    const LayoutResult layout = layOut(QStringLiteral(R"(<report>
  <group by="[R1.TARIH]">
    <header height="5"><text x="0" y="0" width="60" height="5">[R1.TARIH] günü</text></header>
    <detail dataset="R1" height="5"><text x="0" y="0" width="60" height="5">[ROW]. [R1.STOK_ADI]</text></detail>
    <footer height="5"><text x="0" y="0" width="60" height="5" format="money">[COUNT(R1)] satır [SUM(R1.CIRO)]</text></footer>
  </group>
  <summary height="5"><text x="0" y="0" width="60" height="5" format="money">Genel [SUM(R1.CIRO)] / [MAX(R1.CIRO)]</text></summary>
</report>)"),
                                       {{QStringLiteral("R1"), twoDays()}});

    QVERIFY(layout.issues.isEmpty());
    QCOMPARE(layout.pages.size(), 1);
    QCOMPARE(
        texts(layout.pages.first()),
        (QStringList {QStringLiteral("10.12.2024 günü"), QStringLiteral("1. Simit"), QStringLiteral("2. Çay"),
                      QStringLiteral("2 satır 30,75 "), QStringLiteral("11.12.2024 günü"), QStringLiteral("1. Şeker"),
                      QStringLiteral("1 satır 5,00 "), QStringLiteral("Genel 35,75  / 20,25 ")}));
}

// A SUM in a group header is printed before that group's detail rows, yet it already holds the
// whole group's total. The middle day therefore shows 6,25 in both its header and its footer
// rather than a running 37,00. The summary counts all 5 rows for a total of 44,00.
void TestLayout::middleGroupSumsOnlyItsRows()
{
    const LayoutResult layout = layOut(QStringLiteral(R"(<report>
  <group by="[R1.TARIH]">
    <header height="5"><text x="0" y="0" width="60" height="5" format="money">[R1.TARIH]: [SUM(R1.CIRO)]</text></header>
    <detail dataset="R1" height="5"><text x="0" y="0" width="60" height="5">[R1.STOK_ADI]</text></detail>
    <footer height="5"><text x="0" y="0" width="60" height="5" format="money">[COUNT(R1)] satır [SUM(R1.CIRO)]</text></footer>
  </group>
  <summary height="5"><text x="0" y="0" width="60" height="5" format="money">Genel [COUNT(R1)] satır [SUM(R1.CIRO)]</text></summary>
</report>)"),
                                       {{QStringLiteral("R1"), threeDays()}});

    QVERIFY(layout.issues.isEmpty());
    QCOMPARE(
        texts(layout.pages.first()),
        (QStringList {QStringLiteral("10.12.2024: 30,75 "), QStringLiteral("Simit"), QStringLiteral("Çay"),
                      QStringLiteral("2 satır 30,75 "), QStringLiteral("11.12.2024: 6,25 "), QStringLiteral("Şeker"),
                      QStringLiteral("Tuz"), QStringLiteral("2 satır 6,25 "), QStringLiteral("12.12.2024: 7,00 "),
                      QStringLiteral("Un"), QStringLiteral("1 satır 7,00 "), QStringLiteral("Genel 5 satır 44,00 ")}));
}

// One summary over the values of R1.V; amounts are exact, so a double's rounding shows nowhere.
void TestLayout::aggregatesAreExact_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    // 10.000.000,005 is 10.000.000,00499... as a double.
    QTest::newRow("average rounds half away") << QVariantList {dec("9999999.98"), dec("10000000.03")}
                                              << QStringLiteral("[AVG(R1.V)]") << QStringLiteral("10.000.000,01 ");
    // Both are the same double.
    QTest::newRow("largest of two close amounts")
        << QVariantList {dec("1234567890123456.78"), dec("1234567890123456.79")} << QStringLiteral("[MAX(R1.V)]")
        << QStringLiteral("1.234.567.890.123.456,79 ");
    // This mirrors the MAX row with the row order swapped, so neither aggregate can pass just by
    // keeping the first or the last value.
    QTest::newRow("smallest of two close amounts")
        << QVariantList {dec("1234567890123456.79"), dec("1234567890123456.78")} << QStringLiteral("[MIN(R1.V)]")
        << QStringLiteral("1.234.567.890.123.456,78 ");
    // 3000000000 and 4000000000 each exceed a 32-bit int. Their sum of 7000000000 must come out
    // whole, shown with the money format's two zero decimals.
    QTest::newRow("sum of 64-bit whole numbers")
        << QVariantList {QVariant::fromValue(std::int64_t(3000000000)), QVariant::fromValue(std::int64_t(4000000000))}
        << QStringLiteral("[SUM(R1.V)]") << QStringLiteral("7.000.000.000,00 ");
}

// Builds an R1 source with the single column V and one row per data value. The expression is
// placed alone in a 190 mm money text of the summary, so that text is the only one on the page.
void TestLayout::aggregatesAreExact()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, expression);
    QFETCH(QString, text);
    auto source = std::make_shared<MemorySource>(QStringList {QStringLiteral("V")});
    for (const QVariant &value : std::as_const(values))
        source->addRow({value});
    const LayoutResult layout = layOut(QStringLiteral(R"(<report>
  <summary height="5"><text x="0" y="0" width="190" height="5" format="money">%1</text></summary>
</report>)")
                                           .arg(expression),
                                       {{QStringLiteral("R1"), source}});
    QVERIFY(layout.issues.isEmpty());
    QCOMPARE(texts(layout.pages.first()), QStringList {text});
}

// A total past what NUMERIC(18, 2) holds stops the report instead of printing a wrapped amount.
void TestLayout::sumPastEighteenDigitsStops()
{
    const QVariant large = QVariant::fromValue(kasiva::Decimal(6'000'000'000'000'000'000, 2));
    const auto source
        = std::make_shared<MemorySource>(QStringList {QStringLiteral("V")}, QList<QVariantList> {{large}, {large}});
    // The overflow leaves layOut as an exception, not as an entry in layout.issues, so no partial
    // result exists to be printed.
    QVERIFY_THROWS_EXCEPTION(kasiva::DecimalOverflow,
                             layOut(QStringLiteral(R"(<report>
  <summary height="5"><text x="0" y="0" width="190" height="5" format="money">[SUM(R1.V)]</text></summary>
</report>)"),
                                    {{QStringLiteral("R1"), source}}));
}

// R1.STOK_AD is read in each of the three detail rows but must give a single issue, tied to the
// template line of the text that names it. Each of its occurrences still places an empty text
// item, so the item order stays the same as if the field existed.
void TestLayout::unknownFieldIsReportedOnce()
{
    const LayoutResult layout = layOut(QStringLiteral(R"(<report>
  <detail dataset="R1" height="5">
    <text x="0" y="0" width="40" height="5">[R1.STOK_ADI]</text>
    <text x="40" y="0" width="40" height="5">[R1.STOK_AD]</text>
  </detail>
</report>)"),
                                       {{QStringLiteral("R1"), twoDays()}});

    QCOMPARE(layout.issues, (QList<ReportIssue> {{4, QStringLiteral("Bilinmeyen alan: R1.STOK_AD")}}));
    // The rest of the report is still there, the unknown field left blank.
    QCOMPARE(texts(layout.pages.first()),
             (QStringList {QStringLiteral("Simit"), QString(), QStringLiteral("Çay"), QString(),
                           QStringLiteral("Şeker"), QString()}));
}

void TestLayout::unboundChannelReadsEmpty()
{
    // Before any window bound the settings row, a template that reads it shows blanks
    // and no error: the same template works once the row is bound.
    const QString xml = QStringLiteral(R"(<report>
  <reportHeader height="5"><text x="0" y="0" width="60" height="5">No: [Fr_FT.FIS_NO]</text></reportHeader>
</report>)");
    // An empty SourceMap leaves Fr_FT unbound. The field reads as empty text and layout.issues
    // stays empty, unlike an unknown column of a bound source.
    LayoutResult layout = layOut(xml, {});
    QVERIFY(layout.issues.isEmpty());
    QCOMPARE(texts(layout.pages.first()), QStringList {QStringLiteral("No: ")});

    auto settings = std::make_shared<MemorySource>(QStringList {QStringLiteral("FIS_NO")},
                                                   QList<QVariantList> {{QStringLiteral("000127")}});
    // The same XML is laid out with a one-row Fr_FT. FIS_NO is a string value, so its leading
    // zeros are kept.
    layout = layOut(xml, {{QStringLiteral("Fr_FT"), settings}});
    QCOMPARE(texts(layout.pages.first()), QStringList {QStringLiteral("No: 000127")});
}

// loadFromFile fails on a path inside a folder that does not exist. prepare afterwards still
// returns a result with no pages and no issues, even though Fr_Rapor is bound.
void TestLayout::missingTemplateGivesEmptyReport()
{
    ReportEngine engine;
    engine.bind(QStringLiteral("Fr_Rapor"), threeLineBasket());
    QVERIFY(!engine.loadFromFile(QDir::temp().filePath(QStringLiteral("yok/Yok.fr3"))));
    const LayoutResult layout = engine.prepare();
    QVERIFY(layout.pages.isEmpty());
    QVERIFY(layout.issues.isEmpty());
}

// Lays out the receipt template with the company and the three-line basket bound. Each expected
// text only has to appear somewhere among the first page's texts, in any order. Texts such as
// 1,500 with a trailing space come from the quantity format and the 3 decimals set through
// setNumberFormats.
void TestLayout::receiptShowsItsValues()
{
    ReportEngine engine;
    engine.setNumberFormats(2, 3);
    engine.bind(QStringLiteral("Fr_Firma"), company());
    engine.bind(QStringLiteral("Fr_Rapor"), threeLineBasket());
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    const LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(layout.issues)));

    const QStringList shown = texts(layout.pages.first());
    for (const QString &expected :
         {QStringLiteral("Demo Market Gıda Ltd. Şti."), QStringLiteral("V.D.: Çankaya   V.No: 1234567890"),
          QStringLiteral("FİŞ NO: 000042"), QStringLiteral("TARİH: 12.12.2024"), QStringLiteral("SAAT: 14:35"),
          QStringLiteral("KASİYER: Kasiyer"), QStringLiteral("Kaşar Peyniri"), QStringLiteral("1,500 "),
          QStringLiteral("349,00 "), QStringLiteral("523,50"), QStringLiteral("1.202,60"), QStringLiteral("14,92"),
          QStringLiteral("1.187,68 TL"), QStringLiteral("ÖDEME: NAKİT"), QStringLiteral("3 kalem")})
        QVERIFY2(shown.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + shown.join(u'|')));
}

// Even 200 lines must fit on one page, because the roll page's height follows its content.
void TestLayout::receiptGrowsOneRowPerLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("200, far beyond any paper length") << 200;
}

void TestLayout::receiptGrowsOneRowPerLine()
{
    QFETCH(int, lines);

    ReportEngine engine;
    engine.bind(QStringLiteral("Fr_Firma"), company());
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    // The detail band's height in the loaded template is the step expected between receipts of n
    // and n + 1 lines.
    const double rowHeight = engine.reportTemplate().detail->height;

    // Rebinds Fr_Rapor on the same engine for each count, so both layouts share one loaded
    // template. Returns the page count and the first page's height, or 0 for the height when there
    // is no page.
    auto receiptHeight = [&](int count) {
        QList<BasketLine> basketLines;
        for (int index = 0; index < count; ++index) {
            // Every third name is far too long for the roll; it must shrink, not wrap.
            basketLines.append({index % 3 == 2 ? QStringLiteral(
                                    "Çok Uzun Adlı Bir Ürün: Organik Tam Buğday Unlu Ekşi Mayalı Köy Ekmeği")
                                               : QStringLiteral("Ürün %1").arg(index),
                                "1", "ADET", "1.00", "1.00", "0"});
        }
        engine.bind(QStringLiteral("Fr_Rapor"), basket(basketLines));
        const LayoutResult layout = engine.prepare();
        return std::pair(layout.pages.size(), layout.pages.isEmpty() ? 0.0 : layout.pages.first().size.height());
    };

    const auto [pages, height] = receiptHeight(lines);
    const auto [nextPages, nextHeight] = receiptHeight(lines + 1);
    QCOMPARE(pages, 1);
    QCOMPARE(nextPages, 1);
    // One more line must grow the single page by exactly one detail row, within 1e-9. The added
    // line has index lines, so in the 200 case 200 % 3 == 2 makes it a long name, which must
    // shrink rather than add wrapped lines.
    QVERIFY2(std::abs(nextHeight - height - rowHeight) < 1e-9,
             qPrintable(QStringLiteral("%1 -> %2 mm").arg(height).arg(nextHeight)));
}

// Each character of directions is one line's GIRIS_CIKIS digit. A single 2 keeps the sale heading,
// and the return heading appears only when every line has a 1.
void TestLayout::receiptMarksReturns_data()
{
    QTest::addColumn<QString>("directions"); // GIRIS_CIKIS of each line
    QTest::addColumn<QString>("heading");
    QTest::newRow("sale") << QStringLiteral("22") << QStringLiteral("SATIŞ FİŞİ");
    QTest::newRow("sale with a return line") << QStringLiteral("12") << QStringLiteral("SATIŞ FİŞİ");
    QTest::newRow("every line a return") << QStringLiteral("11") << QStringLiteral("İADE FİŞİ");
}

void TestLayout::receiptMarksReturns()
{
    QFETCH(QString, directions);
    QFETCH(QString, heading);
    const QStringList names {QStringLiteral("Çay 500 g"), QStringLiteral("Simit")};
    QList<BasketLine> lines;
    // digitValue turns each direction character into the int passed as the line's last field.
    for (qsizetype index = 0; index < names.size(); ++index)
        lines.append({names[index], "1", "ADET", "7.00", "7.00", "0", directions.at(index).digitValue()});

    ReportEngine engine;
    engine.bind(QStringLiteral("Fr_Firma"), company());
    engine.bind(QStringLiteral("Fr_Rapor"), basket(lines));
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    const LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(layout.issues)));
    const QStringList shown = texts(layout.pages.first());
    QVERIFY2(shown.contains(heading), qPrintable(shown.join(u'|')));
    // The mark stands on the line's own row, right after its name.
    for (qsizetype index = 0; index < names.size(); ++index) {
        const qsizetype at = shown.indexOf(names[index]);
        QVERIFY(at >= 0);
        // After a return line's name the next text must be İADE. After a sale line it must be an
        // empty string, and QStringList::value also gives an empty string past the end of the
        // list.
        QCOMPARE(shown.value(at + 1), directions.at(index) == u'1' ? QStringLiteral("İADE") : QString());
    }
}

// printIf leaves the band out when the expanded condition is empty, blank, zero or false, and also
// when its channel is unbound, including a COUNT over an unbound channel. Any literal text in the
// condition keeps the band even when the field inside it is empty.
void TestLayout::bandPrintIf_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("bound"); // Fr_Odeme bound with one row holding `value` as ALINAN
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("printed");
    const QString field = QStringLiteral("[Fr_Odeme.ALINAN]");
    QTest::newRow("amount") << field << true << dec("200.00") << true;
    QTest::newRow("zero") << field << true << dec("0.00") << false;
    QTest::newRow("null") << field << true << QVariant() << false;
    QTest::newRow("blank text") << field << true << QVariant(QStringLiteral(" ")) << false;
    QTest::newRow("false") << field << true << QVariant(false) << false;
    QTest::newRow("channel not bound") << field << false << QVariant() << false;
    QTest::newRow("count of a bound channel") << QStringLiteral("[COUNT(Fr_Odeme)]") << true << QVariant() << true;
    QTest::newRow("count of an unbound channel") << QStringLiteral("[COUNT(Fr_Odeme)]") << false << QVariant() << false;
    // Literal text is always something.
    QTest::newRow("text around an empty field")
        << QStringLiteral("Alınan [Fr_Odeme.ALINAN]") << false << QVariant() << true;
}

// The Fr_Odeme source is added only when the row says it is bound. The condition is HTML-escaped
// before it is put into the printIf attribute, so characters such as & or quotes cannot break the
// XML.
void TestLayout::bandPrintIf()
{
    QFETCH(QString, condition);
    QFETCH(bool, bound);
    QFETCH(QVariant, value);
    QFETCH(bool, printed);
    SourceMap sources;
    if (bound)
        sources.insert(
            QStringLiteral("Fr_Odeme"),
            std::make_shared<MemorySource>(QStringList {QStringLiteral("ALINAN")}, QList<QVariantList> {{value}}));
    const LayoutResult layout = layOut(QStringLiteral(R"(<report width="80" height="auto" margin="0">
  <summary height="5"><text x="0" y="0" width="60" height="5">Önce</text></summary>
  <summary height="5" printIf="%1"><text x="0" y="0" width="60" height="5">Koşullu</text></summary>
  <summary height="5"><text x="0" y="0" width="60" height="5">Sonra</text></summary>
</report>)")
                                           .arg(condition.toHtmlEscaped()),
                                       sources);
    QVERIFY(layout.issues.isEmpty());
    // With margin 0 and three 5 mm bands, Sonra starts at 5 + 5 = 10 when Koşullu is printed and
    // at 5 when it is left out.
    const QStringList expected = printed
        ? QStringList {QStringLiteral("Önce"), QStringLiteral("Koşullu"), QStringLiteral("Sonra")}
        : QStringList {QStringLiteral("Önce"), QStringLiteral("Sonra")};
    QCOMPARE(texts(layout.pages.first()), expected);
    // A band left out takes no room.
    QCOMPARE(findText(layout.pages.first(), QStringLiteral("Sonra"))->rect.top(), printed ? 10.0 : 5.0);
}

// Each page is one label. When the copies attribute names BASIM_ADEDI, a row prints that many
// pages, so 2, 1, 3 gives A A B C C C. A zero skips the row, and a null or empty value counts as
// one. Without the attribute every row prints once, whatever the column holds.
void TestLayout::labelPagesAreRowsTimesCopies_data()
{
    QTest::addColumn<QVariantList>("copies");
    QTest::addColumn<QString>("copiesAttribute");
    QTest::addColumn<QString>("pages"); // the label name on each page

    QTest::newRow("copies per row") << QVariantList {2, 1, 3} << QStringLiteral(" copies=\"BASIM_ADEDI\"")
                                    << QStringLiteral("A A B C C C");
    QTest::newRow("zero prints none") << QVariantList {0, 2, 0} << QStringLiteral(" copies=\"BASIM_ADEDI\"")
                                      << QStringLiteral("B B");
    QTest::newRow("missing prints one") << QVariantList {QVariant(), 2, QString()}
                                        << QStringLiteral(" copies=\"BASIM_ADEDI\"") << QStringLiteral("A B B C");
    QTest::newRow("no copies field: one each") << QVariantList {5, 5, 5} << QString() << QStringLiteral("A B C");
}

// In label mode every page keeps the report's 50 x 30 size. Joining all pages' texts with spaces
// gives the page sequence in order.
void TestLayout::labelPagesAreRowsTimesCopies()
{
    QFETCH(QVariantList, copies);
    QFETCH(QString, copiesAttribute);
    QFETCH(QString, pages);

    auto labels
        = std::make_shared<MemorySource>(QStringList {QStringLiteral("STOK_ADI"), QStringLiteral("BASIM_ADEDI")});
    const QStringList names {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (qsizetype row = 0; row < names.size(); ++row)
        labels->addRow({names[row], copies[row]});

    const LayoutResult layout
        = layOut(QStringLiteral("<report width=\"50\" height=\"30\" margin=\"1\" labels=\"Fr_FU\"%1>"
                                "<detail dataset=\"Fr_FU\" height=\"10\">"
                                "<text x=\"0\" y=\"0\" width=\"48\" height=\"5\">[Fr_FU.STOK_ADI]</text>"
                                "</detail></report>")
                     .arg(copiesAttribute),
                 {{QStringLiteral("Fr_FU"), labels}});
    QVERIFY(layout.issues.isEmpty());
    QStringList shown;
    for (const ReportPage &page : layout.pages) {
        QCOMPARE(page.size, QSizeF(50, 30));
        shown << texts(page);
    }
    QCOMPARE(shown.join(u' '), pages);
}

void TestLayout::pageHeaderAndNumbersOnEveryPage()
{
    auto rows = std::make_shared<MemorySource>(QStringList {QStringLiteral("STOK_ADI")});
    for (int row = 0; row < 40; ++row)
        rows->addRow({QStringLiteral("Ürün %1").arg(row + 1)});

    // The page is 100 mm with 10 mm margins, leaving 80 mm, and the footer leaves 74 mm of that.
    // Page one takes 12 + 8 = 20 mm of title and header, with 54 mm left for 9 rows of 6 mm. Later
    // pages take 8 mm of header, with 66 mm left for 11 rows. 40 rows then split as 9 + 11 + 11 +
    // 9.
    const LayoutResult layout = layOut(QStringLiteral(R"(<report width="100" height="100" margin="10">
  <reportHeader height="12"><text x="0" y="0" width="80" height="10">RAPOR</text></reportHeader>
  <pageHeader height="8"><text x="0" y="0" width="80" height="6">Ürün Adı</text></pageHeader>
  <detail dataset="Fr_Rapor" height="6"><text x="0" y="0" width="80" height="6">[Fr_Rapor.STOK_ADI]</text></detail>
  <pageFooter height="6"><text x="40" y="1" width="40" height="5" align="right">Sayfa [PAGE] / [PAGES]</text></pageFooter>
</report>)"),
                                       {{QStringLiteral("Fr_Rapor"), rows}});

    // 80 mm of content less 6 of footer: the first page holds the title, the header and
    // 9 rows, the next ones 11 rows each.
    QCOMPARE(layout.pages.size(), 4);
    int listed = 0;
    for (qsizetype index = 0; index < layout.pages.size(); ++index) {
        const ReportPage &page = layout.pages[index];
        const PlacedItem *header = findText(page, QStringLiteral("Ürün Adı"));
        QVERIFY(header);
        const PlacedItem *footer = findText(page, QStringLiteral("Sayfa %1 / 4").arg(index + 1));
        QVERIFY2(footer, qPrintable(texts(page).join(u'|')));
        // The footer band starts at 100 - 10 - 6 = 84 and its text at y = 1 within it, so the text
        // sits at 85. [PAGES] must already read 4 on the first page.
        QCOMPARE(footer->rect.top(), 100.0 - 10 - 6 + 1);
        QVERIFY(footer->align & Qt::AlignRight);
        // The title stands above the page header, on the first page only.
        QCOMPARE(header->rect.top(), index == 0 ? 22.0 : 10.0);
        QCOMPARE(findText(page, QStringLiteral("RAPOR")) != nullptr, index == 0);
        for (const PlacedItem &item : page.items) {
            // The header text Ürün Adı shares the Ürün prefix with the row names, so it is skipped
            // here.
            if (item.text.startsWith(QStringLiteral("Ürün ")) && item.text != QStringLiteral("Ürün Adı")) {
                ++listed;
                // Every row lies below the page header band, which ends 8 mm after its top, and
                // above the footer band at 84 mm, with 1e-9 of slack for floating-point positions.
                QVERIFY(item.rect.top() >= header->rect.top() + 8 - 1e-9);
                QVERIFY(item.rect.bottom() <= 100.0 - 10 - 6 + 1e-9);
            }
        }
    }
    QCOMPARE(listed, 40);
}

// With keepWithNext the second day's header moves to page 1 together with its first row; without
// it the header stays alone at the bottom of page 0.
void TestLayout::groupHeaderKeepsWithNext_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("headerPage");
    QTest::newRow("kept with its first row") << true << 1;
    QTest::newRow("left alone at the page end") << false << 0;
}

void TestLayout::groupHeaderKeepsWithNext()
{
    QFETCH(bool, keep);
    QFETCH(int, headerPage);

    // 50 mm pages: day one takes 8 + 3 x 10 = 38 mm, day two's header (8) still fits,
    // its first row (10) does not.
    auto rows = std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("STOK_ADI")});
    for (int row = 0; row < 3; ++row)
        rows->addRow({QDate(2024, 12, 10), QStringLiteral("Birinci %1").arg(row)});
    rows->addRow({QDate(2024, 12, 11), QStringLiteral("İkinci gün ilk satır")});

    const LayoutResult layout = layOut(QStringLiteral(R"(<report width="60" height="50" margin="0">
  <group by="[R1.TARIH]">
    <header height="8" keepWithNext="%1"><text x="0" y="0" width="60" height="8">[R1.TARIH]</text></header>
    <detail dataset="R1" height="10"><text x="0" y="0" width="60" height="10">[R1.STOK_ADI]</text></detail>
  </group>
</report>)")
                                           .arg(keep ? QStringLiteral("true") : QStringLiteral("false")),
                                       {{QStringLiteral("R1"), rows}});

    // In both cases the second day's row lands on page index 1. Only keepWithNext decides whether
    // its header, which would still fit at 38 + 8 = 46 of 50 mm, follows the row.
    QCOMPARE(layout.pages.size(), 2);
    QCOMPARE(pageOf(layout, QStringLiteral("İkinci gün ilk satır")), 1.0);
    QCOMPARE(pageOf(layout, QStringLiteral("11.12.2024")), double(headerPage));
}

// A wrapping grow text gets taller than its 4 mm. The extra height shifts Adres from 5 to 5 +
// growth, and because the height is auto it also stretches the band and the page from 10 to 10 +
// growth.
void TestLayout::grownTextPushesItemsBelow()
{
    const LayoutResult layout = layOut(
        QStringLiteral(R"(<report width="40" height="auto" margin="0">
  <reportHeader height="10">
    <text x="0" y="0" width="40" height="4" wrap="true" grow="true" padding="0">[Fr_Firma.UNVANI]</text>
    <text x="0" y="5" width="40" height="4">Adres</text>
  </reportHeader>
</report>)"),
        {{QStringLiteral("Fr_Firma"), company(QStringLiteral("Çok Uzun Unvanlı Demo Market Gıda Ltd. Şti."))}});

    const ReportPage &page = layout.pages.first();
    const PlacedItem *title = findText(page, QStringLiteral("Çok Uzun Unvanlı Demo Market Gıda Ltd. Şti."));
    const PlacedItem *address = findText(page, QStringLiteral("Adres"));
    QVERIFY(title && address);
    QVERIFY(title->lines.size() >= 2);
    const double growth = title->rect.height() - 4;
    QVERIFY(growth > 0);
    QCOMPARE(address->rect.top(), 5 + growth);
    QCOMPARE(page.size.height(), 10 + growth);
}

// The file attribute is resolved against LayoutOptions.baseFolder, set here to the temporary
// folder. A missing file gives one issue and an item with a null image, while a null RESIM value
// gives an empty image item and no issue.
void TestLayout::picturesFromFieldsAndFiles()
{
    QTemporaryDir dir;
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The image is encoded as JPEG bytes in memory, so the RESIM field holds raw image data rather
    // than a file name.
    QVERIFY(QImage(100, 100, QImage::Format_RGB32).save(&buffer, "JPEG"));

    // A product with a picture, one without (normal: the box stays empty).
    auto products = std::make_shared<MemorySource>(QStringList {QStringLiteral("RESIM")},
                                                   QList<QVariantList> {{jpeg}, {QVariant()}});
    const TemplateReadResult read = readTemplate(QStringLiteral(R"(<report width="100" height="auto" margin="0">
  <reportHeader height="20">
    <image x="0" y="0" width="40" height="40" file="logo.png"/>
    <image x="50" y="0" width="40" height="10" file="yok.png"/>
  </reportHeader>
  <detail dataset="Fr_FU" height="20"><image x="0" y="0" width="40" height="20" source="[Fr_FU.RESIM]"/></detail>
</report>)"));
    QVERIFY(read.issues.isEmpty());
    LayoutOptions options;
    options.baseFolder = dir.path();
    const LayoutResult layout = layoutReport(read.report, {{QStringLiteral("Fr_FU"), products}}, options);

    QCOMPARE(layout.issues, (QList<ReportIssue> {{4, QStringLiteral("Resim dosyası okunamadı: yok.png")}}));
    const QList<PlacedItem> &items = layout.pages.first().items;
    // Four items in placement order: the logo, the missing file, and one image for each of the two
    // detail rows.
    QCOMPARE(items.size(), 4);
    // 2:1 logo in a square box: full width, half the height, centred.
    QCOMPARE(items[0].image.size(), QSize(200, 100));
    // A 200 x 100 image in a 40 x 40 box is scaled by 40 / 200 to 40 x 20 and centred at y = (40 -
    // 20) / 2 = 10.
    QCOMPARE(items[0].rect, QRectF(0, 10, 40, 20));
    QVERIFY(items[1].image.isNull());
    QCOMPARE(items[2].image.size(), QSize(100, 100));
    // The first detail row starts at 40, the bottom of the 40 mm logo box, not at the header's
    // declared 20. The square image fits 20 x 20 in the 40 x 20 box, centred at x = (40 - 20) / 2
    // = 10.
    QCOMPARE(items[2].rect, QRectF(10, 40, 20, 20));
    QVERIFY(items[3].image.isNull());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
