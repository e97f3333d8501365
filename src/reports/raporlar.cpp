#include "raporlar.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "user_action.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kasiva {

QString satisDetaySorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    return QStringLiteral("SELECT H.*, H.CIKIS_TUTAR AS CIRO, H.GIRIS_TUTAR AS IADE, S.BARKOD, S.STOK_ADI "
                          "FROM STOK_HAREKET H LEFT JOIN STOK S ON S.ID = H.STOK_ID WHERE %1 ORDER BY H.TARIH, H.ID")
        .arg(hareketKosulu(kriter, QStringLiteral("H"), params));
}

std::shared_ptr<reports::MemorySource> satisDetayRaporu(Transaction &tr, const RaporKriteri &kriter)
{
    QVariantHash params;
    const QString sql = satisDetaySorgusu(kriter, params);
    return donemliKaynak(tr, sql, params, kriter);
}

TFrm_Raporlar::TFrm_Raporlar(AppContext &context, int raporTuru, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Raporlar"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_raporTuru(raporTuru)
{
    setObjectName(QStringLiteral("Frm_Raporlar"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ed_ftarih = new TarihSaatKutusu(this);
    ed_etarih = new TarihSaatKutusu(this, false);
    cb_kullanici = new QComboBox(this);
    cb_odeme = new QComboBox(this);
    cb_odeme->addItems({QStringLiteral("NAKİT"), QStringLiteral("KREDİ KARTI")});
    // Nothing chosen at first; once chosen, a kind stays chosen.
    cb_odeme->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Başlangıç Tarihi :"), ed_ftarih);
    form->addRow(QStringLiteral("Bitiş Tarihi :"), ed_etarih);
    form->addRow(QStringLiteral("Kullanıcı :"), cb_kullanici);
    form->addRow(QStringLiteral("Ödeme :"), cb_odeme);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    bt_raporla = new QPushButton(QStringLiteral("Raporla"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal"), this);
    buttons->addStretch();
    buttons->addWidget(bt_raporla);
    buttons->addWidget(bt_iptal);
    layout->addLayout(buttons);
    setCancelButton(bt_iptal);

    ed_ftarih->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    ed_etarih->setValue(QDateTime::currentDateTime());
    runAction(this, [this] { m_kullanici = new KullaniciSecimi(m_ctx, cb_kullanici); });
    connectAction(bt_raporla, &QPushButton::clicked, this, [this] { Raporla(); });
    // Not close(): the close box and Esc come to reject(), which presses this button, and a
    // close() from inside that close would be ignored, leaving the window open.
    connect(bt_iptal, &QPushButton::clicked, this, [this] { done(Rejected); });
}

TFrm_Raporlar::~TFrm_Raporlar() = default;

void TFrm_Raporlar::Raporla()
{
    const auto closeAfter = qScopeGuard([this] { done(Rejected); });
    RaporKriteri kriter;
    kriter.baslangic = ed_ftarih->value();
    kriter.bitis = ed_etarih->value();
    if (!kriter.baslangic.isValid() || !kriter.bitis.isValid() || m_raporTuru != kDetayliSatis)
        return;
    kriter.kullanici = m_kullanici ? m_kullanici->secili() : QString();
    if (cb_odeme->currentIndex() >= 0)
        kriter.odeme = cb_odeme->currentIndex() + 1;
    auto rows = satisDetayRaporu(m_ctx.dm->Tr_List, kriter);
    TFrm_DataModule_Rapor &rapor = *m_ctx.dmRapor;
    rapor.frxReport.bind(QStringLiteral("R1"), rows);
    rapor.frxReport.bind(QStringLiteral("F1"), &m_ctx.dmFirma->Tbl_Firmalar);
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("RpHS2.fr3")));
}

} // namespace kasiva
