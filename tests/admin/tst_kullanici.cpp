// The user window in the logged-in main window: adding, changing and deleting users
// over the real catalogue, the refusals, and the administrator check that follows a
// change of the logged-in user's own flag at once.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul_firma.h"
#include "kayit_editoru.h"
#include "kullanici.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "password.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"
#include "user_accounts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kasiva;

// Each slot logs in through m_main as the user it needs. init puts the catalogue back first, so
// added or deleted users do not carry over into the next slot.
class TestKullanici : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void addedUserIsCommittedWithHashedPassword();
    void refusals_data();
    void refusals();
    void emptyPasswordKeepsTheOldOne();
    void newPasswordEndsRememberedLogin();
    void vazgecDropsTheNewRow();
    void deletion_data();
    void deletion();
    void deletionAfterEarlierRowKeepsCurrentUser();
    void lastUserIsNotDeleted();
    void ownFlagRemovedRefusesGuardedCommandsAtOnce();
    void notAdministratorUnlessExactlyTrue_data();
    void notAdministratorUnlessExactlyTrue();
    void kapatAsksAboutPendingEdit();

private:
    // Opens the window from the command bar and runs the steps on it.
    test::ModalRun openWindow(const std::function<void(TFrm_Kullanici &)> &steps);
    // Selects a user of the list by name.
    static void select(TFrm_Kullanici &window, const QString &name);
    // The catalogue as another program sees it: committed rows only.
    static QString users(const QString &columns = "KULLANICI_ADI, YONETICI");
    // The column text is pasted into the SQL, so an expression such as count(*) works as well. It
    // reads in a read-only transaction of its own, so it sees committed rows only.
    static QVariant userValue(const QString &name, const QString &column);
    // Commits at once. YONETICI is stored exactly as given, which
    // notAdministratorUnlessExactlyTrue relies on. ADI_SOYADI gets the name too.
    static void addUser(const QString &name, const QString &yonetici);

    // The logged-in main window the user window is opened from. cleanup stops it after every slot.
    test::MainWindow m_main;
};

void TestKullanici::init()
{
    test::LoggedIn::prepareCatalogue();
}

void TestKullanici::cleanup()
{
    m_main.stop();
}

QString TestKullanici::users(const QString &columns)
{
    // Rows come in ID order, joined by ',', with the fields of each row joined by '|'. For
    // example, "buyuk|TRUE,mudur|True".
    return test::rowsOf(test::TestDatabases::instance().catalogue(),
                        "select " + columns + " from KULLANICI order by ID", u",");
}

QVariant TestKullanici::userValue(const QString &name, const QString &column)
{
    Transaction tr(&test::TestDatabases::instance().catalogue(), "read", Transaction::Mode::ReadOnly);
    return Query::scalar(&tr, "select " + column + " from KULLANICI where KULLANICI_ADI = :AD", {{"AD", name}});
}

void TestKullanici::addUser(const QString &name, const QString &yonetici)
{
    Transaction tr(&test::TestDatabases::instance().catalogue(), "setup");
    Query::exec(&tr, "insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) values (:AD, :Y, :AD)",
                {{"AD", name}, {"Y", yonetici}});
    tr.commit();
}

test::ModalRun TestKullanici::openWindow(const std::function<void(TFrm_Kullanici &)> &steps)
{
    return test::runModal<TFrm_Kullanici>([&] { m_main.window()->command("Kullanıcı Tanımları")->trigger(); }, steps);
}

void TestKullanici::select(TFrm_Kullanici &window, const QString &name)
{
    Dataset &tbl = *window.grid->dataset();
    // locate moves the grid's current row. If it fails, the check reports the name it looked for.
    QVERIFY2(tbl.locate("KULLANICI_ADI", name), qPrintable(name));
}

void TestKullanici::addedUserIsCommittedWithHashedPassword()
{
    QVERIFY(m_main.start("yonetici"));
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        // While browsing, the editor is disabled and Kapat is enabled. Ekle swaps both and moves
        // the tabs to page 1.
        QVERIFY(!w.editor->isEnabled());
        QVERIFY(w.bt_kapat->isEnabled());
        w.bt_ekle->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Adding);
        QCOMPARE(w.sayfalar->currentIndex(), 1);
        QVERIFY(w.editor->isEnabled());
        QVERIFY(!w.bt_kapat->isEnabled());
        QVERIFY(!w.cb_yonetici->isChecked());
        QTest::keyClicks(w.ed_kullanici_adi, "ayse");
        QTest::keyClicks(w.ed_sifre, "gizli1");
        w.editor->setText("ADI_SOYADI", "Ayşe Kaya");
        w.editor->setText("GSM_NO", "(532)123-4567");
        w.bt_kaydet->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Browsing);
        QCOMPARE(w.sayfalar->currentIndex(), 0);
        QVERIFY(w.bt_kapat->isEnabled());
        QVERIFY(!w.bt_kaydet->isEnabled());
        // Committed while the window is still open.
        QCOMPARE(users("KULLANICI_ADI, YONETICI, ADI_SOYADI, GSM_NO").split(',').last(),
                 "ayse|False|Ayşe Kaya|(532)123-4567");
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList());
    // The password is stored only as an argon2id hash, which must verify against the typed text.
    const QString hash = userValue("ayse", "SIFRE").toString();
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(password::verify("gizli1", hash));
}

void TestKullanici::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // The text must match exactly, including its double space.
    QTest::newRow("no name") << ""
                             << "x"
                             << "Kullanıcı Adı ve Şifre  Boş Bırakılamaz !";
    // A new user needs a password. A change does not, as emptyPasswordKeepsTheOldOne shows.
    QTest::newRow("no password for a new user") << "ali"
                                                << ""
                                                << "Kullanıcı Adı ve Şifre  Boş Bırakılamaz !";
    // "kasiyer" is already in the prepared catalogue.
    QTest::newRow("name taken") << "kasiyer"
                                << "x"
                                << "\"kasiyer\" kullanıcı adı başka bir kullanıcıda var. Başka bir ad giriniz.";
}

void TestKullanici::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QVERIFY(m_main.start("yonetici"));
    const QString before = users();
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        w.bt_ekle->click();
        QTest::keyClicks(w.ed_kullanici_adi, name);
        QTest::keyClicks(w.ed_sifre, password);
        w.bt_kaydet->click();
        // The message appears during the save itself, before Vazgec is clicked.
        QCOMPARE(recorder.texts(), QStringList {message});
        QCOMPARE(recorder.messages().first().title, QString("Bilgi"));
        // Still editing, the name box focused.
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Adding);
        QVERIFY(w.ed_kullanici_adi->hasFocus());
        w.bt_vazgec->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    // A refused save commits nothing.
    QCOMPARE(users(), before);
}

void TestKullanici::emptyPasswordKeepsTheOldOne()
{
    {
        Transaction tr(&test::TestDatabases::instance().catalogue(), "setup");
        // Gives kasiyer a stored hash that the test can check is kept unchanged.
        setUserPassword(tr, userValue("kasiyer", "ID"), "eski");
        tr.commit();
    }
    const QString hash = userValue("kasiyer", "SIFRE").toString();
    QVERIFY(m_main.start("yonetici"));
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        select(w, "kasiyer");
        w.bt_degistir->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Changing);
        // The stored hash never reaches the editor.
        QCOMPARE(w.ed_sifre->text(), QString());
        QCOMPARE(w.ed_kullanici_adi->text(), QString("kasiyer"));
        w.editor->setText("GOREVI", "Kasa");
        w.bt_kaydet->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(userValue("kasiyer", "GOREVI").toString(), QString("Kasa"));
    // An empty password box on a change leaves the stored hash as it was.
    QCOMPARE(userValue("kasiyer", "SIFRE").toString(), hash);
}

void TestKullanici::newPasswordEndsRememberedLogin()
{
    {
        Transaction tr(&test::TestDatabases::instance().catalogue(), "setup");
        // Puts a value in ANIMSA_OZET so the test can see a new password clear it.
        Query::exec(&tr, "update KULLANICI set ANIMSA_OZET = 'x' where KULLANICI_ADI = 'kasiyer'");
        tr.commit();
    }
    QVERIFY(m_main.start("yonetici"));
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        select(w, "kasiyer");
        w.bt_degistir->click();
        QTest::keyClicks(w.ed_sifre, "yeni");
        w.bt_kaydet->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QVERIFY(password::verify("yeni", userValue("kasiyer", "SIFRE").toString()));
    QVERIFY(userValue("kasiyer", "ANIMSA_OZET").isNull());
}

void TestKullanici::vazgecDropsTheNewRow()
{
    QVERIFY(m_main.start("yonetici"));
    const QString before = users();
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        // The row count is taken before Ekle, so the test can show that Vazgec removes the new row
        // from the grid and does not just leave it unsaved.
        const int rows = w.grid->dataset()->recordCount();
        w.bt_ekle->click();
        QTest::keyClicks(w.ed_kullanici_adi, "gecici");
        QTest::keyClicks(w.ed_sifre, "x");
        w.bt_vazgec->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Browsing);
        QCOMPARE(w.grid->dataset()->recordCount(), rows);
        QVERIFY(w.bt_kapat->isEnabled());
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(users(), before);
}

void TestKullanici::deletion_data()
{
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    // The same question text is used by every row that asks before deleting.
    const QString ask = "Kullanıcı kaydını silmek istiyor musunuz ?";
    QTest::newRow("confirmed") << "yonetici"
                               << "kasiyer" << true << QStringList {ask} << true;
    QTest::newRow("answered no") << "yonetici"
                                 << "kasiyer" << false << QStringList {ask} << false;
    // Deleting the logged-in user is refused with its own message, without asking, so the queued
    // answer is never used.
    QTest::newRow("self") << "yonetici"
                          << "yonetici" << true << QStringList {"Oturumu açık olan kullanıcı silinemez !"} << false;
    // mudur is also an administrator and may delete yonetici.
    QTest::newRow("another administrator") << "mudur"
                                           << "yonetici" << true << QStringList {ask} << true;
}

void TestKullanici::deletion()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, target);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    // mudur is added for every row, so the last row can log in as mudur.
    addUser("mudur", "True");
    QVERIFY(m_main.start(loggedIn));
    test::MessageRecorder recorder;
    // The queued answer is given to the next question the window asks.
    recorder.queueAnswer(answer);
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        select(w, target);
        w.bt_sil->click();
        // Committed on confirmation, before the window closes.
        QCOMPARE(userValue(target, "count(*)").toInt(), deleted ? 0 : 1);
        QCOMPARE(w.grid->dataset()->locate("KULLANICI_ADI", target), !deleted);
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), messages);
    // The checks on the question only apply when the first message was a question. The self row
    // shows a plain message instead.
    if (!recorder.messages().isEmpty() && recorder.messages().first().kind == messages::Kind::Question) {
        QCOMPARE(recorder.messages().first().defaultButton, messages::Default::No);
        QCOMPARE(recorder.messages().first().title, QString("Bilgi"));
    }
}

void TestKullanici::deletionAfterEarlierRowKeepsCurrentUser()
{
    // The current user is the last row; deleting rows before it moves its position.
    addUser("mudur", "True");
    QVERIFY(m_main.start("mudur"));
    TFrm_DataModule_Firma &firma = *m_main.context().dmFirma;
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        // Both rows come before mudur in ID order, so each deletion moves the current user's
        // position.
        for (const QString &name : QStringList {"yonetici", "kasiyer"}) {
            select(w, name);
            w.bt_sil->click();
        }
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    // Only buyuk and mudur are left. The row of the logged-in user is not lost.
    QCOMPARE(users(), QString("buyuk|TRUE,mudur|True"));
    // The data module's user row still points at mudur after both shifts, so the administrator
    // check reads mudur's flag.
    QCOMPARE(firma.Tbl_Kullanicilar.value("KULLANICI_ADI").toString(), QString("mudur"));
    QVERIFY(firma.isAdministrator());
}

void TestKullanici::lastUserIsNotDeleted()
{
    {
        Transaction tr(&test::TestDatabases::instance().catalogue(), "setup");
        // yonetici is left as the only user.
        Query::exec(&tr, "delete from KULLANICI where KULLANICI_ADI <> 'yonetici'");
        tr.commit();
    }
    QVERIFY(m_main.start("yonetici"));
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        // Nothing is selected, so the single remaining row is the current one.
        w.bt_sil->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Tek Kullanıcıda Silme İşlemi Yapılamaz !"});
    QCOMPARE(users(), QString("yonetici|True"));
}

void TestKullanici::ownFlagRemovedRefusesGuardedCommandsAtOnce()
{
    QVERIFY(m_main.start("yonetici"));
    test::MessageRecorder recorder;
    // The last administrator keeps his flag.
    auto run = openWindow([&](TFrm_Kullanici &w) {
        select(w, "yonetici");
        w.bt_degistir->click();
        w.cb_yonetici->setChecked(false);
        w.bt_kaydet->click();
        // The refused save keeps the window in Changing. Vazgec is needed before Kapat.
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Changing);
        w.bt_vazgec->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Son yönetici kullanıcının \"Yönetici\" yetkisi kaldırılamaz !"});
    QCOMPARE(userValue("yonetici", "YONETICI").toString(), QString("True"));

    // With another administrator he may give it up, and is refused from the next command on.
    addUser("mudur", "True");
    // The messages from the first round are cleared, so the checks below see only the second.
    recorder.clear();
    run = openWindow([&](TFrm_Kullanici &w) {
        select(w, "yonetici");
        w.bt_degistir->click();
        w.cb_yonetici->setChecked(false);
        w.bt_kaydet->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Browsing);
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList());
    // The logged-in user's flag is read again at once after the save, without a new login.
    QVERIFY(!m_main.context().dmFirma->isAdministrator());
    // The steps are empty, because the command refuses before any window appears and run.opened
    // stays false.
    run = openWindow({});
    QVERIFY(!run.opened);
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
}

void TestKullanici::notAdministratorUnlessExactlyTrue_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("administrator");
    // Only the exact text "True" makes a user an administrator. Other spellings, "False" and empty
    // text all deny the command.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("TRUE") << "TRUE" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
}

void TestKullanici::notAdministratorUnlessExactlyTrue()
{
    QFETCH(QString, flag);
    QFETCH(bool, administrator);
    // The user is added with the flag under test, and the main window logs in as it.
    addUser("deneme", flag);
    QVERIFY(m_main.start("deneme"));
    test::MessageRecorder recorder;
    const auto run = openWindow([](TFrm_Kullanici &w) { w.bt_kapat->click(); });
    // The window opens only for an administrator. Everyone else gets just the refusal.
    QCOMPARE(run.opened, administrator);
    QCOMPARE(recorder.texts(), administrator ? QStringList() : QStringList {"Yetkiniz Yok !"});
}

void TestKullanici::kapatAsksAboutPendingEdit()
{
    QVERIFY(m_main.start("yonetici"));
    test::MessageRecorder recorder;
    // The queued yes answers the question about saving the pending change.
    recorder.queueAnswer(true);
    const auto run = openWindow([&](TFrm_Kullanici &w) {
        select(w, "kasiyer");
        w.bt_degistir->click();
        w.editor->setText("TEL", "0212 555 00 00");
        // Kapat is disabled while editing; the window's own close path still asks.
        w.Kapat();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList {"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"});
    // The yes answer committed the pending TEL before the window closed.
    QCOMPARE(userValue("kasiyer", "TEL").toString(), QString("0212 555 00 00"));
}

KASIVA_TEST_MAIN(TestKullanici)
#include "tst_kullanici.moc"
