// The in/out dialog over a real company database: new movements of a product, editing,
// copying and viewing stored ones, the label list, and what another connection sees.

#include "app_context.h"
#include "application.h"
#include "datamodul.h"
#include "islem.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "single_instance.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kasiva;

namespace {

// A product with purchase price 12.50 and sale price 15, and a till's sale line of it:
// 2 at 15 with a discount (amount 27.00), paid in cash by the cashier.
int seed()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "seed");
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000001')");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT) "
                "values (7, 'Elma', '8690000000071', 'KG', 12.50, 15)");
    const QVariant till
        = Query::scalar(&tr,
                        "insert into STOK_HAREKET (ID, STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, GIRIS_CIKIS, "
                        "EVRAK_NO, ISLEM_YERI, KULLANICI, ODEME) values (next value for GEN_STOK_HAREKET_ID, 7, "
                        "'2026-03-01', '23:59:00', 2, 15, 27, "
                        "2, '000042', 2, 'Kasiyer Kişi', 1) returning ID");
    tr.commit();
    return till.toInt();
}

// The stored movements as another connection sees them.
QString movements()
{
    return test::TestDatabases::instance().rows(
        "select STOK_ID, GIRIS_CIKIS, MIKTAR, FIYAT, TUTAR, GIRIS, CIKIS, ISLEM_YERI, coalesce(ODEME, -1), KULLANICI "
        "from STOK_HAREKET order by ID");
}

const QString kTillLine = "7|2|2.0000|15.0000|27.00|0.0000|2.0000|2|1|Kasiyer Kişi";

// A dialog that is not modal, active as a user's click would make it.
TFrm_Islem *active(TFrm_Islem *dialog)
{
    if (dialog) {
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("dialog not active");
    }
    return dialog;
}

void type(NumberEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestIslem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stokGirisCikis_data();
    void stokGirisCikis();
    void refusedValueLeavesTheStoredOne_data();
    void refusedValueLeavesTheStoredOne();
    void quantityAboveZero_data();
    void quantityAboveZero();
    void iptalLeavesNothing_data();
    void iptalLeavesNothing();
    void copyOfATillLineIsHandMade();
    void editSavesOverTheStoredRow();
    void viewCannotSave();
    void labelCopies_data();
    void labelCopies();

private:
    AppContext &ctx() { return m_login->context(); }
    // Opens the dialog on the till's line as the mode's caller does ("Düzenle" without
    // blocking, on top; the others modally) and runs the steps, which leave it unsaved.
    void closedWithoutSaving(const QString &mode, const std::function<void(TFrm_Islem &)> &steps);

    std::unique_ptr<test::LoggedIn> m_login;
    int m_till = 0; // the till's sale line
};

void TestIslem::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestIslem::init()
{
    m_till = seed();
    m_login = std::make_unique<test::LoggedIn>();
    ctx().dm->Para_Ondalik();
    ctx().dm->Miktar_Ondalik();
}

void TestIslem::cleanup()
{
    delete SingleInstance<TFrm_Islem>::current();
    m_login.reset();
}

void TestIslem::stokGirisCikis_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("quantity"); // typed into "Miktar :"
    QTest::addColumn<QString>("price"); // the price the dialog opens with
    QTest::addColumn<QString>("amount"); // "Tutar :" after the quantity is written
    QTest::addColumn<QString>("stored"); // the committed row
    QTest::newRow("giriş at the purchase price") << 1 << "4"
                                                 << "12,50 "
                                                 << "50,00 "
                                                 << "7|1|4.0000|12.5000|50.00|4.0000|0.0000|1|-1|Yönetici Kişi";
    QTest::newRow("çıkış at the sale price") << 2 << "2,5"
                                             << "15,00 "
                                             << "37,50 "
                                             << "7|2|2.5000|15.0000|37.50|0.0000|2.5000|1|-1|Yönetici Kişi";
    QTest::newRow("amount rounded to kuruş") << 1 << "0,333"
                                             << "12,50 "
                                             << "4,16 "
                                             << "7|1|0.3330|12.5000|4.16|0.3330|0.0000|1|-1|Yönetici Kişi";
}

void TestIslem::stokGirisCikis()
{
    QFETCH(int, direction);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QFETCH(QString, stored);
    bool saved = false;
    const auto run = test::runModal<TFrm_Islem>(
        [&] { saved = TFrm_Islem::stokGirisCikis(ctx(), nullptr, 7, direction); },
        [&](TFrm_Islem &d) {
            QCOMPARE(d.windowTitle(), "Ürün Giriş/Çıkış");
            QCOMPARE(d.lb_barkod->text(), "8690000000071");
            QCOMPARE(d.lb_stok_adi->text(), "Elma");
            QCOMPARE(d.ed_birim->text(), "KG");
            QCOMPARE(d.ed_tarih->date(), QDate::currentDate());
            QCOMPARE(d.ed_fiyat->text(), price);
            QVERIFY(d.ed_tarih->hasFocus() || d.ed_tarih->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(d.bt_kaydet->isEnabled());
            type(d.ed_miktar, quantity);
            // Written at once, in the dialog's own transaction: the amount is the database's,
            // and nobody else sees the movement yet.
            QCOMPARE(d.ed_tutar->text(), amount);
            QCOMPARE(movements(), kTillLine);
            QTest::keyClick(&d, Qt::Key_F2);
        });
    QVERIFY(run.ok());
    QVERIFY(saved);
    QCOMPARE(movements(), kTillLine + "\n" + stored);
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from STOK_HAREKET where TARIH = current_date "
                                                  "and SAAT is not null and EVRAK_NO is null"),
             "1");
    QVERIFY(!SingleInstance<TFrm_Islem>::isOpen());
}

void TestIslem::refusedValueLeavesTheStoredOne_data()
{
    QTest::addColumn<bool>("quantityBox");
    QTest::addColumn<bool>("leaveBox"); // Enter in the box, or F2 while still in it
    QTest::newRow("Miktar") << true << true;
    QTest::newRow("Birim Fiyat") << false << true;
    QTest::newRow("Miktar, saved at once") << true << false;
}

void TestIslem::refusedValueLeavesTheStoredOne()
{
    // A quantity or price whose amount the database cannot hold is refused with a message;
    // the box then shows what the movement still holds, not the refused number, and the
    // next value typed is saved.
    QFETCH(bool, quantityBox);
    QFETCH(bool, leaveBox);
    test::MessageRecorder recorder;
    const auto run = test::runModal<TFrm_Islem>([&] { TFrm_Islem::stokGirisCikis(ctx(), nullptr, 7, 1); },
                                                [&](TFrm_Islem &d) {
                                                    type(d.ed_miktar, "4");
                                                    NumberEdit *box = quantityBox ? d.ed_miktar : d.ed_fiyat;
                                                    const QString before = box->text();
                                                    if (leaveBox) {
                                                        type(box, "99999999999999");
                                                    } else {
                                                        box->setFocus();
                                                        box->selectAll();
                                                        QTest::keyClicks(box, "99999999999999");
                                                        QTest::keyClick(&d, Qt::Key_F2);
                                                        QVERIFY(d.isVisible());
                                                    }
                                                    QCOMPARE(recorder.messages().size(), 1);
                                                    QCOMPARE(box->text(), before);
                                                    QCOMPARE(d.ed_tutar->text(), "50,00 ");
                                                    QTest::keyClick(&d, Qt::Key_F2);
                                                });
    QVERIFY(run.ok());
    QCOMPARE(movements(), kTillLine + "\n7|1|4.0000|12.5000|50.00|4.0000|0.0000|1|-1|Yönetici Kişi");
}

void TestIslem::quantityAboveZero_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed"); // into "Miktar :"
    QTest::addColumn<bool>("enter"); // Enter in the box
    QTest::addColumn<bool>("f2"); // then "Kaydet" (F2), from the box
    QTest::addColumn<QString>("shown"); // "Miktar :" after the refusal
    QTest::newRow("çıkış -5, Enter, F2") << "cikis"
                                         << "-5" << true << true << "0,000 ";
    QTest::newRow("çıkış -5, F2") << "cikis"
                                  << "-5" << false << true << "0,000 ";
    QTest::newRow("giriş 0, F2") << "giris"
                                 << "0" << false << true << "0,000 ";
    QTest::newRow("giriş empty, F2") << "giris"
                                     << "" << false << true << "0,000 ";
    QTest::newRow("Düzenle -5, Enter") << "duzenle"
                                       << "-5" << true << false << "2,000 ";
    QTest::newRow("Düzenle empty, F2") << "duzenle"
                                       << "" << false << true << "2,000 ";
    QTest::newRow("Kopyala 0, Enter") << "kopya"
                                      << "0" << true << false << "2,000 ";
}

void TestIslem::quantityAboveZero()
{
    // The direction says which way the goods go: a quantity of 0 or below, or none, is
    // refused, and nothing of it reaches the movement, committed or not.
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(bool, f2);
    QFETCH(QString, shown);
    const QString stock = test::TestDatabases::instance().rows("select sum(GIRIS) - sum(CIKIS) from STOK_HAREKET");
    test::MessageRecorder recorder;
    const auto steps = [&](TFrm_Islem &d) {
        const QVariant stored = d.Tbl_Islem().value("MIKTAR");
        if (enter) {
            type(d.ed_miktar, typed);
        } else {
            d.ed_miktar->setFocus();
            d.ed_miktar->selectAll();
            QTest::keyClick(d.ed_miktar, Qt::Key_Backspace);
            QTest::keyClicks(d.ed_miktar, typed);
        }
        if (f2)
            QTest::keyClick(&d, Qt::Key_F2);
        QVERIFY(d.isVisible());
        QCOMPARE(recorder.texts(), QStringList(int(enter) + int(f2), "Miktar sıfırdan büyük olmalıdır !"));
        QCOMPARE(recorder.messages().first().title, "Uyarı");
        QCOMPARE(recorder.messages().first().kind, messages::Kind::Warning);
        QCOMPARE(d.ed_miktar->text(), shown);
        QCOMPARE(d.Tbl_Islem().value("MIKTAR"), stored);
        QCOMPARE(movements(), kTillLine);
        QTest::keyClick(&d, Qt::Key_F3);
    };
    closedWithoutSaving(mode, steps);
    QCOMPARE(movements(), kTillLine);
    QCOMPARE(test::TestDatabases::instance().rows("select sum(GIRIS) - sum(CIKIS) from STOK_HAREKET"), stock);
}

void TestIslem::iptalLeavesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Stok Giriş") << "giris";
    QTest::newRow("Stok Çıkış") << "cikis";
    QTest::newRow("Kopyala") << "kopya";
    QTest::newRow("Düzenle") << "duzenle";
}

void TestIslem::iptalLeavesNothing()
{
    QFETCH(QString, mode);
    const auto steps = [&](TFrm_Islem &d) {
        type(d.ed_miktar, "9");
        type(d.ed_fiyat, "1");
        QCOMPARE(d.ed_tutar->text(), "9,00 ");
        QTest::keyClick(&d, Qt::Key_F3);
    };
    closedWithoutSaving(mode, steps);
    QCOMPARE(movements(), kTillLine);
    // The dialog gave its dataset back closed, and nothing stays pending.
    QVERIFY(!ctx().dm->Tbl_Islem.isOpen());
    QVERIFY(!SingleInstance<TFrm_Islem>::isOpen());
}

void TestIslem::closedWithoutSaving(const QString &mode, const std::function<void(TFrm_Islem &)> &steps)
{
    if (mode == "duzenle") {
        TFrm_Islem *d = active(TFrm_Islem::duzenle(ctx(), nullptr, m_till));
        QVERIFY(d);
        QVERIFY(!d->isModal());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QPointer<TFrm_Islem> alive(d);
        steps(*d);
        QVERIFY(!d->isVisible());
        QTRY_VERIFY(alive.isNull());
        return;
    }
    const auto run = test::runModal<TFrm_Islem>(
        [&] {
            if (mode == "kopya")
                QVERIFY(!TFrm_Islem::kopyala(ctx(), nullptr, m_till));
            else
                QVERIFY(!TFrm_Islem::stokGirisCikis(ctx(), nullptr, 7, mode == "giris" ? 1 : 2));
        },
        steps);
    QVERIFY(run.ok());
}

void TestIslem::copyOfATillLineIsHandMade()
{
    const auto run = test::runModal<TFrm_Islem>([&] { QVERIFY(TFrm_Islem::kopyala(ctx(), nullptr, m_till)); },
                                                [&](TFrm_Islem &d) {
                                                    QCOMPARE(d.ed_miktar->text(), "2,000 ");
                                                    QCOMPARE(d.ed_tutar->text(), "30,00 ");
                                                    QTest::keyClick(&d, Qt::Key_F2);
                                                });
    QVERIFY(run.ok());
    // The copy is not turnover: hand-made, no payment kind, by the user who made it, and
    // its amount is quantity × price rather than the till line's discounted amount.
    QCOMPARE(movements(), kTillLine + "\n7|2|2.0000|15.0000|30.00|0.0000|2.0000|1|-1|Yönetici Kişi");
    QCOMPARE(
        test::TestDatabases::instance().rows("select TARIH, SAAT, EVRAK_NO from STOK_HAREKET where ISLEM_YERI = 1"),
        "2026-03-01|23:59:00.000|000042");
}

void TestIslem::editSavesOverTheStoredRow()
{
    TFrm_Islem *d = active(TFrm_Islem::duzenle(ctx(), nullptr, m_till));
    QVERIFY(d);
    // Only one dialog at a time.
    QCOMPARE(TFrm_Islem::incele(ctx(), nullptr, m_till), nullptr);
    QVERIFY(!TFrm_Islem::stokGirisCikis(ctx(), nullptr, 7, 1));
    QSignalSpy saved(&ctx().events, &AppEvents::movementRecorded);
    d->ed_evrak_no->setText("A-1");
    type(d->ed_miktar, "3");
    QCOMPARE(d->ed_tutar->text(), "45,00 ");
    d->bt_kaydet->click();
    QCOMPARE(saved.count(), 1);
    // The till's marks stay on an edited till line; only what was typed changes.
    QCOMPARE(movements(), "7|2|3.0000|15.0000|45.00|0.0000|3.0000|2|1|Kasiyer Kişi");
    QCOMPARE(test::TestDatabases::instance().rows("select EVRAK_NO from STOK_HAREKET"), "A-1");
}

void TestIslem::viewCannotSave()
{
    TFrm_Islem *d = active(TFrm_Islem::incele(ctx(), nullptr, m_till));
    QVERIFY(d);
    QVERIFY(!d->bt_kaydet->isEnabled());
    QVERIFY(d->ed_miktar->isReadOnly());
    QVERIFY(d->ed_fiyat->isReadOnly());
    QVERIFY(d->ed_evrak_no->isReadOnly());
    QCOMPARE(d->ed_miktar->text(), "2,000 ");
    QCOMPARE(d->ed_tutar->text(), "27,00 ");
    QTest::keyClick(d, Qt::Key_F2);
    QVERIFY(d->isVisible());
    QTest::keyClick(d, Qt::Key_F3);
    QVERIFY(!d->isVisible());
    QCOMPARE(movements(), kTillLine);
}

void TestIslem::labelCopies_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("copies");
    QTest::newRow("whole") << "3" << 3;
    QTest::newRow("half rounds up") << "2,5" << 3;
    QTest::newRow("below half rounds down") << "2,499" << 2;
    QTest::newRow("small fraction gives one") << "0,3" << 1;
    QTest::newRow("empty gives one") << "" << 1;
    QTest::newRow("negative gives one") << "-4" << 1;
}

void TestIslem::labelCopies()
{
    QFETCH(QString, quantity);
    QFETCH(int, copies);
    // An empty or negative quantity is refused with a message and the movement keeps 0.
    test::MessageRecorder recorder;
    const auto run = test::runModal<TFrm_Islem>(
        [&] { TFrm_Islem::stokGirisCikis(ctx(), nullptr, 7, 1); },
        [&](TFrm_Islem &d) {
            type(d.ed_miktar, quantity);
            d.bt_barkod->click();
            QVERIFY(d.isVisible());
            QCOMPARE(test::TestDatabases::instance().rows("select STOK_KART_ID, BASIM_ADEDI from BARKOD"),
                     "7|" + QString::number(copies));
            QTest::keyClick(&d, Qt::Key_F3);
        });
    QVERIFY(run.ok());
    // The label row was committed on its own: "İptal" still takes the movement back.
    QCOMPARE(movements(), kTillLine);
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from BARKOD"), "1");
}

KASIVA_TEST_MAIN(TestIslem)
#include "tst_islem.moc"
