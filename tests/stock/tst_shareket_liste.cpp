// The movement list over a real company database: its filters as a table of cases, the
// stock count's entry by a product's key, and the commands through the in/out dialog.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul.h"
#include "grid_checks.h"
#include "grid_export.h"
#include "islem.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "shareket_liste.h"
#include "single_instance.h"
#include "spreadsheet_reader.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

// Three products (one whose barcode contains another's, one with a quote in its name) and
// five movements on both sides of midnight between the 1st and 2nd of March.
void seed()
{
    // Product 1 takes category 1 without inserting it here, so that row has to come with the shop
    // the seed starts from; the "group=MEYVE" case, which lists product 1's movements 1 and 2,
    // relies on it.
    Transaction tr(&test::emptyShop(), "seed");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (2, 'İÇECEK')");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, SATIS_FIYAT) values (1, 'ELMA', '123', 1, 5)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, SATIS_FIYAT) "
                "values (2, 'ELMA SUYU', '91234', 2, 8)");
    Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT) values (3, 'KUZU''NUN ŞİŞ', '555', 40)");
    // Each string fills ID, STOK_ID, TARIH, SAAT, GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO, KULLANICI and
    // ODEME, and the loop below appends quantity 2 and price 5. Read against the cases,
    // GIRIS_CIKIS 1 is "Ürün Giriş" and 2 "Ürün Çıkış", ISLEM_YERI 1 is "Giriş/Çıkış" and 2
    // "Kasiva", ODEME 1 is "NAKİT" and 2 "KREDİ KARTI". Movements 1 and 2 lie one second apart, on
    // either side of midnight.
    const QStringList movements {"1, 1, '2026-03-01', '23:59:59', 1, 1, 'A-100', 'Yönetici Kişi', null",
                                 "2, 1, '2026-03-02', '00:00:00', 2, 2, '000042', 'Kasiyer Kişi', 1",
                                 "3, 2, '2026-03-02', '10:00:00', 2, 2, '000043', 'Kasiyer Kişi', 2",
                                 "4, 2, '2026-03-03', '09:00:00', 1, 2, '000044', 'Kasiyer Kişi', 1",
                                 "5, 3, '2026-02-28', '12:00:00', 1, 1, 'B-7', 'Yönetici Kişi', null"};
    for (const QString &m : movements)
        Query::exec(&tr,
                    "insert into STOK_HAREKET (ID, STOK_ID, TARIH, SAAT, GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO, "
                    "KULLANICI, ODEME, MIKTAR, FIYAT) values ("
                        + m + ", 2, 5)");
    // New movements (copies) take keys after the seeded ones.
    Query::scalar(&tr, "select gen_id(GEN_STOK_HAREKET_ID, 1000 - gen_id(GEN_STOK_HAREKET_ID, 0)) from rdb$database");
    // Before this commit, gen_id(g, 1000 - gen_id(g, 0)) sets the movement generator to exactly
    // 1000 whatever it held (from 37 it adds 963), so the next key handed out is 1001, well after
    // the seeded 1 to 5.
    tr.commit();
}

// fetchAll comes first so recordCount covers every row, not only those fetched so far. The keys
// keep the list's own order and are joined by commas; an empty list gives "", which the cases that
// expect nothing compare against.
QString ids(Dataset &list)
{
    list.fetchAll();
    QStringList result;
    for (int row = 0; row < list.recordCount(); ++row)
        result << list.value(row, "ID").toString();
    return result.join(',');
}

// When the text is missing, the check records the failure and returns from this helper before the
// box is touched, so the box keeps its previous choice.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Criteria written as "name=value;...": kind, place, evrak, user, from, to (dd.MM.yyyy),
// barcode, product, group, payment.
void setCriteria(TFrm_Stok_Hareket &w, const QString &criteria)
{
    // SkipEmptyParts lets the "none" case pass "" and makes a trailing ';' harmless. section('=',
    // 1) keeps everything after the first '=', so a value may itself contain '='.
    for (const QString &item : criteria.split(';', Qt::SkipEmptyParts)) {
        const QString name = item.section('=', 0, 0);
        const QString value = item.section('=', 1);
        if (name == "kind")
            choose(w.cb_giris_cikis, value);
        else if (name == "place")
            choose(w.cb_islem_yeri, value);
        else if (name == "evrak")
            w.ed_evrak_no->setText(value);
        else if (name == "user")
            choose(w.cb_kullanici, value);
        else if (name == "from")
            w.ed_ftarih->setDate(QDate::fromString(value, "dd.MM.yyyy"));
        else if (name == "to")
            w.ed_etarih->setDate(QDate::fromString(value, "dd.MM.yyyy"));
        else if (name == "barcode")
            w.ed_urun_kodu->setText(value);
        else if (name == "product")
            w.ed_urun_adi->setText(value);
        else if (name == "group")
            choose(w.cb_kategori, value);
        else if (name == "payment")
            choose(w.cb_odeme, value);
        else
            QFAIL(qPrintable("unknown criterion " + name));
    }
}

} // namespace

// Each case opens the movement list through m_fixture on freshly seeded data; the user given to
// open decides the rights, "yonetici" unless a case names "kasiyer".
class TestStokHareket : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void datesTyped_data();
    void datesTyped();
    void calendarOpensAtToday();
    void emptyUntilQueried();
    void productByKey();
    void deleting_data();
    void deleting();
    void copyAddsAHandMadeMovement();
    void editAndViewThroughTheDialog();
    void gridExport();
    void wholeValuesShown();
    void mainWindowCommand_data();
    void mainWindowCommand();

private:
    TFrm_Stok_Hareket &open(const QString &user = "yonetici") { return m_fixture.open(user); }

    test::WindowFixture<TFrm_Stok_Hareket, TFrm_Islem> m_fixture;
};

void TestStokHareket::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestStokHareket::init()
{
    // Every case seeds again; the inserts use fixed keys, so they rely on test::emptyShop() giving
    // a shop without these rows.
    seed();
}

void TestStokHareket::cleanup()
{
    // Closing the fixture after each case keeps a window of one case from being found by
    // SingleInstance in the next.
    m_fixture.close();
}

// expected is the comma-joined key list that ids() builds, in ascending key order; "" means the
// query ran and found nothing.
void TestStokHareket::filters_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << ""
                          << "1,2,3,4,5";
    // Only movements 2 and 3 have GIRIS_CIKIS 2; 1, 4 and 5 have 1.
    QTest::newRow("kind out") << "kind=Ürün Çıkış"
                              << "2,3";
    QTest::newRow("kind in") << "kind=Ürün Giriş"
                             << "1,4,5";
    QTest::newRow("kind all") << "kind=Tümü"
                              << "1,2,3,4,5";
    // Movements 2, 3 and 4 have ISLEM_YERI 2; 1 and 5, with 1, are the hand-made ones.
    QTest::newRow("place till") << "place=Kasiva"
                                << "2,3,4";
    QTest::newRow("place hand-made") << "place=Giriş/Çıkış"
                                     << "1,5";
    QTest::newRow("till sales") << "kind=Ürün Çıkış;place=Kasiva"
                                << "2,3";
    // Movement 4 is the only one that is both an incoming movement and from the till.
    QTest::newRow("till returns") << "kind=Ürün Giriş;place=Kasiva"
                                  << "4";
    // "a-1" finds A-100 although typed in lower case; "0004" below lies inside 000042, 000043 and
    // 000044 but in neither A-100 nor B-7.
    QTest::newRow("document, lower case") << "evrak=a-1"
                                          << "1";
    QTest::newRow("document part") << "evrak=0004"
                                   << "2,3,4";
    QTest::newRow("user") << "user=Kasiyer Kişi"
                          << "2,3,4";
    // A single day keeps 23:59:59 of the 1st but not 00:00:00 of the 2nd, so the end date covers
    // its whole day and no more.
    QTest::newRow("one day") << "from=01.03.2026;to=01.03.2026"
                             << "1";
    QTest::newRow("across midnight") << "from=01.03.2026;to=02.03.2026"
                                     << "1,2,3";
    QTest::newRow("the next day only") << "from=02.03.2026;to=02.03.2026"
                                       << "2,3";
    // A limit on one side only: from the 2nd gives 2, 3 and 4; up to the 1st gives 1 and the 28
    // February movement 5.
    QTest::newRow("only from date") << "from=02.03.2026"
                                    << "2,3,4";
    QTest::newRow("only to date") << "to=01.03.2026"
                                  << "1,5";
    QTest::newRow("only from date, after the last") << "from=04.03.2026"
                                                    << "";
    // "123" is ELMA's whole barcode and part of ELMA SUYU's 91234, so the movements of both
    // products match: 1, 2, 3 and 4.
    QTest::newRow("barcode part") << "barcode=123"
                                  << "1,2,3,4";
    QTest::newRow("name, lower case") << "product=elma"
                                      << "1,2,3,4";
    // "suyu" matches ELMA SUYU only, whose movements are 3 and 4.
    QTest::newRow("name part") << "product=suyu"
                               << "3,4";
    QTest::newRow("name with a quote") << "product=kuzu'nun"
                                       << "5";
    QTest::newRow("name with Turkish letters") << "product=şiş"
                                               << "5";
    QTest::newRow("group") << "group=MEYVE"
                           << "1,2";
    QTest::newRow("cash") << "payment=NAKİT"
                          << "2,4";
    QTest::newRow("card") << "payment=KREDİ KARTI"
                          << "3";
    // Each box takes as much as its column holds (EVRAK_NO 20, BARKOD 30, STOK_ADI 100),
    // what is typed past it is cut off, and a pattern as long as the column still runs.
    QTest::newRow("document cut at 20") << "evrak=" + QString(16, '%') + "0042" + "99999"
                                        << "2";
    // 27 percent signs and "123" make 30 characters; the cut "99999" leaves a pattern that still
    // finds both barcodes holding 123.
    QTest::newRow("barcode cut at 30") << "barcode=" + QString(27, '%') + "123" + "99999"
                                       << "1,2,3,4";
    // 96 percent signs and "ELMA" make 100 characters; " SUYU KUTU" is dropped, so both ELMA and
    // ELMA SUYU match.
    QTest::newRow("name cut at 100") << "product=" + QString(96, '%') + "ELMA" + " SUYU KUTU"
                                     << "1,2,3,4";
    // Letters the columns cannot hold find nothing.
    QTest::newRow("Cyrillic name") << "product=ЭЛМА"
                                   << "";
    QTest::newRow("Arabic digits in a barcode") << "barcode=١٢٣"
                                                << "";
    QTest::newRow("sign outside the code page in a document") << "evrak=№ 42"
                                                              << "";
    // Traced: barcode 123 keeps 1 to 4, the outgoing kind keeps 2 and 3, the 2nd of March keeps
    // both, and both are by Kasiyer Kişi.
    QTest::newRow("combined: product, kind, day, user")
        << "barcode=123;kind=Ürün Çıkış;from=02.03.2026;to=02.03.2026;user=Kasiyer Kişi"
        << "2,3";
    // "elma" keeps 1 to 4, and cash (ODEME 1) keeps 2 and 4 of them.
    QTest::newRow("combined: name and cash") << "product=elma;payment=NAKİT"
                                             << "2,4";
    // İÇECEK holds only product 2, whose movements 3 and 4 both come from the till, so the
    // hand-made place leaves none.
    QTest::newRow("combined: nothing matches") << "group=İÇECEK;place=Giriş/Çıkış"
                                               << "";
}

void TestStokHareket::filters()
{
    QFETCH(QString, criteria);
    QFETCH(QString, expected);
    TFrm_Stok_Hareket &w = open();
    setCriteria(w, criteria);
    test::MessageRecorder recorder;
    w.bt_sorgula->click();
    // No message may appear while querying, not even for the cut, quoted or unreadable patterns.
    QCOMPARE(recorder.texts(), QStringList());
    QVERIFY(w.Tbl_Stok_Liste.isOpen());
    QCOMPARE(ids(w.Tbl_Stok_Liste), expected);
    // Typed text never becomes statement text.
    const HareketSorgusu sorgu = hareketSorgusu(w.kriter());
    QVERIFY(!sorgu.sql.contains('\''));
}

void TestStokHareket::datesTyped_data()
{
    QTest::addColumn<QString>("from"); // typed into the empty first date box
    QTest::addColumn<QString>("to"); // typed into the empty second one
    QTest::addColumn<QDate>("fromDate"); // what the boxes then hold (null: empty)
    QTest::addColumn<QDate>("toDate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from, with dots") << "02.03.2026"
                                     << "" << QDate(2026, 3, 2) << QDate() << "2,3,4";
    QTest::newRow("from, digits only") << "02032026"
                                       << "" << QDate(2026, 3, 2) << QDate() << "2,3,4";
    QTest::newRow("from, short day and month") << "2.3.2026"
                                               << "" << QDate(2026, 3, 2) << QDate() << "2,3,4";
    QTest::newRow("to alone") << ""
                              << "01.03.2026" << QDate() << QDate(2026, 3, 1) << "1,5";
    QTest::newRow("one day") << "01.03.2026"
                             << "01.03.2026" << QDate(2026, 3, 1) << QDate(2026, 3, 1) << "1";
    QTest::newRow("the last day of a year") << "31.12.2025"
                                            << "" << QDate(2025, 12, 31) << QDate() << "1,2,3,4,5";
}

void TestStokHareket::datesTyped()
{
    // Typed as a user types, into boxes that show no date yet.
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDate, fromDate);
    QFETCH(QDate, toDate);
    QFETCH(QString, expected);
    TFrm_Stok_Hareket &w = open();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Both boxes must start empty; an empty typed value leaves its box untouched. Tab moves the
    // focus away, so the box takes the typed text before kriter() is read.
    for (const auto &[box, typed] : {std::pair {w.ed_ftarih, from}, std::pair {w.ed_etarih, to}}) {
        QVERIFY(tarihBos(box));
        if (typed.isEmpty())
            continue;
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // An empty box gives no date in kriter(); value_or(QDate()) turns that into the null QDate the
    // rows use for "empty".
    QCOMPARE(w.kriter().ftarih.value_or(QDate()), fromDate);
    QCOMPARE(w.kriter().etarih.value_or(QDate()), toDate);
    w.bt_sorgula->click();
    QCOMPARE(ids(w.Tbl_Stok_Liste), expected);

    // Delete empties a box again, and the list is no longer limited by it.
    QTest::keyClick(w.ed_ftarih, Qt::Key_Delete);
    QTest::keyClick(w.ed_etarih, Qt::Key_Delete);
    QVERIFY(tarihBos(w.ed_ftarih) && tarihBos(w.ed_etarih));
    w.bt_sorgula->click();
    QCOMPARE(ids(w.Tbl_Stok_Liste), "1,2,3,4,5");
}

void TestStokHareket::calendarOpensAtToday()
{
    TFrm_Stok_Hareket &w = open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QDateEdit *box = w.ed_etarih;
    // The arrow at the box's right end opens the calendar.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    QCalendarWidget *calendar = box->calendarWidget();
    // The popup shows through the event loop, so QTRY_VERIFY waits for it instead of checking at
    // once.
    QTRY_VERIFY(calendar->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(calendar->yearShown(), today.year());
    QCOMPARE(calendar->monthShown(), today.month());
    // Opening it chooses nothing yet; Enter takes the day it shows chosen.
    QVERIFY(tarihBos(box));
    // "qt_calendar_calendarview" is the object name Qt gives the calendar's day table; Return
    // there chooses the day it has current.
    auto *days = calendar->findChild<QAbstractItemView *>("qt_calendar_calendarview");
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(box->date(), today);
    QVERIFY(!tarihBos(box));
}

void TestStokHareket::emptyUntilQueried()
{
    TFrm_Stok_Hareket &w = open();
    QVERIFY(!w.Tbl_Stok_Liste.isOpen());
    test::MessageRecorder recorder;
    // Commands on a list never queried do nothing; on an empty one they say so.
    for (QPushButton *b : {w.bt_duzenle, w.bt_kopyala, w.bt_incele, w.bt_sil})
        b->click();
    QCOMPARE(recorder.texts(), QStringList());
    QVERIFY(!SingleInstance<TFrm_Islem>::isOpen());
    setCriteria(w, "group=İÇECEK;place=Giriş/Çıkış");
    w.bt_sorgula->click();
    for (QPushButton *b : {w.bt_duzenle, w.bt_kopyala, w.bt_incele, w.bt_sil})
        b->click();
    // The recorder was empty before the second loop, so both texts come from the four clicks on
    // the empty list; this list fixes their exact wording and order, misspelling included.
    QCOMPARE(recorder.texts(), (QStringList {"Kayıt bulunamadı !", "Silinecek kayıt bulunumadı !"}));
}

void TestStokHareket::productByKey()
{
    AppContext &context = m_fixture.logIn().context();
    // The stock count's entry: ELMA's movements only, not those of ELMA SUYU whose barcode
    // contains ELMA's; the other criteria the window holds still apply.
    TFrm_Stok_Hareket *w = TFrm_Stok_Hareket::urunHareketleri(context, nullptr, 1, "123", "ELMA");
    QVERIFY(w);
    QCOMPARE(w->ed_urun_kodu->text(), "123");
    QCOMPARE(w->ed_urun_adi->text(), "ELMA");
    QCOMPARE(ids(w->Tbl_Stok_Liste), "1,2");
    setCriteria(*w, "kind=Ürün Çıkış");
    // A second call returns the same window; with "Ürün Çıkış" still set, product 2's movements
    // narrow from 3 and 4 to the outgoing 3.
    QCOMPARE(TFrm_Stok_Hareket::urunHareketleri(context, nullptr, 2, "91234", "ELMA SUYU"), w);
    QCOMPARE(ids(w->Tbl_Stok_Liste), "3");
    // Typed criteria count again once the product boxes are edited.
    w->ed_urun_kodu->setText("12");
    w->ed_urun_adi->setText("elma");
    w->bt_sorgula->click();
    QCOMPARE(ids(w->Tbl_Stok_Liste), "2,3");
}

void TestStokHareket::deleting_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("left");
    // Movement 2 is the row chosen for deletion; "yes" removes it, "no" and the cashier's refusal
    // leave all five.
    QTest::newRow("yes") << "yonetici" << true << QStringList {"Seçili kaydı silmek istiyor musunuz ?"} << "1,3,4,5";
    QTest::newRow("no") << "yonetici" << false << QStringList {"Seçili kaydı silmek istiyor musunuz ?"} << "1,2,3,4,5";
    QTest::newRow("cashier") << "kasiyer" << true << QStringList {"Yetkiniz Yok !"} << "1,2,3,4,5";
}

void TestStokHareket::deleting()
{
    QFETCH(QString, user);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, left);
    TFrm_Stok_Hareket &w = open(user);
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.locate("ID", 2);
    test::MessageRecorder recorder;
    recorder.queueAnswer(answer);
    w.bt_sil->click();
    QCOMPARE(recorder.texts(), messages);
    // The title is checked only when the question was asked; the cashier's refusal has no
    // question.
    if (messages.first().startsWith("Seçili"))
        QCOMPARE(recorder.messages().first().title, "Dikkat");
    // The list and another connection agree.
    QCOMPARE(ids(w.Tbl_Stok_Liste), left);
    // Firebird's list() over a key-ordered subquery gives the same comma-joined form as ids(),
    // read through a separate connection.
    QCOMPARE(
        test::TestDatabases::instance().rows("select list(ID, ',') from (select ID from STOK_HAREKET order by ID)"),
        left);
}

void TestStokHareket::copyAddsAHandMadeMovement()
{
    TFrm_Stok_Hareket &w = open();
    setCriteria(w, "place=Kasiva;kind=Ürün Çıkış");
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.locate("ID", 3);
    test::MessageRecorder recorder;
    // The first callable clicks "Kopyala" to open the dialog; the second presses F2 in it to save
    // the copy.
    const auto run = test::runModal<TFrm_Islem>([&] { w.bt_kopyala->click(); },
                                                [](TFrm_Islem &d) { QTest::keyClick(&d, Qt::Key_F2); });
    // On failure the message shows every text and the detail of the first message.
    QVERIFY2(recorder.texts().isEmpty(),
             qPrintable(recorder.texts().join(' ') + ' '
                        + (recorder.messages().isEmpty() ? QString() : recorder.messages().first().detail)));
    QVERIFY(run.ok());
    // The copy of a till's card sale is hand-made and unpaid, so the till's filter no longer lists it.
    QCOMPARE(ids(w.Tbl_Stok_Liste), "2,3");
    setCriteria(w, "place=Giriş/Çıkış;kind=Tümü");
    w.bt_sorgula->click();
    // The copy's key comes after 1 and 5, so in this key-ordered list it is the last of the three
    // hand-made rows.
    w.Tbl_Stok_Liste.last();
    QCOMPARE(w.Tbl_Stok_Liste.recordCount(), 3);
    QCOMPARE(w.Tbl_Stok_Liste.value("STOK_ID").toInt(), 2);
    QVERIFY(w.Tbl_Stok_Liste.value("ODEME").isNull());
    // The copy carries the logged-in administrator's name, not the source's Kasiyer Kişi, and no
    // payment.
    QCOMPARE(w.Tbl_Stok_Liste.value("KULLANICI").toString(), "Yönetici Kişi");
}

void TestStokHareket::editAndViewThroughTheDialog()
{
    TFrm_Stok_Hareket &w = open();
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.locate("ID", 4);
    // The click returns while the dialog is still open, so the dialog is reached through
    // SingleInstance, not through a modal run.
    w.bt_duzenle->click();
    TFrm_Islem *d = SingleInstance<TFrm_Islem>::current();
    QVERIFY(d);
    QCOMPARE(d->mod(), TFrm_Islem::Mod::Duzenle);
    QCOMPARE(d->lb_barkod->text(), "91234");
    // While the dialog is open, Düzenle and İncele do nothing.
    w.bt_incele->click();
    QCOMPARE(SingleInstance<TFrm_Islem>::current(), d);
    d->ed_evrak_no->setText("DÜZELTME");
    d->bt_kaydet->click();
    // The save re-reads the list at once.
    QTRY_VERIFY(!SingleInstance<TFrm_Islem>::isOpen());
    QVERIFY(w.Tbl_Stok_Liste.locate("ID", 4));
    QCOMPARE(w.Tbl_Stok_Liste.value("EVRAK_NO").toString(), "DÜZELTME");

    w.bt_incele->click();
    d = SingleInstance<TFrm_Islem>::current();
    QVERIFY(d);
    QCOMPARE(d->mod(), TFrm_Islem::Mod::Incele);
    QVERIFY(!d->bt_kaydet->isEnabled());
    d->bt_iptal->click();
    QTRY_VERIFY(!SingleInstance<TFrm_Islem>::isOpen());
}

void TestStokHareket::gridExport()
{
    TFrm_Stok_Hareket &w = open();
    setCriteria(w, "product=kuzu");
    w.bt_sorgula->click();
    QTemporaryDir dir;
    const QString path = dir.filePath("hareket.xls");
    // Exported through the grid, so the sheet holds the columns and texts the grid shows.
    QVERIFY(exportGridToFile(&w, w.grid, path));
    SpreadsheetReader sheet;
    QVERIFY(sheet.open(path));
    QCOMPARE(sheet.rowCount(), 2);
    QStringList header, row;
    // Sheet cells are 1-based: row 1 holds the captions, row 2 movement 5.
    for (int column = 1; column <= sheet.columnCount(); ++column) {
        header << sheet.cell(1, column);
        row << sheet.cell(2, column);
    }
    QCOMPARE(header.mid(0, 7),
             (QStringList {"İşlem Yeri", "Giriş/Çıkış", "Evrak No", "Evrak Tarihi", "Saat", "Barkod", "Ürün Adı"}));
    QCOMPARE(row.at(0), "Giris/Çıkış");
    QCOMPARE(row.at(1), "Ürün Giriş");
    QCOMPARE(row.at(6), "KUZU'NUN ŞİŞ");
}

void TestStokHareket::wholeValuesShown()
{
    // The barcode and the product's name are what a movement is recognised by: both show
    // whole, for an EAN-13 and a name of a usual length.
    Transaction tr(&test::TestDatabases::instance().company(), "long");
    Query::exec(&tr,
                "update STOK set STOK_ADI = 'ÇİKOLATALI GOFRET FINDIKLI 40 G', BARKOD = '8691234500101' "
                "where ID = 2");
    tr.commit();
    TFrm_Stok_Hareket &w = open();
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.fetchAll();
    QVERIFY(w.Tbl_Stok_Liste.recordCount() > 0);
    // valueCutShort returns a description of every cell in these columns shown only in part; empty
    // means all show whole.
    const QString cut = test::valueCutShort(*w.grid, w.Tbl_Stok_Liste, QStringList {"STOK_ADI", "BARKOD", "KULLANICI"});
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void TestStokHareket::mainWindowCommand_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("opens");
    QTest::newRow("administrator") << "yonetici" << true;
    QTest::newRow("cashier") << "kasiyer" << false;
}

void TestStokHareket::mainWindowCommand()
{
    QFETCH(QString, user);
    QFETCH(bool, opens);
    test::MainWindow main;
    QVERIFY(main.start(user));
    test::MessageRecorder recorder;
    // The command is looked up by its caption in the main window.
    QAction *command = main.window()->command("Ürün Hareketler");
    command->trigger();
    TFrm_Stok_Hareket *window = SingleInstance<TFrm_Stok_Hareket>::current();
    QCOMPARE(window != nullptr, opens);
    QCOMPARE(recorder.texts(), opens ? QStringList() : QStringList {"Yetkiniz Yok !"});
    if (opens) {
        // At most one: the command leaves the open window as it is.
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!window->isModal());
        command->trigger();
        QCOMPARE(SingleInstance<TFrm_Stok_Hareket>::current(), window);
        // Esc presses "KAPAT", which closes the window once.
        QSignalSpy closed(window, &QDialog::finished);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        // The instance clears through the event loop, so the check waits for it.
        QTRY_VERIFY(!SingleInstance<TFrm_Stok_Hareket>::isOpen());
    }
    main.stop();
}

KASIVA_TEST_MAIN(TestStokHareket)
#include "tst_shareket_liste.moc"
