// What leaves the engine besides the printer: PDF files with their text, images for
// thermal printers and the CSV of the main rows.

#include "gnumeric_book.h"
#include "report_engine.h"
#include "report_fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

// init runs before every slot and loads the receipt template with the company and the three-line
// basket. This also undoes any Fr_Rapor a CSV test bound earlier on the same member engine. m_dir
// holds every exported file.
class TestOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pdfKeepsTurkishTextAndRollSize();
    void monochromeImagesForThermalPrinters();
    void csvHoldsTheMainRows();
    void csvKeepsFormulaLikeTextsAsText();

private:
    ReportEngine m_engine;
    QTemporaryDir m_dir;
};

void TestOutput::init()
{
    m_engine.setNumberFormats(2, 3);
    m_engine.bind(QStringLiteral("Fr_Firma"), company());
    m_engine.bind(QStringLiteral("Fr_Rapor"), threeLineBasket());
    QVERIFY(m_engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
}

void TestOutput::pdfKeepsTurkishTextAndRollSize()
{
    // The PDF checks need the pdftotext and pdfinfo tools. The test fails rather than skips when
    // pdftotext is not found.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing (poppler-utils)");
    const QString path = m_dir.filePath(QStringLiteral("fis.pdf"));
    QVERIFY(m_engine.exportPdf(path));

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString &expected : {QStringLiteral("Demo Market Gıda Ltd. Şti."), QStringLiteral("Kaşar Peyniri"),
                                    QStringLiteral("İNDİRİM"), QStringLiteral("1.187,68 TL")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));

    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(pdfinfo.waitForFinished(30000));
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                          .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    QVERIFY(size.hasMatch());
    // pdfinfo gives the size in points. Dividing by 72 and multiplying by 25.4 gives millimetres,
    // so 226.77 pt is 80 mm, the roll width.
    const double widthMm = size.captured(1).toDouble() / 72 * 25.4;
    const double heightMm = size.captured(2).toDouble() / 72 * 25.4;
    QVERIFY2(qAbs(widthMm - 80) < 0.5, qPrintable(QString::number(widthMm)));
    // The PDF page height must match the laid-out roll page within half a millimetre, so the page
    // follows the receipt's content.
    QVERIFY2(qAbs(heightMm - m_engine.prepare().pages.first().size.height()) < 0.5,
             qPrintable(QString::number(heightMm)));
}

void TestOutput::monochromeImagesForThermalPrinters()
{
    // Renders at 203 dpi as 1-bit images, one per page. The receipt is a single roll page, so
    // exactly one image comes back.
    const QList<QImage> images = m_engine.renderImages(203, true);
    QCOMPARE(images.size(), 1);
    const QImage &image = images.first();
    QCOMPARE(image.format(), QImage::Format_Mono);
    // 80 mm at 203 dpi.
    QCOMPARE(image.width(), 639);
    // 80 / 25.4 x 203 = 639.4, truncated to 639. The count of black pixels shows that content was
    // drawn, not just a blank image of the right size.
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            black += image.pixelColor(x, y) == Qt::black ? 1 : 0;
    }
    QVERIFY(black > 1000);
}

// The rebound name holds both a quote and a semicolon. The file must start with the UTF-8 byte
// order mark, end lines with CRLF and separate fields with semicolons. Quotes inside a quoted
// field are doubled, and numbers use a comma with no trailing zeros, so 129.90 becomes 129,9.
void TestOutput::csvHoldsTheMainRows()
{
    m_engine.bind(QStringLiteral("Fr_Rapor"),
                  basket({{QStringLiteral("Çay \"Bahçe\"; 500 g"), "2", "PAKET", "129.90", "259.80", "0"},
                          {QStringLiteral("Kaşar Peyniri"), "1.500", "KG", "349.00", "523.50", "0"}}));
    const QString path = m_dir.filePath(QStringLiteral("fis.csv"));
    QVERIFY(m_engine.exportCsv(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith("\xEF\xBB\xBF"));
    // mid(3) drops the three byte-order-mark bytes before splitting into lines.
    const QStringList lines = QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(
        lines[0],
        QStringLiteral(
            "STOK_ADI;MIKTAR;BIRIM;FIYAT;TUTAR;ISKONTO;SATIR_TUTAR;EVRAK_NO;TARIH;SAAT;KULLANICI;ODEME;GIRIS_CIKIS"));
    QCOMPARE(lines[1],
             QStringLiteral(
                 "\"Çay \"\"Bahçe\"\"; 500 g\";2;PAKET;129,9;259,8;0;259,8;000042;12.12.2024;14:35:10;Kasiyer;1;2"));
    QCOMPARE(lines[2], QStringLiteral("Kaşar Peyniri;1,5;KG;349;523,5;0;523,5;000042;12.12.2024;14:35:10;Kasiyer;1;2"));
}

void TestOutput::csvKeepsFormulaLikeTextsAsText()
{
    if (kasiva::test::ssconvert().isEmpty())
        QFAIL("ssconvert is missing (gnumeric)");
    // Texts a spreadsheet program would run as formulas, each beside a number. The text
    // column comes last: Gnumeric takes the separator from what surrounds the first
    // quoted field, and the line's end after it leaves the ";" before it.
    const QList<std::pair<QString, const char *>> rows = {
        {QStringLiteral("=HYPERLINK(\"http://ornek.com/x\";\"Tıkla\")"), "-12.50"},
        {QStringLiteral("=HYPERLINK(\"http://ornek.com/x\")"), "1234.5"},
        {QStringLiteral("=1+1"), "0"},
        {QStringLiteral("+1+1"), "-3"},
        {QStringLiteral("@SUM(1)"), "349.90"},
        {QStringLiteral("=cmd|' /C calc'!A0"), "-0.01"},
        {QStringLiteral("-2+3"), "7"},
        {QStringLiteral("\t=1+1"), "8"},
        {QStringLiteral("\r=1+1"), "9"},
        {QStringLiteral("Kaşar Peyniri"), "-1"},
    };
    auto source = std::make_shared<MemorySource>(
        QStringList {QStringLiteral("SIRA"), QStringLiteral("TUTAR"), QStringLiteral("STOK_ADI")});
    for (qsizetype i = 0; i < rows.size(); ++i)
        source->addRow({int(i + 1), dec(rows[i].second), rows[i].first});
    m_engine.bind(QStringLiteral("Fr_Rapor"), source);
    const QString path = m_dir.filePath(QStringLiteral("formul.csv"));
    QVERIFY(m_engine.exportCsv(path));

    const kasiva::test::GnumericBook book = kasiva::test::readWithGnumeric(path);
    QVERIFY2(book.ok, qPrintable(book.log));
    const kasiva::test::GnumericSheet &sheet = book.sheets.first();
    // Sheet rows are numbered from 1 with the header row at 1, so data row i sits at i + 2 and the
    // last of the ten at 11.
    QCOMPARE(sheet.lastRow, int(rows.size()) + 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 2;
        const kasiva::test::GnumericCell text = sheet.cell(row, 3);
        // The STOK_ADI column must come back as text for every row, and TUTAR as a number equal to
        // the source amount.
        QVERIFY2(text.valueType == 60, qPrintable(rows[i].first + QStringLiteral(" is not text")));
        // Gnumeric reads a carriage return in a cell as a line break.
        QCOMPARE(text.text, QString(rows[i].first).replace(u'\r', u'\n'));
        const kasiva::test::GnumericCell number = sheet.cell(row, 2);
        QCOMPARE(number.valueType, 40);
        QCOMPARE(number.text.toDouble(), QByteArray(rows[i].second).toDouble());
    }

    // Other spreadsheet programs need the apostrophe in the file itself.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // The expected field is the text with a leading apostrophe. It is quoted, with its quotes
    // doubled, when it holds a semicolon, a quote or a carriage return. Texts that start with a
    // letter are skipped here, and each field must be directly followed by the line end.
    for (const auto &[text, number] : rows) {
        if (text.front().isLetter())
            continue;
        QString field = u'\'' + text;
        if (field.contains(u';') || field.contains(u'"') || field.contains(u'\r'))
            field = u'"' + field.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        QVERIFY2(content.contains(u';' + field + QStringLiteral("\r\n")), qPrintable(text));
    }
}

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
