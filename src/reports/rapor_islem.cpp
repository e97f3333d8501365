#include "rapor_islem.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"

#include <QComboBox>

namespace kasiva {

namespace {

// Stock-in movements entered by hand that carry a price: what ORTALAMA_FIYAT values
// products on.
const QString kGirisler = QStringLiteral("K.GIRIS_CIKIS = 1 AND K.ISLEM_YERI = 1 AND K.FIYAT IS NOT NULL");

// The purchases of every product, one row per product that has any or is among
// `satilanlar` (which then has N = 0): N stock-in rows, M their quantity, T their
// quantity x price narrowed to scale 6 as the procedure narrows it, EN_YUKSEK and
// EN_DUSUK the highest and lowest price. For the latest price only each product's
// latest stock-in is kept, so EN_YUKSEK is that price.
//
// One pass over the movements, grouped: looking each sold product's movements up
// through the STOK_ID index reads nearly every page of the table in random order
// once a day has thousands of products (measured: 230,000 page reads for a day of
// 2,000 receipts at 1,000,000 movements, against 15,600 for the pass).
QString alislar(const QString &satilanlar, Fiyatlama fiyat)
{
    QString girisler
        = QStringLiteral("SELECT K.STOK_ID, K.ID, K.MIKTAR, K.FIYAT FROM STOK_HAREKET K WHERE %1").arg(kGirisler);
    if (fiyat == Fiyatlama::EnSonAlis)
        girisler = QStringLiteral(
                       "SELECT L.STOK_ID, L.ID, L.MIKTAR, L.FIYAT FROM (SELECT K.STOK_ID, K.ID, K.MIKTAR, K.FIYAT, "
                       "ROW_NUMBER() OVER (PARTITION BY K.STOK_ID ORDER BY K.TARIH DESC NULLS LAST, "
                       "K.SAAT DESC NULLS LAST, K.ID DESC) AS SIRA FROM STOK_HAREKET K WHERE %1) L "
                       "WHERE L.SIRA = 1")
                       .arg(kGirisler);
    // The sold products join in without purchases, so that an inner join finds every one.
    return QStringLiteral("SELECT X.STOK_ID, COUNT(X.ID) AS N, SUM(X.MIKTAR) AS M, "
                          "CAST(SUM(X.MIKTAR * X.FIYAT) AS NUMERIC(18,6)) AS T, MAX(X.FIYAT) AS EN_YUKSEK, "
                          "MIN(X.FIYAT) AS EN_DUSUK FROM (%1 UNION ALL SELECT P.STOK_ID, CAST(NULL AS INTEGER), "
                          "CAST(NULL AS NUMERIC(18,4)), CAST(NULL AS NUMERIC(18,4)) FROM (%2) P) X GROUP BY X.STOK_ID")
        .arg(girisler, satilanlar);
}

// A product's unit cost on the basis, from its purchases A and its card S, with the
// rules of ORTALAMA_FIYAT; NUMERIC(18,4) as the procedure's output column.
QString birimMaliyet(Fiyatlama fiyat)
{
    const QString kart = QStringLiteral("COALESCE(S.ALIS_FIYAT, 0)");
    QString cost;
    switch (fiyat) {
    case Fiyatlama::OrtalamaAlis:
        cost = QStringLiteral(
                   "CASE WHEN A.N = 0 OR COALESCE(A.M, 0) = 0 THEN %1 ELSE CAST(A.T / A.M AS NUMERIC(18,4)) END")
                   .arg(kart);
        break;
    case Fiyatlama::EnPahaliAlis:
        cost = QStringLiteral("CASE WHEN A.N = 0 THEN %1 ELSE A.EN_YUKSEK END").arg(kart);
        break;
    case Fiyatlama::EnUcuzAlis:
        cost = QStringLiteral("CASE WHEN A.N = 0 THEN %1 ELSE A.EN_DUSUK END").arg(kart);
        break;
    case Fiyatlama::EnSonAlis:
        cost = QStringLiteral("COALESCE(A.EN_YUKSEK, S.ALIS_FIYAT, 0)");
        break;
    case Fiyatlama::KartAlis:
    default:
        cost = kart;
        break;
    }
    return QStringLiteral("CAST(%1 AS NUMERIC(18,4))").arg(cost);
}

} // namespace

const QStringList &fiyatlamaAdlari()
{
    static const QStringList names {QStringLiteral("ORTALAMA ALIŞ FİYATI"), QStringLiteral("ALIŞ FİYATI"),
                                    QStringLiteral("EN PAHALI ALIŞ FİYATI"), QStringLiteral("EN UCUZ ALIŞ FİYATI"),
                                    QStringLiteral("EN SON ALIŞ FİYATI")};
    return names;
}

QString tarihAraligiSorgusu(const RaporKriteri &kriter, Fiyatlama fiyat, QVariantHash &params)
{
    const QString kosul = hareketKosulu(kriter, QStringLiteral("H"), params);
    const QString netler
        = QStringLiteral("SELECT H.TARIH, H.STOK_ID, SUM(H.CIKIS - H.GIRIS) AS NET FROM STOK_HAREKET H "
                         "WHERE %1 GROUP BY H.TARIH, H.STOK_ID")
              .arg(kosul);
    // The card's price needs no purchases.
    const bool purchases = fiyat != Fiyatlama::KartAlis;
    const QString satilanlar = QStringLiteral("SELECT DISTINCT H.STOK_ID FROM STOK_HAREKET H WHERE %1").arg(kosul);
    const QString maliyet
        = QStringLiteral("SELECT G.TARIH, G.NET * %1, NULL, NULL FROM (%2) G %3JOIN STOK S ON S.ID = G.STOK_ID")
              .arg(birimMaliyet(fiyat), netler,
                   purchases ? QStringLiteral("JOIN (%1) A ON A.STOK_ID = G.STOK_ID ").arg(alislar(satilanlar, fiyat))
                             : QString());
    // Amounts from every movement, costs from the products that still exist: inner joins
    // of grouped tables are worked out once, where an outer join would work its right
    // side out again for every row.
    return QStringLiteral("SELECT R.TARIH, SUM(R.MALIYET) AS MALIYET, SUM(R.CIRO) AS CIRO, SUM(R.IADE) AS IADE FROM ("
                          "SELECT H.TARIH, CAST(NULL AS NUMERIC(18,8)) AS MALIYET, H.CIKIS_TUTAR AS CIRO, "
                          "H.GIRIS_TUTAR AS IADE FROM STOK_HAREKET H WHERE %1 UNION ALL %2) R "
                          "GROUP BY R.TARIH ORDER BY R.TARIH")
        .arg(kosul, maliyet);
}

std::shared_ptr<reports::MemorySource> tarihAraligiRaporu(Transaction &tr, const RaporKriteri &kriter, Fiyatlama fiyat)
{
    QVariantHash params;
    const QString sql = tarihAraligiSorgusu(kriter, fiyat, params);
    return donemliKaynak(tr, sql, params, kriter);
}

TFrm_Rapor_Islem::TFrm_Rapor_Islem(AppContext &context, QWidget *parent)
    : RaporKriterPenceresi(context, QStringLiteral("Rapor İşlemi"), QStringLiteral("Fiyatlama :"), fiyatlamaAdlari(),
                           parent)
    , cb_fiyat(secimKutusu())
{
    setObjectName(QStringLiteral("Frm_Rapor_Islem"));
    cb_fiyat->setCurrentIndex(0);
}

void TFrm_Rapor_Islem::raporla(const RaporKriteri &kriter)
{
    const auto fiyat = Fiyatlama(cb_fiyat->currentIndex() + 1);
    auto rows = tarihAraligiRaporu(m_ctx.dm->Tr_List, kriter, fiyat);
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(m_ctx);
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), rows);
    rapor.bindCompany();
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("Rp1.fr3")));
}

} // namespace kasiva
