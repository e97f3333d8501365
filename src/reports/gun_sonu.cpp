/*
 * Builds four end-of-day SQL statements over a date range and runs them in two ways. The four
 * cover payments per user and kind, payments per kind, sales and returns per VAT rate, and voids
 * and overrides per user and kind. Sorgula runs each statement into its own Dataset bound to a
 * grid and writes column sums in the grid footers. Yazdir runs the same statements in the list
 * transaction and flattens their rows into one MemorySource for the Gun_Sonu.fr3 report. Each
 * statement builder adds its bind values to the params hash it is given, so that hash is cleared
 * between one statement and the next.
 */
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
RaporKriteri rangeOf(const RaporKriteri &kriter)
{
    // Only the two ends are copied; every other criterion stays at its default.
    RaporKriteri range;
    range.baslangic = kriter.baslangic;
    range.bitis = kriter.bitis;
    return range;
}

QString kosul(const RaporKriteri &kriter, QVariantHash &params)
{
    // The condition is built on the stock movements aliased H, and any bind values it needs go
    // into params.
    return hareketKosulu(rangeOf(kriter), QStringLiteral("H"), params);
}

// The payments of the receipts in the range: per kind, what each kind paid of the sale
// lines (CIKIS_TUTAR) and of the return lines (GIRIS_TUTAR), so that a receipt split
// between card and cash counts in each kind with its own part.
QString paymentsPerKind(const QString &columns, const RaporKriteri &kriter, QVariantHash &params)
{
    // The same column list is selected, grouped on and ordered by, so it must name plain FIS_ODEME
    // columns. Rows with any other GIRIS_CIKIS value are left out. A group with only sales gets
    // GIRIS_TUTAR 0 rather than null, because IIF adds 0 for the rows of the other kind.
    return QStringLiteral("SELECT %1, SUM(IIF(P.GIRIS_CIKIS = 1, P.TUTAR, 0)) AS GIRIS_TUTAR, "
                          "SUM(IIF(P.GIRIS_CIKIS = 2, P.TUTAR, 0)) AS CIKIS_TUTAR FROM FIS_ODEME P "
                          "WHERE P.GIRIS_CIKIS IN (1, 2)%2 GROUP BY %1 ORDER BY P.TARIH, %1")
        .arg(columns, donemKosulu(rangeOf(kriter), QStringLiteral("P"), params));
}

QString odemeAdi(const QVariant &odeme)
{
    // Codes 1 to 3 map to their labels. Any other code gives an empty string, and so does a null,
    // which toInt turns into 0.
    switch (odeme.toInt()) {
    case 1:
        return QStringLiteral("NAKİT");
    case 2:
        return QStringLiteral("KKARTI");
    case 3:
        return QStringLiteral("PARÇALI");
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
    // The percent sign comes before the number, so a rate of 18 gives "%18 KDV".
    return QStringLiteral("%%1 KDV").arg(numbers::format(kdv, QStringLiteral("0.##")));
}

Decimal amount(const QVariant &value)
{
    // A null sum, as from a group with no rows of that kind, counts as 0 with two decimals, so the
    // net and the footers always work with a Decimal.
    return value.isNull() ? Decimal(0, 2) : value.value<Decimal>();
}

} // namespace

QString gunSonuKullaniciSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    // One row per day, user and payment kind.
    return paymentsPerKind(QStringLiteral("P.TARIH, P.KULLANICI, P.ODEME"), kriter, params);
}

QString gunSonuGenelSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    // One row per day and payment kind, over all users.
    return paymentsPerKind(QStringLiteral("P.TARIH, P.ODEME"), kriter, params);
}

QString gunSonuIslemSorgusu(const RaporKriteri &kriter, QVariantHash &params)
{
    QString range;
    // If either end is missing, no time condition is added and every record counts.
    if (kriter.baslangic.isValid() && kriter.bitis.isValid()) {
        // Whole seconds, as the boxes show them: the records carry fractions of a second,
        // and the whole end second is in the range (as in the list of the records).
        range = QStringLiteral(" WHERE K.ZAMAN >= :Z1 AND K.ZAMAN < :Z2");
        // Example: a start of 09:00:00.750 becomes 09:00:00.000. An end of 17:30:15.200 becomes
        // 17:30:16.000, so records up to 17:30:15.999 are included.
        params.insert(QStringLiteral("Z1"), kriter.baslangic.addMSecs(-kriter.baslangic.time().msec()));
        params.insert(QStringLiteral("Z2"), kriter.bitis.addMSecs(-kriter.bitis.time().msec()).addSecs(1));
    }
    // The range string carries its own leading space and WHERE, so an empty range leaves a plain
    // FROM followed by GROUP BY.
    return QStringLiteral("SELECT K.KULLANICI, K.TUR, COUNT(*) AS ADET, SUM(K.TUTAR) AS TUTAR FROM ISLEM_KAYDI K%1 "
                          "GROUP BY K.KULLANICI, K.TUR ORDER BY K.KULLANICI, K.TUR")
        .arg(range);
}

// Example: sales of 118.00 with no returns at rate 18 give NET 118.00 and KDV_TUTARI 118 × 18 /
// 118 = 18.00. Grouping on H.KDV gathers every rate-less line into one row, and NULLS LAST puts
// that row at the end.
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
    // Registered before any Decimal is read from or stored in the QVariants below.
    Decimal::registerMetaType();
    // The order of these column names must match the order of the values in every addRow call
    // below.
    auto rows = std::make_shared<reports::MemorySource>(
        QStringList {QStringLiteral("BOLUM"), QStringLiteral("TARIH"), QStringLiteral("KULLANICI"),
                     QStringLiteral("ACIKLAMA"), QStringLiteral("SATIS"), QStringLiteral("IADE"), QStringLiteral("NET"),
                     QStringLiteral("KDV_TUTARI"), QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
    // An open end goes into ILK_TRH or SON_TRH as a null variant on every row.
    const QVariant ilk = kriter.baslangic.isValid() ? QVariant(kriter.baslangic) : QVariant();
    const QVariant son = kriter.bitis.isValid() ? QVariant(kriter.bitis) : QVariant();
    // Appends one row. SATIS and IADE go in as Decimals even when they are null, and NET is their
    // difference: 250.00 sold and 40.00 returned give 210.00.
    const auto add = [&](const QString &bolum, const QVariant &tarih, const QVariant &kullanici,
                         const QString &aciklama, const QVariant &satis, const QVariant &iade, const QVariant &kdv) {
        const Decimal net = amount(satis) - amount(iade);
        rows->addRow({bolum, tarih, kullanici, aciklama, QVariant::fromValue(amount(satis)),
                      QVariant::fromValue(amount(iade)), QVariant::fromValue(net), kdv, ilk, son});
    };
    // One hash serves all four statements. It is cleared before each later build, so the bind
    // values of one statement do not carry into the next.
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
    // VAT rows have no date or user. KDV_TUTARI is passed as read, so a rate-less row keeps it
    // null.
    for (int row = 0; row < rates->rowCount(); ++row)
        add(QStringLiteral("KDV Oranlarına Göre (KDV dahil)"), {}, {}, kdvAdi(rates->value(row, QStringLiteral("KDV"))),
            rates->value(row, QStringLiteral("CIKIS_TUTAR")), rates->value(row, QStringLiteral("GIRIS_TUTAR")),
            rates->value(row, QStringLiteral("KDV_TUTARI")));
    params.clear();
    // The voids and overrides: their number in the description, their amount as the net.
    const auto overrides = sorguKaynagi(tr, gunSonuIslemSorgusu(kriter, params), params);
    // Sales and returns are written as zero Decimals so that the section's numeric columns stay
    // Decimal. The count goes into ACIKLAMA: a kind with 3 records reads "<kind> (3)".
    for (int row = 0; row < overrides->rowCount(); ++row) {
        const Decimal tutar = amount(overrides->value(row, QStringLiteral("TUTAR")));
        rows->addRow({QStringLiteral("İptal ve Değişiklikler"), QVariant(),
                      overrides->value(row, QStringLiteral("KULLANICI")),
                      QStringLiteral("%1 (%2)").arg(overrides->value(row, QStringLiteral("TUR")).toString(),
                                                    overrides->value(row, QStringLiteral("ADET")).toString()),
                      QVariant::fromValue(Decimal(0, 2)), QVariant::fromValue(Decimal(0, 2)),
                      QVariant::fromValue(tutar), QVariant(), ilk, son});
    }
    return rows;
}

// Builds the range boxes and the buttons, then four grids bound to the four Datasets. It then
// fills the boxes through bugununAraligi and runs the first query.
TFrm_Gun_Sonu::TFrm_Gun_Sonu(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Gün Sonu Özet Rapor"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , Qry_Kullanici(&context.dm->Tr_List)
    , Qry_Genel(&context.dm->Tr_List)
    , Qry_Kdv(&context.dm->Tr_List)
    , Qry_Islem(&context.dm->Tr_List)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("Frm_Gun_Sonu"));
    resize(1000, 700);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı :"), this));
    ed_ilk = new TarihSaatKutusu(this, false);
    ed_son = new TarihSaatKutusu(this, false);
    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    bt_yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    // Only the query and print buttons lose autoDefault, so neither becomes the default button
    // when it takes focus.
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

    // This is a function rather than a value. patternText gets the lambda, and the format is read
    // from the data module each time the lambda is called.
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
    // Stretch factors of 3, 1 and 1 give the payment grids most of the height.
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
    layout->addWidget(grid_kdv, 1);
    layout->addWidget(new QLabel(QStringLiteral("İptal ve Değişiklikler (kullanıcılara göre)"), this));
    grid_islem = new DataGrid(this);
    grid_islem->setObjectName(QStringLiteral("grid_islem"));
    grid_islem->setDataset(&Qry_Islem,
                           {{QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), {}, left, 0},
                            {QStringLiteral("TUR"), QStringLiteral("Tür"), {}, left, 95},
                            {QStringLiteral("ADET"), QStringLiteral("Adet"), {}, right, 50},
                            {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), patternText(money), right, 95}});
    layout->addWidget(grid_islem, 1);
    for (DataGrid *grid : {grid_kullanici, grid_genel, grid_kdv, grid_islem}) {
        grid->setFitColumns(true);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    connectAction(bt_sorgula, &QPushButton::clicked, this, [this] { Sorgula(); });
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });

    bugununAraligi(ed_ilk, ed_son);
    // The first query runs through runAction, after the boxes already hold their range.
    runAction(this, [this] { Sorgula(); });
}

// The dataset is closed before its statement is swapped, then each parameter is bound by name.
// Every row is fetched so that showSums can walk rowCount over the whole result.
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
    // Each statement builds into a cleared hash. Qry_Islem gets no footer sums.
    const RaporKriteri criteria = gosterilenAralik(ed_ilk, ed_son);
    QVariantHash params;
    run(Qry_Kullanici, gunSonuKullaniciSorgusu(criteria, params), params);
    params.clear();
    run(Qry_Genel, gunSonuGenelSorgusu(criteria, params), params);
    params.clear();
    run(Qry_Kdv, gunSonuKdvSorgusu(criteria, params), params);
    params.clear();
    run(Qry_Islem, gunSonuIslemSorgusu(criteria, params), params);
    showSums(grid_kullanici, Qry_Kullanici, {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR")});
    showSums(grid_genel, Qry_Genel, {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR")});
    showSums(grid_kdv, Qry_Kdv,
             {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("GIRIS_TUTAR"), QStringLiteral("NET"),
              QStringLiteral("KDV_TUTARI")});
}

// Sums each field in a two-decimal Decimal, with nulls counted as 0, and writes the result into
// the footer cell keyed by the field name.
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
    // The report reads the range the boxes show now, which can differ from the one last queried,
    // and runs its own queries in Tr_List.
    auto rows = gunSonuRaporu(m_ctx.dm->Tr_List, gosterilenAralik(ed_ilk, ed_son));
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(m_ctx);
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), rows);
    rapor.bindCompany();
    raporOnizle(m_ctx, this, rapor.templatePath(QStringLiteral("Gun_Sonu.fr3")));
}

} // namespace kasiva
