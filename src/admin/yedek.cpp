/*
 * Takes backups, restores them and recovers restores through the Firebird service manager. backup
 * streams the service's stdout into a QSaveFile; restore feeds a backup file to the service's
 * stdin, into a database that must not exist yet. A company restore takes two calls:
 * prepareRestore restores beside the live database under a free name and checks it, then
 * switchRestore takes the live database down and points the catalogue's DATA_YOL at the new one.
 * The catalogue itself is swapped by renaming files. Each stage is first written to a journal
 * ("KEY=value" lines, with ADIM naming the step), so that recoverRestore can finish or undo a
 * restore that was killed half way.
 */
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
#include "schema_migration.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <ibase.h>

#include <vector>

namespace kasiva::yedek {

namespace {

using Firebird::IService;
using Firebird::IXpbBuilder;

// The answer buffer is this size plus 16 bytes for tags and lengths; restore sends chunks of at
// most kBufferSize - 8, which is 32760 bytes.
constexpr int kBufferSize = 32 * 1024;

// Lengths in the service's answers are unsigned little-endian; the engine's own reader
// takes two bytes as signed, which turns a chunk over 32 KiB negative.
int length16(const unsigned char *p)
{
    // Low byte first: the bytes 0x00 0x80 give 32768, not a negative number.
    return int(p[0]) | (int(p[1]) << 8);
}

// "host:/path" goes to that host's service manager, a plain path to the embedded engine's.
struct ServiceTarget {
    QByteArray manager;
    QByteArray path;
};

// For example, "srv:/data/a.fdb" gives the manager "srv:service_mgr" and the path "/data/a.fdb". A
// local path is encoded in the file system's encoding, and a remote one as UTF-8.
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
    // The path is kept for the actions' isc_spb_dbname item. what is passed to fb::call with every
    // call this object makes.
    Service(const ConnectionParams &params, const QString &what)
        : m_what(what)
    {
        const ServiceTarget target = targetOf(params);
        m_path = target.path;
        m_service = fb::call(what, [&](auto *status) {
            IXpbBuilder *spb = fb::util()->getXpbBuilder(status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(status, isc_spb_user_name, params.user.toUtf8().constData());
            // With an empty password, the attach block carries the user name only.
            if (!params.password.isEmpty())
                spb->insertString(status, isc_spb_password, params.password.toUtf8().constData());
            IService *service = fb::provider()->attachServiceManager(
                status, target.manager.constData(), spb->getBufferLength(status), spb->getBuffer(status));
            spb->dispose();
            return service;
        });
    }
    // Detaching ends the attachment. If detaching throws, the interface is only released, so that
    // no exception leaves the destructor.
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
        // The action tag must be the first item of the start block; fill then adds items such as
        // the database name and the backup file.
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
        // The buffer is refilled with zeros on each round, so nothing from an earlier answer is
        // read as part of this one.
        answer.assign(kBufferSize + 16, 0);
        fb::call(m_what, [&](auto *status) {
            m_service->query(status, unsigned(send.size()), send.empty() ? nullptr : send.data(),
                             unsigned(receive.size()), receive.data(), unsigned(answer.size()), answer.data());
        });
    }

    // Waits until an action without output has ended; its error, if any, is thrown.
    void waitForEnd()
    {
        // Polls for output lines and throws them away. The loop ends when the answer no longer
        // starts with a line item, or when it holds an empty line followed by isc_info_end.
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

// A local database's size is its file size. A remote one is measured as page size times pages.
// When that query fails the result is 0, which progress receives as an unknown total.
qint64 databaseSize(const ConnectionParams &params)
{
    if (!params.isRemote())
        return QFileInfo(params.path).size();
    try {
        Database database;
        database.open(params);
        // Reads only: the transaction ends with its scope, there is nothing to commit.
        Transaction tr(&database, QStringLiteral("size"), Transaction::Mode::ReadOnly);
        return Query::scalar(&tr, QStringLiteral("select MON$PAGE_SIZE * MON$PAGES from MON$DATABASE")).toLongLong();
    } catch (const DbError &) {
        return 0;
    }
}

// With no callback the work goes on; a callback that returns false stops it.
bool tell(const Progress &progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

// A company database is found from the data folder and its DATA_YOL, using the program's own
// credentials.
ConnectionParams companyParams(const AppContext &context, const QString &dataYol)
{
    return ConnectionParams(datafiles::companyDatabasePath(context.db.dataFolder, dataYol), context.db.user,
                            context.db.password);
}

// These markers are the first line of a stamped database comment; readStamp ignores any comment
// that does not start with one of them.
const QString kFirmaIsareti = QStringLiteral("KASIVA FIRMA YEDEGI");
const QString kKatalogIsareti = QStringLiteral("KASIVA FIRMA LISTESI YEDEGI");

// Every row of every table is fetched with all its columns, so that a damaged page or a
// column that cannot be computed shows here and not at the till.
void readEveryTable(Transaction &tr)
{
    // Only user tables are read: system relations and views are left out.
    Query relations(&tr,
                    QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                   "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    relations.execute();
    // The table names are collected first, then each table is read whole in its own query; the
    // loop drains every row without looking at it.
    QStringList names;
    while (relations.next())
        names << relations.value(0).toString();
    for (const QString &name : std::as_const(names)) {
        Query rows(&tr, QStringLiteral("select * from \"%1\"").arg(name));
        rows.execute();
        while (rows.next()) { }
    }
}

// The company and moment a backup names in its database comment (written by backupCompany).
void readStamp(Transaction &tr, Hazirlik &hazirlik)
{
    // A missing comment, or one without a marker, leaves the Hazirlik fields as they were. For
    // "KOD: 001", the key is "KOD" and the value "001". A line without a colon keeps the whole
    // line as its key and matches nothing.
    const QString text = Query::scalar(&tr, QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE")).toString();
    const QStringList lines = text.split(u'\n');
    if (lines.value(0) != kFirmaIsareti && lines.value(0) != kKatalogIsareti)
        return;
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("KOD"))
            hazirlik.firmaKodu = value;
        else if (key == QLatin1String("UNVAN"))
            hazirlik.unvan = value;
        else if (key == QLatin1String("TARIH"))
            hazirlik.tarih = QDateTime::fromString(value, Qt::ISODate);
    }
}

// A restored database must be a company database or the catalogue, no newer than this
// program (which would refuse to open it after the switch), with every table readable.
void checkRestored(const ConnectionParams &params, Hazirlik &hazirlik)
{
    // The kind of database is decided by which tables exist: a company database must have all four
    // of its tables, the catalogue all three of its own. Anything else is refused.
    Database database;
    database.open(params);
    // Reads only, nothing to commit: closing the database below ends the transaction.
    Transaction tr(&database, QStringLiteral("check"), Transaction::Mode::ReadOnly);
    const auto present = [&tr](const QString &names) {
        return Query::scalar(
                   &tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in (%1)").arg(names))
            .toInt();
    };
    if (present(QStringLiteral("'STOK', 'STOK_HAREKET', 'TANIMLAR', 'SURUM'")) == 4)
        hazirlik.katalog = false;
    else if (present(QStringLiteral("'FIRMA_TANIM', 'KULLANICI', 'SURUM'")) == 3)
        hazirlik.katalog = true;
    else
        throw AppError(
            QStringLiteral("Seçilen dosya bu programın bir veritabanı yedeği değil; geri yükleme yapılmadı."));
    // A restored schema newer than the one this program knows is refused before anything reads the
    // data.
    const int version = schemaVersion(database);
    const int own = currentSchemaVersion(hazirlik.katalog ? SchemaKind::Catalogue : SchemaKind::Company);
    if (version > own)
        throw AppError(QStringLiteral("Yedek, programın daha yeni bir sürümüyle alınmış (veritabanı sürümü %1, "
                                      "programın tanıdığı en yeni sürüm %2); geri yükleme yapılmadı. "
                                      "Önce programı güncelleyiniz.")
                           .arg(version)
                           .arg(own));
    // The stamp is read only once the database is known to be of the right kind and version.
    readStamp(tr, hazirlik);
    try {
        readEveryTable(tr);
    } catch (const DbError &error) {
        throw AppError(QStringLiteral("Geri yüklenen veritabanının bir tablosu okunamadı; yedek bozuk. "
                                      "Geri yükleme yapılmadı."),
                       error.message());
    }
    // The database is closed explicitly when the check is done.
    database.close();
}

// The live database is taken down; this program has let go of it already.
void takeDown(const ConnectionParams &live)
{
    // shutdownIfUnused fails at once when anybody is attached; that failure becomes a message
    // telling the user to close the other tills.
    try {
        shutdownIfUnused(live);
    } catch (const DbError &error) {
        throw AppError(QStringLiteral("Veritabanını kullanan başka bağlantılar var; geri yükleme yapılmadı. "
                                      "Diğer kasaları kapatıp yeniden deneyin."),
                       error.message());
    }
}

// The journal: one "KEY=value" a line, readable by its owner only (it names databases).
using Journal = QMap<QString, QString>;

void writeJournal(const QString &path, const Journal &journal)
{
    // QSaveFile writes the journal in full before replacing the old one, so a crash leaves either
    // the old journal or the new one whole. The permissions are set before anything is written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Geri yükleme kaydı yazılamıyor:\n%1").arg(QDir::toNativeSeparators(path)),
                       out.errorString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream text(&out);
    for (auto it = journal.cbegin(); it != journal.cend(); ++it)
        text << it.key() << u'=' << it.value() << u'\n';
    text.flush();
    if (!out.commit())
        throw AppError(QStringLiteral("Geri yükleme kaydı yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)),
                       out.errorString());
}

// A missing journal gives an empty map. Each line is split at its first '=', so values may contain
// '='. Lines with no key are skipped.
Journal readJournal(const QString &path)
{
    Journal journal;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return journal;
    QTextStream text(&in);
    while (!text.atEnd()) {
        const QString line = text.readLine();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            journal.insert(line.left(eq), line.mid(eq + 1));
    }
    return journal;
}

// Records the step, then lets a test stop there.
void step(const QString &path, Journal &journal, const QString &name, const StepHook &hook)
{
    // ADIM is written before the step runs, so recovery knows the last step that was begun, even
    // if it never finished.
    journal.insert(QStringLiteral("ADIM"), name);
    writeJournal(path, journal);
    if (hook)
        hook(name);
}

// A local database is removed as a file. A remote one is dropped only if it answers, so a database
// that was never made is not an error.
void removeDatabase(const ConnectionParams &params)
{
    if (!params.isRemote()) {
        QFile::remove(params.path);
        return;
    }
    if (Database::answers(params))
        drop(params);
}

// Only std::exception is caught; anything else still leaves this function.
void quietly(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &) {
        // Recovery does what it can; what it could not do shows when the database is opened.
    }
}

ConnectionParams catalogueParams(const AppContext &context)
{
    return ConnectionParams(datafiles::cataloguePath(context.db.dataFolder), context.db.user, context.db.password);
}

// ESKI_YOL and KATALOG hold the paths the program actually used and are preferred over paths
// rebuilt from the data folder. When the catalogue already names YENI, the switch counts as done
// and only the old database is taken down. Otherwise the old one is brought back online, unless
// the step was still geri_yukleme, in which case it was never taken down. Then the restored
// database is removed.
QString recoverCompany(const AppContext &context, const Journal &journal)
{
    const QString oldPath = journal.value(QStringLiteral("ESKI_YOL"));
    const ConnectionParams old = oldPath.isEmpty() ? companyParams(context, journal.value(QStringLiteral("ESKI")))
                                                   : ConnectionParams(oldPath, context.db.user, context.db.password);
    const ConnectionParams restored = companyParams(context, journal.value(QStringLiteral("YENI")));
    // The catalogue's row is the switch itself: once it names the new database, the switch is done.
    QString current;
    {
        Database catalogue;
        // The catalogue as the program reached it (through a server, perhaps).
        const QString path = journal.value(QStringLiteral("KATALOG"));
        catalogue.open(path.isEmpty() ? catalogueParams(context)
                                      : ConnectionParams(path, context.db.user, context.db.password));
        // Reads only: the transaction ends with its scope, there is nothing to commit.
        Transaction tr(&catalogue, QStringLiteral("Tr_Geri_Yukle"), Transaction::Mode::ReadOnly);
        current = Query::scalar(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where ID = :ID"),
                                {{QStringLiteral("ID"), journal.value(QStringLiteral("FIRMA_ID")).toLongLong()}})
                      .toString();
    }
    if (current == journal.value(QStringLiteral("YENI"))) {
        quietly([&] { shutdownIfUnused(old); });
        return QStringLiteral("Yarıda kalan geri yükleme tamamlandı: firma geri yüklenen veritabanıyla (%1) açılacak.")
            .arg(current);
    }
    if (journal.value(QStringLiteral("ADIM")) != QLatin1String("geri_yukleme"))
        quietly([&] { bringOnline(old); });
    quietly([&] { removeDatabase(restored); });
    return QStringLiteral("Yarıda kalan geri yükleme geri alındı: firma eski veritabanıyla (%1) açılacak.")
        .arg(journal.value(QStringLiteral("ESKI")));
}

// The state is read from the files themselves. If the live name exists, the restored file is gone
// and the set-aside file exists, both renames happened and the restore stands. If the live name is
// missing but the set-aside file exists, the set-aside file is renamed back. The restored file is
// then removed.
QString recoverCatalogue(const Journal &journal, const QString &user, const QString &password)
{
    const ConnectionParams live(journal.value(QStringLiteral("ESKI")), user, password);
    const QString aside = journal.value(QStringLiteral("ESKI_AD"));
    const QString restored = journal.value(QStringLiteral("YENI"));
    if (QFileInfo::exists(live.path) && !QFileInfo::exists(restored) && QFileInfo::exists(aside))
        return QStringLiteral("Yarıda kalan geri yükleme tamamlandı: firma listesi geri yüklenen yedekten açılacak.");
    if (!QFileInfo::exists(live.path) && QFileInfo::exists(aside))
        QFile::rename(aside, live.path);
    if (journal.value(QStringLiteral("ADIM")) != QLatin1String("geri_yukleme"))
        quietly([&] { bringOnline(live); });
    QFile::remove(restored);
    return QStringLiteral("Yarıda kalan geri yükleme geri alındı: firma listesi eski haliyle açılacak.");
}

// The restored database lies beside the live one under a name of its own.
QString freeName(const AppContext &context, const QString &dataYol, const QString &stamp)
{
    // For dataYol "A" and stamp S, the candidates are "A_geri_S", then "A_geri_S_2" up to
    // "A_geri_S_99": 99 names in all before giving up.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString candidate = dataYol + QStringLiteral("_geri_") + stamp
            + (attempt == 1 ? QString() : QStringLiteral("_%1").arg(attempt));
        const ConnectionParams params = companyParams(context, candidate);
        if (params.isRemote() ? !Database::answers(params) : !QFileInfo::exists(params.path))
            return candidate;
    }
    throw AppError(QStringLiteral("Geri yükleme için boş bir veritabanı adı bulunamadı."));
}

// The catalogue has one fixed name: the restored file takes it, the old one moves aside.
QString swapCatalogue(AppContext &context, const Hazirlik &hazirlik, const StepHook &hook, bool &closed)
{
    // The restored catalogue was made under the data folder like a company database, so its path
    // comes from companyParams. A remote catalogue cannot be renamed from here, so the restore is
    // discarded and refused.
    const ConnectionParams restored = companyParams(context, hazirlik.ad);
    const ConnectionParams live = context.dmFirma->IBDatabase.params();
    if (live.isRemote()) {
        discardRestore(context, hazirlik);
        throw AppError(QStringLiteral("Firma listesi (FIRMA.FDB) sunucudaki yerine bu programdan konamaz: "
                                      "sunucuda gbak ile geri yükleyiniz."));
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QFileInfo info(live.path);
    // The live file is kept beside itself as "<name>_eski_<stamp>.<suffix>", so the old catalogue
    // is never deleted.
    const QString old
        = info.dir().filePath(info.completeBaseName() + QStringLiteral("_eski_") + stamp + u'.' + info.suffix());
    const QString path = journalPath(context);
    Journal journal {{QStringLiteral("TUR"), QStringLiteral("katalog")},
                     {QStringLiteral("ESKI"), live.path},
                     {QStringLiteral("ESKI_AD"), old},
                     {QStringLiteral("YENI"), restored.path}};
    step(path, journal, QStringLiteral("kapatma"), hook);
    // The journal names every path before the catalogue is closed. closed tells the caller that
    // its catalogue connection is gone, even when a later step throws.
    context.dmFirma->IBDatabase.close();
    closed = true;
    try {
        takeDown(live);
    } catch (...) {
        // If the take-down failed, the live catalogue was never taken down, so only the restored
        // file and the journal are removed.
        drop(restored);
        QFile::remove(path);
        throw;
    }
    step(path, journal, QStringLiteral("eski_ad"), hook);
    if (!QFile::rename(live.path, old)) {
        // recoverCatalogue puts the files back as they were and brings the live catalogue online;
        // the journal is then removed, because recovery has already run.
        recoverCatalogue(journal, live.user, live.password);
        QFile::remove(path);
        throw AppError(QStringLiteral("\"%1\" dosyasının adı değiştirilemedi; geri yükleme yapılmadı.")
                           .arg(QDir::toNativeSeparators(live.path)));
    }
    step(path, journal, QStringLiteral("yeni_ad"), hook);
    if (!QFile::rename(restored.path, live.path)) {
        recoverCatalogue(journal, live.user, live.password);
        QFile::remove(path);
        throw AppError(QStringLiteral("Geri yüklenen veritabanı \"%1\" adını alamadı; eski veritabanı yerinde.")
                           .arg(QDir::toNativeSeparators(live.path)));
    }
    step(path, journal, QStringLiteral("temizlik"), hook);
    QFile::remove(path);
    // Returns only the file name of the catalogue, which is unchanged because the restored file
    // took over the live name.
    return info.fileName();
}

} // namespace

// total is the measured size, or 0 when it is unknown. The output file is opened before the
// service starts, so a target that cannot be written fails before any work is done.
void backup(const ConnectionParams &database, const QString &file, const Progress &progress)
{
    const QString what = QStringLiteral("yedekleme: %1").arg(database.path);
    const qint64 total = databaseSize(database);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Yedek dosyası yazılamıyor:\n%1").arg(QDir::toNativeSeparators(file)),
                       out.errorString());
    // A backup holds every row, the catalogue's password hashes too: for its owner's eyes only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Service service(database, what);
    service.start(isc_action_svc_backup, [&](auto *status, IXpbBuilder *spb) {
        spb->insertString(status, isc_spb_dbname, service.path().constData());
        // The backup comes back to this program rather than to a file on the server's host.
        spb->insertString(status, isc_spb_bkp_file, "stdout");
    });
    std::vector<unsigned char> answer;
    qint64 done = 0;
    for (;;) {
        // Each answer is isc_info_svc_to_eof, a two-byte length and that many bytes of backup
        // data.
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
        // Stopping cancels the QSaveFile, so an existing file of that name is left as it was.
        if (!tell(progress, done, total)) {
            out.cancelWriting();
            throw AppError(QStringLiteral("Yedekleme durduruldu."));
        }
        // An empty chunk followed by isc_info_truncated or isc_info_data_not_ready means more data
        // is coming, so the loop polls again. Any other empty chunk ends the stream.
        if (length == 0 && *p != isc_info_truncated && *p != isc_info_data_not_ready)
            break;
    }
    // A stream that ended without a single byte is refused rather than committed as an empty
    // backup.
    if (done == 0)
        throw AppError(QStringLiteral("Yedek alınamadı: veritabanı hiç veri vermedi."));
    if (!out.commit())
        throw AppError(QStringLiteral("Yedek dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(file)),
                       out.errorString());
}

// The first round sends nothing. Each answer's isc_info_svc_stdin item says how many bytes the
// service wants, and the next round sends up to that many as an isc_info_svc_line item. For
// example, 100000 wanted bytes are sent as a 32760-byte chunk, then asked for again. Output lines
// are skipped.
void restore(const QString &file, const ConnectionParams &target, const Progress &progress)
{
    const QString what = QStringLiteral("geri yükleme: %1").arg(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Yedek dosyası okunamıyor:\n%1").arg(QDir::toNativeSeparators(file)),
                       in.errorString());
    const qint64 total = in.size();
    // Refused before anything starts: the clean-up below must only ever remove what this restore made.
    if (target.isRemote() ? Database::answers(target) : QFileInfo::exists(target.path))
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
                // The chunk length is written low byte first, the same layout length16 reads.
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
                    // The wanted count is a four-byte little-endian integer.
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
            // The loop ends after a round in which the service wants no bytes, sends no text and
            // reports no pending data.
            if (!more)
                break;
        }
    } catch (...) {
        // A restore that stopped half way leaves no database to be mistaken for a good one.
        if (!target.isRemote())
            QFile::remove(target.path);
        else if (Database::answers(target))
            drop(target);
        throw;
    }
    // Even with no error, a target that does not answer means the backup stream ended before a
    // database was made.
    if (!Database::answers(target))
        throw AppError(QStringLiteral("Geri yükleme tamamlanamadı: yedek dosyası eksik ya da bozuk."));
}

// Waits until the action has ended, so the database is down, or the failure has been thrown, when
// this returns.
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
    // Like shutdownIfUnused, this returns only after the action has ended.
    Service service(database, QStringLiteral("açma: %1").arg(database.path));
    service.start(isc_action_svc_properties, [&](auto *status, IXpbBuilder *spb) {
        spb->insertString(status, isc_spb_dbname, service.path().constData());
        spb->insertBytes(status, isc_spb_prp_online_mode, "\x00", 1);
    });
    service.waitForEnd();
}

void drop(const ConnectionParams &database)
{
    // The database is attached only in order to drop it, with the same path encoding rules as
    // targetOf.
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

// Characters other than word characters and '-' become '_', and Unicode letters are kept: "A/B 1"
// becomes "A_B_1". The stamp "yyyyMMdd_HHmmss" is 15 characters long, which catalogueBackupPath
// relies on.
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
    // The last 15 characters of the base name are taken as the stamp, so a name from
    // defaultBackupName gives "FIRMA_<stamp>.fbk" in the same folder.
    const QString stamp = info.completeBaseName().right(15);
    return info.dir().filePath(QStringLiteral("FIRMA_") + stamp + QStringLiteral(".fbk"));
}

namespace {

// The backup says whose it is and when it was taken: the database's comment travels in it.
void stamp(const ConnectionParams &params, const QString &text)
{
    // The comment is committed in a transaction of its own before the backup starts, so the backup
    // carries it.
    Database database;
    database.open(params);
    Transaction tr(&database, QStringLiteral("Tr_Yedek"));
    TransactionGuard guard(tr);
    // COMMENT ON takes no parameter: the text goes in as a literal, its quotes doubled.
    QString literal = text;
    // Doubling the quotes turns "a'b" into "a''b", so a quote in the title cannot end the literal.
    literal.replace(u'\'', QStringLiteral("''"));
    Query::exec(&tr, QStringLiteral("comment on database is '%1'").arg(literal));
    guard.commitFully();
    database.close();
}

} // namespace

// Both databases get the same TARIH. The company is backed up to file with progress; the catalogue
// is stamped after that and backed up to the matching FIRMA_ file, without progress.
void backupCompany(AppContext &context, const QString &file, const Progress &progress)
{
    const ConnectionParams company = context.dm->IBDatabase.params();
    const ConnectionParams catalogue = context.dmFirma->IBDatabase.params();
    const Dataset &firma = context.dmFirma->Tbl_Firmalar;
    const QString when = QDateTime::currentDateTime().toString(Qt::ISODate);
    stamp(company,
          QStringList {kFirmaIsareti, QStringLiteral("KOD: ") + firma.value(QStringLiteral("FIRMA_KODU")).toString(),
                       QStringLiteral("UNVAN: ") + firma.value(QStringLiteral("UNVANI")).toString(),
                       QStringLiteral("TARIH: ") + when}
              .join(u'\n'));
    backup(company, file, progress);
    stamp(catalogue, kKatalogIsareti + QStringLiteral("\nTARIH: ") + when);
    backup(catalogue, catalogueBackupPath(file));
}

// A local data folder keeps the journal beside its databases. A server folder uses a user settings
// file named after the folder: "srv:/data" gives "GERI_YUKLE_srv__data.kayit", so each server
// folder has its own journal.
QString journalPath(const AppContext &context)
{
    const QString folder = context.db.dataFolder;
    if (!datafiles::isServerFolder(folder))
        return QDir(folder).filePath(QStringLiteral("GERI_YUKLE.kayit"));
    QString name = folder;
    name.replace(QRegularExpression(QStringLiteral("[^\\w-]")), QStringLiteral("_"));
    return context.userSettingsFile(QStringLiteral("GERI_YUKLE_") + name + QStringLiteral(".kayit"));
}

// With no journal there is nothing to recover, and the result is empty. Otherwise the journal's
// TUR picks company or catalogue recovery, and the journal is removed whichever way that recovery
// went.
QString recoverRestore(const AppContext &context)
{
    const QString path = journalPath(context);
    if (!QFileInfo::exists(path))
        return {};
    const Journal journal = readJournal(path);
    const QString text = journal.value(QStringLiteral("TUR")) == QLatin1String("katalog")
        ? recoverCatalogue(journal, context.db.user, context.db.password)
        : recoverCompany(context, journal);
    QFile::remove(path);
    return text;
}

// The journal is written with ADIM geri_yukleme before the restore starts, so a restore that is
// killed is undone later: the restored database is removed and the live one is left untouched.
Hazirlik prepareRestore(AppContext &context, const QString &file, const Progress &progress, const StepHook &hook)
{
    // A restore killed half way left its files; they go before a new one starts.
    recoverRestore(context);
    const Dataset &firma = context.dmFirma->Tbl_Firmalar;
    const QString dataYol = firma.value(QStringLiteral("DATA_YOL")).toString();
    Hazirlik hazirlik;
    hazirlik.ad = freeName(context, dataYol, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    const ConnectionParams restored = companyParams(context, hazirlik.ad);
    const QString path = journalPath(context);
    Journal journal {{QStringLiteral("TUR"), QStringLiteral("firma")},
                     {QStringLiteral("FIRMA_ID"), firma.value(QStringLiteral("ID")).toString()},
                     {QStringLiteral("ESKI"), dataYol},
                     {QStringLiteral("ESKI_YOL"), context.dm->IBDatabase.params().path},
                     {QStringLiteral("KATALOG"), context.dmFirma->IBDatabase.params().path},
                     {QStringLiteral("YENI"), hazirlik.ad},
                     {QStringLiteral("ADIM"), QStringLiteral("geri_yukleme")}};
    writeJournal(path, journal);
    bool halfTold = false;
    try {
        // A restore that fails removes what it made itself; a killed one leaves it to the journal.
        restore(file, restored, [&](qint64 done, qint64 total) {
            // The hook fires once, at the first progress report that reaches half the total: with
            // total 1000, that is when done is 500 or more.
            if (hook && !halfTold && total > 0 && done * 2 >= total) {
                halfTold = true;
                hook(QStringLiteral("geri_yukleme"));
            }
            return tell(progress, done, total);
        });
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    // A restore that runs but fails the checks is dropped along with its journal, so nothing of it
    // is left.
    try {
        checkRestored(restored, hazirlik);
    } catch (...) {
        drop(restored);
        QFile::remove(path);
        throw;
    }
    return hazirlik;
}

// Removes the restored database, if there is one, and the journal.
void discardRestore(AppContext &context, const Hazirlik &hazirlik)
{
    removeDatabase(companyParams(context, hazirlik.ad));
    QFile::remove(journalPath(context));
}

// Reads the journal that prepareRestore wrote, so it must follow that call. The steps run in
// order: kapatma (this program closes, then the live database goes down), katalog (DATA_YOL is
// changed and committed, which is the switch itself), then temizlik. A failed take-down discards
// the restore, since the live database is still online.
QString switchRestore(AppContext &context, const Hazirlik &hazirlik, bool &closed, const StepHook &hook)
{
    closed = false;
    if (hazirlik.katalog)
        return swapCatalogue(context, hazirlik, hook, closed);

    TFrm_DataModule_Firma &firma = *context.dmFirma;
    const QVariant companyId = firma.Tbl_Firmalar.value(QStringLiteral("ID"));
    const ConnectionParams live = context.dm->IBDatabase.params();
    const QString path = journalPath(context);
    Journal journal = readJournal(path);
    // The live database goes down only when nobody else uses it; this program lets go first.
    step(path, journal, QStringLiteral("kapatma"), hook);
    context.dm->IBDatabase.close();
    closed = true;
    try {
        takeDown(live);
    } catch (...) {
        discardRestore(context, hazirlik);
        throw;
    }
    step(path, journal, QStringLiteral("katalog"), hook);
    try {
        Transaction tr(&firma.IBDatabase, QStringLiteral("Tr_Geri_Yukle"));
        TransactionGuard guard(tr);
        Query::exec(&tr, QStringLiteral("update FIRMA_TANIM set DATA_YOL = :YOL where ID = :ID"),
                    {{QStringLiteral("YOL"), hazirlik.ad}, {QStringLiteral("ID"), companyId}});
        guard.commitFully();
    } catch (const DbError &error) {
        // The catalogue still names the old database: it comes back as it was.
        recoverRestore(context);
        throw AppError(QStringLiteral("Firma listesi güncellenemedi; geri yükleme geri alındı, "
                                      "firma eski veritabanıyla açılacak."),
                       error.message());
    }
    step(path, journal, QStringLiteral("temizlik"), hook);
    QFile::remove(path);
    // The company list is reread and the same company found again by ID, so it shows the new
    // DATA_YOL.
    firma.Tbl_Firmalar.refresh();
    firma.Tbl_Firmalar.locate(QStringLiteral("ID"), companyId);
    return hazirlik.ad;
}

} // namespace kasiva::yedek
