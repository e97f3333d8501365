// The first start: a new data folder with the shop's company and administrator, who then
// logs in; refused input makes nothing; a till pointed at the main machine's server.

#include "ana_form.h"
#include "app_context.h"
#include "data_files.h"
#include "database.h"
#include "datamodul_firma.h"
#include "first_company.h"
#include "giris.h"
#include "ilk_acilis.h"
#include "ini_file.h"
#include "message_recorder.h"
#include "password.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kasiva;

namespace {

// Nine characters with Turkish letters, so it passes the eight-character minimum checked in
// refused.
const QString kPassword = "Köşe-2026";

// Reads one value of Ayarlar/Db_Ayar.ini from the given program folder, loading the file on each
// call.
QString dbAyar(const QString &programDir, const QString &section, const QString &key)
{
    IniFile ini(QDir(programDir).filePath("Ayarlar/Db_Ayar.ini"));
    ini.load();
    return ini.value(section, key);
}

// Picks a local data folder and fills every shop field; the title is always "Köşe Bakkal", and the
// two password boxes are set separately so rows can make them differ.
void fillShop(TFrm_Ilk_Acilis &window, const QString &folder, const QString &code, const QString &user,
              const QString &password, const QString &repeated)
{
    window.rb_yerel->setChecked(true);
    window.ed_klasor->setText(folder);
    window.ed_firma_kodu->setText(code);
    window.ed_unvan->setText("Köşe Bakkal");
    window.ed_yonetici->setText(user);
    window.ed_sifre->setText(password);
    window.ed_sifre_tekrar->setText(repeated);
}

} // namespace

class TestIlkAcilis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsTheShopAndItsAdministratorLogsIn();
    void refused_data();
    void refused();
    void folderMadeBeforeIsTakenWhenTheUserSaysSo();
    void tillPointedAtTheServer();
};

void TestIlkAcilis::createsTheShopAndItsAdministratorLogsIn()
{
    QTemporaryDir programDir, dataDir;
    const QString folder = dataDir.filePath("veri");
    test::MessageRecorder recorder;
    AppContext context(programDir.path());
    // Before the first start there is no Db_Ayar.ini to load.
    QVERIFY(!context.loadDbSettings());
    TFrm_Ilk_Acilis window(context);
    QCOMPARE(window.windowTitle(), "Kasiva: İlk Kurulum");
    window.show();
    fillShop(window, folder, "MERKEZ", "ayse", kPassword, kPassword);
    window.bt_tamam->click();
    // The window is accepted with no message, and it returns the company code and administrator
    // for the login that follows.
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.firmaKodu(), "MERKEZ");
    QCOMPARE(window.yonetici(), "ayse");

    // Db_Ayar.ini names the folder, for its user's eyes only.
    QCOMPARE(dbAyar(programDir.path(), "DB_YOL", "Veri Tabani Yol"), folder);
    struct stat info { };
    QCOMPARE(stat(QFile::encodeName(programDir.filePath("Ayarlar/Db_Ayar.ini")).constData(), &info), 0);
    // Only the owner may read or write the settings file.
    QCOMPARE(int(info.st_mode & 0777), 0600);

    // The login that follows: the company and administrator offered, the password typed.
    QVERIFY(context.loadDbSettings());
    TFrm_Giris login(context);
    QVERIFY(login.prepare());
    // Fills in the company and administrator, so the focus starts in the password box and the demo
    // line stays hidden.
    login.offer(window.firmaKodu(), window.yonetici());
    login.show();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QVERIFY(login.lb_ornek->isHidden());
    QVERIFY(login.ed_sifre->hasFocus());
    QCOMPARE(login.cb_firma->currentText(), "MERKEZ");
    login.ed_sifre->setText(kPassword);
    QTest::keyClick(login.ed_sifre, Qt::Key_Return);
    QCOMPARE(recorder.texts(), QStringList());
    // Owning the main window here deletes it when the test ends.
    std::unique_ptr<TFrm_Ana_Form> mainWindow(login.mainWindow());
    QVERIFY(mainWindow);
    QVERIFY(context.dmFirma->isAdministrator());
    // The only user is the administrator: nobody else's password is known.
    Transaction tr(&context.dmFirma->IBDatabase, "t");
    // list() joins every user name into one string, so "ayse" alone proves no other user was
    // created.
    QCOMPARE(Query::scalar(&tr, "select list(KULLANICI_ADI) from KULLANICI").toString(), "ayse");
}

void TestIlkAcilis::refused_data()
{
    QTest::addColumn<bool>("server");
    // Local rows use place as a folder name under the temporary data folder; server rows type it
    // into the server box.
    QTest::addColumn<QString>("place"); // a folder under a temporary one, or a server folder
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    const QString shorter = "Yönetici şifresi en az 8 karakter olmalıdır.";
    const QString different = "Yönetici şifresi iki kez aynı yazılmadı. Şifreyi iki kutuya da aynı yazın.";
    // "Köşe-26" is seven characters, one short of the minimum.
    QTest::newRow("7 characters") << false << "veri"
                                  << "MERKEZ"
                                  << "ayse"
                                  << "Köşe-26"
                                  << "Köşe-26" << shorter;
    QTest::newRow("empty password") << false << "veri"
                                    << "MERKEZ"
                                    << "ayse" << QString() << QString() << shorter;
    QTest::newRow("different") << false << "veri"
                               << "MERKEZ"
                               << "ayse" << kPassword << "Köşe-2027" << different;
    // Both short and different, yet only the length message appears: the length is checked first.
    QTest::newRow("short and different") << false << "veri"
                                         << "MERKEZ"
                                         << "ayse"
                                         << "kısa"
                                         << "uzunca-1" << shorter;
    // An empty repeat counts as a different password, not as a short one.
    QTest::newRow("repeat left empty") << false << "veri"
                                       << "MERKEZ"
                                       << "ayse" << kPassword << QString() << different;
    QTest::newRow("no company code") << false << "veri" << QString() << "ayse" << kPassword << kPassword
                                     << "Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.";
    QTest::newRow("no administrator") << false << "veri"
                                      << "MERKEZ" << QString() << kPassword << kPassword
                                      << "Yöneticinin kullanıcı adı boş bırakılamaz.";
    // A server address without ":/folder" is refused before any connection is tried.
    QTest::newRow("server without a path") << true << "192.168.1.10" << QString() << QString() << QString() << QString()
                                           << "Sunucuyu ve klasörünü \"makine:/klasör\" biçiminde yazın, örneğin "
                                              "192.168.1.10:/var/lib/kasiva/veri";
    // The texts are compared by prefix, so this message may go on after its first words.
    QTest::newRow("server not answering") << true << "127.0.0.1/1:/yok/veri" << QString() << QString() << QString()
                                          << QString() << "Sunucudaki veri klasörüne bağlanılamadı";
}

void TestIlkAcilis::refused()
{
    QFETCH(bool, server);
    QFETCH(QString, place);
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QTemporaryDir programDir, dataDir;
    test::MessageRecorder recorder;
    AppContext context(programDir.path());
    TFrm_Ilk_Acilis window(context);
    window.show();
    // Server rows fill the local fields too before switching to the server choice, which the
    // server rows then refuse on their own grounds.
    fillShop(window, dataDir.filePath(place), code, user, password, repeated);
    if (server) {
        window.rb_sunucu->setChecked(true);
        window.ed_sunucu->setText(place);
    }
    window.bt_tamam->click();
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith(message), qPrintable(recorder.texts().first()));
    QVERIFY(window.isVisible());
    QVERIFY(window.result() != QDialog::Accepted);
    // Nothing made: no data folder, no settings.
    QVERIFY(QDir(dataDir.path()).isEmpty());
    QVERIFY(!QFile::exists(programDir.filePath("Ayarlar/Db_Ayar.ini")));
}

void TestIlkAcilis::folderMadeBeforeIsTakenWhenTheUserSaysSo()
{
    QTemporaryDir programDir, dataDir;
    const QString folder = dataDir.filePath("veri");
    // The folder already holds a shop with MERKEZ and ayse before the window is filled with
    // another company and user.
    setup::createShop(folder, {"MERKEZ", QString(), "ayse", kPassword});
    for (const bool yes : {false, true}) {
        test::MessageRecorder recorder;
        // The answer is queued before the click, so the question about the existing folder is
        // answered no on the first pass and yes on the second.
        recorder.queueAnswer(yes);
        AppContext context(programDir.path());
        TFrm_Ilk_Acilis window(context);
        window.show();
        fillShop(window, folder, "BASKA", "veli", kPassword, kPassword);
        window.bt_tamam->click();
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().first().kind, messages::Kind::Question);
        QCOMPARE(window.result() == QDialog::Accepted, yes);
        QCOMPARE(QFile::exists(programDir.filePath("Ayarlar/Db_Ayar.ini")), yes);
    }
    QCOMPARE(dbAyar(programDir.path(), "DB_YOL", "Veri Tabani Yol"), folder);
    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(folder)));
    Transaction tr(&catalogue, "t");
    // Only MERKEZ is listed: the existing folder is taken as it is and BASKA is not added to it.
    QCOMPARE(Query::scalar(&tr, "select list(FIRMA_KODU) from FIRMA_TANIM").toString(), "MERKEZ");
}

// A till of the shop's network: the catalogue answers on the server with the account typed,
// and Db_Ayar.ini keeps the server, the account and the till's number.
void TestIlkAcilis::tillPointedAtTheServer()
{
    auto &databases = test::TestDatabases::instance();
    if (!databases.serverMode())
        QSKIP("needs the test server (KASIVA_TEST_SERVER)");
    const ConnectionParams catalogue = databases.params(datafiles::catalogueFileName());
    // The server folder is the catalogue's path up to its last '/', the form the window expects.
    const QString serverFolder = catalogue.path.left(catalogue.path.lastIndexOf('/'));
    QTemporaryDir programDir;
    test::MessageRecorder recorder;
    AppContext context(programDir.path());
    TFrm_Ilk_Acilis window(context);
    window.show();
    window.rb_sunucu->setChecked(true);
    // Choosing the server turns off the company code and local folder inputs.
    QVERIFY(!window.ed_firma_kodu->isEnabled() && !window.ed_klasor->isEnabled());
    window.ed_sunucu->setText(serverFolder);
    window.ed_db_kullanici->setText(catalogue.user);
    // A wrong server password gives one message and writes no settings.
    window.ed_db_sifre->setText("yanlış");
    window.ed_kasa_no->setValue(3);
    window.bt_tamam->click();
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(!QFile::exists(programDir.filePath("Ayarlar/Db_Ayar.ini")));

    window.ed_db_sifre->setText(catalogue.password);
    window.bt_tamam->click();
    // The right password adds no second message.
    QCOMPARE(recorder.texts().size(), 1);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // A till joining the server creates no company of its own, so no company code comes back.
    QVERIFY(window.firmaKodu().isEmpty());
    QVERIFY(context.loadDbSettings());
    QCOMPARE(context.db.dataFolder, serverFolder);
    QCOMPARE(context.db.user, catalogue.user);
    QCOMPARE(context.db.password, catalogue.password);
    // Loading the written settings gives back the server folder, the account and the till's
    // number.
    QCOMPARE(context.db.kasaNo, 3);
}

KASIVA_TEST_MAIN(TestIlkAcilis)
#include "tst_ilk_acilis.moc"
