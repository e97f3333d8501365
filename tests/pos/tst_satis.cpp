// The sale screen inside the real main window, driven by keys over a real database.

#include "ana_form.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "test_databases.h"
#include "transaction.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace kasiva;

namespace {

// Counts the keys that reach a control, to tell keys the window kept from keys it let through.
class KeyCounter : public QObject {
public:
    // Number of key presses seen so far, not counting Shift, Control or Alt.
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // QTest::keyClick with modifiers also sends separate presses for Shift, Control or Alt.
        // Skipping them lets one clicked key count as exactly 1, so Ctrl+F10 counts the same as
        // plain F10.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
            ++count;
        // Always returns false, so the key still reaches the control and the counter only watches.
        return false;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Number of Paint events seen since the filter was installed; it starts at zero for each fresh
    // counter.
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the widget paint as usual, so counting leaves what is drawn
        // unchanged.
        return false;
    }
};

} // namespace

// Each test starts the main window itself through start() or m_main.start(), and cleanup() stops
// it. No test depends on what an earlier test left on screen; init() rebuilds the company data
// before every test.
class TestSatis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void scans_data();
    void scans();
    void sameCodeThriceGivesThreeLines();
    void notFoundKeepsTheCode();
    void returnMode();
    void removeLineAndCancelSale();
    void buttonStates();
    void keyMap_data();
    void keyMap();
    void everyCommandIsEnabled_data();
    void everyCommandIsEnabled();
    void bothExitsKeepTheBasket();
    void screenFollowsScansPastTheGridsEnd();
    void entryBoxesRepaintAlone();
    void saleAfterSaleLeavesNothingBehind();
    void scanWhoseCommitFailsLeavesNoLine();

private:
    // Starts the main window logged in as the given user and keeps its sale screen in s. QVERIFY
    // returns from this helper only, so a failed start ends the test at the next use of s.
    void start(const QString &user = "yonetici");
    void scan(const QString &code);
    // Reads the basket straight from the database, not the screen. Each line is
    // "name|quantity|price|GIRIS_CIKIS|EVRAK_NO".
    QStringList basketLines();
    int basketRows();

    test::MainWindow m_main;
    SatisEkrani *s = nullptr;
};

void TestSatis::initTestCase()
{
    // Runs once before all tests to prepare the catalogue the logged-in main window needs.
    test::LoggedIn::prepareCatalogue();
}

void TestSatis::init()
{
    auto &databases = test::TestDatabases::instance();
    // Every test starts from an emptied company database that holds only the rows below.
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    // The barcodes cover plain digits ("8690000000011"), leading zeros ("0042", "00077"), letters
    // ("AB123") and a dotted capital İ ("İSTANBUL"). The scans_data rows rely on these exact
    // values.
    const QStringList products {"(1, 'Simit', '8690000000011', 'ADET', 7)", "(2, 'Beyaz Peynir', '12345', 'KG', 289)",
                                "(3, 'Zeytin', '0042', 'KG', 150)",         "(4, 'Domates', '00077', 'ADET', 3)",
                                "(5, 'Ayran', '1234567', 'ADET', 10)",      "(6, 'Harfli', 'AB123', 'ADET', 4.5)",
                                "(7, 'Şehir', 'İSTANBUL', 'ADET', 2)"};
    for (const QString &row : products)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values " + row);
    // Special barcode rule for flag 27. As the scans rows expect, FIYAT_MIKTAR 1 reads the value
    // field as a quantity, with a 5-digit item code, a 5-digit value and 3 decimals.
    Query::exec(&tr,
                "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) values "
                "(27, 1, 5, 5, 3)");
    // Flag 28 with FIYAT_MIKTAR 2 reads the value as a price: a 4-digit item code, a 6-digit value
    // and 2 decimals.
    Query::exec(&tr,
                "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) values "
                "(28, 2, 4, 6, 2)");
    // Flag 29 is a quantity rule with 0 decimals, so the value field is taken as a whole number.
    Query::exec(&tr,
                "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) values "
                "(29, 1, 5, 5, 0)");
    // Money shows 2 decimals and quantities 3. FIS_NO '000041' is why every new basket line
    // carries receipt number 000042.
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000041')");
    // Nothing above is visible to the window's own connection until this commit.
    tr.commit();
}

void TestSatis::cleanup()
{
    // Closes the main window so the next test can start a fresh one.
    m_main.stop();
}

void TestSatis::start(const QString &user)
{
    QVERIFY(m_main.start(user));
    s = m_main.satis();
}

void TestSatis::scan(const QString &code)
{
    m_main.scan(code);
}

QStringList TestSatis::basketLines()
{
    // A separate read transaction, so the result shows only what the screen has committed.
    Transaction tr(&test::TestDatabases::instance().company(), "read");
    Query query(&tr,
                "select s.STOK_ADI, t.MIKTAR, t.FIYAT, t.GIRIS_CIKIS, t.EVRAK_NO from TMP_SATIS t "
                "join STOK s on s.ID = t.STOK_ID order by t.ID");
    query.execute();
    QStringList lines;
    // Numbers come back in the database's own text form, e.g. "1.0000". Screen text such as "1,000
    // " differs.
    while (query.next())
        lines << QStringList {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString(), query.value(4).toString()}
                     .join('|');
    return lines;
}

int TestSatis::basketRows()
{
    return basketLines().size();
}

void TestSatis::scans_data()
{
    QTest::addColumn<QString>("quantityBox"); // "-" leaves the box as it is
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line"); // name|quantity|price, empty: no line
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << "-"
                           << "8690000000011"
                           << "Simit|1.0000|7.0000"
                           << "";
    QTest::newRow("quantity box 2") << "2"
                                    << "8690000000011"
                                    << "Simit|2.0000|7.0000"
                                    << "";
    QTest::newRow("empty quantity box") << ""
                                        << "8690000000011"
                                        << "Simit|1.0000|7.0000"
                                        << "";
    // 2712345012347 splits as flag 27, item "12345" (Beyaz Peynir) and value "01234". With 3
    // decimals that is 1.234, which overrides the box's 3. The last digit is not part of the item
    // code or the value field.
    QTest::newRow("quantity kind ignores the box") << "3"
                                                   << "2712345012347"
                                                   << "Beyaz Peynir|1.2340|289.0000"
                                                   << "";
    // 2800421002505 splits as flag 28, item "0042" (Zeytin) and value "100250". With 2 decimals
    // the price is 1002.50, and the quantity comes from the box's 2.
    QTest::newRow("price kind") << "2"
                                << "2800421002505"
                                << "Zeytin|2.0000|1002.5000"
                                << "";
    // 2900077000153 splits as flag 29, item "00077" and value "00015". With 0 decimals the
    // quantity is 15, at the stock price 3.
    QTest::newRow("no decimals") << "-"
                                 << "2900077000153"
                                 << "Domates|15.0000|3.0000"
                                 << "";
    // Only 11 characters, so the code does not fit rule 27's layout and is refused rather than
    // looked up.
    QTest::newRow("wrong length") << "-"
                                  << "27123450123"
                                  << ""
                                  << "Barkod bilgisi özel barkod tanımına uygun değil.";
    QTest::newRow("value field not a number") << "-"
                                              << "27123450A2347"
                                              << ""
                                              << "Barkod bilgisi özel barkod tanımına uygun değil.";
    // No rule exists for the leading "12", so the whole code is matched against STOK.BARKOD.
    QTest::newRow("undefined flag looked up plain") << "-"
                                                    << "1234567"
                                                    << "Ayran|1.0000|10.0000"
                                                    << "";
    QTest::newRow("letters typed as capitals") << "-"
                                               << "ab123"
                                               << "Harfli|1.0000|4.5000"
                                               << "";
    // A lowercase i must become the dotted capital İ to match 'İSTANBUL'.
    QTest::newRow("dotted i typed as İ") << "-"
                                         << "istanbul"
                                         << "Şehir|1.0000|2.0000"
                                         << "";
    // 14 characters: one more than rule 27 fits, so it is refused.
    QTest::newRow("full code of a scale item") << "-"
                                               << "27123450123470"
                                               << ""
                                               << "Barkod bilgisi özel barkod tanımına uygun değil.";
}

void TestSatis::scans()
{
    QFETCH(QString, quantityBox);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, message);
    test::MessageRecorder recorder;
    start();
    // Ed_Miktar is filled before scanning; "" checks that an empty box counts as quantity 1.
    if (quantityBox != "-")
        s->Ed_Miktar->setText(quantityBox);
    scan(typed);

    // Anything other than the single expected message, or any message on a good scan, fails here.
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
    const QStringList lines = basketLines();
    if (line.isEmpty()) {
        QVERIFY(lines.isEmpty());
        // A refused code stays in the barcode box, so the cashier can correct it.
        QVERIFY(!s->Ed_Barkod->text().isEmpty());
    } else {
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().section('|', 0, 2), line);
        // Sale mode writes GIRIS_CIKIS 2, and the receipt number is FIS_NO plus one.
        QCOMPARE(lines.first().section('|', 3), "2|000042");
        QVERIFY(s->Ed_Barkod->text().isEmpty());
        // After a line is added, the quantity box goes back to 1 in the 3-decimal display form,
        // with a trailing space.
        QCOMPARE(s->Ed_Miktar->text(), "1,000 ");
        QCOMPARE(s->Tbl_TmpSatis.recordCount(), 1);
    }
    // Whatever the outcome, focus must return to the barcode box for the next scan.
    QVERIFY(s->Ed_Barkod->hasFocus());
}

void TestSatis::sameCodeThriceGivesThreeLines()
{
    start();
    for (int i = 0; i < 3; ++i)
        scan("8690000000011");
    // Scanning the same code again adds a new line rather than raising the quantity of the first
    // one.
    QCOMPARE(basketLines(), QStringList(3, "Simit|1.0000|7.0000|2|000042"));
    // 3 lines × 7 = 21, shown with PARA_ONDALIK 2 decimals.
    QCOMPARE(s->Ed_Toplam->text(), "21,00 ");
    QCOMPARE(s->grid->footerText("STOK_ADI"), "Satır : 3");
    QCOMPARE(s->grid->footerText("TUTAR"), "21,00 ");
    // The database's amounts are shown for the line just added.
    QCOMPARE(s->Tbl_TmpSatis.value("TUTAR").toString(), "7.00");
    QCOMPARE(s->Tbl_TmpSatis.value("STOK_ADI").toString(), "Simit");
}

void TestSatis::notFoundKeepsTheCode()
{
    test::MessageRecorder recorder;
    start();
    scan("404");
    // A second Return on the unchanged text searches again, which gives the second message.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_Return);
    QCOMPARE(recorder.texts(), (QStringList {"Ürün Bulunamadı !", "Ürün Bulunamadı !"}));
    QCOMPARE(recorder.messages().first().title, "Uyarı");
    QCOMPARE(s->Ed_Barkod->text(), "404");
    QCOMPARE(basketRows(), 0);
}

void TestSatis::returnMode()
{
    start();
    // The return label is hidden until F7 switches the screen to returns.
    QVERIFY(s->lb_iade->isHidden());
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F7);
    QVERIFY(!s->lb_iade->isHidden());
    QCOMPARE(s->bt_urun_iade->text(), "ÜRÜN SATIŞ\n(F7)");
    // Return mode is direction 1; the lines below are then written with GIRIS_CIKIS 1 instead of
    // 2.
    QCOMPARE(s->saleDirection(), 1);
    scan("8690000000011");
    scan("8690000000011");
    QCOMPARE(basketLines(), QStringList(2, "Simit|1.0000|7.0000|1|000042"));
    // With lines in the basket the mode cannot change.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F7);
    QCOMPARE(s->saleDirection(), 1);
    // The button is disabled as well, so no click can change the direction of a basket that has
    // lines.
    QVERIFY(!s->bt_urun_iade->isEnabled());
}

void TestSatis::removeLineAndCancelSale()
{
    test::MessageRecorder recorder;
    start();
    for (const char *code : {"8690000000011", "1234567", "AB123"})
        scan(QString::fromUtf8(code));
    // The first confirmation is declined; later questions with no queued answer are accepted.
    recorder.queueAnswer(false);
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    QCOMPARE(basketRows(), 3);
    // With its question accepted, this F9 removes one line. The 17,00 total (7 + 10) shows it was
    // the last scanned "AB123" line at 4.5.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    QCOMPARE(recorder.texts(), QStringList(2, "Seçili Ürünü İptal Etmek İstiyor musunuz ?"));
    QCOMPARE(basketRows(), 2);
    QCOMPARE(s->Ed_Toplam->text(), "17,00 ");

    recorder.clear();
    // F3 cancels the whole sale once its warning question is accepted.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F3);
    QCOMPARE(recorder.texts(), QStringList {"Satışı İptal Etmek İstiyor musunuz ?"});
    QCOMPARE(recorder.messages().first().icon, messages::Kind::Warning);
    QCOMPARE(basketRows(), 0);
    QCOMPARE(s->Ed_Toplam->text(), "0,00 ");
    // Cancelling keeps receipt number 000042, so the next sale still uses it.
    QCOMPARE(s->lb_fisno->text(), "000042");
    QCOMPARE(s->Tbl_TmpSatis.recordCount(), 0);
}

void TestSatis::buttonStates()
{
    start();
    // These buttons need at least one line, and the two in whenEmpty need an empty basket.
    const QList<QPushButton *> withLines {s->bt_miktar,      s->bt_fiyat,       s->bt_urun_iptal, s->bt_nakit,
                                          s->bt_satis_iptal, s->bt_kredi_karti, s->bt_beklet};
    const QList<QPushButton *> whenEmpty {s->bt_urun_iade, s->bt_bekleyen};
    auto check = [&](bool hasLines) {
        for (QPushButton *b : withLines)
            QVERIFY2(b->isEnabled() == hasLines, qPrintable(b->text()));
        for (QPushButton *b : whenEmpty)
            QVERIFY2(b->isEnabled() == !hasLines, qPrintable(b->text()));
        // The product picker opens with or without lines.
        QVERIFY(s->bt_urun_sec->isEnabled());
        QVERIFY(s->bt_fiyat_gor->isEnabled());
    };
    check(false);
    scan("8690000000011");
    check(true);
    test::MessageRecorder recorder;
    // F9 gets no queued answer, so the only line is removed and the buttons go back to their
    // empty-basket states.
    QTest::keyClick(s->Ed_Barkod, Qt::Key_F9);
    check(false);
}

void TestSatis::keyMap_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QString>("button"); // the button pressed, empty: none
    QTest::addColumn<bool>("reachesBox"); // the key goes on to the focused control
    const int none = Qt::NoModifier;
    // Each row is a key and modifiers, whether the basket has a line, the first line of the button
    // text expected to be clicked (empty for none), and whether the key still reaches the barcode
    // box.
    QTest::newRow("F2 with lines") << int(Qt::Key_F2) << none << true << "NAKİT" << true;
    QTest::newRow("Shift+F2 with lines") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << true << "NAKİT" << true;
    // With an empty basket NAKİT is disabled, so F2 clicks nothing and goes on to the box.
    QTest::newRow("F2 empty basket") << int(Qt::Key_F2) << none << false << "" << true;
    QTest::newRow("F4 with lines") << int(Qt::Key_F4) << none << true << "KREDİ KARTI" << true;
    // Keys that open a window are kept from the box: reachesBox is false.
    QTest::newRow("F10 opens the picker") << int(Qt::Key_F10) << none << false << "ÜRÜN SEÇ" << false;
    QTest::newRow("F10 with lines opens the picker") << int(Qt::Key_F10) << none << true << "ÜRÜN SEÇ" << false;
    QTest::newRow("F11 price check") << int(Qt::Key_F11) << none << true << "FİYAT GÖR" << false;
    QTest::newRow("F12 quantity") << int(Qt::Key_F12) << none << true << "MİKTAR" << false;
    QTest::newRow("F12 empty basket goes on") << int(Qt::Key_F12) << none << false << "" << true;
    QTest::newRow("F8 price") << int(Qt::Key_F8) << none << true << "FİYAT" << true;
    QTest::newRow("F7 with lines does nothing") << int(Qt::Key_F7) << none << true << "" << true;
    QTest::newRow("F5 goes on") << int(Qt::Key_F5) << none << true << "" << true;
    // With lines, Ctrl+F10 parks the basket; without them the same keys open the picker instead.
    QTest::newRow("Ctrl+F10 parks") << int(Qt::Key_F10) << int(Qt::ControlModifier) << true << "BEKLET" << false;
    QTest::newRow("Ctrl+F10 empty opens the picker")
        << int(Qt::Key_F10) << int(Qt::ControlModifier) << false << "ÜRÜN SEÇ" << false;
    QTest::newRow("Ctrl+F11 recalls") << int(Qt::Key_F11) << int(Qt::ControlModifier) << false << "BEKLEYEN" << false;
    QTest::newRow("Ctrl+F11 with lines checks a price")
        << int(Qt::Key_F11) << int(Qt::ControlModifier) << true << "FİYAT GÖR" << false;
}

void TestSatis::keyMap()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, withLines);
    QFETCH(QString, button);
    QFETCH(bool, reachesBox);
    start();
    if (withLines)
        scan("8690000000011");
    QStringList pressed;
    // Every button's clicks are recorded by their first text line, so a key that clicks the wrong
    // button or two buttons fails the comparison.
    const QList<QPushButton *> buttons = s->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        connect(b, &QPushButton::clicked, this, [&pressed, b] { pressed << b->text().section('\n', 0, 0); });
    // Installed after the scan, so only the key under test is counted.
    KeyCounter counter;
    s->Ed_Barkod->setFocus();
    s->Ed_Barkod->installEventFilter(&counter);
    test::MessageRecorder recorder;
    // Questions raised by keys such as F2 or F4 are declined, so they change nothing.
    recorder.queueAnswer(false);
    // Keys that open a window find it closed again at once.
    test::runModal<QDialog>([&] { QTest::keyClick(s->Ed_Barkod, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
    QCOMPARE(pressed, button.isEmpty() ? QStringList() : QStringList {button});
    // Exactly one counted press means the key was passed on; zero means the window kept it.
    QCOMPARE(counter.count == 1, reachesBox);
}

void TestSatis::everyCommandIsEnabled_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("administrator") << "yonetici";
    QTest::newRow("cashier") << "kasiyer";
}

// Runs for both an administrator and a cashier.
void TestSatis::everyCommandIsEnabled()
{
    QFETCH(QString, user);
    start(user);
    // Every command of the bar has its window; a cashier is refused the guarded ones
    // with a message when clicking, never by a greyed-out entry.
    const QStringList commands {"Ürün Tanımları",
                                "Ürün Hareketler",
                                "Ürün Mevcut Listesi",
                                "Barkod Yazdır",
                                "Ürün Hızlı Güncelleme",
                                "Hızlı Fiyat Değişiklik",
                                "Gün Sonu Özet Rapor",
                                "Günlük Satış Raporu",
                                "Günlük Satış Raporu Detaylı",
                                "Ayarlar",
                                "Kategori Tanımları",
                                "Özel Barkod Tanımları",
                                "Günlük Kur Girişi",
                                "Çıktı Tasarla",
                                "Kullanıcı Tanımları",
                                "Şirketim",
                                "Yedekle",
                                "Geri Yükle",
                                "Son Fişi Yazdır",
                                "Programdan Çıkış"};
    for (const QString &caption : commands) {
        // A caption missing from the bar gives a null action, reported by name before it is
        // dereferenced.
        QAction *action = m_main.window()->command(caption);
        QVERIFY2(action, qPrintable(caption));
        QVERIFY2(action->isEnabled(), qPrintable(caption));
    }
}

void TestSatis::bothExitsKeepTheBasket()
{
    test::MessageRecorder recorder;
    start();
    scan("8690000000011");
    scan("1234567");
    // The first exit question is declined, so the window must stay open and visible.
    recorder.queueAnswer(false);
    m_main.window()->command("Programdan Çıkış")->trigger();
    QVERIFY(m_main.window());
    QVERIFY(m_main.window()->isVisible());
    m_main.window()->command("Programdan Çıkış")->trigger();
    QCOMPARE(recorder.texts(), QStringList(2, "Programdan çıkmak istiyor musunuz?"));
    QCOMPARE(recorder.messages().first().title, "Bilgi");
    // The second question is accepted. The window closes asynchronously, so QTRY_VERIFY waits for
    // it to go away.
    QTRY_VERIFY(!m_main.window());
    // Leaving does not clear TMP_SATIS: both unpaid lines remain.
    QCOMPARE(basketRows(), 2);

    // The next start shows the kept lines with their total before anything is scanned.
    start();
    // 7 + 10 = 17,00, read from the kept lines on start.
    QCOMPARE(s->Ed_Toplam->text(), "17,00 ");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 2);
    QVERIFY(s->bt_nakit->isEnabled());
    scan("AB123");
    QCOMPARE(s->Tbl_TmpSatis.rowCount(), 3);

    // Closing the window by its close box keeps the unpaid basket as well.
    m_main.window()->close();
    // The close box asks nothing here and still leaves all 3 lines in the database.
    QTRY_VERIFY(!m_main.window());
    QCOMPARE(basketRows(), 3);
}

KASIVA_TEST_MAIN(TestSatis)
// A scan repaints only the rows it adds: what the till shows must still be what a full
// repaint of the window gives, before the grid is full, as it starts to scroll, and on.
void TestSatis::screenFollowsScansPastTheGridsEnd()
{
    // A fixed 1024x700 window, so 45 lines are sure to run past the grid's visible rows.
    QVERIFY(m_main.start("yonetici", QSize(1024, 700)));
    s = m_main.satis();
    QWidget *window = s->window();
    // Compares what the screen shows with a full fresh render of the window. A region left
    // unrepainted after a scroll makes the two images differ.
    const auto shownIsFresh = [window] {
        // Several passes let queued updates and repaints finish before the screen is grabbed.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QImage shown
            = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == fresh;
    };
    const QStringList codes {"8690000000011", "12345", "0042", "00077", "1234567"};
    for (int line = 1; line <= 45; ++line) {
        scan(codes.at(line % codes.size()));
        QVERIFY2(shownIsFresh(), qPrintable(QStringLiteral("satır %1").arg(line)));
    }
    QCOMPARE(s->grid->footerText("STOK_ADI"), "Satır : 45");
    // Resizing must also leave the shown window matching a full repaint, both smaller and larger.
    for (const QSize size : {QSize(900, 520), QSize(1200, 760)}) {
        window->resize(size);
        QVERIFY2(shownIsFresh(), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }
}

// The barcode, quantity and total boxes change at every scan and cover their whole area:
// a change repaints the box alone, never the panel and the window beneath it.
void TestSatis::entryBoxesRepaintAlone()
{
    start();
    const QList<std::pair<QString, QLineEdit *>> boxes {
        {"Ed_Barkod", s->Ed_Barkod}, {"Ed_Miktar", s->Ed_Miktar}, {"Ed_Toplam", s->Ed_Toplam}};
    // Each box is checked on its own, with fresh counters and pending events flushed first.
    for (const auto &[name, box] : boxes) {
        QCoreApplication::processEvents();
        PaintCounter boxPaints;
        PaintCounter panelPaints;
        box->installEventFilter(&boxPaints);
        // The parent panel is watched, so a change that repaints beyond the box is caught.
        box->parentWidget()->installEventFilter(&panelPaints);
        // Appending a digit makes a real change to the text, which must lead to a repaint.
        box->setText(box->text() + "9");
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(boxPaints.count > 0, qPrintable(name));
        QVERIFY2(panelPaints.count == 0, qPrintable(name));
    }
}

// Every sale ends by reading the basket again: a till that sells all day must not gather
// objects with each re-read, and the grid must keep showing amounts in the money format.
void TestSatis::saleAfterSaleLeavesNothingBehind()
{
    test::MessageRecorder recorder;
    start();
    QWidget *window = s->window();
    // The baseline is taken after the first sale, so objects created once at first use are not
    // counted as growth.
    qsizetype objects = -1;
    for (int sale = 1; sale <= 4; ++sale) {
        scan("8690000000011");
        scan("1234567");
        const int amount = s->Tbl_TmpSatis.fieldIndex("TUTAR");
        const QModelIndex first = s->grid->model()->index(0, amount);
        // The TUTAR column's delegate formats amounts; the first row is the Simit line, shown as
        // "7,00 ".
        const auto *delegate = qobject_cast<const QStyledItemDelegate *>(s->grid->itemDelegateForColumn(amount));
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(first.data(), QLocale()), "7,00 ");
        // Accepting the cancel question empties the basket and makes the screen read it again.
        recorder.queueAnswer(true);
        QTest::keyClick(s->Ed_Barkod, Qt::Key_F3);
        QCOMPARE(basketRows(), 0);
        if (objects < 0)
            objects = window->findChildren<QObject *>().size();
        // Each later sale must end with the same number of child objects under the window.
        QCOMPARE(window->findChildren<QObject *>().size(), objects);
    }
}

// The screen shows a scanned line while its commit waits for the disk: a commit that
// fails takes the line back out of the grid and the totals, with the error shown.
void TestSatis::scanWhoseCommitFailsLeavesNoLine()
{
    // Set up before start(), so the window's connection can be made to fail commits on demand.
    test::installFailingCommit(test::TestDatabases::instance().company());
    test::MessageRecorder recorder;
    start();
    scan("8690000000011");
    // The window's own sale transaction, whose commits are switched to fail below.
    Transaction &till = m_main.context().dm->Tr_Satis;
    // Only the second scan meets a failing commit; the first Simit line is already committed.
    test::failCommits(till, true);
    scan("1234567");
    // The failed commit shows exactly one message, and the screen drops back to the single
    // committed line.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(basketRows(), 1);
    QCOMPARE(s->Tbl_TmpSatis.recordCount(), 1);
    QCOMPARE(s->Ed_Toplam->text(), "7,00 ");
    QCOMPARE(s->grid->footerText("STOK_ADI"), "Satır : 1");
    QCOMPARE(s->grid->footerText("TUTAR"), "7,00 ");

    // With commits working again, the same code is accepted, giving 2 lines and 7 + 10 = 17,00.
    test::failCommits(till, false);
    scan("1234567");
    QCOMPARE(basketRows(), 2);
    QCOMPARE(s->Ed_Toplam->text(), "17,00 ");
    QCOMPARE(s->grid->footerText("STOK_ADI"), "Satır : 2");
}

#include "tst_satis.moc"
