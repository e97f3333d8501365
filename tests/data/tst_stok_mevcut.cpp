// Stock on hand kept per product in STOK_MEVCUT by the movements' triggers: equal to the
// sums of the movements whatever is inserted, changed, deleted or rolled back, read the
// same by SP_STOK_MEVCUT, held by no unsaved movement, and shared by tills that post the
// same product at once.

#include "database.h"
#include "datamodul.h"
#include "db_error.h"
#include "decimal.h"
#include "query.h"
#include "satis_kaydi.h"
#include "test_databases.h"
#include "transaction.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <future>
#include <optional>

using namespace kasiva;

namespace {

constexpr int kProducts = 6;
// A product key with no STOK row: its movements are counted all the same.
constexpr int kDeletedProduct = 99;

Database &db()
{
    return test::TestDatabases::instance().company();
}

QString rows(const QString &sql)
{
    return test::TestDatabases::instance().rows(sql);
}

// Per product that has movements or a STOK_MEVCUT row: "id: in out" as STOK_MEVCUT holds it
// with the reading transaction's own sums (0 without a row) and as the movements add up.
const QString kKept = QStringLiteral(
    "select p.ID || ': ' || (coalesce(m.GIRIS, 0) + coalesce(f.GIRIS, 0)) || ' ' "
    "|| (coalesce(m.CIKIS, 0) + coalesce(f.CIKIS, 0)) from "
    "(select STOK_ID as ID from STOK_HAREKET where STOK_ID is not null union select STOK_ID from STOK_MEVCUT) p "
    "left join STOK_MEVCUT m on m.STOK_ID = p.ID left join STOK_MEVCUT_FARK f on f.STOK_ID = p.ID order by p.ID");
const QString kSummed = QStringLiteral(
    "select p.ID || ': ' || cast(coalesce(sum(h.GIRIS), 0) as numeric(18,4)) || ' ' "
    "|| cast(coalesce(sum(h.CIKIS), 0) as numeric(18,4)) from "
    "(select STOK_ID as ID from STOK_HAREKET where STOK_ID is not null union select STOK_ID from STOK_MEVCUT) p "
    "left join STOK_HAREKET h on h.STOK_ID = p.ID group by p.ID order by p.ID");
// SP_STOK_MEVCUT against the movements, per STOK row.
const QString kProcedure = QStringLiteral("select OP_STOK_ID || ': ' || OP_MEVCUT from SP_STOK_MEVCUT");
const QString kProcedureSummed = QStringLiteral(
    "select s.ID || ': ' || cast(coalesce(sum(h.GIRIS), 0) - coalesce(sum(h.CIKIS), 0) as numeric(18,4)) "
    "from STOK s left join STOK_HAREKET h on h.STOK_ID = s.ID group by s.ID order by s.ID");

QVariant randomProduct(QRandomGenerator &random)
{
    const quint32 pick = random.bounded(kProducts + 2);
    if (pick == kProducts)
        return QVariant(); // a movement without a product
    if (pick == kProducts + 1)
        return kDeletedProduct;
    return int(pick) + 1;
}

QVariant randomDirection(QRandomGenerator &random)
{
    // 1 in, 2 out; null and 3 move nothing.
    static const QVariantList directions {1, 1, 2, 2, 2, QVariant(), 3};
    return directions.at(random.bounded(directions.size()));
}

QVariant randomQuantity(QRandomGenerator &random)
{
    if (random.bounded(12) == 0)
        return QVariant();
    // Up to 4 decimals, now and then negative (a correction).
    const qint64 units = qint64(random.bounded(200000)) - (random.bounded(10) == 0 ? 100000 : 0);
    return QVariant::fromValue(Decimal(units, 4));
}

// One database connection of its own, as another till's program has.
struct OtherProgram {
    explicit OtherProgram(int lockSeconds = 0)
        : transaction(&database, QStringLiteral("diger"))
    {
        database.open(test::TestDatabases::instance().params(QStringLiteral("TEST.Fdb")));
        transaction.setLockTimeout(lockSeconds);
    }
    Database database;
    Transaction transaction;
};

} // namespace

class TestStokMevcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void randomWorkloadKeepsTheSums_data();
    void randomWorkloadKeepsTheSums();
    void unsavedMovementsHoldNoProduct();
    void commitWaitsForAnotherCommitsRow_data();
    void commitWaitsForAnotherCommitsRow();
    void postingWaitsForAnotherTillsProduct();
};

void TestStokMevcut::init()
{
    test::TestDatabases::instance().clearCompany();
    Transaction tr(&db(), QStringLiteral("urunler"));
    // Rows left by earlier cases (the movements are gone) and the products of this one.
    Query::exec(&tr, QStringLiteral("delete from STOK_MEVCUT"));
    for (int id = 1; id <= kProducts; ++id)
        Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI, SATIS_FIYAT) values (:ID, :AD, 10)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("AD"), QStringLiteral("Ürün %1").arg(id)}});
    tr.commit();
}

void TestStokMevcut::randomWorkloadKeepsTheSums_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 20261213u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestStokMevcut::randomWorkloadKeepsTheSums()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Transaction tr(&db(), QStringLiteral("is_yuku"));
    QList<qint64> ids; // movements committed or written in the running transaction
    QList<qint64> committed;
    for (int step = 0; step < 600; ++step) {
        const quint32 kind = ids.isEmpty() ? 0 : random.bounded(10);
        if (kind < 4) {
            ids << Query::scalar(&tr,
                                 QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR, FIYAT) "
                                                "values (:S, :G, :M, 2) returning ID"),
                                 {{QStringLiteral("S"), randomProduct(random)},
                                  {QStringLiteral("G"), randomDirection(random)},
                                  {QStringLiteral("M"), randomQuantity(random)}})
                       .toLongLong();
        } else if (kind < 8) {
            // Any of the three, alone or together, or only the receipt number.
            const qint64 id = ids.at(random.bounded(ids.size()));
            QStringList set {QStringLiteral("EVRAK_NO = :E")};
            QVariantHash params {{QStringLiteral("E"), QString::number(step)}, {QStringLiteral("ID"), id}};
            if (random.bounded(2)) {
                set << QStringLiteral("STOK_ID = :S");
                params.insert(QStringLiteral("S"), randomProduct(random));
            }
            if (random.bounded(2)) {
                set << QStringLiteral("GIRIS_CIKIS = :G");
                params.insert(QStringLiteral("G"), randomDirection(random));
            }
            if (random.bounded(2)) {
                set << QStringLiteral("MIKTAR = :M");
                params.insert(QStringLiteral("M"), randomQuantity(random));
            }
            Query::exec(&tr,
                        QStringLiteral("update STOK_HAREKET set ") + set.join(QStringLiteral(", "))
                            + QStringLiteral(" where ID = :ID"),
                        params);
        } else if (kind == 8) {
            const qint64 id = ids.takeAt(random.bounded(ids.size()));
            Query::exec(&tr, QStringLiteral("delete from STOK_HAREKET where ID = :ID"), {{QStringLiteral("ID"), id}});
        } else {
            // One statement over many rows: every movement of one product goes to another.
            Query::exec(
                &tr, QStringLiteral("update STOK_HAREKET set STOK_ID = :YENI where STOK_ID = :ESKI"),
                {{QStringLiteral("YENI"), randomProduct(random)}, {QStringLiteral("ESKI"), randomProduct(random)}});
        }
        // Now and then the work so far is committed, or undone with all it did to the sums.
        if (step % 50 == 49) {
            if (random.bounded(3) == 0) {
                tr.rollback();
                ids = committed;
            } else {
                tr.commit();
                committed = ids;
            }
        }
    }
    // The last work is seen by its own transaction before it is committed.
    const auto read = [&](const QString &sql) {
        Query query(&tr, sql);
        query.execute();
        QStringList lines;
        while (query.next())
            lines << query.value(0).toString();
        return lines.join(u'\n');
    };
    const QString seen = read(kKept);
    QCOMPARE(seen, read(kSummed));
    QCOMPARE(read(kProcedure), read(kProcedureSummed));
    tr.commit();

    const QString kept = rows(kKept);
    QVERIFY2(kept.count(u'\n') >= kProducts - 1, qPrintable(kept));
    QCOMPARE(kept, rows(kSummed));
    QCOMPARE(kept, seen);
    QCOMPARE(rows(kProcedure), rows(kProcedureSummed));
    QCOMPARE(rows(QStringLiteral("select count(*) from STOK_MEVCUT_FARK")), "0");

    // Deleting every movement in one statement brings every product back to nothing.
    Transaction clear(&db(), QStringLiteral("sil"));
    Query::exec(&clear, QStringLiteral("delete from STOK_HAREKET"));
    clear.commit();
    QCOMPARE(rows(QStringLiteral("select count(*) from STOK_MEVCUT where GIRIS <> 0 or CIKIS <> 0")), "0");
    QCOMPARE(rows(QStringLiteral("select count(*) from SP_STOK_MEVCUT where OP_MEVCUT <> 0")), "0");
}

void TestStokMevcut::unsavedMovementsHoldNoProduct()
{
    // A window holds an unsaved movement of product 1 and has changed one of product 2.
    Transaction tr(&db(), QStringLiteral("ilk"));
    const QVariant id = Query::scalar(&tr,
                                      QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) "
                                                     "values (2, 1, 5) returning ID"));
    tr.commit();
    Query::exec(&tr, QStringLiteral("update STOK_HAREKET set MIKTAR = 7 where ID = :ID"), {{QStringLiteral("ID"), id}});
    Query::exec(&tr, QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) values (1, 1, 5)"));
    // Another program without lock waits moves both products and commits at once.
    OtherProgram other;
    for (int product : {1, 2})
        Query::exec(&other.transaction,
                    QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) "
                                   "values (:S, 2, 2)"),
                    {{QStringLiteral("S"), product}});
    other.transaction.commit();
    QCOMPARE(rows(QStringLiteral("select list(STOK_ID || ':' || GIRIS || ':' || CIKIS) from "
                                 "(select * from STOK_MEVCUT order by STOK_ID)")),
             "1:0.0000:2.0000,2:5.0000:2.0000");
    tr.commit();
    QCOMPARE(rows(QStringLiteral("select list(STOK_ID || ':' || GIRIS || ':' || CIKIS) from "
                                 "(select * from STOK_MEVCUT order by STOK_ID)")),
             "1:5.0000:2.0000,2:7.0000:2.0000");
}

void TestStokMevcut::commitWaitsForAnotherCommitsRow_data()
{
    QTest::addColumn<int>("lockSeconds"); // of the second program; 0 is NOWAIT
    QTest::addColumn<bool>("firstMovement");
    QTest::newRow("no wait, the row being made") << 0 << true;
    QTest::newRow("no wait, the row being changed") << 0 << false;
    QTest::newRow("lock wait, the row being made") << 10 << true;
    QTest::newRow("lock wait, the row being changed") << 10 << false;
}

void TestStokMevcut::commitWaitsForAnotherCommitsRow()
{
    QFETCH(int, lockSeconds);
    QFETCH(bool, firstMovement);
    Transaction tr(&db(), QStringLiteral("ilk"));
    if (!firstMovement) {
        Query::exec(&tr, QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) values (3, 1, 10)"));
        tr.commit();
    }
    // Another commit is making or changing product 3's row right now, as the commit trigger does.
    if (firstMovement) {
        Query::exec(&tr, QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) values (3, 1, 10)"));
        Query::exec(&tr, QStringLiteral("delete from STOK_MEVCUT_FARK"));
        Query::exec(&tr, QStringLiteral("insert into STOK_MEVCUT (STOK_ID, GIRIS, CIKIS) values (3, 10, 0)"));
    } else {
        Query::exec(&tr, QStringLiteral("update STOK_MEVCUT set GIRIS = GIRIS where STOK_ID = 3"));
    }
    // The second program's commit waits for that one, then adds its own to the row.
    auto second = std::async(std::launch::async, [lockSeconds] {
        OtherProgram other(lockSeconds);
        Query::exec(&other.transaction,
                    QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) values (3, 2, 4)"));
        other.transaction.commit();
    });
    QCOMPARE(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    tr.commit();
    second.get();
    QCOMPARE(rows(QStringLiteral("select GIRIS || ' ' || CIKIS from STOK_MEVCUT where STOK_ID = 3")), "10.0000 4.0000");
    QCOMPARE(rows(QStringLiteral("select OP_MEVCUT from SP_STOK_MEVCUT where OP_STOK_ID = 3")), "6.0000");
}

void TestStokMevcut::postingWaitsForAnotherTillsProduct()
{
    Transaction tr(&db(), QStringLiteral("satirlar"));
    Query::exec(&tr, QStringLiteral("insert into TANIMLAR (ID, FIS_NO) values (1, '000010')"));
    Query::exec(&tr, QStringLiteral("insert into STOK_HAREKET (STOK_ID, GIRIS_CIKIS, MIKTAR) values (2, 1, 100)"));
    for (int product : {1, 2})
        Query::exec(&tr,
                    QStringLiteral("insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, KASA_NO) "
                                   "values (:S, 3, 10, 2, 2)"),
                    {{QStringLiteral("S"), product}});
    tr.commit();
    // Another till's posting is committing product 2 at this moment and holds its row ...
    Query::exec(&tr, QStringLiteral("update STOK_MEVCUT set GIRIS = GIRIS where STOK_ID = 2"));
    test::openShift(db(), 2);
    // ... while till 2 posts a sale of products 1 and 2: its commit waits, and once the
    // other one is through, its own goes through instead of failing on the changed row.
    auto posting = std::async(std::launch::async, [] {
        TFrm_DataModule dm;
        dm.open(test::TestDatabases::instance().params(QStringLiteral("TEST.Fdb")));
        std::optional<KayitliSatis> satis = satisKaydet(dm, OdemeSekli::nakit(), 2);
        return satis ? satis->fisNo : QString();
    });
    QCOMPARE(posting.wait_for(std::chrono::milliseconds(1000)), std::future_status::timeout);
    tr.commit();
    QCOMPARE(posting.get(), "000011");
    QCOMPARE(rows(QStringLiteral("select count(*) from TMP_SATIS")), "0");
    QCOMPARE(rows(QStringLiteral("select list(STOK_ID || ':' || GIRIS || ':' || CIKIS) from "
                                 "(select * from STOK_MEVCUT order by STOK_ID)")),
             "1:0.0000:3.0000,2:100.0000:3.0000");
}

QTEST_GUILESS_MAIN(TestStokMevcut)
#include "tst_stok_mevcut.moc"
