// The login window over a real catalogue and company database, driven by keys.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "giris.h"
#include "ini_file.h"
#include "message_recorder.h"
#include "password.h"
#include "query.h"
#include "sifre_kodlama.h"
#include "test_databases.h"
#include "transaction.h"
#include "user_accounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kasiva;

namespace {

// Holds the dotless ı, so logins and encodings are tested past ASCII; the "password in other case"
// row uses its lowercase form "sır-123".
const QString kPassword = "Sır-123";

// One run of the program's login: a context over a temporary program folder and the
// login window, shown and active.
struct LoginRun {
    // The window is created only after dataFolder is set on the context it is built from.
    explicit LoginRun(const QString &programDir, const QString &dataFolder)
        : context(programDir)
    {
        context.db.dataFolder = dataFolder;
        login = std::make_unique<TFrm_Giris>(context);
    }
    // A successful login leaves a main window that this run deletes; the login window itself goes
    // with its unique_ptr.
    ~LoginRun()
    {
        if (login->mainWindow())
            delete login->mainWindow();
    }
    // Returns false without showing the window when prepare fails; otherwise true only once the
    // window is active, which the key and focus checks need.
    bool start()
    {
        if (!login->prepare())
            return false;
        login->show();
        return QTest::qWaitForWindowActive(login.get());
    }
    // Sets the four inputs directly, without key events; remember defaults to false, so a plain
    // fill leaves the "remember" box unchecked.
    void fill(const QString &company, const QString &user, const QString &secret, bool remember = false)
    {
        login->cb_firma->setEditText(company);
        login->ed_kullanici->setText(user);
        login->ed_sifre->setText(secret);
        login->cb_animsa->setChecked(remember);
    }

    // Declared before login, so login is destroyed first while the context it was built on still
    // exists.
    AppContext context;
    std::unique_ptr<TFrm_Giris> login;
};

} // namespace

class TestGiris : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void showsTitleAndCompanies();
    void login_data();
    void login();
    void keys();
    void demoLineOnlyWhileTheDemoPasswordOpens_data();
    void demoLineOnlyWhileTheDemoPasswordOpens();
    void rememberedLoginHoldsATokenNotThePassword();
    void loginWithoutRememberingForgets();
    void passwordChangeEndsRememberedLogin();
    void rememberedTokenIsCheckedAtTamam_data();
    void rememberedTokenIsCheckedAtTamam();
    void missingCatalogueIsExplained();
    void readableServerPasswordIsPointedOut_data();
    void readableServerPasswordIsPointedOut();
    void missingCompanyDatabaseKeepsTheWindow();
    void unreadableCompanyDatabaseKeepsTheWindow();
    void cancelOpensNoCompany();
    void encodingRoundTrip_data();
    void encodingRoundTrip();
    void decodingStopsOutsideTheAlphabet();

private:
    // Replacing m_run destroys the previous run, and any main window it opened, before the new one
    // is made; every run shares m_programDir, so an Acilis.ini written by one run is read by the
    // next.
    LoginRun *newRun()
    {
        m_run = std::make_unique<LoginRun>(m_programDir.path(), test::TestDatabases::instance().folder());
        return m_run.get();
    }
    // Reads one key of the ACILIS section of Acilis.ini in the shared program folder, loading the
    // file afresh on each call.
    QString acilis(const QString &key) const
    {
        IniFile ini(m_programDir.filePath("Ayarlar/Acilis.ini"));
        ini.load();
        return ini.value("ACILIS", key);
    }
    // Reads ayse's ANIMSA_OZET straight from the catalogue; the value is null when no
    // remembered-login token is stored.
    QVariant storedToken() const
    {
        auto &catalogue = test::TestDatabases::instance().catalogue();
        Transaction tr(&catalogue, "t");
        return Query::scalar(&tr, "select ANIMSA_OZET from KULLANICI where KULLANICI_ADI = 'ayse'");
    }

    // Lives for the whole test case, so settings written by one run are read by later runs of the
    // same test.
    QTemporaryDir m_programDir;
    std::unique_ptr<LoginRun> m_run;
};

// Merkez points at the TEST database, Sube at OLMAYAN, for which no database is made, and Bozuk at
// BOZUK, which unreadableCompanyDatabaseKeepsTheWindow creates; ayse is an administrator with
// kPassword hashed, bos has an empty SIFRE.
void TestGiris::initTestCase()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCatalogue();
    Transaction tr(&databases.catalogue(), "setup");
    Query::exec(&tr, "insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('Merkez', 'TEST')");
    Query::exec(&tr, "insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('Sube', 'OLMAYAN')");
    Query::exec(&tr, "insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('Bozuk', 'BOZUK')");
    Query::exec(
        &tr,
        "insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI) values ('ayse', :S, 'True', 'Ayşe Yılmaz')",
        {{"S", password::hash(kPassword)}});
    Query::exec(
        &tr, "insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI) values ('bos', '', 'False', 'Boş')");
    tr.commit();
}

// Drops the previous run and its Acilis.ini, so a remembered login from one test never fills the
// window of the next.
void TestGiris::init()
{
    m_run.reset();
    QFile::remove(m_programDir.filePath("Ayarlar/Acilis.ini"));
}

void TestGiris::showsTitleAndCompanies()
{
    LoginRun *run = newRun();
    QVERIFY(run->start());
    QCOMPARE(run->login->windowTitle(), "Velmo Yazılım - Kasiva 1.0.4");
    // Three entries, one for each FIRMA_TANIM row inserted in initTestCase, with Merkez first.
    QCOMPARE(run->login->cb_firma->count(), 3);
    QCOMPARE(run->login->cb_firma->itemText(0), "Merkez");
    QVERIFY(run->login->cb_firma->hasFocus() || run->login->cb_firma->lineEdit()->hasFocus());
    // The window offers no close button; cancelOpensNoCompany covers leaving through bt_iptal.
    QVERIFY(!(run->login->windowFlags() & Qt::WindowCloseButtonHint));
}

void TestGiris::login_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("message");
    // An empty message means no message is expected; focus names the box that should hold the
    // keyboard after a refused Enter, kullanici or otherwise sifre.
    QTest::addColumn<QString>("focus"); // after Enter in the password box
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("right") << "Merkez"
                           << "ayse" << kPassword << ""
                           << "" << true;
    // A company in the wrong case, an unknown company, an empty name and an empty password are all
    // refused without any message, leaving the focus in the password box.
    QTest::newRow("company in other case") << "merkez"
                                           << "ayse" << kPassword << ""
                                           << "sifre" << false;
    QTest::newRow("unknown company") << "Yok"
                                     << "ayse" << kPassword << ""
                                     << "sifre" << false;
    QTest::newRow("empty name") << "Merkez"
                                << "" << kPassword << ""
                                << "sifre" << false;
    QTest::newRow("empty password") << "Merkez"
                                    << "ayse"
                                    << ""
                                    << ""
                                    << "sifre" << false;
    // User names are matched case-sensitively: "Ayse" is refused as a wrong user name and the
    // focus moves back to the name box.
    QTest::newRow("name in other case") << "Merkez"
                                        << "Ayse" << kPassword << "Yanlış Kullanıcı Adı"
                                        << "kullanici" << false;
    QTest::newRow("unknown name") << "Merkez"
                                  << "veli" << kPassword << "Yanlış Kullanıcı Adı"
                                  << "kullanici" << false;
    QTest::newRow("password in other case") << "Merkez"
                                            << "ayse"
                                            << "sır-123"
                                            << "Yanlış Şifre"
                                            << "sifre" << false;
    // bos has an empty stored password: "x" is refused as a wrong password, and an empty box is
    // refused too, without a message.
    QTest::newRow("user without password") << "Merkez"
                                           << "bos"
                                           << "x"
                                           << "Yanlış Şifre"
                                           << "sifre" << false;
    QTest::newRow("user without password, empty box") << "Merkez"
                                                      << "bos"
                                                      << ""
                                                      << ""
                                                      << "sifre" << false;
}

void TestGiris::login()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, secret);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, loggedIn);
    // Created before the run so it catches every message from start to the end of the test.
    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    run->fill(company, user, secret);
    // The focus is put in the password box so the Return below is handled there, as after typing.
    run->login->ed_sifre->setFocus();
    QTest::keyClick(run->login->ed_sifre, Qt::Key_Return);

    // Exactly one message with the expected text, or none at all; a message's title is then
    // checked as well.
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
    if (!message.isEmpty())
        QCOMPARE(recorder.messages().first().title, "Uyarı");
    QCOMPARE(run->login->mainWindow() != nullptr, loggedIn);
    // The company database is open exactly when the login went through.
    QCOMPARE(run->context.dm->IBDatabase.isOpen(), loggedIn);
    if (loggedIn) {
        QCOMPARE(run->login->result(), int(QDialog::Accepted));
        QCOMPARE(run->context.dmFirma->currentUserFullName(), "Ayşe Yılmaz");
        QVERIFY(run->context.dmFirma->isAdministrator());
        QCOMPARE(run->context.dmFirma->Tbl_Firmalar.value("FIRMA_KODU").toString(), "Merkez");
        return;
    }
    QVERIFY(run->login->isVisible());
    // Only for a refused login: kullanici means the name box, any other value the password box.
    QWidget *expected = focus == "kullanici" ? static_cast<QWidget *>(run->login->ed_kullanici)
                                             : static_cast<QWidget *>(run->login->ed_sifre);
    QVERIFY(expected->hasFocus());
}

void TestGiris::keys()
{
    LoginRun *run = newRun();
    QVERIFY(run->start());
    TFrm_Giris &w = *run->login;
    // Return in the company box moves on to the name box; Up and Down then move between the three
    // boxes.
    QTest::keyClick(w.cb_firma->lineEdit(), Qt::Key_Return);
    QVERIFY(w.ed_kullanici->hasFocus());
    QTest::keyClick(w.ed_kullanici, Qt::Key_Up);
    QVERIFY(w.cb_firma->lineEdit()->hasFocus());
    w.ed_kullanici->setFocus();
    QTest::keyClick(w.ed_kullanici, Qt::Key_Down);
    QVERIFY(w.ed_sifre->hasFocus());
    QTest::keyClick(w.ed_sifre, Qt::Key_Up);
    QVERIFY(w.ed_kullanici->hasFocus());
    // Key_Enter, the keypad key, moves on like Return does.
    QTest::keyClick(w.ed_kullanici, Qt::Key_Enter);
    QVERIFY(w.ed_sifre->hasFocus());
    // With the name box disabled, Enter in the company box presses "Tamam".
    w.ed_kullanici->setEnabled(false);
    run->fill("Merkez", "ayse", kPassword);
    w.cb_firma->setFocus();
    QTest::keyClick(w.cb_firma->lineEdit(), Qt::Key_Return);
    QVERIFY(w.mainWindow());
}

void TestGiris::demoLineOnlyWhileTheDemoPasswordOpens_data()
{
    // An empty adminPassword inserts no admin row at all.
    QTest::addColumn<QString>("adminPassword"); // empty: no user "admin"
    QTest::addColumn<bool>("shown");
    QTest::newRow("demonstration") << "admin" << true;
    QTest::newRow("password changed") << "Yeni-Sifre-1" << false;
    QTest::newRow("no admin user") << QString() << false;
}

void TestGiris::demoLineOnlyWhileTheDemoPasswordOpens()
{
    QFETCH(QString, adminPassword);
    QFETCH(bool, shown);
    auto &catalogue = test::TestDatabases::instance().catalogue();
    const auto removeAdmin = [&catalogue] {
        Transaction tr(&catalogue, "t");
        Query::exec(&tr, "delete from KULLANICI where KULLANICI_ADI = 'admin'");
        tr.commit();
    };
    // The guard deletes the admin row even when a QVERIFY returns early, so later tests see only
    // ayse and bos; the delete does nothing in the "no admin user" row.
    const auto cleanup = qScopeGuard(removeAdmin);
    if (!adminPassword.isEmpty()) {
        Transaction tr(&catalogue, "t");
        Query::exec(&tr, "insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values ('admin', :S, 'True')",
                    {{"S", password::hash(adminPassword)}});
        tr.commit();
    }
    LoginRun *run = newRun();
    QVERIFY(run->start());
    QCOMPARE(run->login->lb_ornek->isVisible(), shown);
    // The text is checked whether or not the line is shown.
    QCOMPARE(run->login->lb_ornek->text(), "Örnek veri: admin / admin");
    if (shown)
        QVERIFY(run->login->geometry().contains(run->login->lb_ornek->geometry().translated(run->login->pos())));
}

void TestGiris::rememberedLoginHoldsATokenNotThePassword()
{
    {
        LoginRun *run = newRun();
        QVERIFY(run->start());
        run->fill("Merkez", "ayse", kPassword, true);
        run->login->bt_tamam->click();
        QVERIFY(run->login->mainWindow());
    }
    // A remembered login stores the company, the user and a SIFRE value in Acilis.ini.
    QCOMPARE(acilis("ANIMSA"), "True");
    QCOMPARE(acilis("FIRMA"), "Merkez");
    QCOMPARE(acilis("KULLANICI"), "ayse");
    QVERIFY(!acilis("SIFRE").isEmpty());
    QFile file(m_programDir.filePath("Ayarlar/Acilis.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString raw = QString::fromUtf8(file.readAll());
    // The file holds neither the password nor its Sifre_Kodla encoding.
    QVERIFY(!raw.contains(kPassword));
    QVERIFY(!raw.contains(Sifre_Kodla(kPassword)));
    QVERIFY(Sifre_Coz(acilis("SIFRE")) != kPassword);
    // The decoded SIFRE is not the password; it is a token whose hash is kept in ANIMSA_OZET.
    QVERIFY(password::verify(Sifre_Coz(acilis("SIFRE")), storedToken().toString()));

    // The next start opens filled in with the focus on "Tamam": one Enter logs in.
    LoginRun *run = newRun();
    // newRun has destroyed the first run; this second start reads the Acilis.ini the first one
    // wrote.
    QVERIFY(run->start());
    QVERIFY(run->login->cb_animsa->isChecked());
    QCOMPARE(run->login->cb_firma->currentText(), "Merkez");
    QCOMPARE(run->login->ed_kullanici->text(), "ayse");
    QVERIFY(run->login->bt_tamam->hasFocus());
    QTest::keyClick(run->login->bt_tamam, Qt::Key_Return);
    QVERIFY(run->login->mainWindow());
}

void TestGiris::loginWithoutRememberingForgets()
{
    // A remembered login followed by one that is not remembered; the second must clear what the
    // first stored.
    for (bool remember : {true, false}) {
        LoginRun *run = newRun();
        QVERIFY(run->start());
        run->fill("Merkez", "ayse", kPassword, remember);
        run->login->bt_tamam->click();
        QVERIFY(run->login->mainWindow());
    }
    QCOMPARE(acilis("ANIMSA"), "False");
    QCOMPARE(acilis("FIRMA"), "");
    QCOMPARE(acilis("KULLANICI"), "");
    QCOMPARE(acilis("SIFRE"), "");
    // The token in the catalogue is removed as well, not only the file's copy.
    QVERIFY(storedToken().isNull());
}

void TestGiris::passwordChangeEndsRememberedLogin()
{
    {
        LoginRun *run = newRun();
        QVERIFY(run->start());
        run->fill("Merkez", "ayse", kPassword, true);
        run->login->bt_tamam->click();
        QVERIFY(run->login->mainWindow());
    }
    auto &catalogue = test::TestDatabases::instance().catalogue();
    {
        Transaction tr(&catalogue, "t");
        const QVariant id = Query::scalar(&tr, "select ID from KULLANICI where KULLANICI_ADI = 'ayse'");
        // Changing the password through setUserPassword happens outside any login window, between
        // the two runs.
        setUserPassword(tr, id, "yeni");
        tr.commit();
    }
    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    // After the change, the user name is still offered but the password box is empty and the focus
    // is not on Tamam.
    QCOMPARE(run->login->ed_kullanici->text(), "ayse");
    QVERIFY(run->login->ed_sifre->text().isEmpty());
    QVERIFY(!run->login->bt_tamam->hasFocus());
    // Even the old token typed by hand no longer opens the door.
    run->login->ed_sifre->setText(Sifre_Coz(acilis("SIFRE")));
    run->login->bt_tamam->click();
    QCOMPARE(recorder.texts(), QStringList {"Yanlış Şifre"});
    QVERIFY(!run->login->mainWindow());

    // Gives ayse kPassword back, so the tests that follow can still log in.
    Transaction tr(&catalogue, "t");
    setUserPassword(tr, Query::scalar(&tr, "select ID from KULLANICI where KULLANICI_ADI = 'ayse'"), kPassword);
    tr.commit();
}

void TestGiris::rememberedTokenIsCheckedAtTamam_data()
{
    // "new token" stores the hash of a fresh random token, "no token" clears ANIMSA_OZET, and
    // "user" types another name over ayse.
    QTest::addColumn<QString>("change"); // made while the filled-in window waits for "Tamam"
    QTest::newRow("another login took a new token") << "new token";
    QTest::newRow("remembering was ended") << "no token";
    QTest::newRow("another user typed") << "user";
}

void TestGiris::rememberedTokenIsCheckedAtTamam()
{
    QFETCH(QString, change);
    {
        LoginRun *run = newRun();
        QVERIFY(run->start());
        run->fill("Merkez", "ayse", kPassword, true);
        run->login->bt_tamam->click();
        QVERIFY(run->login->mainWindow());
    }
    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    // The window starts filled in from the remembered login; the change below comes after that, so
    // only the check made at Tamam can catch it.
    QVERIFY(!run->login->ed_sifre->text().isEmpty());
    QVERIFY(run->login->bt_tamam->hasFocus());
    if (change == "user") {
        // Typing bos over ayse while the box keeps ayse's token: the token opens only for the user
        // it was made for.
        run->login->ed_kullanici->selectAll();
        QTest::keyClicks(run->login->ed_kullanici, "bos");
    } else {
        auto &catalogue = test::TestDatabases::instance().catalogue();
        Transaction tr(&catalogue, "t");
        Query::exec(&tr, "update KULLANICI set ANIMSA_OZET = :OZET where KULLANICI_ADI = 'ayse'",
                    {{"OZET", change == "new token" ? QVariant(password::hash(password::randomToken())) : QVariant()}});
        tr.commit();
    }
    run->login->bt_tamam->click();
    QCOMPARE(recorder.texts(), QStringList {"Yanlış Şifre"});
    QVERIFY(!run->login->mainWindow());
    QVERIFY(run->login->isVisible());
}

// Built without newRun and never shown; prepare alone must fail on a data folder without
// FIRMA.FDB.
void TestGiris::missingCatalogueIsExplained()
{
    test::MessageRecorder recorder;
    QTemporaryDir empty;
    LoginRun run(m_programDir.path(), empty.path());
    QVERIFY(!run.login->prepare());
    QCOMPARE(recorder.messages().size(), 1);
    // The one message names the full path it looked for and the Veri Tabani Yol setting to
    // correct.
    QVERIFY(recorder.texts().first().contains(empty.filePath("FIRMA.FDB")));
    QVERIFY(recorder.texts().first().contains("Veri Tabani Yol"));
}

void TestGiris::readableServerPasswordIsPointedOut_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("programGroup"); // the file's group is the program's (KASIVA_GRUP)
    // A warning is expected when a password is set and others or the group can read the file,
    // except 0640 when the file's group is the program's; 0600 and a file without a password never
    // warn.
    QTest::newRow("0644") << "masterkey" << 0644 << true << false;
    QTest::newRow("0640") << "masterkey" << 0640 << true << false;
    QTest::newRow("0604") << "masterkey" << 0604 << true << false;
    QTest::newRow("0600") << "masterkey" << 0600 << false << false;
    QTest::newRow("no password, 0644") << "" << 0644 << false << false;
    // The main machine's /etc/kasiva/Db_Ayar.ini, as kasiva-kurulum --sunucu leaves it.
    QTest::newRow("0640, the program's group") << "masterkey" << 0640 << false << true;
    QTest::newRow("0644, the program's group") << "masterkey" << 0644 << true << true;
}

// Db_Ayar.ini with the server's password, readable by others: one warning at start
// that names the file and says how to close it; the login goes on.
void TestGiris::readableServerPasswordIsPointedOut()
{
    QFETCH(QString, password);
    QFETCH(int, permissions);
    QFETCH(bool, warned);
    QFETCH(bool, programGroup);
    const QString path = m_programDir.filePath("Ayarlar/Db_Ayar.ini");
    IniFile ini(path);
    ini.setValue("DB_YOL", "Veri Tabani Yol", "127.0.0.1:" + test::TestDatabases::instance().folder());
    ini.setValue("DB_YOL", "Kullanici", "SYSDBA");
    if (!password.isEmpty())
        ini.setValue("DB_YOL", "Sifre", password);
    QVERIFY(ini.save());
    // The row's mode is set after the save and before the run starts, so the login sees exactly
    // these permissions.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(permissions)) == 0);
    // Removes the file and the group variable even when a check fails early, so later runs see
    // neither.
    const auto cleanup = qScopeGuard([&path] {
        QFile::remove(path);
        qunsetenv("KASIVA_GRUP");
    });
    if (programGroup) {
        // A group of every Debian system stands in for the program's.
        qputenv("KASIVA_GRUP", "daemon");
        // uid_t(-1) keeps the owner and changes only the group; without the right to do that the
        // row is skipped.
        if (::chown(QFile::encodeName(path).constData(), uid_t(-1), getgrnam("daemon")->gr_gid) != 0)
            QSKIP("giving the file to another group needs root");
    }

    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    if (!warned) {
        QCOMPARE(recorder.texts(), QStringList());
        return;
    }
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
    const QString text = recorder.texts().first();
    // The text must contain the path in native form and the chmod 600 command; on failure the
    // whole text is printed.
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains("chmod 600"), qPrintable(text));
}

void TestGiris::missingCompanyDatabaseKeepsTheWindow()
{
    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    // Sube's DATA_YOL is OLMAYAN, for which no database file exists.
    run->fill("Sube", "ayse", kPassword);
    run->login->bt_tamam->click();
    QCOMPARE(recorder.messages().size(), 1);
    // The message names the company database file it looked for and the DATA_YOL field that points
    // there.
    QVERIFY(recorder.texts().first().contains("OLMAYAN.Fdb"));
    QVERIFY(recorder.texts().first().contains("DATA_YOL"));
    QVERIFY(!run->login->mainWindow());
    QVERIFY(run->login->isVisible());
    QVERIFY(!run->context.dm->IBDatabase.isOpen());
}

void TestGiris::unreadableCompanyDatabaseKeepsTheWindow()
{
    // A company database without its basket table: it opens, but the till cannot be prepared.
    Database broken;
    // createCompany makes a full company database named BOZUK.Fdb, the file behind Bozuk's
    // DATA_YOL; dropping TMP_SATIS leaves the rest of it in place.
    broken.open(test::TestDatabases::instance().createCompany("BOZUK.Fdb"));
    broken.executeScript("DROP TABLE TMP_SATIS;");
    broken.close();

    test::MessageRecorder recorder;
    LoginRun *run = newRun();
    QVERIFY(run->start());
    run->fill("Bozuk", "ayse", kPassword);
    run->login->bt_tamam->click();
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
    // The missing table is named in the message's detail, not its main text.
    QVERIFY(recorder.messages().first().detail.contains("TMP_SATIS"));
    QVERIFY(!run->login->mainWindow());
    QVERIFY(run->login->isVisible());
    const QWidgetList windows = QApplication::topLevelWidgets();
    // No main window may be left among the top-level widgets, not even a hidden one.
    QVERIFY(
        std::none_of(windows.cbegin(), windows.cend(), [](QWidget *w) { return qobject_cast<TFrm_Ana_Form *>(w); }));
}

void TestGiris::cancelOpensNoCompany()
{
    LoginRun *run = newRun();
    QVERIFY(run->start());
    run->fill("Merkez", "ayse", kPassword);
    // Cancelling after a complete fill still opens no company.
    run->login->bt_iptal->click();
    QCOMPARE(run->login->result(), int(QDialog::Rejected));
    QVERIFY(!run->login->mainWindow());
    QVERIFY(!run->context.dm->IBDatabase.isOpen());
}

void TestGiris::encodingRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Covers zero to three bytes of input, so each way a byte count can end within six-bit groups
    // is tested.
    QTest::newRow("empty") << "";
    QTest::newRow("one character") << "a";
    QTest::newRow("three characters") << "abc";
    QTest::newRow("hex token") << "0f3a9bc27e";
    QTest::newRow("Turkish letters") << "şifreÇİĞ";
}

void TestGiris::encodingRoundTrip()
{
    QFETCH(QString, text);
    const QString encoded = Sifre_Kodla(text);
    // Six bits per character with no padding: "a" is 1 byte, so (8 + 5) / 6 = 2 characters; "abc"
    // gives (24 + 5) / 6 = 4; the empty string gives 0.
    QCOMPARE(encoded.size(), (text.toUtf8().size() * 8 + 5) / 6);
    // None of these characters appear, so the value can be kept in an ini line.
    QVERIFY(!encoded.contains('=') && !encoded.contains(' ') && !encoded.contains(';'));
    QCOMPARE(Sifre_Coz(encoded), text);
}

void TestGiris::decodingStopsOutsideTheAlphabet()
{
    const QString encoded = Sifre_Kodla("abcdef");
    // "abcdef" encodes to 8 characters; decoding stops at the '*' after the first 4, whose 24 bits
    // hold "abc", and a lone '*' yields nothing.
    QCOMPARE(Sifre_Coz(encoded.left(4) + '*' + encoded.mid(4)), "abc");
    QCOMPARE(Sifre_Coz("*"), "");
}

KASIVA_TEST_MAIN(TestGiris)
#include "tst_giris.moc"
