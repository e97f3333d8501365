#include "printing.h"

#include "report_engine.h"
#include "report_painter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <dlfcn.h>

namespace kasiva::reports {

namespace {

// Qt hands the finished job to CUPS and drops CUPS's answer, so a queue that refuses
// the job would fail in silence. CUPS keeps the status of the last request of the
// thread; libcups is already loaded by Qt's printing plugin, so its functions are
// looked up there rather than linked (no CUPS headers are needed to build).
class CupsStatus {
public:
    CupsStatus()
    {
        m_library = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!m_library)
            return;
        m_lastError = reinterpret_cast<LastError>(dlsym(m_library, "cupsLastError"));
        m_lastErrorString = reinterpret_cast<LastErrorString>(dlsym(m_library, "cupsLastErrorString"));
        m_getDests = reinterpret_cast<GetDests>(dlsym(m_library, "cupsGetDests2"));
        m_freeDests = reinterpret_cast<FreeDests>(dlsym(m_library, "cupsFreeDests"));
    }
    ~CupsStatus()
    {
        if (m_library)
            dlclose(m_library);
    }
    CupsStatus(const CupsStatus &) = delete;
    CupsStatus &operator=(const CupsStatus &) = delete;

    bool available() const { return m_lastError && m_lastErrorString && m_getDests && m_freeDests; }

    // A request that succeeds leaves "no error" as the last status, so whatever is
    // read after the job is the job's own answer and not a leftover of printer lookups.
    void reset()
    {
        if (!available())
            return;
        void *dests = nullptr;
        const int count = m_getDests(nullptr, &dests);
        m_freeDests(count, dests);
    }

    // The CUPS message when the last request failed (IPP status 0x0400 and above).
    QString failure() const
    {
        if (!available())
            return {};
        const int status = m_lastError();
        if (status < 0x0400)
            return {};
        const char *text = m_lastErrorString();
        return text ? QString::fromUtf8(text) : QStringLiteral("IPP durumu 0x%1").arg(status, 4, 16, QLatin1Char('0'));
    }

private:
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    using GetDests = int (*)(void *, void **);
    using FreeDests = void (*)(int, void *);

    void *m_library = nullptr;
    LastError m_lastError = nullptr;
    LastErrorString m_lastErrorString = nullptr;
    GetDests m_getDests = nullptr;
    FreeDests m_freeDests = nullptr;
};

} // namespace

PrintOutcome printPages(const QList<ReportPage> &pages, const QString &printerName, const QString &documentName)
{
    PrintOutcome outcome;
    const QPrinterInfo info
        = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        outcome.message = printerName.isEmpty()
            ? QStringLiteral("Varsayılan yazıcı bulunamadı. Yazdırmak için sisteme bir yazıcı "
                             "tanımlayıp varsayılan yapınız.")
            : QStringLiteral("\"%1\" yazıcısı bulunamadı. Yazıcının sistemde tanımlı olduğunu "
                             "kontrol ediniz.")
                  .arg(printerName);
        return outcome;
    }
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted) {
        outcome.message = QStringLiteral("\"%1\" yazıcısı durdurulmuş ya da hata durumunda. Yazdırılamadı.")
                              .arg(info.printerName());
        return outcome;
    }

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("Kasiva"));
    printer.setPageLayout(pageLayoutFor(pages.first()));

    CupsStatus cups;
    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.message = QStringLiteral("\"%1\" yazıcısına yazdırma başlatılamadı.").arg(info.printerName());
        return outcome;
    }
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0) {
            printer.setPageLayout(pageLayoutFor(pages[index]));
            printer.newPage();
        }
        paintPage(painter, pages[index], printer.resolution());
    }
    cups.reset();
    const bool ended = painter.end();
    const QString refused = cups.failure();
    if (!ended || printer.printerState() == QPrinter::Error || !refused.isEmpty()) {
        outcome.message = QStringLiteral("\"%1\" yazıcısına yazdırılamadı.").arg(info.printerName());
        if (!refused.isEmpty())
            outcome.message += QStringLiteral("\nYazıcı sistemi: %1").arg(refused);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace kasiva::reports
