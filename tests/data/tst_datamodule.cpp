// The company data module's shared rules: receipt numbers, number formats, settings files.

#include "app_context.h"
#include "datamodul.h"
#include "fis_no.h"
#include "ini_file.h"
#include "number_format.h"
#include "query.h"
#include "test_databases.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

class TestDataModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void nextNumber_data();
    void nextNumber();
    void pendingReceiptNumber_data();
    void pendingReceiptNumber();
    void decimalsFromSettings_data();
    void decimalsFromSettings();
    void patterns_data();
    void patterns();
    void typedNumbers_data();
    void typedNumbers();
    void iniKeepsBlanksAndTurkishText();
    void iniValueReadsBackAsSaved_data();
    void iniValueReadsBackAsSaved();
    void filesOfAnInstalledProgram_data();
    void filesOfAnInstalledProgram();

private:
    void setSettingsRow(const QString &values);
    std::unique_ptr<TFrm_DataModule> m_dm;
};

void TestDataModule::initTestCase()
{
    m_dm = std::make_unique<TFrm_DataModule>();
    m_dm->open(test::TestDatabases::instance().params(QStringLiteral("TEST.Fdb")));
}

void TestDataModule::init()
{
    // Each row starts with the settings table closed and the company data cleared.
    // pendingReceiptNumber counts exactly one TANIMLAR row after its calls, which holds only if no
    // row is left over from an earlier row or test.
    m_dm->Tbl_Tanimlar.close();
    test::TestDatabases::instance().clearCompany();
}

// Inserts one TANIMLAR row from a value list given in the order PARA_ONDALIK, MIKTAR_ONDALIK,
// FIS_NO. An empty list inserts nothing, which is how a table row asks for a company with no
// settings row at all.
void TestDataModule::setSettingsRow(const QString &values)
{
    if (values.isEmpty())
        return;
    // The text is spliced into the SQL as it stands, so each table entry must already be a valid
    // SQL value list such as "2, 0, '000041'" or "null, null, null".
    Query::exec(&m_dm->Tr_Tanim,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (") + values + u')');
    // commitRetaining makes the insert permanent while leaving Tr_Tanim open for the data module's
    // own reads and writes later in the same row.
    m_dm->Tr_Tanim.commitRetaining();
}

// Sonraki_No steps a code like an odometer: the rightmost character advances and a carry moves
// left. Digits wrap 9 to 0 and letters Z to A, so "000109" becomes "000110" and "ZZ9" wraps fully
// to "AA0" without growing longer. A character that is neither digit nor letter, the "-" in "K-Z",
// advances to the next character, "." here, and the carry stops there. Lower case letters step
// like upper case ones, and an empty code stays empty.
void TestDataModule::nextNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "000000"
                           << "000001";
    QTest::newRow("carry") << "000109"
                           << "000110";
    QTest::newRow("all nines") << "999999"
                               << "000000";
    QTest::newRow("letter then digits") << "A99"
                                        << "B00";
    QTest::newRow("Z carries") << "AZ"
                               << "BA";
    QTest::newRow("all carry, letters and digits") << "ZZ9"
                                                   << "AA0";
    QTest::newRow("other character inside") << "K-7Z"
                                            << "K-8A";
    QTest::newRow("other character steps and stops") << "K-Z"
                                                     << "K.A";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lower case letter steps") << "a9"
                                             << "b0";
    QTest::newRow("single nine") << "9"
                                 << "0";
}

void TestDataModule::nextNumber()
{
    QFETCH(QString, code);
    QFETCH(QString, next);
    // Sonraki_No is a free function and works on the text alone, so this test leaves the database
    // untouched.
    QCOMPARE(Sonraki_No(code), next);
}

// The rows cover a missing settings row, a null FIS_NO, an empty one, an ordinary one and the last
// number. Where FIS_NO is missing or null, the stored number ends up "000000" and the pending one
// "000001". An empty text stays empty on both sides, and "999999" offers "000000" as the next
// receipt while "999999" stays stored.
void TestDataModule::pendingReceiptNumber_data()
{
    QTest::addColumn<QString>("row"); // PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO; empty = no row
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no settings row") << ""
                                     << "000001"
                                     << "000000";
    QTest::newRow("null number") << "2, 0, null"
                                 << "000001"
                                 << "000000";
    QTest::newRow("empty text") << "2, 0, ''"
                                << ""
                                << "";
    QTest::newRow("last number") << "2, 0, '999999'"
                                 << "000000"
                                 << "999999";
    QTest::newRow("ordinary") << "2, 0, '000041'"
                              << "000042"
                              << "000041";
}

// Fis_No and pendingReceiptNumber both return the number the next receipt would get, one past the
// stored FIS_NO, without moving the stored value forward. The stored column changes only where it
// was null or missing, and then to "000000", as the "stored" column expects.
void TestDataModule::pendingReceiptNumber()
{
    QFETCH(QString, row);
    QFETCH(QString, pending);
    QFETCH(QString, stored);
    setSettingsRow(row);
    QCOMPARE(m_dm->Fis_No(), pending);
    QCOMPARE(m_dm->pendingReceiptNumber(), pending);
    // Commits what the calls above wrote through Tr_Tanim, so the reads through Tr_List, a
    // separate transaction, see the settings row and its FIS_NO.
    m_dm->Tr_Tanim.commitRetaining();
    QCOMPARE(Query::scalar(&m_dm->Tr_List, QStringLiteral("select FIS_NO from TANIMLAR")).toString(), stored);
    // A missing settings row is created by the calls above but never duplicated: exactly one row
    // remains, whichever case the table row set up.
    QCOMPARE(Query::scalar(&m_dm->Tr_List, QStringLiteral("select count(*) from TANIMLAR")).toInt(), 1);
    // Asking again without a sale keeps the number.
    QCOMPARE(m_dm->Fis_No(), pending);
}

// The rows accept 0 through 6 money decimals from PARA_ONDALIK and 0 through 4 quantity decimals
// from MIKTAR_ONDALIK. 7, 5, negatives and nulls leave the formats at 3 money decimals and 0
// quantity decimals. Money display formats carry a blank before each section end. The quantity
// edit format has that blank only when it has decimals: ",0.000 ;-,0.000 " against ",0;-,0".
void TestDataModule::decimalsFromSettings_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("money");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("moneyDisplay");
    QTest::addColumn<QString>("quantityEdit");
    QTest::newRow("2 and 3") << "2, 3, null" << 2 << 3 << ",0.00 ;-,0.00 "
                             << ",0.000 ;-,0.000 ";
    QTest::newRow("0 and 0") << "0, 0, null" << 0 << 0 << ",0 ;-,0 "
                             << ",0;-,0";
    QTest::newRow("highest") << "6, 4, null" << 6 << 4 << ",0.000000 ;-,0.000000 "
                             << ",0.0000 ;-,0.0000 ";
    QTest::newRow("out of range keeps the formats") << "7, 5, null" << 3 << 0 << ",0.000 ;-,0.000 "
                                                    << ",0;-,0";
    QTest::newRow("negative keeps the formats") << "-1, -1, null" << 3 << 0 << ",0.000 ;-,0.000 "
                                                << ",0;-,0";
    QTest::newRow("null keeps the formats") << "null, null, null" << 3 << 0 << ",0.000 ;-,0.000 "
                                            << ",0;-,0";
}

void TestDataModule::decimalsFromSettings()
{
    QFETCH(QString, row);
    QFETCH(int, money);
    QFETCH(int, quantity);
    QFETCH(QString, moneyDisplay);
    QFETCH(QString, quantityEdit);
    // A module of its own is opened here, and its inserted row is rolled back at the end, so the
    // row stays out of the shared m_dm and out of later rows.
    TFrm_DataModule dm;
    dm.open(test::TestDatabases::instance().params(QStringLiteral("TEST.Fdb")));
    Query::exec(&dm.Tr_Tanim,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (") + row + u')');
    // Both readers must run before the checks, since they read the settings row and rewrite the
    // format members compared below.
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    QCOMPARE(dm.para_ondalik_format.decimals, money);
    QCOMPARE(dm.miktar_ondalik_format.decimals, quantity);
    QCOMPARE(dm.para_ondalik_format.displayFormat, moneyDisplay);
    QCOMPARE(dm.miktar_ondalik_format.editFormat, quantityEdit);
    dm.Tr_Tanim.rollback();
}

// numbers::format splits a pattern into sections at ";", the second one used for negative values.
// "," asks for grouping and "." places the decimal point, while the output groups with "." and
// separates decimals with ",", so 1234.5 under ",0.00 " prints "1.234,50 ". Rounding is half away
// from zero, so Decimal 1.005 gives "1,01". A value that rounds to zero, such as -0.001, takes the
// positive section. With a single section, a negative value just gains a leading minus.
void TestDataModule::patterns_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouping and decimals") << QVariant(1234.5) << ",0.00 ;-,0.00 "
                                           << "1.234,50 ";
    QTest::newRow("negative section") << QVariant(-1234.5) << ",0.00 ;-,0.00 "
                                      << "-1.234,50 ";
    QTest::newRow("half away from zero") << QVariant::fromValue(Decimal(1005, 3)) << ",0.00 ;-,0.00 "
                                         << "1,01 ";
    QTest::newRow("negative half away from zero") << QVariant::fromValue(Decimal(-1005, 3)) << ",0.00 ;-,0.00 "
                                                  << "-1,01 ";
    QTest::newRow("quantity with no decimals rounds") << QVariant(1.5) << ",0 ;-,0 "
                                                      << "2 ";
    QTest::newRow("edit form without blank") << QVariant(1234) << ",0;-,0"
                                             << "1.234";
    QTest::newRow("millions") << QVariant::fromValue(Decimal(123456789012, 2)) << ",0.00 ;-,0.00 "
                              << "1.234.567.890,12 ";
    QTest::newRow("tiny negative shows as zero") << QVariant(-0.001) << ",0.00 ;-,0.00 "
                                                 << "0,00 ";
    QTest::newRow("zero") << QVariant(0) << ",0.000 ;-,0.000 "
                          << "0,000 ";
    QTest::newRow("no negative section") << QVariant(-5) << "0.0"
                                         << "-5,0";
    // A "#" digit is dropped when it would be a zero, so 2.5 under "#,##0.##" prints "2,5" rather
    // than "2,50".
    QTest::newRow("optional digits") << QVariant(2.5) << "#,##0.##"
                                     << "2,5";
    QTest::newRow("quoted text") << QVariant(7) << "0 \"TL\""
                                 << "7 TL";
    // A null QVariant formats to an empty text rather than to zero under the pattern.
    QTest::newRow("null value") << QVariant() << ",0.00 ;-,0.00 "
                                << "";
    // The double sum 0.1 + 0.2 is not exactly 0.3, yet it still prints "0,30" at two decimals.
    QTest::newRow("double noise") << QVariant(0.1 + 0.2) << ",0.00 ;-,0.00 "
                                  << "0,30 ";
}

void TestDataModule::patterns()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(numbers::format(value, pattern), text);
}

void TestDataModule::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value"); // empty = not a number
    QTest::newRow("decimal comma") << "87,35"
                                   << "87.35";
    QTest::newRow("grouped") << "1.234,5"
                             << "1234.5";
    QTest::newRow("grouped millions") << "1.234.567"
                                      << "1234567";
    QTest::newRow("point as decimal") << "0.25"
                                      << "0.25";
    QTest::newRow("negative") << "-3"
                              << "-3";
    QTest::newRow("blanks") << " 12 "
                            << "12";
    QTest::newRow("letters") << "12a"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two commas") << "1,2,3"
                                << "";
}

void TestDataModule::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, value);
    const auto parsed = numbers::parse(typed);
    // An empty "value" column marks input that must not parse, so the optional must be empty
    // exactly in those rows.
    QCOMPARE(parsed.has_value(), !value.isEmpty());
    if (parsed)
        QCOMPARE(*parsed, *Decimal::fromString(value));
}

// load on a file that does not exist yet returns false, and save then writes it, making the
// missing Ayarlar folder on the way. The file holds the text as key=value with blanks and Turkish
// letters kept unchanged. Section and key names match without regard to case, a missing key reads
// back as an empty text, and saving over an existing file replaces the old value.
void TestDataModule::iniKeepsBlanksAndTurkishText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Ayarlar/Db_Ayar.ini");
    IniFile ini(path);
    QVERIFY(!ini.load());
    ini.setValue("DB_YOL", "Veri Tabani Yol", "/srv/veri klasörü/Şube 1");
    ini.setValue("ACILIS", "ANIMSA", "True");
    QVERIFY(ini.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Veri Tabani Yol=/srv/veri klasörü/Şube 1"));

    IniFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.value("db_yol", "veri tabani yol"), "/srv/veri klasörü/Şube 1");
    QCOMPARE(again.value("ACILIS", "FIRMA"), "");
    again.setValue("ACILIS", "ANIMSA", "False");
    QVERIFY(again.save());
    QVERIFY(again.load());
    QCOMPARE(again.value("ACILIS", "ANIMSA"), "False");
}

// Each value is saved under one key with a second key after it, then read back through a fresh
// IniFile. A value that confused the line reader would show either as a changed value or as a lost
// "Sonraki" key. Values that look like a section header, hold comment signs or are empty must also
// come back unchanged.
void TestDataModule::iniValueReadsBackAsSaved_data()
{
    QTest::addColumn<QString>("value");
    // Only the first "=" of a line ends the key: a value may hold more of them.
    QTest::newRow("equals sign in a path") << "/srv/a=b";
    QTest::newRow("several equals signs") << "a==b=c";
    QTest::newRow("starts with an equals sign") << "=x";
    QTest::newRow("ends with an equals sign") << "x=";
    QTest::newRow("looks like a section") << "[ACILIS]";
    QTest::newRow("comment signs inside") << "a;b#c";
    QTest::newRow("empty") << "";
}

void TestDataModule::iniValueReadsBackAsSaved()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("Ayarlar/Db_Ayar.ini");
    IniFile ini(path);
    ini.setValue("DB_YOL", "Yol", value);
    ini.setValue("DB_YOL", "Sonraki", "var");
    QVERIFY(ini.save());

    IniFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.value("DB_YOL", "Yol"), value);
    QCOMPARE(again.value("DB_YOL", "Sonraki"), "var");
}

// An Ayarlar folder beside the program with KASIVA_KURULU empty or "0" means a build folder, read
// from and written to beside the program. KASIVA_KURULU "1", or no Ayarlar beside the program,
// means installed. An installed program reads the user's copy when one exists and the system copy
// otherwise, and writes to the user's folders.
void TestDataModule::filesOfAnInstalledProgram_data()
{
    // kurulu: KASIVA_KURULU; ayarlarBeside: an Ayarlar/ folder beside the program;
    // own: the user's own copies exist. Where each file is read from and written to:
    // "program" (beside it), "user" (the user's folders), "system" (/etc/kasiva or
    // share/kasiva).
    QTest::addColumn<QString>("kurulu");
    QTest::addColumn<bool>("ayarlarBeside");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("written");
    QTest::newRow("build folder") << "" << true << true << "program"
                                  << "program";
    QTest::newRow("installed, the user's own copy wins") << "1" << false << true << "user"
                                                         << "user";
    QTest::newRow("installed, no copy of the user's") << "1" << false << false << "system"
                                                      << "user";
    QTest::newRow("found installed by its place") << "" << false << true << "user"
                                                  << "user";
    QTest::newRow("forced installed beside Ayarlar") << "1" << true << false << "system"
                                                     << "user";
    QTest::newRow("forced build folder") << "0" << true << true << "program"
                                         << "program";
}

void TestDataModule::filesOfAnInstalledProgram()
{
    QFETCH(QString, kurulu);
    QFETCH(bool, ayarlarBeside);
    QFETCH(bool, own);
    QFETCH(QString, read);
    QFETCH(QString, written);

    // <prefix>/bin/kasiva with <prefix>/share/kasiva, as the package lays it out.
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The tree mimics a package prefix inside the temporary folder. Program files sit under
    // usr/bin and system files under etc/kasiva and usr/share/kasiva, while the user's files sit
    // under home, reached through the XDG variables set below. Keys are named "<place> settings"
    // and "<place> templates", so an expected path is looked up as read + " settings" and so on.
    const QMap<QString, QString> folders {
        {"program settings", root.filePath("usr/bin/Ayarlar")},
        {"program templates", root.filePath("usr/bin/Rapor")},
        {"system settings", root.filePath("etc/kasiva")},
        {"system templates", root.filePath("usr/share/kasiva/Rapor")},
        {"user settings", root.filePath("home/.config/kasiva")},
        {"user templates", root.filePath("home/.local/share/kasiva/Rapor")},
    };
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        // User folders exist only in rows with own copies, and the Ayarlar folder beside the
        // program only where ayarlarBeside is set. The program's Rapor folder is always made, so
        // in installed rows templates beside the program exist but are still not read.
        if ((it.key().startsWith("user") && !own) || (it.key() == "program settings" && !ayarlarBeside))
            continue;
        // mkpath makes the folder and its Barkod subfolder in one call, so the nested template
        // "Barkod/1.fr3" can be created below.
        QVERIFY(QDir().mkpath(it.value() + "/Barkod"));
        for (const QString &name : QStringList {"Db_Ayar.ini", "Yazdir.ini", "Satis_Fisi.fr3", "Barkod/1.fr3"}) {
            QFile file(it.value() + u'/' + name);
            // Opening for writing creates each file empty; the lookups depend only on the file
            // being there.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // The variables are set before the AppContext is built and removed right after it. The checks
    // below run without them, so everything the context needs from them is taken when it is built,
    // and the next row starts from a clean environment.
    qputenv("KASIVA_KURULU", kurulu.toUtf8());
    qputenv("KASIVA_SISTEM_AYAR", folders.value("system settings").toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath("home/.config").toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath("home/.local/share").toUtf8());
    const AppContext context(root.filePath("usr/bin"));
    for (const char *name : {"KASIVA_KURULU", "KASIVA_SISTEM_AYAR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qunsetenv(name);

    for (const QString &name : QStringList {"Db_Ayar.ini", "Yazdir.ini"}) {
        // settingsFile names where a file is read and userSettingsFile where it is written. With
        // kurulu "1" and no user copy these differ: the system folder for reading, the user's for
        // writing.
        QCOMPARE(context.settingsFile(name), folders.value(read + " settings") + u'/' + name);
        QCOMPARE(context.userSettingsFile(name), folders.value(written + " settings") + u'/' + name);
    }
    for (const QString &name : QStringList {"Satis_Fisi.fr3", "Barkod/1.fr3"}) {
        QCOMPARE(context.reportFile(name), folders.value(read + " templates") + u'/' + name);
        const QString saved = folders.value(written + " templates") + u'/' + name;
        QCOMPARE(context.userReportFile(name), saved);
        // The designer opened on the template read saves to the user's copy.
        QCOMPARE(context.userReportPath(context.reportFolder() + u'/' + name), saved);
    }
    // Where a window writes, the folder is there to write in.
    QVERIFY(QFileInfo(QFileInfo(context.userSettingsFile("Acilis.ini")).absolutePath()).isDir());
    // userReportFile for a nested name that does not exist yet still leaves its Barkod folder in
    // place, including rows where the test made no user folders.
    QVERIFY(QFileInfo(QFileInfo(context.userReportFile("Barkod/2.fr3")).absolutePath()).isDir());
    // A file chosen elsewhere is saved where it is.
    QCOMPARE(context.userReportPath(root.filePath("baska/Rapor.fr3")), root.filePath("baska/Rapor.fr3"));
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
