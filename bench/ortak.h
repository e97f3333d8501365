#pragma once

#include "database.h"

#include <QString>

#include <stdexcept>
#include <vector>

// What the benchmarks share: the cached bench database, output and percentiles.
namespace kasiva::bench {

constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;

// What a bench stops with: the message is printed and the run ends with a failure.
class BenchError : public std::runtime_error {
public:
    explicit BenchError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// One line on standard output, flushed at once so that a long run can be followed.
void say(const QString &text);

// Every message box the program tries to show is kept instead of shown; throwIfMessages
// then ends the measurement that met one (BenchError): it would wait for a cashier.
void collectMessages();
void throwIfMessages(const QString &during);

// The barcode of product `id` in the bench database ("869" and ten digits).
QString barcodeOf(int id);

// `count` barcodes of random products, the same for the same seed.
std::vector<QString> sampleBarcodes(int count, quint32 seed);

// The value below which the fraction p of the values lies (nearest rank); 0 when empty.
double percentile(std::vector<double> values, double p);

// Milliseconds with three decimals, ratios with two: the form of every result line.
QString ms(double value);
QString ratio(double value);

// The company database with 100,000 products and 1,000,000 movements in `folder`
// (BENCH.Fdb beside the catalogue FIRMA.FDB), built on first use with forced writes
// off (the build is throw-away work). Returns the company file's path.
QString prepareFolder(const QString &folder);

// Sets the forced-writes flag in the database header, as gfix -write does. Called while
// nothing else is attached, so the next attachment opens the file the new way.
void setForcedWritesFlag(const QString &path, bool on);

// Brings a database to the program's schema version, as the login does with a real
// data folder, without the backup copy (bench files are throw-away).
void bringUpToDate(const QString &path, bool company);

// Copies `from` to `to`, replacing what was there.
void copyOver(const QString &from, const QString &to);

// Puts a file's pages on disk, so that a measurement does not pay for the copy's writes.
void syncToDisk(const QString &path);

// Fresh copies of the bench database for measurements that write: the cache brought up
// to date once in the work folder (as `pristineName`; its products keep their IDs and new
// ones follow them), then copied for every run with forced writes on, as a shop's data
// folder runs.
class WritableCopies {
public:
    WritableCopies(const QString &company, const QString &workFolder, const QString &pristineName);
    // A new copy at `name` in the work folder, on disk.
    QString fresh(const QString &name) const;

private:
    QString m_folder;
    QString m_pristine;
};

// A copy of the bench database for figures that only read, at `name` in `workFolder`,
// brought up to date and opened; nothing else has it open, and it goes with the object.
// The cached database itself is never opened: every bench starts from it as it was built.
class ReadCopy {
public:
    ReadCopy(const QString &company, const QString &workFolder, const QString &name);
    ~ReadCopy();
    ReadCopy(const ReadCopy &) = delete;
    ReadCopy &operator=(const ReadCopy &) = delete;
    Database &db() { return m_db; }

private:
    QString m_path;
    Database m_db;
};

// The Firebird server the benchmarks that need one attach through, on this machine only.
inline const QString kHost = QStringLiteral("127.0.0.1");
QString serverPassword();

// The server through scripts/fb-server.sh: one that answers already is used as it is
// and left running; one this object started is stopped when it goes.
class Server {
public:
    Server();
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

private:
    static void script(const QString &command);

    bool m_started = false;
};

} // namespace kasiva::bench
