#include "yedek.h"

#include "app_context.h"
#include "app_error.h"
#include "data_files.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "fb_api.h"
#include "query.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <ibase.h>

#include <vector>

namespace kasiva::yedek {

namespace {

using Firebird::IService;
using Firebird::IXpbBuilder;

constexpr int kBufferSize = 32 * 1024;

// Lengths in the service's answers are unsigned little-endian; the engine's own reader
// takes two bytes as signed, which turns a chunk over 32 KiB negative.
int length16(const unsigned char *p)
{
    return int(p[0]) | (int(p[1]) << 8);
}

// "host:/path" goes to that host's service manager, a plain path to the embedded engine's.
struct ServiceTarget {
    QByteArray manager;
    QByteArray path;
};

ServiceTarget targetOf(const ConnectionParams &params)
{
    if (!params.isRemote())
        return {QByteArrayLiteral("service_mgr"), QFile::encodeName(params.path)};
    const qsizetype colon = params.path.indexOf(u':');
    return {params.path.left(colon).toUtf8() + QByteArrayLiteral(":service_mgr"), params.path.mid(colon + 1).toUtf8()};
}

// One attachment to a service manager, detached when it goes.
class Service {
public:
    Service(const ConnectionParams &params, const QString &what)
        : m_what(what)
    {
        const ServiceTarget target = targetOf(params);
        m_path = target.path;
        m_service = fb::call(what, [&](auto *status) {
            IXpbBuilder *spb = fb::util()->getXpbBuilder(status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(status, isc_spb_user_name, params.user.toUtf8().constData());
            if (!params.password.isEmpty())
                spb->insertString(status, isc_spb_password, params.password.toUtf8().constData());
            IService *service = fb::provider()->attachServiceManager(
                status, target.manager.constData(), spb->getBufferLength(status), spb->getBuffer(status));
            spb->dispose();
            return service;
        });
    }
    ~Service()
    {
        if (!m_service)
            return;
        fb::Status status;
        try {
            m_service->detach(&status);
        } catch (const Firebird::FbException &) {
            m_service->release();
        }
    }
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    const QByteArray &path() const { return m_path; }

    // Starts an action; fill adds its items after the action tag.
    void start(unsigned char action, const std::function<void(Firebird::ThrowStatusWrapper *, IXpbBuilder *)> &fill)
    {
        fb::call(m_what, [&](auto *status) {
            IXpbBuilder *spb = fb::util()->getXpbBuilder(status, IXpbBuilder::SPB_START, nullptr, 0);
            spb->insertTag(status, action);
            fill(status, spb);
            m_service->start(status, spb->getBufferLength(status), spb->getBuffer(status));
            spb->dispose();
        });
    }

    // One round of the service's conversation.
    void query(const std::vector<unsigned char> &send, const std::vector<unsigned char> &receive,
               std::vector<unsigned char> &answer)
    {
        answer.assign(kBufferSize + 16, 0);
        fb::call(m_what, [&](auto *status) {
            m_service->query(status, unsigned(send.size()), send.empty() ? nullptr : send.data(),
                             unsigned(receive.size()), receive.data(), unsigned(answer.size()), answer.data());
        });
    }

    // Waits until an action without output has ended; its error, if any, is thrown.
    void waitForEnd()
    {
        std::vector<unsigned char> answer;
        for (;;) {
            query({}, {isc_info_svc_line}, answer);
            if (answer[0] != isc_info_svc_line)
                return;
            const int length = length16(&answer[1]);
            if (length == 0 && answer[3] == isc_info_end)
                return;
        }
    }

private:
    QString m_what;
    QByteArray m_path;
    IService *m_service = nullptr;
};

qint64 databaseSize(const ConnectionParams &params)
{
    if (!params.isRemote())
        return QFileInfo(params.path).size();
    try {
        Database database;
        database.open(params);
        Transaction tr(&database, QStringLiteral("size"), Transaction::Mode::ReadOnly);
        const qint64 size
            = Query::scalar(&tr, QStringLiteral("select MON$PAGE_SIZE * MON$PAGES from MON$DATABASE")).toLongLong();
        tr.commit();
        return size;
    } catch (const DbError &) {
        return 0;
    }
}

bool tell(const Progress &progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

ConnectionParams companyParams(const AppContext &context, const QString &dataYol)
{
    return ConnectionParams(datafiles::companyDatabasePath(context.db.dataFolder, dataYol), context.db.user,
                            context.db.password);
}

bool databaseAnswers(const ConnectionParams &params)
{
    try {
        Database probe;
        probe.open(params);
        probe.close();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

enum class Kind { Company, Catalogue };

// A restored database must be a company database or the catalogue: readable, with its
// version row and its tables, every row of every table read once, so that a damaged
// page shows here and not at the till.
Kind checkRestored(const ConnectionParams &params)
{
    Database database;
    database.open(params);
    Transaction tr(&database, QStringLiteral("check"), Transaction::Mode::ReadOnly);
    const auto present = [&tr](const QString &names) {
        return Query::scalar(
                   &tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in (%1)").arg(names))
            .toInt();
    };
    Kind kind;
    if (present(QStringLiteral("'STOK', 'STOK_HAREKET', 'TANIMLAR', 'SURUM'")) == 4)
        kind = Kind::Company;
    else if (present(QStringLiteral("'FIRMA_TANIM', 'KULLANICI', 'SURUM'")) == 3)
        kind = Kind::Catalogue;
    else
        throw AppError(QStringLiteral("Seçilen dosya bu programın bir veritabanı yedeği değil."));
    Query relations(&tr,
                    QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                   "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    relations.execute();
    QStringList names;
    while (relations.next())
        names << relations.value(0).toString();
    for (const QString &name : std::as_const(names))
        Query::scalar(&tr, QStringLiteral("select count(*) from \"%1\"").arg(name));
    tr.commit();
    database.close();
    return kind;
}

// The live database is taken down; this program has let go of it already.
void takeDown(const ConnectionParams &live, const ConnectionParams &restored)
{
    try {
        shutdownIfUnused(live);
    } catch (const DbError &error) {
        drop(restored);
        throw AppError(QStringLiteral("Veritabanını kullanan başka bağlantılar var; geri yükleme yapılmadı. "
                                      "Diğer kasaları kapatıp yeniden deneyin."),
                       error.message());
    }
}

// The catalogue has one fixed name: the restored file takes it, the old one moves aside.
QString swapCatalogue(AppContext &context, const ConnectionParams &restored, const QString &stamp, bool &closed)
{
    const ConnectionParams live = context.dmFirma->IBDatabase.params();
    if (live.isRemote()) {
        drop(restored);
        throw AppError(QStringLiteral("Firma listesi (FIRMA.FDB) sunucudaki yerine bu programdan konamaz: "
                                      "sunucuda gbak ile geri yükleyiniz."));
    }
    context.dmFirma->IBDatabase.close();
    closed = true;
    takeDown(live, restored);
    const QFileInfo info(live.path);
    const QString old
        = info.dir().filePath(info.completeBaseName() + QStringLiteral("_eski_") + stamp + u'.' + info.suffix());
    if (!QFile::rename(live.path, old)) {
        bringOnline(live);
        drop(restored);
        throw AppError(QStringLiteral("\"%1\" dosyasının adı değiştirilemedi; geri yükleme yapılmadı.")
                           .arg(QDir::toNativeSeparators(live.path)));
    }
    if (!QFile::rename(restored.path, live.path)) {
        QFile::rename(old, live.path);
        bringOnline(live);
        drop(restored);
        throw AppError(QStringLiteral("Geri yüklenen veritabanı \"%1\" adını alamadı; eski veritabanı yerinde.")
                           .arg(QDir::toNativeSeparators(live.path)));
    }
    return info.fileName();
}

} // namespace

void backup(const ConnectionParams &database, const QString &file, const Progress &progress)
{
    const QString what = QStringLiteral("yedekleme: %1").arg(database.path);
    const qint64 total = databaseSize(database);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Yedek dosyası yazılamıyor:\n%1").arg(QDir::toNativeSeparators(file)),
                       out.errorString());
    Service service(database, what);
    service.start(isc_action_svc_backup, [&](auto *status, IXpbBuilder *spb) {
        spb->insertString(status, isc_spb_dbname, service.path().constData());
        // The backup comes back to this program rather than to a file on the server's host.
        spb->insertString(status, isc_spb_bkp_file, "stdout");
    });
    std::vector<unsigned char> answer;
    qint64 done = 0;
    for (;;) {
        service.query({}, {isc_info_svc_to_eof}, answer);
        const unsigned char *p = answer.data();
        if (*p != isc_info_svc_to_eof)
            break;
        const int length = length16(p + 1);
        p += 3;
        if (length > 0 && out.write(reinterpret_cast<const char *>(p), length) != length)
            throw AppError(QStringLiteral("Yedek dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(file)),
                           out.errorString());
        p += length;
        done += length;
        if (!tell(progress, done, total)) {
            out.cancelWriting();
            throw AppError(QStringLiteral("Yedekleme durduruldu."));
        }
        if (length == 0 && *p != isc_info_truncated && *p != isc_info_data_not_ready)
            break;
    }
    if (done == 0)
        throw AppError(QStringLiteral("Yedek alınamadı: veritabanı hiç veri vermedi."));
    if (!out.commit())
        throw AppError(QStringLiteral("Yedek dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(file)),
                       out.errorString());
}

void restore(const QString &file, const ConnectionParams &target, const Progress &progress)
{
    const QString what = QStringLiteral("geri yükleme: %1").arg(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Yedek dosyası okunamıyor:\n%1").arg(QDir::toNativeSeparators(file)),
                       in.errorString());
    const qint64 total = in.size();
    // Refused before anything starts: the clean-up below must only ever remove what this restore made.
    if (target.isRemote() ? databaseAnswers(target) : QFileInfo::exists(target.path))
        throw AppError(QStringLiteral("\"%1\" veritabanı zaten var; üzerine geri yükleme yapılmaz.")
                           .arg(QDir::toNativeSeparators(target.path)));
    try {
        Service service(target, what);
        service.start(isc_action_svc_restore, [&](auto *status, IXpbBuilder *spb) {
            spb->insertString(status, isc_spb_bkp_file, "stdin");
            spb->insertString(status, isc_spb_dbname, service.path().constData());
            // Never over an existing database.
            spb->insertInt(status, isc_spb_options, isc_spb_res_create);
        });
        std::vector<unsigned char> send;
        std::vector<unsigned char> answer;
        int wanted = 0;
        qint64 done = 0;
        for (;;) {
            send.clear();
            if (wanted > 0) {
                QByteArray chunk = in.read(qMin(wanted, kBufferSize - 8));
                send.push_back(isc_info_svc_line);
                send.push_back(static_cast<unsigned char>(chunk.size() & 0xff));
                send.push_back(static_cast<unsigned char>((chunk.size() >> 8) & 0xff));
                send.insert(send.end(), chunk.cbegin(), chunk.cend());
                send.push_back(isc_info_end);
                done += chunk.size();
                if (!tell(progress, done, total))
                    throw AppError(QStringLiteral("Geri yükleme durduruldu."));
            }
            service.query(send, {isc_info_svc_stdin, isc_info_svc_line}, answer);
            wanted = 0;
            bool more = false;
            for (const unsigned char *p = answer.data(); *p != isc_info_end;) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_stdin) {
                    wanted = isc_portable_integer(p, 4);
                    p += 4;
                    more = more || wanted > 0;
                } else if (tag == isc_info_svc_line) {
                    const int length = length16(p);
                    p += 2 + length;
                    more = more || length > 0;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    more = true;
                } else {
                    break;
                }
            }
            if (!more)
                break;
        }
    } catch (...) {
        // A restore that stopped half way leaves no database to be mistaken for a good one.
        if (!target.isRemote())
            QFile::remove(target.path);
        else if (databaseAnswers(target))
            drop(target);
        throw;
    }
    if (!databaseAnswers(target))
        throw AppError(QStringLiteral("Geri yükleme tamamlanamadı: yedek dosyası eksik ya da bozuk."));
}

void shutdownIfUnused(const ConnectionParams &database)
{
    Service service(database, QStringLiteral("kapatma: %1").arg(database.path));
    service.start(isc_action_svc_properties, [&](auto *status, IXpbBuilder *spb) {
        spb->insertString(status, isc_spb_dbname, service.path().constData());
        spb->insertBytes(status, isc_spb_prp_shutdown_mode, "\x03", 1);
        // No waiting: anybody attached makes it fail at once.
        spb->insertInt(status, isc_spb_prp_attachments_shutdown, 0);
    });
    service.waitForEnd();
}

void bringOnline(const ConnectionParams &database)
{
    Service service(database, QStringLiteral("açma: %1").arg(database.path));
    service.start(isc_action_svc_properties, [&](auto *status, IXpbBuilder *spb) {
        spb->insertString(status, isc_spb_dbname, service.path().constData());
        spb->insertBytes(status, isc_spb_prp_online_mode, "\x00", 1);
    });
    service.waitForEnd();
}

void drop(const ConnectionParams &database)
{
    fb::call(QStringLiteral("drop database"), [&](auto *status) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(status, isc_dpb_user_name, database.user.toUtf8().constData());
        if (!database.password.isEmpty())
            dpb->insertString(status, isc_dpb_password, database.password.toUtf8().constData());
        const QByteArray path = database.isRemote() ? database.path.toUtf8() : QFile::encodeName(database.path);
        Firebird::IAttachment *attachment = fb::provider()->attachDatabase(
            status, path.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
        dpb->dispose();
        // Dropping ends the attachment as well.
        attachment->dropDatabase(status);
    });
}

QString defaultBackupName(const QString &companyCode, const QDateTime &when)
{
    QString code = companyCode;
    code.replace(QRegularExpression(QStringLiteral("[^\\w-]"), QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral("_"));
    return code + u'_' + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".fbk");
}

QString catalogueBackupPath(const QString &companyBackup)
{
    const QFileInfo info(companyBackup);
    const QString stamp = info.completeBaseName().right(15);
    return info.dir().filePath(QStringLiteral("FIRMA_") + stamp + QStringLiteral(".fbk"));
}

void backupCompany(AppContext &context, const QString &file, const Progress &progress)
{
    const ConnectionParams company = context.dm->IBDatabase.params();
    const ConnectionParams catalogue = context.dmFirma->IBDatabase.params();
    backup(company, file, progress);
    backup(catalogue, catalogueBackupPath(file));
}

QString restoreBackup(AppContext &context, const QString &file, bool &closed, const Progress &progress)
{
    closed = false;
    TFrm_DataModule_Firma &firma = *context.dmFirma;
    const QVariant companyId = firma.Tbl_Firmalar.value(QStringLiteral("ID"));
    const QString dataYol = firma.Tbl_Firmalar.value(QStringLiteral("DATA_YOL")).toString();
    const ConnectionParams live = context.dm->IBDatabase.params();

    // The restored database lies beside the live one under a name of its own.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name;
    for (int attempt = 1; attempt < 100 && name.isEmpty(); ++attempt) {
        const QString candidate = dataYol + QStringLiteral("_geri_") + stamp
            + (attempt == 1 ? QString() : QStringLiteral("_%1").arg(attempt));
        const ConnectionParams params = companyParams(context, candidate);
        if (params.isRemote() ? !databaseAnswers(params) : !QFileInfo::exists(params.path))
            name = candidate;
    }
    if (name.isEmpty())
        throw AppError(QStringLiteral("Geri yükleme için boş bir veritabanı adı bulunamadı."));
    const ConnectionParams restored = companyParams(context, name);

    restore(file, restored, progress);
    Kind kind;
    try {
        kind = checkRestored(restored);
    } catch (...) {
        drop(restored);
        throw;
    }
    if (kind == Kind::Catalogue)
        return swapCatalogue(context, restored, stamp, closed);

    // The live database goes down only when nobody else uses it; this program lets go first.
    context.dm->IBDatabase.close();
    closed = true;
    takeDown(live, restored);
    Transaction tr(&firma.IBDatabase, QStringLiteral("Tr_Geri_Yukle"));
    Query::exec(&tr, QStringLiteral("update FIRMA_TANIM set DATA_YOL = :YOL where ID = :ID"),
                {{QStringLiteral("YOL"), name}, {QStringLiteral("ID"), companyId}});
    tr.commit();
    firma.Tbl_Firmalar.refresh();
    firma.Tbl_Firmalar.locate(QStringLiteral("ID"), companyId);
    return name;
}

} // namespace kasiva::yedek
