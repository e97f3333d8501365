// The till's shifts through the Kasa menu: opened with a float, cash in and out, X so
// far, closed (Z) with the cash counted and stored as the sums of the shift's payments;
// input that is refused writes nothing; tills are independent; a shift left open by a
// program that died is found open by the next one; the closed shifts list.

#include "ana_form.h"
#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "kasa_acilis.h"
#include "kasa_kapanis.h"
#include "kasa_kapanislari.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "para_giris_cikis.h"
#include "query.h"
#include "report_preview.h"
#include "test_databases.h"
#include "transaction.h"
#include "vardiya.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace kasiva;

namespace {

// Each row comes back as its fields joined by "|", and rows are joined by line breaks; the
// comparisons below expect a null field as empty text and decimals with a point, for example
// "250.00".
QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// Runs a statement on the test's own connection and commits it, as another program would.
void elsewhere(const QString &sql, const QVariantHash &params = {})
{
    // Uses the test's own company connection, not the program's, and commits, so the program only
    // sees the row once it reads again.
    Transaction tr(&test::TestDatabases::instance().company(), "elsewhere");
    Query::exec(&tr, sql, params);
    tr.commit();
}

// A receipt's payment of one kind (1 cash, 2 card) and side (2 sale, 1 return) in a shift.
void payment(const QVariant &shift, int kasaNo, int odeme, int girisCikis, const QString &tutar)
{
    // Every payment here goes on receipt '000001' by 'Kasiyer Kişi'; only the till, the kind, the
    // side, the amount and the shift differ. An empty QVariant for the shift stores a null
    // VARDIYA_ID.
    elsewhere("insert into FIS_ODEME (KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, KULLANICI, VARDIYA_ID) "
              "values (:KASA, '000001', :ODEME, :GC, :TUTAR, current_date, current_time, 'Kasiyer Kişi', :V)",
              {{"KASA", kasaNo}, {"ODEME", odeme}, {"GC", girisCikis}, {"TUTAR", tutar}, {"V", shift}});
}

// What the shifts' tables hold: a refused input must leave it as it was.
QString shiftState()
{
    // The coalesce calls turn nulls into 0, so a refused input that wrote a null where 0 was would
    // still count as a change. The KASA_PARA count and sum after the "/" catch any cash movement
    // written.
    return rows("select ID, KASA_NO, coalesce(ACIK_KASA_NO, 0), ACILIS_TUTARI, coalesce(BEKLENEN, 0), "
                "coalesce(SAYILAN, 0) from KASA_VARDIYA order by ID")
        + "/" + rows("select count(*), coalesce(sum(TUTAR), 0) from KASA_PARA");
}

// The cash a shift's drawer should hold, summed here from its rows, independently of the program.
const QString kExpectedBySql
    = "select v.ACILIS_TUTARI"
      " + coalesce((select sum(o.TUTAR) from FIS_ODEME o where o.VARDIYA_ID = v.ID and o.ODEME = 1 and "
      "o.GIRIS_CIKIS = 2), 0)"
      " - coalesce((select sum(o.TUTAR) from FIS_ODEME o where o.VARDIYA_ID = v.ID and o.ODEME = 1 and "
      "o.GIRIS_CIKIS = 1), 0)"
      " + coalesce((select sum(p.TUTAR) from KASA_PARA p where p.VARDIYA_ID = v.ID and p.GIRIS_CIKIS = 1), 0)"
      " - coalesce((select sum(p.TUTAR) from KASA_PARA p where p.VARDIYA_ID = v.ID and p.GIRIS_CIKIS = 2), 0)"
      " from KASA_VARDIYA v where v.ID = :ID";

QString expectedBySql(const QVariant &shift)
{
    Transaction tr(&test::TestDatabases::instance().company(), "sum");
    // Gives the Decimal as text, so it compares directly with what rows() returns for BEKLENEN,
    // for example "389.25".
    return Query::scalar(&tr, kExpectedBySql, {{"ID", shift}}).value<Decimal>().toString();
}

} // namespace

// Each test starts the program, drives the Kasa menu windows, writes receipts' payments straight
// into the tables, and checks both the windows' figures and the stored rows.
class TestVardiya : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fullShift();
    // Supplies one row per refused input. A window that should not open at all has an empty amount
    // and reason, because its steps never run.
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void tillsAreIndependent();
    void shiftLeftOpenIsFoundByTheNextStart();
    void closedShiftsListAndReprint();

private:
    // Without an argument it logs in as the cashier; the list of closed shifts needs "yonetici".
    void start(const QString &user = "kasiyer");
    void copyTemplate();
    QAction *command(const QString &caption) { return m_main.window()->command(caption); }
    // Runs the command of the Kasa menu and, on the window it opens, the steps.
    template<typename Window>
    test::ModalRun run(const QString &caption, const std::function<void(Window &)> &steps = {})
    {
        // Triggers the menu command and runs the steps on the modal window of type Window, if one
        // opens. The returned ModalRun tells whether it opened and whether it was left open.
        return test::runModal<Window>([&] { command(caption)->trigger(); }, steps);
    }
    // Opens a shift straight through vardiyaAc, not the window. The default float is
    // Decimal(10000, 2), that is 100.00, and the new shift's ID comes back as a QVariant.
    QVariant openShift(int kasaNo, const Decimal &acilis = Decimal(10000, 2));

    // Runs the program for a test. cleanup stops it, so each test starts a program of its own.
    test::MainWindow m_main;
};

void TestVardiya::initTestCase()
{
    // No printer: the closing's paper ends in the engine's message, the shift stands.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    // Runs once before all the tests, after the printer is pointed at a socket path that does not
    // exist.
    test::LoggedIn::prepareCatalogue();
}

void TestVardiya::init()
{
    // Rows that name a shift through VARDIYA_ID are deleted before the shifts themselves, so each
    // test starts with no shift, cash movement or payment.
    test::MainWindow::seedSmallShop();
    elsewhere("delete from KASA_PARA");
    elsewhere("delete from FIS_ODEME");
    elsewhere("delete from KASA_VARDIYA");
}

void TestVardiya::cleanup()
{
    m_main.stop();
}

void TestVardiya::start(const QString &user)
{
    QVERIFY(m_main.start(user));
}

void TestVardiya::copyTemplate()
{
    const QString folder = QDir(m_main.programDir().path()).filePath("Rapor");
    QDir().mkpath(folder);
    QFile::remove(folder + "/Kasa_Kapanis.fr3");
    // The old copy is removed first, because QFile::copy does not overwrite a file that already
    // exists.
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Kasa_Kapanis.fr3"), folder + "/Kasa_Kapanis.fr3"));
}

QVariant TestVardiya::openShift(int kasaNo, const Decimal &acilis)
{
    // The name "Açan Kişi" is passed as the opener, which makes these shifts easy to tell apart
    // from one opened through the window. The window stores the logged-in user, "Kasiyer Kişi".
    return vardiyaAc(*m_main.context().dm, kasaNo, "Açan Kişi", acilis);
}

void TestVardiya::fullShift()
{
    start();
    copyTemplate();
    test::MessageRecorder recorder;
    // Typing "250" and pressing F2 accepts the opening. The check below expects the shift on till
    // 1 with ACIK_KASA_NO set to 1 while it is open.
    QVERIFY(run<TFrm_Kasa_Acilis>("Kasa Açılış", [](TFrm_Kasa_Acilis &w) {
                QTest::keyClicks(w.ed_tutar, "250");
                QTest::keyClick(&w, Qt::Key_F2);
            }).ok());
    QCOMPARE(rows("select KASA_NO, ACIK_KASA_NO, ACAN, ACILIS_TUTARI from KASA_VARDIYA"), "1|1|Kasiyer Kişi|250.00");
    const QVariant shift = rows("select ID from KASA_VARDIYA").toInt();
    QVERIFY(vardiyaAcikMi(*m_main.context().dm, 1));

    // With in set the "in" button is checked; the rows below show an inflow stored as GIRIS_CIKIS
    // 1 and an outflow as 2.
    const auto cash = [&](bool in, const QString &amount, const QString &reason) {
        QVERIFY(run<TFrm_Para_Giris_Cikis>("Para Giriş / Çıkış", [&](TFrm_Para_Giris_Cikis &w) {
                    (in ? w.rb_giris : w.rb_cikis)->setChecked(true);
                    QTest::keyClicks(w.ed_tutar, amount);
                    w.ed_aciklama->setText(reason); // keyClicks types ASCII only
                    QTest::keyClick(&w, Qt::Key_F2);
                }).ok());
    };
    cash(true, "50", "Bozuk para");
    // The amount is typed with a decimal comma, "30,5", and is stored as 30.50.
    cash(false, "30,5", "Ekmekçiye ödeme");
    QCOMPARE(rows("select GIRIS_CIKIS, TUTAR, ACIKLAMA, KULLANICI from KASA_PARA order by ID"),
             "1|50.00|Bozuk para|Kasiyer Kişi\n2|30.50|Ekmekçiye ödeme|Kasiyer Kişi");

    // Cash sales 120,50 and 9,50 make the 130,00 the X report shows; 20,25 is a cash return. The
    // card sale and card return come to 300 - 40 = 260.
    payment(shift, 1, 1, 2, "120.50");
    payment(shift, 1, 1, 2, "9.50");
    payment(shift, 1, 1, 1, "20.25");
    payment(shift, 1, 2, 2, "300.00");
    payment(shift, 1, 2, 1, "40.00");
    // Receipts of no shift (posted before shifts were kept) and of another till's shift are not this one's.
    payment(QVariant(), 1, 1, 2, "1000.00");
    // Till 2 gets its own shift here, so its 77,00 sale must stay out of till 1's figures.
    payment(openShift(2), 2, 1, 2, "77.00");

    // 250 + 120,50 + 9,50 - 20,25 + 50 - 30,50 = 379,25; cards 300 - 40 = 260.
    QVERIFY(run<TFrm_Kasa_Kapanis>("X Raporu", [](TFrm_Kasa_Kapanis &x) {
                QCOMPARE(x.windowTitle(), "X Raporu");
                // The X report has no counted-cash box at all; only the closing asks for a count.
                QVERIFY(!x.ed_sayilan);
                QCOMPARE(x.ed_acilis->text().trimmed(), "250,00");
                QCOMPARE(x.ed_nakit_satis->text().trimmed(), "130,00");
                QCOMPARE(x.ed_nakit_iade->text().trimmed(), "20,25");
                QCOMPARE(x.ed_para_giris->text().trimmed(), "50,00");
                QCOMPARE(x.ed_para_cikis->text().trimmed(), "30,50");
                QCOMPARE(x.ed_beklenen->text().trimmed(), "379,25");
                QCOMPARE(x.ed_kart_toplam->text().trimmed(), "260,00");
                // F3 leaves the X report. The check below shows that nothing was stored and the
                // shift is still open.
                QTest::keyClick(&x, Qt::Key_F3);
            }).ok());
    // X stores nothing: the shift is open, its figures unstored.
    QCOMPARE(rows("select count(*) from KASA_VARDIYA where BEKLENEN is null and ACIK_KASA_NO = 1"), "1");

    QVERIFY(run<TFrm_Kasa_Kapanis>("Kasa Kapanış", [&](TFrm_Kasa_Kapanis &z) {
                QCOMPARE(z.windowTitle(), "Kasa Kapanış");
                QTest::keyClicks(z.ed_sayilan, "380");
                // 380 - 379,25 = 0,75: the difference follows the typed count before anything is
                // saved.
                QCOMPARE(z.ed_fark->text().trimmed(), "0,75");
                // The count by note and coin fills the counted cash: 1 x 200 + 1 x 100 + 4 x 20 + 1 x 50 Kr.
                z.sb_adetler.at(0)->setValue(1);
                z.sb_adetler.at(1)->setValue(1);
                z.sb_adetler.at(3)->setValue(4);
                z.sb_adetler.at(7)->setValue(1);
                // The count by note and coin, 200 + 100 + 80 + 0,50 = 380,50, replaces the typed
                // 380. After that the box is read-only, and the difference becomes 380,50 - 379,25
                // = 1,25.
                QCOMPARE(z.ed_sayilan->text().trimmed(), "380,50");
                QVERIFY(z.ed_sayilan->isReadOnly());
                QCOMPARE(z.ed_fark->text().trimmed(), "1,25");
                // A cash sale of this till committed while the window shows belongs to the shift.
                payment(shift, 1, 1, 2, "10.00");
                QTest::keyClick(&z, Qt::Key_F2);
            }).ok());
    // The stored row shows that F2 sums the shift again: cash sales 130 + 10 = 140, expected
    // 379,25 + 10 = 389,25, difference 380,50 - 389,25 = -8,75. ACIK_KASA_NO becomes null, which
    // marks the shift closed.
    QCOMPARE(rows("select ACIK_KASA_NO, KAPATAN, NAKIT_SATIS, NAKIT_IADE, KART_SATIS, KART_IADE, PARA_GIRIS, "
                  "PARA_CIKIS, BEKLENEN, SAYILAN, FARK from KASA_VARDIYA where ID = "
                  + shift.toString()),
             "|Kasiyer Kişi|140.00|20.25|300.00|40.00|50.00|30.50|389.25|380.50|-8.75");
    // The independent sum skips both the payment without a shift and till 2's payment, so it
    // agrees only if the program filters by shift as well.
    QCOMPARE(rows("select BEKLENEN from KASA_VARDIYA where ID = " + shift.toString()), expectedBySql(shift));
    QCOMPARE(rows("select SAYIM from KASA_VARDIYA where ID = " + shift.toString()),
             "200 TL x 1 = 200,00\n100 TL x 1 = 100,00\n20 TL x 4 = 80,00\n50 Kr x 1 = 0,50");
    QVERIFY(!vardiyaAcikMi(*m_main.context().dm, 1));
    // Closing till 1 leaves the shift opened for till 2 earlier in this test untouched.
    QVERIFY(vardiyaAcikMi(*m_main.context().dm, 2));

    // Printed through its template with the figures stored; the missing printer is the only message.
    QCOMPARE(recorder.messages().size(), 1);
    // The engine still holds the closing's report after the print failed, so its data source and
    // layout can be checked here.
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(m_main.context()).frxReport;
    QVERIFY(engine.fileName().endsWith("Kasa_Kapanis.fr3"));
    const auto printed = engine.source("Fr_Rapor");
    QVERIFY(printed);
    QCOMPARE(printed->value(0, "BASLIK").toString(), "KASA KAPANIŞ (Z)");
    QCOMPARE(printed->value(0, "BEKLENEN").value<Decimal>(), Decimal(38925, 2));
    // Laying the report out fills the template's fields. The texts are then collected across every
    // page, and the amounts appear with a decimal comma.
    const reports::LayoutResult layout = engine.prepare();
    QVERIFY2(layout.issues.isEmpty(), qPrintable(reports::ReportEngine::describeIssues(layout.issues)));
    QStringList texts;
    for (const reports::ReportPage &page : layout.pages)
        for (const reports::PlacedItem &item : page.items)
            texts << item.text.trimmed();
    QVERIFY(texts.contains("389,25"));
    QVERIFY(texts.contains("-8,75"));
    QVERIFY(texts.contains("KÜPÜR SAYIMI"));
}

void TestVardiya::refusedInputWritesNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shiftOpen");
    QTest::addColumn<bool>("basketLine"); // a line of this till in TMP_SATIS
    QTest::addColumn<bool>("windowOpens");
    QTest::addColumn<QString>("amount"); // typed into the window's amount box
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative float") << "Kasa Açılış" << false << false << true << "-5"
                                    << "" << vardiyaMesaji::acilisEksi;
    QTest::newRow("float not a number") << "Kasa Açılış" << false << false << true << "-"
                                        << "" << vardiyaMesaji::sayiDegil("Açılış tutarı");
    QTest::newRow("second opening") << "Kasa Açılış" << true << false << true << "100"
                                    << "" << vardiyaMesaji::acikVar;
    QTest::newRow("cash in of nothing") << "Para Giriş / Çıkış" << true << false << true << "0"
                                        << "Bozuk para" << vardiyaMesaji::tutarSifir;
    QTest::newRow("cash in without a reason") << "Para Giriş / Çıkış" << true << false << true << "10"
                                              << "  " << vardiyaMesaji::aciklamaYok;
    QTest::newRow("cash in without a shift") << "Para Giriş / Çıkış" << false << false << false << ""
                                             << "" << vardiyaMesaji::acikYok;
    QTest::newRow("counted not a number") << "Kasa Kapanış" << true << false << true << "-"
                                          << "" << vardiyaMesaji::sayiDegil("Sayılan nakit");
    QTest::newRow("closing without a shift") << "Kasa Kapanış" << false << false << false << ""
                                             << "" << vardiyaMesaji::acikYok;
    QTest::newRow("X without a shift") << "X Raporu" << false << false << false << ""
                                       << "" << vardiyaMesaji::acikYok;
    QTest::newRow("closing with a basket line") << "Kasa Kapanış" << true << true << false << ""
                                                << "" << vardiyaMesaji::sepetDolu;
}

// For each row, the shift tables are snapshotted before the window and compared after it. Exactly
// the expected message must appear.
void TestVardiya::refusedInputWritesNothing()
{
    QFETCH(QString, caption);
    QFETCH(bool, shiftOpen);
    QFETCH(bool, basketLine);
    QFETCH(bool, windowOpens);
    QFETCH(QString, amount);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    start();
    if (shiftOpen)
        openShift(1);
    if (basketLine)
        elsewhere("insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, KASA_NO) "
                  "values (1, 1, 7, 2, 2, 1)");
    const QString before = shiftState();
    test::MessageRecorder recorder;
    // KeyedDialog is the common base class here, so one call covers all three windows. The
    // qobject_cast chain decides which boxes to fill.
    const test::ModalRun ran = run<KeyedDialog>(caption, [&](KeyedDialog &window) {
        if (auto *opening = qobject_cast<TFrm_Kasa_Acilis *>(&window)) {
            QTest::keyClicks(opening->ed_tutar, amount);
        } else if (auto *cash = qobject_cast<TFrm_Para_Giris_Cikis *>(&window)) {
            QTest::keyClicks(cash->ed_tutar, amount);
            cash->ed_aciklama->setText(reason);
        } else if (auto *closing = qobject_cast<TFrm_Kasa_Kapanis *>(&window)) {
            QTest::keyClicks(closing->ed_sayilan, amount);
        }
        QTest::keyClick(&window, Qt::Key_F2);
    });
    QCOMPARE(ran.opened, windowOpens);
    // A window whose input is refused stays open for the cashier to put it right.
    QCOMPARE(ran.leftOpen, windowOpens);
    // Exactly one message must appear, so a refusal that also showed a second message would fail
    // here.
    QCOMPARE(recorder.texts(), QStringList {message});
    QCOMPARE(shiftState(), before);
}

void TestVardiya::tillsAreIndependent()
{
    start();
    TFrm_DataModule &dm = *m_main.context().dm;
    const QVariant one = openShift(1, Decimal(10000, 2));
    const QVariant two = openShift(2, Decimal(5000, 2));
    // Till 2: float 50 + cash in 25 + cash sale 15 = 90,00 expected, and its card sale of 60,00
    // stays apart from the cash.
    paraGirisCikis(dm, 2, "Kasiyer Kişi", ParaYonu::Giris, Decimal(2500, 2), "Bozuk para");
    payment(one, 1, 1, 2, "40.00");
    payment(two, 2, 1, 2, "15.00");
    payment(two, 2, 2, 2, "60.00");
    // Till 1: float 100 + cash sale 40 = 140,00. Counting 140,00 gives a difference of 0, and till
    // 2's 25 in and 15 sale do not reach it.
    const Vardiya closed = vardiyaKapat(dm, 1, "Kasiyer Kişi", Decimal(14000, 2));
    QCOMPARE(closed.beklenen(), Decimal(14000, 2));
    QCOMPARE(*closed.fark(), Decimal(0, 2));
    const std::optional<Vardiya> open = acikVardiyaRakamlari(dm.Tr_List, 2);
    QVERIFY(open);
    QCOMPARE(open->id, two);
    QCOMPARE(open->beklenen(), Decimal(9000, 2));
    QCOMPARE(open->kartToplami(), Decimal(6000, 2));
    // Once till 1 is closed it has no open shift, so the figures come back empty rather than as
    // zeros.
    QVERIFY(!acikVardiyaRakamlari(dm.Tr_List, 1));
    // Till 1 opens again while till 2 still has its shift open.
    const QVariant again = openShift(1);
    QVERIFY(again != one);
    QCOMPARE(acikVardiyaRakamlari(dm.Tr_List, 1)->beklenen(), Decimal(10000, 2));
    QCOMPARE(rows("select count(*) from KASA_VARDIYA where ACIK_KASA_NO is not null"), "2");
}

void TestVardiya::shiftLeftOpenIsFoundByTheNextStart()
{
    start();
    QVERIFY(run<TFrm_Kasa_Acilis>("Kasa Açılış", [](TFrm_Kasa_Acilis &w) {
                QTest::keyClicks(w.ed_tutar, "75,25");
                QTest::keyClick(&w, Qt::Key_F2);
            }).ok());
    // The program ends without a closing, as a killed one would: nothing of the shift is in memory.
    m_main.stop();
    start();
    QVERIFY(run<TFrm_Kasa_Kapanis>("X Raporu", [](TFrm_Kasa_Kapanis &x) {
                QCOMPARE(x.ed_acilis->text().trimmed(), "75,25");
                // With no sale or cash movement, the expected cash equals the 75,25 float.
                QCOMPARE(x.ed_beklenen->text().trimmed(), "75,25");
                x.bt_iptal->click();
            }).ok());
    test::MessageRecorder recorder;
    QVERIFY(run<TFrm_Kasa_Acilis>("Kasa Açılış", [](TFrm_Kasa_Acilis &w) {
                QTest::keyClicks(w.ed_tutar, "10");
                QTest::keyClick(&w, Qt::Key_F2);
                // A second opening is refused with acikVar and its window stays open, so it is
                // closed with the cancel button.
                w.bt_iptal->click();
            }).ok());
    QCOMPARE(recorder.texts(), QStringList {vardiyaMesaji::acikVar});
    QVERIFY(run<TFrm_Kasa_Kapanis>("Kasa Kapanış", [](TFrm_Kasa_Kapanis &z) {
                QTest::keyClicks(z.ed_sayilan, "75,25");
                QTest::keyClick(&z, Qt::Key_F2);
            }).ok());
    // Closing with the exact float stores a difference of 0.00 and a null ACIK_KASA_NO, which the
    // coalesce shows as 0.
    QCOMPARE(rows("select ACILIS_TUTARI, BEKLENEN, SAYILAN, FARK, coalesce(ACIK_KASA_NO, 0) from KASA_VARDIYA"),
             "75.25|75.25|75.25|0.00|0");
}

void TestVardiya::closedShiftsListAndReprint()
{
    start("yonetici");
    copyTemplate();
    TFrm_DataModule &dm = *m_main.context().dm;
    openShift(1, Decimal(1000, 2));
    // Till 1 is opened with 10,00 and counted 10,00, so its difference is 0. Till 2 is opened with
    // 20,00 and counted 15,00, so its difference is -5,00, the value checked in the grid and the
    // print.
    vardiyaKapat(dm, 1, "Birinci Kişi", Decimal(1000, 2));
    openShift(2, Decimal(2000, 2));
    vardiyaKapat(dm, 2, "İkinci Kişi", Decimal(1500, 2));
    openShift(1); // open: not in the list
    QVERIFY(run<TFrm_Kasa_Kapanislari>("Kasa Kapanışları", [](TFrm_Kasa_Kapanislari &list) {
                // The list starts with both closed shifts. The shift reopened on till 1 is still
                // open, so it is not listed.
                QCOMPARE(list.grid->rowCount(), 2);
                list.cb_kasa->setCurrentIndex(list.cb_kasa->findText("2"));
                list.bt_sorgula->click();
                QCOMPARE(list.grid->rowCount(), 1);
                QCOMPARE(list.grid->item(0, 4)->text(), "İkinci Kişi");
                QCOMPARE(list.grid->item(0, 7)->text().trimmed(), "-5,00");
                // Printing from the list opens a report preview as a modal window of its own.
                const test::ModalRun preview = test::runModal<reports::ReportPreview>([&] { list.bt_yazdir->click(); });
                QVERIFY(preview.opened);
                // Closing days outside the range: nothing.
                list.ed_ilk->setDate(QDate::currentDate().addDays(1));
                list.ed_son->setDate(QDate::currentDate().addDays(2));
                list.bt_sorgula->click();
                QCOMPARE(list.grid->rowCount(), 0);
                list.bt_kapat->click();
            }).ok());
    // The data source still holds the last shift printed from the list, the one of till 2.
    const auto printed = TFrm_DataModule_Rapor::of(m_main.context()).frxReport.source("Fr_Rapor");
    QVERIFY(printed);
    QCOMPARE(printed->value(0, "KAPATAN").toString(), "İkinci Kişi");
    QCOMPARE(printed->value(0, "FARK").value<Decimal>(), Decimal(-500, 2));
    // A cashier is not let in.
    start("kasiyer");
    test::MessageRecorder recorder;
    // A cashier is refused before any window opens, and the only message is "Yetkiniz Yok !".
    QVERIFY(!run<TFrm_Kasa_Kapanislari>("Kasa Kapanışları").opened);
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
}

KASIVA_TEST_MAIN(TestVardiya)
#include "tst_vardiya.moc"
