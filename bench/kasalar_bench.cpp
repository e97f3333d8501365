// Several tills on one company database through the Firebird server, as a shop with
// more than one till runs.
//
// For 1, 2 and 3 tills, a fresh company database is made on the server (forced writes
// as the program ships them: on) with a few hundred products, and that many till
// programs without a screen (kasa_dongusu) are started on it. Each posts the same
// number of sales of 1 to 5 lines, cash or card, none parked or recalled: the posting
// is what is measured. They wait on standard input until all are ready and are
// started with one line each at the same moment. Every posting's time comes from the
// till's own "FIS" line; the round's wall time runs from the start to the last "BITTI".
//
// The tills share one row: the receipt counter, drawn last in the posting and held
// until its commit. So each round also measures, from this process on the same
// database, how long a posting holds that row at least (the draw, the stamping of the
// movements and the commit) and how long a commit alone takes: with forced writes on,
// a commit waits for the disk, and the counter lets one posting commit at a time. The
// CPU of the machine (2 cores for the server and all tills), of the server and of the
// tills over the round tell whether the processor was the limit instead. Last, three
// tills each on a company database of its own carry the same load with no counter to
// share: what the counter costs three tills is the difference to the third round.

#include "kasalar_bench.h"

#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "ortak.h"
#include "query.h"
#include "schema_migration.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kasiva::bench {

namespace {

constexpr int kMostTills = 3;
constexpr int kBenchProducts = 300;
constexpr int kHoldRounds = 200;
constexpr qint64 kReadyTimeoutMs = 60000;
constexpr qint64 kRoundTimeoutMs = 540000;
// Runs the event loop until `done` holds or the time is up; false when it did not hold.
bool waitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || timer.hasExpired(timeoutMs))
            loop.quit();
    });
    tick.start(20);
    loop.exec();
    return done();
}

// The server's process: the one named "firebird" that has `file` open, with the open
// file's descriptor; {0, -1} when not found (another user's server, no permission).
std::pair<pid_t, int> serverHolding(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "firebird")
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
                return {pid, fd.toInt()};
        }
    }
    return {0, -1};
}

// Whether the server opened the file with O_DSYNC (how the engine carries out forced
// writes): 1 or 0, -1 when it cannot be seen.
int serverOpenedSynced(pid_t pid, int fd)
{
    if (pid == 0)
        return -1;
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("flags:"))
            return (line.mid(6).trimmed().toUInt(nullptr, 8) & O_DSYNC) ? 1 : 0;
    }
    return -1;
}

// ---------------------------------------------------------------- the company database

ConnectionParams serverParams(const QString &file)
{
    return ConnectionParams(kHost + QLatin1Char(':') + file, QStringLiteral("SYSDBA"), serverPassword());
}

// A fresh company at `file` on the server: the program's schema, a few hundred
// products with kuruş in their prices, and the settings row with the receipt counter.
ConnectionParams newCompany(const QString &file, bool forcedWrites)
{
    const ConnectionParams params = serverParams(file);
    // Forced writes go into the header as the database is made, as the setup tool does
    // with its default options (CreateOptions{}: forced writes on).
    CreateOptions options;
    options.forcedWrites = forcedWrites;
    setup::createDatabase(params, setup::companyScript(), options);
    Database db;
    db.open(params);
    migrate(db, SchemaKind::Company, MigrationOptions {false});
    // Raw script statements: the loop's variable is not a parameter.
    db.executeScript(
        QStringLiteral("set term ^ ;\n"
                       "execute block as declare i integer = 1; begin "
                       "while (i <= %1) do begin "
                       "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KISAYOL) values "
                       "(:i, 'Ürün ' || :i, '869' || lpad(:i, 10, '0'), 'ADET', mod(:i, 97) + 1, "
                       "mod(:i * 137, 4000) / 100.00 + 0.05, 0); "
                       "i = i + 1; end end^\n"
                       "set term ; ^\n"
                       "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000');")
            .arg(kBenchProducts));
    db.close();
    return params;
}

// Checks the forced-writes setting as the engine reports it (MON$FORCED_WRITES) and,
// where this process may look, as the server opened the file; says both.
void checkForcedWrites(const ConnectionParams &params, const QString &file, bool wanted)
{
    Database db;
    db.open(params);
    Transaction tr(&db, QStringLiteral("bench"), Transaction::Mode::ReadOnly);
    const bool engine = Query::scalar(&tr, QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt() == 1;
    tr.commit();
    const auto [pid, fd] = serverHolding(file);
    const int synced = serverOpenedSynced(pid, fd);
    db.close();
    const auto shown = [](int value) {
        return value < 0 ? QStringLiteral("?") : value ? QStringLiteral("açık") : QStringLiteral("kapalı");
    };
    say(QStringLiteral("  zorunlu yazma: veritabanı oluşturulurken isc_dpb_force_write=%1 (CreateOptions); "
                       "motor MON$FORCED_WRITES=%2, sunucu dosyayı O_DSYNC ile açmış: %3")
            .arg(wanted ? 1 : 0)
            .arg(shown(engine ? 1 : 0), shown(synced)));
    if (engine != wanted || (synced >= 0 && (synced == 1) != wanted))
        throw BenchError(QStringLiteral("Zorunlu yazma istenen gibi değil."));
}

// --------------------------------------------------------------------------- the CPU

struct CpuSnapshot {
    qint64 busyTicks = 0;
    qint64 ioWaitTicks = 0;
    qint64 allTicks = 0;
    qint64 serverTicks = -1;
    double childSeconds = 0;
};

CpuSnapshot cpuNow(pid_t server)
{
    CpuSnapshot snapshot;
    QFile stat(QStringLiteral("/proc/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // cpu user nice system idle iowait irq softirq steal ...
        const QList<QByteArray> f = stat.readLine().simplified().split(' ');
        for (int i = 1; i < f.size() && i <= 8; ++i) {
            const qint64 ticks = f.at(i).toLongLong();
            snapshot.allTicks += ticks;
            if (i == 5)
                snapshot.ioWaitTicks = ticks;
            else if (i != 4)
                snapshot.busyTicks += ticks;
        }
    }
    if (server != 0) {
        QFile own(QStringLiteral("/proc/%1/stat").arg(server));
        if (own.open(QIODevice::ReadOnly)) {
            // Past the command's closing parenthesis: state is field 3, utime 14, stime 15.
            const QByteArray text = own.readAll();
            const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (f.size() > 12)
                snapshot.serverTicks = f.at(11).toLongLong() + f.at(12).toLongLong();
        }
    }
    rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    snapshot.childSeconds = double(children.ru_utime.tv_sec + children.ru_stime.tv_sec)
        + double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
    return snapshot;
}

// ------------------------------------------------------------------------- the tills

QString tillProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // Beside the bench, or in the tests folder of the build the bench belongs to.
    const QStringList candidates {here.filePath(QStringLiteral("kasa_dongusu")),
                                  here.filePath(QStringLiteral("tests/kasa_dongusu")),
                                  here.filePath(QStringLiteral("../tests/kasa_dongusu")),
                                  QDir::current().filePath(QStringLiteral("build/tests/kasa_dongusu"))};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    throw BenchError(QStringLiteral("kasa_dongusu bulunamadı (%1).").arg(candidates.join(QStringLiteral(", "))));
}

// What the tills of a round said.
struct RoundLog {
    std::vector<double> postingMs;
    QStringList unreadable;
    int ready = 0;
    int finished = 0;
    qint64 lastFinishMs = -1;
    QElapsedTimer sinceStart;
};

// One till program, its lines read into the round's log as they come.
class TillRun {
public:
    TillRun(RoundLog &log, const QString &program, const ConnectionParams &params, int kasa, int sales)
        : m_log(log)
        , m_kasa(kasa)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start(program,
                        {params.path, QString::number(kasa), QString::number(1000 + kasa), QString::number(sales),
                         QStringLiteral("--kullanici"), params.user, QStringLiteral("--sifre"), params.password,
                         QStringLiteral("--bekletme"), QStringLiteral("0"), QStringLiteral("--cagirma"),
                         QStringLiteral("0"), QStringLiteral("--satir"), QStringLiteral("1-5"),
                         QStringLiteral("--bekle")});
    }
    ~TillRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    TillRun(const TillRun &) = delete;
    TillRun &operator=(const TillRun &) = delete;

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool ready() const { return m_ready; }
    bool finished() const { return m_finished; }
    int posted() const { return m_posted; }
    // The one line that starts the sales; no second one, which would stop them.
    void go() { m_process.write("\n"); }
    // After "BITTI": ends the program's standard input and waits for it to exit.
    bool end()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
        readLines();
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    QString failure() const
    {
        return QStringLiteral("kasa %1: çıkış %2, %3").arg(m_kasa).arg(m_process.exitCode()).arg(m_errors.trimmed());
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QStringList f = line.split(u' ');
            if (f.value(0) == QLatin1String("HAZIR")) {
                m_ready = true;
                ++m_log.ready;
            } else if (f.value(0) == QLatin1String("FIS") && f.size() == 6) {
                m_log.postingMs.push_back(f.at(4).toDouble());
                ++m_posted;
            } else if (f.value(0) == QLatin1String("BITTI")) {
                m_finished = true;
                ++m_log.finished;
                m_log.lastFinishMs = std::max(m_log.lastFinishMs, m_log.sinceStart.elapsed());
            } else {
                m_log.unreadable << line;
            }
        }
    }

    RoundLog &m_log;
    int m_kasa;
    QProcess m_process;
    QString m_errors;
    bool m_ready = false;
    bool m_finished = false;
    int m_posted = 0;
};

struct RoundResult {
    double salesPerSecond = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    double wallSeconds = 0;
};

// Till k posts on companies[k - 1]: all on one database as a shop runs, or each on its
// own to take the shared receipt counter out of the round.
RoundResult runRound(const QString &program, const std::vector<ConnectionParams> &companies, int sales, pid_t server)
{
    const int tills = int(companies.size());
    RoundLog log;
    std::vector<std::unique_ptr<TillRun>> runs;
    for (int kasa = 1; kasa <= tills; ++kasa)
        runs.push_back(std::make_unique<TillRun>(log, program, companies[size_t(kasa - 1)], kasa, sales));
    const auto allReadyOrOneEnded = [&] {
        return log.ready == tills
            || std::any_of(runs.begin(), runs.end(), [](const auto &run) { return !run->ready() && !run->running(); });
    };
    waitUntil(allReadyOrOneEnded, kReadyTimeoutMs);
    for (const auto &run : runs) {
        if (!run->ready())
            throw BenchError(QStringLiteral("Kasa hazır olmadı: %1").arg(run->failure()));
    }

    const CpuSnapshot before = cpuNow(server);
    log.sinceStart.start();
    for (const auto &run : runs)
        run->go();
    const auto allFinishedOrOneEnded = [&] {
        return log.finished == tills || std::any_of(runs.begin(), runs.end(), [](const auto &run) {
                   return !run->finished() && !run->running();
               });
    };
    waitUntil(allFinishedOrOneEnded, kRoundTimeoutMs);
    CpuSnapshot after = cpuNow(server);
    for (const auto &run : runs) {
        if (!run->finished() || !run->end() || run->posted() != sales)
            throw BenchError(
                QStringLiteral("Kasa satışlarını bitirmedi (%1 satış): %2").arg(run->posted()).arg(run->failure()));
    }
    if (!log.unreadable.isEmpty())
        throw BenchError(QStringLiteral("Okunamayan satırlar: %1").arg(log.unreadable.join(QStringLiteral(" | "))));
    after.childSeconds = cpuNow(server).childSeconds;

    RoundResult result;
    result.wallSeconds = double(log.lastFinishMs) / 1000.0;
    result.salesPerSecond = double(tills * sales) / result.wallSeconds;
    result.p50 = percentile(log.postingMs, 0.50);
    result.p99 = percentile(log.postingMs, 0.99);
    result.max = percentile(log.postingMs, 1.0);

    const double ticks = double(after.allTicks - before.allTicks);
    const double tickSeconds = double(sysconf(_SC_CLK_TCK));
    const int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
    const QString serverCpu = before.serverTicks < 0 || after.serverTicks < 0
        ? QStringLiteral("?")
        : QString::number(double(after.serverTicks - before.serverTicks) / tickSeconds, 'f', 1);
    say(QStringLiteral("  %1 kasa × %2 satış: duvar_s=%3 fis_p50_ms=%4 fis_p99_ms=%5 fis_max_ms=%6 sps=%7")
            .arg(tills)
            .arg(sales)
            .arg(result.wallSeconds, 0, 'f', 2)
            .arg(ms(result.p50), ms(result.p99), ms(result.max))
            .arg(result.salesPerSecond, 0, 'f', 2));
    say(QStringLiteral("  işlemci (%1 çekirdek): dolu=%2% iowait=%3% sunucu_cpu_s=%4 kasalar_cpu_s=%5")
            .arg(cores)
            .arg(ticks > 0 ? 100.0 * double(after.busyTicks - before.busyTicks) / ticks : 0.0, 0, 'f', 0)
            .arg(ticks > 0 ? 100.0 * double(after.ioWaitTicks - before.ioWaitTicks) / ticks : 0.0, 0, 'f', 0)
            .arg(serverCpu)
            .arg(after.childSeconds - before.childSeconds, 0, 'f', 1));
    return result;
}

// ------------------------------------------------------------- the receipt counter

// The least a posting holds the receipt counter, measured alone from this process: from
// the counter's update (as drawReceiptNumber makes it) through the stamping of a
// three-line sale's movements to the end of the commit; and the commit alone.
void measureCounterHold(const ConnectionParams &params)
{
    Database db;
    db.open(params);
    Transaction tr(&db, QStringLiteral("bench"));
    std::vector<double> holds;
    std::vector<double> commits;
    const QString mark = QStringLiteral("#bench");
    for (int round = 0; round < kHoldRounds; ++round) {
        for (int line = 0; line < 3; ++line)
            Query::exec(&tr,
                        QStringLiteral("insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, "
                                       "GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO, KASA_NO) values (1, current_date, "
                                       "'12:00:00', 1, 2.5, 2.5, 2, 1, :M, 9)"),
                        {{QStringLiteral("M"), mark}});
        QElapsedTimer timer;
        timer.start();
        Query counter(&tr,
                      QStringLiteral("UPDATE TANIMLAR SET FIS_NO = FIS_NO WHERE ID = (SELECT MIN(ID) FROM "
                                     "TANIMLAR) RETURNING ID, FIS_NO"));
        counter.execute();
        if (!counter.next())
            throw BenchError(QStringLiteral("TANIMLAR satırı yok."));
        const QVariant id = counter.value(0);
        const QString number = QStringLiteral("B%1").arg(round, 5, 10, QLatin1Char('0'));
        Query::exec(&tr, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :F WHERE ID = :ID"),
                    {{QStringLiteral("F"), number}, {QStringLiteral("ID"), id}});
        Query::exec(&tr, QStringLiteral("UPDATE STOK_HAREKET SET EVRAK_NO = :F WHERE EVRAK_NO = :M"),
                    {{QStringLiteral("F"), number}, {QStringLiteral("M"), mark}});
        QElapsedTimer commitTimer;
        commitTimer.start();
        tr.commit();
        commits.push_back(double(commitTimer.nsecsElapsed()) / 1e6);
        holds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    db.close();
    const double hold = percentile(holds, 0.5);
    say(QStringLiteral("  sayaç satırı tek başına: tutma_p50_ms=%1 tutma_p99_ms=%2 commit_p50_ms=%3 "
                       "(sayaç bir anda bir satışa: en çok %4 satış/s)")
            .arg(ms(hold), ms(percentile(holds, 0.99)), ms(percentile(commits, 0.5)))
            .arg(hold > 0 ? 1000.0 / hold : 0.0, 0, 'f', 0));
}

} // namespace

int runKasalar(const QString &folder, const KasalarAyarlari &ayarlar)
{
    QElapsedTimer total;
    total.start();
    try {
        const QString program = tillProgram();
        say(QStringLiteral("kasa programı: %1").arg(program));
        Server server;
        QDir().mkpath(folder);
        QTemporaryDir work(QDir(folder).filePath(QStringLiteral("kasalar-XXXXXX")));
        if (!work.isValid())
            throw BenchError(QStringLiteral("Çalışma klasörü açılamadı: %1").arg(folder));
        // The server reads and writes the files as its own user.
        QFile::setPermissions(work.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        std::vector<RoundResult> results;
        for (int tills = 1; tills <= kMostTills; ++tills) {
            const QString file = QDir(work.path()).filePath(QStringLiteral("KASALAR%1.Fdb").arg(tills));
            say(QStringLiteral("%1 kasa: yeni şirket veritabanı %2:%3, %4 ürün")
                    .arg(tills)
                    .arg(kHost, file)
                    .arg(kBenchProducts));
            const ConnectionParams params = newCompany(file, ayarlar.zorunluYazma);
            checkForcedWrites(params, file, ayarlar.zorunluYazma);
            // Attached now, so the server holding the file can be found for its CPU time.
            Database watch;
            watch.open(params);
            const pid_t serverPid = serverHolding(file).first;
            results.push_back(
                runRound(program, std::vector<ConnectionParams>(size_t(tills), params), ayarlar.satis, serverPid));
            watch.close();
            measureCounterHold(params);
        }
        // The same load as the last round with nothing shared but the server and the
        // machine: what three tills lose to the receipt counter is the difference.
        say(QStringLiteral("karşılaştırma: %1 kasa, her biri kendi şirket veritabanında (ortak sayaç yok)")
                .arg(kMostTills));
        std::vector<ConnectionParams> own;
        for (int kasa = 1; kasa <= kMostTills; ++kasa) {
            const QString file = QDir(work.path()).filePath(QStringLiteral("AYRI%1.Fdb").arg(kasa));
            own.push_back(newCompany(file, ayarlar.zorunluYazma));
        }
        Database watch;
        watch.open(own.front());
        runRound(program, own, ayarlar.satis,
                 serverHolding(QDir(work.path()).filePath(QStringLiteral("AYRI1.Fdb"))).first);
        watch.close();
        for (int tills = 1; tills <= kMostTills; ++tills)
            say(QStringLiteral("kasa%1 sps=%2 p99_ms=%3")
                    .arg(tills)
                    .arg(results[size_t(tills - 1)].salesPerSecond, 0, 'f', 2)
                    .arg(ms(results[size_t(tills - 1)].p99)));
        const double speedUp = results.back().salesPerSecond / results.front().salesPerSecond;
        const double p99Growth = results.back().p99 / results.front().p99;
        say(QStringLiteral("hedef: sps kasa3/kasa1=%1 (>= 1.50 %2), p99 kasa3/kasa1=%3 (<= 2.00 %4)")
                .arg(ratio(speedUp), speedUp >= 1.5 ? QStringLiteral("tuttu") : QStringLiteral("tutmadı"),
                     ratio(p99Growth), p99Growth <= 2.0 ? QStringLiteral("tuttu") : QStringLiteral("tutmadı")));
    } catch (const BenchError &error) {
        say(QStringLiteral("HATA: %1").arg(QString::fromStdString(error.what())));
        return 1;
    } catch (const DbError &error) {
        say(QStringLiteral("HATA: %1 %2").arg(error.message(), error.sql()));
        return 1;
    }
    say(QStringLiteral("toplam süre: %1 s").arg(double(total.elapsed()) / 1000.0, 0, 'f', 1));
    return 0;
}

} // namespace kasiva::bench
