// Barcodes through zint: what each symbology takes and refuses, that bars stay in
// their box, and the visible error box for a value that cannot be encoded.

#include "barcode.h"
#include "report_fixtures.h"
#include "report_painter.h"
#include "template_reader.h"

#include <QTest>

using namespace kasiva::reports;

// Each data slot fills rows that QTest runs one by one through the slot of the same name without
// the _data suffix.
class TestBarcode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symbols_data();
    void symbols();
    void autoKind_data();
    void autoKind();
    void badValueDrawsAnErrorBox();
};

// Each row gives either the joined human-readable text or a fragment of the expected error, never
// both.
void TestBarcode::symbols_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("digits"); // human-readable text joined; empty for QR
    QTest::addColumn<QString>("error"); // part of the message, empty when it encodes

    QTest::newRow("EAN-13") << QStringLiteral("EAN13") << QStringLiteral("8690000000012")
                            << QStringLiteral("8690000000012") << QString();
    // Twelve digits are taken as an EAN-13 without its check digit, and the check digit is
    // appended.
    QTest::newRow("EAN-13 completes 12 digits")
        << QStringLiteral("EAN13") << QStringLiteral("869000000001") << QStringLiteral("8690000000012") << QString();
    QTest::newRow("EAN-13 wrong check digit")
        << QStringLiteral("EAN13") << QStringLiteral("8690000000013") << QString() << QStringLiteral("kontrol hanesi");
    // The error text speaks of 12 or 13 digits, so one message covers both lengths.
    QTest::newRow("EAN-13 letters") << QStringLiteral("EAN13") << QStringLiteral("86900000000AB") << QString()
                                    << QStringLiteral("12 ya da 13 rakam");
    QTest::newRow("auto picks EAN-13") << QStringLiteral("AUTO") << QStringLiteral("8690000000012")
                                       << QStringLiteral("8690000000012") << QString();
    // A label scans back as the product's own code: AUTO makes an EAN only of a code that
    // already is one, and prints anything else as it is in Code 128.
    QTest::newRow("EAN-8 wrong check digit")
        << QStringLiteral("EAN8") << QStringLiteral("96385075") << QString() << QStringLiteral("kontrol hanesi");
    // Likewise, seven digits become an EAN-8 with its check digit added.
    QTest::newRow("EAN-8 completes 7 digits")
        << QStringLiteral("EAN8") << QStringLiteral("9638507") << QStringLiteral("96385074") << QString();
    QTest::newRow("auto picks EAN-8") << QStringLiteral("AUTO") << QStringLiteral("96385074")
                                      << QStringLiteral("96385074") << QString();
    // Under AUTO, a code that is not a valid EAN is printed unchanged in Code 128 instead of
    // failing.
    QTest::newRow("auto: wrong EAN-13 check digit as Code 128")
        << QStringLiteral("AUTO") << QStringLiteral("8690000000013") << QStringLiteral("8690000000013") << QString();
    QTest::newRow("auto: 12 digits as Code 128")
        << QStringLiteral("AUTO") << QStringLiteral("869000000001") << QStringLiteral("869000000001") << QString();
    QTest::newRow("auto: wrong EAN-8 check digit as Code 128")
        << QStringLiteral("AUTO") << QStringLiteral("96385075") << QStringLiteral("96385075") << QString();
    // Ü is in Latin-1, so Code 128 takes it; Ş in a later row is not in Latin-1, and that value is
    // refused.
    QTest::newRow("Code 128 with Ü") << QStringLiteral("CODE128") << QStringLiteral("ÜRÜN-12")
                                     << QStringLiteral("ÜRÜN-12") << QString();
    // The type name is matched regardless of case.
    QTest::newRow("auto picks Code 128") << QStringLiteral("auto") << QStringLiteral("00012") << QStringLiteral("00012")
                                         << QString();
    QTest::newRow("Code 128 refuses Ş") << QStringLiteral("CODE128") << QStringLiteral("ŞEKER") << QString()
                                        << QStringLiteral("Latin-1");
    // QR draws no human-readable text, so the digits column is empty.
    QTest::newRow("QR takes Turkish") << QStringLiteral("QR") << QStringLiteral("Şeker 1 kg, İzmir") << QString()
                                      << QString();
    // A value made only of blanks counts as empty.
    QTest::newRow("empty") << QStringLiteral("AUTO") << QStringLiteral("  ") << QString() << QStringLiteral("boş");
}

void TestBarcode::symbols()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, digits);
    QFETCH(QString, error);

    // The box is 38 by 20, in the same units as the bar rectangles that drawBarcode returns.
    const QSizeF box(38, 20);
    const BarcodeDrawing drawing = drawBarcode(type, value, box, true);
    // An encoding failure must give a message holding the expected fragment, and no bars at all.
    if (!error.isEmpty()) {
        QVERIFY2(drawing.error.contains(error), qPrintable(drawing.error));
        QVERIFY(drawing.bars.isEmpty());
        return;
    }
    QVERIFY2(drawing.error.isEmpty(), qPrintable(drawing.error));
    // More than ten bars is a plain check that something was encoded.
    QVERIFY(drawing.bars.size() > 10);
    // The box is widened by a millionth on each side, so bars that end exactly on its edge still
    // count as inside despite rounding.
    const QRectF inside = QRectF(QPointF(0, 0), box).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    for (const QRectF &bar : drawing.bars)
        QVERIFY2(inside.contains(bar),
                 qPrintable(QStringLiteral("bar outside: %1,%2 %3x%4")
                                .arg(bar.x())
                                .arg(bar.y())
                                .arg(bar.width())
                                .arg(bar.height())));
    // The text may come in several pieces; joined in order, they must equal the expected digits.
    QString shown;
    for (const BarcodeText &text : drawing.texts)
        shown += text.text;
    QCOMPARE(shown, digits);
}

// Each row gives a value and the concrete type that AUTO should resolve it to.
void TestBarcode::autoKind_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind");

    QTest::newRow("EAN-13") << QStringLiteral("8690000000012") << QStringLiteral("EAN13");
    // Blanks around the value are ignored when the type is chosen.
    QTest::newRow("EAN-13, blanks around") << QStringLiteral(" 4006381333931 ") << QStringLiteral("EAN13");
    QTest::newRow("13 digits, wrong check") << QStringLiteral("8690000000013") << QStringLiteral("CODE128");
    QTest::newRow("12 digits") << QStringLiteral("869000000001") << QStringLiteral("CODE128");
    QTest::newRow("EAN-8") << QStringLiteral("96385074") << QStringLiteral("EAN8");
    QTest::newRow("8 digits, wrong check") << QStringLiteral("96385075") << QStringLiteral("CODE128");
    QTest::newRow("7 digits") << QStringLiteral("9638507") << QStringLiteral("CODE128");
    // Fourteen digits match neither EAN length.
    QTest::newRow("14 digits") << QStringLiteral("86900000000123") << QStringLiteral("CODE128");
    QTest::newRow("letters") << QStringLiteral("URN-0042") << QStringLiteral("CODE128");
}

void TestBarcode::autoKind()
{
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QCOMPARE(normalisedBarcodeType(QStringLiteral("AUTO"), value), kind);
}

// A value that cannot be encoded still lays out: the placed item keeps its value and carries the
// error, and the page shows an error box in its place.
void TestBarcode::badValueDrawsAnErrorBox()
{
    auto labels = std::make_shared<MemorySource>(QStringList {QStringLiteral("BARKOD")},
                                                 QList<QVariantList> {{QStringLiteral("8690000000013")}});
    const TemplateReadResult read
        = readTemplate(QStringLiteral(R"(<report width="50" height="30" margin="0" labels="Fr_FU">
  <detail dataset="Fr_FU" height="30"><barcode x="5" y="5" width="40" height="20" type="EAN13" value="[Fr_FU.BARKOD]"/></detail>
</report>)"));
    QVERIFY(read.issues.isEmpty());
    const LayoutResult layout = layoutReport(read.report, {{QStringLiteral("Fr_FU"), labels}});
    QCOMPARE(layout.pages.size(), 1);
    // The barcode is the template's only element, so it is the first item placed.
    const PlacedItem &item = layout.pages.first().items.first();
    QCOMPARE(item.kind, ItemKind::Barcode);
    QCOMPARE(item.barcodeValue, QStringLiteral("8690000000013"));
    QVERIFY(!item.barcode.error.isEmpty());

    // The box shows up in red where the bars would be, and nothing is drawn outside it.
    const QImage image = renderPage(layout.pages.first(), 100);
    // This is pixels per template unit at 100 dpi, reading units as millimetres: 100 / 25.4 ≈
    // 3.94, so the 40 × 20 box spans about 157 × 79 pixels.
    const double px = 100 / 25.4;
    int redInside = 0;
    int inkOutside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // This is the barcode's box at x 5, y 5, grown by one pixel on each side.
            const bool inside = QRectF(5 * px - 1, 5 * px - 1, 40 * px + 2, 20 * px + 2).contains(x, y);
            // A pixel counts as red when its red channel is high and its green and blue channels
            // are low.
            if (inside && color.red() > 150 && color.green() < 80 && color.blue() < 80)
                ++redInside;
            // Antialiasing may tint the pixel next to the edge; ink is something darker.
            if (!inside && std::min({color.red(), color.green(), color.blue()}) < 200)
                ++inkOutside;
        }
    }
    // A filled error box gives well over 200 red pixels; if the check fails, the count is printed.
    QVERIFY2(redInside > 200, qPrintable(QString::number(redInside)));
    QCOMPARE(inkOutside, 0);
}

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
