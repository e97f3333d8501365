// The Firebird access layer against a real database: transactions, queries,
// exact numbers, text and pictures, errors, and the Dataset with its grid face.

#include "database.h"
#include "dataset.h"
#include "db_error.h"
#include "decimal.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace kasiva;

// Runs the database layer through Qt Test slots against live Firebird databases. Most slots share
// the company database that init empties before each slot, so counts start from zero. Slots that
// close a connection open their own file from createCompany so the shared connection stays open.
// Most slots undo their writes with rollback or leave the next init to clear them. The helpers
// addProduct and openBasket give each slot a product row or the basket dataset it works on.
class TestDataLayer : public QObject {
    Q_OBJECT

private:
    // The same shared company connection for every slot; what one slot commits there survives only
    // until init clears it for the next slot.
    Database &db() { return test::TestDatabases::instance().company(); }
    // Inserts one STOK row with a fixed price of 10 inside the given transaction and returns the
    // ID the insert's returning clause hands back; nothing is committed here.
    qint64 addProduct(Transaction &tr, const QString &name, const QString &barcode = {});
    static void openBasket(Dataset &basket);

private Q_SLOTS:
    void init();
    void transactionsSeeOnlyCommittedWork();
    void retainingKeepsDatasetsOpen();
    void numericValuesAreExact_data();
    void numericValuesAreExact();
    void turkishTextAndPictureRoundTrip();
    void parametersAreNeverSqlText_data();
    void parametersAreNeverSqlText();
    void failingStatementCarriesServerMessage();
    void datasetInsertReadsBackDerivedColumns();
    void datasetStoresARecordBeforeShowingIt();
    void datasetEditCancelRemoveAndLocate();
    void datasetMasterDetail();
    void datasetFetchesLargeResultsInBatches();
    void datasetGridEditPosts();
    void guardRollsBackUnlessCommitted();
    void guardEndsRefusedWork();
    void closingCommitsOpenWork();
    void destroyedTransactionRollsBack();
    void statementsStayPreparedAcrossCommitsAndReconnects();
    void commitAlongsideOtherWork();
};

qint64 TestDataLayer::addProduct(Transaction &tr, const QString &name, const QString &barcode)
{
    return Query::scalar(
               &tr,
               QStringLiteral("insert into STOK (STOK_ADI, BARKOD, SATIS_FIYAT) values (:AD, :B, 10) returning ID"),
               {{QStringLiteral("AD"), name}, {QStringLiteral("B"), barcode}})
        .toLongLong();
}

// The till's basket lines with their product's name, keyed by a generator and re-read after
// each write.
void TestDataLayer::openBasket(Dataset &basket)
{
    basket.setSelectSql(QStringLiteral("SELECT tmp_satis.*, stok.barkod, stok.birim, stok.stok_adi from tmp_satis "
                                       "LEFT join stok on (tmp_satis.stok_id = stok.id)"));
    basket.setUpdateTable(QStringLiteral("TMP_SATIS"));
    basket.setGenerator(QStringLiteral("GEN_TMP_SATIS_ID"));
    basket.open();
}

// Runs before every slot, so each starts with the company tables empty; the expected counts of 0,
// 1 and 5 in later slots depend on it.
void TestDataLayer::init()
{
    test::TestDatabases::instance().clearCompany();
}

void TestDataLayer::transactionsSeeOnlyCommittedWork()
{
    // Two transactions on one connection act as separate sessions, so the reader sees the writer's
    // rows only once they are committed.
    Transaction writer(&db(), QStringLiteral("writer"));
    Transaction reader(&db(), QStringLiteral("reader"));
    const QString count = QStringLiteral("select count(*) from STOK");
    addProduct(writer, QStringLiteral("Çay"));
    QCOMPARE(Query::scalar(&reader, count).toInt(), 0);
    // Committing with retaining makes the row visible to the reader while the writer stays active,
    // as the next two checks show.
    writer.commitRetaining();
    QCOMPARE(Query::scalar(&reader, count).toInt(), 1);
    QVERIFY(writer.isActive());

    addProduct(writer, QStringLiteral("Şeker"));
    // A plain rollback discards the second product and ends the writer, so the reader's count
    // stays at the one committed row.
    writer.rollback();
    QVERIFY(!writer.isActive());
    QCOMPARE(Query::scalar(&reader, count).toInt(), 1);
    reader.commit();
}

void TestDataLayer::retainingKeepsDatasetsOpen()
{
    Transaction tr(&db(), QStringLiteral("Tr_Tanim"));
    Dataset groups(&tr);
    groups.setSelectSql(QStringLiteral("select * from kategori"));
    groups.setUpdateTable(QStringLiteral("KATEGORI"), {QStringLiteral("KATEGORI")});
    groups.setGenerator(QStringLiteral("GEN_KATEGORI_ID"));
    groups.open();

    // The new record takes its key from GEN_KATEGORI_ID when posted, so only the name is set by
    // hand.
    groups.append();
    groups.setValue(QStringLiteral("KATEGORI"), QStringLiteral("İçecek"));
    groups.post();
    tr.commitRetaining();
    QVERIFY(groups.isOpen());
    QCOMPARE(groups.recordCount(), 1);

    groups.append();
    groups.setValue(QStringLiteral("KATEGORI"), QStringLiteral("Fırın"));
    groups.post();
    // Undoes the second category in the database but keeps the transaction and the dataset open;
    // the refresh re-reads, so only the row committed earlier is left.
    tr.rollbackRetaining();
    QVERIFY(tr.isActive());
    QVERIFY(groups.isOpen());
    groups.refresh();
    QCOMPARE(groups.recordCount(), 1);
    QCOMPARE(groups.value(QStringLiteral("KATEGORI")).toString(), QStringLiteral("İçecek"));
}

void TestDataLayer::numericValuesAreExact_data()
{
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("stored");
    // The expected text always carries four decimals, the scale the ALIS_FIYAT column gives back;
    // this row checks eighteen digits survive with no floating-point step.
    QTest::newRow("many digits") << QVariant::fromValue(*Decimal::fromString(QStringLiteral("12345678901234.5678")))
                                 << QStringLiteral("12345678901234.5678");
    // Decimal(-1, 4) is -1 × 10^-4, read back as -0.0001.
    QTest::newRow("negative") << QVariant::fromValue(Decimal(-1, 4)) << QStringLiteral("-0.0001");
    // As a double, 0.1 + 0.2 is 0.30000000000000004; bound into the scale-4 column it must come
    // back as exactly 0.3000.
    QTest::newRow("double rounded to scale") << QVariant(0.1 + 0.2) << QStringLiteral("0.3000");
    QTest::newRow("text") << QVariant(QStringLiteral("87.35")) << QStringLiteral("87.3500");
    QTest::newRow("integer") << QVariant(42) << QStringLiteral("42.0000");
}

void TestDataLayer::numericValuesAreExact()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, stored);
    Transaction tr(&db(), QStringLiteral("t"));
    // The returning clause yields the value as the column stored it, so the check sees the
    // column's rounding and scale, not the bound value echoed.
    const QVariant read
        = Query::scalar(&tr, QStringLiteral("insert into STOK (ALIS_FIYAT) values (:P) returning ALIS_FIYAT"),
                        {{QStringLiteral("P"), bound}});
    // Whatever type is bound (Decimal, double, text or int), an exact numeric column must read
    // back as a Decimal.
    QCOMPARE(read.userType(), qMetaTypeId<Decimal>());
    QCOMPARE(read.value<Decimal>().toString(), stored);
    tr.rollback();
}

void TestDataLayer::turkishTextAndPictureRoundTrip()
{
    // The picture is encoded to JPEG bytes in memory; the stored bytes are compared with those
    // bytes, not the pixels, since JPEG is lossy and re-encoding would differ.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(image.save(&buffer, "JPG"));
    // Mixes dotted and dotless I, the other Turkish letters in both cases, and a euro sign, so any
    // narrowing of the character set would change it.
    const QString name = QStringLiteral("Çağrı Şekerleme İĞÜŞÖÇ ığüşöç €");

    Transaction tr(&db(), QStringLiteral("t"));
    Query insert(&tr, QStringLiteral("insert into STOK (STOK_ADI, RESIM) values (:AD, :RESIM) returning ID"));
    insert.setParam(QStringLiteral("AD"), name);
    insert.setParam(QStringLiteral("RESIM"), jpeg);
    insert.execute();
    QVERIFY(insert.next());
    const QVariant id = insert.value(0);
    // After this commit the same Transaction object is used again for the read.
    tr.commit();

    Query read(&tr, QStringLiteral("select STOK_ADI, RESIM, upper(STOK_ADI) from STOK where ID = :ID"));
    read.setParam(QStringLiteral("ID"), id);
    read.execute();
    QVERIFY(read.next());
    QCOMPARE(read.value(QStringLiteral("STOK_ADI")).toString(), name);
    QCOMPARE(read.value(QStringLiteral("RESIM")).toByteArray(), jpeg);
    // Column 1 is RESIM; decoding it again proves the bytes are still a valid image of the
    // original size.
    QVERIFY(QImage::fromData(read.value(1).toByteArray()).size() == image.size());
    QCOMPARE(read.value(2).toString(), QStringLiteral("ÇAĞRI ŞEKERLEME İĞÜŞÖÇ IĞÜŞÖÇ €"));
    tr.commit();
}

void TestDataLayer::parametersAreNeverSqlText_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quote, equal") << QStringLiteral("STOK_ADI = :P") << QStringLiteral("O'Reilly")
                                  << QStringList {QStringLiteral("O'Reilly")};
    QTest::newRow("injection attempt") << QStringLiteral("STOK_ADI = :P") << QStringLiteral("x' or '1'='1")
                                       << QStringList {QStringLiteral("x' or '1'='1")};
    QTest::newRow("percent in LIKE pattern")
        << QStringLiteral("STOK_ADI like :P") << QStringLiteral("100%") << QStringList {QStringLiteral("100% Pamuk")};
    // Underscore is a LIKE wildcard for any one character, so "a_b" also matches "axb"; the
    // CONTAINING rows below show _ and % matched as plain characters.
    QTest::newRow("underscore is a LIKE wildcard") << QStringLiteral("STOK_ADI like :P") << QStringLiteral("a_b")
                                                   << QStringList {QStringLiteral("a_b"), QStringLiteral("axb")};
    QTest::newRow("underscore literal in CONTAINING")
        << QStringLiteral("STOK_ADI containing :P") << QStringLiteral("_") << QStringList {QStringLiteral("a_b")};
    QTest::newRow("percent literal in CONTAINING") << QStringLiteral("STOK_ADI containing :P") << QStringLiteral("%")
                                                   << QStringList {QStringLiteral("100% Pamuk")};
    // ':P' in quotes is a string literal, not a second parameter, so only the first comparison can
    // match.
    QTest::newRow("a colon inside quotes is no parameter")
        << QStringLiteral("(STOK_ADI = :P or ':P' = STOK_ADI)") << QStringLiteral("axb")
        << QStringList {QStringLiteral("axb")};
}

void TestDataLayer::parametersAreNeverSqlText()
{
    QFETCH(QString, condition);
    QFETCH(QString, param);
    QFETCH(QStringList, expected);
    Transaction tr(&db(), QStringLiteral("t"));
    // Seeds the same five names for every row, including ones with a quote, a percent sign and the
    // injection text.
    for (const char *name : {"a_b", "axb", "O'Reilly", "100% Pamuk", "x' or '1'='1"})
        addProduct(tr, QString::fromUtf8(name));
    Query query(&tr,
                QStringLiteral("select STOK_ADI from STOK where ") + condition + QStringLiteral(" order by STOK_ADI"));
    query.setParam(QStringLiteral("P"), param);
    query.execute();
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    // Sorting both lists compares them without depending on the server's collation order.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
    // Still five rows: the injection text neither widened the match nor changed the data.
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from STOK")).toInt(), 5);
    tr.rollback();
}

void TestDataLayer::failingStatementCarriesServerMessage()
{
    Transaction tr(&db(), QStringLiteral("t"));
    const QString sql = QStringLiteral("select * from OLMAYAN_TABLO");
    try {
        // Must throw DbError; QFAIL marks the slot failed if it returns normally.
        Query::scalar(&tr, sql);
        QFAIL("no error raised");
    } catch (const DbError &error) {
        // The DbError carries the server's text, naming the missing table, along with the SQL it
        // ran and a non-zero status code.
        QVERIFY2(error.message().contains(QLatin1String("Table unknown")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QLatin1String("OLMAYAN_TABLO")));
        QCOMPARE(error.sql(), sql);
        QVERIFY(error.gdsCode() != 0);
    }
    // A string longer than its column is refused by the server, not cut silently.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             Query::exec(&tr, QStringLiteral("insert into BIRIM (BIRIM) values (:B)"),
                                         {{QStringLiteral("B"), QString(200, u'x')}}));
    tr.rollback();
}

void TestDataLayer::datasetInsertReadsBackDerivedColumns()
{
    Transaction tr(&db(), QStringLiteral("Tr_Satis"));
    const qint64 product = addProduct(tr, QStringLiteral("Simit"), QStringLiteral("8690000000011"));
    Dataset basket(&tr);
    openBasket(basket);
    QSignalSpy posted(&basket, &Dataset::afterPost);

    basket.append();
    // append takes the next generator value at once, so the key is known before post.
    QVERIFY(basket.value(QStringLiteral("ID")).toLongLong() > 0);
    QCOMPARE(basket.state(), Dataset::State::Insert);
    basket.setValue(QStringLiteral("STOK_ID"), product);
    basket.setValue(QStringLiteral("MIKTAR"), 3);
    basket.setValue(QStringLiteral("FIYAT"), QVariant::fromValue(Decimal(725, 2)));
    basket.setValue(QStringLiteral("ISK_ORAN"), 10);
    basket.setValue(QStringLiteral("TUTAR"), 999); // the database decides amounts
    basket.post();
    tr.commitRetaining();

    QCOMPARE(posted.count(), 1);
    QCOMPARE(basket.state(), Dataset::State::Browse);
    // The expected values match the inputs: 3 × 7.25 = 21.75, 10 percent of that is 2.175 stored
    // as 2.18, and 21.75 − 2.18 = 19.57; the 999 set earlier is gone.
    QCOMPARE(basket.value(QStringLiteral("TUTAR")).toDouble(), 21.75);
    QCOMPARE(basket.value(QStringLiteral("ISKONTO")).toDouble(), 2.18);
    QCOMPARE(basket.value(QStringLiteral("SATIR_TUTAR")).toDouble(), 19.57);
    QCOMPARE(basket.value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Simit"));
    // ISLEM_YERI is never set here, yet it reads 2, so after post the record is re-read from the
    // database, joined product name included.
    QCOMPARE(basket.value(QStringLiteral("ISLEM_YERI")).toInt(), 2);
}

// A record written in one go is shown only once the database took it: a refused one never
// reaches the rows, and the stored one comes back with the columns the database derived.
void TestDataLayer::datasetStoresARecordBeforeShowingIt()
{
    Transaction tr(&db(), QStringLiteral("Tr_Satis"));
    const qint64 product = addProduct(tr, QStringLiteral("Simit"), QStringLiteral("8690000000011"));
    Dataset basket(&tr);
    openBasket(basket);
    QSignalSpy inserted(&basket, &QAbstractItemModel::rowsInserted);
    // Builds the fields of one basket line; only the quantity varies between the attempts.
    const auto line = [&](const QVariant &quantity) {
        return QVariantHash {{QStringLiteral("STOK_ID"), product},
                             {QStringLiteral("MIKTAR"), quantity},
                             {QStringLiteral("FIYAT"), QVariant::fromValue(Decimal(725, 2))},
                             {QStringLiteral("ISK_ORAN"), 10}};
    };

    const QVariant overflowing = QVariant::fromValue(*Decimal::fromString(QStringLiteral("99999999999999")));
    // An oversized quantity and an unknown field name are both refused with DbError before any row
    // reaches the model.
    QVERIFY_THROWS_EXCEPTION(DbError, basket.store(line(overflowing)));
    QVERIFY_THROWS_EXCEPTION(DbError, basket.store({{QStringLiteral("YOK_BOYLE"), 1}}));
    // store writes the record and returns the full re-read row in field order, indexed with
    // fieldIndex, but does not add it to the model.
    const QVector<QVariant> stored = basket.store(line(3));
    QCOMPARE(basket.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(stored.value(basket.fieldIndex(QStringLiteral("TUTAR"))).toDouble(), 21.75);
    QCOMPARE(stored.value(basket.fieldIndex(QStringLiteral("SATIR_TUTAR"))).toDouble(), 19.57);
    QCOMPARE(stored.value(basket.fieldIndex(QStringLiteral("STOK_ADI"))).toString(), QStringLiteral("Simit"));

    // appendStored adds that row without writing again: one rowsInserted signal, and it becomes
    // the current record in Browse state.
    basket.appendStored(stored);
    QCOMPARE(basket.rowCount(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(basket.currentRow(), 0);
    QCOMPARE(basket.state(), Dataset::State::Browse);
    tr.commitRetaining();
    // After commit a refresh still finds the one row, so store really wrote it.
    basket.refresh();
    QCOMPARE(basket.rowCount(), 1);
    QCOMPARE(basket.value(QStringLiteral("SATIR_TUTAR")).toDouble(), 19.57);
}

void TestDataLayer::datasetEditCancelRemoveAndLocate()
{
    Transaction tr(&db(), QStringLiteral("Tr_Tanim"));
    Dataset units(&tr);
    units.setSelectSql(QStringLiteral("select * from BIRIM order by BIRIM"));
    units.setUpdateTable(QStringLiteral("BIRIM"), {QStringLiteral("BIRIM")});
    units.setGenerator(QStringLiteral("GEN_BIRIM_ID"));
    units.open();
    // The select orders by BIRIM, so the rows are ADET, KG, LT at positions 0, 1 and 2.
    for (const char *unit : {"ADET", "KG", "LT"}) {
        units.append();
        units.setValue(QStringLiteral("BIRIM"), QString::fromLatin1(unit));
        units.post();
    }
    tr.commitRetaining();
    QSignalSpy scrolled(&units, &Dataset::afterScroll);
    QSignalSpy deleted(&units, &Dataset::afterDelete);

    // A match moves the cursor to row 1 and emits afterScroll exactly once.
    QVERIFY(units.locate(QStringLiteral("BIRIM"), QStringLiteral("KG")));
    QCOMPARE(units.currentRow(), 1);
    QCOMPARE(scrolled.count(), 1);
    QVERIFY(!units.locate(QStringLiteral("BIRIM"), QStringLiteral("PAKET")));

    units.edit();
    units.setValue(QStringLiteral("BIRIM"), QStringLiteral("GRAM"));
    // cancel restores the value held before edit.
    units.cancel();
    QCOMPARE(units.value(QStringLiteral("BIRIM")).toString(), QStringLiteral("KG"));

    units.append();
    // Cancelling an append drops the unposted record, so there are still three.
    units.cancel();
    QCOMPARE(units.recordCount(), 3);

    units.edit();
    units.setValue(QStringLiteral("BIRIM"), QStringLiteral("KİLO"));
    units.post();
    // remove deletes the current record, the one just renamed to KİLO.
    units.remove();
    tr.commitRetaining();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(units.recordCount(), 2);
    units.refresh();
    QCOMPARE(units.recordCount(), 2);
    // After the refresh KİLO is absent, so the delete reached the database.
    QVERIFY(!units.locate(QStringLiteral("BIRIM"), QStringLiteral("KİLO")));
}

void TestDataLayer::datasetMasterDetail()
{
    Transaction tr(&db(), QStringLiteral("Tr_Edit1"));
    const qint64 product = addProduct(tr, QStringLiteral("Ayran"));
    // Parked sale 1 gets one line and parked sale 2 gets two, so each header position has a
    // different detail count.
    for (int parked = 1; parked <= 2; ++parked) {
        const QVariant id
            = Query::scalar(&tr, QStringLiteral("insert into BEKLET (KULLANICI) values ('Kasiyer') returning ID"));
        for (int line = 0; line < parked; ++line)
            Query::exec(&tr, QStringLiteral("insert into BEKLET_STOK (BEKLET_ID, STOK_ID, MIKTAR) values (:B, :S, 1)"),
                        {{QStringLiteral("B"), id}, {QStringLiteral("S"), product}});
    }
    Dataset header(&tr);
    header.setSelectSql(QStringLiteral("select * from beklet order by ID"));
    Dataset lines(&tr);
    lines.setSelectSql(QStringLiteral("select beklet_stok .*,stok.stok_adi from beklet_stok LEFT join stok on "
                                      "(beklet_stok.stok_id = stok.id) where beklet_id=:id"));
    // The detail's :id parameter is filled from the header's id field; opening the header opens
    // the detail too, as the next check shows.
    lines.setMaster(&header, QStringLiteral("id"));
    header.open();
    QVERIFY(lines.isOpen());
    QCOMPARE(lines.recordCount(), 1);
    QCOMPARE(lines.value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Ayran"));
    // Moving the header re-runs the detail select for the second parked sale.
    header.next();
    QCOMPARE(lines.recordCount(), 2);
    tr.rollback();
}

void TestDataLayer::datasetFetchesLargeResultsInBatches()
{
    Transaction tr(&db(), QStringLiteral("Tr_List"));
    // A recursive query makes 1000 unit rows, B1 to B1000, in one statement.
    Query::exec(&tr,
                QStringLiteral("insert into BIRIM (BIRIM) with recursive n (i) as (select 1 from rdb$database "
                               "union all select i + 1 from n where i < 1000) select 'B' || i from n"));
    tr.commitRetaining();
    Dataset units(&tr);
    units.setSelectSql(QStringLiteral("select * from BIRIM"));
    units.open();
    // open reads only a first batch, leaving more to fetch.
    QVERIFY(units.rowCount() < 1000);
    QVERIFY(units.canFetchMore());
    // A full commit ends the cursor: the rows not read yet are read before that.
    tr.commit();
    QCOMPARE(units.rowCount(), 1000);
    QVERIFY(!units.canFetchMore());
}

void TestDataLayer::datasetGridEditPosts()
{
    Transaction tr(&db(), QStringLiteral("Tr_Edit1"));
    Query::exec(&tr, QStringLiteral("insert into KUR (USD, EURO) values (30, 32)"));
    Dataset rates(&tr);
    rates.setSelectSql(QStringLiteral("select * from kur"));
    rates.setUpdateTable(QStringLiteral("KUR"), {QStringLiteral("USD"), QStringLiteral("EURO")});
    // Only USD and EURO can be edited in the grid; ID stays read-only, as the flags check
    // confirms.
    rates.setEditableFields({QStringLiteral("USD"), QStringLiteral("EURO")});
    rates.setDisplayLabel(QStringLiteral("USD"), QStringLiteral("Dolar"));
    rates.open();
    const int usd = rates.fieldIndex(QStringLiteral("USD"));
    QCOMPARE(rates.headerData(usd, Qt::Horizontal).toString(), QStringLiteral("Dolar"));
    QVERIFY(!(rates.flags(rates.index(0, rates.fieldIndex(QStringLiteral("ID")))) & Qt::ItemIsEditable));
    // setData posts at once; a separate query in the same transaction reads 34.123456, that is
    // 34123456 at scale 6.
    QVERIFY(rates.setData(rates.index(0, usd), QVariant::fromValue(Decimal(34123456, 6))));
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select USD from KUR")).value<Decimal>().toString(),
             QStringLiteral("34.123456"));
    tr.rollback();
}

void TestDataLayer::guardRollsBackUnlessCommitted()
{
    Transaction tr(&db(), QStringLiteral("Tr_Satis"));
    {
        // The guard leaves scope without commit, so this product is rolled back.
        TransactionGuard guard(tr);
        addProduct(tr, QStringLiteral("Yarım kalan"));
    }
    {
        TransactionGuard guard(tr);
        addProduct(tr, QStringLiteral("Tamamlanan"));
        guard.commit();
    }
    // list() joins every remaining name; only the committed product is there.
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select list(STOK_ADI) from STOK")).toString(),
             QStringLiteral("Tamamlanan"));
    tr.commit();
}

void TestDataLayer::guardEndsRefusedWork()
{
    Transaction tr(&db(), QStringLiteral("Tr_Yaz"));
    {
        TransactionGuard guard(tr);
        addProduct(tr, QStringLiteral("Reddedilen"));
        // Ends the transaction outright instead of rolling back with retaining.
        guard.rollbackFully();
        // The read and the write end with the transaction, not at its next commit.
        QVERIFY(!tr.isActive());
    }
    // The guard's destruction after rollbackFully does not start the transaction again.
    QVERIFY(!tr.isActive());
    // Zero rows: the refused product was undone.
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from STOK")).toInt(), 0);
    tr.commit();
}

void TestDataLayer::closingCommitsOpenWork()
{
    auto &databases = test::TestDatabases::instance();
    // A separate database file, so closing this connection leaves the shared one used by db()
    // open.
    const ConnectionParams params = databases.createCompany(QStringLiteral("KAPAT.Fdb"));
    {
        Database database;
        database.open(params);
        Transaction tr(&database, QStringLiteral("Tr_Edit1"));
        Dataset units(&tr);
        units.setSelectSql(QStringLiteral("select * from BIRIM"));
        units.open();
        // Left uncommitted on purpose; only the close below can store it.
        Query::exec(&tr, QStringLiteral("insert into BIRIM (BIRIM) values ('ADET')"));
        // Disconnecting closes the datasets and commits, as leaving the program always has.
        database.close();
        QVERIFY(!units.isOpen());
        QVERIFY(!tr.isActive());
    }
    // A fresh connection and transaction read the file, so the count shows only what the close
    // committed.
    Database again;
    again.open(params);
    Transaction tr(&again, QStringLiteral("read"));
    QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from BIRIM")).toInt(), 1);
}

// A transaction object that goes away with work open (an error between an insert and its
// planned commit) takes the work with it; only closing the connection commits.
void TestDataLayer::destroyedTransactionRollsBack()
{
    try {
        Transaction tr(&db(), QStringLiteral("Tr_Edit"));
        addProduct(tr, QStringLiteral("Kaydedilmeyen"));
        // Leaving the try block destroys tr before any commit, like an error between insert and
        // commit.
        throw DbError(QStringLiteral("insert ile commit arasında bir hata"));
    } catch (const DbError &) {
    }
    Transaction reader(&db(), QStringLiteral("read"), Transaction::Mode::ReadOnly);
    QCOMPARE(Query::scalar(&reader, QStringLiteral("select count(*) from STOK")).toInt(), 0);
}

// The statements a till runs at every sale are prepared once: a dataset's select across
// its reopenings, and a transaction's kept statements across its commits. Whatever they
// run must still follow the parameters and text of the moment, and a reconnect.
void TestDataLayer::statementsStayPreparedAcrossCommitsAndReconnects()
{
    // Its own file, since the slot closes and reopens the connection.
    const ConnectionParams params = test::TestDatabases::instance().createCompany(QStringLiteral("TUT.Fdb"));
    Database database;
    database.open(params);
    Transaction tr(&database, QStringLiteral("Tr_Fis"));
    for (const QString &unit : {QStringLiteral("ADET"), QStringLiteral("KG")})
        Query::exec(&tr, QStringLiteral("insert into BIRIM (BIRIM) values (:B)"), {{QStringLiteral("B"), unit}});
    tr.commit();
    // The engine's own number for the select this connection has prepared.
    const auto selectId = [&] {
        Transaction monitor(&database, QStringLiteral("monitor"), Transaction::Mode::ReadOnly);
        return Query::scalar(&monitor,
                             QStringLiteral("select max(MON$STATEMENT_ID) from MON$STATEMENTS "
                                            "where MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                            "and MON$SQL_TEXT starting with 'select BIRIM from BIRIM where'"));
    };
    Dataset units(&tr);
    units.setSelectSql(QStringLiteral("select BIRIM from BIRIM where BIRIM starting with :P"));
    units.setParam(QStringLiteral("P"), QStringLiteral("A"));
    units.open();
    QCOMPARE(units.value(QStringLiteral("BIRIM")).toString(), QStringLiteral("ADET"));
    const QVariant prepared = selectId();
    QVERIFY(prepared.isValid());
    // The full commit ends the cursor; the reopen then runs with the new parameter.
    tr.commit();
    units.setParam(QStringLiteral("P"), QStringLiteral("K"));
    units.open();
    QCOMPARE(units.value(QStringLiteral("BIRIM")).toString(), QStringLiteral("KG"));
    // The same statement ID means the reopen reused the prepared select instead of preparing it
    // again.
    QCOMPARE(selectId(), prepared);

    const QString count = QStringLiteral("select count(*) from BIRIM where BIRIM <> :B");
    // The transaction keeps one Query per SQL text and returns a reference to it.
    Query &kept = tr.kept(count);
    kept.run({{QStringLiteral("B"), QStringLiteral("KG")}});
    QVERIFY(kept.next());
    // Of ADET and KG only ADET differs from KG, so 1.
    QCOMPARE(kept.value(0).toInt(), 1);
    tr.commit();
    // The kept statement outlives the commit as the same object.
    QCOMPARE(&tr.kept(count), &kept);

    // A reconnect frees every statement; each is prepared again on its next use.
    database.close();
    database.open(params);
    kept.run({{QStringLiteral("B"), QStringLiteral("X")}});
    QVERIFY(kept.next());
    // Both units differ from X, so 2; the statement ran after being prepared again on the new
    // connection.
    QCOMPARE(kept.value(0).toInt(), 2);
    // Reopened with the parameter last set, K, so it finds KG.
    units.open();
    QCOMPARE(units.value(QStringLiteral("BIRIM")).toString(), QStringLiteral("KG"));
    // New SQL text replaces the field list: ID now comes first and there is no parameter filter.
    units.setSelectSql(QStringLiteral("select ID, BIRIM from BIRIM order by BIRIM"));
    units.open();
    QCOMPARE(units.fieldIndex(QStringLiteral("ID")), 0);
    QCOMPARE(units.recordCount(), 2);
    tr.commit();
}

void TestDataLayer::commitAlongsideOtherWork()
{
    auto &databases = test::TestDatabases::instance();
    // Makes commits on this connection able to fail on demand; failCommits below switches the
    // failure on and off per transaction.
    test::installFailingCommit(db());
    const QString names = QStringLiteral("select STOK_ADI from STOK order by ID");
    Transaction writer(&db(), QStringLiteral("Tr_Satis"));
    bool ran = false;
    addProduct(writer, QStringLiteral("Çay"));
    // The callback runs while the commit goes on; both must finish before the call returns.
    writer.commitRetainingWhile([&] { ran = true; });
    QVERIFY(ran);
    QVERIFY(!writer.hasPendingWrites());
    // rows gives the names in ID order, one per line.
    QCOMPARE(databases.rows(names), QStringLiteral("Çay"));

    // A failed commit is thrown once the work alongside it has run: nothing is stored,
    // the work is still pending, and the transaction undoes it and goes on.
    addProduct(writer, QStringLiteral("Şeker"));
    test::failCommits(writer, true);
    ran = false;
    QVERIFY_THROWS_EXCEPTION(DbError, writer.commitRetainingWhile([&] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(writer.hasPendingWrites());
    QCOMPARE(databases.rows(names), QStringLiteral("Çay"));
    // Undoes the pending Şeker while keeping the writer active for the next product.
    writer.rollbackRetaining();
    test::failCommits(writer, false);
    addProduct(writer, QStringLiteral("Un"));
    writer.commitRetainingWhile([] {});
    QCOMPARE(databases.rows(names), QStringLiteral("Çay\nUn"));

    // Work alongside that fails is thrown too, with the commit done.
    addProduct(writer, QStringLiteral("Tuz"));
    // The callback's exception reaches the caller, but the commit has already stored Tuz, as the
    // next two checks show.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             writer.commitRetainingWhile([] { throw std::runtime_error("boyanamadı"); }));
    QVERIFY(!writer.hasPendingWrites());
    QCOMPARE(databases.rows(names), QStringLiteral("Çay\nUn\nTuz"));
    writer.commit();
}

QTEST_GUILESS_MAIN(TestDataLayer)
#include "tst_data_layer.moc"
