#include "spreadsheet_reader.h"

#include "spreadsheet_wire.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace kasiva {

namespace {

const QString kProgramName = QStringLiteral("kasiva-tablo-okuyucu");
// The reader's own exit codes (tablo_okuyucu.cpp).
constexpr int kReaderUnreadable = 2;
constexpr int kReaderOutOfMemory = 3;

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString unreadable(const QString &path, const QString &reason)
{
    return QStringLiteral("Dosya okunamadı: %1\n(%2)").arg(QDir::toNativeSeparators(path), reason);
}

// Beside the running program, as installed; else where the build put it, for the tests
// and the benchmarks, which run from folders of their own.
QString readerProgram()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + kProgramName;
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef KASIVA_TABLO_OKUYUCU_BUILD_PATH
    const QString built = QStringLiteral(KASIVA_TABLO_OKUYUCU_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

struct Run {
    QByteArray output;
    // Empty when the reader ended of itself; else why it was stopped.
    QString stopped;
};

// Runs the reader under the limits and gathers what it writes; a reader that outlives the
// waiting time or writes too much is killed.
Run runReader(QProcess &process, const SpreadsheetReader::Limits &limits)
{
    Run run;
    const QDeadlineTimer deadline(limits.waitMilliseconds);
    const auto stop = [&](const QString &why) {
        process.kill();
        process.waitForFinished(-1);
        run.stopped = why;
        return run;
    };
    for (;;) {
        run.output += process.readAllStandardOutput();
        if (run.output.size() > limits.outputBytes)
            return stop(QStringLiteral("okuyucunun çıktısı %1 MB sınırını aştı").arg(limits.outputBytes >> 20));
        if (process.state() == QProcess::NotRunning)
            return run;
        if (deadline.hasExpired())
            return stop(QStringLiteral("okuma %1 saniyede bitmedi").arg(limits.waitMilliseconds / 1000.0));
        // Returns at the first bytes, so the output is never much past its limit; false
        // also when the reader has closed its output but not yet ended.
        if (!process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
}

// Why the reader ended as it did, when that was not with a readable answer.
QString endingReason(const QProcess &process, const SpreadsheetReader::Limits &limits)
{
    if (process.exitStatus() == QProcess::CrashExit) {
        const int signal = process.exitCode();
        if (signal == SIGXCPU || signal == SIGKILL)
            return QStringLiteral("okuma işlemci süresi sınırını (%1 saniye) aştı").arg(limits.cpuSeconds);
        return QStringLiteral("okuyucu program dosyayı okurken çöktü (sinyal %1)").arg(signal);
    }
    if (process.exitCode() == kReaderOutOfMemory)
        return QStringLiteral("okuma bellek sınırını (%1 MB) aştı").arg(limits.memoryBytes >> 20);
    return QStringLiteral("okuyucu program beklenmedik biçimde bitti (çıkış kodu %1)").arg(process.exitCode());
}

} // namespace

bool SpreadsheetReader::open(const QString &path, QString *error)
{
    m_cells = spreadsheet::SheetCells();
    if (!QFileInfo::exists(path))
        return failWith(error, QStringLiteral("Dosya bulunamadı: %1").arg(QDir::toNativeSeparators(path)));
    const QString program = m_limits.program.isEmpty() ? readerProgram() : m_limits.program;
    if (program.isEmpty())
        return failWith(error, unreadable(path, QStringLiteral("okuyucu program %1 bulunamadı").arg(kProgramName)));

    QProcess process;
    process.setProgram(program);
    process.setArguments({path});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Set between fork and exec, so the limits hold from the reader's first instruction.
    const auto memory = rlim_t(m_limits.memoryBytes);
    const auto cpu = rlim_t(m_limits.cpuSeconds);
    process.setChildProcessModifier([memory, cpu] {
        const rlimit address {memory, memory};
        const rlimit processor {cpu, cpu + 1};
        const rlimit core {0, 0};
        setrlimit(RLIMIT_AS, &address);
        setrlimit(RLIMIT_CPU, &processor);
        setrlimit(RLIMIT_CORE, &core);
    });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return failWith(error,
                        unreadable(path, QStringLiteral("okuyucu program başlatılamadı: ") + process.errorString()));
    const Run run = runReader(process, m_limits);
    if (!run.stopped.isEmpty())
        return failWith(error, unreadable(path, run.stopped));
    const bool exited = process.exitStatus() == QProcess::NormalExit;
    if (!exited || (process.exitCode() != 0 && process.exitCode() != kReaderUnreadable))
        return failWith(error, unreadable(path, endingReason(process, m_limits)));

    spreadsheet::SheetCells cells;
    QString text;
    const spreadsheet::wire::Decoded decoded = spreadsheet::wire::decode(run.output, &cells, &text);
    if (decoded == spreadsheet::wire::Decoded::Garbage)
        return failWith(error, unreadable(path, QStringLiteral("okuyucu programın yanıtı geçersiz: ") + text));
    if ((decoded == spreadsheet::wire::Decoded::Cells) != (process.exitCode() == 0))
        return failWith(
            error,
            unreadable(path, QStringLiteral("okuyucu programın yanıtı geçersiz: yanıt çıkış koduyla uyuşmuyor")));
    if (decoded == spreadsheet::wire::Decoded::Error)
        return failWith(error, text);
    m_cells = std::move(cells);
    return true;
}

} // namespace kasiva
