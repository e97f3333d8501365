// A till killed at any moment never leaves half a sale: a separate process posts sales
// in a loop and is killed with SIGKILL again and again; then every sale is either wholly
// among the movements or wholly still in the basket.

#include "application.h"
#include "database.h"
#include "message_recorder.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace kasiva;

class TestSatisKaza : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedPostingsLeaveWholeSales();
};

void TestSatisKaza::killedPostingsLeaveWholeSales()
{
    // Its own database file: an embedded file is open in one process at a time.
    const ConnectionParams params = test::TestDatabases::instance().createCompany("KAZA.Fdb");
    {
        Database db;
        db.open(params);
        Transaction tr(&db, "setup");
        Query::exec(&tr, "insert into STOK (STOK_ADI, BARKOD, SATIS_FIYAT) values ('Simit', '1', 2.5)");
        Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000')");
        tr.commit();
        test::openShift(db);
    }
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(SATIS_DONGUSU, {params.path, params.user});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(60000), "the helper did not open the database");
        QTest::qWait(random.bounded(5, 250));
        QCOMPARE(child.state(), QProcess::Running);
        // The embedded engine ignores SIGTERM; a killed till gets no chance to tidy up.
        child.kill();
        QVERIFY(child.waitForFinished());
    }

    Database db;
    db.open(params);
    Transaction tr(&db, "check");
    const auto scalar = [&](const char *sql) { return Query::scalar(&tr, QString::fromLatin1(sql)); };
    QVERIFY(scalar("select count(*) from STOK_HAREKET").toInt() > 0);
    // No sale is split between the movements and the basket, or has lost lines.
    QCOMPARE(scalar("select count(*) from STOK_HAREKET h join TMP_SATIS t on t.KULLANICI = h.KULLANICI").toInt(), 0);
    for (const char *table : {"STOK_HAREKET", "TMP_SATIS"}) {
        Query sales(&tr, QString("select KULLANICI, count(*) from %1 group by KULLANICI").arg(QLatin1String(table)));
        sales.execute();
        while (sales.next())
            QCOMPARE(sales.value(1).toInt(), sales.value(0).toString().section('-', 2).toInt());
    }
    // One receipt number per sale and one sale per receipt number.
    QCOMPARE(scalar("select count(*) from (select EVRAK_NO from STOK_HAREKET group by EVRAK_NO "
                    "having count(distinct KULLANICI) > 1)")
                 .toInt(),
             0);
    QCOMPARE(scalar("select count(*) from (select KULLANICI from STOK_HAREKET group by KULLANICI "
                    "having count(distinct EVRAK_NO) > 1)")
                 .toInt(),
             0);
    // FIS_NO is the last posted receipt, and the receipts run without gaps up to it.
    const QString fisNo = scalar("select FIS_NO from TANIMLAR").toString();
    QCOMPARE(scalar("select max(EVRAK_NO) from STOK_HAREKET").toString(), fisNo);
    QCOMPARE(scalar("select count(distinct EVRAK_NO) from STOK_HAREKET").toInt(), fisNo.toInt());
    // Cash sales and split ones alike: every receipt's payments are those of its lines,
    // a split one's card part 1,00, and none belongs to a receipt that was not posted.
    QCOMPARE(scalar("select count(*) from STOK_HAREKET where ODEME not in (1, 3) or ODEME is null").toInt(), 0);
    QVERIFY(scalar("select count(*) from STOK_HAREKET where ODEME = 3").toInt() > 0);
    QCOMPARE(scalar("select count(*) from (select h.EVRAK_NO, sum(h.CIKIS_TUTAR) as LINES from STOK_HAREKET h "
                    "group by h.EVRAK_NO) r where r.LINES is distinct from (select sum(p.TUTAR) from FIS_ODEME p "
                    "where p.FIS_NO = r.EVRAK_NO)")
                 .toInt(),
             0);
    QCOMPARE(scalar("select count(*) from (select distinct EVRAK_NO from STOK_HAREKET where ODEME = 3) r "
                    "where (select sum(p.TUTAR) from FIS_ODEME p where p.FIS_NO = r.EVRAK_NO and p.ODEME = 2) "
                    "is distinct from 1")
                 .toInt(),
             0);
    QCOMPARE(scalar("select count(*) from FIS_ODEME p where not exists "
                    "(select 1 from STOK_HAREKET h where h.EVRAK_NO = p.FIS_NO) or p.VARDIYA_ID is null")
                 .toInt(),
             0);
    // Whatever waits in the basket is unpaid and carries the next number.
    QCOMPARE(scalar("select count(*) from TMP_SATIS where ODEME is not null").toInt(), 0);
    QCOMPARE(scalar("select count(*) from TMP_SATIS where EVRAK_NO <= (select FIS_NO from TANIMLAR)").toInt(), 0);
    tr.commit();
}

KASIVA_TEST_MAIN(TestSatisKaza)
#include "tst_satis_kaza.moc"
