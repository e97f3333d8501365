// Prints the receipt through the CUPS daemon that the cups_pdf fixture starts: its
// default queue is a cups-pdf printer, which writes each job as a PDF file into the
// PDF folder of the sending user's home.

#include "report_engine.h"
#include "report_fixtures.h"
#include "report_ui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

class TestCups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void printsTheReceiptOnTheDefaultQueue();
    void refusedJobIsReported();

private:
    QSet<QString> outputFiles() const;
    QString waitForNewPdf(const QSet<QString> &before) const;
    bool runCupsTool(const QString &tool);

    QDir m_outputDir;
    QStringList m_messages;
    QStringList m_created;
};

void TestCups::initTestCase()
{
    if (getuid() != 0)
        QSKIP("cupsd runs the cups-pdf backend only as root; run the tests as root");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing (poppler-utils)");
    // cups-pdf ignores $HOME and uses the home directory of the job's user.
    const passwd *user = getpwuid(getuid());
    QVERIFY(user);
    m_outputDir = QDir(QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"));
    setMessageHandler([this](const ReportMessage &message) {
        m_messages << message.text;
        return QMessageBox::Ok;
    });
}

void TestCups::init()
{
    m_messages.clear();
}

void TestCups::cleanup()
{
    for (const QString &file : std::as_const(m_created))
        QFile::remove(file);
    m_created.clear();
}

QSet<QString> TestCups::outputFiles() const
{
    const QStringList names = m_outputDir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

QString TestCups::waitForNewPdf(const QSet<QString> &before) const
{
    // cups-pdf writes the file while the job runs; the job leaves the queue's list of
    // unfinished jobs only after the file is complete.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 90000) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        const bool queueEmpty = lpstat.waitForFinished(30000) && lpstat.exitCode() == 0
            && lpstat.readAllStandardOutput().trimmed().isEmpty();
        if (queueEmpty) {
            for (const QString &name : outputFiles() - before) {
                if (name.startsWith(QLatin1String("Satis_Fisi")))
                    return m_outputDir.filePath(name);
            }
        }
        QThread::msleep(300);
    }
    return {};
}

bool TestCups::runCupsTool(const QString &tool)
{
    QProcess process;
    process.start(tool, {qEnvironmentVariable("KASIVA_CUPS_QUEUE")});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

void TestCups::printsTheReceiptOnTheDefaultQueue()
{
    // The PDF printer keeps only Latin-1 letters as text (Ç, Ö, Ü yes; Ğ, İ, ı, Ş no:
    // it draws those as pictures), so the names here keep to Latin-1. The Turkish
    // letters themselves are checked in the PDF the engine writes (rapor_cikti).
    ReportEngine engine;
    engine.setNumberFormats(2, 3);
    engine.bind(QStringLiteral("Fr_Firma"), company(QStringLiteral("Güler Market Çankaya")));
    engine.bind(QStringLiteral("Fr_Rapor"),
                basket({{QStringLiteral("Çay Bahçe 500 g"), "2", "PAKET", "129.90", "259.80", "0"},
                        {QStringLiteral("Tam Süt 1 L"), "1.500", "KG", "349.00", "523.50", "0"},
                        {QStringLiteral("Türk Kahvesi 100 g"), "7", "PAKET", "59.90", "419.30", "14.92"}}));
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));

    const QSet<QString> before = outputFiles();
    QVERIFY2(engine.print(), qPrintable(m_messages.join(u'\n')));
    QVERIFY(m_messages.isEmpty());

    const QString pdf = waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "cups-pdf wrote no file");
    m_created << pdf;

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString &expected :
         {QStringLiteral("Güler Market Çankaya"), QStringLiteral("Çay Bahçe 500 g"), QStringLiteral("Tam Süt 1 L"),
          QStringLiteral("Türk Kahvesi 100 g"), QStringLiteral("1.187,68 TL")})
        QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(expected, text)));
}

void TestCups::refusedJobIsReported()
{
    // A queue that refuses jobs still looks idle to the program; only CUPS's answer to
    // the job tells, and the cashier must hear about it.
    QVERIFY(runCupsTool(QStringLiteral("/usr/sbin/cupsreject")));
    ReportEngine engine;
    engine.bind(QStringLiteral("Fr_Firma"), company());
    engine.bind(QStringLiteral("Fr_Rapor"), threeLineBasket());
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    const bool printed = engine.print();
    QVERIFY(runCupsTool(QStringLiteral("/usr/sbin/cupsaccept")));

    QVERIFY(!printed);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("yazdırılamadı")), qPrintable(m_messages.first()));
}

QTEST_MAIN(TestCups)
#include "tst_cups.moc"
