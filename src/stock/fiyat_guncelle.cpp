/*
 * Changes one price of every product a search listed by one operation, and lets single prices be
 * corrected in the grid. yeniFiyatIfadesi gives the new price as an exact engine expression;
 * buyukFiyatKosulu marks products whose intermediate or result would come near the engine's
 * limits, and yeniFiyat computes those in Decimal. FiyatGuncelleme works in its own transaction:
 * denetle counts the products, notes their ID range and refuses a zero divisor, a negative result
 * or a too large price; yaz updates in ID-range parts under a guard, writes the large prices
 * singly, checks again and commits. The dialog runs it with progress, then re-reads the list.
 */
#include "fiyat_guncelle.h"

#include "app_context.h"
#include "app_error.h"
#include "data_grid.h"
#include "database.h"
#include "datamodul.h"
#include "fiyat_siniri.h"
#include "grid_export.h"
#include "number_edit.h"
#include "query.h"
#include "urun_arama_paneli.h"
#include "user_action.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kasiva {

namespace {

// A row read again after a cell is written: the list's own statement, for that product.
const QString kSatirSorgusu = kUrunTemelSorgu + QStringLiteral("where stok.ID = :OLD_ID");

// The entered value as a parameter cast to the price columns' scale of kFiyatOndalik decimals, so
// the engine computes in NUMERIC.
const QString kDeger = QStringLiteral("cast(:DEGER as numeric(18,%1))").arg(kFiyatOndalik);
// The same value in double precision, used only to judge sizes in buyukFiyatKosulu.
const QString kDegerYaklasik = QStringLiteral("cast(:DEGER as double precision)");
// The engine multiplies and divides NUMERIC(18,4) values as 64-bit integers with 8
// decimals, so an exact product or quotient must stay below 9.2 × 10^10. Products past
// that, or whose new price comes near the columns' 14 digits (10^13 leaves room for the
// double's error), are computed one by one with Decimal instead.
const QString kTamHesapSiniri = QStringLiteral("9e10");
// Ten to the power kFiyatTamBasamak − 1: with 14 integer digits this is 1e13.
const QString kBuyukFiyat = QStringLiteral("1e%1").arg(kFiyatTamBasamak - 1);

// The status text while no run is going on, and again after a run fails.
const QString kSecinizText = QStringLiteral(" Güncelleme İşlemi Seçiniz :");

// Every choice but Alis means the sale price.
QString fiyatSutunu(FiyatSecimi fiyat)
{
    return fiyat == FiyatSecimi::Alis ? QStringLiteral("ALIS_FIYAT") : QStringLiteral("SATIS_FIYAT");
}

} // namespace

// The operation's caption in the combo box, which lists the operations from YuzdeArtir to Sabit in
// order.
QString fiyatIslemiAdi(FiyatIslemi islem)
{
    switch (islem) {
    case FiyatIslemi::YuzdeArtir:
        return QStringLiteral("Yüzde Artır (+)");
    case FiyatIslemi::YuzdeAzalt:
        return QStringLiteral("Yüzde Azalt (-)");
    case FiyatIslemi::Arti:
        return QStringLiteral("Matematiksel (+)");
    case FiyatIslemi::Carpi:
        return QStringLiteral("Matematiksel (*)");
    case FiyatIslemi::Eksi:
        return QStringLiteral("Matematiksel (-)");
    case FiyatIslemi::Bolu:
        return QStringLiteral("Matematiksel (/)");
    case FiyatIslemi::Sabit:
        return QStringLiteral("Sabit");
    }
    return {};
}

// The formula shown beneath the combo box once an operation is chosen.
QString fiyatFormulu(FiyatIslemi islem)
{
    switch (islem) {
    case FiyatIslemi::YuzdeArtir:
        return QStringLiteral("YeniFiyat=Fiyat+((Fiyat/100)*Değer) Olarak Değiştirir.");
    case FiyatIslemi::YuzdeAzalt:
        return QStringLiteral("YeniFiyat=Fiyat-((Fiyat/100)*Değer) Olarak Değiştirir.");
    case FiyatIslemi::Arti:
        return QStringLiteral("YeniFiyat=Fiyat+Değer Olarak Değiştirir.");
    case FiyatIslemi::Carpi:
        return QStringLiteral("YeniFiyat=Fiyat*Değer Olarak Değiştirir.");
    case FiyatIslemi::Eksi:
        return QStringLiteral("YeniFiyat=Fiyat-Değer Olarak Değiştirir.");
    case FiyatIslemi::Bolu:
        return QStringLiteral("YeniFiyat=Fiyat/Değer Olarak Değiştirir.");
    case FiyatIslemi::Sabit:
        return QStringLiteral("YeniFiyat=Değer Olarak Değiştirir.");
    }
    return {};
}

QString yeniFiyatIfadesi(FiyatIslemi islem, const QString &column)
{
    // An empty price counts as 0, so products without a price still get a result.
    const QString p = QStringLiteral("coalesce(%1, 0)").arg(column);
    // Products and quotients of NUMERIC(18,4) values carry 8 decimals. A percentage is
    // P × (100 ± V) / 100 rather than P / 100 × V: P / 100 alone would be cut to 4 decimals
    // before the multiplication. The quotient's cut at the 8th decimal never moves the
    // rounding to 4 decimals of a price that is not below 0, and a price below 0 is refused.
    switch (islem) {
    case FiyatIslemi::YuzdeArtir:
        // Example: P 10.0000 and V 15 give 10 × 115 / 100 = 11.5; for P 0.0123, P / 100 cut to 4
        // decimals would be 0.0001, and the increment × 15 only 0.0015 instead of 0.001845.
        return QStringLiteral("%1 * (100 + %2) / 100").arg(p, kDeger);
    case FiyatIslemi::YuzdeAzalt:
        return QStringLiteral("%1 * (100 - %2) / 100").arg(p, kDeger);
    case FiyatIslemi::Arti:
        return QStringLiteral("%1 + %2").arg(p, kDeger);
    case FiyatIslemi::Carpi:
        return QStringLiteral("%1 * %2").arg(p, kDeger);
    case FiyatIslemi::Eksi:
        return QStringLiteral("%1 - %2").arg(p, kDeger);
    case FiyatIslemi::Bolu:
        return QStringLiteral("%1 / %2").arg(p, kDeger);
    case FiyatIslemi::Sabit:
        // Sabit ignores the old price and stores the value itself.
        return kDeger;
    }
    return {};
}

QString buyukFiyatKosulu(FiyatIslemi islem, const QString &column)
{
    const QString p = QStringLiteral("cast(coalesce(%1, 0) as double precision)").arg(column);
    const QString &v = kDegerYaklasik;
    // What the exact expression multiplies or divides out, and the new price, both in
    // double precision: near enough to tell which products are safely inside.
    QString ara;
    QString yeni;
    switch (islem) {
    case FiyatIslemi::YuzdeArtir:
        ara = QStringLiteral("%1 * (100 + %2)").arg(p, v);
        yeni = ara + QStringLiteral(" / 100");
        break;
    case FiyatIslemi::YuzdeAzalt:
        ara = QStringLiteral("%1 * (100 - %2)").arg(p, v);
        yeni = ara + QStringLiteral(" / 100");
        break;
    case FiyatIslemi::Arti:
        yeni = QStringLiteral("%1 + %2").arg(p, v);
        break;
    case FiyatIslemi::Carpi:
        ara = yeni = QStringLiteral("%1 * %2").arg(p, v);
        break;
    case FiyatIslemi::Eksi:
        yeni = QStringLiteral("%1 - %2").arg(p, v);
        break;
    case FiyatIslemi::Bolu:
        ara = yeni = QStringLiteral("%1 / %2").arg(p, v);
        break;
    case FiyatIslemi::Sabit:
        yeni = v;
        break;
    }
    // Example: P 1e9 with Carpi and V 100 gives ara 1e11, past 9e10, so that product is computed
    // by yeniFiyat instead of by the update; P 50 with Arti and V 3 gives 53, below 1e13, and
    // stays with the update.
    QString kosul = QStringLiteral("abs(%1) >= %2").arg(yeni, kBuyukFiyat);
    if (!ara.isEmpty())
        kosul = QStringLiteral("(abs(%1) >= %2 or %3)").arg(ara, kTamHesapSiniri, kosul);
    return kosul;
}

// Returns nullopt when Decimal overflows, which the caller counts as a price too large. Example:
// YuzdeAzalt with P 200 and V 10 gives 90 / 100 = 0.900000, then 200 × 0.9 = 180.0000.
std::optional<Decimal> yeniFiyat(FiyatIslemi islem, const Decimal &p, const Decimal &v)
{
    const Decimal yuz(100, 0);
    try {
        switch (islem) {
        // (100 ± V) / 100 is exact at 6 decimals; the product is rounded once, to 4.
        case FiyatIslemi::YuzdeArtir:
            return p.multiplied((yuz + v).divided(yuz, 6), kFiyatOndalik);
        case FiyatIslemi::YuzdeAzalt:
            return p.multiplied((yuz - v).divided(yuz, 6), kFiyatOndalik);
        case FiyatIslemi::Arti:
            return (p + v).rounded(kFiyatOndalik);
        case FiyatIslemi::Carpi:
            return p.multiplied(v, kFiyatOndalik);
        case FiyatIslemi::Eksi:
            return (p - v).rounded(kFiyatOndalik);
        case FiyatIslemi::Bolu:
            return p.divided(v, kFiyatOndalik);
        case FiyatIslemi::Sabit:
            return v.rounded(kFiyatOndalik);
        }
    } catch (const DecimalOverflow &) {
    }
    return std::nullopt;
}

// The criteria are copied, so later edits in the panel do not alter a run already built.
FiyatGuncelleme::FiyatGuncelleme(Database &database, const UrunAramaKriteri &kriter, const FiyatDegisikligi &degisiklik)
    : m_transaction(&database, QStringLiteral("Tr_Fiyat_Guncelleme"))
    , m_kriter(kriter)
    , m_degisiklik(degisiklik)
    , m_column(fiyatSutunu(degisiklik.fiyat))
{
    // No ordering: the criteria serve only as conditions of counts and updates.
    m_kriter.sira = UrunSirasi::Yok;
    // A product another user is saving at this moment is waited for briefly.
    m_transaction.setLockTimeout(5);
}

// It is either empty or a where clause of its own, which is why callers put " where " or " and "
// before a further condition.
QString FiyatGuncelleme::kosul() const
{
    // The search's own conditions, so the products changed are the ones the search lists.
    return urunAramaSorgusu(m_kriter, {QString(), QString(), QString()}).sql;
}

QVariantHash FiyatGuncelleme::params() const
{
    // The search's parameters plus DEGER, bound to every statement of the run, since each one
    // carries the search's conditions.
    QVariantHash values = urunAramaSorgusu(m_kriter).params;
    values.insert(QStringLiteral("DEGER"), QVariant::fromValue(m_degisiklik.deger));
    return values;
}

// Counts listed products whose expression, cast to the price scale, is below 0; yaz passes the
// column itself to count the stored new prices.
int FiyatGuncelleme::negatifSayisi(const QString &expression)
{
    const QString sql = QStringLiteral("select count(*) from stok") + kosul()
        + (kosul().isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "))
        + QStringLiteral("cast(%1 as numeric(18,%2)) < 0").arg(expression).arg(kFiyatOndalik);
    return Query::scalar(&m_transaction, sql, params()).toInt();
}

QString FiyatGuncelleme::kosulVe(const QString &condition) const
{
    const QString search = kosul();
    return search + (search.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condition;
}

// Reads the large products in ID order and computes each new price in Decimal. A price that
// overflows or does not fit kFiyatTamBasamak + kFiyatOndalik digits (18 with 14 and 4) is counted,
// and the first one is named; negatives are added to *negative, which holds the caller's count
// already. Any too large price throws before this call writes anything.
std::vector<FiyatGuncelleme::BuyukFiyat> FiyatGuncelleme::buyukFiyatlar(int *negative)
{
    Query query(&m_transaction,
                QStringLiteral("select ID, STOK_ADI, BARKOD, coalesce(%1, 0) from stok").arg(m_column)
                    + kosulVe(buyukFiyatKosulu(m_degisiklik.islem, m_column)) + QStringLiteral(" order by ID"));
    const QVariantHash values = params();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    std::vector<BuyukFiyat> result;
    int tooLarge = 0;
    QString first;
    while (query.next()) {
        const auto yeni = yeniFiyat(m_degisiklik.islem, query.value(3).value<Decimal>(), m_degisiklik.deger);
        if (!yeni || !Decimal::fits(*yeni, kFiyatTamBasamak + kFiyatOndalik, kFiyatOndalik)) {
            // Only the first product too large is named in the message; the rest are only counted.
            if (tooLarge++ == 0)
                first = QStringLiteral("ilki \"%1\", barkod %2")
                            .arg(query.value(1).toString(), query.value(2).toString());
            continue;
        }
        if (yeni->isNegative())
            ++*negative;
        result.push_back({query.value(0).toLongLong(), *yeni});
    }
    // The query is closed before the result is returned or the error is thrown.
    query.close();
    if (tooLarge > 0)
        throw AppError(QStringLiteral("%1 ürünün yeni fiyatı %2 basamağı aşar (%3). Fiyatlar değiştirilmedi.")
                           .arg(tooLarge)
                           .arg(kFiyatTamBasamak)
                           .arg(first));
    return result;
}

int FiyatGuncelleme::denetle()
{
    // Checked first, so no statement is run that divides by zero.
    if (m_degisiklik.islem == FiyatIslemi::Bolu && m_degisiklik.deger.isZero())
        throw AppError(QStringLiteral("Sıfıra bölünemez ! Fiyatlar değiştirilmedi."));
    // The exact expression is never computed for the large prices, whose product would
    // overflow: the case looks at them first.
    const QString expression = yeniFiyatIfadesi(m_degisiklik.islem, m_column);
    // One pass gives the count, the lowest and highest ID for yaz's parts, and the negatives among
    // the products the update will compute; the case gives null, which count skips, for the large
    // ones.
    Query query(&m_transaction,
                QStringLiteral("select count(*), min(id), max(id), "
                               "count(case when %1 then null when cast(%2 as numeric(18,%3)) < 0 then 1 end) from stok")
                        .arg(buyukFiyatKosulu(m_degisiklik.islem, m_column), expression)
                        .arg(kFiyatOndalik)
                    + kosul());
    const QVariantHash values = params();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    query.next();
    // With no product, min and max are null and read as 0; yaz returns before it uses them.
    m_count = query.value(0).toInt();
    m_minId = query.value(1).toLongLong();
    m_maxId = query.value(2).toLongLong();
    int negative = query.value(3).toInt();
    query.close();
    // Adds the large products' negatives to the count, and throws here when a price is too large.
    buyukFiyatlar(&negative);
    if (negative > 0)
        throw AppError(
            QStringLiteral("%1 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi.").arg(negative));
    return m_count;
}

// ilerleme receives the rows done and the total and returns false to stop the run.
bool FiyatGuncelleme::yaz(const std::function<bool(int, int)> &ilerleme, int parcaBoyu)
{
    // A negative count is taken as not checked yet, so yaz also runs the check when called alone.
    if (m_count < 0)
        denetle();
    // Nothing listed means nothing to write, which counts as success.
    if (m_count == 0)
        return true;
    // A cancel or a refusal below leaves the guard's scope: every part written is undone.
    TransactionGuard guard(m_transaction);
    // The large prices are read and computed before the statement changes the others: a
    // price it raises may become one the condition picks, and would be changed twice.
    int negativeLarge = 0;
    const std::vector<BuyukFiyat> largePrices = buyukFiyatlar(&negativeLarge);
    const QString expression = yeniFiyatIfadesi(m_degisiklik.islem, m_column);
    // Example: 25,000 products with parcaBoyu 10,000 give 3 parts; IDs 1 to 30,000 give span
    // 29,999 / 3 + 1 = 10,000, so the parts cover 1–10,000, 10,001–20,000 and 20,001–30,000. A
    // parcaBoyu below 1 counts as 1.
    const int parts = qMax(1, int(std::ceil(double(m_count) / qMax(1, parcaBoyu))));
    // The update skips the large products, which are written afterwards with their Decimal
    // results.
    QString sql = QStringLiteral("update stok set %1 = %2").arg(m_column, expression)
        + kosulVe(QStringLiteral("not ") + buyukFiyatKosulu(m_degisiklik.islem, m_column));
    // A single part needs no ID bounds.
    if (parts > 1)
        sql += QStringLiteral(" and ID between :ALT and :UST");
    // One statement, with its parameters bound again for each part.
    Query update(&m_transaction, sql);
    const QVariantHash values = params();
    const qint64 span = (m_maxId - m_minId) / parts + 1;
    int done = 0;
    for (int part = 0; part < parts; ++part) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            update.setParam(it.key(), it.value());
        if (parts > 1) {
            update.setParam(QStringLiteral("ALT"), m_minId + part * span);
            // The last part ends at m_maxId, so rounding in span leaves no ID out; parts follow
            // IDs, not rows, so a part may change more or fewer rows than parcaBoyu.
            update.setParam(QStringLiteral("UST"), part == parts - 1 ? m_maxId : m_minId + (part + 1) * span - 1);
        }
        update.execute();
        // The sum is capped at m_count for the progress, since rows changed meanwhile may make it
        // larger.
        done += update.rowsAffected();
        if (ilerleme && !ilerleme(qMin(done, m_count), m_count))
            return false;
    }
    // One statement, bound again for each large product with its own computed price.
    Query large(&m_transaction, QStringLiteral("update stok set %1 = :YENI where ID = :ID").arg(m_column));
    for (const BuyukFiyat &fiyat : largePrices) {
        large.setParam(QStringLiteral("YENI"), QVariant::fromValue(fiyat.yeni));
        large.setParam(QStringLiteral("ID"), fiyat.id);
        large.execute();
    }
    // A price stored meanwhile by another user may have made a result below 0 that the
    // check before could not see: the run is then refused as a whole.
    if (const int negative = negatifSayisi(m_column); negative > 0)
        throw AppError(
            QStringLiteral("%1 ürünün yeni fiyatı sıfırdan küçük olur. Fiyatlar değiştirilmedi.").arg(negative));
    // Reached only when every part, every large price and the final check went through.
    guard.commitFully();
    return true;
}

// As in the quick update window, m_yazma is built before the list that writes through it; here
// only the two price columns accept edits.
TFrm_Fiyat_Guncelle::TFrm_Fiyat_Guncelle(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Hızlı Fiyat Değişiklik"), {Enter::Default, Escape::Cancels, true})
    , m_ctx(context)
    , m_yazma(&context.dm->IBDatabase, QStringLiteral("Tr_Fiyat_Hucre"))
    , Tbl_Stok_Liste(&context.dm->Tr_List, &m_yazma)
{
    Tbl_Stok_Liste.setRefreshSql(kSatirSorgusu);
    Tbl_Stok_Liste.setEditableColumn(QStringLiteral("ALIS_FIYAT"));
    Tbl_Stok_Liste.setEditableColumn(QStringLiteral("SATIS_FIYAT"));
    buildControls();
}

TFrm_Fiyat_Guncelle::~TFrm_Fiyat_Guncelle() = default;

QWidget *TFrm_Fiyat_Guncelle::buildChangeFrame()
{
    auto *frame = new QGroupBox(QStringLiteral(" Fiyat Değiştir "), this);
    cb_fiyat = new QComboBox(frame);
    cb_fiyat->addItem(QStringLiteral("Satış Fiyatı"), int(FiyatSecimi::Satis));
    cb_fiyat->addItem(QStringLiteral("Alış Fiyatı"), int(FiyatSecimi::Alis));
    // No price or operation is chosen at the start; FiyatDegistir does nothing until both are.
    cb_fiyat->setCurrentIndex(-1);
    cb_islem = new QComboBox(frame);
    for (int islem = int(FiyatIslemi::YuzdeArtir); islem <= int(FiyatIslemi::Sabit); ++islem)
        cb_islem->addItem(fiyatIslemiAdi(FiyatIslemi(islem)), islem);
    cb_islem->setCurrentIndex(-1);
    ed_deger = new NumberEdit(frame);
    // The value takes the prices' own integer digits and decimals.
    ed_deger->setLimits(kFiyatTamBasamak, kFiyatOndalik);
    ed_deger->setPattern([] { return QStringLiteral(",0.0000"); });
    lb_bilgi = new QLabel(frame);
    lb_bilgi->setWordWrap(true);
    bt_fiyat_degistir = new QPushButton(QStringLiteral("Fiyat\nDeğiştir"), frame);
    bt_fiyat_degistir->setAutoDefault(false);
    // The formula label follows the chosen operation; index -1, with nothing chosen, leaves it as
    // it is.
    connect(cb_islem, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            lb_bilgi->setText(fiyatFormulu(FiyatIslemi(cb_islem->itemData(index).toInt())));
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fiyat Seçiniz :"), cb_fiyat);
    form->addRow(QStringLiteral("İşlem Şekli :"), cb_islem);
    form->addRow(QStringLiteral("Değer/Oran :"), ed_deger);
    auto *row = new QHBoxLayout(frame);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(lb_bilgi);
    row->addLayout(left, 1);
    row->addWidget(bt_fiyat_degistir);
    return frame;
}

void TFrm_Fiyat_Guncelle::buildControls()
{
    panel = new UrunAramaPaneli(&m_ctx.dm->Tr_List, UrunAramaTabani {}, {}, this);
    panel->setListe(&Tbl_Stok_Liste);
    // The criteria of the last search that ran, so a change applies to what was listed rather than
    // to criteria typed since.
    connect(panel, &UrunAramaPaneli::sorgulandi, this, [this] { m_listelenen = panel->kriter(); });
    lb_durum = new QLabel(kSecinizText, this);

    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid = new DataGrid(this);
    grid->setDataset(&Tbl_Stok_Liste,
                     {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}, left, 280},
                      {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, left, 130},
                      {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}, left, 120},
                      {QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), patternText(money), right, 100},
                      {QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), patternText(money), right, 100}});
    grid->setFitColumns(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    for (const QString &field : {QStringLiteral("ALIS_FIYAT"), QStringLiteral("SATIS_FIYAT")}) {
        auto *editor = HucreDuzenleyici::sayi(money, kFiyatTamBasamak, kFiyatOndalik, this);
        editor->setUndoDataset(&Tbl_Stok_Liste);
        hucreDuzenleyiciKoy(grid, field, editor);
    }

    bt_excele_aktar = new QPushButton(QStringLiteral("Excel'e Aktar >>"), this);
    bt_kapat = new QPushButton(QStringLiteral("KAPAT"), this);
    for (QPushButton *button : {bt_excele_aktar, bt_kapat})
        button->setAutoDefault(false);

    QLabel *header = heading(QStringLiteral("HIZLI FİYAT DEĞİŞİKLİK"));
    auto *search = new QVBoxLayout;
    search->addWidget(panel);
    search->addWidget(lb_durum);
    auto *top = new QHBoxLayout;
    top->addLayout(search, 1);
    top->addWidget(buildChangeFrame());
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(bt_excele_aktar);
    commands->addWidget(bt_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    connectAction(bt_fiyat_degistir, &QPushButton::clicked, this, [this] { FiyatDegistir(); }, {{&Tbl_Stok_Liste}, {}});
    connectAction(bt_excele_aktar, &QPushButton::clicked, this, [this] { exportGrid(this, grid); });
    setCloseButton(bt_kapat);
    resize(1000, 600);
}

void TFrm_Fiyat_Guncelle::FiyatDegistir()
{
    // Nothing happens without a search that was run and listed at least one product.
    if (!Tbl_Stok_Liste.isOpen() || Tbl_Stok_Liste.isEmpty() || !m_listelenen)
        return;
    if (cb_fiyat->currentIndex() < 0 || cb_islem->currentIndex() < 0)
        return;
    // An empty value box gives no value, and the run is not started.
    const std::optional<Decimal> deger = ed_deger->value();
    const auto islem = FiyatIslemi(cb_islem->currentData().toInt());
    // A zero value changes nothing, silently; only a division by it is worth a word.
    if (!deger || (deger->isZero() && islem != FiyatIslemi::Bolu))
        return;

    lb_durum->setText(QStringLiteral("Fiyat güncelleniyor lütfen bekleyiniz..."));
    try {
        FiyatGuncelleme run(m_ctx.dm->IBDatabase, *m_listelenen,
                            {FiyatSecimi(cb_fiyat->currentData().toInt()), islem, *deger});
        // Refusals throw from denetle, before any progress is shown.
        const int count = run.denetle();
        // Shown only when the run lasts longer than a second; its İptal rolls the run back.
        QProgressDialog progress(QStringLiteral("Fiyatlar değiştiriliyor..."), QStringLiteral("İptal"), 0, count, this);
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only after ilerlemeGecikmesi, so short runs show none.
        progress.setMinimumDuration(ilerlemeGecikmesi);
        const bool written = run.yaz(
            [&progress](int done, int) {
                progress.setValue(done);
                // Returning false makes yaz stop and leave its guard, undoing the parts written.
                return !progress.wasCanceled();
            },
            parcaBoyu);
        progress.reset();
        // After a cancel the stored prices are as before, so the list is not read again.
        if (!written) {
            lb_durum->setText(QStringLiteral(" Fiyat güncellemesi iptal edildi."));
            return;
        }
    } catch (...) {
        // The status text is restored and the error passed on to whoever ran the action.
        lb_durum->setText(kSecinizText);
        throw;
    }
    // The stored prices, read once for the whole list.
    Tbl_Stok_Liste.refresh();
    lb_durum->setText(QStringLiteral(" Fiyat güncellemesi tamamlandı."));
}

} // namespace kasiva
