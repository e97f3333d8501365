#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace kasiva {

class AppContext;
struct ConnectionParams;

// Backups in the engine's own format, made and read back through its service manager:
// the engine streams the backup to this program and reads a restore from it, so the
// file lies on the till's disk whether the database is embedded or on a server.
namespace yedek {

// Told the bytes done and the bytes expected (an estimate, 0 when unknown); returning
// false stops the work.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes a backup of the database to file (replacing it only once the backup is whole).
void backup(const ConnectionParams &database, const QString &file, const Progress &progress = {});
// Restores file into a new database at target; fails when target exists. A restore
// that fails leaves no database behind.
void restore(const QString &file, const ConnectionParams &target, const Progress &progress = {});

// Takes the database down for everybody (full shutdown) unless somebody is attached:
// then it fails at once and the database stays as it was.
void shutdownIfUnused(const ConnectionParams &database);
// Opens a database taken down by shutdownIfUnused to everybody again.
void bringOnline(const ConnectionParams &database);
// Drops a database that nobody uses (a restore that failed its check).
void drop(const ConnectionParams &database);

// The company's backup and the catalogue's beside it: "<KOD>_<yyyyMMdd_HHmmss>.fbk"
// and "FIRMA_<yyyyMMdd_HHmmss>.fbk" in the same folder.
QString defaultBackupName(const QString &companyCode, const QDateTime &when);
QString catalogueBackupPath(const QString &companyBackup);

// Backs up the logged-in company's database to file and the catalogue beside it.
void backupCompany(AppContext &context, const QString &file, const Progress &progress = {});

// Restores a backup made by backupCompany: into a new database beside the live one,
// checked, and only then put in the live one's place. The live one is taken down for
// good first, which fails while anybody else is attached. A company backup becomes the
// logged-in company's database (its DATA_YOL names the new one); a catalogue backup
// takes the name FIRMA.FDB, the old file moving aside (local data folders only). The
// program's own attachment is closed on the way: closed is set, and the caller ends
// the program. Returns the name of the database now in use.
QString restoreBackup(AppContext &context, const QString &file, bool &closed, const Progress &progress = {});

} // namespace yedek
} // namespace kasiva
