#include "rapor_islem.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "user_action.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The unit cost of every product sold under the criteria, one row per product, with
// the rules of ORTALAMA_FIYAT. Every branch ends in NUMERIC(18,4), as the
// procedure's output column does.
QString birimMaliyetler(const QString &satilanlar, int fiyat)
{
    const QString kaynak = QStringLiteral("FROM (%1) P JOIN STOK S ON S.ID = P.STOK_ID ").arg(satilanlar);
    const QString girisler = QStringLiteral("K.STOK_ID = P.STOK_ID AND K.GIRIS_CIKIS = 1 AND K.ISLEM_YERI = 1 "
                                            "AND K.FIYAT IS NOT NULL");
    if (fiyat == 5)
        return QStringLiteral("SELECT P.STOK_ID, CAST(COALESCE((SELECT FIRST 1 K.FIYAT FROM STOK_HAREKET K WHERE %1 "
                              "ORDER BY K.TARIH DESC NULLS LAST, K.SAAT DESC NULLS LAST, K.ID DESC), "
                              "S.ALIS_FIYAT, 0) AS NUMERIC(18,4)) AS BIRIM %2")
            .arg(girisler, kaynak);
    if (fiyat != 1 && fiyat != 3 && fiyat != 4)
        return QStringLiteral("SELECT P.STOK_ID, CAST(COALESCE(S.ALIS_FIYAT, 0) AS NUMERIC(18,4)) AS BIRIM %1").arg(kaynak);
    QString hesap;
    if (fiyat == 1)
        // The sum of quantity x price is narrowed to scale 6 before the division, as the procedure does.
        hesap = QStringLiteral("WHEN COALESCE(SUM(K.MIKTAR), 0) = 0 THEN COALESCE(S.ALIS_FIYAT, 0) "
                               "ELSE CAST(CAST(SUM(K.MIKTAR * K.FIYAT) AS NUMERIC(18,6)) / SUM(K.MIKTAR) AS NUMERIC(18,4))");
    else
        hesap = fiyat == 3 ? QStringLiteral("ELSE MAX(K.FIYAT)") : QStringLiteral("ELSE MIN(K.FIYAT)");
    return QStringLiteral("SELECT P.STOK_ID, CAST(CASE WHEN COUNT(K.ID) = 0 THEN COALESCE(S.ALIS_FIYAT, 0) %1 END "
                          "AS NUMERIC(18,4)) AS BIRIM %2LEFT JOIN STOK_HAREKET K ON %3 GROUP BY P.STOK_ID, S.ALIS_FIYAT")
        .arg(hesap, kaynak, girisler);
}

} // namespace

const QStringList &fiyatlamaAdlari()
{
    static const QStringList names{QStringLiteral("ORTALAMA ALIŞ FİYATI"), QStringLiteral("ALIŞ FİYATI"),
                                   QStringLiteral("EN PAHALI ALIŞ FİYATI"), QStringLiteral("EN UCUZ ALIŞ FİYATI"),
                                   QStringLiteral("EN SON ALIŞ FİYATI")};
    return names;
}

QString tarihAraligiSorgusu(const RaporKriteri &kriter, int fiyat, QVariantHash &params)
{
    const QString kosul = hareketKosulu(kriter, QStringLiteral("H"), params);
    const QString satilanlar = QStringLiteral("SELECT DISTINCT H.STOK_ID FROM STOK_HAREKET H WHERE %1").arg(kosul);
    const QString netler = QStringLiteral("SELECT H.TARIH, H.STOK_ID, SUM(H.CIKIS - H.GIRIS) AS NET FROM STOK_HAREKET H "
                                          "WHERE %1 GROUP BY H.TARIH, H.STOK_ID")
                               .arg(kosul);
    // Amounts from every movement, costs from the products that have one: an inner
    // join of the two grouped tables is merged once, where an outer join would work
    // the cost table out again for every row.
    return QStringLiteral("SELECT R.TARIH, SUM(R.MALIYET) AS MALIYET, SUM(R.CIRO) AS CIRO, SUM(R.IADE) AS IADE FROM ("
                          "SELECT H.TARIH, CAST(NULL AS NUMERIC(18,8)) AS MALIYET, H.CIKIS_TUTAR AS CIRO, "
                          "H.GIRIS_TUTAR AS IADE FROM STOK_HAREKET H WHERE %1 "
                          "UNION ALL "
                          "SELECT G.TARIH, G.NET * C.BIRIM, NULL, NULL FROM (%2) G JOIN (%3) C ON C.STOK_ID = G.STOK_ID"
                          ") R GROUP BY R.TARIH ORDER BY R.TARIH")
        .arg(kosul, netler, birimMaliyetler(satilanlar, fiyat));
}

std::shared_ptr<reports::MemorySource> tarihAraligiRaporu(Transaction &tr, const RaporKriteri &kriter, int fiyat)
{
    QVariantHash params;
    const QString sql = tarihAraligiSorgusu(kriter, fiyat, params);
    return sorguKaynagi(tr, sql, params);
}

TFrm_Rapor_Islem::TFrm_Rapor_Islem(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Rapor İşlemi"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
{
    setObjectName(QStringLiteral("Frm_Rapor_Islem"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ed_ftarih = new TarihSaatKutusu(this);
    ed_etarih = new TarihSaatKutusu(this, false);
    cb_kullanici = new QComboBox(this);
    cb_fiyat = new QComboBox(this);
    cb_fiyat->addItems(fiyatlamaAdlari());
    form->addRow(QStringLiteral("Başlangıç Tarihi :"), ed_ftarih);
    form->addRow(QStringLiteral("Bitiş Tarihi :"), ed_etarih);
    form->addRow(QStringLiteral("Kullanıcı :"), cb_kullanici);
    form->addRow(QStringLiteral("Fiyatlama :"), cb_fiyat);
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
    cb_fiyat->setCurrentIndex(0);
    runAction(this, [this] { m_kullanici = new KullaniciSecimi(m_ctx, cb_kullanici); });
    connectAction(bt_raporla, &QPushButton::clicked, this, [this] { Raporla(); });
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::close);
}

void TFrm_Rapor_Islem::Raporla()
{
    // Whatever happens, the criteria window has done its work.
    const auto closeAfter = qScopeGuard([this] { close(); });
    RaporKriteri kriter;
    kriter.baslangic = ed_ftarih->value();
    kriter.bitis = ed_etarih->value();
    if (!kriter.baslangic.isValid() || !kriter.bitis.isValid())
        return;
    kriter.kullanici = m_kullanici ? m_kullanici->secili() : QString();
    const int fiyat = cb_fiyat->currentIndex() + 1;
    auto rows = tarihAraligiRaporu(m_ctx.dm->Tr_List, kriter, fiyat);
    TFrm_DataModule_Rapor &rapor = *m_ctx.dmRapor;
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), rows);
    rapor.bindCompany();
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("Rp1.fr3")));
}

} // namespace kasiva
