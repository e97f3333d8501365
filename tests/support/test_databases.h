#pragma once

#include "database.h"
#include "schema_migration.h"
#include "transaction.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kasiva::test {

// Real Firebird databases for a test executable: a catalogue and a company database
// made from the project's scripts in a temporary folder, once per executable.
//
// With KASIVA_TEST_SERVER set (a host, e.g. 127.0.0.1) the same databases are made
// and opened through that Firebird server with KASIVA_TEST_USER / KASIVA_TEST_PASSWORD
// (default SYSDBA / masterkey); otherwise the embedded engine opens the files.
//
// With KASIVA_TEST_GOC=1 every database is made from the frozen version-0 scripts (as
// data folders were made before databases kept a version) and then migrated, so the
// same tests run on migrated databases.
class TestDatabases {
public:
    static TestDatabases &instance();

    bool serverMode() const { return !m_server.isEmpty(); }
    QString folder() const { return m_dir.path(); }
    // Connection settings for a file of the temporary folder, in the current mode.
    ConnectionParams params(const QString &fileName) const;

    Database &catalogue() { return *m_catalogue; }
    Database &company() { return *m_company; }

    // Makes another empty company database from the template script (or, in migrated
    // mode, from the version-0 script and migrated); returns its settings.
    ConnectionParams createCompany(const QString &fileName);

    // Empties every table, so that each test case starts from a known state.
    void clearCompany();
    void clearCatalogue();

    // The rows a statement gives on the company database, as seen by a new transaction:
    // fields joined by "|", rows by newlines.
    QString rows(const QString &sql);

private:
    TestDatabases();
    // Creates a database of the kind in the current mode.
    void createDatabase(const ConnectionParams &params, SchemaKind kind);

    QTemporaryDir m_dir;
    bool m_migrated = false;
    QString m_server;
    QString m_user;
    QString m_password;
    std::unique_ptr<Database> m_catalogue;
    std::unique_ptr<Database> m_company;
};

// The rows a statement gives on `db`, as seen by a new transaction: fields joined by "|",
// rows by `rowSeparator`.
QString rowsOf(Database &db, const QString &sql, QStringView rowSeparator = u"\n");

// A commit that fails, as one failing at the disk looks to the program: installs (once
// per database) a commit trigger that refuses the commit of a transaction which has
// called failCommits(transaction, true); failCommits(transaction, false) lets it commit.
void installFailingCommit(Database &db);
void failCommits(Transaction &transaction, bool fail);

// Opens a shift on the till with no float, as its cashier would before the first sale,
// unless the till has one open; the shift's key.
QVariant openShift(Database &db, int kasaNo = 1);

// The frozen script a kind of database was made from before databases kept a version.
QString versionZeroScript(SchemaKind kind);

} // namespace kasiva::test
