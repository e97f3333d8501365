// Preparing a data folder: the setup tool, the demonstration data and finding files.

#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "demo_data.h"
#include "ean13.h"
#include "first_company.h"
#include "ini_file.h"
#include "password.h"
#include "query.h"
#include "server_setup.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kasiva;

class TestKurulum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demoFolderHoldsWhatTheDemoNeeds();
    void demoUsersLogInByHash();
    void demoProductsHaveValidBarcodes();
    void toolRefusesAnExistingFolder();
    void toolMakesNoFolderWithoutAnAdministrator();
    void toolMakesTheShopsAdministrator_data();
    void toolMakesTheShopsAdministrator();
    void bindAddress_data();
    void bindAddress();
    void sysdbaPasswordFile_data();
    void sysdbaPasswordFile();
    void serverSetUpForTheShopNetwork();
    void companyFileFoundWhateverTheExtensionCase_data();
    void companyFileFoundWhateverTheExtensionCase();
    void ean13CheckDigits_data();
    void ean13CheckDigits();

private:
    // The folder is built once in initTestCase with the demonstration. The demo tests read it, and
    // toolRefusesAnExistingFolder relies on it already existing.
    QTemporaryDir m_dir;
};

namespace {

// Runs the setup tool with the input and environment given; its exit code.
int runTool(const QStringList &arguments, const QByteArray &input, QString *output = nullptr,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // KASIVA_KURULUM_PATH is the tool's path, set when the tests are built.
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(KASIVA_KURULUM_PATH, arguments);
    // The input is written in one go and the write channel is closed, so the tool sees the end of
    // its standard input instead of waiting for more. With empty input it sees the end at once.
    tool.write(input);
    tool.closeWriteChannel();
    // Waits two minutes. A tool still running after that gives -1, which callers checking for 0 or
    // 1 take as a failure.
    if (!tool.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    return tool.exitCode();
}

// Returns the names of all users in the folder's catalogue, sorted, for comparison with a
// QStringList.
QStringList userNames(const QString &folder)
{
    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(folder)));
    Transaction tr(&catalogue, "t");
    QStringList names;
    Query users(&tr, "select KULLANICI_ADI from KULLANICI order by KULLANICI_ADI");
    users.execute();
    while (users.next())
        names << users.value(0).toString();
    return names;
}

} // namespace

void TestKurulum::initTestCase()
{
    // The data folder is made first, and createDemo then adds the demonstration company into it.
    setup::createDataFolder(m_dir.path(), CreateOptions {8192, false});
    setup::createDemo(m_dir.path());
}

void TestKurulum::demoFolderHoldsWhatTheDemoNeeds()
{
    // The catalogue, the template and the demonstration company's database, with its ".Fdb"
    // ending, must all be present.
    QVERIFY(QFile::exists(datafiles::cataloguePath(m_dir.path())));
    QVERIFY(QFile::exists(datafiles::templatePath(m_dir.path())));
    QVERIFY(QFile::exists(m_dir.filePath("DEMO.Fdb")));

    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(m_dir.path())));
    Transaction tr(&catalogue, "t");
    // The DEMO company's DATA_YOL is DEMO, the name that companyDatabasePath later takes to find
    // its file.
    QCOMPARE(Query::scalar(&tr, "select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'DEMO'").toString(), "DEMO");

    // The template stays empty: new companies start from it.
    Database templ;
    templ.open(ConnectionParams(datafiles::templatePath(m_dir.path())));
    Transaction tt(&templ, "t");
    // The template database must hold no products.
    QCOMPARE(Query::scalar(&tt, "select count(*) from STOK").toInt(), 0);
}

void TestKurulum::demoUsersLogInByHash()
{
    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(m_dir.path())));
    Transaction tr(&catalogue, "t");
    // Sorted by name, admin comes before kasiyer, which the two next() calls below rely on.
    Query users(&tr, "select KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI from KULLANICI order by KULLANICI_ADI");
    users.execute();
    QVERIFY(users.next());
    QCOMPARE(users.value(0).toString(), "admin");
    // The stored value is not the password itself; password::verify checks a password against it.
    QVERIFY(users.value(1).toString() != "admin");
    QVERIFY(password::verify("admin", users.value(1).toString()));
    // The check is case-sensitive.
    QVERIFY(!password::verify("Admin", users.value(1).toString()));
    // YONETICI holds the text "True" or "False".
    QCOMPARE(users.value(2).toString(), "True");
    QCOMPARE(users.value(3).toString(), "Yönetici");
    QVERIFY(users.next());
    QCOMPARE(users.value(0).toString(), "kasiyer");
    QVERIFY(password::verify("kasiyer", users.value(1).toString()));
    QCOMPARE(users.value(2).toString(), "False");
    // An empty stored value never verifies, even against an empty password.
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
        // A five-character barcode marks a scale product. Every other barcode must be a valid
        // EAN-13 that starts with 869.
        if (barcode.size() == 5)
            ++scale;
        else
            QVERIFY2(ean13::isValid(barcode) && barcode.startsWith("869"), qPrintable(barcode));
        // KISAYOL is 1 for a touch-button product, so summing it counts the buttons.
        buttons += products.value(1).toInt();
        // Every product must have a category value.
        QVERIFY(products.value(2).isValid());
        // A touch-button product shows its picture (JPEG, as the product card stores them).
        const QByteArray picture = products.value(3).toByteArray();
        QImage image;
        // A button product needs JPEG data: it must start with the JPEG start bytes, decode as JPG
        // and be wider than 100 pixels. Every other product has a null picture.
        if (products.value(1).toInt() == 1)
            QVERIFY2(picture.startsWith("\xFF\xD8\xFF") && image.loadFromData(picture, "JPG") && image.width() > 100,
                     qPrintable(barcode));
        else
            QVERIFY(products.value(3).isNull());
    }
    // There must be at least 20 products, some but not all of them buttons, and at least one scale
    // product.
    QVERIFY(count >= 20);
    QVERIFY(buttons > 0 && buttons < count);
    QVERIFY(scale > 0);
    Query definition(&tr,
                     "select ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK from OZEL_BARKOD");
    definition.execute();
    QVERIFY(definition.next());
    // The first OZEL_BARKOD row must equal these five values, in the order the query selects the
    // columns.
    QCOMPARE(definition.row(), (QVector<QVariant> {27, 1, 5, 5, 3}));
    // The stored USD rate must be positive.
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
    // The catalogue's bytes are kept so the end of the test can prove nothing changed.
    const QString catalogue = datafiles::cataloguePath(m_dir.path());
    const QByteArray before = [&] {
        QFile file(catalogue);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Called in-process, creating a folder that already exists throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, setup::createDataFolder(m_dir.path(), CreateOptions {}));

    QProcess tool;
    // Run with --ornek on the same folder, the tool exits 1 and names the existing catalogue file
    // in its error.
    tool.start(KASIVA_KURULUM_PATH, {m_dir.path(), "--ornek"});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    const QString message = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(message.contains("FIRMA.FDB") && message.contains("zaten var"), qPrintable(message));

    QFile file(catalogue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The catalogue stays byte for byte as it was.
    QVERIFY(file.readAll() == before);
}

// Without the demonstration a folder is a shop's: it is made only with an administrator of the
// shop's own, never empty (nobody could log in) nor with the demonstration's users.
void TestKurulum::toolMakesNoFolderWithoutAnAdministrator()
{
    QTemporaryDir dir;
    QString output;
    // With no options and no input, the tool must fail, name the --yonetici option and make no
    // catalogue.
    QVERIFY(runTool({dir.filePath("veri")}, {}, &output) != 0);
    QVERIFY2(output.contains("--yonetici"), qPrintable(output));
    QVERIFY(!QFile::exists(datafiles::cataloguePath(dir.filePath("veri"))));
}

void TestKurulum::toolMakesTheShopsAdministrator_data()
{
    // options go after the folder and input goes to standard input. fileText, when not empty, is
    // written to a password file. refusal is text the output must contain when the tool has to
    // refuse, and it is empty when the tool must succeed.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("refusal");
    const QStringList shop {"--firma", "MERKEZ", "--unvan", "Köşe Bakkal", "--yonetici", "ayse"};
    QTest::newRow("password on stdin") << shop << QByteArray("Köşe-2026\n") << QString() << QString();
    // Only the first line of the file is the password. The second line must be ignored, or the
    // check against "Köşe-2026" below fails.
    QTest::newRow("password file") << shop << QByteArray() << "Köşe-2026\nikinci satır\n" << QString();
    // This password has seven characters, one fewer than the minimum the message names.
    QTest::newRow("short password") << shop << QByteArray("kısa123\n") << QString() << "en az 8 karakter";
    // Without --firma the tool refuses and names that option.
    QTest::newRow("no company") << QStringList {"--yonetici", "ayse"} << QByteArray("Köşe-2026\n") << QString()
                                << "--firma";
}

void TestKurulum::toolMakesTheShopsAdministrator()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QString, fileText);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString folder = dir.filePath("veri");
    // The block ends before the tool runs, so the file is closed and its text is on disk when the
    // tool reads it.
    if (!fileText.isEmpty()) {
        QFile file(dir.filePath("sifre"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText.toUtf8());
        options << "--sifre-dosyasi" << file.fileName();
    }
    QString output;
    const int code = runTool(QStringList {folder} + options, input, &output);
    // A refusal exits 1, explains itself and leaves no catalogue behind.
    if (!refusal.isEmpty()) {
        QCOMPARE(code, 1);
        QVERIFY2(output.contains(refusal), qPrintable(output));
        QVERIFY(!QFile::exists(datafiles::cataloguePath(folder)));
        return;
    }
    QVERIFY2(code == 0, qPrintable(output));
    // The administrator alone, with the password typed: no user the demonstration knows.
    QCOMPARE(userNames(folder), QStringList {"ayse"});
    Database catalogue;
    catalogue.open(ConnectionParams(datafiles::cataloguePath(folder)));
    Transaction tr(&catalogue, "t");
    // Only one user exists, so scalar reads that user's row.
    QVERIFY(password::verify("Köşe-2026", Query::scalar(&tr, "select SIFRE from KULLANICI").toString()));
    QCOMPARE(Query::scalar(&tr, "select YONETICI from KULLANICI").toString(), "True");
    QCOMPARE(Query::scalar(&tr, "select FIRMA_KODU || '|' || UNVANI from FIRMA_TANIM").toString(),
             QString("MERKEZ|Köşe Bakkal"));
    // The company's database is found through its DATA_YOL instead of an assumed name.
    const QString dataYol = Query::scalar(&tr, "select DATA_YOL from FIRMA_TANIM").toString();
    Database company;
    company.open(ConnectionParams(datafiles::companyDatabasePath(folder, dataYol)));
    Transaction tc(&company, "t");
    // The new company's database must hold exactly one settings row.
    QCOMPARE(Query::scalar(&tc, "select count(*) from TANIMLAR").toInt(), 1);
}

void TestKurulum::bindAddress_data()
{
    // conf is the firebird.conf text, address is the address to bind, and expected is the text
    // withBindAddress must return.
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    // A commented default is replaced in place by an active setting.
    QTest::newRow("commented default") << "#RemoteBindAddress =\nRemoteServicePort = 3050\n"
                                       << "192.168.1.10"
                                       << "RemoteBindAddress = 192.168.1.10\nRemoteServicePort = 3050\n";
    // An active setting is rewritten, and the lines around it stay as they were.
    QTest::newRow("loopback replaced") << "# x\nRemoteBindAddress = 127.0.0.1\n"
                                       << "192.168.1.10"
                                       << "# x\nRemoteBindAddress = 192.168.1.10\n";
    // Only the first RemoteBindAddress line gets the address. A later one becomes the commented
    // default, so just one setting stays active.
    QTest::newRow("two settings, one left") << "#RemoteBindAddress =\nRemoteBindAddress = 127.0.0.1\n"
                                            << "10.0.0.2"
                                            << "RemoteBindAddress = 10.0.0.2\n#RemoteBindAddress =\n";
    // When there is no such line, one is added at the end, after a newline the text lacked.
    QTest::newRow("missing added") << "RemoteServicePort = 3050"
                                   << "10.0.0.2"
                                   << "RemoteServicePort = 3050\nRemoteBindAddress = 10.0.0.2\n";
    // An empty address puts back the commented default and drops the line's leading spaces, so no
    // single address is set.
    QTest::newRow("every address") << "a = 1\n  RemoteBindAddress = 127.0.0.1\n"
                                   << QString() << "a = 1\n#RemoteBindAddress =\n";
}

void TestKurulum::bindAddress()
{
    QFETCH(QString, conf);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(setup::withBindAddress(conf, address), expected);
}

void TestKurulum::sysdbaPasswordFile_data()
{
    // text is the SYSDBA password file, and password is the value sysdbaPassword must read from
    // it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    // The double quotes around the value are removed.
    QTest::newRow("quoted") << "# Password for firebird SYSDBA user\nISC_USER=sysdba\nISC_PASSWORD=\"Gizli5\"\n"
                            << "Gizli5";
    QTest::newRow("bare") << "ISC_USER=sysdba\nISC_PASSWORD=masterkey\n"
                          << "masterkey";
    // Without an ISC_PASSWORD line the result is empty.
    QTest::newRow("missing") << "ISC_USER=sysdba\n" << QString();
}

void TestKurulum::sysdbaPasswordFile()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QCOMPARE(setup::sysdbaPassword(text), password);
}

// The main machine's server for the tills: run against the test server with a throw-away
// firebird.conf, SYSDBA.password and /etc/kasiva, then the program's user works the shop's
// databases through the server with the password only root and the group read.
void TestKurulum::serverSetUpForTheShopNetwork()
{
    const QString host = qEnvironmentVariable("KASIVA_TEST_SERVER");
    // Skips unless a test server is named and the test runs as root, because the checks below look
    // at root's ownership of files and at a group.
    if (host.isEmpty() || geteuid() != 0)
        QSKIP("needs the test server (KASIVA_TEST_SERVER) and root");
    // Falls back to a default password when the variable is not set.
    const QString sysdba = qEnvironmentVariable("KASIVA_TEST_PASSWORD", "masterkey");
    const QString group = "kasivatest";
    QTemporaryDir dir;
    // The server reads the files as its own user; the folder above the data must let it in.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther);
    const QString folder = dir.filePath("veri");
    {
        QFile conf(dir.filePath("firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("#RemoteBindAddress =\n#RemoteServicePort = 3050\n");
        QFile secret(dir.filePath("SYSDBA.password"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("ISC_USER=sysdba\nISC_PASSWORD=\"" + sysdba.toUtf8() + "\"\n");
    }
    // Each variable points the tool at a throw-away file, folder, server or group instead of the
    // machine's own.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KASIVA_FIREBIRD_CONF", dir.filePath("firebird.conf"));
    environment.insert("KASIVA_SYSDBA_SIFRE_DOSYASI", dir.filePath("SYSDBA.password"));
    environment.insert("KASIVA_SISTEM_AYAR", dir.filePath("etc"));
    environment.insert("KASIVA_SUNUCU", host);
    environment.insert("KASIVA_GRUP", group);
    // Runs on every way out of the test, failed checks included. It deletes the group and, through
    // SYSDBA, drops the KASIVA user the tool made.
    const auto cleanup = qScopeGuard([&] {
        QProcess::execute("groupdel", {group});
        Database security;
        security.open(ConnectionParams(host + ":" + datafiles::cataloguePath(folder), "SYSDBA", sysdba));
        Transaction tr(&security, "t");
        Query::exec(&tr, "DROP USER KASIVA");
        tr.commit();
    });
    QString output;
    // --sunucu with --adres sets up the server, and the administrator's password goes in on
    // standard input.
    const int code = runTool({"--sunucu", "--adres", host, folder, "--firma", "MERKEZ", "--yonetici", "ayse"},
                             "Köşe-2026\n", &output, environment);
    QVERIFY2(code == 0, qPrintable(output));

    QFile conf(dir.filePath("firebird.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    // Only the bind line changes, taking the server's address; the port line stays commented.
    QCOMPARE(conf.readAll(), "RemoteBindAddress = " + host.toUtf8() + "\n#RemoteServicePort = 3050\n");

    const QString settings = dir.filePath("etc/Db_Ayar.ini");
    struct stat info { };
    QCOMPARE(stat(QFile::encodeName(settings).constData(), &info), 0);
    // With mode 0640, root as owner and the test group, only root and the group can read the
    // settings.
    QCOMPARE(int(info.st_mode & 0777), 0640);
    QCOMPARE(info.st_uid, 0u);
    QCOMPARE(QString::fromLocal8Bit(getgrgid(info.st_gid)->gr_name), group);
    QCOMPARE(stat(QFile::encodeName(datafiles::cataloguePath(folder)).constData(), &info), 0);
    // The catalogue belongs to the firebird user because the server created it.
    QCOMPARE(QString::fromLocal8Bit(getpwuid(info.st_uid)->pw_name), QString("firebird"));

    IniFile ini(settings);
    QVERIFY(ini.load());
    // The settings name the database as host:folder and the user as KASIVA.
    QCOMPARE(ini.value("DB_YOL", "Veri Tabani Yol"), host + ":" + folder);
    QCOMPARE(ini.value("DB_YOL", "Kullanici"), QString("KASIVA"));
    const QString password = ini.value("DB_YOL", "Sifre");
    // The generated password has at least 20 characters and differs from the SYSDBA password.
    QVERIFY(password.size() >= 20 && password != sysdba);
    QVERIFY2(!output.contains(password), "the password stays in the file");

    // The program's user reads the catalogue and works the company's database, its schema too.
    Database catalogue;
    catalogue.open(ConnectionParams(host + ":" + datafiles::cataloguePath(folder), "KASIVA", password));
    Transaction tr(&catalogue, "t");
    const QString dataYol
        = Query::scalar(&tr, "select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'MERKEZ'").toString();
    // The update shows that the user may write to the catalogue.
    Query::exec(&tr, "update KULLANICI set GOREVI = 'Müdür'");
    tr.commit();
    Database company;
    company.open(ConnectionParams(host + ":" + datafiles::companyDatabasePath(folder, dataYol), "KASIVA", password));
    Transaction tc(&company, "t");
    Query::exec(&tc, "insert into STOK (STOK_ADI, BARKOD, KDV) values ('Çay', '8690000000011', '10')");
    // KDV_ORANI returns the rate for the value stored as the text '10'.
    QCOMPARE(Query::scalar(&tc, "select cast(KDV_ORANI(KDV) as integer) from STOK").toInt(), 10);
    tc.commit();
    // Adding a column and dropping it again, with each step committed, shows that the user may
    // change the schema.
    Query::exec(&tc, "alter table STOK add DENEME integer");
    tc.commit();
    Query::exec(&tc, "alter table STOK drop DENEME");
    tc.commit();
    Database wrong;
    // A wrong password for KASIVA is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(
        DbError, wrong.open(ConnectionParams(host + ":" + datafiles::cataloguePath(folder), "KASIVA", "yanlis")));
}

void TestKurulum::companyFileFoundWhateverTheExtensionCase_data()
{
    // onDisk is the file to create, or no file when it is empty. found is the name
    // companyDatabasePath must return.
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("found");
    QTest::newRow(".Fdb") << "MAGAZA.Fdb"
                          << "MAGAZA.Fdb";
    QTest::newRow(".FDB") << "MAGAZA.FDB"
                          << "MAGAZA.FDB";
    QTest::newRow(".fdb") << "MAGAZA.fdb"
                          << "MAGAZA.fdb";
    // With no file on disk, the ".Fdb" spelling is returned.
    QTest::newRow("missing gives .Fdb") << QString() << "MAGAZA.Fdb";
    // Only the extension's case varies. A base name in another case is not found, so the default
    // is returned.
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
    // The whole path is compared, so the folder must be kept as given and only the file name
    // chosen.
    QCOMPARE(datafiles::companyDatabasePath(dir.path(), "MAGAZA"), dir.filePath(found));
}

void TestKurulum::ean13CheckDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("known code") << "4006381333931" << true;
    // The same digits with the last one changed fail the check-digit test.
    QTest::newRow("wrong check digit") << "4006381333932" << false;
    // A letter among the digits makes the code invalid.
    QTest::newRow("letters") << "40063813339A1" << false;
    // Twelve digits are too few, so the code is refused.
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
