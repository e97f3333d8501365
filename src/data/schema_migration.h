#pragma once

#include <QString>

namespace kasiva {

class Database;

// The two kinds of database of a data folder: the catalogue (FIRMA.FDB) and a
// company's database (made from the template Bos_Data/DATA.FDB). Each has its own
// numbered steps.
enum class SchemaKind { Catalogue, Company };

struct MigrationOptions {
    // An embedded database file is copied beside itself before the first step.
    // Only throw-away databases (tests) go without the copy.
    bool backup = true;
    // Stops after this version; below 0 means the program's own version.
    int targetVersion = -1;
};

struct MigrationResult {
    int fromVersion = 0;
    int toVersion = 0;
    // The copy made before the first step; empty when no step ran or no copy was made.
    QString backupPath;

    bool changed() const { return toVersion != fromVersion; }
};

// The version kept in the SURUM row. A database without that table is version 0: it
// was made by the setup tool before databases recorded their version.
int schemaVersion(Database &db);

// The version this program brings a database of that kind to: its number of steps.
int currentSchemaVersion(SchemaKind kind);

// Brings an open database up to the program's version (or options.targetVersion), one
// step per transaction committed together with the version row, so that each step is
// all or nothing and a break between steps resumes at the next one. An embedded
// database is first copied to backupFilePath(file, version) while it is detached, and
// attached again; so it is called right after opening (detaching closes datasets), and
// refuses to copy while another attachment has the file. A database newer than the
// program is refused. Errors are DbErrors with a Turkish message; a failed step leaves
// the database at the step before.
MigrationResult migrate(Database &db, SchemaKind kind, const MigrationOptions &options = {});

// The statement that gives a company database the settings row every company starts
// with (TANIMLAR: money with 2 decimals, quantities with 3, no default VAT rate) when it
// has none; a row it has stays as it is. Run for a new company's database and by the
// migration, which also fills the empty decimals of a row made before.
QString settingsRowStatement();

// Where the copy of `file` at `version` goes: "<file>.surum<version>.yedek" beside it, or
// "<file>.surum<version>.<n>.yedek" (n = 2, 3, ...) when an earlier copy has that name.
QString backupFilePath(const QString &file, int version);

} // namespace kasiva
