// The end-of-day report's VAT grid over sales posted through the till: a line of a
// product without a VAT rate the till can read stays without one through parking,
// recalling and posting, and is shown under its own heading, never as 0 %; the receipt
// read back from the same movements still adds up.

#include "data_grid.h"
#include "datamodul.h"
#include "decimal.h"
#include "fis_yazdir.h"
#include "gun_sonu.h"
#include "query.h"
#include "report_source.h"
#include "satis_kaydi.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"

#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

using namespace kasiva;

namespace {

const QDate kGun(2026, 3, 10);

QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// A column of the grid as the user reads it, top to bottom.
QStringList shownColumn(const DataGrid &grid, const Dataset &rows, const QString &field)
{
    const int column = rows.fieldIndex(field);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForColumn(column));
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts << delegate->displayText(grid.model()->index(row, column).data(), QLocale()).trimmed();
    return texts;
}

} // namespace

class TestGunSonu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void linesWithoutRateHaveTheirOwnHeading();

private:
    std::unique_ptr<test::LoggedIn> m_program;
};

void TestGunSonu::initTestCase()
{
    Decimal::registerMetaType();
    test::LoggedIn::prepareCatalogue();
}

void TestGunSonu::init()
{
    m_program.reset();
    test::TestDatabases::instance().clearCompany();
    m_program = std::make_unique<test::LoggedIn>();
    Transaction tr(&m_program->context().dm->IBDatabase, QStringLiteral("hazirlik"));
    // The rate texts as shops leave them: 20 and 0 %, none, and one the till cannot read.
    for (const char *product :
         {"1, 'Deterjan', 12, '20'", "2, 'Su', 5, '0'", "3, 'Poşet', 1, null", "4, 'Simit', 10, 'yok'"})
        Query::exec(&tr,
                    QStringLiteral("insert into STOK (ID, STOK_ADI, SATIS_FIYAT, KDV) values (%1)")
                        .arg(QString::fromUtf8(product)));
    Query::exec(&tr,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000')"));
    tr.commit();
    test::openShift(m_program->context().dm->IBDatabase);
}

void TestGunSonu::linesWithoutRateHaveTheirOwnHeading()
{
    TFrm_DataModule &dm = *m_program->context().dm;
    dm.Para_Ondalik();
    for (int product = 1; product <= 4; ++product)
        Query::exec(
            &dm.Tr_Satis,
            QStringLiteral("INSERT INTO TMP_SATIS (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, KULLANICI, "
                           "KASA_NO) SELECT ID, :T, '10:00', 2, SATIS_FIYAT, 2, 'Kasiyer', 1 FROM STOK WHERE ID = :S"),
            {{QStringLiteral("T"), kGun}, {QStringLiteral("S"), product}});
    dm.Tr_Satis.commit();
    const QString rates
        = QStringLiteral("select list(coalesce(KDV, 'yok'), ' ') from (select KDV from %1 order by STOK_ID)");
    QCOMPARE(rows(rates.arg(QStringLiteral("TMP_SATIS"))), QStringLiteral("20.00 0.00 yok yok"));
    // Parked and recalled, and posted: the lines keep what they had.
    QVERIFY(satisBeklet(dm, QStringLiteral("Kasiyer"), 1));
    QCOMPARE(rows(rates.arg(QStringLiteral("BEKLET_STOK"))), QStringLiteral("20.00 0.00 yok yok"));
    QVERIFY(bekleyenCagir(dm, rows(QStringLiteral("select ID from BEKLET")), kGun, QTime(10, 5), dm.Fis_No(),
                          QStringLiteral("Kasiyer"), 1));
    const auto sale = satisKaydet(dm, OdemeSekli::nakit(), 1);
    QVERIFY(sale);
    QCOMPARE(rows(rates.arg(QStringLiteral("STOK_HAREKET"))), QStringLiteral("20.00 0.00 yok yok"));

    TFrm_Gun_Sonu window(m_program->context());
    window.ed_ilk->setValue(QDateTime(kGun, QTime(0, 0)));
    window.ed_son->setValue(QDateTime(kGun, QTime(23, 59, 59)));
    window.bt_sorgula->click();
    QCOMPARE(shownColumn(*window.grid_kdv, window.Qry_Kdv, QStringLiteral("KDV")),
             (QStringList {"%0 KDV", "%20 KDV", "KDV oranı yok"}));
    // Poşet and Simit: 2 + 20; no VAT is worked out for them.
    QCOMPARE(shownColumn(*window.grid_kdv, window.Qry_Kdv, QStringLiteral("CIKIS_TUTAR")),
             (QStringList {"10,00", "24,00", "22,00"}));
    QCOMPARE(shownColumn(*window.grid_kdv, window.Qry_Kdv, QStringLiteral("KDV_TUTARI")),
             (QStringList {"0,00", "4,00", ""}));
    QCOMPARE(window.grid_kdv->footerText(QStringLiteral("CIKIS_TUTAR")).trimmed(), QStringLiteral("56,00"));
    QCOMPARE(window.grid_kdv->footerText(QStringLiteral("KDV_TUTARI")).trimmed(), QStringLiteral("4,00"));

    // The printed report names them the same way.
    RaporKriteri day;
    day.baslangic = QDateTime(kGun, QTime(0, 0));
    day.bitis = QDateTime(kGun, QTime(23, 59, 59));
    const auto report = gunSonuRaporu(dm.Tr_List, day);
    QStringList vatRows;
    for (int row = 0; row < report->rowCount(); ++row) {
        if (report->value(row, QStringLiteral("BOLUM")).toString().startsWith(QStringLiteral("KDV")))
            vatRows << report->value(row, QStringLiteral("ACIKLAMA")).toString();
    }
    QCOMPARE(vatRows, (QStringList {"%0 KDV", "%20 KDV", "KDV oranı yok"}));

    // The receipt read back from the movements adds every line up.
    Transaction tr(&dm.IBDatabase, QStringLiteral("fis"), Transaction::Mode::ReadOnly);
    Decimal total(0, 2);
    for (const KdvToplami &rate : kdvToplamlari(*fisSatirlari(tr, sale->fisNo)))
        total += rate.tutar;
    tr.commit();
    QCOMPARE(total, Decimal(5600, 2));
}

QTEST_MAIN(TestGunSonu)
#include "tst_gun_sonu.moc"
