/*
 * Builds and shows the detailed sales report. satisDetaySorgusu lists each till movement under the
 * criteria together with its product, and satisDetayRaporu runs that statement into an in-memory
 * source that carries the period columns. TFrm_Raporlar's raporla adds the chosen payment kind,
 * binds the rows and the company table, and previews RpHS2.fr3.
 */
#include "raporlar.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"

#include <QComboBox>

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

TFrm_Raporlar::TFrm_Raporlar(AppContext &context, RaporTuru raporTuru, QWidget *parent)
    : RaporKriterPenceresi(context, QStringLiteral("Raporlar"), QStringLiteral("Ödeme :"),
                           {QStringLiteral("NAKİT"), QStringLiteral("KREDİ KARTI")}, parent)
    , cb_odeme(secimKutusu())
    , m_raporTuru(raporTuru)
{
    setObjectName(QStringLiteral("Frm_Raporlar"));
    // Nothing chosen at first; once chosen, a kind stays chosen.
    cb_odeme->setCurrentIndex(-1);
}

TFrm_Raporlar::~TFrm_Raporlar() = default;

void TFrm_Raporlar::raporla(const RaporKriteri &secilen)
{
    // Any other kind shows nothing, and the base class still closes the window.
    if (m_raporTuru != RaporTuru::DetayliSatis)
        return;
    RaporKriteri kriter = secilen;
    // Index 0 (NAKİT) gives odeme 1 and index 1 (KREDİ KARTI) gives 2; index -1 leaves odeme
    // unset, so both kinds are listed.
    if (cb_odeme->currentIndex() >= 0)
        kriter.odeme = cb_odeme->currentIndex() + 1;
    auto rows = satisDetayRaporu(m_ctx.dm->Tr_List, kriter);
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(m_ctx);
    // Both channels are bound before raporOnizle, which loads the template and previews at once.
    rapor.frxReport.bind(QStringLiteral("R1"), rows);
    rapor.frxReport.bind(QStringLiteral("F1"), &m_ctx.dmFirma->Tbl_Firmalar);
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("RpHS2.fr3")));
}

} // namespace kasiva
