// Barcodes handed out to new products: valid EAN-13 codes in the 869 range, never one
// that a product already carries.

#include "ean13.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_barkodu.h"

#include <QSet>
#include <QTest>

using namespace kasiva;

// Checks the product barcode helper three ways: fromSerial turns a serial into an 869 code with
// its EAN-13 check digit; draw asks a callback whether each candidate is taken until one is free
// or the tries run out; and draw on a transaction avoids codes already stored in STOK.
class TestUrunBarkodu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromSerial_data();
    void fromSerial();
    void takenCodesAreDrawnAgain();
    void givesUpWhenEveryCodeIsTaken();
    void skipsABarcodeInTheDatabase();
};

void TestUrunBarkodu::fromSerial_data()
{
    QTest::addColumn<qint64>("serial");
    QTest::addColumn<QString>("expected");
    // The serial fills nine digits after 869, then the check digit follows: for 0, 869000000000
    // weighs 8·1+6·3+9·1 = 35, so the check is 5.
    QTest::newRow("zero") << qint64(0) << "8690000000005";
    QTest::newRow("twelve") << qint64(12) << "8690000000128";
    QTest::newRow("largest") << qint64(999'999'999) << "8699999999994";
}

void TestUrunBarkodu::fromSerial()
{
    QFETCH(qint64, serial);
    QFETCH(QString, expected);
    const QString code = urun_barkodu::fromSerial(serial);
    QCOMPARE(code, expected);
    QVERIFY(ean13::isValid(code));
}

void TestUrunBarkodu::takenCodesAreDrawnAgain()
{
    QSet<QString> asked;
    const QString code = urun_barkodu::draw([&asked](const QString &candidate) {
        asked.insert(candidate);
        // Reports the first two distinct candidates as taken and the third as free, so draw must
        // ask three times and return the last one it asked about.
        return asked.size() < 3;
    });
    QCOMPARE(asked.size(), 3);
    QVERIFY(asked.contains(code));
    QVERIFY(code.startsWith(QStringLiteral("869")));
    QVERIFY(ean13::isValid(code));
}

void TestUrunBarkodu::givesUpWhenEveryCodeIsTaken()
{
    int asked = 0;
    // Every candidate is taken; the 7 limits the tries, and the count proves draw asks exactly
    // that many before giving up with an empty code.
    const QString code = urun_barkodu::draw([&asked](const QString &) { return ++asked > 0; }, 7);
    QVERIFY(code.isEmpty());
    QCOMPARE(asked, 7);
}

void TestUrunBarkodu::skipsABarcodeInTheDatabase()
{
    auto &dbs = test::TestDatabases::instance();
    dbs.clearCompany();
    Transaction transaction(&dbs.company(), QStringLiteral("Tr_Test"));
    transaction.start();
    Query::exec(&transaction,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD) values (1, 'A', '8690000000002')"));
    Query taken(&transaction, QStringLiteral("select count(*) from STOK where BARKOD = :B"));
    const QString code = urun_barkodu::draw(&transaction);
    QVERIFY(ean13::isValid(code));
    taken.setParam(QStringLiteral("B"), code);
    taken.execute();
    QVERIFY(taken.next());
    QCOMPARE(taken.value(0).toInt(), 0);
    // Rolled back so the inserted product does not reach the next case.
    transaction.rollback();
}

QTEST_GUILESS_MAIN(TestUrunBarkodu)
#include "tst_urun_barkodu.moc"
