// The till measured as the cashier meets it.
//
// Every measurement runs on its own fresh copy of the bench database, in a work folder
// of this run, so each starts from the same state and the cache is never written.
// Forced writes are set on that copy before anything else attaches to it, by an
// attachment that carries isc_dpb_force_write (what gfix -write sync|async does
// through the same engine); the measuring connection then checks the setting
// (isc_info_forced_writes) and the database file's open flags (O_DSYNC in
// /proc/self/fdinfo).
//
// A scan is timed from its Enter until the sale grid's viewport has painted the new
// basket (an event filter counts QEvent::Paint on it while the event loop runs), in
// a shown and exposed main window offscreen. The till paints the new line while its
// commit waits for the disk, so a scan's report also gives, from the same Enter, when the
// grid began to paint and when the commit returned. "Tamam" is timed from F2 in the
// "Ödeme Al" window until the sale grid has painted the emptied basket.
//
// The floors do the database work the screen needs and nothing less, on the same
// attachment, interleaved with the screen so that both meet the same basket table:
// for a scan the product by its barcode, the basket line through its trigger (with
// the amounts the grid shows), the till's commit (retaining) and the new total; for a
// posting the movements (INSERT ... SELECT), the basket's deletion and one commit.

#include "satis_bench.h"

#include "ana_form.h"
#include "app_context.h"
#include "basket.h"
#include "data_grid.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "decimal.h"
#include "fb_api.h"
#include "messages.h"
#include "ortak.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_onay.h"
#include "transaction.h"
#include "vardiya.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace kasiva::bench {

namespace {

constexpr int kScans = 500;
constexpr int kPostingLines = 50;
constexpr int kPostingRounds = 20;
constexpr int kDayLines = 10;
constexpr int kDayWindow = 100;
constexpr qint64 kPaintTimeoutMs = 5000;
// A common till screen; the offscreen platform's own screen is smaller than any till's.
constexpr QSize kTillScreen(1366, 768);

// The product columns a basket line shows; the barcode is the one scanned.
const QString kProductByBarcode = QStringLiteral("SELECT ID, SATIS_FIYAT, STOK_ADI, BIRIM FROM STOK WHERE BARKOD=:P1");
// The till's own basket statements, each on this till's lines (KASA_NO) as the till's are.
const QString kInsertLine = QStringLiteral(
    "INSERT INTO TMP_SATIS (TARIH, SAAT, EVRAK_NO, STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, KULLANICI, KASA_NO) "
    "VALUES (:TARIH, :SAAT, :EVRAK_NO, :STOK_ID, :MIKTAR, :FIYAT, :GIRIS_CIKIS, :KULLANICI, :KASA) "
    "RETURNING ID, TUTAR, ISKONTO, SATIR_TUTAR, SATIR_FIYAT, ISLEM_YERI");
const QString kSums = QStringLiteral("Select Sum(Tutar) AS Tutar,sum(iskonto) as iskonto,sum(satir_tutar) as toplam "
                                     "From TMP_SATIS where KASA_NO = :KASA");
const QString kMovements = QStringLiteral(
    "INSERT INTO STOK_HAREKET "
    "(STOK_ID,TARIH,SAAT,MIKTAR,TUTAR,FIYAT,EVRAK_NO,GIRIS_CIKIS,ISLEM_YERI,KULLANICI,odeme,KASA_NO) "
    "SELECT STOK_ID,TARIH,SAAT,MIKTAR,SATIR_TUTAR,SATIR_FIYAT,EVRAK_NO,GIRIS_CIKIS,ISLEM_YERI,KULLANICI,odeme,KASA_NO "
    "FROM TMP_SATIS WHERE KASA_NO = :KASA");
const QString kDeleteBasket = QStringLiteral("Delete From TMP_SATIS where KASA_NO = :KASA");
// Every till's lines: what a copy of the cache may hold from an earlier run.
const QString kDeleteAllBaskets = QStringLiteral("Delete From TMP_SATIS");

double millis(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---------------------------------------------------------------- forced writes

// The engine's own view of the open database: isc_info_forced_writes.
bool engineForcedWrites(Database &db)
{
    const unsigned char items[] = {isc_info_forced_writes, isc_info_end};
    unsigned char buffer[16] = {};
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        db.attachment()->getInfo(status, sizeof items, items, sizeof buffer, buffer);
    });
    if (buffer[0] != isc_info_forced_writes)
        throw BenchError(QStringLiteral("isc_info_forced_writes okunamadı"));
    const int length = buffer[1] | (buffer[2] << 8);
    int value = 0;
    for (int i = 0; i < length && i < 4; ++i)
        value |= buffer[3 + i] << (8 * i);
    return value != 0;
}

// Whether this process holds the database file open for synchronous writes (-1: not
// found). The engine opens it with O_DSYNC when forced writes are on (O_SYNC includes it).
int fileOpenedSync(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("flags:"))
                return (line.mid(6).trimmed().toUInt(nullptr, 8) & O_DSYNC) ? 1 : 0;
        }
    }
    return -1;
}

// What a copy holds before the till opens it: the basket of an earlier run, if the
// cache has one, is emptied and swept, so every measurement starts with an empty basket.
struct CopyState {
    qint64 products = 0;
    qint64 movements = 0;
    int basketLinesRemoved = 0;
};

CopyState emptyBasket(const QString &path)
{
    Database db;
    db.open(ConnectionParams(path));
    CopyState state;
    {
        Transaction tr(&db, QStringLiteral("bench"));
        state.basketLinesRemoved = Query::exec(&tr, kDeleteAllBaskets);
        tr.commit();
        // A read after the commit collects the deleted versions.
        Transaction read(&db, QStringLiteral("bench_oku"), Transaction::Mode::ReadOnly);
        Query::scalar(&read, QStringLiteral("select count(*) from TMP_SATIS"));
        state.products = Query::scalar(&read, QStringLiteral("select count(*) from STOK")).toLongLong();
        state.movements = Query::scalar(&read, QStringLiteral("select count(*) from STOK_HAREKET")).toLongLong();
        read.commit();
    }
    db.close();
    return state;
}

// This run's own data folder: a copy of the catalogue and, for each measurement, a
// fresh copy of the company database. The cache is only read, so runs beside each
// other or after a broken one all start from the same database.
class WorkFolder {
public:
    explicit WorkFolder(const QString &folder)
        : m_pristine(prepareFolder(folder))
        , m_dir(QDir(folder).filePath(QStringLiteral("calisma-XXXXXX")))
    {
        if (!m_dir.isValid())
            throw BenchError(QStringLiteral("Çalışma klasörü açılamadı: %1").arg(m_dir.errorString()));
        const QString catalogue = m_dir.filePath(QStringLiteral("FIRMA.FDB"));
        copyOver(QDir(folder).filePath(QStringLiteral("FIRMA.FDB")), catalogue);
        bringUpToDate(catalogue, false);
    }

    QString path() const { return m_dir.path(); }

    // A fresh company database, brought up to date, with an empty basket and forced
    // writes as asked, on disk before the till opens it.
    QString freshCompany(bool forcedWrites)
    {
        const QString copy = m_dir.filePath(QStringLiteral("SATIS.Fdb"));
        copyOver(m_pristine, copy);
        bringUpToDate(copy, true);
        const CopyState state = emptyBasket(copy);
        setForcedWritesFlag(copy, forcedWrites);
        syncToDisk(copy);
        say(QStringLiteral("  kopya: %1 ürün, %2 hareket%3")
                .arg(state.products)
                .arg(state.movements)
                .arg(state.basketLinesRemoved ? QStringLiteral(", önceki bir çalışmadan kalan %1 sepet satırı silindi")
                                                    .arg(state.basketLinesRemoved)
                                              : QString()));
        return copy;
    }

private:
    QString m_pristine;
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------- the till

using Clock = std::chrono::steady_clock;

double millisBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class PaintCounter : public QObject {
public:
    int count() const { return m_count; }
    Clock::time_point lastPaint() const { return m_last; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_count;
            m_last = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
    Clock::time_point m_last;
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The program after a login as "kasiyer": the main window prepared, shown and exposed
// over the company database, as the login leaves it.
class Kasa {
public:
    Kasa(const QString &folder, const QString &company);
    ~Kasa();
    Kasa(const Kasa &) = delete;
    Kasa &operator=(const Kasa &) = delete;

    TFrm_DataModule &dm() { return *m_context.dm; }
    QString cashier() const { return m_context.dmFirma->currentUserFullName(); }
    int kasaNo() const { return m_context.db.kasaNo; }
    SatisEkrani &screen() const { return *m_window->satisEkrani(); }
    int gridRows() const { return screen().Tbl_TmpSatis.rowCount(); }
    // Each scan's time until its Enter was handled; the till paints the new line within it.
    const std::vector<double> &handled() const { return m_handled; }
    // Each scan's time until the grid began to paint the new line, and until the line's
    // commit had returned: the till paints while the commit waits for the disk, and the
    // two share the machine's cores.
    const std::vector<double> &painted() const { return m_painted; }
    const std::vector<double> &committed() const { return m_committed; }

    // A barcode typed into the box, then Enter: milliseconds until the grid has painted.
    double scan(const QString &code);
    // F2 on the sale screen, then F2 ("Tamam") in "Ödeme Al": milliseconds from the
    // second F2 until the grid has painted the emptied basket.
    double pay();

private:
    void waitForGridPaint(int before, const QElapsedTimer &timer, const QString &what);

    QTemporaryDir m_programDir;
    AppContext m_context;
    TFrm_Ana_Form *m_window = nullptr;
    PaintCounter m_gridPaints;
    Clock::time_point m_lastCommit;
    std::vector<double> m_handled;
    std::vector<double> m_painted;
    std::vector<double> m_committed;
};

Kasa::Kasa(const QString &folder, const QString &company)
    : m_context(m_programDir.path())
{
    m_context.db.dataFolder = folder;
    m_context.createDataModules();
    TFrm_DataModule_Rapor::of(m_context);
    TFrm_DataModule_Firma &firma = *m_context.dmFirma;
    firma.IBDatabase.open(ConnectionParams(QDir(folder).filePath(QStringLiteral("FIRMA.FDB"))));
    firma.Tbl_Firmalar.open();
    firma.Tbl_Kullanicilar.open();
    firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("kasiyer"));
    m_context.dm->open(ConnectionParams(company));
    // The cashier opens the till's shift before the first sale.
    if (!vardiyaAcikMi(dm(), kasaNo()))
        vardiyaAc(dm(), kasaNo(), cashier(), Decimal(0, 2));
    m_window = new TFrm_Ana_Form(m_context);
    m_window->resize(kTillScreen);
    // As the login does: prepared before it is shown.
    m_window->prepare();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        throw BenchError(QStringLiteral("Ana pencere görünmedi: boyama olmadan ölçüm olmaz."));
    screen().grid->viewport()->installEventFilter(&m_gridPaints);
    QObject::connect(&dm().Tr_Satis, &Transaction::committed, m_window, [this] { m_lastCommit = Clock::now(); });
    settle();
}

Kasa::~Kasa()
{
    delete m_window;
}

void Kasa::waitForGridPaint(int before, const QElapsedTimer &timer, const QString &what)
{
    while (m_gridPaints.count() == before) {
        if (timer.elapsed() > kPaintTimeoutMs)
            throw BenchError(QStringLiteral("%1: ızgara %2 ms içinde boyanmadı").arg(what).arg(kPaintTimeoutMs));
        QCoreApplication::processEvents();
    }
}

double Kasa::scan(const QString &code)
{
    QLineEdit *box = screen().Ed_Barkod;
    // The scanner's typing is not the scan: the box has shown the code before Enter.
    box->setText(code);
    settle();
    const int before = m_gridPaints.count();
    QElapsedTimer timer;
    const Clock::time_point enter = Clock::now();
    timer.start();
    QTest::keyClick(box, Qt::Key_Return);
    m_handled.push_back(millis(timer));
    waitForGridPaint(before, timer, QStringLiteral("Tarama"));
    const double elapsed = millis(timer);
    throwIfMessages(QStringLiteral("Tarama"));
    if (!box->text().isEmpty())
        throw BenchError(QStringLiteral("Tarama bitmedi: %1").arg(code));
    if (m_lastCommit < enter)
        throw BenchError(QStringLiteral("Tarama: satır kaydedilmedi: %1").arg(code));
    m_painted.push_back(millisBetween(enter, m_gridPaints.lastPaint()));
    m_committed.push_back(millisBetween(enter, m_lastCommit));
    return elapsed;
}

double Kasa::pay()
{
    if (!screen().basket().hasLines())
        throw BenchError(QStringLiteral("Ödeme: sepet boş"));
    QElapsedTimer timer;
    PaintCounter windowPaints;
    QPointer<TFrm_Satis_Onay> window;
    QElapsedTimer opened;
    bool pressed = false;
    bool leftOpen = false;
    int before = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *shown = qobject_cast<TFrm_Satis_Onay *>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible())
            return;
        if (window != shown) {
            window = shown;
            shown->installEventFilter(&windowPaints);
            opened.start();
            return;
        }
        // The cashier presses "Tamam" on a window already on the screen: its first painting is not timed.
        if (windowPaints.count() == 0) {
            if (opened.elapsed() > kPaintTimeoutMs) {
                poll.stop();
                leftOpen = true;
                shown->done(QDialog::Rejected);
            }
            return;
        }
        poll.stop();
        pressed = true;
        before = m_gridPaints.count();
        QWidget *target = shown->focusWidget() ? shown->focusWidget() : shown;
        timer.start();
        QTest::keyClick(target, Qt::Key_F2);
        // A posting that failed leaves the window open: closed here so the run ends instead of waiting.
        if (window && window->isVisible()) {
            leftOpen = true;
            window->done(QDialog::Rejected);
        }
    });
    poll.start();
    QTest::keyClick(screen().Ed_Barkod, Qt::Key_F2);
    poll.stop();
    if (leftOpen) {
        throwIfMessages(QStringLiteral("Tamam"));
        throw BenchError(pressed ? QStringLiteral("\"Tamam\" pencereyi kapatmadı")
                                 : QStringLiteral("\"Ödeme Al\" boyanmadı"));
    }
    if (!pressed)
        throw BenchError(QStringLiteral("\"Ödeme Al\" açılmadı"));
    waitForGridPaint(before, timer, QStringLiteral("Tamam"));
    const double elapsed = millis(timer);
    throwIfMessages(QStringLiteral("Tamam"));
    if (screen().basket().hasLines())
        throw BenchError(QStringLiteral("\"Tamam\" sonrası sepet boş değil"));
    return elapsed;
}

// ---------------------------------------------------------------- the floor

// The database work of the till without the till, on its attachment.
class Floor {
public:
    Floor(TFrm_DataModule &dm, QString cashier, int kasaNo)
        : m_dm(dm)
        , m_cashier(std::move(cashier))
        , m_tr(&dm.IBDatabase, QStringLiteral("bench_floor"))
        , m_lookup(&m_tr, kProductByBarcode)
        , m_insert(&m_tr, kInsertLine)
        , m_sums(&m_tr, kSums)
        , m_movements(&m_tr, kMovements)
        , m_delete(&m_tr, kDeleteBasket)
    {
        m_insert.setParam(QStringLiteral("KASA"), kasaNo);
        for (Query *query : {&m_sums, &m_movements, &m_delete})
            query->setParam(QStringLiteral("KASA"), kasaNo);
    }

    ~Floor()
    {
        try {
            m_tr.commit();
        } catch (const DbError &) {
            // Closing the database commits it all the same.
        }
    }

    // Where a scan's time goes: look-up and line, commit, total.
    struct Parts {
        std::vector<double> line;
        std::vector<double> commit;
        std::vector<double> total;
    };
    const Parts &parts() const { return m_parts; }

    // One scan: look-up, line, commit retaining, total.
    double scan(const QString &code)
    {
        const QDateTime now = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        addLine(code, now);
        const qint64 lineDone = timer.nsecsElapsed();
        m_tr.commitRetaining();
        const qint64 commitDone = timer.nsecsElapsed();
        m_sums.execute();
        if (!m_sums.next())
            throw BenchError(QStringLiteral("Taban: toplam okunamadı"));
        m_total = m_sums.value(0);
        m_sums.close();
        const qint64 done = timer.nsecsElapsed();
        m_parts.line.push_back(double(lineDone) / 1e6);
        m_parts.commit.push_back(double(commitDone - lineDone) / 1e6);
        m_parts.total.push_back(double(done - commitDone) / 1e6);
        return double(done) / 1e6;
    }

    // A basket of these lines, committed line by line as the till does (not timed).
    void fill(const std::vector<QString> &codes)
    {
        for (const QString &code : codes) {
            addLine(code, QDateTime::currentDateTime());
            m_tr.commitRetaining();
        }
    }

    // The posting: movements from the basket, the basket emptied, one commit.
    double post(int expectedLines)
    {
        QElapsedTimer timer;
        timer.start();
        m_movements.execute();
        const int moved = m_movements.rowsAffected();
        m_delete.execute();
        m_tr.commit();
        const double elapsed = millis(timer);
        if (moved != expectedLines)
            throw BenchError(QStringLiteral("Taban: %1 satır yerine %2 hareket").arg(expectedLines).arg(moved));
        return elapsed;
    }

private:
    void addLine(const QString &code, const QDateTime &now)
    {
        m_lookup.setParam(QStringLiteral("P1"), code);
        m_lookup.execute();
        if (!m_lookup.next())
            throw BenchError(QStringLiteral("Taban: ürün yok: %1").arg(code));
        const QVariant id = m_lookup.value(QStringLiteral("ID"));
        const QVariant price = m_lookup.value(QStringLiteral("SATIS_FIYAT"));
        // The grid's name and unit come with the product row.
        m_shown = m_lookup.value(QStringLiteral("STOK_ADI")).toString()
            + m_lookup.value(QStringLiteral("BIRIM")).toString();
        m_lookup.close();
        m_insert.setParam(QStringLiteral("TARIH"), now.date());
        m_insert.setParam(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        m_insert.setParam(QStringLiteral("EVRAK_NO"), m_dm.pendingReceiptNumber());
        m_insert.setParam(QStringLiteral("STOK_ID"), id);
        m_insert.setParam(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(1, 0)));
        m_insert.setParam(QStringLiteral("FIYAT"), price);
        m_insert.setParam(QStringLiteral("GIRIS_CIKIS"), 2);
        m_insert.setParam(QStringLiteral("KULLANICI"), m_cashier);
        m_insert.execute();
        // The amounts the trigger computed, as the grid shows them.
        m_lineAmount = m_insert.value(QStringLiteral("TUTAR"));
    }

    TFrm_DataModule &m_dm;
    QString m_cashier;
    Transaction m_tr;
    Query m_lookup;
    Query m_insert;
    Query m_sums;
    Query m_movements;
    Query m_delete;
    QString m_shown;
    QVariant m_lineAmount;
    QVariant m_total;
    Parts m_parts;
};

int basketRows(TFrm_DataModule &dm)
{
    return Query::scalar(&dm.Tr_List, QStringLiteral("select count(*) from TMP_SATIS")).toInt();
}

qint64 movementRows(TFrm_DataModule &dm)
{
    return Query::scalar(&dm.Tr_List, QStringLiteral("select count(*) from STOK_HAREKET")).toLongLong();
}

// ---------------------------------------------------------------- measurements

struct Olcum {
    std::vector<double> screen;
    std::vector<double> floor;
};

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Opens the till over a fresh copy with forced writes as asked, and checks that the
// engine and the open file really run that way.
std::unique_ptr<Kasa> openTill(WorkFolder &work, bool forcedWrites)
{
    const QString copy = work.freshCompany(forcedWrites);
    auto kasa = std::make_unique<Kasa>(work.path(), copy);
    const bool engine = engineForcedWrites(kasa->dm().IBDatabase);
    const int sync = fileOpenedSync(copy);
    if (engine != forcedWrites || (sync >= 0 && (sync == 1) != forcedWrites))
        throw BenchError(QStringLiteral("Zorunlu yazma istenen gibi değil: motor=%1 O_DSYNC=%2").arg(engine).arg(sync));
    say(QStringLiteral("  fw=%1: motor isc_info_forced_writes=%2, dosya O_DSYNC=%3")
            .arg(onOff(forcedWrites))
            .arg(int(engine))
            .arg(sync < 0 ? QStringLiteral("?") : QString::number(sync)));
    return kasa;
}

// 500 scans through the screen and 500 floor steps, one after the other in turn,
// into the same basket table.
Olcum measureScans(WorkFolder &work, bool forcedWrites)
{
    say(QStringLiteral("Tarama, fw=%1: %2 ekran + %2 taban, sırayla ...").arg(onOff(forcedWrites)).arg(kScans));
    const auto kasa = openTill(work, forcedWrites);
    const std::vector<QString> screenCodes = sampleBarcodes(kScans, 42);
    const std::vector<QString> floorCodes = sampleBarcodes(kScans, 4242);
    Olcum olcum;
    {
        Floor floor(kasa->dm(), kasa->cashier(), kasa->kasaNo());
        for (int i = 0; i < kScans; ++i) {
            // Who goes first changes every step, so neither always meets the other's warm pages.
            if (i % 2 == 0) {
                olcum.screen.push_back(kasa->scan(screenCodes[size_t(i)]));
                olcum.floor.push_back(floor.scan(floorCodes[size_t(i)]));
            } else {
                olcum.floor.push_back(floor.scan(floorCodes[size_t(i)]));
                olcum.screen.push_back(kasa->scan(screenCodes[size_t(i)]));
            }
        }
        const Floor::Parts &parts = floor.parts();
        say(QStringLiteral(
                "  ekran: p50 %1 ms (Enter işlendi: %7; ızgara boyamaya başladı: %8, commit döndü: %9), p99 %2 ms; "
                "taban: p50 %3 ms (bul+satır %4, commit %5, toplam %6)")
                .arg(ms(percentile(olcum.screen, 0.5)), ms(percentile(olcum.screen, 0.99)),
                     ms(percentile(olcum.floor, 0.5)), ms(percentile(parts.line, 0.5)),
                     ms(percentile(parts.commit, 0.5)), ms(percentile(parts.total, 0.5)),
                     ms(percentile(kasa->handled(), 0.5)), ms(percentile(kasa->painted(), 0.5)),
                     ms(percentile(kasa->committed(), 0.5))));
    }
    if (kasa->gridRows() != kScans || basketRows(kasa->dm()) != 2 * kScans)
        throw BenchError(
            QStringLiteral("Tarama: ızgarada %1, sepette %2 satır").arg(kasa->gridRows()).arg(basketRows(kasa->dm())));
    return olcum;
}

// 50-line sales paid with "Tamam", against the floor's posting of 50 lines, in turn.
Olcum measurePosting(WorkFolder &work)
{
    say(QStringLiteral("Ödeme, fw=on: %1 kez %2 satırlık satış, ekran ve taban sırayla ...")
            .arg(kPostingRounds)
            .arg(kPostingLines));
    const auto kasa = openTill(work, true);
    const std::vector<QString> codes = sampleBarcodes(2 * kPostingRounds * kPostingLines, 5050);
    const qint64 movementsBefore = movementRows(kasa->dm());
    Olcum olcum;
    {
        Floor floor(kasa->dm(), kasa->cashier(), kasa->kasaNo());
        size_t next = 0;
        const auto basket = [&] {
            std::vector<QString> lines(codes.begin() + qsizetype(next),
                                       codes.begin() + qsizetype(next + kPostingLines));
            next += kPostingLines;
            return lines;
        };
        const auto screenSale = [&] {
            for (const QString &code : basket())
                kasa->scan(code);
            olcum.screen.push_back(kasa->pay());
        };
        const auto floorSale = [&] {
            floor.fill(basket());
            olcum.floor.push_back(floor.post(kPostingLines));
        };
        for (int round = 0; round < kPostingRounds; ++round) {
            if (round % 2 == 0) {
                screenSale();
                floorSale();
            } else {
                floorSale();
                screenSale();
            }
        }
    }
    say(QStringLiteral("  ekran \"Tamam\": p50 %1 ms, p99 %2 ms; taban: p50 %3 ms, p99 %4 ms")
            .arg(ms(percentile(olcum.screen, 0.5)), ms(percentile(olcum.screen, 0.99)),
                 ms(percentile(olcum.floor, 0.5)), ms(percentile(olcum.floor, 0.99))));
    const qint64 added = movementRows(kasa->dm()) - movementsBefore;
    if (added != qint64(2 * kPostingRounds * kPostingLines))
        throw BenchError(QStringLiteral("Ödeme: %1 hareket eklendi").arg(added));
    return olcum;
}

// What the engine has done so far, for every attachment and its own garbage collector:
// the transaction markers and the page and record work since the database was opened.
struct MotorSayaclari {
    qint64 oit = 0, oat = 0, ost = 0, next = 0, pages = 0;
    qint64 fetches = 0, reads = 0, writes = 0;
    qint64 idxReads = 0, seqReads = 0, backversions = 0, purges = 0, expunges = 0;
};

MotorSayaclari motorSayaclari(Database &db)
{
    Transaction tr(&db, QStringLiteral("bench_izle"), Transaction::Mode::ReadOnly);
    Query query(
        &tr,
        QStringLiteral(
            "select d.MON$OLDEST_TRANSACTION, d.MON$OLDEST_ACTIVE, d.MON$OLDEST_SNAPSHOT, d.MON$NEXT_TRANSACTION, "
            "d.MON$PAGES, io.MON$PAGE_FETCHES, io.MON$PAGE_READS, io.MON$PAGE_WRITES, r.MON$RECORD_IDX_READS, "
            "r.MON$RECORD_SEQ_READS, r.MON$BACKVERSION_READS, r.MON$RECORD_PURGES, r.MON$RECORD_EXPUNGES "
            "from MON$DATABASE d join MON$IO_STATS io on io.MON$STAT_ID = d.MON$STAT_ID "
            "join MON$RECORD_STATS r on r.MON$STAT_ID = d.MON$STAT_ID"));
    query.execute();
    if (!query.next())
        throw BenchError(QStringLiteral("MON$DATABASE okunamadı"));
    MotorSayaclari s;
    qint64 *fields[] = {&s.oit,    &s.oat,      &s.ost,      &s.next,         &s.pages,  &s.fetches, &s.reads,
                        &s.writes, &s.idxReads, &s.seqReads, &s.backversions, &s.purges, &s.expunges};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = query.value(i).toLongLong();
    query.close();
    tr.commit();
    return s;
}

// The markers as they stand, and the work per sale since the last reading.
QString motorFarki(const MotorSayaclari &now, const MotorSayaclari &before, int sales)
{
    const auto perSale = [&](qint64 MotorSayaclari::*field) {
        return QString::number(double(now.*field - before.*field) / sales, 'f', 1);
    };
    return QStringLiteral("OIT=%1 OAT=%2 OST=%3 NEXT=%4 sayfa=%5; satış başına fetch=%6 read=%7 write=%8 "
                          "idx=%9 seq=%10 geri_sürüm=%11 purge=%12 expunge=%13")
        .arg(now.oit)
        .arg(now.oat)
        .arg(now.ost)
        .arg(now.next)
        .arg(now.pages)
        .arg(perSale(&MotorSayaclari::fetches), perSale(&MotorSayaclari::reads), perSale(&MotorSayaclari::writes),
             perSale(&MotorSayaclari::idxReads), perSale(&MotorSayaclari::seqReads),
             perSale(&MotorSayaclari::backversions), perSale(&MotorSayaclari::purges),
             perSale(&MotorSayaclari::expunges));
}

struct GunSonucu {
    double firstP50 = 0;
    double lastP50 = 0;
};

struct GunDilimi {
    std::vector<double> scans;
    std::vector<double> tamam;
};

GunDilimi slice(const std::vector<std::vector<double>> &scans, const std::vector<double> &tamam, size_t from, size_t to)
{
    GunDilimi dilim;
    for (size_t sale = from; sale < to; ++sale) {
        dilim.scans.insert(dilim.scans.end(), scans[sale].begin(), scans[sale].end());
        dilim.tamam.push_back(tamam[sale]);
    }
    return dilim;
}

void saySlice(const QString &name, const GunDilimi &dilim)
{
    say(QStringLiteral("  gun %1: tarama_p50_ms=%2 tarama_p99_ms=%3 tamam_p50_ms=%4")
            .arg(name, ms(percentile(dilim.scans, 0.5)), ms(percentile(dilim.scans, 0.99)),
                 ms(percentile(dilim.tamam, 0.5))));
}

// A day at one till: sales of 10 scans each, every one paid in cash through "Ödeme Al".
GunSonucu measureDay(WorkFolder &work, const SatisAyarlari &ayarlar)
{
    const int sales = ayarlar.gunSatis;
    say(QStringLiteral("Gün, fw=%1: %2 satış x %3 satır, her biri \"Ödeme Al\" penceresinde F2 ile ...")
            .arg(onOff(ayarlar.gunZorunluYazma))
            .arg(sales)
            .arg(kDayLines));
    const auto kasa = openTill(work, ayarlar.gunZorunluYazma);
    const std::vector<QString> codes = sampleBarcodes(sales * kDayLines, 2000);
    std::vector<std::vector<double>> scans;
    scans.resize(size_t(sales));
    std::vector<double> tamam;
    QElapsedTimer day;
    day.start();
    size_t next = 0;
    const int report = std::max(1, sales / 8);
    MotorSayaclari motor = motorSayaclari(kasa->dm().IBDatabase);
    for (int sale = 0; sale < sales; ++sale) {
        for (int line = 0; line < kDayLines; ++line)
            scans[size_t(sale)].push_back(kasa->scan(codes[next++]));
        tamam.push_back(kasa->pay());
        if ((sale + 1) % report == 0) {
            const GunDilimi last = slice(scans, tamam, size_t(sale + 1 - report), size_t(sale + 1));
            const std::vector<double> handled(kasa->handled().end() - report * kDayLines, kasa->handled().end());
            say(QStringLiteral("  %1/%2 satış (%3 s): son %4 satışta tarama_p50_ms=%5 (Enter işlendi: %6) "
                               "tamam_p50_ms=%7")
                    .arg(sale + 1)
                    .arg(sales)
                    .arg(day.elapsed() / 1000.0, 0, 'f', 0)
                    .arg(report)
                    .arg(ms(percentile(last.scans, 0.5)), ms(percentile(handled, 0.5)),
                         ms(percentile(last.tamam, 0.5))));
            const MotorSayaclari now = motorSayaclari(kasa->dm().IBDatabase);
            say(QStringLiteral("    motor: %1").arg(motorFarki(now, motor, report)));
            motor = now;
        }
    }
    const size_t window = size_t(std::min(kDayWindow, sales / 2));
    const GunDilimi first = slice(scans, tamam, 0, window);
    const GunDilimi last = slice(scans, tamam, size_t(sales) - window, size_t(sales));
    say(QStringLiteral("  gun fw=%1, ilk ve son %2 satış (\"Tamam\": pencerenin kendi F2 tuşu, modal döngüsü içinde):")
            .arg(onOff(ayarlar.gunZorunluYazma))
            .arg(window));
    saySlice(QStringLiteral("ilk_%1").arg(window), first);
    saySlice(QStringLiteral("son_%1").arg(window), last);
    return {percentile(first.scans, 0.5), percentile(last.scans, 0.5)};
}

QString scanLine(bool forcedWrites, const Olcum &olcum)
{
    const double p50 = percentile(olcum.screen, 0.5);
    const double floorP50 = percentile(olcum.floor, 0.5);
    return QStringLiteral("fw=%1 p50_ms=%2 p99_ms=%3 floor_p50_ms=%4 ratio=%5")
        .arg(onOff(forcedWrites), ms(p50), ms(percentile(olcum.screen, 0.99)), ms(floorP50), ratio(p50 / floorP50));
}

QString dayLine(const GunSonucu &gun)
{
    return QStringLiteral("gun first_p50_ms=%1 last_p50_ms=%2 ratio=%3")
        .arg(ms(gun.firstP50), ms(gun.lastP50), ratio(gun.lastP50 / gun.firstP50));
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QStringLiteral("?");
}

QtMessageHandler g_qtMessages = nullptr;

// The offscreen platform says at every dialog that it cannot pass size hints on; nothing else is dropped.
void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    g_qtMessages(type, context, text);
}

} // namespace

int runSatis(const QString &folder, const SatisAyarlari &ayarlar)
{
    collectMessages();
    g_qtMessages = qInstallMessageHandler(quietOffscreen);
    say(QStringLiteral("Yük (başta): %1").arg(loadAverage()));
    try {
        WorkFolder work(folder);
        say(QStringLiteral("Ana pencere %1x%2 offscreen; süreler Enter/F2'den ızgara boyanana kadar.")
                .arg(kTillScreen.width())
                .arg(kTillScreen.height()));
        // One measurement alone when asked for; the lines end in the same order either way,
        // the shipped configuration last.
        const auto wanted
            = [&](const char *name) { return ayarlar.yalniz.isEmpty() || ayarlar.yalniz == QLatin1String(name); };
        std::optional<Olcum> scansOff;
        std::optional<Olcum> scansOn;
        std::optional<Olcum> posting;
        std::optional<GunSonucu> gun;
        if (wanted("tarama")) {
            scansOff = measureScans(work, false);
            scansOn = measureScans(work, true);
        }
        if (wanted("odeme"))
            posting = measurePosting(work);
        if (wanted("gun"))
            gun = measureDay(work, ayarlar);

        say(QStringLiteral("Yük (sonda): %1").arg(loadAverage()));
        if (posting) {
            const double postingP50 = percentile(posting->screen, 0.5);
            const double postingFloor = percentile(posting->floor, 0.5);
            say(QStringLiteral("posting50 p50_ms=%1 floor_p50_ms=%2 ratio=%3")
                    .arg(ms(postingP50), ms(postingFloor), ratio(postingP50 / postingFloor)));
        }
        if (scansOff)
            say(scanLine(false, *scansOff));
        if (gun)
            say(dayLine(*gun));
        if (scansOn)
            say(scanLine(true, *scansOn));
    } catch (const DbError &error) {
        say(QStringLiteral("HATA: %1 [%2]").arg(error.message(), error.sql()));
        return 1;
    } catch (const std::exception &error) {
        say(QStringLiteral("HATA: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    messages::setHandler({});
    return 0;
}

} // namespace kasiva::bench
