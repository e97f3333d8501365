// The stock count over a real company database: the sums kept by the movements' triggers,
// the stock-level choices and the date range, as tables of cases.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul.h"
#include "envanter.h"
#include "grid_checks.h"
#include "islem.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "query.h"
#include "shareket_liste.h"
#include "single_instance.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace kasiva;

namespace {

// ALMA: in 10 (1 March), in 4 (2 March), out 3 (3 March): 14, 3, 11; minimum 20, maximum 10.
// BAL: never moved, no minimum. CEVİZ: out 5 (2 March): -5, minimum 0.
// DUT: in 5 (2 March), minimum 5. ERİK: in 2 (28 February), maximum 2.
// Movements are written through the table, so STOK_MEVCUT is kept by its triggers.
void seed()
{
    Transaction tr(&test::emptyShop(), "seed");
    const QStringList products {"1, 'ALMA', '111', 1, 20, 10", "2, 'BAL', '222', null, null, null",
                                "3, 'CEVİZ', '333', 1, 0, null", "4, 'DUT', '444', null, 5, null",
                                "5, 'ERİK', '1115', 1, null, 2"};
    for (const QString &p : products)
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, MINIMUM, MAKSIMUM) values (" + p + ")");
    const QStringList movements {"1, '2026-03-01', 1, 10", "1, '2026-03-02', 1, 4", "1, '2026-03-03', 2, 3",
                                 "3, '2026-03-02', 2, 5",  "4, '2026-03-02', 1, 5", "5, '2026-02-28', 1, 2"};
    for (const QString &m : movements)
        Query::exec(&tr, "insert into STOK_HAREKET (STOK_ID, TARIH, GIRIS_CIKIS, MIKTAR, FIYAT) values (" + m + ", 1)");
    tr.commit();
}

// "NAME in out on-hand" per listed row, quantities as the database gives them.
QStringList rows(Dataset &list)
{
    list.fetchAll();
    QStringList result;
    for (int row = 0; row < list.recordCount(); ++row) {
        QStringList cells {list.value(row, "STOK_ADI").toString()};
        for (const char *field : {"TGIRIS", "TCIKIS", "MEVCUT"})
            cells << list.value(row, QLatin1String(field)).toString().remove(QRegularExpression("\\.?0+$"));
        result << cells.join(' ');
    }
    return result;
}

} // namespace

class TestEnvanter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void counts_data();
    void counts();
    void followsMovements();
    void readAgainWhenAMovementIsSavedElsewhere();
    void movementsOfAProduct();
    void wholeValuesShown();
    void mainWindowCommand();

private:
    TFrm_Envanter &open() { return m_fixture.open(); }

    test::WindowFixture<TFrm_Envanter, TFrm_Stok_Hareket> m_fixture;
};

void TestEnvanter::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestEnvanter::init()
{
    seed();
}

void TestEnvanter::cleanup()
{
    m_fixture.close();
}

void TestEnvanter::counts_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("from"); // dd.MM.yyyy, empty: no date
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("criteria"); // "barcode=...", "name=...", "group=..."
    QTest::addColumn<QStringList>("expected");
    const QStringList all {"ALMA 14 3 11", "BAL 0 0 0", "CEVİZ 0 5 -5", "DUT 5 0 5", "ERİK 2 0 2"};
    QTest::newRow("all products") << 0 << ""
                                  << ""
                                  << "" << all;
    QTest::newRow("in stock") << 1 << ""
                              << ""
                              << "" << QStringList {"ALMA 14 3 11", "DUT 5 0 5", "ERİK 2 0 2"};
    QTest::newRow("at or below minimum, empty minimum never")
        << 2 << ""
        << ""
        << "" << QStringList {"ALMA 14 3 11", "CEVİZ 0 5 -5", "DUT 5 0 5"};
    QTest::newRow("at or above maximum") << 3 << ""
                                         << ""
                                         << "" << QStringList {"ALMA 14 3 11", "ERİK 2 0 2"};
    QTest::newRow("negative") << 5 << ""
                              << ""
                              << "" << QStringList {"CEVİZ 0 5 -5"};
    QTest::newRow("zero") << 6 << ""
                          << ""
                          << "" << QStringList {"BAL 0 0 0"};
    QTest::newRow("range: only its movements, only moved products")
        << 0 << "02.03.2026"
        << "03.03.2026"
        << "" << QStringList {"ALMA 4 3 1", "CEVİZ 0 5 -5", "DUT 5 0 5"};
    QTest::newRow("range of one day") << 0 << "01.03.2026"
                                      << "01.03.2026"
                                      << "" << QStringList {"ALMA 10 0 10"};
    QTest::newRow("range with a level") << 5 << "01.03.2026"
                                        << "03.03.2026"
                                        << "" << QStringList {"CEVİZ 0 5 -5"};
    QTest::newRow("range with nothing in it") << 0 << "04.03.2026"
                                              << "05.03.2026"
                                              << "" << QStringList {};
    QTest::newRow("only one date: no range") << 0 << "02.03.2026"
                                             << ""
                                             << "" << all;
    QTest::newRow("barcode part") << 0 << ""
                                  << ""
                                  << "barcode=111" << QStringList {"ALMA 14 3 11", "ERİK 2 0 2"};
    QTest::newRow("name, lower case") << 0 << ""
                                      << ""
                                      << "name=ceviz" << QStringList {"CEVİZ 0 5 -5"};
    // Each box takes as much as its column holds (BARKOD 30, STOK_ADI 100), what is typed
    // past it is cut off, and a pattern as long as the column still runs.
    QTest::newRow("barcode cut at 30") << 0 << ""
                                       << ""
                                       << "barcode=" + QString(27, '%') + "111" + "99999"
                                       << QStringList {"ALMA 14 3 11", "ERİK 2 0 2"};
    QTest::newRow("name cut at 100") << 0 << ""
                                     << ""
                                     << "name=" + QString(96, '%') + "CEVİ" + "Z AĞACI" << QStringList {"CEVİZ 0 5 -5"};
    // Letters the columns cannot hold find nothing.
    QTest::newRow("Cyrillic name") << 0 << ""
                                   << ""
                                   << "name=ОРЕХ" << QStringList {};
    QTest::newRow("Arabic digits in a barcode") << 0 << ""
                                                << ""
                                                << "barcode=١١١" << QStringList {};
    QTest::newRow("group with a range") << 0 << "01.03.2026"
                                        << "03.03.2026"
                                        << "group=MEYVE" << QStringList {"ALMA 14 3 11", "CEVİZ 0 5 -5"};
}

void TestEnvanter::counts()
{
    QFETCH(int, level);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, criteria);
    QFETCH(QStringList, expected);
    TFrm_Envanter &w = open();
    QVERIFY(!w.Tbl_Stok_Liste.isOpen());
    QCOMPARE(w.rg_diger->checkedId(), 0);
    w.rg_diger->button(level)->click();
    if (!from.isEmpty())
        w.ed_ftarih->setDate(QDate::fromString(from, "dd.MM.yyyy"));
    if (!to.isEmpty())
        w.ed_etarih->setDate(QDate::fromString(to, "dd.MM.yyyy"));
    const QString value = criteria.section('=', 1);
    if (criteria.startsWith("barcode"))
        w.ed_barkod->setText(value);
    else if (criteria.startsWith("name"))
        w.ed_stok_adi->setText(value);
    else if (criteria.startsWith("group"))
        w.cb_kategori->setCurrentIndex(w.cb_kategori->findText(value));
    test::MessageRecorder recorder;
    w.bt_sorgula->click();
    QCOMPARE(recorder.texts(), QStringList());
    QVERIFY(w.Tbl_Stok_Liste.isOpen());
    QCOMPARE(rows(w.Tbl_Stok_Liste), expected);
}

void TestEnvanter::followsMovements()
{
    // A deleted till line and an edited movement show in the next count, as the sums of
    // the movements that remain.
    Transaction tr(&test::TestDatabases::instance().company(), "change");
    Query::exec(&tr, "delete from STOK_HAREKET where STOK_ID = 3");
    Query::exec(&tr, "update STOK_HAREKET set MIKTAR = 7 where STOK_ID = 1 and GIRIS_CIKIS = 2");
    tr.commit();
    TFrm_Envanter &w = open();
    w.bt_sorgula->click();
    QCOMPARE(rows(w.Tbl_Stok_Liste),
             (QStringList {"ALMA 14 7 7", "BAL 0 0 0", "CEVİZ 0 0 0", "DUT 5 0 5", "ERİK 2 0 2"}));
    QCOMPARE(test::TestDatabases::instance().rows("select sum(giris) - sum(cikis) from stok_hareket where stok_id = 1"),
             "7.0000");
}

void TestEnvanter::readAgainWhenAMovementIsSavedElsewhere()
{
    // The movement list or the in/out dialog open beside the count: their saves and
    // deletes announce themselves, and a queried count shows the new sums at once.
    TFrm_Envanter &w = open();
    w.bt_sorgula->click();
    const QStringList before = rows(w.Tbl_Stok_Liste);
    Transaction tr(&test::TestDatabases::instance().company(), "change");
    Query::exec(&tr, "delete from STOK_HAREKET where STOK_ID = 3");
    tr.commit();
    QCOMPARE(rows(w.Tbl_Stok_Liste), before);
    Q_EMIT m_fixture.context().events.movementDeleted();
    QVERIFY(rows(w.Tbl_Stok_Liste).contains("CEVİZ 0 0 0"));
    QVERIFY(!before.contains("CEVİZ 0 0 0"));
}

void TestEnvanter::movementsOfAProduct()
{
    TFrm_Envanter &w = open();
    // Nothing to open before a query.
    w.bt_urun_hareket->click();
    QVERIFY(!SingleInstance<TFrm_Stok_Hareket>::isOpen());
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.locate("STOK_ADI", "ALMA");
    w.bt_urun_hareket->click();
    TFrm_Stok_Hareket *movements = SingleInstance<TFrm_Stok_Hareket>::current();
    QVERIFY(movements);
    QCOMPARE(movements->ed_urun_kodu->text(), "111");
    QCOMPARE(movements->ed_urun_adi->text(), "ALMA");
    // ERİK's barcode 1115 contains ALMA's: only ALMA's three movements are listed.
    movements->Tbl_Stok_Liste.fetchAll();
    QCOMPARE(movements->Tbl_Stok_Liste.recordCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(movements->Tbl_Stok_Liste.value(row, "STOK_ID").toInt(), 1);
}

void TestEnvanter::wholeValuesShown()
{
    // A shop's barcodes are EAN-13 and its names longer than a few letters: at the size
    // the window opens with, both columns show their values whole, and every column fits
    // inside the grid.
    Transaction tr(&test::TestDatabases::instance().company(), "long");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID) "
                "values (6, 'ÇİKOLATALI GOFRET FINDIKLI 40 G', '8691234500101', 1)");
    tr.commit();
    TFrm_Envanter &w = open();
    w.bt_sorgula->click();
    w.Tbl_Stok_Liste.fetchAll();
    QCOMPARE(w.Tbl_Stok_Liste.recordCount(), 6);
    int total = 0;
    for (int column = 0; column < w.grid->model()->columnCount(); ++column)
        total += w.grid->isColumnHidden(column) ? 0 : w.grid->columnWidth(column);
    QVERIFY2(total <= w.grid->viewport()->width(),
             qPrintable(QString("columns %1 wide, grid %2").arg(total).arg(w.grid->viewport()->width())));
    const QString cut = test::valueCutShort(*w.grid, w.Tbl_Stok_Liste, QStringList {"STOK_ADI", "BARKOD"});
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void TestEnvanter::mainWindowCommand()
{
    for (const QString &user : QStringList {"kasiyer", "yonetici"}) {
        test::MainWindow main;
        QVERIFY(main.start(user));
        test::MessageRecorder recorder;
        main.window()->command("Ürün Mevcut Listesi")->trigger();
        const bool admin = user == "yonetici";
        QCOMPARE(SingleInstance<TFrm_Envanter>::isOpen(), admin);
        QCOMPARE(recorder.texts(), admin ? QStringList() : QStringList {"Yetkiniz Yok !"});
        if (admin) {
            TFrm_Envanter *w = SingleInstance<TFrm_Envanter>::current();
            QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
            // Esc presses "KAPAT", which closes the window once.
            QSignalSpy closed(w, &QDialog::finished);
            QTest::keyClick(w, Qt::Key_Escape);
            QCOMPARE(closed.count(), 1);
            QTRY_VERIFY(!SingleInstance<TFrm_Envanter>::isOpen());
        }
        main.stop();
    }
}

KASIVA_TEST_MAIN(TestEnvanter)
#include "tst_envanter.moc"
