// The company window: a new company gets a database of its own, which the login lists
// and opens; refusals leave no file behind; changes reach the report channels.

#include "ana_form.h"
#include "app_context.h"
#include "app_error.h"
#include "application.h"
#include "data_files.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "db_error.h"
#include "firma.h"
#include "giris.h"
#include "kayit_editoru.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "report_source.h"
#include "test_databases.h"
#include "transaction.h"
#include "user_accounts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kasiva;

// Each slot runs against the shared test databases. init and cleanup put the catalogue back and
// stop the main window around every slot, so one slot's companies, files and logins do not carry
// over into the next.
class TestFirma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newCompanyHasItsOwnDatabase();
    void sameSecondGivesOwnNames();
    void refusalsMakeNoFile_data();
    void refusalsMakeNoFile();
    void missingTemplateSavesNothing();
    void changeReachesReportChannels();
    void databaseName();

private:
    // The main window's context is first pointed at settings(), so the company window creates its
    // files where databaseCount and databaseAnswers look. The window is then opened through its
    // command, and the steps run while it is modal.
    test::ModalRun openWindow(const std::function<void(TFrm_Firma &)> &steps);
    // The settings a program of this test uses: the temporary folder, locally or through the server.
    static DbSettings settings();
    // Runs the query on the catalogue and returns its rows as one string, with the rows joined by
    // ',' and the fields by '|' (the tests split on '|'). This reads only committed data, as
    // another program would see it.
    static QString catalogueRows(const QString &sql);
    // Counts the database files directly in the temporary folder, in three spellings of the
    // extension. Bos_Data is a subfolder, so the template inside it is never counted.
    static int databaseCount();
    // True when a company database of that name can be opened and closed with the test user. It
    // builds the path the same way the login does.
    static bool databaseAnswers(const QString &name);

    // The logged-in main window the company window is opened from. It is started in each test that
    // needs it and stopped in cleanup.
    test::MainWindow m_main;
};

// In server mode the data folder is the directory part of the FIRMA.FDB path, everything before
// its last '/'. For example, "/srv/db/FIRMA.FDB" gives "/srv/db". Locally it is the temporary
// folder itself.
DbSettings TestFirma::settings()
{
    auto &databases = test::TestDatabases::instance();
    DbSettings result;
    const ConnectionParams params = databases.params("FIRMA.FDB");
    result.dataFolder = databases.serverMode() ? params.path.left(params.path.lastIndexOf('/')) : databases.folder();
    result.user = params.user;
    result.password = params.password;
    return result;
}

// Runs once before all slots, so every test finds the template in place.
void TestFirma::initTestCase()
{
    // The template every new local company is copied from.
    auto &databases = test::TestDatabases::instance();
    QVERIFY(QDir(databases.folder()).mkpath("Bos_Data"));
    // The new subfolder gets the same permission bits as the temporary folder it sits in.
    QFile::setPermissions(databases.folder() + "/Bos_Data", QFile::permissions(databases.folder()));
    databases.createCompany("Bos_Data/DATA.FDB");
}

void TestFirma::init()
{
    // Every slot starts from the prepared catalogue. The refusal and change tests rely on the TEST
    // company being in it.
    test::LoggedIn::prepareCatalogue();
}

void TestFirma::cleanup()
{
    // Stopping here also covers slots that stopped the window themselves or never started it.
    m_main.stop();
}

QString TestFirma::catalogueRows(const QString &sql)
{
    return test::rowsOf(test::TestDatabases::instance().catalogue(), sql, u",");
}

int TestFirma::databaseCount()
{
    return int(
        QDir(test::TestDatabases::instance().folder()).entryList({"*.Fdb", "*.FDB", "*.fdb"}, QDir::Files).size());
}

bool TestFirma::databaseAnswers(const QString &name)
{
    // A missing or unreachable file makes open throw DbError, which this function turns into
    // false.
    try {
        const DbSettings s = settings();
        Database database;
        database.open(ConnectionParams(datafiles::companyDatabasePath(s.dataFolder, name), s.user, s.password));
        database.close();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

test::ModalRun TestFirma::openWindow(const std::function<void(TFrm_Firma &)> &steps)
{
    // Setting the context before the trigger matters, because the window reads these settings when
    // it creates a database.
    m_main.context().db = settings();
    return test::runModal<TFrm_Firma>([&] { m_main.window()->command("Şirketim")->trigger(); }, steps);
}

void TestFirma::databaseName()
{
    // The name uses the year, hour, minute and second, but not the month or the day. So 2024-03-01
    // 14:05:09 gives "2024_14_05_09". At midnight each part keeps its two digits and reads "00".
    QCOMPARE(firmaVeritabaniAdi(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))), QString("2024_14_05_09"));
    QCOMPARE(firmaVeritabaniAdi(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0))), QString("2024_00_00_00"));
}

void TestFirma::newCompanyHasItsOwnDatabase()
{
    QVERIFY(m_main.start("yonetici"));
    // The first company has sold something: its generators have moved on.
    {
        // Three rows with distinct barcodes, 100 to 102, are inserted into the first company and
        // committed before the window opens.
        Transaction tr(&test::TestDatabases::instance().company(), "setup");
        for (int i = 0; i < 3; ++i)
            Query::exec(&tr, "insert into STOK (STOK_ADI, BARKOD) values ('Ürün', :B)",
                        {{"B", QString::number(100 + i)}});
        tr.commit();
    }
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Firma &w) {
        // Ekle switches to Adding, disables Kapat until the record is saved or cancelled, and puts
        // the focus on the code box.
        w.bt_ekle->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Adding);
        QVERIFY(!w.bt_kapat->isEnabled());
        QVERIFY(w.ed_firma_kodu->hasFocus());
        QTest::keyClicks(w.ed_firma_kodu, "YENI");
        w.editor->setText("UNVANI", "Yeni Market");
        w.editor->setText("NOTLAR", "İlk satır\nİkinci satır");
        // This one save both creates the company's database and commits its catalogue row. Back in
        // Browsing, Kapat is enabled again.
        w.bt_kaydet->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Browsing);
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    // No message at all means no refusal and no database error was shown.
    QCOMPARE(recorder.texts(), QStringList());
    const QStringList row
        = catalogueRows("select FIRMA_KODU, UNVANI, NOTLAR, DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'YENI'")
              .split('|');
    QCOMPARE(row.mid(0, 3), (QStringList {"YENI", "Yeni Market", "İlk satır\nİkinci satır"}));
    const QString name = row.at(3);
    // The name is year_hh_mm_ss. The optional _N suffix appears when another company already took
    // that second, as sameSecondGivesOwnNames shows.
    QVERIFY2(QRegularExpression("^\\d{4}_\\d\\d_\\d\\d_\\d\\d(_\\d+)?$").match(name).hasMatch(), qPrintable(name));
    QVERIFY(databaseAnswers(name));
    // The main window is stopped before the login below builds a context of its own.
    m_main.stop();

    // The login lists it and opens its own, empty database.
    {
        Transaction tr(&test::TestDatabases::instance().catalogue(), "setup");
        // Gives yonetici the password "1", so the login can be filled in with it.
        setUserPassword(tr, Query::scalar(&tr, "select ID from KULLANICI where KULLANICI_ADI = 'yonetici'"), "1");
        tr.commit();
    }
    // The login writes Ayarlar/Acilis.ini under this folder, which is removed when the test ends.
    QTemporaryDir programDir;
    AppContext context(programDir.path());
    context.db = settings();
    TFrm_Giris login(context);
    // prepare fills the company box from the catalogue, so the new code must appear in it.
    QVERIFY(login.prepare());
    QVERIFY(login.cb_firma->findText("YENI") >= 0);
    login.cb_firma->setEditText("YENI");
    login.ed_kullanici->setText("yonetici");
    login.ed_sifre->setText("1");
    login.bt_tamam->click();
    QVERIFY(login.mainWindow());
    // The login opened the new company's own file, not the first company's.
    QCOMPARE(context.dm->IBDatabase.params().path, datafiles::companyDatabasePath(settings().dataFolder, name));
    Transaction tr(&context.dm->IBDatabase, "check", Transaction::Mode::ReadOnly);
    QCOMPARE(Query::scalar(&tr, "select count(*) from STOK").toInt(), 0);
    QCOMPARE(Query::scalar(&tr, "select count(*) from STOK_HAREKET").toInt(), 0);
    // Its generators start where the template's do, whatever the first company drew.
    QCOMPARE(Query::scalar(&tr, "select gen_id(GEN_STOK_ID, 0) from rdb$database").toLongLong(), 0);
    // It starts with the settings row of every company: money with 2 decimals, quantities
    // with 3 (1,5 kg is not shown as 2), no default VAT rate.
    QCOMPARE(Query::scalar(&tr,
                           "select list(PARA_ONDALIK || '|' || MIKTAR_ONDALIK || '|' || "
                           "coalesce(VARSAYILAN_KDV, '-')) from TANIMLAR")
                 .toString(),
             QString("2|3|-"));
    tr.commit();
    // These read TANIMLAR into the display formats. With the row above, money gets 2 decimals and
    // quantities get 3.
    context.dm->Para_Ondalik();
    context.dm->Miktar_Ondalik();
    QCOMPARE(context.dm->para_ondalik_format.decimals, 2);
    QCOMPARE(context.dm->miktar_ondalik_format.decimals, 3);
    // The remembered login is the user's own.
    QCOMPARE(
        QFile::permissions(programDir.filePath("Ayarlar/Acilis.ini"))
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    // The test owns the main window the login created.
    delete login.mainWindow();
}

void TestFirma::sameSecondGivesOwnNames()
{
    // Each call creates a database file, so the second call sees the first one's name as taken.
    const DbSettings s = settings();
    const QDateTime when(QDate(2031, 5, 6), QTime(7, 8, 9));
    const QString first = yeniFirmaVeritabani(s, when, {});
    const QString second = yeniFirmaVeritabani(s, when, {});
    // Numbering starts at _2 when the name is taken. Here the base name and _2 exist as files and
    // _3 is listed as recorded, so the next free name is _4.
    QCOMPARE(first, QString("2031_07_08_09"));
    QCOMPARE(second, QString("2031_07_08_09_2"));
    // A name another company already records is not given again, even without its file.
    QCOMPARE(yeniFirmaVeritabani(s, when, {"2031_07_08_09_3"}), QString("2031_07_08_09_4"));
    // Both databases that were really created can be opened.
    for (const QString &name : {first, second})
        QVERIFY(databaseAnswers(name));
}

void TestFirma::refusalsMakeNoFile_data()
{
    // Each row gives the typed code and the one message expected. "TEST" is a company in the
    // prepared catalogue.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << ""
                                << "Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.";
    QTest::newRow("code taken") << "TEST"
                                << "\"TEST\" firma kodu başka bir firmada var. Başka bir kod giriniz.";
}

void TestFirma::refusalsMakeNoFile()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QVERIFY(m_main.start("yonetici"));
    // File count and catalogue rows are taken before the window opens, so both can be compared
    // unchanged afterwards.
    const int files = databaseCount();
    const QString before = catalogueRows("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM order by ID");
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Firma &w) {
        w.bt_ekle->click();
        QTest::keyClicks(w.ed_firma_kodu, code);
        w.bt_kaydet->click();
        // A refused save stays in Adding with the focus back on the code box. DATA_YOL is still
        // empty, so no database name was handed out.
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Adding);
        QVERIFY(w.ed_firma_kodu->hasFocus());
        QCOMPARE(w.editor->text("DATA_YOL"), QString());
        // Vazgec leaves Adding first, because Kapat is disabled while editing.
        w.bt_vazgec->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    // Exactly one message: the refusal, and nothing from a database step.
    QCOMPARE(recorder.texts(), QStringList {message});
    QCOMPARE(databaseCount(), files);
    QCOMPARE(catalogueRows("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM order by ID"), before);
}

void TestFirma::missingTemplateSavesNothing()
{
    // Only local folders copy the template, so there is nothing to hide in server mode.
    if (test::TestDatabases::instance().serverMode())
        QSKIP("A server folder makes the database from the script, not from a template file.");
    const QString templ = datafiles::templatePath(test::TestDatabases::instance().folder());
    // Renaming hides the template. The scope guard renames it back even when a failed check
    // returns from the test early.
    QVERIFY(QFile::rename(templ, templ + ".gizli"));
    auto restore = qScopeGuard([&] { QFile::rename(templ + ".gizli", templ); });
    QVERIFY(m_main.start("yonetici"));
    const int files = databaseCount();
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Firma &w) {
        w.bt_ekle->click();
        QTest::keyClicks(w.ed_firma_kodu, "SABLONSUZ");
        w.bt_kaydet->click();
        // The failed save keeps the window in Adding instead of going back to Browsing.
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Adding);
        w.bt_vazgec->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts().size(), 1);
    // Only the start of the message is fixed, so the check does not depend on any text after it.
    QVERIFY2(recorder.texts().first().startsWith("Boş veritabanı şablonu bulunamadı"),
             qPrintable(recorder.texts().first()));
    QCOMPARE(databaseCount(), files);
    // Without a template, neither a file nor a catalogue row is left behind.
    QCOMPARE(catalogueRows("select count(*) from FIRMA_TANIM where FIRMA_KODU = 'SABLONSUZ'"), QString("0"));
}

void TestFirma::changeReachesReportChannels()
{
    QVERIFY(m_main.start("yonetici"));
    const int files = databaseCount();
    AppContext &ctx = m_main.context();
    // After bindCompany, the loop below expects a Fr_Firma channel. F1 is bound directly to the
    // firm table of the data module.
    TFrm_DataModule_Rapor::of(ctx).bindCompany();
    TFrm_DataModule_Rapor::of(ctx).frxReport.bind("F1", &ctx.dmFirma->Tbl_Firmalar);
    test::MessageRecorder recorder;
    const auto run = openWindow([&](TFrm_Firma &w) {
        // locate makes TEST the current row, which Degistir then edits.
        QVERIFY(w.grid->dataset()->locate("FIRMA_KODU", "TEST"));
        w.bt_degistir->click();
        QCOMPARE(w.mode(), KayitPenceresi::Mode::Changing);
        // An existing company shows its stored database name, which changing the record keeps.
        QCOMPARE(w.editor->text("DATA_YOL"), QString("TEST"));
        w.editor->setText("UNVANI", "Test Market Ltd.");
        w.editor->setText("VERGI_NO", "1234567890");
        w.bt_kaydet->click();
        w.bt_kapat->click();
    });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(catalogueRows("select UNVANI, VERGI_NO, DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'TEST'"),
             QString("Test Market Ltd.|1234567890|TEST"));
    // Saving a change creates no new database file.
    QCOMPARE(databaseCount(), files);
    // Both channels read the new title from their current row without being bound again, so the
    // save reached the data they read from.
    for (const QString &channel : {QString("Fr_Firma"), QString("F1")}) {
        const auto source = TFrm_DataModule_Rapor::of(ctx).frxReport.source(channel);
        QVERIFY(source);
        QCOMPARE(source->value(source->currentRow(), "UNVANI").toString(), QString("Test Market Ltd."));
        QCOMPARE(source->value(source->currentRow(), "FIRMA_KODU").toString(), QString("TEST"));
    }
}

KASIVA_TEST_MAIN(TestFirma)
#include "tst_firma.moc"
