#include "cekmece.h"

#include "app_context.h"
#include "datamodul.h"
#include "ini_file.h"
#include "islem_kaydi.h"
#include "messages.h"
#include "transaction.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cups/cups.h>

#include <cctype>
#include <memory>

namespace kasiva {

namespace {

const QString kBolum = QStringLiteral("Cekmece");
const QString kVarsayilanKomut = QStringLiteral("1B 70 00 19 FA");
// How long a job is watched: long enough for a local queue to hand a few bytes to the
// printer, short enough that a warning still belongs to the sale just made.
constexpr int kIzlemeMs = 5000;
constexpr int kAralikMs = 200;

QString cupsHatasi()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// "1B 70 00 19 FA" as bytes; empty when any part is not a pair of hex digits.
QByteArray komutBaytlari(const QString &metin)
{
    QByteArray bytes;
    for (const QString &parca : metin.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Two hex digits exactly: no sign, no "0x", nothing toUInt would forgive.
        const bool ikiHane = parca.size() == 2 && isxdigit(parca.at(0).unicode()) && isxdigit(parca.at(1).unicode());
        if (!ikiHane)
            return {};
        bytes.append(char(parca.toUInt(nullptr, 16)));
    }
    return bytes;
}

// The queue's CUPS description, or null; the caller frees it.
using Hedef = std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)>;
Hedef hedefBul(const QString &kuyruk)
{
    const QByteArray ad = kuyruk.toUtf8();
    return Hedef(cupsGetNamedDest(CUPS_HTTP_DEFAULT, kuyruk.isEmpty() ? nullptr : ad.constData(), nullptr),
                 [](cups_dest_t *dest) {
                     if (dest)
                         cupsFreeDests(1, dest);
                 });
}

QString hedefSecenegi(const cups_dest_t *dest, const char *ad)
{
    return QString::fromUtf8(cupsGetOption(ad, dest->num_options, dest->options));
}

QString yaziciAdi(const QString &kuyruk)
{
    return kuyruk.isEmpty() ? QStringLiteral("varsayılan yazıcı") : QStringLiteral("\"%1\" yazıcısı").arg(kuyruk);
}

// The job's state (IPP_JSTATE_...), or 0 when CUPS cannot say.
int isDurumu(int isNo)
{
    ipp_t *istek = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(isNo);
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t *yanit = cupsDoRequest(CUPS_HTTP_DEFAULT, istek, "/jobs/");
    int durum = 0;
    if (yanit) {
        if (ipp_attribute_t *attr = ippFindAttribute(yanit, "job-state", IPP_TAG_ENUM))
            durum = ippGetInteger(attr, 0);
        ippDelete(yanit);
    }
    return durum;
}

// Watches one drawer job from the event loop and warns once if it fails. It lives with the
// context, not with the window that asked: the payment window closes before the job ends.
class CekmeceIzleyici : public QObject {
public:
    CekmeceIzleyici(AppContext &context, QWidget *parent, QString kuyruk, int isNo)
        : QObject(&context.events)
        , m_parent(parent)
        , m_kuyruk(std::move(kuyruk))
        , m_isNo(isNo)
    {
        setObjectName(QStringLiteral("cekmeceIzleyici"));
        auto *timer = new QTimer(this);
        timer->setInterval(kAralikMs);
        connect(timer, &QTimer::timeout, this, &CekmeceIzleyici::bak);
        timer->start();
    }

private:
    void bak()
    {
        m_gecen += kAralikMs;
        const int durum = isDurumu(m_isNo);
        if (durum == IPP_JSTATE_COMPLETED)
            return bitir({});
        if (durum == IPP_JSTATE_STOPPED || durum == IPP_JSTATE_CANCELED || durum == IPP_JSTATE_ABORTED)
            return bitir(QStringLiteral("Çekmece açılamadı: %1 işi tamamlayamadı.").arg(yaziciAdi(m_kuyruk)));
        if (m_gecen < kIzlemeMs)
            return;
        // A job whose bytes have reached the printer and that only waits for it to hang up is
        // left to finish. One still trying to reach the printer is withdrawn, or the drawer
        // would spring open by itself whenever the printer comes back.
        const Hedef dest = hedefBul(m_kuyruk);
        if (dest
            && !hedefSecenegi(dest.get(), "printer-state-reasons")
                    .contains(QLatin1String("cups-waiting-for-job-completed"))) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, m_isNo, 0);
            return bitir(QStringLiteral("Çekmece açılamadı: %1 yanıt vermiyor.").arg(yaziciAdi(m_kuyruk)));
        }
        bitir({});
    }

    void bitir(const QString &hata)
    {
        deleteLater();
        if (m_bitti)
            return;
        m_bitti = true;
        if (!hata.isEmpty())
            messages::warning(m_parent ? m_parent.data() : QApplication::activeWindow(), hata);
    }

    QPointer<QWidget> m_parent;
    QString m_kuyruk;
    int m_isNo;
    int m_gecen = 0;
    bool m_bitti = false;
};

} // namespace

CekmeceAyari cekmeceAyari(const AppContext &context)
{
    IniFile settings(context.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    CekmeceAyari ayar;
    ayar.ac = settings.value(kBolum, QStringLiteral("Ac")) == QLatin1String("True");
    ayar.kuyruk = settings.value(kBolum, QStringLiteral("Kuyruk")).trimmed();
    QString komut = settings.value(kBolum, QStringLiteral("Komut")).trimmed();
    if (komut.isEmpty())
        komut = kVarsayilanKomut;
    ayar.komut = komutBaytlari(komut);
    if (ayar.komut.isEmpty())
        ayar.hata = QStringLiteral("Yazdir.ini dosyasının [Cekmece] bölümündeki Komut ayarı okunamadı: \"%1\".\n"
                                   "Baytlar boşlukla ayrılmış onaltılık çiftler olarak yazılmalıdır (örnek: %2).")
                        .arg(komut, kVarsayilanKomut);
    return ayar;
}

QString cekmeceyeGonder(const CekmeceAyari &ayar, int *isNo)
{
    if (!ayar.hata.isEmpty())
        return ayar.hata;
    const Hedef dest = hedefBul(ayar.kuyruk);
    if (!dest) {
        if (ayar.kuyruk.isEmpty())
            return QStringLiteral("Çekmece açılamadı: varsayılan yazıcı yok. Yazdir.ini dosyasının [Cekmece] "
                                  "bölümünde Kuyruk ayarına fiş yazıcısının adını yazın.\n(%1)")
                .arg(cupsHatasi());
        return QStringLiteral("Çekmece açılamadı: \"%1\" yazıcısı bulunamadı.\n(%2)").arg(ayar.kuyruk, cupsHatasi());
    }
    // A stopped queue would keep the job and open the drawer whenever it is started again.
    if (hedefSecenegi(dest.get(), "printer-state") == QLatin1String("5"))
        return QStringLiteral("Çekmece açılamadı: %1 durdurulmuş.").arg(yaziciAdi(ayar.kuyruk));

    const int no = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, "Çekmece", 0, nullptr);
    if (no == 0)
        return QStringLiteral("Çekmece açılamadı: %1\n(%2)").arg(yaziciAdi(ayar.kuyruk), cupsHatasi());
    const bool gitti
        = cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, no, "Çekmece", CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, ayar.komut.constData(), size_t(ayar.komut.size()))
            == HTTP_STATUS_CONTINUE;
    const QString hata = cupsHatasi();
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) != IPP_STATUS_OK || !gitti) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, no, 0);
        return QStringLiteral("Çekmece açılamadı: %1\n(%2)").arg(yaziciAdi(ayar.kuyruk), gitti ? cupsHatasi() : hata);
    }
    if (isNo)
        *isNo = no;
    return {};
}

void cekmeceyiAc(AppContext &context, QWidget *parent)
{
    const CekmeceAyari ayar = cekmeceAyari(context);
    int isNo = 0;
    const QString hata = cekmeceyeGonder(ayar, &isNo);
    if (!hata.isEmpty()) {
        messages::warning(parent, hata);
        return;
    }
    new CekmeceIzleyici(context, parent, ayar.kuyruk, isNo);
}

void nakitSonrasiCekmece(AppContext &context, QWidget *parent)
{
    // A shop without a drawer leaves Ac False and hears nothing after its cash sales.
    if (cekmeceAyari(context).ac)
        cekmeceyiAc(context, parent);
}

void cekmeceKomutu(AppContext &context, QWidget *parent)
{
    // The record is of the command, not of the drawer: it is written before the drawer is
    // sent anything and stays even when the printer cannot be reached. Ac is not asked:
    // an administrator who opens the drawer by hand wants it open.
    Transaction &tr = context.dm->Tr_Tmp;
    TransactionGuard guard(tr);
    islemKaydet(context, tr, {islemTuru::cekmece, {}, {}, {}, {}, {}});
    guard.commitFully();
    cekmeceyiAc(context, parent);
}

} // namespace kasiva
