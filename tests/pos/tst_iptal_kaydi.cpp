// The record of voids and overrides at the till: each kind written once, by the user and
// till that did it, with what it voided or changed, in the transaction of the change.

#include "ana_form.h"
#include "application.h"
#include "basket.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "fis_yazdir.h"
#include "fiyat_giris.h"
#include "gun_sonu.h"
#include "indirim.h"
#include "islem_kaydi.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"
#include "satis_onay.h"
#include "test_databases.h"
#include "transaction.h"

#include <QPushButton>
#include <QTest>

using namespace kasiva;

namespace {

// Simit and Ayran are 7 and 10, so a basket of both is 17,00. That is the TUTAR of the cancel and
// reprint rows, and its 10% is the 1,70 of the discount row.
const QString kSimit = "8690000000011"; // 7,00
const QString kAyran = "8690000000022"; // 10,00

} // namespace

// Every case begins in init() with fresh company data, an open shift, the main window started and
// a basket of Simit then Ayran.
class TestIptalKaydi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void eachKindRecordedOnce_data();
    void eachKindRecordedOnce();
    void refusedChangeLeavesNoRecord();
    void recordCannotBeChanged();
    void endOfDayCountsThemPerUser();

private:
    // The rows written since the test case began, and their number.
    QString recorded(const QString &columns);
    int recordCount();

    test::MainWindow m_main;
    SatisEkrani *s = nullptr;
    // The highest ISLEM_KAYDI ID before the case. Rows above it are the case's own.
    QVariant m_mark;
};

void TestIptalKaydi::initTestCase()
{
    // CUPS_SERVER points at a socket path that does not exist, so the reprint case reaches no real
    // print service.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    test::LoggedIn::prepareCatalogue();
    // Installed once on the company database. It lets refusedChangeLeavesNoRecord make commits on
    // Tr_Satis fail on demand.
    test::installFailingCommit(test::TestDatabases::instance().company());
}

void TestIptalKaydi::init()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values (1, 'Simit', :B, 'ADET', 7)",
                {{"B", kSimit}});
    Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT) values (2, 'Ayran', :B, 'ADET', 10)",
                {{"B", kAyran}});
    // FIS_NO starts at '000041'. Every expected record carries 000042, the next number.
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000041')");
    // The record keeps its rows for good: each case reads what it wrote after this mark.
    m_mark = Query::scalar(&tr, "select coalesce(max(ID), 0) from ISLEM_KAYDI");
    tr.commit();
    test::openShift(databases.company());
    QVERIFY(m_main.start());
    s = m_main.satis();
    // Ayran is scanned last. The expected removal row names STOK_ID 2, so the line removed is
    // Ayran's.
    m_main.scan(kSimit);
    m_main.scan(kAyran);
}

void TestIptalKaydi::cleanup()
{
    m_main.stop();
}

QString TestIptalKaydi::recorded(const QString &columns)
{
    // Both the column list and the mark are pasted into the text. Each row comes out with its
    // columns split by '|'.
    return test::TestDatabases::instance().rows(
        QString("select %1 from ISLEM_KAYDI where ID > %2 order by ID").arg(columns, m_mark.toString()));
}

int TestIptalKaydi::recordCount()
{
    // The single count comes back as text and is turned into a number.
    return test::TestDatabases::instance()
        .rows(QString("select count(*) from ISLEM_KAYDI where ID > %1").arg(m_mark.toString()))
        .toInt();
}

void TestIptalKaydi::eachKindRecordedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // TUR|STOK_ID|MIKTAR|TUTAR|FIS_NO|ACIKLAMA
    // A field left empty between bars is one the kind does not fill, such as the item on a
    // whole-sale cancel.
    QTest::newRow("line removed") << "ÜRÜN İPTAL"
                                  << "ÜRÜN İPTAL|2|1.0000|10.00|000042|";
    QTest::newRow("sale cancelled") << "SATIŞ İPTAL"
                                    << "SATIŞ İPTAL|||17.00|000042|2 satır";
    // Ayran's price goes from 10 to the typed 12,5. TUTAR 2.50 is the difference, and the note
    // gives both prices with decimal commas.
    QTest::newRow("price typed") << "FİYAT"
                                 << "FİYAT|2|1.0000|2.50|000042|eski 10, yeni 12,5";
    // 10% of the 17,00 basket is 1,70.
    QTest::newRow("discount given") << "İNDİRİM"
                                    << "İNDİRİM|||1.70|000042|%10";
    QTest::newRow("receipt printed again") << "FİŞ TEKRAR"
                                           << "FİŞ TEKRAR|||17.00|000042|";
}

void TestIptalKaydi::eachKindRecordedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    test::MessageRecorder recorder;
    // Each branch makes one change of one kind. The shared checks below expect exactly one record
    // row for it.
    if (kind == "ÜRÜN İPTAL") {
        s->bt_urun_iptal->click();
    } else if (kind == "SATIŞ İPTAL") {
        s->bt_satis_iptal->click();
    } else if (kind == "FİYAT") {
        const auto run = test::runModal<TFrm_FiyatGiris>([&] { s->bt_fiyat->click(); },
                                                         [](TFrm_FiyatGiris &window) {
                                                             window.ed_fiyat->selectAll();
                                                             QTest::keyClicks(window.ed_fiyat, "12,5");
                                                             window.bt_tamam->click();
                                                         });
        QVERIFY(run.ok());
    } else if (kind == "İNDİRİM") {
        // The payment window opens, and inside it the discount window. The payment is then
        // cancelled, so no sale is finished, yet the discount row is still expected.
        const auto run = test::runModal<TFrm_Satis_Onay>(
            [&] { s->bt_nakit->click(); },
            [](TFrm_Satis_Onay &pay) {
                QVERIFY(test::runModal<TFrm_Indirim>([&] { pay.bt_indirim->click(); },
                                                     [](TFrm_Indirim &discount) {
                                                         QTest::keyClicks(discount.ed_oran, "10");
                                                         // F2 on the discount window confirms the 10%.
                                                         QTest::keyClick(&discount, Qt::Key_F2);
                                                     })
                            .ok());
                pay.bt_iptal->click();
            });
        QVERIFY(run.ok());
    } else {
        // F2 completes the sale and sonFisiYazdir prints the last receipt again. Only the reprint
        // appears in the expected record, not the sale.
        QVERIFY(test::runModal<TFrm_Satis_Onay>([&] { s->bt_nakit->click(); },
                                                [](TFrm_Satis_Onay &pay) { QTest::keyClick(&pay, Qt::Key_F2); })
                    .ok());
        sonFisiYazdir(m_main.context(), m_main.window());
    }
    QCOMPARE(recorded("TUR, STOK_ID, MIKTAR, TUTAR, FIS_NO, ACIKLAMA"), expected);
    // Who and where: the user logged in at this till, at the moment of the change.
    QCOMPARE(recorded("KASA_NO, KULLANICI, ZAMAN > current_timestamp - 1"),
             "1|" + m_main.context().dmFirma->currentUserFullName() + "|true");
}

// A removal whose commit fails keeps the line, and writes no record of it.
void TestIptalKaydi::refusedChangeLeavesNoRecord()
{
    // Commits on the sales transaction fail only around this click. They are switched back right
    // after, so the rest of the case and cleanup commit normally.
    test::failCommits(m_main.context().dm->Tr_Satis, true);
    test::MessageRecorder recorder;
    s->bt_urun_iptal->click();
    test::failCommits(m_main.context().dm->Tr_Satis, false);
    // Both lines are still in the basket.
    QCOMPARE(test::TestDatabases::instance().rows("select count(*) from TMP_SATIS"), "2");
    // No row above the mark.
    QCOMPARE(recordCount(), 0);
}

// Nobody changes or deletes a record, through the program or past it.
void TestIptalKaydi::recordCannotBeChanged()
{
    test::MessageRecorder recorder; // "Evet" to the question
    s->bt_urun_iptal->click();
    QCOMPARE(recordCount(), 1);
    // A transaction of its own on the company database, outside the program's sessions.
    Transaction tr(&test::TestDatabases::instance().company(), "tamper");
    // Both the update and the delete must throw. Each message must carry the database's refusal
    // text.
    for (const char *statement : {"update ISLEM_KAYDI set TUTAR = 0", "delete from ISLEM_KAYDI"}) {
        try {
            Query::exec(&tr, QString::fromLatin1(statement));
            QFAIL(statement);
        } catch (const DbError &error) {
            // On failure, QVERIFY2 prints the message that came back.
            QVERIFY2(error.message().contains("değiştirilemez ve silinemez"), qPrintable(error.message()));
        }
    }
    // Both statements failed, so the rollback leaves the one record as it was.
    tr.rollback();
    QCOMPARE(recorded("TUR"), "ÜRÜN İPTAL");
}

// The end of day of today lists the records per user and kind with their number and amount.
void TestIptalKaydi::endOfDayCountsThemPerUser()
{
    test::MessageRecorder recorder;
    // Two removals empty the basket of Ayran and Simit: 10,00 + 7,00 = 17,00.
    s->bt_urun_iptal->click();
    s->bt_urun_iptal->click();
    const QDate today = QDate::currentDate();
    // The span runs from the start of today to 23:59:59. The last two fields of the filter are
    // left empty.
    const auto rows = gunSonuRaporu(m_main.context().dm->Tr_List,
                                    {QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)), {}, {}});
    const QString user = m_main.context().dmFirma->currentUserFullName();
    bool found = false;
    for (int row = 0; row < rows->rowCount(); ++row) {
        // A row counts only if it is in the "İptal ve Değişiklikler" section, belongs to this user
        // and its note starts with the kind.
        if (rows->value(row, "BOLUM").toString() != "İptal ve Değişiklikler"
            || rows->value(row, "KULLANICI").toString() != user
            || !rows->value(row, "ACIKLAMA").toString().startsWith("ÜRÜN İPTAL"))
            continue;
        found = true;
        // Earlier cases of this run may have removed lines too: at least these two, and 17,00.
        const int count = rows->value(row, "ACIKLAMA").toString().section('(', 1).chopped(1).toInt();
        QVERIFY(count >= 2);
        // Decimal(1700, 2) is 17.00.
        QVERIFY(rows->value(row, "NET").value<Decimal>() >= Decimal(1700, 2));
    }
    // At least one matching row must exist.
    QVERIFY(found);
}

KASIVA_TEST_MAIN(TestIptalKaydi)
#include "tst_iptal_kaydi.moc"
