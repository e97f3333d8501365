// An import killed halfway keeps nothing: a separate process imports 20,000 rows and
// is killed with SIGKILL once half of them are written; afterwards the database holds
// none of them, and the same import run again keeps every row.

#include "application.h"
#include "database.h"
#include "message_recorder.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

// 20,000 rows, so with --yarida the helper pauses after at least 10,000 writes and before the last
// row.
constexpr int kRows = 20000;

// count opens its own connection and read-only transaction, so it sees only rows another process
// has committed.
int count(const ConnectionParams &params, const char *sql)
{
    Database db;
    db.open(params);
    Transaction tr(&db, "check", Transaction::Mode::ReadOnly);
    const int result = Query::scalar(&tr, QString::fromLatin1(sql)).toInt();
    tr.commit();
    return result;
}

} // namespace

class TestAktarimKaza : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedImportKeepsNothing();
};

void TestAktarimKaza::killedImportKeepsNothing()
{
    // Its own database file: an embedded file is open in one process at a time.
    const ConnectionParams params = test::TestDatabases::instance().createCompany("AKTARIM_KAZA.Fdb");
    {
        // Seeds one product in its own committed transaction, so after the kill the expected count
        // is 1 rather than 0.
        Database db;
        db.open(params);
        Transaction tr(&db, "setup");
        Query::exec(&tr, "insert into STOK (STOK_ADI, BARKOD, SATIS_FIYAT) values ('Eski ürün', '1', 2.5)");
        tr.commit();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("urunler.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray csv;
        // Row i holds barcode 8690000000000 + i, its name, unit ADET, 18 and the two prices with
        // comma decimals. For i = 20000 that is barcode 8690000020000 with sale price 20000,50.
        for (int i = 1; i <= kRows; ++i)
            csv += QStringLiteral("%1;Ürün %2;ADET;18;%2,25;%2,50\n").arg(8690000000000LL + i).arg(i).toUtf8();
        QCOMPARE(file.write(csv), csv.size());
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper takes the database path, user, CSV file, last row and mode, in that order.
    child.start(AKTARIM_SURECI, {params.path, params.user, path, QString::number(kRows), "--yarida"});
    QVERIFY(child.waitForStarted());
    // The helper prints nothing until half the rows are written, so any output means it reached
    // that point.
    QVERIFY2(child.waitForReadyRead(120000), "the helper did not reach half of the rows");
    const QByteArray said = child.readAllStandardOutput();
    QVERIFY2(said.startsWith("YARI "), said.constData());
    // From "YARI 10000" mid(5) leaves "10000".
    const int written = said.mid(5).trimmed().toInt();
    QVERIFY2(written >= kRows / 2 && written < kRows, said.constData());
    QCOMPARE(child.state(), QProcess::Running);
    // The helper is still inside its uncommitted import when it is killed.
    child.kill();
    QVERIFY(child.waitForFinished());

    // Only the seeded product is left.
    QCOMPARE(count(params, "select count(*) from STOK"), 1);

    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Any mode other than "--yarida" lets the import run to the end without pausing.
    again.start(AKTARIM_SURECI, {params.path, params.user, path, QString::number(kRows), "--sonuna"});
    QVERIFY(again.waitForFinished(300000));
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("BITTI 20000"));
    // Every imported row plus the seeded product.
    QCOMPARE(count(params, "select count(*) from STOK"), kRows + 1);
    // The last row's "20000,50" must be stored as 20000.5.
    QCOMPARE(count(params, "select count(*) from STOK where BARKOD = '8690000020000' and SATIS_FIYAT = 20000.5"), 1);
}

KASIVA_TEST_MAIN(TestAktarimKaza)
#include "tst_aktarim_kaza.moc"
