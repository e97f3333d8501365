// What the company and catalogue databases compute and keep by themselves.

#include "database.h"
#include "decimal.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QDate>
#include <QTest>

using namespace kasiva;

// Qt Test case for rules the company and catalogue databases apply on their own: computed columns,
// default keys and origins, collation, generators, cascades and tax rates. Most test functions
// work inside one Transaction and roll it back at the end, so their rows never reach later
// functions. generatorsArePerCompany uses no transaction, so the generator values it draws stay
// drawn.
class TestSchema : public QObject {
    Q_OBJECT

private:
    // The company database that most tests here write to, taken from the shared TestDatabases
    // instance rather than opened per test.
    Database &db() { return test::TestDatabases::instance().company(); }
    // Reads the single value of a query as a Decimal and returns its text, so a comparison also
    // checks the scale the database keeps, for example "15.00" rather than "15".
    QString money(Transaction &tr, const QString &sql, const QVariantHash &params = {})
    {
        return Query::scalar(&tr, sql, params).value<Decimal>().toString();
    }

private Q_SLOTS:
    void init();
    void basketLineAmounts_data();
    void basketLineAmounts();
    void movementAmounts_data();
    void movementAmounts();
    void movementAmountFollowsChangedQuantity();
    void postingInsertSelectGetsKeysAndOrigin();
    void turkishOrderAndCapitals();
    void generatorsArePerCompany();
    void usersShareTheCompanyGenerator();
    void stockOnHand();
    void unitCostKinds_data();
    void unitCostKinds();
    void deletingParkedSaleTakesItsLines();
    void productRateText_data();
    void productRateText();
    void linesTakeTheProductsRate();
};

// Qt Test calls this before every test function, so each one starts from what clearCompany leaves,
// whatever the previous function committed.
void TestSchema::init()
{
    test::TestDatabases::instance().clearCompany();
}

// Each row gives quantity, unit price, discount percent (null, a number or a text) and
// GIRIS_CIKIS, and the amounts the database must compute. These are the gross amount and the
// discount amount to two decimals, the net line amount, and the line price as net amount divided
// by quantity to four decimals. Halves round up in every row here, never to the even digit.
void TestSchema::basketLineAmounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QVariant>("discount");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("expected"); // TUTAR, ISKONTO, SATIR_TUTAR, SATIR_FIYAT

    // A null discount counts as no discount: 2 × 10.5 = 21.00, nothing off, and 21.00 / 2 gives a
    // line price of 10.5000.
    QTest::newRow("no discount") << "2"
                                 << "10.5" << QVariant() << 2 << QStringList {"21.00", "0.00", "21.00", "10.5000"};
    // 2 × 10.5 = 21.00, 10 % of it is 2.10, the net is 18.90, and 18.90 / 2 = 9.4500.
    QTest::newRow("10 per cent") << "2"
                                 << "10.5" << QVariant(10) << 2 << QStringList {"21.00", "2.10", "18.90", "9.4500"};
    // With zero quantity every amount is zero and the line price is 0.0000 instead of a division
    // by zero.
    QTest::newRow("zero quantity") << "0"
                                   << "10.5" << QVariant(10) << 2 << QStringList {"0.00", "0.00", "0.00", "0.0000"};
    // A line with GIRIS_CIKIS 1 is computed the same way: 1.250 × 12 = 15.00.
    QTest::newRow("return line") << "1.250"
                                 << "12" << QVariant() << 1 << QStringList {"15.00", "0.00", "15.00", "12.0000"};
    // 1.5 × 0.01 = 0.015 rounds up to 0.02, and the line price 0.02 / 1.5 = 0.01333 becomes
    // 0.0133.
    QTest::newRow("half a kurus rounds up")
        << "1.5"
        << "0.01" << QVariant() << 2 << QStringList {"0.02", "0.00", "0.02", "0.0133"};
    // Half a kuruş after an even digit: rounding half to even would keep the even digit.
    QTest::newRow("half a kurus after an even digit rounds up")
        << "2.5"
        << "0.01" << QVariant() << 2 << QStringList {"0.03", "0.00", "0.03", "0.0120"};
    // 2.5 × 0.1 = 0.25; the discount of 0.025 rounds up to 0.03, leaving 0.22, and 0.22 / 2.5 =
    // 0.0880.
    QTest::newRow("half a kurus of discount after an even digit")
        << "2.5"
        << "0.1" << QVariant(10) << 2 << QStringList {"0.25", "0.03", "0.22", "0.0880"};
    // 8 × 0.0013 = 0.0104 gives 0.01, and the line price 0.01 / 8 = 0.00125 must come out as
    // 0.0013, so four-decimal rounding also takes halves upward.
    QTest::newRow("half of the fourth decimal of the line price")
        << "8"
        << "0.0013" << QVariant() << 2 << QStringList {"0.01", "0.00", "0.01", "0.0013"};
    // The discount comes as text here: 33.3333 % of 3.00 is 0.999999, which rounds to 1.00, so the
    // net is 2.00 and the line price 2.00 / 3 = 0.6667.
    QTest::newRow("a third off") << "3"
                                 << "1" << QVariant(QStringLiteral("33.3333")) << 2
                                 << QStringList {"3.00", "1.00", "2.00", "0.6667"};
}

// Inserts one TMP_SATIS line with the given quantity, price, discount and direction, and reads the
// computed columns back through RETURNING in the same statement, so the test sees what the
// database stored, not what the statement sent.
void TestSchema::basketLineAmounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QVariant, discount);
    QFETCH(int, direction);
    QFETCH(QStringList, expected);
    Transaction tr(&db(), QStringLiteral("Tr_Satis"));
    // The statement gives wrong amounts and origin on purpose: the database overrides them.
    Query insert(&tr,
                 QStringLiteral("insert into TMP_SATIS (MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, TUTAR, ISKONTO, "
                                "SATIR_TUTAR, SATIR_FIYAT, ISLEM_YERI) values (:M, :F, :I, :G, 1, 2, 3, 4, 7) "
                                "returning TUTAR, ISKONTO, SATIR_TUTAR, SATIR_FIYAT, ISLEM_YERI"));
    insert.setParam(QStringLiteral("M"), quantity);
    insert.setParam(QStringLiteral("F"), price);
    // The discount goes in as it came from the data row, so a null, an integer and a text all pass
    // through the same parameter.
    insert.setParam(QStringLiteral("I"), discount);
    insert.setParam(QStringLiteral("G"), direction);
    insert.execute();
    QVERIFY(insert.next());
    QStringList amounts;
    // The first four RETURNING columns are the amounts; comparing them as Decimal text makes a
    // wrong scale fail as well as a wrong value.
    for (int i = 0; i < 4; ++i)
        amounts << insert.value(i).value<Decimal>().toString();
    QCOMPARE(amounts, expected);
    // The statement sent ISLEM_YERI 7, yet the line must come back with 2.
    QCOMPARE(insert.value(4).toInt(), 2);
    // Rolling back leaves TMP_SATIS as it was for the next data row.
    tr.rollback();
}

// Quantity 4 at price 7.5 gives 30.00. The direction decides which of GIRIS and CIKIS holds the
// quantity and which of GIRIS_TUTAR and CIKIS_TUTAR holds the amount, with the other at zero. With
// no origin given, ISLEM_YERI becomes 1; with origin 2 and an amount of 27.00, the given amount is
// kept instead of 4 × 7.5.
void TestSchema::movementAmounts_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QVariant>("origin");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QStringList>("expected"); // GIRIS, CIKIS, TUTAR, GIRIS_TUTAR, CIKIS_TUTAR, ISLEM_YERI

    QTest::newRow("stock in, amount computed")
        << 1 << QVariant() << QVariant() << QStringList {"4.0000", "0.0000", "30.00", "30.00", "0.00", "1"};
    QTest::newRow("stock out") << 2 << QVariant() << QVariant()
                               << QStringList {"0.0000", "4.0000", "30.00", "0.00", "30.00", "1"};
    QTest::newRow("posted sale keeps its net amount")
        << 2 << QVariant(2) << QVariant(QStringLiteral("27.00"))
        << QStringList {"0.0000", "4.0000", "27.00", "0.00", "27.00", "2"};
    QTest::newRow("posted return") << 1 << QVariant(2) << QVariant(QStringLiteral("27.00"))
                                   << QStringList {"4.0000", "0.0000", "27.00", "27.00", "0.00", "2"};
}

// Every computed column is sent as 99 and every one must come back replaced; a null TUTAR
// parameter leaves the amount to the database.
void TestSchema::movementAmounts()
{
    QFETCH(int, direction);
    QFETCH(QVariant, origin);
    QFETCH(QVariant, amount);
    QFETCH(QStringList, expected);
    Transaction tr(&db(), QStringLiteral("Tr_Edit1"));
    Query insert(
        &tr,
        QStringLiteral("insert into STOK_HAREKET (MIKTAR, FIYAT, TUTAR, GIRIS_CIKIS, ISLEM_YERI, GIRIS, CIKIS, "
                       "GIRIS_TUTAR, CIKIS_TUTAR) values (4, 7.5, :T, :G, :Y, 99, 99, 99, 99) "
                       "returning GIRIS, CIKIS, TUTAR, GIRIS_TUTAR, CIKIS_TUTAR, ISLEM_YERI"));
    insert.setParam(QStringLiteral("T"), amount);
    insert.setParam(QStringLiteral("G"), direction);
    insert.setParam(QStringLiteral("Y"), origin);
    insert.execute();
    QVERIFY(insert.next());
    QStringList values;
    for (int i = 0; i < 5; ++i)
        values << insert.value(i).value<Decimal>().toString();
    // ISLEM_YERI is read as plain text, not as a Decimal, to match the "1" or "2" in the expected
    // list.
    values << insert.value(5).toString();
    QCOMPARE(values, expected);
    tr.rollback();
}

void TestSchema::movementAmountFollowsChangedQuantity()
{
    // An editor that writes every column back gives the old amount with a new quantity.
    Transaction tr(&db(), QStringLiteral("Tr_Edit1"));
    // The movement starts as 2 in at 5, so its stored amount is 10.
    const QVariant id = Query::scalar(
        &tr, QStringLiteral("insert into STOK_HAREKET (MIKTAR, FIYAT, GIRIS_CIKIS) values (2, 5, 1) returning ID"));
    const QVariantHash key {{QStringLiteral("ID"), id}};
    // The quantity changes while TUTAR is written back with its old value, and GIRIS_TUTAR must
    // still follow the new quantity: 3 × 5 = 15.00.
    Query::exec(&tr, QStringLiteral("update STOK_HAREKET set MIKTAR = 3, TUTAR = TUTAR where ID = :ID"), key);
    QCOMPARE(money(tr, QStringLiteral("select GIRIS_TUTAR from STOK_HAREKET where ID = :ID"), key),
             QStringLiteral("15.00"));
    // An amount that is itself changed, with the quantity left alone, is kept: 14.00 rather than 3
    // × 5.
    Query::exec(&tr, QStringLiteral("update STOK_HAREKET set TUTAR = 14 where ID = :ID"), key);
    QCOMPARE(money(tr, QStringLiteral("select TUTAR from STOK_HAREKET where ID = :ID"), key), QStringLiteral("14.00"));
    tr.rollback();
}

// Copies basket lines into STOK_HAREKET with INSERT ... SELECT and checks two things: the copied
// rows get keys, and they keep the origin the basket gave them. A direct insert must still get
// origin 1.
void TestSchema::postingInsertSelectGetsKeysAndOrigin()
{
    Transaction tr(&db(), QStringLiteral("Tr_Tmp"));
    // Three sale lines for products 1 to 3, one at 10 each, all under the same receipt number.
    for (int i = 1; i <= 3; ++i)
        Query::exec(&tr,
                    QStringLiteral("insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, EVRAK_NO, ODEME) "
                                   "values (:S, 1, 10, 2, '000001', 1)"),
                    {{QStringLiteral("S"), i}});
    // The count returned here must match the three basket lines, one movement per line.
    const int copied = Query::exec(
        &tr,
        QStringLiteral("insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, GIRIS_CIKIS, EVRAK_NO, "
                       "ISLEM_YERI, KULLANICI, ODEME) select STOK_ID, TARIH, SAAT, MIKTAR, SATIR_FIYAT, SATIR_TUTAR, "
                       "GIRIS_CIKIS, EVRAK_NO, ISLEM_YERI, KULLANICI, ODEME from TMP_SATIS"));
    QCOMPARE(copied, 3);
    // The SELECT supplies no ID, so three distinct non-null IDs show that each copied row got its
    // own key.
    QCOMPARE(
        Query::scalar(&tr, QStringLiteral("select count(distinct ID) from STOK_HAREKET where ID is not null")).toInt(),
        3);
    // The copied ISLEM_YERI comes from TMP_SATIS, where the database set 2, so no copied row may
    // have a lower value.
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select min(ISLEM_YERI) from STOK_HAREKET")).toInt(), 2);
    Query::exec(&tr,
                QStringLiteral("insert into STOK_HAREKET (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS) values (1, 5, 2, 1)"));
    // A movement inserted with no origin takes 1, which tells it apart from the copied ones.
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select ISLEM_YERI from STOK_HAREKET where MIKTAR = 5")).toInt(), 1);
    tr.rollback();
}

void TestSchema::turkishOrderAndCapitals()
{
    Transaction tr(&db(), QStringLiteral("Tr_List"));
    const QStringList sorted {
        QStringLiteral("cam"),     QStringLiteral("Cips"),    QStringLiteral("Çay"),     QStringLiteral("çilek"),
        QStringLiteral("Gazoz"),   QStringLiteral("Ğ harfi"), QStringLiteral("ılık su"), QStringLiteral("Işık"),
        QStringLiteral("ice tea"), QStringLiteral("İncir"),   QStringLiteral("Olive"),   QStringLiteral("Öksürük"),
        QStringLiteral("Sabun"),   QStringLiteral("şeker"),   QStringLiteral("Un"),      QStringLiteral("Üzüm")};
    // Walking the list backwards means insertion order cannot pass for sorted order.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        Query::exec(&tr, QStringLiteral("insert into STOK (STOK_ADI) values (:A)"), {{QStringLiteral("A"), *it}});
    Query query(&tr, QStringLiteral("select stok_adi, upper(stok_adi) from stok order by stok_adi collate pxw_turk"));
    query.execute();
    QStringList names, capitals;
    while (query.next()) {
        names << query.value(0).toString();
        capitals << query.value(1).toString();
    }
    QCOMPARE(names, sorted);
    // The indexes follow the sorted list: 3 is "çilek", 6 "ılık su", 8 "ice tea" and 13 "şeker",
    // the words whose capitals need Turkish case rules.
    QCOMPARE(capitals.at(3), QStringLiteral("ÇİLEK"));
    QCOMPARE(capitals.at(6), QStringLiteral("ILIK SU"));
    QCOMPARE(capitals.at(8), QStringLiteral("İCE TEA"));
    QCOMPARE(capitals.at(13), QStringLiteral("ŞEKER"));
    tr.rollback();
}

// Creates a second company database and checks that its GEN_STOK_ID is separate from the first
// one's. Each generatorValue call on the first database moves that generator by one, so after two
// calls the third gives first + 2, whatever the second database drew. Nothing is rolled back here.
void TestSchema::generatorsArePerCompany()
{
    auto &databases = test::TestDatabases::instance();
    Database second;
    second.open(databases.createCompany(QStringLiteral("IKINCI.Fdb")));
    const qint64 first = db().generatorValue(QStringLiteral("GEN_STOK_ID"));
    db().generatorValue(QStringLiteral("GEN_STOK_ID"));
    // A new company's generator gives 1 as its first value.
    QCOMPARE(second.generatorValue(QStringLiteral("GEN_STOK_ID")), 1);
    QCOMPARE(db().generatorValue(QStringLiteral("GEN_STOK_ID")), first + 2);
}

// In the catalogue, FIRMA_TANIM and KULLANICI take their IDs from one generator. A company
// followed by a user gives company + 1, a second user company + 2, and the next company company +
// 3. gen_id with a step of 0 reads the current value without moving it, and that value equals
// company2, which ties the shared sequence to GEN_FIRMA_TANIM_ID.
void TestSchema::usersShareTheCompanyGenerator()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCatalogue();
    Transaction tr(&databases.catalogue(), QStringLiteral("IBTransaction"));
    const qint64 company
        = Query::scalar(&tr, QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU) values ('A') returning ID"))
              .toLongLong();
    const qint64 user
        = Query::scalar(&tr, QStringLiteral("insert into KULLANICI (KULLANICI_ADI) values ('u') returning ID"))
              .toLongLong();
    // A user added by INSERT ... SELECT from the one-row rdb$database also draws from the
    // generator, though no ID is returned.
    Query::exec(&tr, QStringLiteral("insert into KULLANICI (KULLANICI_ADI) select 'v' from rdb$database"));
    const qint64 company2
        = Query::scalar(&tr, QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU) values ('B') returning ID"))
              .toLongLong();
    QCOMPARE(user, company + 1);
    QCOMPARE(company2, company + 3);
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 0) from rdb$database")).toLongLong(),
             company2);
    tr.rollback();
}

// Product 1 has 10 in and 2.5 out, so SP_STOK_MEVCUT must give 7.5000; product 2 has no movements
// and must read 0.0000.
void TestSchema::stockOnHand()
{
    Transaction tr(&db(), QStringLiteral("Tr_List"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI) values (1, 'A')"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI) values (2, 'B')"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK_HAREKET (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS) values (1, 10, 1, 1)"));
    // A sale movement with ISLEM_YERI 2 still counts as stock out.
    Query::exec(
        &tr,
        QStringLiteral(
            "insert into STOK_HAREKET (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI) values (1, 2.5, 1, 2, 2)"));
    // The left outer join keeps every STOK row, one result per product in ID order.
    Query query(&tr,
                QStringLiteral("select stok.id, SP_STOK_MEVCUT.OP_MEVCUT from stok left outer join SP_STOK_MEVCUT "
                               "on (stok.id = SP_STOK_MEVCUT.OP_STOK_ID) order by stok.id"));
    query.execute();
    QStringList stock;
    while (query.next())
        stock << query.value(1).value<Decimal>().toString();
    QCOMPARE(stock, (QStringList {QStringLiteral("7.5000"), QStringLiteral("0.0000")}));
    tr.rollback();
}

// Product 1's average weighs quantities: (2 × 4.00 + 1 × 10.00) / 3 = 6.0000. Kind 2 gives product
// 1's ALIS_FIYAT of 5.0000. Product 2 has no stock-in, and every kind gives its ALIS_FIYAT of
// 3.5000.
void TestSchema::unitCostKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected"); // product 1 with stock-ins, product 2 without
    // Product 1: stock-in 2 @ 4.00 (older), 1 @ 10.00 (latest); a sale at 50 does not count.
    QTest::newRow("1 average") << "1" << QStringList {"6.0000", "3.5000"};
    QTest::newRow("2 purchase price") << "2" << QStringList {"5.0000", "3.5000"};
    QTest::newRow("3 highest") << "3" << QStringList {"10.0000", "3.5000"};
    QTest::newRow("4 lowest") << "4" << QStringList {"4.0000", "3.5000"};
    QTest::newRow("5 latest") << "5" << QStringList {"10.0000", "3.5000"};
}

// Sets up two products with purchase prices 5 and 3.5, gives product 1 two dated stock-ins and one
// sale, and reads ORTALAMA_FIYAT for the kind under test, one row per product ordered by stokid.
void TestSchema::unitCostKinds()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    Transaction tr(&db(), QStringLiteral("Tr_List"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI, ALIS_FIYAT) values (1, 'A', 5)"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI, ALIS_FIYAT) values (2, 'B', 3.5)"));
    // One statement text serves all three movements of product 1; only the date, quantity, price,
    // direction and origin change.
    const QString movement
        = QStringLiteral("insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, "
                         "ISLEM_YERI) values (1, :T, '10:00', :M, :F, :G, :Y)");
    Query::exec(&tr, movement,
                {{QStringLiteral("T"), QDate(2024, 1, 1)},
                 {QStringLiteral("M"), 2},
                 {QStringLiteral("F"), 4},
                 {QStringLiteral("G"), 1},
                 {QStringLiteral("Y"), 1}});
    Query::exec(&tr, movement,
                {{QStringLiteral("T"), QDate(2024, 2, 1)},
                 {QStringLiteral("M"), 1},
                 {QStringLiteral("F"), 10},
                 {QStringLiteral("G"), 1},
                 {QStringLiteral("Y"), 1}});
    // A sale at 50 with ISLEM_YERI 2; none of the expected costs include 50.
    Query::exec(&tr, movement,
                {{QStringLiteral("T"), QDate(2024, 3, 1)},
                 {QStringLiteral("M"), 1},
                 {QStringLiteral("F"), 50},
                 {QStringLiteral("G"), 2},
                 {QStringLiteral("Y"), 2}});
    // Kinds are written into the statement as the caller does; they are fixed texts, never user input.
    Query query(&tr,
                QStringLiteral("select stokid, ortbirimfiyat from ORTALAMA_FIYAT('") + kind
                    + QStringLiteral("') order by stokid"));
    query.execute();
    QStringList costs;
    while (query.next())
        costs << query.value(1).value<Decimal>().toString();
    QCOMPARE(costs, expected);
    tr.rollback();
}

// Two parked sales, two lines for the first and one for the second; deleting the first must take
// both of its lines, leaving only the second's one.
void TestSchema::deletingParkedSaleTakesItsLines()
{
    Transaction tr(&db(), QStringLiteral("Tr_Edit1"));
    const QVariant first
        = Query::scalar(&tr, QStringLiteral("insert into BEKLET (KULLANICI) values ('K') returning ID"));
    const QVariant second
        = Query::scalar(&tr, QStringLiteral("insert into BEKLET (KULLANICI) values ('K') returning ID"));
    for (const QVariant &id : {first, first, second})
        Query::exec(&tr, QStringLiteral("insert into BEKLET_STOK (BEKLET_ID, MIKTAR) values (:B, 1)"),
                    {{QStringLiteral("B"), id}});
    Query::exec(&tr, QStringLiteral("delete from BEKLET where ID = :B"), {{QStringLiteral("B"), first}});
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from BEKLET_STOK")).toInt(), 1);
    tr.rollback();
}

// KDV is stored as text, and KDV_ORANI reads it as a rate with two decimals. It accepts an
// optional per cent sign before or after, blanks around, a decimal comma or point with at most two
// places, and a value from 0 to 100. Anything else gives null, which rateOf writes as "yok".
void TestSchema::productRateText_data()
{
    QTest::addColumn<QVariant>("text"); // STOK.KDV as typed or imported
    QTest::addColumn<QString>("rate");
    QTest::newRow("whole number") << QVariant("18") << "18.00";
    QTest::newRow("per cent sign first") << QVariant("%8") << "8.00";
    QTest::newRow("per cent sign last, blanks") << QVariant(" 8 % ") << "8.00";
    QTest::newRow("decimal comma") << QVariant("1,5") << "1.50";
    QTest::newRow("decimal point, two places") << QVariant("%18.00") << "18.00";
    QTest::newRow("zero") << QVariant("0") << "0.00";
    QTest::newRow("a hundred") << QVariant("100") << "100.00";
    // A text that cannot be read is no rate, never 0 %: the lines show that it is missing.
    QTest::newRow("above a hundred") << QVariant("180") << "yok";
    QTest::newRow("three decimals") << QVariant("1,555") << "yok";
    QTest::newRow("negative") << QVariant("-8") << "yok";
    QTest::newRow("words") << QVariant("KDV yok") << "yok";
    QTest::newRow("two numbers") << QVariant("8/18") << "yok";
    QTest::newRow("sign alone") << QVariant("%") << "yok";
    QTest::newRow("empty") << QVariant("") << "yok";
    QTest::newRow("null") << QVariant() << "yok";
}

// Checks KDV_ORANI on the product's text, then checks that a TMP_SATIS line inserted without KDV
// stores the same rate, null included.
void TestSchema::productRateText()
{
    QFETCH(QVariant, text);
    QFETCH(QString, rate);
    Transaction tr(&db(), QStringLiteral("Tr_List"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI, KDV) values (1, 'A', :K)"),
                {{QStringLiteral("K"), text}});
    // Turns a null result into "yok" so a missing rate and 0.00 stay different in the comparison.
    const auto rateOf = [&](const QString &sql) {
        const QVariant value = Query::scalar(&tr, sql);
        return value.isNull() ? QStringLiteral("yok") : value.value<Decimal>().toString();
    };
    QCOMPARE(rateOf(QStringLiteral("select KDV_ORANI(KDV) from STOK")), rate);
    // A line made without a rate takes the product's.
    Query::exec(&tr, QStringLiteral("insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT) values (1, 1, 1)"));
    QCOMPARE(rateOf(QStringLiteral("select KDV from TMP_SATIS")), rate);
    tr.rollback();
}

// Five lines per table, ordered by MIKTAR 1 to 5, must read 20.00 20.00 8.00 yok yok against a
// product rate of '%20'. The same check runs on TMP_SATIS, BEKLET_STOK and STOK_HAREKET inside one
// transaction.
void TestSchema::linesTakeTheProductsRate()
{
    Transaction tr(&db(), QStringLiteral("Tr_Satis"));
    Query::exec(&tr, QStringLiteral("insert into STOK (ID, STOK_ADI, KDV) values (1, 'A', '%20')"));
    // A line without a product has no rate: null, not 0 %.
    const QString rates
        = QStringLiteral("select list(coalesce(KDV, 'yok'), ' ') from (select KDV from %1 order by MIKTAR)");
    // Each table holds only its own lines, so the rates query on one table is not affected by the
    // rows added to the others.
    for (const QString &table :
         {QStringLiteral("TMP_SATIS"), QStringLiteral("BEKLET_STOK"), QStringLiteral("STOK_HAREKET")}) {
        // Left out, null, given, a product that does not exist, no product.
        Query::exec(&tr, QStringLiteral("insert into %1 (STOK_ID, MIKTAR) values (1, 1)").arg(table));
        // An explicit null rate is filled from the product just like a left-out one.
        Query::exec(&tr, QStringLiteral("insert into %1 (STOK_ID, MIKTAR, KDV) values (1, 2, null)").arg(table));
        Query::exec(&tr, QStringLiteral("insert into %1 (STOK_ID, MIKTAR, KDV) values (1, 3, 8)").arg(table));
        // Product 99 has no STOK row, so the line has no rate to take.
        Query::exec(&tr, QStringLiteral("insert into %1 (STOK_ID, MIKTAR) values (99, 4)").arg(table));
        Query::exec(&tr, QStringLiteral("insert into %1 (MIKTAR) values (5)").arg(table));
        QCOMPARE(Query::scalar(&tr, rates.arg(table)).toString(), QStringLiteral("20.00 20.00 8.00 yok yok"));
        // A rate is the line's: a change of the product's rate or of the line leaves it.
        Query::exec(&tr, QStringLiteral("update STOK set KDV = '1' where ID = 1"));
        Query::exec(&tr, QStringLiteral("update %1 set MIKTAR = MIKTAR + 1, STOK_ID = 1").arg(table));
        QCOMPARE(Query::scalar(&tr, rates.arg(table)).toString(), QStringLiteral("20.00 20.00 8.00 yok yok"));
        // Puts product 1's rate back so the next table starts from '%20'.
        Query::exec(&tr, QStringLiteral("update STOK set KDV = '%20' where ID = 1"));
    }
    tr.rollback();
}

// Builds a main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
