// Backup and restore through the engine's service manager, over a company with sales:
// the round trip keeps every row, a damaged backup changes nothing, and the live
// database is never replaced while somebody else is attached to it.

#include "ana_form.h"
#include "app_context.h"
#include "app_error.h"
#include "application.h"
#include "data_files.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "schema_migration.h"
#include "test_databases.h"
#include "transaction.h"
#include "yedek.h"
#include "yedekle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

// Qt test class whose private slots run as separate cases. init runs before each case and seeds a
// small shop with 40 sales. cleanup runs after each case and brings the live company database and
// the catalogue back online and open for the next case. Backups go into one temporary folder
// shared by all the cases.
class TestYedek : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void backupNames();
    void restoreNeverOverAnExistingDatabase();
    void backupFromTheCommandBar();
    void roundTripKeepsEveryRow();
    void truncatedBackupChangesNothing();
    void refusedWhileAnotherAttachmentIsOpen();
    void catalogueRoundTrip();
    void refusedBackupsChangeNothing_data();
    void refusedBackupsChangeNothing();
    void anotherCompanysBackupAsksTwice_data();
    void anotherCompanysBackupAsksTwice();
    void killedRestoreLeavesACompanyThatOpens_data();
    void killedRestoreLeavesACompanyThatOpens();

private:
    // Rows and sums of every numeric column, per table, of a company database.
    static QString fingerprint(const ConnectionParams &params);
    // Builds the connection for a database file in the same folder as TEST.Fdb, with the same user
    // and password. For example, a path ending in "/data/TEST.Fdb" and the name "TEST_geri_x" give
    // "/data/TEST_geri_x.Fdb".
    static ConnectionParams company(const QString &dataYol);
    // The database name that the catalogue gives company TEST: "TEST" before a restore, a new
    // "TEST_geri_" name after one completes.
    static QString dataYol();
    // Backs the logged-in company up through "Yedekle" into the backups folder.
    QString backupNow(const QString &name);
    // The files of the data folder (an embedded one: a server's are not seen from here).
    static QStringList dataFiles();

    // Started per case with a user name, and stopped in cleanup before the databases are touched.
    test::MainWindow m_main;
    // Holds every backup file of the run; QTemporaryDir removes the folder with its contents when
    // the test object goes away.
    QTemporaryDir m_backups;
};

// Runs once before all cases. Every case writes its backups into this folder, so a folder that
// could not be made stops the run here.
void TestYedek::initTestCase()
{
    // The server writes nothing here: the backup streams back to this program.
    QVERIFY(m_backups.isValid());
}

// Runs before each case, so each one starts from the same seeded shop. The catalogue is prepared
// first, then the shop, then the sales.
void TestYedek::init()
{
    test::LoggedIn::prepareCatalogue();
    test::MainWindow::seedSmallShop();
    // One write transaction on the test's own company attachment holds all 40 inserts.
    Transaction tr(&test::TestDatabases::instance().company(), "sales");
    // Worked example: i = 1 gives STOK_ID 2, MIKTAR "1.250", FIYAT "1.35" and EVRAK_NO "000001"; i
    // = 3 gives STOK_ID 1. Because EVRAK_NO is padded to six digits, the later deletes of '000001'
    // hit the row made by i = 1.
    for (int i = 1; i <= 40; ++i)
        Query::exec(
            &tr,
            "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, EVRAK_NO, KULLANICI, ODEME) "
            "values (:S, current_date, current_time, :M, :F, 1, :E, 'Kasiyer Kişi', 1)",
            {{"S", 1 + i % 3},
             {"M", QString("%1.250").arg(i)},
             {"F", QString("%1.35").arg(i)},
             {"E", QString("%1").arg(i, 6, 10, QChar('0'))}});
    // fingerprint reads through its own attachment, so it sees these rows only after the commit;
    // roundTripKeepsEveryRow expects the count of 40.
    tr.commit();
}

void TestYedek::cleanup()
{
    // The main window is stopped first so that its attachments are gone before the databases are
    // brought back and reopened.
    m_main.stop();
    auto &databases = test::TestDatabases::instance();
    const ConnectionParams live = databases.params("TEST.Fdb");
    // A case that swapped the company took the old database down; the next case needs it.
    try {
        // Any failure is swallowed so that the reopen steps below still run.
        yedek::bringOnline(live);
    } catch (const std::exception &) {
    }
    // Cases close the test's attachments so that a restore finds nobody else attached; they are
    // reopened here on the original files.
    if (!databases.company().isOpen())
        databases.company().open(live);
    if (!databases.catalogue().isOpen())
        databases.catalogue().open(databases.params("FIRMA.FDB"));
}

ConnectionParams TestYedek::company(const QString &name)
{
    auto &databases = test::TestDatabases::instance();
    const ConnectionParams params = databases.params("TEST.Fdb");
    // If the path has no '/', lastIndexOf gives -1 and left(0) is empty, so only the name plus
    // ".Fdb" is returned.
    return ConnectionParams(params.path.left(params.path.lastIndexOf('/') + 1) + name + ".Fdb", params.user,
                            params.password);
}

QString TestYedek::dataYol()
{
    // Read-only transaction: nothing here changes the catalogue.
    Transaction tr(&test::TestDatabases::instance().catalogue(), "read", Transaction::Mode::ReadOnly);
    return Query::scalar(&tr, "select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'TEST'").toString();
}

// Opens a separate attachment, reads the tables, then closes it. A restore run afterwards
// therefore does not count this attachment as another user. Two databases with equal rows give
// equal strings.
QString TestYedek::fingerprint(const ConnectionParams &params)
{
    Database database;
    database.open(params);
    Transaction tr(&database, "read", Transaction::Mode::ReadOnly);
    // Only user tables are read: the system flag is 0 and views are left out. They are sorted by
    // name, so the lines of two databases line up.
    Query tables(&tr,
                 "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                 "and RDB$VIEW_BLR is null order by 1");
    tables.execute();
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    QStringList lines;
    for (const QString &table : names) {
        // Only columns with the listed field type codes are summed. Computed columns are skipped,
        // so an expression column is never evaluated by the fingerprint.
        Query columns(
            &tr,
            "select trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF join RDB$FIELDS F "
            "on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = :T "
            "and F.RDB$FIELD_TYPE in (7, 8, 16, 27) and F.RDB$COMPUTED_BLR is null order by RF.RDB$FIELD_POSITION");
        columns.setParam("T", table);
        columns.execute();
        // The query is built per table. For STOK_HAREKET it is like: select count(*),
        // sum("MIKTAR"), sum("FIYAT") ... from "STOK_HAREKET", with the columns in field order.
        // The quotes keep names as written.
        QString sums = "count(*)";
        while (columns.next())
            sums += QString(", sum(\"%1\")").arg(columns.value(0).toString());
        Query row(&tr, QString("select %1 from \"%2\"").arg(sums, table));
        row.execute();
        row.next();
        QStringList values;
        for (const QVariant &value : row.row())
            values << value.toString();
        // One line per table, such as "STOK_HAREKET: 40|…". The count comes first, then the sums
        // joined by '|'.
        lines << table + ": " + values.join('|');
    }
    // The attachment is closed before returning, so it never stays open during a restore.
    tr.commit();
    database.close();
    return lines.join('\n');
}

// A backup restored onto the live company's own name must throw AppError, and the live data must
// stay byte-for-byte equal by fingerprint.
void TestYedek::restoreNeverOverAnExistingDatabase()
{
    const QString file = QDir(m_backups.path()).filePath("var.fbk");
    yedek::backup(company("TEST"), file);
    const QString before = fingerprint(company("TEST"));
    QVERIFY_THROWS_EXCEPTION(AppError, yedek::restore(file, company("TEST")));
    QCOMPARE(fingerprint(company("TEST")), before);
}

// A backup name is the code, an underscore, then yyyyMMdd_HHmmss and ".fbk". In the code, '/' and
// the space become '_' while "Ş" is kept. The catalogue's backup has the same folder and stamp,
// with the code replaced by FIRMA.
void TestYedek::backupNames()
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    QCOMPARE(yedek::defaultBackupName("MERKEZ", when), QString("MERKEZ_20260102_030405.fbk"));
    QCOMPARE(yedek::defaultBackupName("A/B ŞUBE", when), QString("A_B_ŞUBE_20260102_030405.fbk"));
    QCOMPARE(yedek::catalogueBackupPath("/yedek/MERKEZ_20260102_030405.fbk"),
             QString("/yedek/FIRMA_20260102_030405.fbk"));
}

void TestYedek::backupFromTheCommandBar()
{
    QVERIFY(m_main.start("yonetici"));
    const QString file = QDir(m_backups.path()).filePath("cubuk.fbk");
    test::MessageRecorder recorder;
    QString suggested;
    // The first lambda triggers the command. The second gets the dialog that opens and must accept
    // or close it.
    const auto run = test::runModal<QDialog>([&] { m_main.window()->command("Yedekle")->trigger(); },
                                             [&](QDialog &dialog) {
                                                 auto *files = qobject_cast<QFileDialog *>(&dialog);
                                                 QVERIFY(files);
                                                 // The name proposed by the program before anything
                                                 // is typed.
                                                 suggested = files->selectedFiles().value(0);
                                                 // Typing the chosen path into the dialog's name
                                                 // field and accepting selects that file, as a user
                                                 // would.
                                                 auto *name = files->findChild<QLineEdit *>("fileNameEdit");
                                                 QVERIFY(name);
                                                 name->setText(file);
                                                 dialog.accept();
                                             });
    QVERIFY(run.ok());
    // The proposal follows defaultBackupName for the logged-in company TEST.
    QVERIFY2(QFileInfo(suggested).fileName().startsWith("TEST_"), qPrintable(suggested));
    // A single message, the success notice, which names the file in the platform's separators.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith("Yedek alındı:\n" + QDir::toNativeSeparators(file)),
             qPrintable(recorder.texts().first()));
    QVERIFY(QFileInfo(file).size() > 0);
    // One command writes two files: the company's backup and, beside it, the catalogue's.
    QVERIFY(QFileInfo(yedek::catalogueBackupPath(file)).size() > 0);
    // Every row, the users' password hashes too: nobody but the owner reads a backup.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &backup : {file, yedek::catalogueBackupPath(file)}) {
        QCOMPARE(QFile::permissions(backup) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(backup) & QFileDevice::ReadOwner);
    }
}

// The backup is taken through Yedekle, then the company changes, and GeriYukle must bring back the
// backup's state in a new database. The catalogue must point at that new database, and the old one
// must be taken down.
void TestYedek::roundTripKeepsEveryRow()
{
    const QString before = fingerprint(company("TEST"));
    // Confirms that the 40 rows of init are in the fingerprint being compared.
    QVERIFY(before.contains("STOK_HAREKET: 40|"));
    QVERIFY(m_main.start("yonetici"));
    const QString file = QDir(m_backups.path()).filePath("tam.fbk");
    test::MessageRecorder recorder;
    // The file is given directly, so no file dialog opens.
    Yedekle(m_main.context(), m_main.window(), file);
    QVERIFY(QFileInfo(file).size() > 0);

    // After the backup the company goes on selling: the restore brings back the backup's state.
    {
        Transaction tr(&test::TestDatabases::instance().company(), "later");
        Query::exec(&tr, "delete from STOK_HAREKET where EVRAK_NO = '000001'");
        tr.commit();
    }
    // The live data now differs from the backup, so equality after the restore can only come from
    // the backup.
    QVERIFY(fingerprint(company("TEST")) != before);
    // Nobody else is attached to the live database now.
    test::TestDatabases::instance().company().close();
    recorder.clear();
    // In this case, true means the restore went through.
    const bool closed = GeriYukle(m_main.context(), m_main.window(), file);
    // On failure the output shows every message and the detail of the second.
    QVERIFY2(closed, qPrintable(recorder.texts().join(" / ") + " " + recorder.messages().value(1).detail));
    // Two messages: the confirmation, then the completion notice.
    QCOMPARE(recorder.texts().size(), 2);
    // No is the default, so a stray Enter does not start a restore.
    QCOMPARE(recorder.messages().at(0).defaultButton, messages::Default::No);
    // The confirmation names the company and the date from the backup itself.
    QVERIFY2(recorder.texts().at(0).startsWith("\"TEST - Test Market\" firmasının "
                                               + QDate::currentDate().toString("dd.MM.yyyy")),
             qPrintable(recorder.texts().at(0)));
    QVERIFY2(recorder.texts().at(1).startsWith("Geri yükleme tamamlandı"), qPrintable(recorder.texts().at(1)));
    const QString restored = dataYol();
    // The restore writes into a new database named from "TEST_geri_", never over TEST itself.
    QVERIFY2(restored.startsWith("TEST_geri_"), qPrintable(restored));
    QCOMPARE(fingerprint(company(restored)), before);
    // The running program's company table must follow the switch too, not only the catalogue on
    // disk.
    QCOMPARE(m_main.context().dmFirma->Tbl_Firmalar.value("DATA_YOL").toString(), restored);
    // The old database is down for good: no till can keep writing into it.
    Database old;
    QVERIFY_THROWS_EXCEPTION(DbError, old.open(company("TEST")));
}

// A backup cut to half its bytes is offered for restore. It must be refused with one error, and
// the live company must stay online, unchanged, with no new file left in the data folder.
void TestYedek::truncatedBackupChangesNothing()
{
    QVERIFY(m_main.start("yonetici"));
    const QString file = QDir(m_backups.path()).filePath("kesik_kaynak.fbk");
    test::MessageRecorder recorder;
    Yedekle(m_main.context(), m_main.window(), file);
    QFile whole(file);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // Only the first half of the good backup's bytes is written to the new file.
    const QByteArray half = whole.read(whole.size() / 2);
    const QString truncated = QDir(m_backups.path()).filePath("kesik.fbk");
    QFile out(truncated);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(half);
    out.close();

    const QString before = fingerprint(company("TEST"));
    // The data folder listing is taken before the attempt, to show afterwards that no
    // half-restored file stayed.
    const QStringList files = QDir(test::TestDatabases::instance().folder()).entryList(QDir::Files);
    // The test's attachment is closed, so the damage, not another attachment, is what refuses the
    // restore.
    test::TestDatabases::instance().company().close();
    recorder.clear();
    QVERIFY(!GeriYukle(m_main.context(), m_main.window(), truncated));
    // The backup is read before anything is asked: a damaged one is only refused.
    QCOMPARE(recorder.texts().size(), 1);
    QCOMPARE(recorder.messages().at(0).kind, messages::Kind::Error);
    // The live database is the company's still, open in the program, with every row.
    QCOMPARE(dataYol(), QString("TEST"));
    QVERIFY(m_main.context().dm->IBDatabase.isOpen());
    QCOMPARE(fingerprint(company("TEST")), before);
    // With a server the data folder is not seen from here, so the listing is compared only for an
    // embedded database.
    if (!test::TestDatabases::instance().serverMode())
        QCOMPARE(QDir(test::TestDatabases::instance().folder()).entryList(QDir::Files), files);
}

// The test keeps its own attachment to the company open. The restore must ask, then refuse with
// the "other connections" message, and the live database must stay in use, unchanged.
void TestYedek::refusedWhileAnotherAttachmentIsOpen()
{
    QVERIFY(m_main.start("yonetici"));
    const QString file = QDir(m_backups.path()).filePath("acik.fbk");
    test::MessageRecorder recorder;
    Yedekle(m_main.context(), m_main.window(), file);
    const QString before = fingerprint(company("TEST"));
    const QStringList files = QDir(test::TestDatabases::instance().folder()).entryList(QDir::Files);
    // The test's own attachment stands for another till still working on the company.
    QVERIFY(test::TestDatabases::instance().company().isOpen());
    recorder.clear();
    // true is returned here even though the restore is refused; the second message tells why.
    const bool closed = GeriYukle(m_main.context(), m_main.window(), file);
    QVERIFY2(closed, qPrintable(recorder.texts().join(" / ") + " " + recorder.messages().value(1).detail));
    QCOMPARE(recorder.texts().size(), 2);
    QVERIFY2(recorder.texts().at(1).startsWith("Veritabanını kullanan başka bağlantılar var"),
             qPrintable(recorder.texts().at(1)));
    // The catalogue still names TEST, so no switch happened.
    QCOMPARE(dataYol(), QString("TEST"));
    // The other till goes on working on the live database.
    Transaction tr(&test::TestDatabases::instance().company(), "other till");
    // 40 rows: the data is untouched and can still be written to from the other attachment.
    QCOMPARE(Query::scalar(&tr, "select count(*) from STOK_HAREKET").toInt(), 40);
    tr.commit();
    QCOMPARE(fingerprint(company("TEST")), before);
    if (!test::TestDatabases::instance().serverMode())
        QCOMPARE(QDir(test::TestDatabases::instance().folder()).entryList(QDir::Files), files);
}

// The catalogue's own backup, written beside the company's, is restored over a catalogue that
// gained a user afterwards. On an embedded database the user list must return to the backup's,
// with the old catalogue kept as FIRMA_eski_*. On a server the restore is refused and the user
// stays.
void TestYedek::catalogueRoundTrip()
{
    QVERIFY(m_main.start("yonetici"));
    const QString file = QDir(m_backups.path()).filePath("liste.fbk");
    test::MessageRecorder recorder;
    Yedekle(m_main.context(), m_main.window(), file);
    const QString catalogueBackup = yedek::catalogueBackupPath(file);
    QVERIFY(QFileInfo(catalogueBackup).size() > 0);
    auto &databases = test::TestDatabases::instance();
    // Firebird's list() joins the user names, in ID order, into one comma-separated string that is
    // easy to compare.
    const auto users = [&] {
        Transaction tr(&databases.catalogue(), "read", Transaction::Mode::ReadOnly);
        Query query(&tr, "select list(KULLANICI_ADI, ',') from (select KULLANICI_ADI from KULLANICI order by ID)");
        query.execute();
        query.next();
        return query.value(0).toString();
    };
    const QString before = users();
    {
        Transaction tr(&databases.catalogue(), "later");
        // A user added after the backup: the restore must remove it.
        Query::exec(&tr, "insert into KULLANICI (KULLANICI_ADI, YONETICI) values ('sonradan', 'False')");
        tr.commit();
    }
    // The test's catalogue attachment would otherwise count as another user.
    databases.catalogue().close();
    recorder.clear();
    const bool closed = GeriYukle(m_main.context(), m_main.window(), catalogueBackup);
    // Reopened at once, whatever the result, so that the checks below and the next cases can read
    // it.
    databases.catalogue().open(databases.params("FIRMA.FDB"));
    if (databases.serverMode()) {
        // The catalogue's fixed name on the server's host cannot be given to another file from here.
        QVERIFY(!closed);
        QCOMPARE(recorder.texts().size(), 2);
        QVERIFY2(recorder.texts().at(1).startsWith("Firma listesi (FIRMA.FDB) sunucudaki yerine"),
                 qPrintable(recorder.texts().at(1)));
        QCOMPARE(users(), before + ",sonradan");
        return;
    }
    QVERIFY2(closed, qPrintable(recorder.texts().join(" / ")));
    QVERIFY2(recorder.texts().at(1).startsWith("Geri yükleme tamamlandı (FIRMA.FDB)"),
             qPrintable(recorder.texts().at(1)));
    QCOMPARE(users(), before);
    // The old catalogue stays beside it, taken down.
    const QStringList old = QDir(databases.folder()).entryList({"FIRMA_eski_*.FDB"}, QDir::Files);
    QCOMPARE(old.size(), 1);
}

// The recorder lives only during the call, so the success notice is caught there and the case's
// own recorder, made later, starts empty.
QString TestYedek::backupNow(const QString &name)
{
    const QString file = QDir(m_backups.path()).filePath(name);
    test::MessageRecorder recorder;
    Yedekle(m_main.context(), m_main.window(), file);
    return file;
}

QStringList TestYedek::dataFiles()
{
    return QDir(test::TestDatabases::instance().folder()).entryList(QDir::Files);
}

// Each row has a way to make a bad backup and the start of the one message that must refuse it.
void TestYedek::refusedBackupsChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer program") << "newer"
                                   << "Yedek, programın daha yeni bir sürümüyle alınmış";
    QTest::newRow("another Firebird database") << "foreign"
                                               << "Seçilen dosya bu programın bir veritabanı yedeği değil";
    QTest::newRow("a table that does not read") << "unreadable"
                                                << "Geri yüklenen veritabanının bir tablosu okunamadı";
}

void TestYedek::refusedBackupsChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    auto &databases = test::TestDatabases::instance();
    const QString file = QDir(m_backups.path()).filePath(kind + ".fbk");
    // Each statement runs in its own committed transaction, so the backup taken next sees it.
    const auto exec = [](Database &db, const QString &sql) {
        Transaction tr(&db, "setup");
        Query::exec(&tr, sql);
        tr.commit();
    };
    // The version is raised to one past the program's, a backup is taken, and the version is set
    // back to the current one, so only the backup carries the newer version.
    if (kind == "newer") {
        // A backup made by a program one schema step ahead.
        const int newer = currentSchemaVersion(SchemaKind::Company) + 1;
        exec(databases.company(), QString("update SURUM set NUMARA = %1").arg(newer));
        yedek::backup(company("TEST"), file);
        exec(databases.company(), QString("update SURUM set NUMARA = %1").arg(newer - 1));
    } else if (kind == "foreign") {
        const ConnectionParams other = company("YABANCI");
        Database::create(other);
        Database db;
        db.open(other);
        exec(db, "create table MUSTERI (AD varchar(20))");
        exec(db, "insert into MUSTERI (AD) values ('Ayşe')");
        db.close();
        yedek::backup(other, file);
        yedek::drop(other);
    } else {
        // Its rows restore, but one of its columns cannot be read: as a damaged table would.
        exec(databases.company(), "create table BOZUK (A integer, B computed by (A / 0))");
        // One row is needed, so reading the computed column actually divides by zero.
        exec(databases.company(), "insert into BOZUK (A) values (1)");
        yedek::backup(company("TEST"), file);
        // Dropped again, so only the backup holds the bad table and the live company is normal.
        exec(databases.company(), "drop table BOZUK");
    }

    QVERIFY(m_main.start("yonetici"));
    const QString before = fingerprint(company("TEST"));
    const QStringList files = dataFiles();
    // Nobody else is attached: only the checks can stop the switch.
    databases.company().close();
    test::MessageRecorder recorder;
    // Each bad backup is refused before any question: one message, and false.
    QVERIFY(!GeriYukle(m_main.context(), m_main.window(), file));
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().at(0).startsWith(message), qPrintable(recorder.texts().at(0)));
    // The company is where it was, online, with every row, and nothing is left behind.
    QCOMPARE(dataYol(), QString("TEST"));
    QVERIFY(m_main.context().dm->IBDatabase.isOpen());
    QCOMPARE(fingerprint(company("TEST")), before);
    if (!databases.serverMode())
        QCOMPARE(dataFiles(), files);
}

// The second question about a foreign company's backup is answered no in one run and yes in the
// other.
void TestYedek::anotherCompanysBackupAsksTwice_data()
{
    QTest::addColumn<bool>("sure");
    QTest::newRow("no at the second question") << false;
    QTest::newRow("yes at the second question") << true;
}

void TestYedek::anotherCompanysBackupAsksTwice()
{
    QFETCH(bool, sure);
    auto &databases = test::TestDatabases::instance();
    // Changes the catalogue's code and name for the TEST database. The program's company table is
    // then refreshed and moved back to the same ID, so the running program sees the new names on
    // the same company.
    const auto rename = [&](const QString &code, const QString &name) {
        Transaction tr(&databases.catalogue(), "rename");
        Query::exec(&tr, "update FIRMA_TANIM set FIRMA_KODU = :K, UNVANI = :U where DATA_YOL = 'TEST'",
                    {{"K", code}, {"U", name}});
        tr.commit();
        Dataset &firmalar = m_main.context().dmFirma->Tbl_Firmalar;
        const QVariant id = firmalar.value("ID");
        firmalar.refresh();
        firmalar.locate("ID", id);
    };
    QVERIFY(m_main.start("yonetici"));
    // The backup of another company: the branch's.
    rename("SUBE", "Şube Market");
    const QString file = backupNow("sube.fbk");
    // The live company gets its own code and name back after the backup, so the backup now belongs
    // to another company.
    rename("TEST", "Test Market");
    {
        // A sale is deleted after the backup, so a completed restore visibly changes the data.
        Transaction tr(&databases.company(), "later");
        Query::exec(&tr, "delete from STOK_HAREKET where EVRAK_NO = '000001'");
        tr.commit();
    }
    const QString before = fingerprint(company("TEST"));
    const QStringList files = dataFiles();
    databases.company().close();
    test::MessageRecorder recorder;
    // Answers are used in order: yes to the confirmation, then the row's answer to the second
    // question.
    recorder.queueAnswer(true);
    recorder.queueAnswer(sure);
    const bool closed = GeriYukle(m_main.context(), m_main.window(), file);
    QVERIFY2(recorder.texts().value(0).startsWith("\"SUBE - Şube Market\" firmasının "),
             qPrintable(recorder.texts().value(0)));
    // The second question defaults to No, like the first.
    QCOMPARE(recorder.messages().value(1).kind, messages::Kind::Question);
    QCOMPARE(recorder.messages().value(1).defaultButton, messages::Default::No);
    QVERIFY2(recorder.texts().value(1).contains("başka bir firmaya ait (SUBE - Şube Market)")
                 && recorder.texts().value(1).contains("\"TEST - Test Market\" firmasının verileri"),
             qPrintable(recorder.texts().value(1)));
    // Refused at the second question: two messages and nothing changed, not even the data folder.
    if (!sure) {
        QVERIFY(!closed);
        QCOMPARE(recorder.texts().size(), 2);
        QCOMPARE(dataYol(), QString("TEST"));
        QVERIFY(m_main.context().dm->IBDatabase.isOpen());
        QCOMPARE(fingerprint(company("TEST")), before);
        if (!databases.serverMode())
            QCOMPARE(dataFiles(), files);
        return;
    }
    QVERIFY(closed);
    // A third message, the completion notice. The new database holds the backup, so it still has
    // the deleted sale and differs from the live data.
    QCOMPARE(recorder.texts().size(), 3);
    QVERIFY2(dataYol().startsWith("TEST_geri_"), qPrintable(dataYol()));
    QVERIFY(fingerprint(company(dataYol())) != before);
}

// Each row has a target (catalogue or company), the step where a helper process is killed, and
// whether the next start must finish the restore (true) or undo it. Only the "temizlik" rows,
// which come after the new database is named, are expected to finish.
void TestYedek::killedRestoreLeavesACompanyThatOpens_data()
{
    QTest::addColumn<bool>("katalog");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("restored");
    QTest::newRow("company: half way through the backup") << false << "geri_yukleme" << false;
    QTest::newRow("company: before taking the live one down") << false << "kapatma" << false;
    QTest::newRow("company: before the catalogue names the new one") << false << "katalog" << false;
    QTest::newRow("company: after the catalogue names the new one") << false << "temizlik" << true;
    QTest::newRow("catalogue: before taking the live one down") << true << "kapatma" << false;
    QTest::newRow("catalogue: before the live one moves aside") << true << "eski_ad" << false;
    QTest::newRow("catalogue: before the new one takes its name") << true << "yeni_ad" << false;
    QTest::newRow("catalogue: after the new one took its name") << true << "temizlik" << true;
}

void TestYedek::killedRestoreLeavesACompanyThatOpens()
{
    QFETCH(bool, katalog);
    QFETCH(QString, step);
    QFETCH(bool, restored);
    auto &databases = test::TestDatabases::instance();
    // The catalogue rows need the swap done from here, which a server does not allow.
    if (katalog && databases.serverMode())
        QSKIP("The catalogue on a server is restored there, not swapped from here.");
    const ConnectionParams catalogue = databases.params("FIRMA.FDB");
    // The database whose fingerprint is compared: the catalogue or the company, depending on the
    // row.
    const ConnectionParams target = katalog ? catalogue : company("TEST");
    QVERIFY(m_main.start("yonetici"));
    const QString companyBackup = backupNow("kaza.fbk");
    const QString file = katalog ? yedek::catalogueBackupPath(companyBackup) : companyBackup;
    // The main window's attachments are closed, so the helper process can attach.
    m_main.stop();
    // Two states are kept: the backup's, and the live one after the change below. The restore must
    // end on one of the two.
    const QString backedUp = fingerprint(target);
    {
        Transaction tr(katalog ? &databases.catalogue() : &databases.company(), "later");
        Query::exec(&tr,
                    katalog ? QString("insert into KULLANICI (KULLANICI_ADI, YONETICI) values ('sonradan', 'False')")
                            : QString("delete from STOK_HAREKET where EVRAK_NO = '000001'"));
        tr.commit();
    }
    const QString live = fingerprint(target);
    QVERIFY(live != backedUp);
    const QStringList files = dataFiles();
    // The embedded engine lets one process at a time have a database.
    databases.company().close();
    databases.catalogue().close();

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper process gets the data folder, the catalogue and company paths, the user, the
    // password, the backup file and the step at which to stop.
    child.start(GERI_YUKLE_SURECI,
                {databases.folder(), catalogue.path, databases.params("TEST.Fdb").path, catalogue.user,
                 catalogue.password, file, step});
    QVERIFY(child.waitForStarted());
    // Waits up to 120 s for the helper to print "DUR <step>" when it reaches that step, and kills
    // it there, mid-restore.
    QVERIFY2(child.waitForReadyRead(120000), "the helper did not reach the step");
    QCOMPARE(child.readAllStandardOutput().trimmed(), ("DUR " + step).toUtf8());
    child.kill();
    QVERIFY(child.waitForFinished());
    // A kill during the restore itself leaves an extra file in the folder, so the recovery below
    // has something to clean up.
    if (step == "geri_yukleme" && !databases.serverMode())
        QVERIFY2(dataFiles().size() > files.size(), "the killed restore left no half-made database");

    // The next start finishes the switch or undoes it, and says which, before the catalogue is opened.
    AppContext context(m_backups.path());
    // Only the data folder and credentials are set: recovery runs before any catalogue is opened.
    context.db.dataFolder = databases.folder();
    context.db.user = catalogue.user;
    context.db.password = catalogue.password;
    test::MessageRecorder recorder;
    // Must either finish or undo the interrupted restore, with one message saying which.
    GeriYuklemeyiToparla(context, nullptr);
    databases.catalogue().open(catalogue);
    // The company opens, on the old database or on the verified new one.
    const QString now = dataYol();
    // Which database is compared is read from the catalogue after recovery: the backup's state if
    // finished, the live one if undone.
    QCOMPARE(fingerprint(katalog ? catalogue : company(now)), restored ? backedUp : live);
    if (katalog || !restored) {
        QCOMPARE(now, QString("TEST"));
        // Opening TEST must not throw: after an undo the old database is online again.
        fingerprint(company("TEST"));
    } else {
        QVERIFY2(now.startsWith("TEST_geri_"), qPrintable(now));
        Database old;
        QVERIFY_THROWS_EXCEPTION(DbError, old.open(company("TEST")));
    }
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().at(0).startsWith(restored ? QString("Yarıda kalan geri yükleme tamamlandı")
                                                        : QString("Yarıda kalan geri yükleme geri alındı")),
             qPrintable(recorder.texts().at(0)));
    // Nothing half-made stays, nor the journal; a second start has nothing to do.
    if (!databases.serverMode()) {
        // Expected data files: the ones from before, plus, if the restore was finished, the
        // moved-aside FIRMA_eski_* catalogue or the company's new database file.
        QStringList expected = files;
        if (restored && katalog) {
            for (const QString &aside : QDir(databases.folder()).entryList({"FIRMA_eski_*.FDB"}, QDir::Files)) {
                if (!files.contains(aside))
                    expected << aside;
            }
        } else if (restored) {
            expected << QFileInfo(company(now).path).fileName();
        }
        expected.sort();
        QCOMPARE(dataFiles(), expected);
    }
    recorder.clear();
    // A second run finds nothing to do, so it shows no message.
    GeriYuklemeyiToparla(context, nullptr);
    QVERIFY(recorder.texts().isEmpty());
}

KASIVA_TEST_MAIN(TestYedek)
#include "tst_yedek.moc"
