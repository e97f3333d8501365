/*
 * Builds and resets the Firebird databases the tests run on. A scratch folder held by a static
 * object keeps the run's temporary files and clears those left by dead runs. TestDatabases, made
 * on first use, creates a catalogue and a company database from the current scripts or from
 * version-0 scripts then migrated, and opens them locally or through a server. Free functions read
 * rows as text, open a till shift, and make commits fail on demand through a commit trigger and a
 * context variable scoped to one transaction.
 */
#include "test_databases.h"

#include "data_folder.h"
#include "query.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

namespace kasiva::test {

namespace {

// The record of voids (ISLEM_KAYDI) refuses deletion: tests read the rows written after a mark.
const char *const kCompanyTables[]
    = {"TMP_SATIS", "STOK_HAREKET", "BEKLET_STOK", "BEKLET",   "BARKOD",    "STOK",      "KATEGORI",
       "BIRIM",     "OZEL_BARKOD",  "KUR",         "TANIMLAR", "FIS_ODEME", "KASA_PARA", "KASA_VARDIYA"};
const char *const kCatalogueTables[] = {"KULLANICI", "FIRMA_TANIM"};

// Deletes from each table in the listed order inside one transaction, and commits only after every
// delete.
template<size_t N>
void emptyTables(Database &database, const char *const (&tables)[N])
{
    Transaction transaction(&database, QStringLiteral("clear"));
    for (const char *table : tables)
        Query::exec(&transaction, QStringLiteral("delete from ") + QLatin1String(table));
    transaction.commit();
}

// Every temporary file and folder of a test run (databases, backups, program folders,
// workbooks, and those of the programs it starts) goes into one folder of its own,
// kasiva-test-<pid>-XXXXXX, removed when the run ends. A run that could not remove it
// (killed, or ended by a crash) leaves it behind; the next run removes such folders of
// runs that no longer live, so test runs never fill the disk.
class ScratchFolder {
public:
    ScratchFolder()
        : m_dir(QDir::tempPath() + QStringLiteral("/kasiva-test-%1-XXXXXX").arg(QCoreApplication::applicationPid()))
    {
        // m_dir is already made when this runs, but its own pid is alive, so it is kept.
        removeThoseOfEndedRuns();
        // Without a folder, TMPDIR is left as it was.
        if (!m_dir.isValid())
            return;
        // A Firebird server reads the test databases as its own user: it may pass through.
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }

private:
    static void removeThoseOfEndedRuns()
    {
        const QDir temp(QDir::tempPath());
        for (const QString &name :
             temp.entryList({QStringLiteral("kasiva-test-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            // For kasiva-test-4242-Ab12Cd, section 2 between dashes is 4242.
            const qint64 pid = name.section(QLatin1Char('-'), 2, 2).toLongLong(&ok);
            // kill with signal 0 only probes: ESRCH means no such process, and any other failure,
            // such as a process of another user, keeps the folder.
            if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(temp.filePath(name)).removeRecursively();
        }
    }

    QTemporaryDir m_dir;
};

// Built with the program's statics and destroyed at exit, which removes the folder.
const ScratchFolder scratchFolder;

} // namespace

QString versionZeroScript(SchemaKind kind)
{
    QFile file(QStringLiteral(KASIVA_SURUM0_DIR "/")
               + (kind == SchemaKind::Catalogue ? QStringLiteral("catalogue_surum0.sql")
                                                : QStringLiteral("company_surum0.sql")));
    // A missing script stops the run at once, since no migrated database can be made without it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Version-0 script missing: %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

TestDatabases &TestDatabases::instance()
{
    // A function-local static, made on the first call and shared by every test case of the
    // executable.
    static TestDatabases databases;
    return databases;
}

// Migration mode needs exactly "1"; user and password fall back to their defaults only when their
// variables are unset.
TestDatabases::TestDatabases()
    : m_migrated(qEnvironmentVariable("KASIVA_TEST_GOC") == QLatin1String("1"))
    , m_server(qEnvironmentVariable("KASIVA_TEST_SERVER"))
    , m_user(qEnvironmentVariable("KASIVA_TEST_USER", QStringLiteral("SYSDBA")))
    , m_password(qEnvironmentVariable("KASIVA_TEST_PASSWORD", QStringLiteral("masterkey")))
{
    // The server reads the files as its own user; the folder must let it in.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The catalogue file is created before it is opened; the company file is made by
    // createCompany, which returns the settings it was made with.
    createDatabase(params(QStringLiteral("FIRMA.FDB")), SchemaKind::Catalogue);
    m_catalogue = std::make_unique<Database>();
    m_catalogue->open(params(QStringLiteral("FIRMA.FDB")));
    m_company = std::make_unique<Database>();
    m_company->open(createCompany(QStringLiteral("TEST.Fdb")));
}

ConnectionParams TestDatabases::params(const QString &fileName) const
{
    const QString path = QDir(m_dir.path()).filePath(fileName);
    if (m_server.isEmpty())
        return ConnectionParams(path);
    return ConnectionParams(m_server + QLatin1Char(':') + path, m_user, m_password);
}

ConnectionParams TestDatabases::createCompany(const QString &fileName)
{
    const ConnectionParams connection = params(fileName);
    createDatabase(connection, SchemaKind::Company);
    return connection;
}

void TestDatabases::createDatabase(const ConnectionParams &connection, SchemaKind kind)
{
    const CreateOptions options {8192, false};
    // Outside migration mode, the current script makes the database in one step.
    if (!m_migrated) {
        setup::createDatabase(
            connection, kind == SchemaKind::Catalogue ? setup::catalogueScript() : setup::companyScript(), options);
        return;
    }
    setup::createDatabase(connection, versionZeroScript(kind), options);
    // The version-0 database is opened, migrated and closed, so callers open it afresh.
    Database database;
    database.open(connection);
    // The copy a real data folder gets is tested on its own; these files are thrown away.
    migrate(database, kind, MigrationOptions {false});
    database.close();
}

void TestDatabases::clearCompany()
{
    emptyTables(*m_company, kCompanyTables);
}

void TestDatabases::clearCatalogue()
{
    emptyTables(*m_catalogue, kCatalogueTables);
}

QVariant openShift(Database &db, int kasaNo)
{
    Transaction tr(&db, QStringLiteral("shift"));
    const QVariantHash till {{QStringLiteral("KASA"), kasaNo}};
    // Reuses a shift still open on the till; only when none is found is a new one inserted, with
    // its key returned by RETURNING.
    QVariant id = Query::scalar(&tr, QStringLiteral("select ID from KASA_VARDIYA where ACIK_KASA_NO = :KASA"), till);
    if (!id.isValid())
        id = Query::scalar(
            &tr,
            QStringLiteral("insert into KASA_VARDIYA (KASA_NO, ACIK_KASA_NO, ACILIS, ACAN, ACILIS_TUTARI) "
                           "values (:KASA, :KASA, current_timestamp, 'Test', 0) returning ID"),
            till);
    tr.commit();
    return id;
}

QString TestDatabases::rows(const QString &sql)
{
    return rowsOf(*m_company, sql);
}

QString rowsOf(Database &db, const QString &sql, QStringView rowSeparator)
{
    // A new read-only transaction, so it sees what is committed: rows (1,'A') and (2,'B') give
    // "1|A" and "2|B" on separate lines.
    Transaction tr(&db, QStringLiteral("read"), Transaction::Mode::ReadOnly);
    Query query(&tr, sql);
    query.execute();
    QStringList lines;
    while (query.next()) {
        QStringList fields;
        for (const QVariant &value : query.row())
            fields << value.toString();
        lines << fields.join(u'|');
    }
    return lines.join(rowSeparator);
}

void installFailingCommit(Database &db)
{
    Transaction tr(&db, QStringLiteral("test_kurulum"), Transaction::Mode::ReadOnly);
    // Checks the system table first, since creating the exception and trigger a second time would
    // fail.
    const bool installed = Query::scalar(&tr,
                                         QStringLiteral("select count(*) from RDB$TRIGGERS "
                                                        "where RDB$TRIGGER_NAME = 'TEST_COMMIT_HATASI'"))
                               .toInt()
        > 0;
    tr.commit();
    if (installed)
        return;
    // The trigger runs at every commit on this database but raises only in a transaction whose own
    // context variable is '1'.
    db.executeScript(QStringLiteral("CREATE EXCEPTION TEST_COMMIT_HATASI 'Disk yazmayi reddetti';\n"
                                    "SET TERM ^ ;\n"
                                    "CREATE TRIGGER TEST_COMMIT_HATASI ACTIVE ON TRANSACTION COMMIT POSITION 100 AS\n"
                                    "BEGIN\n"
                                    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TEST_COMMIT_HATASI') = '1') THEN\n"
                                    "    EXCEPTION TEST_COMMIT_HATASI;\n"
                                    "END^\n"
                                    "SET TERM ; ^\n"));
}

void failCommits(Transaction &transaction, bool fail)
{
    // USER_TRANSACTION scopes the variable to this transaction; any value but '1', such as the one
    // passed for false, lets its commit through.
    Query::scalar(&transaction,
                  QStringLiteral("select RDB$SET_CONTEXT('USER_TRANSACTION', 'TEST_COMMIT_HATASI', :F) "
                                 "from RDB$DATABASE"),
                  {{QStringLiteral("F"), fail ? QStringLiteral("1") : QString()}});
}

} // namespace kasiva::test
