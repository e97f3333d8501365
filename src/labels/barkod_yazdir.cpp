/*
 * Builds the two-page label printing window. On the product page, UrunAramaPaneli fills
 * Tbl_Urun_Liste. Its add buttons write label rows through barkod_listesi into m_session's
 * transaction, save, and reread Tbl_Barkod. The label page shows Tbl_Barkod in
 * EtiketListesiGorunumu, whose cell edits are saved whenever the grid reports a row left. Printing
 * and designing first call Etiketleri_Bagla, which saves, rereads the list and binds it and the
 * definitions to the report engine. Handlers that touch the label list run with undo(); closing
 * saves once more and then closes both datasets.
 */
#include "barkod_yazdir.h"

#include "app_context.h"
#include "cikti_tasarla.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "etiket_listesi_gorunumu.h"
#include "grid_export.h"
#include "messages.h"
#include "query.h"
#include "stok_excel.h"
#include "stok_kart.h"
#include "stok_liste.h"
#include "tartili_etiket.h"
#include "urun_arama_paneli.h"
#include "urun_sil.h"
#include "user_action.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kasiva {

// The order by barkod.ID is the order the label grid shows while no column is sorted.
const QString kBarkodListesiSorgusu = QStringLiteral(
    "select barkod.ID, barkod.STOK_KART_ID, barkod.BASIM_ADEDI, barkod.OZELALAN1, barkod.OZELALAN2, barkod.OZELALAN3, "
    "stok.STOK_ADI, stok.BARKOD, stok.BIRIM, stok.ALIS_FIYAT, stok.SATIS_FIYAT, stok.KDV, stok.KATEGORI_ID, "
    "stok.MINIMUM, stok.MAKSIMUM, stok.KISAYOL, stok.RESIM, kategori.KATEGORI "
    "from barkod inner join stok on (barkod.stok_kart_id = stok.id) "
    "left outer join kategori on (stok.kategori_id = kategori.id) order by barkod.ID");

namespace {

// The first column of both grids; on the label page it stretches, carries the row count and holds
// the search hint.
const QString kAd = QStringLiteral("STOK_ADI");

} // namespace

// Both datasets start on Tr_List. By the time the body runs, m_session has already taken over
// Tbl_Barkod, so the setup below configures a dataset the session owns.
TFrm_Barkod_Yazdir::TFrm_Barkod_Yazdir(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Barkod Yazdır"), {Enter::Default, Escape::Cancels, /*closeBox=*/true})
    , Tbl_Urun_Liste(&context.dm->Tr_List)
    , Tbl_Barkod(&context.dm->Tr_List)
    , m_ctx(context)
    , m_session(context.dm->IBDatabase, QStringLiteral("Tr_Barkod"), {&Tbl_Barkod})
{
    Tbl_Barkod.setSelectSql(kBarkodListesiSorgusu);
    // Only these five columns are written back to BARKOD; the joined stok and kategori columns are
    // read for display only.
    Tbl_Barkod.setUpdateTable(QStringLiteral("BARKOD"),
                              {QStringLiteral("STOK_KART_ID"), QStringLiteral("BASIM_ADEDI"),
                               QStringLiteral("OZELALAN1"), QStringLiteral("OZELALAN2"), QStringLiteral("OZELALAN3")});
    // ID is not among the updated columns; new label rows get it from this generator.
    Tbl_Barkod.setGenerator(QStringLiteral("GEN_BARKOD_ID"));
    // Opened here so the label page shows the stored list at once. Tbl_Urun_Liste is not opened
    // here, which is why the product handlers check isOpen first.
    Tbl_Barkod.open();

    sayfalar = new QTabWidget(this);
    sayfalar->setObjectName(QStringLiteral("sayfalar"));
    sayfalar->addTab(urunSayfasi(), QStringLiteral("Ürün Listesi"));
    sayfalar->addTab(etiketSayfasi(), QStringLiteral("Barkod Yazdır"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(baslik());
    layout->addWidget(sayfalar, 1);
    setFixedSize(1000, 640);
}

TFrm_Barkod_Yazdir::~TFrm_Barkod_Yazdir() = default;

// Auto-default is off, so a focused button does not become the dialog's default and take the Enter
// key.
QPushButton *TFrm_Barkod_Yazdir::button(const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Built anew on each call. The datasets and transactions it names are the label list and the
// session's transaction, which the add, delete, print and save actions change.
Undo TFrm_Barkod_Yazdir::undo()
{
    return Undo {{&Tbl_Barkod}, {&m_session.transaction()}};
}

QWidget *TFrm_Barkod_Yazdir::baslik()
{
    auto *panel = new QWidget(this);
    QLabel *title = heading(QStringLiteral("BARKOD YAZDIR"));
    bt_kapat = button(QStringLiteral("KAPAT"), "bt_kapat");
    // KAPAT becomes the dialog's close button, alongside Esc.
    setCloseButton(bt_kapat);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title, 1);
    row->addWidget(bt_kapat);
    return panel;
}

QWidget *TFrm_Barkod_Yazdir::urunSayfasi()
{
    auto *page = new QWidget(this);
    // What the product list shows, without the stock on hand (and without pictures, which
    // a list never reads): the product search's own statement.
    panel = new UrunAramaPaneli(&m_ctx.dm->Tr_List, UrunAramaTabani {}, {}, page);
    panel->setListe(&Tbl_Urun_Liste);
    // The criteria are kept only when a query actually runs. Changing the boxes without querying
    // leaves add-all on the list the grid shows.
    connect(panel, &UrunAramaPaneli::sorgulandi, this, [this] { m_sonKriter = panel->kriter(); });

    bt_secili_aktar = button(QStringLiteral("Barkod Listesine\nSeçili Ürünü\nAktar >>"), "bt_secili_aktar");
    bt_tumunu_aktar = button(QStringLiteral("Barkod Listesine\nTüm Ürünleri\nAktar >>"), "bt_tumunu_aktar");
    bt_yeni = button(QStringLiteral("Yeni"), "bt_yeni");
    bt_kopyala = button(QStringLiteral("Kopyala"), "bt_kopyala");
    bt_duzenle = button(QStringLiteral("Düzenle"), "bt_duzenle");
    bt_incele = button(QStringLiteral("İncele"), "bt_incele");
    bt_sil = button(QStringLiteral("Sil"), "bt_sil");
    bt_excelden_aktar = button(QStringLiteral("<< Excel'den Aktar"), "bt_excelden_aktar");
    bt_urun_excele_aktar = button(QStringLiteral("Excel'e Aktar >>"), "bt_urun_excele_aktar");

    // Given as a function, not a string, so the money format is read from the data module each
    // time the pattern asks.
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    urunGrid = new DataGrid(page);
    urunGrid->setObjectName(QStringLiteral("urunGrid"));
    // The product grid is read-only; products change only through the card and delete handlers
    // below.
    urunGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    urunGrid->setDataset(
        &Tbl_Urun_Liste,
        {{kAd, QStringLiteral("Ürün Adı"), {}, left, 300},
         {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, left, 140},
         {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}, left, 140},
         {QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), patternText(money), right, 110},
         {QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), patternText(money), right, 110}});
    urunGrid->setFitColumns(true);

    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(bt_secili_aktar);
    top->addWidget(bt_tumunu_aktar);
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {bt_yeni, bt_kopyala, bt_duzenle, bt_incele, bt_sil})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(bt_excelden_aktar);
    tools->addWidget(bt_urun_excele_aktar);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(tools);
    layout->addWidget(urunGrid, 1);

    // Only the two add buttons pass undo(): they write label rows in the session. The card, delete
    // and import handlers below work outside that session.
    connectAction(
        bt_secili_aktar, &QPushButton::clicked, this, [this] { Secili_Urunu_Aktar(); }, undo());
    connectAction(
        bt_tumunu_aktar, &QPushButton::clicked, this, [this] { Tum_Urunleri_Aktar(); }, undo());
    connectAction(bt_yeni, &QPushButton::clicked, this, [this] { Yeni(); });
    connectAction(bt_kopyala, &QPushButton::clicked, this, [this] { Kopyala(); });
    connectAction(bt_duzenle, &QPushButton::clicked, this, [this] { Duzenle(); });
    connectAction(bt_incele, &QPushButton::clicked, this, [this] { Incele(); });
    connectAction(bt_sil, &QPushButton::clicked, this, [this] { Sil(); });
    connectAction(bt_excelden_aktar, &QPushButton::clicked, this, [this] { Excelden_Aktar(); });
    connectAction(bt_urun_excele_aktar, &QPushButton::clicked, this, [this] { exportGrid(this, urunGrid); });
    return page;
}

QWidget *TFrm_Barkod_Yazdir::etiketSayfasi()
{
    auto *page = new QWidget(this);
    auto *heading = new QLabel(QStringLiteral("BARKOD ETİKET LİSTESİ"), page);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    heading->setFont(font);
    bt_filtre_iptal = button(QStringLiteral("Filtreleme İptal"), "bt_filtre_iptal");
    bt_siralama_iptal = button(QStringLiteral("Sıralama İptal"), "bt_siralama_iptal");
    bt_etiket_excele_aktar = button(QStringLiteral("Excel'e Aktar"), "bt_etiket_excele_aktar");
    bt_secili_sil = button(QStringLiteral("Seçili Ürünü Sil"), "bt_secili_sil");
    bt_tumunu_sil = button(QStringLiteral("Tüm Ürünleri Sil"), "bt_tumunu_sil");
    bt_kayit_ara = button(QStringLiteral("Kayıt Ara"), "bt_kayit_ara");
    bt_etiket_yazdir = button(QStringLiteral("Barkod Etiket Yazdır"), "bt_etiket_yazdir");
    bt_tasarla = button(QStringLiteral("Barkod Etiket Çıktı Tasarla"), "bt_tasarla");

    // The button only opens the menu; each entry prints through its template.
    sablonMenusu = new QMenu(bt_etiket_yazdir);
    // One menu entry per template, 1 to kSablonSayisi; each captures its own number, so entry 5
    // prints template 5.
    for (int sablon = 1; sablon <= kSablonSayisi; ++sablon) {
        QAction *entry = sablonMenusu->addAction(QStringLiteral("Etiket Şablon - %1").arg(sablon));
        connectAction(
            entry, &QAction::triggered, this, [this, sablon] { Etiket_Yazdir(sablon); }, undo());
    }
    bt_etiket_yazdir->setMenu(sablonMenusu);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    etiketGrid = new EtiketListesiGorunumu(page);
    // Only the free texts and BASIM_ADEDI are marked editable. The footer counts visible rows
    // under the name and sums the copies under BASIM_ADEDI.
    etiketGrid->setDataset(&Tbl_Barkod,
                           {{kAd, QStringLiteral("Ürün Adı"), false, {}, left, false, 330},
                            {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), false, {}, left, false, 140},
                            {QStringLiteral("OZELALAN1"), QStringLiteral("Özel Alan 1"), true, {}, left, false, 120},
                            {QStringLiteral("OZELALAN2"), QStringLiteral("Özel Alan 2"), true, {}, left, false, 120},
                            {QStringLiteral("OZELALAN3"), QStringLiteral("Özel Alan 3"), true, {}, left, false, 120},
                            {QStringLiteral("BASIM_ADEDI"), QStringLiteral("Basım Adedi"), true,
                             patternText([] { return QStringLiteral(",0"); }), Qt::AlignCenter, true, 100, true}},
                           {{kAd, EtiketAltBilgisi::Count, QStringLiteral("Satır : ")},
                            {QStringLiteral("BASIM_ADEDI"), EtiketAltBilgisi::Sum, {}}});
    etiketGrid->setFilterHint(kAd, QStringLiteral("Ürün arama için tıklayınız ..."));
    // An edited row becomes durable when the user leaves it.
    connect(etiketGrid, &EtiketListesiGorunumu::rowLeft, this, [this] {
        runAction(
            this, [this] { Duzenlemeyi_Kaydet(); }, undo());
    });

    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    for (QPushButton *b : {bt_filtre_iptal, bt_siralama_iptal, bt_etiket_excele_aktar})
        headingRow->addWidget(b);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {bt_secili_sil, bt_tumunu_sil, bt_kayit_ara})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(bt_etiket_yazdir);
    commands->addWidget(bt_tasarla);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(headingRow);
    layout->addLayout(commands);
    layout->addWidget(etiketGrid, 1);

    // Filter and sort resets only change the view, so they are connected directly, with no action
    // wrapper.
    connect(bt_filtre_iptal, &QPushButton::clicked, etiketGrid, &EtiketListesiGorunumu::clearFilter);
    connect(bt_siralama_iptal, &QPushButton::clicked, etiketGrid, &EtiketListesiGorunumu::clearSorting);
    connectAction(bt_etiket_excele_aktar, &QPushButton::clicked, this,
                  [this] { exportGrid(this, etiketGrid->table()); });
    connectAction(
        bt_secili_sil, &QPushButton::clicked, this, [this] { Secili_Urunu_Sil(); }, undo());
    connectAction(
        bt_tumunu_sil, &QPushButton::clicked, this, [this] { Tum_Urunleri_Sil(); }, undo());
    connect(bt_kayit_ara, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::Kayit_Ara);
    connectAction(
        bt_tasarla, &QPushButton::clicked, this, [this] { Cikti_Tasarla(); }, undo());
    return page;
}

void TFrm_Barkod_Yazdir::showEvent(QShowEvent *event)
{
    // Every showing starts on the product page, whichever page was open when the window was last
    // closed.
    sayfalar->setCurrentIndex(0);
    KeyedDialog::showEvent(event);
}

// False while the list is closed or empty, or has no current row; the card and add handlers all
// gate on it.
bool TFrm_Barkod_Yazdir::urunVar() const
{
    return Tbl_Urun_Liste.isOpen() && !Tbl_Urun_Liste.isEmpty() && Tbl_Urun_Liste.currentRow() >= 0;
}

int TFrm_Barkod_Yazdir::seciliUrunId() const
{
    // The current product row's ID; a null ID gives 0.
    return Tbl_Urun_Liste.value(QStringLiteral("ID")).toInt();
}

void TFrm_Barkod_Yazdir::urunListesiniYenile()
{
    if (Tbl_Urun_Liste.isOpen())
        Tbl_Urun_Liste.refresh();
}

// refresh rereads the join, so product columns changed elsewhere appear too. If the given ID is
// found, the grid moves to it; a row hidden by the filter is not shown.
void TFrm_Barkod_Yazdir::etiketListesiniYenile(std::optional<int> gidilecekId)
{
    Tbl_Barkod.refresh();
    // locate moves the dataset's current row; showSourceRow then maps that row through the proxy.
    if (gidilecekId && Tbl_Barkod.locate(QStringLiteral("ID"), *gidilecekId))
        etiketGrid->showSourceRow(Tbl_Barkod.currentRow());
    etiketGrid->updateFooter();
}

void TFrm_Barkod_Yazdir::Secili_Urunu_Aktar()
{
    if (!urunVar())
        return;
    // An open cell edit is written and saved first. Otherwise the refresh after this add would
    // reread the table over it.
    Duzenlemeyi_Kaydet();
    // urunEkle returns the new label row's ID, which the refresh below uses to select that row.
    const int id = barkod_listesi::urunEkle(m_session.transaction(), seciliUrunId());
    m_session.save();
    etiketListesiniYenile(id);
}

void TFrm_Barkod_Yazdir::Tum_Urunleri_Aktar()
{
    if (!urunVar())
        return;
    Duzenlemeyi_Kaydet();
    // Adds what the last query listed, through m_sonKriter, even if the search boxes have changed
    // since.
    barkod_listesi::tumUrunleriEkle(m_session.transaction(), m_sonKriter);
    m_session.save();
    etiketListesiniYenile();
}

void TFrm_Barkod_Yazdir::Secili_Urunu_Sil()
{
    // The grid maps its current row through the proxy, so under a sort or filter the deleted row
    // is the one the user sees as current.
    const int row = etiketGrid->currentSourceRow();
    if (Tbl_Barkod.isEmpty() || row < 0)
        return;
    // An editor left open on the row being deleted is closed first, so it cannot write into a row
    // that no longer exists.
    etiketGrid->finishEditing();
    // The row the grid shows as current, by the label row's own key.
    barkod_listesi::sil(m_session.transaction(), Tbl_Barkod.value(row, QStringLiteral("ID")).toInt());
    m_session.save();
    etiketListesiniYenile();
}

void TFrm_Barkod_Yazdir::Tum_Urunleri_Sil()
{
    if (Tbl_Barkod.isEmpty())
        return;
    etiketGrid->finishEditing();
    // Deletes the stored list as a whole, in the session's transaction, saved on the next line.
    barkod_listesi::tumunuSil(m_session.transaction());
    m_session.save();
    etiketListesiniYenile();
}

void TFrm_Barkod_Yazdir::Kayit_Ara()
{
    // Filters are cleared first, so the search starts over the whole list. If the grid has no
    // BARKOD box, focus stays on the table.
    etiketGrid->clearFilter();
    etiketGrid->table()->setFocus();
    if (QLineEdit *box = etiketGrid->filterBox(QStringLiteral("BARKOD")))
        box->setFocus();
}

void TFrm_Barkod_Yazdir::Duzenlemeyi_Kaydet()
{
    etiketGrid->finishEditing();
    m_session.save();
}

void TFrm_Barkod_Yazdir::Etiketleri_Bagla()
{
    // Saves and rereads first, so the report prints what is stored, including the last cell edit.
    Duzenlemeyi_Kaydet();
    etiketListesiniYenile();
    Dataset &tanimlar = m_ctx.dm->Tbl_Tanimlar;
    // The definitions dataset is shared through the data module; it is opened only when some other
    // code has not already opened it.
    if (!tanimlar.isOpen())
        tanimlar.open();
    // Weighed-goods labels read their scale barcodes after the definitions as they stand now.
    auto etiketler = std::make_shared<tartili_etiket::Kaynak>(std::make_shared<reports::DatasetSource>(&Tbl_Barkod),
                                                              tartili_etiket::tanimlar(m_ctx.dm->Tr_List));
    // The engine belongs to the report data module, so these bindings stay in place for whatever
    // loads a template after this call.
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(m_ctx).frxReport;
    engine.bind(QStringLiteral("Fr_FU"), etiketler);
    engine.bind(QStringLiteral("Fr_FT"), &tanimlar);
}

QString TFrm_Barkod_Yazdir::sablonYolu(int sablon) const
{
    // For example, template 7 gives reportFile("Barkod/7.fr3").
    return m_ctx.reportFile(QStringLiteral("Barkod/%1.fr3").arg(sablon));
}

void TFrm_Barkod_Yazdir::Etiket_Yazdir(int sablon)
{
    // Binding comes before the file check, so even a missing template leaves the last edit saved.
    Etiketleri_Bagla();
    const QString path = sablonYolu(sablon);
    // An empty preview would look like an empty list; say which file is missing instead.
    if (!QFileInfo::exists(path)) {
        messages::warning(this, QStringLiteral("Etiket şablonu bulunamadı:\n%1").arg(QDir::toNativeSeparators(path)),
                          QStringLiteral("Uyarı"));
        return;
    }
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(m_ctx).frxReport;
    // The template is loaded only after binding, so it reads Fr_FU and Fr_FT as just set.
    engine.loadFromFile(path);
    engine.preview(this);
}

void TFrm_Barkod_Yazdir::Cikti_Tasarla()
{
    Duzenlemeyi_Kaydet();
    // The design window gets Etiketleri_Bagla as a callback, so it can bind fresh data; exec
    // blocks until it closes.
    TFrm_Cikti_Tasarla window(m_ctx, TFrm_Cikti_Tasarla::Mod::Etiket, this, [this] { Etiketleri_Bagla(); });
    window.exec();
}

void TFrm_Barkod_Yazdir::Yeni()
{
    // Only the product list is reread; a new product has no label rows yet.
    TFrm_Stok_Kart::Yeni(m_ctx, this);
    urunListesiniYenile();
}

void TFrm_Barkod_Yazdir::Kopyala()
{
    // A closed list returns silently; an open list with no current row shows a message.
    if (!Tbl_Urun_Liste.isOpen())
        return;
    if (!urunVar()) {
        messages::information(this, QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Bilgi"));
        return;
    }
    TFrm_Stok_Kart::Kopyala(m_ctx, seciliUrunId(), this);
    urunListesiniYenile();
}

void TFrm_Barkod_Yazdir::Duzenle()
{
    // Only administrators reach this window, so the card asks no rights of its own here.
    if (!Tbl_Urun_Liste.isOpen())
        return;
    if (!urunVar()) {
        messages::information(this, QStringLiteral("Kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    // Both lists are reread, because label rows show the product's name and barcode through the
    // join.
    TFrm_Stok_Kart::Duzenle(m_ctx, seciliUrunId(), this);
    urunListesiniYenile();
    etiketListesiniYenile();
}

void TFrm_Barkod_Yazdir::Incele()
{
    if (!Tbl_Urun_Liste.isOpen())
        return;
    if (!urunVar()) {
        messages::information(this, QStringLiteral("Kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    // Viewing changes nothing, so no refresh follows.
    TFrm_Stok_Kart::Incele(m_ctx, seciliUrunId(), this);
}

void TFrm_Barkod_Yazdir::Sil()
{
    if (!Tbl_Urun_Liste.isOpen())
        return;
    if (!urunVar()) {
        messages::information(this, QStringLiteral("Kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    urunSil(m_ctx, this, seciliUrunId());
    urunListesiniYenile();
    // Its label rows stay in the table and leave the list.
    etiketListesiniYenile();
}

void TFrm_Barkod_Yazdir::Excelden_Aktar()
{
    // ac reports whether anything was imported; the product list is reread only then.
    if (TFrm_Stok_Excel::ac(m_ctx, this))
        urunListesiniYenile();
}

void TFrm_Barkod_Yazdir::done(int result)
{
    // Leaving the window settles the last edit; the label list itself stays in the table.
    runAction(
        this, [this] { Duzenlemeyi_Kaydet(); }, undo());
    // The datasets are closed only after the save above, so the save still reaches the open label
    // list.
    Tbl_Urun_Liste.close();
    Tbl_Barkod.close();
    KeyedDialog::done(result);
}

} // namespace kasiva
