// Preparing a data folder: the setup tool, the demonstration data and finding files.

#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "demo_data.h"
#include "ean13.h"
#include "password.h"
#include "query.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

class TestKurulum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demoFolderHoldsWhatTheDemoNeeds();
    void demoUsersLogInByHash();
    void demoProductsHaveValidBarcodes();
    void toolRefusesAnExistingFolder();
    void companyFileFoundWhateverTheExtensionCase_data();
    void companyFileFoundWhateverTheExtensionCase();
    void ean13CheckDigits_data();
    void ean13CheckDigits();

private:
    QTemporaryDir m_dir;
};

void TestKurulum::initTestCase()
{
    setup::createDataFolder(m_dir.path(), CreateOptions {8192, false});
    setup::createDemo(m_dir.path());
}

void TestKurulum::demoFolderHoldsWhatTheDemoNeeds()
{
    QVERIFY(QFile::exists(datafiles::cataloguePath(m_dir.path())));
    QVERIFY(QFile::exists(datafiles::templatePath(m_dir.path())));
    QVERIFY(QFile::exists(m_dir.filePath("DEMO.Fdb")));

    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(m_dir.path())));
    Transaction tr(&catalogue, "t");
    QCOMPARE(Query::scalar(&tr, "select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'DEMO'").toString(), "DEMO");

    // The template stays empty: new companies start from it.
    Database templ;
    templ.open(ConnectionParams(datafiles::templatePath(m_dir.path())));
    Transaction tt(&templ, "t");
    QCOMPARE(Query::scalar(&tt, "select count(*) from STOK").toInt(), 0);
}

void TestKurulum::demoUsersLogInByHash()
{
    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(m_dir.path())));
    Transaction tr(&catalogue, "t");
    Query users(&tr, "select KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI from KULLANICI order by KULLANICI_ADI");
    users.execute();
    QVERIFY(users.next());
    QCOMPARE(users.value(0).toString(), "admin");
    QVERIFY(users.value(1).toString() != "admin");
    QVERIFY(password::verify("admin", users.value(1).toString()));
    QVERIFY(!password::verify("Admin", users.value(1).toString()));
    QCOMPARE(users.value(2).toString(), "True");
    QCOMPARE(users.value(3).toString(), "Yönetici");
    QVERIFY(users.next());
    QCOMPARE(users.value(0).toString(), "kasiyer");
    QVERIFY(password::verify("kasiyer", users.value(1).toString()));
    QCOMPARE(users.value(2).toString(), "False");
    QVERIFY(!password::verify("", ""));
}

void TestKurulum::demoProductsHaveValidBarcodes()
{
    Database company;
    company.open(ConnectionParams(datafiles::companyDatabasePath(m_dir.path(), "DEMO")));
    Transaction tr(&company, "t");
    Query products(&tr, "select BARKOD, KISAYOL, KATEGORI_ID, RESIM from STOK");
    products.execute();
    int count = 0, buttons = 0, scale = 0;
    while (products.next()) {
        ++count;
        const QString barcode = products.value(0).toString();
        if (barcode.size() == 5)
            ++scale;
        else
            QVERIFY2(ean13::isValid(barcode) && barcode.startsWith("869"), qPrintable(barcode));
        buttons += products.value(1).toInt();
        QVERIFY(products.value(2).isValid());
        // A touch-button product shows its picture (JPEG, as the product card stores them).
        const QByteArray picture = products.value(3).toByteArray();
        QImage image;
        if (products.value(1).toInt() == 1)
            QVERIFY2(picture.startsWith("\xFF\xD8\xFF") && image.loadFromData(picture, "JPG") && image.width() > 100,
                     qPrintable(barcode));
        else
            QVERIFY(products.value(3).isNull());
    }
    QVERIFY(count >= 20);
    QVERIFY(buttons > 0 && buttons < count);
    QVERIFY(scale > 0);
    Query definition(&tr,
                     "select ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK from OZEL_BARKOD");
    definition.execute();
    QVERIFY(definition.next());
    QCOMPARE(definition.row(), (QVector<QVariant> {27, 1, 5, 5, 3}));
    QVERIFY(Query::scalar(&tr, "select USD from KUR").toDouble() > 0);
    // Every product carries a VAT rate the sales read, and the receipt shows several rates.
    QCOMPARE(Query::scalar(&tr, "select count(*) from STOK where coalesce(KDV_ORANI(KDV), 0) = 0").toInt(), 0);
    QCOMPARE(Query::scalar(&tr, "select count(distinct KDV_ORANI(KDV)) from STOK").toInt(), 3);
    // One settings row, the one every new company starts with.
    QCOMPARE(Query::scalar(&tr,
                           "select list(PARA_ONDALIK || '|' || MIKTAR_ONDALIK || '|' || coalesce(VARSAYILAN_KDV, '-')) "
                           "from TANIMLAR")
                 .toString(),
             QString("2|3|-"));
}

void TestKurulum::toolRefusesAnExistingFolder()
{
    const QString catalogue = datafiles::cataloguePath(m_dir.path());
    const QByteArray before = [&] {
        QFile file(catalogue);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QVERIFY_THROWS_EXCEPTION(DbError, setup::createDataFolder(m_dir.path(), CreateOptions {}));

    QProcess tool;
    tool.start(KASIVA_KURULUM_PATH, {m_dir.path(), "--ornek"});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    const QString message = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(message.contains("FIRMA.FDB") && message.contains("zaten var"), qPrintable(message));

    QFile file(catalogue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
}

void TestKurulum::companyFileFoundWhateverTheExtensionCase_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("found");
    QTest::newRow(".Fdb") << "MAGAZA.Fdb"
                          << "MAGAZA.Fdb";
    QTest::newRow(".FDB") << "MAGAZA.FDB"
                          << "MAGAZA.FDB";
    QTest::newRow(".fdb") << "MAGAZA.fdb"
                          << "MAGAZA.fdb";
    QTest::newRow("missing gives .Fdb") << QString() << "MAGAZA.Fdb";
    QTest::newRow("name case must match") << "magaza.FDB"
                                          << "MAGAZA.Fdb";
}

void TestKurulum::companyFileFoundWhateverTheExtensionCase()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, found);
    QTemporaryDir dir;
    if (!onDisk.isEmpty()) {
        QFile file(dir.filePath(onDisk));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(datafiles::companyDatabasePath(dir.path(), "MAGAZA"), dir.filePath(found));
}

void TestKurulum::ean13CheckDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("known code") << "4006381333931" << true;
    QTest::newRow("wrong check digit") << "4006381333932" << false;
    QTest::newRow("letters") << "40063813339A1" << false;
    QTest::newRow("too short") << "400638133393" << false;
}

void TestKurulum::ean13CheckDigits()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(ean13::isValid(code), valid);
}

// The demonstration draws its product pictures, which takes a GUI application.
QTEST_MAIN(TestKurulum)
#include "tst_kurulum.moc"
