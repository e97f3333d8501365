#include "kasa_baglantisi.h"

#include "app_context.h"
#include "basket.h"
#include "data_files.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "ini_file.h"
#include "messages.h"
#include "query.h"
#include "sunucu_baglantisi.h"
#include "transaction.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace kasiva {

namespace {

Q_LOGGING_CATEGORY(lcKasa, "kasiva.kasa")

constexpr int kYenilemeDakikasi = 5;
// A back-office change is often one of several: the copy follows a little after the last.
constexpr int kDegisiklikSonrasiMs = 3000;
constexpr int kYenidenGonderMs = 3000;
constexpr int kBaglanmaSaniyesi = 10;

// The commands a till sells with, which its local copy answers; every other command
// reads or changes what only the server holds.
const QStringList kYerelKomutlar {QStringLiteral("Son Fişi Yazdır"), QStringLiteral("Çekmeceyi Aç"),
                                  QStringLiteral("Programdan Çıkış")};

QString yerelKlasor(const AppContext &context)
{
    IniFile ini(context.settingsFile(QStringLiteral("Db_Ayar.ini")));
    ini.load();
    const QString ayar = ini.value(QStringLiteral("KASA"), QStringLiteral("Yerel Kopya")).trimmed();
    if (!ayar.isEmpty())
        return ayar;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kasiva/yerel-kopya"));
}

bool sunucudaKayitli(Transaction &tr, const QString &satisKimligi)
{
    return !satisKimligi.isEmpty()
        && Query::scalar(&tr, QStringLiteral("SELECT COUNT(*) FROM KASA_GUNLUK WHERE SATIS_KIMLIK = :K"),
                         {{QStringLiteral("K"), satisKimligi}})
               .toInt()
        > 0;
}

} // namespace

KasaBaglantisi::KasaBaglantisi(AppContext &context)
    : m_ctx(context)
    , m_yoklayici(new SunucuYoklayici(this))
{
    connect(m_yoklayici, &SunucuYoklayici::yanitVerdi, this, &KasaBaglantisi::sunucuYanitVerdi);
    connect(&m_yenileme, &QTimer::timeout, this, &KasaBaglantisi::yenile);
    m_yakindaYenile.setSingleShot(true);
    connect(&m_yakindaYenile, &QTimer::timeout, this, &KasaBaglantisi::yenile);
    connect(&m_ctx.events, &AppEvents::productsChanged, this, &KasaBaglantisi::yenilemeIste);
    connect(&m_ctx.events, &AppEvents::groupsChanged, this, &KasaBaglantisi::yenilemeIste);
    connect(&m_ctx.events, &AppEvents::shiftChanged, this, &KasaBaglantisi::yenilemeIste);
}

KasaBaglantisi::~KasaBaglantisi()
{
    SunucuBaglantisi::instance().setDevralan({});
    arkaPlandakileriBekle();
}

KasaBaglantisi &KasaBaglantisi::of(AppContext &context)
{
    return context.companyObject<KasaBaglantisi>();
}

void KasaBaglantisi::baslat()
{
    if (!datafiles::isServerFolder(m_ctx.db.dataFolder))
        return;
    const TFrm_DataModule_Firma &firma = *m_ctx.dmFirma;
    m_yer.klasor = yerelKlasor(m_ctx);
    m_yer.kasaNo = m_ctx.db.kasaNo;
    m_yer.sunucuKlasoru = m_ctx.db.dataFolder;
    m_yer.dataYol = firma.Tbl_Firmalar.value(QStringLiteral("DATA_YOL")).toString();
    m_yer.firmaId = firma.Tbl_Firmalar.value(QStringLiteral("ID"));
    m_yer.kullanici = m_ctx.db.user;
    m_yer.sifre = m_ctx.db.password;
    // Attaching again never waits long on a server that went away once more.
    m_sunucuKatalog = m_ctx.dmFirma->IBDatabase.params();
    m_sunucuKatalog.connectTimeout = kBaglanmaSaniyesi;
    m_sunucuFirma = m_ctx.dm->IBDatabase.params();
    m_sunucuFirma.connectTimeout = kBaglanmaSaniyesi;
    SunucuBaglantisi::instance().setDevralan([this] { return yereleGec(); });
    // A sale paid from the copy is one more waiting to be sent.
    connect(&Basket::of(m_ctx), &Basket::receiptNumberChanged, this, [this] {
        if (m_mod != Mod::Yerel)
            return;
        sayiyiGuncelle();
        Q_EMIT durumDegisti();
    });
    m_yenileme.start(kYenilemeDakikasi * 60 * 1000);
    // What an earlier run sold from its copy and could not send goes first.
    if (!yerelkopya::guvenilmezlik(m_yer).isEmpty())
        yenile();
    else
        gonderimBaslat();
}

QString KasaBaglantisi::durumMetni() const
{
    switch (m_mod) {
    case Mod::Sunucu:
        return m_bekleyen > 0 ? QStringLiteral("Sunucu geldi: %1 satış gönderiliyor.").arg(m_bekleyen) : QString();
    case Mod::Kopuk:
        return QStringLiteral("Sunucuya ulaşılamıyor: satış yapılamıyor, birkaç saniyede bir yeniden deneniyor. ")
            + m_neden;
    case Mod::Yerel:
        return QStringLiteral("Sunucuya ulaşılamıyor: YEREL KOPYADAN SATIŞ. %1 satış gönderilmeyi bekliyor.")
            .arg(m_bekleyen);
    }
    return {};
}

bool KasaBaglantisi::yereldeCalisir(const QString &caption)
{
    return kYerelKomutlar.contains(caption);
}

bool KasaBaglantisi::sunucuGerekenKomut(QWidget *window, const QString &caption) const
{
    if (m_mod != Mod::Yerel || yereldeCalisir(caption))
        return true;
    messages::warning(window,
                      QStringLiteral("Sunucuya ulaşılamıyor: \"%1\" sunucu yanıt verince kullanılabilir.\n\nKasa bu "
                                     "arada kendi yerel kopyasından satış yapıyor.")
                          .arg(caption),
                      QStringLiteral("Uyarı"));
    return false;
}

void KasaBaglantisi::yenilemeIste()
{
    if (!m_yer.klasor.isEmpty())
        m_yakindaYenile.start(kDegisiklikSonrasiMs);
}

void KasaBaglantisi::modDegistir(Mod mod)
{
    m_mod = mod;
    Q_EMIT durumDegisti();
}

void KasaBaglantisi::yoklamayaBasla()
{
    m_yoklayici->baslat(m_sunucuKatalog);
}

// The hand-over: the basket the screen shows goes into the local copy, where the till
// goes on. The lines come from the screen's dataset, since the server cannot be read.
bool KasaBaglantisi::yereleGec()
{
    if (m_yer.klasor.isEmpty() || m_mod == Mod::Yerel)
        return false;
    yoklamayaBasla();
    m_neden = yerelkopya::guvenilmezlik(m_yer);
    if (!m_neden.isEmpty()) {
        qCWarning(lcKasa) << "no local copy to sell from:" << m_neden;
        modDegistir(Mod::Kopuk);
        return false;
    }
    Basket &basket = Basket::of(m_ctx);
    // A line whose commit failed with the connection is left to the action that runs again.
    const yerelkopya::SepetSatirlari sepet = yerelkopya::sepetSatirlari(basket.Tbl_TmpSatis, basket.uncertainRow());
    try {
        yerelKopyaya();
        Transaction &tr = m_ctx.dm->Tr_Tmp;
        TransactionGuard guard(tr);
        yerelkopya::sepetiYaz(tr, m_yer.kasaNo, sepet);
        guard.commitFully();
        basket.reattached();
    } catch (const DbError &error) {
        qCWarning(lcKasa) << "local copy failed:" << error.message();
        m_neden = QStringLiteral("Yerel kopya açılamadı: ") + error.userText();
        m_ctx.dm->IBDatabase.abandon();
        modDegistir(Mod::Kopuk);
        return false;
    }
    qCInfo(lcKasa) << "selling from the local copy," << sepet.size() << "basket lines carried";
    sayiyiGuncelle();
    modDegistir(Mod::Yerel);
    return true;
}

void KasaBaglantisi::sunucuYanitVerdi()
{
    qCInfo(lcKasa) << "server answers";
    if (m_mod == Mod::Yerel)
        gonderimBaslat();
    else
        sunucuyaBaglan();
}

// A till that waited attaches again where it was; its basket is on the server as it left it.
void KasaBaglantisi::sunucuyaBaglan()
{
    try {
        sunucuya();
        Basket::of(m_ctx).reattached();
    } catch (const DbError &error) {
        qCWarning(lcKasa) << "attaching again failed:" << error.message();
        yoklamayaBasla();
        return;
    }
    qCInfo(lcKasa) << "back on the server";
    sunucudaDevam();
}

void KasaBaglantisi::sunucuya()
{
    m_ctx.dmFirma->reattach(m_sunucuKatalog);
    m_ctx.dm->reattach(m_sunucuFirma);
}

void KasaBaglantisi::yerelKopyaya()
{
    m_ctx.dmFirma->reattach(m_yer.yerelKatalog());
    m_ctx.dm->reattach(m_yer.yerelFirma());
}

void KasaBaglantisi::sunucudaDevam()
{
    SunucuBaglantisi::instance().geriGeldi();
    modDegistir(Mod::Sunucu);
    yenile();
}

void KasaBaglantisi::gonderimBaslat()
{
    if (m_gonderiliyor)
        return;
    m_gonderiliyor = true;
    const YerelKopyaYeri yer = m_yer;
    arkaPlanda(
        this, [yer] { yerelkopya::gonder(yer); },
        [this](const ArkaPlanSonucu &sonuc) {
            m_gonderiliyor = false;
            if (!sonuc.tamam()) {
                qCWarning(lcKasa) << "sending the journal stopped:" << sonuc.hata;
                gonderimiYenidenDene();
                return;
            }
            gonderimBitti();
        });
}

// Selling from the copy, the till asks the server again; on the server (what an earlier run
// left), it sends again a little later.
void KasaBaglantisi::gonderimiYenidenDene()
{
    if (m_mod == Mod::Yerel)
        yoklamayaBasla();
    else
        QTimer::singleShot(kYenidenGonderMs, this, &KasaBaglantisi::gonderimBaslat);
}

// Sales posted from the copy while the journal went are sent too before the till goes
// back: only an empty journal lets the till attach to the server again.
void KasaBaglantisi::gonderimBitti()
{
    try {
        Database yerel;
        yerel.open(m_yer.yerelFirma());
        Transaction tr(&yerel, QStringLiteral("gunluk_bos"), Transaction::Mode::ReadOnly);
        m_bekleyen = yerelkopya::bekleyenSayisi(tr);
        if (!yerelkopya::gunlukBos(tr, m_yer.kasaNo)) {
            Q_EMIT durumDegisti();
            gonderimBaslat();
            return;
        }
    } catch (const DbError &error) {
        qCWarning(lcKasa) << "reading the journal failed:" << error.message();
        gonderimiYenidenDene();
        return;
    }
    Q_EMIT durumDegisti();
    sunucuyaDon();
}

void KasaBaglantisi::sunucuyaDon()
{
    try {
        Database yerel;
        yerel.open(m_yer.yerelFirma());
        Transaction yerelTr(&yerel, QStringLiteral("yerel_sepet"));
        TransactionGuard yerelGuard(yerelTr);
        yerelkopya::SepetSatirlari sepet = yerelkopya::sepetSatirlari(yerelTr, m_yer.kasaNo);
        if (m_mod == Mod::Yerel)
            sunucuya();
        // A basket left in the copy is the latest: it replaces what the server kept of it,
        // unless its payment reached the server just before the connection went.
        if (!sepet.isEmpty() || m_mod == Mod::Yerel) {
            Transaction &tr = m_ctx.dm->Tr_Tmp;
            TransactionGuard guard(tr);
            if (sunucudaKayitli(tr, Basket::of(m_ctx).satisKimligi())) {
                qCInfo(lcKasa) << "the basket's sale reached the server before it went away:" << sepet.size()
                               << "lines dropped";
                sepet.clear();
            }
            yerelkopya::sepetiYaz(tr, m_yer.kasaNo, sepet);
            guard.commitFully();
        }
        // The copy lets its basket go only once the screen reads it from the server: should
        // the server go again before, the copy still has it (the server's lines are replaced
        // by it at the next return).
        Basket::of(m_ctx).reattached();
        Query::exec(&yerelTr, QStringLiteral("DELETE FROM TMP_SATIS WHERE KASA_NO = :KASA"),
                    {{QStringLiteral("KASA"), m_yer.kasaNo}});
        yerelGuard.commitFully();
    } catch (const DbError &error) {
        qCWarning(lcKasa) << "going back to the server failed:" << error.message();
        // The copy goes on, with its basket as it was, until the server answers again.
        if (m_mod == Mod::Yerel)
            yereDon();
        return;
    }
    qCInfo(lcKasa) << "back on the server after selling from the local copy";
    sunucudaDevam();
}

void KasaBaglantisi::yereDon()
{
    try {
        yerelKopyaya();
        Basket::of(m_ctx).reattached();
    } catch (const DbError &error) {
        qCWarning(lcKasa) << "local copy failed:" << error.message();
        m_neden = QStringLiteral("Yerel kopya açılamadı: ") + error.userText();
        modDegistir(Mod::Kopuk);
    }
    yoklamayaBasla();
}

void KasaBaglantisi::yenile()
{
    if (m_yer.klasor.isEmpty() || m_mod != Mod::Sunucu || m_yenileniyor)
        return;
    m_yenileniyor = true;
    const YerelKopyaYeri yer = m_yer;
    arkaPlanda(
        this, [yer] { yerelkopya::yenile(yer); },
        [this](const ArkaPlanSonucu &sonuc) {
            m_yenileniyor = false;
            if (!sonuc.tamam())
                qCWarning(lcKasa) << "refreshing the local copy failed:" << sonuc.hata;
            Q_EMIT kopyaYenilendi(sonuc.tamam());
        });
}

void KasaBaglantisi::sayiyiGuncelle()
{
    try {
        // The copy's own file: the company module may already be on the server again.
        Database yerel;
        yerel.open(m_yer.yerelFirma());
        Transaction tr(&yerel, QStringLiteral("bekleyen_sayisi"), Transaction::Mode::ReadOnly);
        m_bekleyen = yerelkopya::bekleyenSayisi(tr);
    } catch (const DbError &) {
        m_bekleyen = 0;
    }
}

} // namespace kasiva
