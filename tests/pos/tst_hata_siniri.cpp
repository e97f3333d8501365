// The error boundary and the edit sessions: a database error inside a till action or a
// dialog action leaves a usable window whose grid and dataset agree with the database,
// and two editing windows never settle each other's work.

#include "ana_form.h"
#include "application.h"
#include "basket.h"
#include "data_grid.h"
#include "database.h"
#include "datamodul.h"
#include "db_error.h"
#include "kur.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "miktar_giris.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "ozel_barkod.h"
#include "ozelbarkod_kart.h"
#include "query.h"
#include "satis_ekrani.h"
#include "test_databases.h"
#include "transaction.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

const QString kLockMessage = "Bu kayıt şu anda başka bir pencerede ya da başka bir kasada değiştiriliyor. "
                             "Biraz bekleyip işlemi yeniden deneyin.";

// Shorthand for the fixture's rows() helper. The comparisons in this file expect its result as
// text, with rows split by newlines and columns by '|', as in "1\n3" or "31.000000|33.000000".
QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// Another program holding a row: an uncommitted update of it on another attachment.
class RowLock {
public:
    // Opens a transaction named "kilit" on the company database and updates the row to itself.
    // This takes the row's write lock without changing any value, so while the object lives, a
    // program write to that row meets a conflict.
    RowLock(const QString &table, const QVariant &id)
        : m_tr(&test::TestDatabases::instance().company(), "kilit")
    {
        // ID = ID leaves the data as it was, so the later rollback releases only the lock. The
        // table name is pasted into the text and only the id is bound, so only the tests' fixed
        // table names belong here.
        Query::exec(&m_tr, QString("update %1 set ID = ID where ID = :ID").arg(table), {{"ID", id}});
    }
    // Rolling back in the destructor frees the row when the object leaves its scope. The braces
    // around a RowLock therefore decide which steps of a case run against the held row.
    ~RowLock() { m_tr.rollback(); }

private:
    // A transaction of its own, apart from the program's, so the lock sits on a different
    // attachment.
    Transaction m_tr;
};

} // namespace

// Each slot runs between init() and cleanup(). Every case therefore begins with the small shop
// seeded and a KUR row 1 holding USD 30 and EURO 33, and ends with the main window stopped.
class TestHataSiniri : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void lockedLineRemoval();
    void lockedLineQuantityWindow();
    void lockedRatesWindow();
    void twoEditingWindows();
    void unreadableDatabaseClosesMainWindow();
    void engineErrorsInTurkish_data();
    void engineErrorsInTurkish();

private:
    void start();
    // The grid's current row, the dataset's current row and the key of the line there.
    void checkSameRow(const QVariant &key);

    // One main-window fixture serves every case. cleanup() stops it, so the next case's start
    // opens a fresh window.
    test::MainWindow m_main;
    // Only start() sets this. Cases that call m_main.start() directly do not use it.
    SatisEkrani *s = nullptr;
};

void TestHataSiniri::initTestCase()
{
    // Runs once for the whole run, before the first init().
    test::LoggedIn::prepareCatalogue();
}

void TestHataSiniri::init()
{
    test::MainWindow::seedSmallShop();
    Transaction tr(&test::TestDatabases::instance().company(), "setup");
    // KUR row 1 is the row lockedRatesWindow locks and the rates windows edit. It is committed
    // here so the attachment RowLock opens can see it.
    Query::exec(&tr, "insert into KUR (ID, USD, EURO) values (1, 30, 33)");
    tr.commit();
}

void TestHataSiniri::cleanup()
{
    m_main.stop();
}

// A QVERIFY failing here returns from start() only. The calling case goes on running its checks,
// but it is already marked failed.
void TestHataSiniri::start()
{
    QVERIFY(m_main.start());
    s = m_main.satis();
    // Scans in the order 111, 222, 333, so grid row 1 is the line of "222".
    for (const QString &code : QStringList {"111", "222", "333"})
        m_main.scan(code);
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 3);
    // The cashier picks the middle line.
    s->grid->setCurrentIndex(s->grid->model()->index(1, 0));
    // Moving the grid's current index must move the dataset's current row as well. Each case reads
    // the middle line's ID from the dataset right after start().
    QCOMPARE(s->Tbl_TmpSatis.currentRow(), 1);
}

// Checks three things. The dataset is back in Browse, with no insert or edit left over from the
// failed write. The grid and the dataset point at the same row. That row's ID is the one chosen
// before the error.
void TestHataSiniri::checkSameRow(const QVariant &key)
{
    QCOMPARE(s->Tbl_TmpSatis.state(), Dataset::State::Browse);
    QCOMPARE(s->grid->currentIndex().row(), s->Tbl_TmpSatis.currentRow());
    QCOMPARE(s->Tbl_TmpSatis.value("ID"), key);
}

void TestHataSiniri::lockedLineRemoval()
{
    start();
    // The middle line's ID, read before the lock, so the later checks can tell whether the current
    // row moved.
    const QVariant middle = s->Tbl_TmpSatis.value("ID");
    test::MessageRecorder recorder;
    {
        RowLock lock("TMP_SATIS", middle);
        // F9 asks the removal question and then tries to delete the locked line. The expected
        // texts are two messages in this order: the question, then the lock sentence.
        QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
        QCOMPARE(recorder.texts(), (QStringList {"Seçili Ürünü İptal Etmek İstiyor musunuz ?", kLockMessage}));
        // The engine's own words go under the sentence, for whoever helps the shop.
        QVERIFY(recorder.messages().last().detail.contains("deadlock"));
        // The database still holds all three lines, so the failed delete left nothing behind.
        QCOMPARE(rows("select count(*) from TMP_SATIS"), "3");
        QCOMPARE(s->Tbl_TmpSatis.rowCount(), 3);
        checkSameRow(middle);
        // The total is unchanged at 22,00, the sum of all three lines.
        QCOMPARE(s->Ed_Toplam->text(), "22,00 ");
    }
    // The till goes on: the same key now removes the line the cashier chose.
    recorder.clear();
    // The brace has closed, so the RowLock has rolled back, and the same F9 on the same current
    // row now succeeds.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    QCOMPARE(recorder.texts(), QStringList {"Seçili Ürünü İptal Etmek İstiyor musunuz ?"});
    // STOK_ID 1 and 3 remain, so the removed line was the middle one. The total falls from 22,00
    // to 12,00, by that line's 10,00.
    QCOMPARE(rows("select STOK_ID from TMP_SATIS order by ID"), "1\n3");
    QCOMPARE(s->Ed_Toplam->text(), "12,00 ");
    // A scan after the recovery adds a line, showing the basket takes writes again: three rows
    // once more.
    m_main.scan("222");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 3);
}

void TestHataSiniri::lockedLineQuantityWindow()
{
    start();
    const QVariant middle = s->Tbl_TmpSatis.value("ID");
    test::MessageRecorder recorder;
    // The lock is held to the end of the case. The checks after the window closes only read.
    RowLock lock("TMP_SATIS", middle);
    // The first lambda opens the modal window: F12 in the barcode box opens the quantity window on
    // the current line. The second lambda acts on the window while it is open.
    const auto run = test::runModal<TFrm_MiktarGiris>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F12); },
                                                      [&](TFrm_MiktarGiris &window) {
                                                          // Selects the old text so the typed "5" replaces the
                                                          // quantity instead of being added to it.
                                                          window.ed_miktar->selectAll();
                                                          QTest::keyClicks(window.ed_miktar, "5");
                                                          // F2 tries to save quantity 5 to the locked line.
                                                          // The only message expected is the lock sentence,
                                                          // with no question before it.
                                                          QTest::keyClick(window.ed_miktar, Qt::Key_F2);
                                                          QCOMPARE(recorder.texts(), QStringList {kLockMessage});
                                                          // Still open, to try again or to cancel.
                                                          QVERIFY(window.isVisible());
                                                          // F3 closes the window without saving, as the check
                                                          // after it shows.
                                                          QTest::keyClick(window.ed_miktar, Qt::Key_F3);
                                                          QVERIFY(!window.isVisible());
                                                      });
    QVERIFY(run.ok());
    // All three quantities are still 1.0000, so the refused 5 reached no row.
    QCOMPARE(rows("select MIKTAR from TMP_SATIS order by ID"), "1.0000\n1.0000\n1.0000");
    checkSameRow(middle);
    // The dataset's own value is also 1.0000, so the refused quantity did not stay in its buffer.
    QCOMPARE(s->Tbl_TmpSatis.value("MIKTAR").toString(), "1.0000");
    QCOMPARE(s->Ed_Toplam->text(), "22,00 ");
}

void TestHataSiniri::lockedRatesWindow()
{
    QVERIFY(m_main.start());
    test::MessageRecorder recorder;
    // Created with new and parented to the main window. The QPointer below notices when it is
    // deleted.
    auto *window = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    window->show();
    // Waits until the window is shown, so key clicks reach it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    {
        // Locks the KUR row that init() wrote.
        RowLock lock("KUR", 1);
        window->ed_usd->selectAll();
        // After selectAll, the typed "31" replaces the 30 from init().
        QTest::keyClicks(window->ed_usd, "31");
        QTest::keyClick(window->ed_usd, Qt::Key_F2);
        QCOMPARE(recorder.texts(), QStringList {kLockMessage});
        // After the refusal the window stays open, its dataset is back in Browse and the box still
        // shows "31". The cashier can save again without retyping.
        QVERIFY(window->isVisible());
        QCOMPARE(window->Tbl_Kur.state(), Dataset::State::Browse);
        QCOMPARE(window->ed_usd->text(), "31");
    }
    // With the row free again the same window saves what is typed.
    QPointer<TFrm_Kur> guard(window);
    QTest::keyClick(window->ed_usd, Qt::Key_F2);
    // Still one message, so the second F2 showed nothing new.
    QCOMPARE(recorder.texts().size(), 1);
    // Keeps the event loop running until the guard is null or the wait times out.
    QTRY_VERIFY(!guard);
    // USD is now 31 and EURO keeps the 33 from init().
    QCOMPARE(rows("select USD, EURO from KUR"), "31.000000|33.000000");
}

void TestHataSiniri::twoEditingWindows()
{
    QVERIFY(m_main.start());
    test::MessageRecorder recorder;
    // The special-barcode list lives on the stack for the whole case, open alongside the rates
    // window.
    TFrm_Ozel_Barkod list(m_main.context());
    list.show();
    auto *rates = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    rates->show();
    QPointer<TFrm_Kur> ratesGuard(rates);

    // A definition the card refuses stays written but unsaved in the list's session.
    const auto refused
        = test::runModal<TFrm_OzelBarkod_Kart>([&] { list.bt_kayit_ekle->click(); },
                                               [&](TFrm_OzelBarkod_Kart &card) {
                                                   // This combination of sign code and lengths is one
                                                   // the card refuses. Saving leaves the card open, and
                                                   // its message is the only one the case expects.
                                                   card.cb_isaret_kodu->setCurrentIndex(5);
                                                   card.ed_fm_uzunluk->setText("2");
                                                   card.ed_ondalik_uzunluk->setText("3");
                                                   card.bt_kaydet->click();
                                                   QVERIFY(card.isVisible());
                                                   // "Tamam" in the rates window saves its rates only.
                                                   rates->ed_usd->setText("32");
                                                   rates->bt_tamam->click();
                                                   // KUR has the 32, but OZEL_BARKOD is still empty.
                                                   // Saving the rates did not commit the card's pending
                                                   // definition.
                                                   QCOMPARE(rows("select USD from KUR"), "32.000000");
                                                   QCOMPARE(rows("select count(*) from OZEL_BARKOD"), "0");
                                                   // Cancelling the card discards the definition it
                                                   // could not save.
                                                   card.bt_iptal->click();
                                               });
    QVERIFY(refused.ok());
    // "Tamam" closed the rates window. Its deletion shows up once the event loop runs.
    QTRY_VERIFY(!ratesGuard);
    QCOMPARE(rows("select count(*) from OZEL_BARKOD"), "0");

    // The other way round: rates typed and left unsaved, a definition saved, then the
    // rates window cancelled. The definition stays.
    rates = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    rates->show();
    ratesGuard = rates;
    // setText alone writes nothing to the dataset. The lines below post 40 into the dataset,
    // leaving a change that is posted but not saved.
    rates->ed_usd->setText("40");
    // Written without saving, as a window does between its fields and its "Kaydet".
    rates->Tbl_Kur.first();
    rates->Tbl_Kur.edit();
    // Decimal(40, 0) is 40 with no decimal places, just as Decimal(1700, 2) elsewhere is 17.00.
    rates->Tbl_Kur.setValue("USD", QVariant::fromValue(Decimal(40, 0)));
    rates->Tbl_Kur.post();
    const auto saved = test::runModal<TFrm_OzelBarkod_Kart>([&] { list.bt_kayit_ekle->click(); },
                                                            [&](TFrm_OzelBarkod_Kart &card) {
                                                                // Index 7 with these lengths gives a definition the
                                                                // card accepts. It is stored as ISARET_KODU 27.
                                                                card.cb_isaret_kodu->setCurrentIndex(7);
                                                                card.cb_fiyat_miktar->setCurrentIndex(0);
                                                                card.ed_plu_uzunluk->setText("5");
                                                                card.ed_fm_uzunluk->setText("5");
                                                                card.ed_ondalik_uzunluk->setText("3");
                                                                card.bt_kaydet->click();
                                                            });
    QVERIFY(saved.ok());
    // The card's save committed its definition.
    QCOMPARE(rows("select ISARET_KODU from OZEL_BARKOD"), "27");
    // USD is still 32, so saving the card did not commit the rates window's posted 40.
    QCOMPARE(rows("select USD from KUR"), "32.000000");
    // Cancelling the rates window discards the 40 and leaves the saved definition in place.
    rates->bt_iptal->click();
    QTRY_VERIFY(!ratesGuard);
    QCOMPARE(rows("select ISARET_KODU from OZEL_BARKOD"), "27");
    QCOMPARE(rows("select USD from KUR"), "32.000000");
    QVERIFY(recorder.texts().size() == 1); // the refused definition's message only
}

void TestHataSiniri::unreadableDatabaseClosesMainWindow()
{
    // A logged-in context without a main window of its own.
    test::LoggedIn login;
    test::MessageRecorder recorder;
    // The company database has gone away between the login and the first showing.
    login.context().dm->IBDatabase.close();
    QPointer<TFrm_Ana_Form> window = new TFrm_Ana_Form(login.context());
    window->show();
    // Exactly one message, and it is an error.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().kind, messages::Kind::Error);
    // The window then closes and is deleted without further help from the test.
    QTRY_VERIFY(!window);
}

// Each row names a situation that engineErrorsInTurkish prepares, and the exact sentence
// DbError::userText() must give for it.
void TestHataSiniri::engineErrorsInTurkish_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("missing file") << "missing"
                                  << "Veritabanı dosyası bulunamadı. Ayarlar/Db_Ayar.ini dosyasındaki veri klasörü "
                                     "ayarını denetleyin.";
    QTest::newRow("damaged file") << "damaged"
                                  << "Veritabanı dosyası bozuk ya da bu programın dosyası değil. Son yedeği geri "
                                     "yükleyin ya da teknik destek isteyin.";
    QTest::newRow("server down") << "server"
                                 << "Veritabanı sunucusuna ulaşılamıyor; işlem yapılmadı. Sunucu bilgisayarın açık ve "
                                    "ağa bağlı olduğunu denetleyin: sunucu yanıt verince program yeniden bağlanır ve "
                                    "işlem yeniden yapılabilir.";
    QTest::newRow("opened by another program") << "other"
                                               << "Veritabanı dosyası başka bir program tarafından açık. O programı "
                                                  "kapatın; birden çok kasa için veritabanı sunucusu kullanın.";
}

void TestHataSiniri::engineErrorsInTurkish()
{
    QFETCH(QString, situation);
    QFETCH(QString, sentence);
    // Through a server, a file opened by another program is not an error, so this row is skipped
    // in server mode.
    if (test::TestDatabases::instance().serverMode() && situation == "other")
        QSKIP("Through a server several programs share a file.");
    // The directory and anything made in it are removed when the case ends.
    QTemporaryDir dir;
    QString path = dir.filePath("DATA.FDB");
    // Declared outside the branches so that, in the "other" row, isql keeps the file open through
    // the open() attempt below.
    QProcess holder;
    if (situation == "damaged") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 64 KiB of 'x' puts a file at the path that is not a database.
        file.write(QByteArray(64 * 1024, 'x'));
    } else if (situation == "server") {
        // Nothing listens on this port.
        path = "127.0.0.1/3999:" + path;
    } else if (situation == "other") {
        // Creates a real database at the path, so isql-fb can attach to it.
        Database::create(ConnectionParams(path), {4096, false});
        // Another program of the engine holds the file open.
        holder.start("isql-fb", {"-q", "-user", "SYSDBA", path});
        QVERIFY(holder.waitForStarted());
        // A query is sent and the case waits up to 10 seconds for output, so isql is attached
        // before the test opens the file. For "missing" nothing was written, and the path names no
        // file.
        holder.write("select 1 from rdb$database;\n");
        QVERIFY(holder.waitForReadyRead(10000));
    }
    Database database;
    try {
        // Every situation must throw DbError. Reaching QFAIL means the open succeeded.
        database.open(ConnectionParams(path, "SYSDBA", "masterkey"));
        QFAIL("opened");
    } catch (const DbError &error) {
        // userText() gives the sentence for the shop. message() keeps the engine's own text and is
        // checked only for not being empty.
        QCOMPARE(error.userText(), sentence);
        QVERIFY(!error.message().isEmpty());
    }
    // Closing isql's input ends it. The case waits up to 10 seconds so the file is released before
    // the directory goes.
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        holder.waitForFinished(10000);
    }
}

KASIVA_TEST_MAIN(TestHataSiniri)
#include "tst_hata_siniri.moc"
