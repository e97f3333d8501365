/*
 * Builds and caches the bench database, makes migrated copies of it, and holds the helpers the
 * benches share for output, sampling and percentiles. prepareFolder builds the catalogue and
 * company file only when the company file is missing, and WritableCopies and ReadCopy work on
 * copies of that file. Each file that takes time to make is written under a ".yapim" name and
 * renamed when complete. Server starts the Firebird server through a script unless one already
 * answers, and the message helpers turn any dialog the program would show into a BenchError.
 */
#include "ortak.h"

#include "messages.h"

#include "data_folder.h"
#include "database.h"
#include "fb_api.h"
#include "query.h"
#include "schema_migration.h"
#include "transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <firebird/Interface.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace kasiva::bench {

namespace {

// Product IDs run 1..kProducts, with barcodes in the form barcodeOf makes. Movement i points at
// product mod(i * 7919, kProducts) + 1, so i = 1 gives 7920 and every ID stays in range. Movements
// are dated 0 to 364 days before today, and GIRIS_CIKIS alternates between 1 and 2 by parity. The
// last two statements add one TANIMLAR row and one OZEL_BARKOD row.
void fillCompany(const QString &path)
{
    Database db;
    db.open(ConnectionParams(path));
    // Raw script statements: the loops' variables are not parameters.
    db.executeScript(
        QStringLiteral(
            "set term ^ ;\n"
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KISAYOL) values "
            "(:i, 'Ürün ' || :i, '869' || lpad(:i, 10, '0'), 'ADET', mod(:i, 97) + 1, mod(:i, 97) + 2.5, 0); "
            "i = i + 1; end end^\n"
            "execute block as declare i integer = 1; begin "
            "while (i <= %2) do begin "
            "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, EVRAK_NO) values "
            "(mod(:i * 7919, %1) + 1, dateadd(-mod(:i, 365) day to current_date), '12:00:00', 1, 2.5, "
            "mod(:i, 2) + 1, 2, lpad(mod(:i, 100000), 6, '0')); "
            "i = i + 1; end end^\n"
            "set term ; ^\n"
            "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000');\n"
            "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) "
            "values (27, 1, 5, 5, 3);")
            .arg(kProducts)
            .arg(kMovements));
    db.close();
}

// The catalogue is recreated on every build with one user, "kasiyer", the user the till bench
// locates at login. The company file is made and filled under its unfinished name, and the rename
// is the only step that gives it the name prepareFolder looks for.
void build(const QString &folder, const QString &catalogue, const QString &company)
{
    QDir().mkpath(folder);
    say(QStringLiteral("Veritabanı hazırlanıyor: %1 ürün, %2 hareket ...").arg(kProducts).arg(kMovements));
    QElapsedTimer timer;
    timer.start();
    // An interrupted build leaves no file that looks finished: the company file gets
    // its name only when it is full.
    const QString unfinished = company + QStringLiteral(".yapim");
    QFile::remove(catalogue);
    QFile::remove(unfinished);
    const CreateOptions fast {8192, false};
    setup::createDatabase(ConnectionParams(catalogue), setup::catalogueScript(), fast);
    {
        Database db;
        db.open(ConnectionParams(catalogue));
        Transaction tr(&db, QStringLiteral("bench"));
        Query::exec(&tr,
                    QStringLiteral("insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) "
                                   "values ('kasiyer', 'False', 'Kasiyer')"));
        tr.commit();
    }
    setup::createDatabase(ConnectionParams(unfinished), setup::companyScript(), fast);
    fillCompany(unfinished);
    QFile::rename(unfinished, company);
    say(QStringLiteral("Hazır (%1 s).").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
}

} // namespace

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString barcodeOf(int id)
{
    // The id is padded with zeros to ten decimal digits, so id 7 gives "8690000000007", the same
    // text fillCompany writes into BARKOD.
    return QStringLiteral("869%1").arg(id, 10, 10, QLatin1Char('0'));
}

std::vector<QString> sampleBarcodes(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<QString> codes;
    codes.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        codes.push_back(barcodeOf(random.bounded(1, kProducts + 1)));
    return codes;
}

// The vector is taken by value, so sorting leaves the caller's data as it was. The index is
// p·(n−1) rounded to nearest: for 500 values and p = 0.99, 494.01 + 0.5 gives index 494; for three
// values and p = 0.5 it gives index 1, the median. The min keeps a p above 1 on the last element.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

QString ms(double value)
{
    return QString::number(value, 'f', 3);
}

QString ratio(double value)
{
    return QString::number(value, 'f', 2);
}

QString prepareFolder(const QString &folder)
{
    const QString catalogue = QDir(folder).filePath(QStringLiteral("FIRMA.FDB"));
    const QString company = QDir(folder).filePath(QStringLiteral("BENCH.Fdb"));
    // Only the company file's existence decides; when it is missing, build recreates the catalogue
    // beside it too.
    if (!QFileInfo::exists(company))
        build(folder, catalogue, company);
    return company;
}

void setForcedWritesFlag(const QString &path, bool on)
{
    const QByteArray file = path.toUtf8();
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IXpbBuilder *dpb = fb::util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        try {
            dpb->insertString(status, isc_dpb_user_name, "SYSDBA");
            // With Engine12 as the only provider, the file is attached by the engine in this
            // process rather than through a server.
            dpb->insertString(status, isc_dpb_config, "Providers=Engine12");
            dpb->insertInt(status, isc_dpb_force_write, on ? 1 : 0);
            Firebird::IAttachment *attachment = fb::provider()->attachDatabase(
                status, file.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
            // The attachment exists only to carry isc_dpb_force_write and is detached at once. The
            // builder is disposed on both the error path and the normal path.
            attachment->detach(status);
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    });
}

void bringUpToDate(const QString &path, bool company)
{
    Database db;
    db.open(ConnectionParams(path));
    migrate(db, company ? SchemaKind::Company : SchemaKind::Catalogue, MigrationOptions {false});
    // Closed before returning, so later steps such as setForcedWritesFlag do not meet this
    // connection on the file.
    db.close();
}

void copyOver(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so the old target is removed first. A copy
    // that still fails throws with the target's path.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw BenchError(QStringLiteral("Kopyalanamadı: %1").arg(to));
}

void syncToDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw BenchError(QStringLiteral("Diske yazılamadı: %1").arg(path));
}

WritableCopies::WritableCopies(const QString &company, const QString &workFolder, const QString &pristineName)
    : m_folder(workFolder)
    , m_pristine(QDir(workFolder).filePath(pristineName))
{
    QDir().mkpath(workFolder);
    // A pristine file left by an earlier construction is reused as it is, neither rebuilt nor
    // migrated again.
    if (QFile::exists(m_pristine))
        return;
    // An interrupted preparation leaves no file that looks finished.
    const QString unfinished = m_pristine + QStringLiteral(".yapim");
    copyOver(company, unfinished);
    bringUpToDate(unfinished, true);
    // The bench fills STOK with its own IDs; new products continue after them.
    Database db;
    db.open(ConnectionParams(unfinished));
    Transaction tr(&db, QStringLiteral("bench"));
    // After the build, max(ID) is kProducts, so the generator is set to 100000 and
    // gen_id(GEN_STOK_ID, 1) then yields 100001. The read is committed before the script runs.
    const int last = Query::scalar(&tr, QStringLiteral("select max(ID) from STOK")).toInt();
    tr.commit();
    db.executeScript(QStringLiteral("set generator GEN_STOK_ID to %1;").arg(last));
    db.close();
    QFile::rename(unfinished, m_pristine);
}

QString WritableCopies::fresh(const QString &name) const
{
    // Each call overwrites any copy of the same name, so a reused name always starts from the
    // pristine state. Forced writes are set and the pages synced before anything else attaches.
    const QString copy = QDir(m_folder).filePath(name);
    copyOver(m_pristine, copy);
    setForcedWritesFlag(copy, true);
    syncToDisk(copy);
    return copy;
}

ReadCopy::ReadCopy(const QString &company, const QString &workFolder, const QString &name)
    : m_path(QDir(workFolder).filePath(name))
{
    // Migrated here, so that the figures are of the schema as the program has it now.
    QDir().mkpath(workFolder);
    copyOver(company, m_path);
    bringUpToDate(m_path, true);
    m_db.open(ConnectionParams(m_path));
}

ReadCopy::~ReadCopy()
{
    // Closed before it is removed, so the file is not deleted while this object still holds it
    // open.
    m_db.close();
    QFile::remove(m_path);
}

QString serverPassword()
{
    return qEnvironmentVariable("KASIVA_FB_PASSWORD", QStringLiteral("masterkey"));
}

namespace {

bool serverAnswers()
{
    QProcess probe;
    probe.start(QStringLiteral("fbsvcmgr"),
                {kHost + QStringLiteral(":service_mgr"), QStringLiteral("user"), QStringLiteral("SYSDBA"),
                 QStringLiteral("password"), serverPassword(), QStringLiteral("info_server_version")});
    // True only if fbsvcmgr ends within 10 s, normally and with exit code 0. A missing program or
    // a refused login makes it false.
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

Server::Server()
{
    // A server that already answers leaves m_started false, so the destructor will not stop it.
    if (serverAnswers()) {
        say(QStringLiteral("Firebird sunucusu zaten yanıt veriyor (%1): kullanılıyor, sonunda durdurulmayacak.")
                .arg(kHost));
        return;
    }
    script(QStringLiteral("start"));
    m_started = true;
    if (!serverAnswers())
        throw BenchError(QStringLiteral("Firebird sunucusu başlatıldı ama yanıt vermiyor."));
}

Server::~Server()
{
    if (!m_started)
        return;
    // A destructor must not throw, so a failed stop is only printed.
    try {
        script(QStringLiteral("stop"));
    } catch (const BenchError &error) {
        say(QString::fromStdString(error.what()));
    }
}

void Server::script(const QString &command)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("bash"), {QStringLiteral(KASIVA_FB_SERVER_SCRIPT), command});
    const bool finished = run.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(run.readAll()).split(u'\n', Qt::SkipEmptyParts))
        say(QStringLiteral("  fb-server.sh %1: %2").arg(command, line));
    // The script's output has been echoed line by line before this throw, so its own messages
    // appear before the error.
    if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        throw BenchError(QStringLiteral("scripts/fb-server.sh %1 başarısız.").arg(command));
}

namespace {

QStringList &shownMessages()
{
    // A function-local static, created on first use and shared by the handler and throwIfMessages
    // for the whole process.
    static QStringList texts;
    return texts;
}

} // namespace

void collectMessages()
{
    messages::setHandler([](const messages::Message &message) {
        // Each message is kept as "title: text", with " (detail)" appended only when detail is not
        // empty.
        shownMessages() << message.title + QStringLiteral(": ") + message.text
                + (message.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message.detail));
        return false;
    });
}

void throwIfMessages(const QString &during)
{
    if (shownMessages().isEmpty())
        return;
    const QString texts = shownMessages().join(QStringLiteral(" | "));
    // The list is cleared before the throw, so the next measurement starts with none. All pending
    // messages go into one error, joined with " | ".
    shownMessages().clear();
    throw BenchError(QStringLiteral("%1 sırasında ileti: %2").arg(during, texts));
}

} // namespace kasiva::bench
