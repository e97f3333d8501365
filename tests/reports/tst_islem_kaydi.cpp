// "İşlem Kaydı": the administrator's list of the record of voids and overrides, found by
// time, till, user and kind, counted and summed, exported; the record itself refuses any
// change, and a cashier cannot open the list.

#include "ana_form.h"
#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "db_error.h"
#include "decimal.h"
#include "grid_export.h"
#include "islem_kaydi.h"
#include "islem_kaydi_listesi.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "query.h"
#include "rapor_ortak.h"
#include "single_instance.h"
#include "spreadsheet_reader.h"
#include "test_databases.h"
#include "transaction.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

// Records of today through the till's writer, as `user` at till `kasa`.
void write(const QString &user, int kasa, const QList<IslemKaydi> &kayitlar)
{
    // kasaNo is overridden after login, so the records are written as coming from the till passed
    // in.
    test::LoggedIn login(user);
    login.context().db.kasaNo = kasa;
    Transaction &tr = login.context().dm->Tr_Tmp;
    TransactionGuard guard(tr);
    for (const IslemKaydi &kayit : kayitlar)
        islemKaydet(login.context(), tr, kayit);
    guard.commitFully();
}

// Decimal::fromString's result is dereferenced, so the text must parse.
QVariant money(const char *text)
{
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(text)));
}

// The rows the grid lists: till, user, kind, product, amount.
QStringList listed(TFrm_Islem_Kaydi &w)
{
    // fetchAll comes first so that rowCount counts every row, not only those already fetched.
    Dataset &rows = w.Tbl_Islem_Kaydi;
    rows.fetchAll();
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList fields;
        // Fields are joined with '|' in this order. Empty product and amount become empty strings,
        // e.g. "2|Kasiyer Kişi|SATIŞ İPTAL||31.00".
        for (const char *field : {"KASA_NO", "KULLANICI", "TUR", "STOK_ADI", "TUTAR"})
            fields << rows.value(row, QString::fromLatin1(field)).toString();
        out << fields.join('|');
    }
    return out;
}

} // namespace

class TestIslemKaydi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void exportsTheRows();
    void recordRefusesChanges_data();
    void recordRefusesChanges();
    void onlyForAdministrators_data();
    void onlyForAdministrators();

private:
    // m_fixture opens the list window for each test and m_main starts the main window for the
    // permission test. cleanup closes both after each run.
    test::WindowFixture<TFrm_Islem_Kaydi> m_fixture;
    test::MainWindow m_main;
};

void TestIslemKaydi::initTestCase()
{
    // Four records of today go through the till's writer, spread over two users and two tills.
    // Product 1 lists as Simit and product 2 as Ayran in the expected rows of filters_data.
    test::LoggedIn::prepareCatalogue();
    test::MainWindow::seedSmallShop();
    write("yonetici", 1,
          {{islemTuru::urunIptal, 1, money("2"), money("14.00"), QString("000041"), QString("satır silindi")}});
    write("kasiyer", 1, {{islemTuru::fiyat, 2, money("1"), money("-2.50"), QString("000042"), {}}});
    write("kasiyer", 2, {{islemTuru::satisIptal, {}, {}, money("31.00"), QString("000043"), {}}});
    write("yonetici", 2, {{islemTuru::cekmece, {}, {}, {}, {}, {}}});
    // Older days, the last second of one of them carrying a fraction.
    Transaction tr(&test::TestDatabases::instance().company(), "old");
    for (const char *row : {"('2021-03-05 10:00:00', 3, 'Eski Kişi', 'İNDİRİM', 3, 1.25)",
                            "('2021-03-06 23:59:59.5000', 3, 'Eski Kişi', 'FİŞ TEKRAR', null, 40)",
                            "('2021-03-07 00:00:00', 3, 'Eski Kişi', 'ÇEKMECE', null, null)"})
        Query::exec(&tr,
                    "insert into ISLEM_KAYDI (ZAMAN, KASA_NO, KULLANICI, TUR, STOK_ID, TUTAR) values "
                        + QString::fromUtf8(row));
    tr.commit();
}

void TestIslemKaydi::init()
{
    test::MainWindow::seedSmallShop();
}

void TestIslemKaydi::cleanup()
{
    // Stops the main window and closes the fixture window after every run.
    m_main.stop();
    m_fixture.close();
}

void TestIslemKaydi::filters_data()
{
    QTest::addColumn<QDateTime>("ilk");
    QTest::addColumn<QDateTime>("son");
    QTest::addColumn<QString>("kasa");
    QTest::addColumn<QString>("kullanici");
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sum");

    // Today from midnight to two minutes ahead, so the records written during initTestCase fall
    // inside the range.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QDateTime later = QDateTime::currentDateTime().addSecs(120);
    // Today's amounts: 14.00 − 2.50 + 31.00 = 42.50, and the drawer record has none. The footer
    // sums use a comma decimal and a trailing space.
    const QString iptal = "1|Yönetici Kişi|ÜRÜN İPTAL|Simit|14.00";
    const QString fiyat = "1|Kasiyer Kişi|FİYAT|Ayran|-2.50";
    const QString satis = "2|Kasiyer Kişi|SATIŞ İPTAL||31.00";
    const QString cekmece = "2|Yönetici Kişi|ÇEKMECE||";
    QTest::newRow("today") << today << later << ""
                           << ""
                           << "" << QStringList {iptal, fiyat, satis, cekmece} << "42,50 ";
    QTest::newRow("till 2") << today << later << "2"
                            << ""
                            << "" << QStringList {satis, cekmece} << "31,00 ";
    // Kasiyer Kişi's records: −2.50 + 31.00 = 28.50.
    QTest::newRow("one user") << today << later << ""
                              << "Kasiyer Kişi"
                              << "" << QStringList {fiyat, satis} << "28,50 ";
    QTest::newRow("one kind") << today << later << ""
                              << ""
                              << "FİYAT" << QStringList {fiyat} << "-2,50 ";
    QTest::newRow("all criteria") << today << later << "1"
                                  << "Yönetici Kişi"
                                  << "ÜRÜN İPTAL" << QStringList {iptal} << "14,00 ";
    // Till 3 has only older records, so today's range finds nothing and the sum is 0,00.
    QTest::newRow("nothing found") << today << later << "3"
                                   << ""
                                   << "" << QStringList() << "0,00 ";
    // The last second given is taken whole; the next day's first is not.
    QTest::newRow("one day to the second")
        << QDateTime(QDate(2021, 3, 6), QTime(0, 0)) << QDateTime(QDate(2021, 3, 6), QTime(23, 59, 59)) << ""
        << ""
        << "" << QStringList {"3|Eski Kişi|FİŞ TEKRAR||40.00"} << "40,00 ";
    // With no start, everything up to the end bound is found, including the İNDİRİM row at exactly
    // that time.
    QTest::newRow("no start") << QDateTime() << QDateTime(QDate(2021, 3, 5), QTime(10, 0)) << ""
                              << ""
                              << "" << QStringList {"3|Eski Kişi|İNDİRİM|Çay|1.25"} << "1,25 ";
    // With no range at all, both drawer rows are found, the older first. Neither has an amount, so
    // the sum is 0,00.
    QTest::newRow("no range, one kind") << QDateTime() << QDateTime() << ""
                                        << ""
                                        << "ÇEKMECE" << QStringList {"3|Eski Kişi|ÇEKMECE||", cekmece} << "0,00 ";
}

void TestIslemKaydi::filters()
{
    QFETCH(QDateTime, ilk);
    QFETCH(QDateTime, son);
    QFETCH(QString, kasa);
    QFETCH(QString, kullanici);
    QFETCH(QString, tur);
    QFETCH(QStringList, rows);
    QFETCH(QString, sum);
    TFrm_Islem_Kaydi &w = m_fixture.open();
    w.ed_ilk->setValue(ilk);
    w.ed_son->setValue(son);
    QTest::keyClicks(w.ed_kasa, kasa);
    // The compare after this confirms the combo really shows the wanted text, so a name missing
    // from the list fails here instead of leaving the filter unset.
    w.cb_kullanici->setCurrentIndex(w.cb_kullanici->findText(kullanici));
    QCOMPARE(w.cb_kullanici->currentText(), kullanici);
    w.cb_tur->setCurrentIndex(w.cb_tur->findText(tur));
    QCOMPARE(w.cb_tur->currentText(), tur);
    w.bt_sorgula->click();
    QCOMPARE(listed(w), rows);
    // The ZAMAN footer counts the records and the TUTAR footer sums the amounts.
    QCOMPARE(w.grid->footerText("ZAMAN"), QString("Kayıt : %1").arg(rows.size()));
    QCOMPARE(w.grid->footerText("TUTAR"), sum);
}

void TestIslemKaydi::exportsTheRows()
{
    TFrm_Islem_Kaydi &w = m_fixture.open();
    // Empty bounds mean no date range, so till 3 alone selects the three older records.
    w.ed_ilk->setValue({});
    w.ed_son->setValue({});
    w.ed_kasa->setText("3");
    w.bt_sorgula->click();
    QTemporaryDir dir;
    const QString path = dir.filePath("islem_kaydi.xlsx");
    QVERIFY(exportGridToFile(&w, w.grid, path));
    SpreadsheetReader sheet;
    QVERIFY(sheet.open(path));
    // One header row plus the three till-3 records, in time order as the cells below show.
    QCOMPARE(sheet.rowCount(), 4);
    QStringList header;
    for (int column = 1; column <= sheet.columnCount(); ++column)
        header << sheet.cell(1, column);
    QCOMPARE(header,
             (QStringList {"Zaman", "Kasa", "Kullanıcı", "Tür", "Ürün", "Miktar", "Tutar", "Fiş No", "Açıklama"}));
    QCOMPARE(sheet.cell(2, 1), "05.03.2021 10:00:00");
    QCOMPARE(sheet.cell(2, 4), "İNDİRİM");
    QCOMPARE(sheet.cell(2, 5), "Çay");
    QCOMPARE(sheet.cell(3, 4), "FİŞ TEKRAR");
    QCOMPARE(sheet.cell(4, 4), "ÇEKMECE");
}

void TestIslemKaydi::recordRefusesChanges_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("update") << "update ISLEM_KAYDI set TUTAR = 0 where KULLANICI = 'Eski Kişi'";
    QTest::newRow("delete") << "delete from ISLEM_KAYDI where KULLANICI = 'Eski Kişi'";
}

void TestIslemKaydi::recordRefusesChanges()
{
    QFETCH(QString, sql);
    // A snapshot of the whole table, compared after the rollback, so any change at all fails.
    const QString before = test::TestDatabases::instance().rows("select * from ISLEM_KAYDI order by ID");
    Transaction tr(&test::TestDatabases::instance().company(), "change");
    try {
        // The statement must throw a DbError carrying the database's refusal. Reaching QFAIL means
        // it ran.
        Query::exec(&tr, sql);
        QFAIL("the record was changed");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains("İşlem kaydı değiştirilemez ve silinemez."), qPrintable(error.message()));
    }
    // The rollback ends the failed transaction before the table is read again.
    tr.rollback();
    QCOMPARE(test::TestDatabases::instance().rows("select * from ISLEM_KAYDI order by ID"), before);
}

void TestIslemKaydi::onlyForAdministrators_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cashier") << "kasiyer" << false;
    QTest::newRow("administrator") << "yonetici" << true;
}

void TestIslemKaydi::onlyForAdministrators()
{
    QFETCH(QString, user);
    QFETCH(bool, opens);
    QVERIFY(m_main.start(user));
    test::MessageRecorder recorder;
    QAction *command = m_main.window()->command("İşlem Kaydı");
    // The command is present and enabled for both users. The cashier is refused only after
    // triggering it, through a message.
    QVERIFY(command && command->isEnabled());
    command->trigger();
    // The open instance, or null when the cashier was refused.
    TFrm_Islem_Kaydi *w = SingleInstance<TFrm_Islem_Kaydi>::current();
    QCOMPARE(w != nullptr, opens);
    QCOMPARE(recorder.texts(), opens ? QStringList() : QStringList {"Yetkiniz Yok !"});
    if (w) {
        // Opens on today's records, listed.
        QCOMPARE(listed(*w).size(), 4);
        QVERIFY(w->isVisible());
        // Deleted so the next run starts with no open instance.
        delete w;
    }
}

KASIVA_TEST_MAIN(TestIslemKaydi)
#include "tst_islem_kaydi.moc"
