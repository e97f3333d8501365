// Faults a cashier met at the till: numbers typed and read one way only, values too
// large for the database refused before anything is written, the grid and the basket
// agreeing on the chosen line after an error, the focus after the quantity, barcodes
// that cannot be stored, exact window titles, questions that delete defaulting to
// "Hayır", and the stop signals.

#include "ana_form.h"
#include "application.h"
#include "basket.h"
#include "data_grid.h"
#include "datamodul.h"
#include "kur.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "miktar_giris.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_onay.h"
#include "stop_signals.h"
#include "test_databases.h"
#include "transaction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>

using namespace kasiva;

namespace {

QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// The sentence the huge-value cases compare word for word.
const QString kTooLarge = "Girilen miktar ya da fiyat çok büyük: satır tutarı hesaplanamaz. "
                          "Satır yazılmadı; miktarı ve fiyatı denetleyin.";

} // namespace

// Every case starts from seedSmallShop: "111" is Simit at 7,00, "222" is Ayran at 10,00 and "333"
// is Çay.
class TestKasaHatalari : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedNumbers_data();
    void typedNumbers();
    void hugeQuantityIsRefusedAndTheTillGoesOn();
    void hugeValuesInTheWindows_data();
    void hugeValuesInTheWindows();
    void receivedAmountBeyondTheBoxIsRefused();
    void gridAndBasketAgreeAfterAnError();
    void enterInQuantityMovesToTheBarcode();
    void barcodeLongerThanTheColumn();
    void windowTitlesAreExact();
    void deletingQuestionsDefaultToNo();
    void stopSignalEndsLikeExit();
    void stopSignalWhileAModalWindowIsOpen();

private:
    void start();
    QStringList basketNames();

    test::MainWindow m_main;
    SatisEkrani *s = nullptr;
};

void TestKasaHatalari::initTestCase()
{
    // CUPS_SERVER points at a socket path that does not exist, so no real print service is
    // reached.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    test::LoggedIn::prepareCatalogue();
}

void TestKasaHatalari::init()
{
    test::MainWindow::seedSmallShop();
}

void TestKasaHatalari::cleanup()
{
    m_main.stop();
}

void TestKasaHatalari::start()
{
    QVERIFY(m_main.start());
    s = m_main.satis();
}

// The basket's item names in line order, read from the database and not from the grid. An empty
// basket gives an empty list.
QStringList TestKasaHatalari::basketNames()
{
    return rows("select s.STOK_ADI from TMP_SATIS t join STOK s on s.ID = t.STOK_ID order by t.ID")
        .split('\n', Qt::SkipEmptyParts);
}

// Each row types into a fresh NumberEdit one key at a time. A refused key leaves the text as it
// was and shows one message. For example, "0,123456" keeps four decimals and refuses "5" and "6",
// two messages.
void TestKasaHatalari::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the box holds after typing
    QTest::addColumn<QString>("value"); // "" for an empty box
    QTest::addColumn<int>("refusals"); // keystrokes refused with a message
    QTest::newRow("point as decimal") << "2.5"
                                      << "2.5"
                                      << "2.5" << 0;
    QTest::newRow("point and three digits is a decimal") << "2.500"
                                                         << "2.500"
                                                         << "2.500" << 0;
    // The point stays a decimal separator, so "1.000" is one, not a thousand.
    QTest::newRow("1.000 is one") << "1.000"
                                  << "1.000"
                                  << "1.000" << 0;
    // The comma is shown as typed, but the value uses a point.
    QTest::newRow("comma as decimal") << "2,5"
                                      << "2,5"
                                      << "2.5" << 0;
    QTest::newRow("negative") << "-3"
                              << "-3"
                              << "-3" << 0;
    QTest::newRow("letters refused") << "abc"
                                     << ""
                                     << "" << 3;
    // The second comma is refused and the "3" after it is taken: "1,23", one refusal.
    QTest::newRow("second separator refused") << "1,2,3"
                                              << "1,23"
                                              << "1.23" << 1;
    // The point is already the decimal separator, so the comma is refused and the digits follow
    // it: "1.2345".
    QTest::newRow("grouping refused") << "1.234,5"
                                      << "1.2345"
                                      << "1.2345" << 1;
    // Fourteen digits are kept and the fifteenth is refused.
    QTest::newRow("fifteenth digit refused") << "123456789012345"
                                             << "12345678901234"
                                             << "12345678901234" << 1;
    QTest::newRow("fifth decimal refused") << "0,123456"
                                           << "0,1234"
                                           << "0.1234" << 2;
}

void TestKasaHatalari::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    QFETCH(int, refusals);
    test::MessageRecorder recorder;
    NumberEdit box;
    box.show();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), shown);
    // An empty box holds no value, which compares as an empty string.
    QCOMPARE(box.value() ? box.value()->toString() : QString(), value);
    QCOMPARE(recorder.messages().size(), refusals);
}

void TestKasaHatalari::hugeQuantityIsRefusedAndTheTillGoesOn()
{
    start();
    m_main.scan("111");
    test::MessageRecorder recorder;
    // F6 moves the focus to the quantity box, which enterInQuantityMovesToTheBarcode also relies
    // on.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F6);
    // Fourteen nines, the most digits the box takes.
    QTest::keyClicks(s->Ed_Miktar, "99999999999999");
    QTest::keyClick(s->Ed_Miktar, Qt::Key_F5);
    // Scanning with that quantity is refused with kTooLarge.
    m_main.scan("222");
    QCOMPARE(recorder.texts(), QStringList {kTooLarge});
    // Nothing written, no empty row left in the grid, the total as it was.
    QCOMPARE(basketNames(), QStringList {"Simit"});
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 1);
    QCOMPARE(s->Ed_Toplam->text(), "7,00 ");
    // Every later scan works again once the quantity is sensible.
    s->Ed_Miktar->setValue(Decimal(1, 0));
    m_main.scan("222");
    // Still only the one message from before.
    QCOMPARE(recorder.texts().size(), 1);
    QCOMPARE(basketNames(), (QStringList {"Simit", "Ayran"}));
    // 7,00 + 10,00 = 17,00.
    QCOMPARE(s->Ed_Toplam->text(), "17,00 ");
}

void TestKasaHatalari::hugeValuesInTheWindows_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // MIKTAR|TUTAR of the line afterwards
    // 10000000 × 10000 = 100000000000 is beyond the largest amount below, 92233720368. A refused
    // row leaves the line at 1.0000|7.00.
    QTest::newRow("quantity times price beyond the amount") << "10000000"
                                                            << "10000" << true << "1.0000|7.00";
    // 0,0001 × 99999999999999 is about 9999999999,9999, an amount that fits, but the price itself
    // is refused.
    QTest::newRow("tiny quantity, huge price: net price beyond") << "0,0001"
                                                                 << "99999999999999" << true << "1.0000|7.00";
    // 0,0001 × 99999999999 = 9999999,9999, stored as a two-decimal amount of 10000000.00.
    QTest::newRow("tiny quantity, large price that fits") << "0,0001"
                                                          << "99999999999" << false << "0.0001|10000000.00";
    QTest::newRow("largest amount that fits") << "1"
                                              << "92233720368" << false << "1.0000|92233720368.00";
}

void TestKasaHatalari::hugeValuesInTheWindows()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    start();
    m_main.scan("111");
    test::MessageRecorder recorder;
    const auto run = test::runModal<TFrm_MiktarGiris>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F12); },
                                                      [&](TFrm_MiktarGiris &window) {
                                                          window.ed_miktar->selectAll();
                                                          QTest::keyClicks(window.ed_miktar, quantity);
                                                          window.ed_fiyat->selectAll();
                                                          QTest::keyClicks(window.ed_fiyat, price);
                                                          QTest::keyClick(window.ed_fiyat, Qt::Key_F2);
                                                          // The window stays open only on a refusal, and F3
                                                          // then closes it.
                                                          QCOMPARE(window.isVisible(), refused);
                                                          if (refused)
                                                              QTest::keyClick(window.ed_fiyat, Qt::Key_F3);
                                                      });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), refused ? QStringList {kTooLarge} : QStringList());
    QCOMPARE(rows("select MIKTAR, TUTAR from TMP_SATIS"), stored);
    // The dataset is back in Browse with one row, so nothing was added.
    QCOMPARE(s->Tbl_TmpSatis.state(), Dataset::State::Browse);
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "1");
}

void TestKasaHatalari::receivedAmountBeyondTheBoxIsRefused()
{
    start();
    m_main.scan("222");
    test::MessageRecorder recorder;
    const auto run = test::runModal<TFrm_Satis_Onay>([&] { s->bt_nakit->click(); },
                                                     [&](TFrm_Satis_Onay &window) {
                                                         // Twenty nines are typed and the box keeps fourteen.
                                                         QTest::keyClicks(window.Ed_Alinan, "99999999999999999999");
                                                         // The box keeps the fourteen digits it can hold, and the
                                                         // change follows them.
                                                         QCOMPARE(window.Ed_Alinan->text(), "99999999999999");
                                                         // The change is 99999999999999 − 10 =
                                                         // 99999999999989, shown with dot grouping and a
                                                         // decimal comma.
                                                         QCOMPARE(window.Ed_ParaUstu->text(), "99.999.999.999.989,00 ");
                                                         QTest::keyClick(window.Ed_Alinan, Qt::Key_F3);
                                                     });
    QVERIFY(run.ok());
    // Twenty keys typed, fourteen kept: six refusals, one message each.
    QCOMPARE(recorder.messages().size(), 6);
}

void TestKasaHatalari::gridAndBasketAgreeAfterAnError()
{
    start();
    test::MessageRecorder recorder;
    // A refused scan first, as the cashier met it.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F6);
    QTest::keyClicks(s->Ed_Miktar, "99999999999999");
    // Return from the quantity box, then a scan with the huge quantity, which is refused.
    QTest::keyClick(s->Ed_Miktar, Qt::Key_Return);
    m_main.scan("111");
    QCOMPARE(recorder.texts(), QStringList {kTooLarge});
    s->Ed_Miktar->setValue(Decimal(1, 0));
    for (const QString &code : QStringList {"111", "222", "333"})
        m_main.scan(code);
    // The cashier clicks the middle line: F9 removes that one, F12 opens on it.
    const QRect middle = s->grid->visualRect(s->grid->model()->index(1, s->Tbl_TmpSatis.fieldIndex("STOK_ADI")));
    QTest::mouseClick(s->grid->viewport(), Qt::LeftButton, {}, middle.center());
    // The mouse click moved the dataset's current row as well.
    QCOMPARE(s->Tbl_TmpSatis.value("STOK_ID").toInt(), 2);
    const auto run
        = test::runModal<TFrm_MiktarGiris>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key_F12); },
                                           [&](TFrm_MiktarGiris &window) {
                                               QVERIFY(window.findChild<QLabel *>() != nullptr);
                                               // While the window is open, the dataset is still on
                                               // Ayran.
                                               QCOMPARE(s->Tbl_TmpSatis.value("STOK_ADI").toString(), "Ayran");
                                               QTest::keyClick(window.ed_miktar, Qt::Key_F3);
                                           });
    QVERIFY(run.ok());
    recorder.clear();
    // F9 removes Ayran, leaving Simit and Çay, and the grid and dataset still agree.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    QCOMPARE(basketNames(), (QStringList {"Simit", "Çay"}));
    QCOMPARE(s->grid->currentIndex().row(), s->Tbl_TmpSatis.currentRow());
}

void TestKasaHatalari::enterInQuantityMovesToTheBarcode()
{
    start();
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F6);
    QTest::keyClicks(s->Ed_Miktar, "3");
    // Return in the quantity box sends the focus back to the barcode box.
    QTest::keyClick(s->Ed_Miktar, Qt::Key_Return);
    QVERIFY(s->Ed_Barkod->hasFocus());
    // The scanner's next code lands in the barcode box, with the quantity typed.
    QTest::keyClicks(QApplication::focusWidget(), "333");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Çay with the quantity 3 typed before.
    QCOMPARE(rows("select STOK_ID, MIKTAR from TMP_SATIS"), "3|3.0000");
}

void TestKasaHatalari::barcodeLongerThanTheColumn()
{
    start();
    test::MessageRecorder recorder;
    // 40 letters, then "111" followed by 30 more digits. Both are longer than the column, so each
    // one gives the not-found message and no line. The second must not match item "111".
    m_main.scan(QString(40, 'A'));
    m_main.scan("111" + QString(30, '1'));
    QCOMPARE(recorder.texts(), QStringList(2, "Ürün Bulunamadı !"));
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "0");
}

void TestKasaHatalari::windowTitlesAreExact()
{
    start();
    QCOMPARE(m_main.window()->windowHandle()->title(), "Velmo Yazılım - Kasiva 1.0.4");
    auto *rates = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    rates->show();
    QVERIFY(QTest::qWaitForWindowExposed(rates));
    QCOMPARE(rates->windowHandle()->title(), "Günlük Kur Girişi");
    // Closes the rates window so it is not left over after the check.
    rates->close();
}

void TestKasaHatalari::deletingQuestionsDefaultToNo()
{
    start();
    m_main.scan("111");
    m_main.scan("222");
    test::MessageRecorder recorder;
    // One "no" for each question: F9 for the line, then F3 for the sale.
    recorder.queueAnswer(false);
    recorder.queueAnswer(false);
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F3);
    QCOMPARE(recorder.texts(),
             (QStringList {"Seçili Ürünü İptal Etmek İstiyor musunuz ?", "Satışı İptal Etmek İstiyor musunuz ?"}));
    // Each of the two questions has "Hayır" as its default button.
    for (const messages::Message &message : recorder.messages())
        QCOMPARE(message.defaultButton, messages::Default::No);
    // Both lines remain.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "2");
}

void TestKasaHatalari::stopSignalEndsLikeExit()
{
    start();
    m_main.scan("111");
    // A rates window with an edit written but not saved.
    QPointer<TFrm_Kur> rates = new TFrm_Kur(m_main.context(), nullptr, m_main.window());
    rates->show();
    // The appended row is posted into the window's dataset but not saved.
    rates->Tbl_Kur.append();
    rates->Tbl_Kur.setValue("USD", QVariant::fromValue(Decimal(40, 0)));
    rates->Tbl_Kur.post();
    QPointer<TFrm_Ana_Form> window = m_main.window();
    StopSignals stop;
    bool ended = false;
    // On the signal the main window closes through Kapat, as an exit would.
    connect(&stop, &StopSignals::received, this, [&] {
        window->Kapat();
        ended = true;
    });
    test::MessageRecorder recorder;
    // Sent to this thread, where StopSignals has blocked it: it waits for the signalfd.
    std::raise(SIGTERM);
    QTRY_VERIFY(ended);
    // The close asked nothing and showed nothing.
    QVERIFY(recorder.texts().isEmpty());
    QTRY_VERIFY(!window);
    // The database connection is closed.
    QVERIFY(!m_main.context().dm->IBDatabase.isOpen());
    // The basket stays for the next start; the unsaved rates do not.
    QCOMPARE(rows("select count(*) from TMP_SATIS"), "1");
    // No KUR row: the posted 40 was never committed.
    QCOMPARE(rows("select count(*) from KUR"), "0");
}

void TestKasaHatalari::stopSignalWhileAModalWindowIsOpen()
{
    start();
    QPointer<TFrm_Ana_Form> window = m_main.window();
    StopSignals stop;
    // On the signal, the main window is closed through Kapat.
    connect(&stop, &StopSignals::received, this, [&] { window->Kapat(); });
    // The command's window lives on the command's stack while its modal loop runs.
    bool wasModal = false;
    // Runs once the test is back in the event loop inside QTRY_VERIFY, opening the command's modal
    // window.
    QTimer::singleShot(0, this, [&] { window->command("Özel Barkod Tanımları")->trigger(); });
    // 100 ms later, with the modal window expected open, records whether a modal widget is active
    // and then raises the signal.
    QTimer::singleShot(100, this, [&] {
        wasModal = QApplication::activeModalWidget() != nullptr;
        std::raise(SIGTERM);
    });
    // The main window must go away even though a modal loop was running.
    QTRY_VERIFY(!window);
    QVERIFY(wasModal);
    QVERIFY(!m_main.context().dm->IBDatabase.isOpen());
}

KASIVA_TEST_MAIN(TestKasaHatalari)
#include "tst_kasa_hatalari.moc"
