// The cash drawer: its pulse reaches the receipt printer's port byte for byte through a
// real CUPS raw queue (the cups_pdf fixture's daemon, a TCP listener as the printer);
// every way the printer cannot be reached is a warning and nothing more; "Çekmeceyi Aç"
// is the administrator's and is recorded.

#include "ana_form.h"
#include "app_context.h"
#include "cekmece.h"
#include "ini_file.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "test_databases.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cups/cups.h>

#include <unistd.h>

using namespace kasiva;

namespace {

// Runs the drawer commands (cekmeceyiAc, nakitSonrasiCekmece and the main window's "Çekmeceyi Aç")
// against CUPS queues that deliver to Yazici, a localhost TCP listener that collects each
// connection's bytes as one job. initTestCase creates the queues only when running as root with a
// CUPS_SERVER socket present; every test that needs them skips otherwise. Each test writes the
// [Cekmece] section of Yazdir.ini, triggers a command under a MessageRecorder, then checks the
// bytes received, the warnings shown, the jobs left in the queue and the ISLEM_KAYDI rows added
// since init. Because the job is sent asynchronously, tests wait for the watcher objects under
// context.events to disappear before asserting.
const QString kKuyruk = "KasivaCekmece";
// Created like kKuyruk, then disabled with cupsdisable, so the message expected for it says the
// printer is stopped.
const QString kDurmus = "KasivaCekmeceDurdu";
// Created like kKuyruk, then set to refuse jobs with cupsreject.
const QString kReddeden = "KasivaCekmeceRet";
// Points at a port that nothing listens on, so sending to it cannot succeed.
const QString kSagir = "KasivaCekmeceSagir";
// The exact bytes expected when Komut is empty, both from a direct call and from the main-window
// command.
const QByteArray kVarsayilan("\x1B\x70\x00\x19\xFA", 5);

// The receipt printer's port: what each connection sent, once the queue hung up.
class Yazici : public QObject {
public:
    // Each connection gets its own buffer, held by a shared_ptr that the three lambdas capture, so
    // it stays alive until the disconnect handler has copied it into jobs.
    Yazici()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                        [socket, buffer] { buffer->append(socket->readAll()); });
                // The queue shuts its side when the job is sent and waits for the printer to hang up.
                connect(socket, &QTcpSocket::readChannelFinished, socket, [socket, buffer] {
                    buffer->append(socket->readAll());
                    // Closing here is the hang-up the queue waits for; it also leads to the
                    // disconnected signal, where the buffer is stored.
                    socket->close();
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                    // One entry per connection, so a test can count jobs and compare the whole
                    // byte sequence of the first one.
                    jobs.append(*buffer);
                    socket->deleteLater();
                });
            }
        });
        // Port 0 lets the system choose a free port; initTestCase treats a port of 0 as a failed
        // listen.
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> jobs;

private:
    QTcpServer m_server;
};

// Succeeds only if the admin tool finishes within 20 s, exits normally and returns 0; a timeout or
// crash counts as failure.
bool cups(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start("/usr/sbin/" + tool, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The jobs of a queue that have not ended.
QString unfinishedJobs(const QString &queue)
{
    QProcess process;
    process.start("lpstat", {"-o", queue});
    process.waitForFinished(20000);
    // The output is trimmed, so a queue with no pending jobs compares equal to an empty QString.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Loads the existing file first so that other sections are kept, then replaces only the three
// drawer keys. The tests use "True", "False" or "" for Ac and an empty Komut for the default
// pulse.
void writeDrawerSettings(AppContext &context, const QString &ac, const QString &kuyruk, const QString &komut)
{
    IniFile settings(context.settingsFile("Yazdir.ini"));
    settings.load();
    settings.setValue("Cekmece", "Ac", ac);
    settings.setValue("Cekmece", "Kuyruk", kuyruk);
    settings.setValue("Cekmece", "Komut", komut);
    QVERIFY(settings.save());
}

QString records(int after)
{
    // Only rows added after the mark taken in init are returned; in the expected strings the eight
    // columns are joined by '|' with nulls left empty, e.g. "1|Yönetici Kişi|ÇEKMECE|||||".
    return test::TestDatabases::instance().rows(
        QStringLiteral("select KASA_NO, KULLANICI, TUR, STOK_ID, MIKTAR, TUTAR, FIS_NO, ACIKLAMA from ISLEM_KAYDI "
                       "where ID > %1 order by ID")
            .arg(after));
}

// True while a drawer job is watched.
bool watching(AppContext &context)
{
    // Only direct children of context.events with the name "cekmeceIzleyici" count.
    return !context.events.findChildren<QObject *>("cekmeceIzleyici", Qt::FindDirectChildrenOnly).isEmpty();
}

int lastRecord()
{
    // coalesce makes an empty table give 0, so every row added afterwards has an ID above the
    // mark.
    return test::TestDatabases::instance().rows("select coalesce(max(ID), 0) from ISLEM_KAYDI").toInt();
}

} // namespace

class TestCekmece : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void bytesReachThePrinter_data();
    void bytesReachThePrinter();
    void malformedCommandSendsNothing_data();
    void malformedCommandSendsNothing();
    void unreachablePrinterIsOnlyAWarning_data();
    void unreachablePrinterIsOnlyAWarning();
    void withoutCupsIsOnlyAWarning();
    void afterCashOnlyWhenTurnedOn_data();
    void afterCashOnlyWhenTurnedOn();
    void commandOfTheMainWindow_data();
    void commandOfTheMainWindow();

private:
    // Waits until no drawer job is watched any more.
    void waitForWatchers();

    Yazici m_yazici;
    bool m_cups = false;
    test::MainWindow m_main;
    int m_mark = 0;
};

void TestCekmece::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
    QVERIFY(m_yazici.port() != 0);
    // Queue tests need root and the socket file named by CUPS_SERVER; when either is missing the
    // queues are never created and cleanupTestCase removes nothing.
    m_cups = getuid() == 0 && QFile::exists(qEnvironmentVariable("CUPS_SERVER"));
    if (!m_cups)
        return;
    // A port nobody listens on: the printer is switched off.
    quint16 closedPort = 0;
    {
        // The probe gets a free port and then closes it when it goes out of scope, so kSagir
        // points at a port with no listener.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(m_yazici.port());
    // No model: raw queues that hand the bytes to the device as they are.
    for (const QString &queue : {kKuyruk, kDurmus, kReddeden})
        QVERIFY(cups("lpadmin", {"-p", queue, "-v", device, "-E"}));
    // kSagir is enabled like the others, so failure comes from the connection and not from the
    // queue's state.
    QVERIFY(cups("lpadmin", {"-p", kSagir, "-v", QStringLiteral("socket://127.0.0.1:%1").arg(closedPort), "-E"}));
    QVERIFY(cups("cupsdisable", {kDurmus}));
    QVERIFY(cups("cupsreject", {kReddeden}));
}

void TestCekmece::cleanupTestCase()
{
    if (m_cups) {
        // Failures are ignored here; a queue that was never created just makes lpadmin -x fail.
        for (const QString &queue : {kKuyruk, kDurmus, kReddeden, kSagir})
            cups("lpadmin", {"-x", queue});
    }
}

void TestCekmece::init()
{
    test::MainWindow::seedSmallShop();
    // Marks the last action-log ID, so records() sees only this test's rows.
    m_mark = lastRecord();
    m_yazici.jobs.clear();
}

void TestCekmece::cleanup()
{
    // Waits for any drawer job still being watched before the window stops, so the next test does
    // not start with a job pending.
    waitForWatchers();
    m_main.stop();
}

void TestCekmece::waitForWatchers()
{
    // Nothing is watched without a window, e.g. when start failed or the test skipped before
    // starting it.
    if (m_main.window())
        QTRY_VERIFY_WITH_TIMEOUT(!watching(m_main.context()), 15000);
}

void TestCekmece::bytesReachThePrinter_data()
{
    QTest::addColumn<QString>("komut");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("default pulse") << "" << kVarsayilan;
    // Hex pairs separated by whitespace, including a run of two spaces, give one byte per pair.
    QTest::newRow("another printer's pulse") << "1b 70 01  32 fa 07" << QByteArray("\x1B\x70\x01\x32\xFA\x07", 6);
    // A single zero byte must reach the printer rather than being dropped as empty.
    QTest::newRow("a NUL alone") << "00" << QByteArray(1, '\0');
}

void TestCekmece::bytesReachThePrinter()
{
    if (!m_cups)
        QSKIP("no private cupsd (the cups_pdf fixture runs only as root)");
    QFETCH(QString, komut);
    QFETCH(QByteArray, bytes);
    QVERIFY(m_main.start());
    // Ac is "False", yet a direct cekmeceyiAc must still send the pulse.
    writeDrawerSettings(m_main.context(), "False", kKuyruk, komut);
    test::MessageRecorder recorder;
    cekmeceyiAc(m_main.context(), m_main.window());
    QTRY_COMPARE_WITH_TIMEOUT(m_yazici.jobs.size(), 1, 15000);
    QCOMPARE(m_yazici.jobs.first(), bytes);
    waitForWatchers();
    QCOMPARE(recorder.texts(), QStringList());
    // Once the watcher is done, the job must have left the queue, not stayed waiting in it.
    QCOMPARE(unfinishedJobs(kKuyruk), QString());
}

void TestCekmece::malformedCommandSendsNothing_data()
{
    QTest::addColumn<QString>("komut");
    // Each row breaks a different parsing rule: an odd number of digits, a non-hex character,
    // separators other than whitespace, a group of three digits, a sign.
    QTest::newRow("odd digit") << "1B 70 0";
    QTest::newRow("not hex") << "1B 70 ZZ";
    QTest::newRow("commas") << "1B,70,00";
    QTest::newRow("three digits") << "1B 700";
    QTest::newRow("sign") << "1B +7";
}

// Needs no CUPS: the command is rejected while the settings are read, before any queue is
// contacted.
void TestCekmece::malformedCommandSendsNothing()
{
    QFETCH(QString, komut);
    QVERIFY(m_main.start());
    writeDrawerSettings(m_main.context(), "True", kKuyruk, komut);
    QVERIFY(!cekmeceAyari(m_main.context()).hata.isEmpty());
    test::MessageRecorder recorder;
    nakitSonrasiCekmece(m_main.context(), m_main.window());
    // Exactly one warning, quoting the Komut text as it was written in the settings.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().contains("[Cekmece] bölümündeki Komut ayarı okunamadı: \"" + komut + "\""),
             qPrintable(recorder.texts().first()));
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    // No watcher was started, because nothing was sent.
    QVERIFY(!watching(m_main.context()));
    if (m_cups)
        QCOMPARE(unfinishedJobs(kKuyruk), QString());
    QVERIFY(m_yazici.jobs.isEmpty());
}

void TestCekmece::unreachablePrinterIsOnlyAWarning_data()
{
    QTest::addColumn<QString>("kuyruk");
    QTest::addColumn<QString>("message"); // the start of the one warning
    QTest::newRow("no such queue") << "Olmayan"
                                   << "Çekmece açılamadı: \"Olmayan\" yazıcısı bulunamadı.";
    QTest::newRow("queue stopped") << kDurmus << "Çekmece açılamadı: \"KasivaCekmeceDurdu\" yazıcısı durdurulmuş.";
    // The rest of this message is not fixed, so the row checks only the start.
    QTest::newRow("queue refuses jobs") << kReddeden << "Çekmece açılamadı: \"KasivaCekmeceRet\" yazıcısı\n(";
    QTest::newRow("printer does not answer")
        << kSagir << "Çekmece açılamadı: \"KasivaCekmeceSagir\" yazıcısı yanıt vermiyor.";
}

void TestCekmece::unreachablePrinterIsOnlyAWarning()
{
    if (!m_cups)
        QSKIP("no private cupsd (the cups_pdf fixture runs only as root)");
    QFETCH(QString, kuyruk);
    QFETCH(QString, message);
    QVERIFY(m_main.start());
    writeDrawerSettings(m_main.context(), "True", kuyruk, "");
    test::MessageRecorder recorder;
    nakitSonrasiCekmece(m_main.context(), m_main.window());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.texts().size(), 1, 15000);
    QVERIFY2(recorder.texts().first().startsWith(message), qPrintable(recorder.texts().first()));
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    waitForWatchers();
    // Still one message after the watcher has ended, so no second warning followed the first.
    QCOMPARE(recorder.texts().size(), 1);
    // Nothing is left queued to spring the drawer open when the printer comes back.
    if (kuyruk != "Olmayan")
        QCOMPARE(unfinishedJobs(kuyruk), QString());
    QVERIFY(m_yazici.jobs.isEmpty());
    // nakitSonrasiCekmece writes no action-log row, whether or not the drawer opens.
    QCOMPARE(records(m_mark), QString());
}

void TestCekmece::withoutCupsIsOnlyAWarning()
{
    QVERIFY(m_main.start());
    writeDrawerSettings(m_main.context(), "True", "", "");
    const QByteArray server = qgetenv("CUPS_SERVER");
    // Points libcups at a socket that does not exist, so no server can be reached.
    cupsSetServer("/nonexistent/cups.sock");
    test::MessageRecorder recorder;
    nakitSonrasiCekmece(m_main.context(), m_main.window());
    // Restored before the checks, because a failing QCOMPARE returns and would otherwise leave
    // libcups pointing nowhere for the later tests.
    cupsSetServer(server.isEmpty() ? nullptr : server.constData());
    QCOMPARE(recorder.texts().size(), 1);
    // With Kuyruk empty, the message speaks of the default printer.
    QVERIFY2(recorder.texts().first().startsWith("Çekmece açılamadı: varsayılan yazıcı yok."),
             qPrintable(recorder.texts().first()));
    QVERIFY(!watching(m_main.context()));
}

void TestCekmece::afterCashOnlyWhenTurnedOn_data()
{
    QTest::addColumn<QString>("ac");
    QTest::addColumn<int>("jobs");
    QTest::newRow("no drawer in this shop") << "False" << 0;
    QTest::newRow("setting missing") << "" << 0;
    // Only "True" opens the drawer after a cash sale; an empty Ac counts like "False".
    QTest::newRow("drawer on") << "True" << 1;
}

void TestCekmece::afterCashOnlyWhenTurnedOn()
{
    if (!m_cups)
        QSKIP("no private cupsd (the cups_pdf fixture runs only as root)");
    QFETCH(QString, ac);
    QFETCH(int, jobs);
    QVERIFY(m_main.start());
    writeDrawerSettings(m_main.context(), ac, kKuyruk, "");
    test::MessageRecorder recorder;
    nakitSonrasiCekmece(m_main.context(), m_main.window());
    waitForWatchers();
    if (jobs)
        QTRY_COMPARE_WITH_TIMEOUT(m_yazici.jobs.size(), jobs, 15000);
    QCOMPARE(m_yazici.jobs.size(), jobs);
    QCOMPARE(recorder.texts(), QStringList());
    // The after-cash path shows no message and writes no record even when it opens the drawer.
    QCOMPARE(records(m_mark), QString());
}

void TestCekmece::commandOfTheMainWindow_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("kuyruk");
    QTest::addColumn<QString>("message"); // the start of the one message, or empty
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("record");
    // The command is enabled for the cashier too; it is refused only when triggered, with no job
    // and no record.
    QTest::newRow("cashier") << "kasiyer" << kKuyruk << "Yetkiniz Yok !" << 0 << "";
    QTest::newRow("administrator") << "yonetici" << kKuyruk << "" << 1 << "1|Yönetici Kişi|ÇEKMECE|||||";
    // The record is of the command: it stays when the drawer cannot be reached.
    QTest::newRow("administrator, no printer")
        << "yonetici"
        << "Olmayan"
        << "Çekmece açılamadı: \"Olmayan\" yazıcısı bulunamadı." << 0 << "1|Yönetici Kişi|ÇEKMECE|||||";
}

void TestCekmece::commandOfTheMainWindow()
{
    if (!m_cups)
        QSKIP("no private cupsd (the cups_pdf fixture runs only as root)");
    QFETCH(QString, user);
    QFETCH(QString, kuyruk);
    QFETCH(QString, message);
    QFETCH(int, jobs);
    QFETCH(QString, record);
    QVERIFY(m_main.start(user));
    // Ac False: the command opens the drawer all the same.
    writeDrawerSettings(m_main.context(), "False", kuyruk, "");
    test::MessageRecorder recorder;
    QAction *command = m_main.window()->command("Çekmeceyi Aç");
    // The action must exist and be enabled for both users, so the refusal comes from the trigger.
    QVERIFY(command && command->isEnabled());
    command->trigger();
    waitForWatchers();
    if (jobs)
        QTRY_COMPARE_WITH_TIMEOUT(m_yazici.jobs.size(), jobs, 15000);
    QCOMPARE(m_yazici.jobs.size(), jobs);
    if (message.isEmpty()) {
        QCOMPARE(recorder.texts(), QStringList());
    } else {
        QCOMPARE(recorder.texts().size(), 1);
        QVERIFY2(recorder.texts().first().startsWith(message), qPrintable(recorder.texts().first()));
    }
    // The administrator's record is written even when the drawer cannot be reached.
    QCOMPARE(records(m_mark), record);
    if (jobs)
        QCOMPARE(m_yazici.jobs.first(), kVarsayilan);
}

KASIVA_TEST_MAIN(TestCekmece)
#include "tst_cekmece.moc"
