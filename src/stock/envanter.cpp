/*
 * Builds the stock-count statement from its criteria and shows its rows in a query window.
 * envanterSorgusu picks one of two inner selects, the running sums per product or the sums of a
 * date range's movements, adds the criteria as parameterised conditions and wraps the result as s
 * so the stock-level test can see the computed MEVCUT. TFrm_Envanter builds the criteria controls,
 * reads them back into an EnvanterKriteri in kriter(), and hands the statement to its
 * SorguPenceresi base through sorgu(). Ürün Hareket opens the movement list of the current row.
 */
#include "envanter.h"

#include "app_context.h"
#include "islem.h"
#include "shareket_liste.h"
#include "urun_arama.h"
#include "user_action.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kasiva {

namespace {

// The columns both inner selects return through %1; the range select must group by exactly these,
// listed again in kAralikGruplamasi.
const QString kSayimKolonlari = QStringLiteral(
    "stok.ID, stok.BARKOD, stok.STOK_ADI, stok.BIRIM, stok.ALIS_FIYAT, stok.SATIS_FIYAT, kategori.KATEGORI, "
    "stok.MINIMUM, stok.MAKSIMUM");

// Every product with its running sums: a key look-up in STOK_MEVCUT per product.
const QString kTumHareketler
    = QStringLiteral("select %1, "
                     "cast(coalesce(m.giris, 0) + coalesce(f.giris, 0) as numeric(18,4)) as TGIRIS, "
                     "cast(coalesce(m.cikis, 0) + coalesce(f.cikis, 0) as numeric(18,4)) as TCIKIS, "
                     "cast(coalesce(m.giris, 0) + coalesce(f.giris, 0) - coalesce(m.cikis, 0) - coalesce(f.cikis, 0) "
                     "as numeric(18,4)) as MEVCUT "
                     "from stok left outer join kategori on (stok.kategori_id = kategori.id) "
                     "left outer join stok_mevcut m on (m.stok_id = stok.id) "
                     "left outer join stok_mevcut_fark f on (f.stok_id = stok.id)");

// The range's movements first, through the TARIH index, then their products by key.
const QString kAraliktakiHareketler = QStringLiteral("select %1, "
                                                     "cast(sum(h.giris) as numeric(18,4)) as TGIRIS, "
                                                     "cast(sum(h.cikis) as numeric(18,4)) as TCIKIS, "
                                                     "cast(sum(h.giris - h.cikis) as numeric(18,4)) as MEVCUT "
                                                     "from stok_hareket h inner join stok on (stok.id = h.stok_id) "
                                                     "left outer join kategori on (stok.kategori_id = kategori.id)");

// Every column of kSayimKolonlari that is not summed, as the aggregate select requires; a column
// added there must be added here too.
const QString kAralikGruplamasi
    = QStringLiteral(" group by stok.ID, stok.BARKOD, stok.STOK_ADI, stok.BIRIM, stok.ALIS_FIYAT, stok.SATIS_FIYAT, "
                     "kategori.KATEGORI, stok.MINIMUM, stok.MAKSIMUM");

// The parameter names envanterSorgusu can fill, given to the base window.
const QStringList kEnvanterParametreleri {QStringLiteral("BARKOD"), QStringLiteral("STOK_ADI"),
                                          QStringLiteral("GRUP_ID"), QStringLiteral("FTARIH"),
                                          QStringLiteral("ETARIH")};

// Conditions on the outer alias s, where MEVCUT exists as a column. Example: MEVCUT 3 with MINIMUM
// 5 passes Minimum, and with MAKSIMUM 3 also passes Maksimum.
QString seviyeKosulu(StokSeviyesi seviye)
{
    switch (seviye) {
    case StokSeviyesi::Stokta:
        return QStringLiteral("s.MEVCUT > 0");
    case StokSeviyesi::Minimum:
        // An empty minimum or maximum never passes: the comparison is not true.
        return QStringLiteral("s.MEVCUT <= s.MINIMUM");
    case StokSeviyesi::Maksimum:
        return QStringLiteral("s.MEVCUT >= s.MAKSIMUM");
    case StokSeviyesi::Eksi:
        return QStringLiteral("s.MEVCUT < 0");
    case StokSeviyesi::Sifir:
        return QStringLiteral("s.MEVCUT = 0");
    // Tum breaks out to the empty return, so the statement gets no outer where clause.
    case StokSeviyesi::Tum:
        break;
    }
    return {};
}

} // namespace

EnvanterSorgusu envanterSorgusu(const EnvanterKriteri &kriter)
{
    EnvanterSorgusu sorgu;
    QStringList conditions;
    // A single date narrows nothing: both must be set for the range select and its date condition.
    const bool range = kriter.ftarih && kriter.etarih;
    if (range) {
        // The alias h exists only in the range select, so this condition is added only with it.
        conditions << QStringLiteral("h.tarih between :FTARIH and :ETARIH");
        sorgu.params.insert(QStringLiteral("FTARIH"), *kriter.ftarih);
        sorgu.params.insert(QStringLiteral("ETARIH"), *kriter.etarih);
    }
    // The barcode and name texts go through metinKosuluEkle with their column and parameter names.
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok.barkod"), QStringLiteral("BARKOD"), kriter.barkod);
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok.stok_adi"), QStringLiteral("STOK_ADI"),
                    kriter.stokAdi);
    // A group narrows both selects alike, by the product's KATEGORI_ID.
    if (kriter.grupId) {
        conditions << QStringLiteral("stok.kategori_id = :GRUP_ID");
        sorgu.params.insert(QStringLiteral("GRUP_ID"), *kriter.grupId);
    }
    // Without a range every product comes through left joins, and coalesce turns a product with no
    // sums into zeros; with a range only products that have movements in it appear, through the
    // inner join.
    QString inner = (range ? kAraliktakiHareketler : kTumHareketler).arg(kSayimKolonlari);
    if (!conditions.isEmpty())
        inner += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // The group by must follow the where clause, so it is appended after the conditions.
    if (range)
        inner += kAralikGruplamasi;
    // Example: a name text with Eksi and no dates gives select s.* from (select … where <name
    // condition>) s where s.MEVCUT < 0 order by s.STOK_ADI.
    sorgu.sql = QStringLiteral("select s.* from (") + inner + QStringLiteral(") s");
    const QString seviye = seviyeKosulu(kriter.seviye);
    if (!seviye.isEmpty())
        sorgu.sql += QStringLiteral(" where ") + seviye;
    sorgu.sql += QStringLiteral(" order by s.STOK_ADI");
    return sorgu;
}

// The group list is filled once the controls exist, as an action of this window.
TFrm_Envanter::TFrm_Envanter(AppContext &context, QWidget *parent)
    : SorguPenceresi(context, QStringLiteral("Ürün Mevcut Listesi"), kEnvanterParametreleri, parent)
{
    buildControls();
    runAction(this, [this] { fillGroups(cb_kategori); });
}

TFrm_Envanter::~TFrm_Envanter() = default;

QWidget *TFrm_Envanter::buildCriteria()
{
    auto *box = new QWidget(this);
    ed_barkod = new QLineEdit(box);
    // The search boxes take at most the search's own lengths.
    ed_barkod->setMaxLength(kAraBarkodUzunlugu);
    ed_stok_adi = new QLineEdit(box);
    ed_stok_adi->setMaxLength(kAraStokAdiUzunlugu);
    ed_ftarih = tarihKutusu(box);
    ed_etarih = tarihKutusu(box);
    cb_kategori = new QComboBox(box);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Barkod"), box), 0, 0);
    fields->addWidget(ed_barkod, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Ürün Adı"), box), 1, 0);
    fields->addWidget(ed_stok_adi, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Tarih"), box), 2, 0);
    fields->addWidget(ed_ftarih, 2, 1);
    fields->addWidget(ed_etarih, 2, 2);
    fields->addWidget(new QLabel(QStringLiteral("Kategori"), box), 3, 0);
    fields->addWidget(cb_kategori, 3, 1, 1, 2);

    auto *levels = new QGroupBox(box);
    auto *levelLayout = new QGridLayout(levels);
    // Each radio button's ID is its StokSeviyesi value, so checkedId maps straight back to the
    // level in kriter().
    rg_diger = new QButtonGroup(this);
    const QList<std::pair<QString, StokSeviyesi>> choices {
        {QStringLiteral("Tüm Ürünler"), StokSeviyesi::Tum},
        {QStringLiteral("Stokta Bulunanlar Ürünler"), StokSeviyesi::Stokta},
        {QStringLiteral("Minumum Seviyede Olan Ürünler"), StokSeviyesi::Minimum},
        {QStringLiteral("Maksimum Seviyede Olan Ürünler"), StokSeviyesi::Maksimum},
        {QStringLiteral("Ekside Olan Ürünler"), StokSeviyesi::Eksi},
        {QStringLiteral("Mevcut Sıfır Olan Ürünler"), StokSeviyesi::Sifir}};
    for (int i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i).first, levels);
        rg_diger->addButton(button, int(choices.at(i).second));
        // Three rows and two columns: i % 3 is the row and i / 3 the column, so Maksimum (i = 3)
        // sits at row 0, column 1.
        levelLayout->addWidget(button, i % 3, i / 3);
    }
    // Tüm Ürünler is checked at the start, so the first listing has no stock-level condition.
    rg_diger->button(int(StokSeviyesi::Tum))->setChecked(true);

    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields, 1);
    layout->addWidget(levels);
    return box;
}

void TFrm_Envanter::buildControls()
{
    const CellText quantity = quantityText();
    const CellText money = moneyText();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The name takes the width the others leave; the barcode column holds a whole EAN-13.
    bt_urun_hareket = build(QStringLiteral("ÜRÜN MEVCUT LİSTESİ"),
                            {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}, left, 0},
                             {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, left, 120},
                             {QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), money, right, 100},
                             {QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), money, right, 100},
                             {QStringLiteral("TGIRIS"), QStringLiteral("Giriş"), quantity, right, 80},
                             {QStringLiteral("TCIKIS"), QStringLiteral("Çıkış"), quantity, right, 80},
                             {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}, left, 100},
                             {QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), quantity, right, 80},
                             {QStringLiteral("BIRIM"), QStringLiteral("Birim"), {}, left, 60}},
                            {QStringLiteral("Ürün\nHareket")}, {1000, 620})
                          .constFirst();
    grid->setFitColumns(true);
    connectAction(bt_urun_hareket, &QPushButton::clicked, this, [this] { UrunHareket(); });
    // A movement saved or deleted in a window beside the count changes its sums.
    refreshOnMovements(this, m_ctx.events, Tbl_Stok_Liste);
}

EnvanterKriteri TFrm_Envanter::kriter() const
{
    EnvanterKriteri kriter;
    kriter.barkod = ed_barkod->text();
    kriter.stokAdi = ed_stok_adi->text();
    // The group is set only when an item is selected; index -1 leaves grupId empty and the group
    // unfiltered.
    if (cb_kategori->currentIndex() >= 0)
        kriter.grupId = cb_kategori->currentData().toInt();
    // kutudakiTarih gives each box's date as an optional; only both set together make a range in
    // envanterSorgusu.
    kriter.ftarih = kutudakiTarih(ed_ftarih);
    kriter.etarih = kutudakiTarih(ed_etarih);
    // checkedId is -1 when no button is checked, which max turns into 0, Tum.
    kriter.seviye = StokSeviyesi(std::max(rg_diger->checkedId(), 0));
    return kriter;
}

ListeSorgusu TFrm_Envanter::sorgu() const
{
    // Read from the controls at each call, so the statement follows the criteria currently on
    // screen.
    return envanterSorgusu(kriter());
}

void TFrm_Envanter::UrunHareket()
{
    // Nothing happens when no row is chosen.
    if (!chosenId().isValid())
        return;
    // The movement list belongs to the main window, not to this one: it stays when the count closes.
    TFrm_Stok_Hareket::urunHareketleri(m_ctx, parentWidget(), Tbl_Stok_Liste.value(QStringLiteral("ID")),
                                       Tbl_Stok_Liste.value(QStringLiteral("BARKOD")).toString(),
                                       Tbl_Stok_Liste.value(QStringLiteral("STOK_ADI")).toString());
}

} // namespace kasiva
