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

// What a backup holds, read from its restored copy before anything of the live
// database changes: the confirmation names its company and date from here.
struct Hazirlik {
    bool katalog = false; // the catalogue's backup rather than a company's
    QString ad; // the restored database's name (DATA_YOL)
    QString firmaKodu; // the company it was taken of; empty when it does not say
    QString unvan;
    QDateTime tarih; // when it was taken; invalid when unknown
};

// Called with the name of each step of a restore once it is recorded and before it
// runs ("geri_yukleme" half way through reading the backup, then "kapatma",
// "katalog" / "eski_ad" / "yeni_ad", "temizlik"): a test stops the work there.
using StepHook = std::function<void(const QString &step)>;

// Restores file into a new database beside the live one and checks it: a company
// database or the catalogue, no newer than this program, every row of every table
// read. Nothing of the live database changes; a failure leaves nothing behind.
Hazirlik prepareRestore(AppContext &context, const QString &file, const Progress &progress = {},
                        const StepHook &hook = {});
// Drops a prepared restore the user did not confirm.
void discardRestore(AppContext &context, const Hazirlik &hazirlik);
// Puts a prepared restore in the live one's place. The live one is taken down for good
// first, which fails while anybody else is attached. A company backup becomes the
// logged-in company's database (its DATA_YOL names the new one); a catalogue backup
// takes the name FIRMA.FDB, the old file moving aside (local data folders only). Each
// step is recorded in the restore journal before it runs. The program's own attachment
// is closed on the way: closed is set, and the caller ends the program. Returns the
// name of the database now in use.
QString switchRestore(AppContext &context, const Hazirlik &hazirlik, bool &closed, const StepHook &hook = {});

// The restore journal: beside the catalogue in a local data folder, in the settings
// folder for a server folder.
QString journalPath(const AppContext &context);
// Finishes or undoes the restore a kill or a failure left half way, before the
// catalogue is opened: the company then opens on its old database or on the verified
// new one, and half-made databases are gone. Returns what to tell the user; empty when
// nothing was pending.
QString recoverRestore(const AppContext &context);

} // namespace yedek
} // namespace kasiva
