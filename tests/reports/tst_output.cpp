// What leaves the engine besides the printer: PDF files with their text, images for
// thermal printers and the CSV of the main rows.

#include "report_engine.h"
#include "report_fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

class TestOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pdfKeepsTurkishTextAndRollSize();
    void monochromeImagesForThermalPrinters();
    void csvHoldsTheMainRows();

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
    const double widthMm = size.captured(1).toDouble() / 72 * 25.4;
    const double heightMm = size.captured(2).toDouble() / 72 * 25.4;
    QVERIFY2(qAbs(widthMm - 80) < 0.5, qPrintable(QString::number(widthMm)));
    QVERIFY2(qAbs(heightMm - m_engine.prepare().pages.first().size.height()) < 0.5, qPrintable(QString::number(heightMm)));
}

void TestOutput::monochromeImagesForThermalPrinters()
{
    const QList<QImage> images = m_engine.renderImages(203, true);
    QCOMPARE(images.size(), 1);
    const QImage &image = images.first();
    QCOMPARE(image.format(), QImage::Format_Mono);
    // 80 mm at 203 dpi.
    QCOMPARE(image.width(), 639);
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            black += image.pixelColor(x, y) == Qt::black ? 1 : 0;
    }
    QVERIFY(black > 1000);
}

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
    const QStringList lines = QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("STOK_ADI;MIKTAR;BIRIM;FIYAT;TUTAR;ISKONTO;SATIR_TUTAR;EVRAK_NO;TARIH;SAAT;KULLANICI;ODEME;GIRIS_CIKIS"));
    QCOMPARE(lines[1], QStringLiteral("\"Çay \"\"Bahçe\"\"; 500 g\";2;PAKET;129,9;259,8;0;259,8;000042;12.12.2024;14:35:10;Kasiyer;1;2"));
    QCOMPARE(lines[2], QStringLiteral("Kaşar Peyniri;1,5;KG;349;523,5;0;523,5;000042;12.12.2024;14:35:10;Kasiyer;1;2"));
}

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
