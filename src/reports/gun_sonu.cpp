#include "gun_sonu.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "decimal.h"
#include "number_format.h"
#include "query.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The range alone: the end-of-day sums every user and both payment kinds.
QString kosul(const RaporKriteri &kriter, QVariantHash &params)
{
    RaporKriteri range;
    range.baslangic = kriter.baslangic;
    range.bitis = kriter.bitis;
    return hareketKosulu(range, QStringLiteral("H"), params);
}

QString odemeAdi(const QVariant &odeme)
{
    switch (odeme.toInt()) {
    case 1:
        return QStringLiteral("NAKİT");
    case 2:
        return QStringLiteral("KKARTI");
    default:
        return QString();
    }
}

// A line without a rate was made for a product whose rate is missing (or cannot be read):
// it is shown under a heading of its own, never as 0 %, so that the owner sees it.
QString kdvAdi(const QVariant &kdv)
{
    if (kdv.isNull())
        return QStringLiteral("KDV oranı yok");
    return QStringLiteral("%%1 KDV").arg(numbers::format(kdv, QStringLiteral("0.##")));
}

Decimal amount(const QVariant &value)
{
    return value.isNull() ? Decimal(0, 2) : value.value<Decimal>();
}

} // namespace

QString gunSonuKullaniciSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    return QStringLiteral("SELECT H.ODEME, H.TARIH, H.KULLANICI, SUM(H.GIRIS_TUTAR) AS GIRIS_TUTAR, "
                          "SUM(H.CIKIS_TUTAR) AS CIKIS_TUTAR FROM STOK_HAREKET H WHERE %1 "
                          "GROUP BY H.ODEME, H.KULLANICI, H.TARIH ORDER BY H.TARIH, H.KULLANICI, H.ODEME")
        .arg(kosul(kriter, params));
}

QString gunSonuGenelSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    return QStringLiteral(
               "SELECT H.ODEME, H.TARIH, SUM(H.GIRIS_TUTAR) AS GIRIS_TUTAR, SUM(H.CIKIS_TUTAR) AS CIKIS_TUTAR "
               "FROM STOK_HAREKET H WHERE %1 GROUP BY H.ODEME, H.TARIH ORDER BY H.TARIH, H.ODEME")
        .arg(kosul(kriter, params));
}

QString gunSonuKdvSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    // Amounts are VAT-inclusive: the rate's share of the net is its VAT, rounded once per rate.
    return QStringLiteral(
               "SELECT T.KDV, T.CIKIS_TUTAR, T.GIRIS_TUTAR, T.CIKIS_TUTAR - T.GIRIS_TUTAR AS NET, "
               "CAST((T.CIKIS_TUTAR - T.GIRIS_TUTAR) * T.KDV / (100 + T.KDV) AS NUMERIC(18,2)) AS KDV_TUTARI "
               "FROM (SELECT H.KDV, SUM(H.CIKIS_TUTAR) AS CIKIS_TUTAR, SUM(H.GIRIS_TUTAR) AS GIRIS_TUTAR "
               "FROM STOK_HAREKET H WHERE %1 GROUP BY H.KDV) T ORDER BY T.KDV NULLS LAST")
        .arg(kosul(kriter, params));
}

std::shared_ptr<reports::MemorySource> gunSonuRaporu(Transaction &tr, const RaporKriteri &kriter)
{
    Decimal::registerMetaType();
    auto rows = std::make_shared<reports::MemorySource>(
        QStringList {QStringLiteral("BOLUM"), QStringLiteral("TARIH"), QStringLiteral("KULLANICI"),
                     QStringLiteral("ACIKLAMA"), QStringLiteral("SATIS"), QStringLiteral("IADE"), QStringLiteral("NET"),
                     QStringLiteral("KDV_TUTARI"), QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
    const QVariant ilk = kriter.baslangic.isValid() ? QVariant(kriter.baslangic) : QVariant();
    const QVariant son = kriter.bitis.isValid() ? QVariant(kriter.bitis) : QVariant();
    const auto add = [&](const QString &bolum, const QVariant &tarih, const QVariant &kullanici,
                         const QString &aciklama, const QVariant &satis, const QVariant &iade, const QVariant &kdv) {
        const Decimal net = amount(satis) - amount(iade);
        rows->addRow({bolum, tarih, kullanici, aciklama, QVariant::fromValue(amount(satis)),
                      QVariant::fromValue(amount(iade)), QVariant::fromValue(net), kdv, ilk, son});
    };
    QVariantHash params;
    const auto users = sorguKaynagi(tr, gunSonuKullaniciSorgusu(kriter, params), params);
    for (int row = 0; row < users->rowCount(); ++row)
        add(QStringLiteral("Kullanıcılara Göre"), users->value(row, QStringLiteral("TARIH")),
            users->value(row, QStringLiteral("KULLANICI")), odemeAdi(users->value(row, QStringLiteral("ODEME"))),
            users->value(row, QStringLiteral("CIKIS_TUTAR")), users->value(row, QStringLiteral("GIRIS_TUTAR")), {});
    params.clear();
    const auto all = sorguKaynagi(tr, gunSonuGenelSorgusu(kriter, params), params);
    for (int row = 0; row < all->rowCount(); ++row)
        add(QStringLiteral("Genel Toplam"), all->value(row, QStringLiteral("TARIH")), {},
            odemeAdi(all->value(row, QStringLiteral("ODEME"))), all->value(row, QStringLiteral("CIKIS_TUTAR")),
            all->value(row, QStringLiteral("GIRIS_TUTAR")), {});
    params.clear();
    const auto rates = sorguKaynagi(tr, gunSonuKdvSorgusu(kriter, params), params);
    for (int row = 0; row < rates->rowCount(); ++row)
        add(QStringLiteral("KDV Oranlarına Göre (KDV dahil)"), {}, {}, kdvAdi(rates->value(row, QStringLiteral("KDV"))),
            rates->value(row, QStringLiteral("CIKIS_TUTAR")), rates->value(row, QStringLiteral("GIRIS_TUTAR")),
            rates->value(row, QStringLiteral("KDV_TUTARI")));
    return rows;
}

TFrm_Gun_Sonu::TFrm_Gun_Sonu(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Gün Sonu Özet Rapor"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , Qry_Kullanici(&context.dm->Tr_List)
    , Qry_Genel(&context.dm->Tr_List)
    , Qry_Kdv(&context.dm->Tr_List)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("Frm_Gun_Sonu"));
    resize(1000, 620);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı :"), this));
    ed_ilk = new TarihSaatKutusu(this, false);
    ed_son = new TarihSaatKutusu(this, false);
    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    bt_yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton *button : {bt_sorgula, bt_yazdir})
        button->setAutoDefault(false);
    top->addWidget(ed_ilk);
    top->addWidget(ed_son);
    top->addWidget(bt_sorgula);
    top->addStretch();
    top->addWidget(bt_yazdir);
    top->addWidget(bt_kapat);
    layout->addLayout(top);
    setCloseButton(bt_kapat);

    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const auto odeme = [](const QVariant &value) { return odemeAdi(value); };
    const auto tarih = [](const QVariant &value) { return value.toDate().toString(QStringLiteral("dd.MM.yyyy")); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    auto *split = new QSplitter(Qt::Horizontal, this);
    grid_kullanici = new DataGrid(split);
    grid_kullanici->setObjectName(QStringLiteral("grid_kullanici"));
    // The user's name takes what the other columns leave: the grids fit their columns and have no
    // horizontal scroll bar, so fixed widths wider than the half window would hide "İade".
    grid_kullanici->setDataset(
        &Qry_Kullanici,
        {{QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), {}, left, 0},
         {QStringLiteral("ODEME"), QStringLiteral("Nakit/Kkart"), odeme, left, 80},
         {QStringLiteral("TARIH"), QStringLiteral("Tarih"), tarih, left, 85},
         {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("Satış"), patternText(money), right, 100},
         {QStringLiteral("GIRIS_TUTAR"), QStringLiteral("İade"), patternText(money), right, 100}});
    grid_genel = new DataGrid(split);
    grid_genel->setObjectName(QStringLiteral("grid_genel"));
    grid_genel->setDataset(&Qry_Genel,
                           {{QStringLiteral("TARIH"), QStringLiteral("Tarih"), tarih, left, 85},
                            {QStringLiteral("ODEME"), QStringLiteral("Nakit/KKartı"), odeme, left, 80},
                            {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("Satış"), patternText(money), right, 100},
                            {QStringLiteral("GIRIS_TUTAR"), QStringLiteral("İade"), patternText(money), right, 100}});
    layout->addWidget(split, 3);
    layout->addWidget(new QLabel(QStringLiteral("KDV Oranlarına Göre (KDV dahil)"), this));
    grid_kdv = new DataGrid(this);
    grid_kdv->setObjectName(QStringLiteral("grid_kdv"));
    grid_kdv->setDataset(
        &Qry_Kdv,
        {{QStringLiteral("KDV"), QStringLiteral("KDV Oranı"), [](const QVariant &v) { return kdvAdi(v); }, left, 100},
         {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("Satış"), patternText(money), right, 110},
         {QStringLiteral("GIRIS_TUTAR"), QStringLiteral("İade"), patternText(money), right, 110},
         {QStringLiteral("NET"), QStringLiteral("Net"), patternText(money), right, 110},
         {QStringLiteral("KDV_TUTARI"), QStringLiteral("KDV Tutarı"), patternText(money), right, 110}});
    for (DataGrid *grid : {grid_kullanici, grid_genel, grid_kdv}) {
        grid->setFitColumns(true);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    layout->addWidget(grid_kdv, 1);

    connectAction(bt_sorgula, &QPushButton::clicked, this, [this] { Sorgula(); });
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });

    bugununAraligi(ed_ilk, ed_son);
    runAction(this, [this] { Sorgula(); });
}

void TFrm_Gun_Sonu::run(Dataset &dataset, const QString &sql, const QVariantHash &params)
{
    dataset.close();
    dataset.setSelectSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        dataset.setParam(it.key(), it.value());
    dataset.open();
    dataset.fetchAll();
}

void TFrm_Gun_Sonu::Sorgula()
{
    const RaporKriteri criteria = gosterilenAralik(ed_ilk, ed_son);
    QVariantHash params;
    run(Qry_Kullanici, gunSonuKullaniciSorgusu(criteria, params), params);
    params.clear();
    run(Qry_Genel, gunSonuGenelSorgusu(criteria, params), params);
    params.clear();
    run(Qry_Kdv, gunSonuKdvSorgusu(criteria, params), params);
    showSums(grid_kullanici, Qry_Kullanici, {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR")});
    showSums(grid_genel, Qry_Genel, {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR")});
    showSums(grid_kdv, Qry_Kdv,
             {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR"), QStringLiteral("NET"),
              QStringLiteral("KDV_TUTARI")});
}

void TFrm_Gun_Sonu::showSums(DataGrid *grid, Dataset &rows, const QStringList &fields)
{
    for (const QString &field : fields) {
        Decimal sum(0, 2);
        for (int row = 0; row < rows.rowCount(); ++row)
            sum = sum + amount(rows.value(row, field));
        grid->setFooterText(field, numbers::format(sum, m_ctx.dm->para_ondalik_format.displayFormat));
    }
}

void TFrm_Gun_Sonu::Yazdir()
{
    auto rows = gunSonuRaporu(m_ctx.dm->Tr_List, gosterilenAralik(ed_ilk, ed_son));
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(m_ctx);
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), rows);
    rapor.bindCompany();
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("Gun_Sonu.fr3")));
}

} // namespace kasiva
