#include "stok_liste.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "grid_export.h"
#include "islem.h"
#include "messages.h"
#include "query.h"
#include "stok_excel.h"
#include "stok_kart.h"
#include "transaction.h"
#include "urun_arama_paneli.h"
#include "urun_sil.h"
#include "user_action.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The list before any query: every product in the order they were made.
const QString kIlkSorgu = kUrunListesiTemelSorgu + QStringLiteral("order by stok.ID");

QString kisayolText(const QVariant &value)
{
    // Read-only tick box of the quick-sale mark.
    return value.toInt() == 1 ? QStringLiteral("☑") : QStringLiteral("☐");
}

} // namespace

TFrm_Stok_Liste::TFrm_Stok_Liste(AppContext &context, std::function<void()> grupStokGuncel, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ürünler"), {Enter::Default, Escape::Cancels, /*closeBox=*/true})
    , Tbl_Stok_Liste(&context.dm->Tr_List)
    , m_ctx(context)
    , m_grupStokGuncel(std::move(grupStokGuncel))
{
    buildControls();
}

TFrm_Stok_Liste::~TFrm_Stok_Liste() = default;

QLabel *TFrm_Stok_Liste::makeHeader()
{
    return heading(QStringLiteral("STOK KARTLARI"));
}

void TFrm_Stok_Liste::buildControls()
{
    UrunAramaTabani taban;
    taban.select = kUrunListesiTemelSorgu;
    // BARKOD and STOK_ADI sort by PXW_TURK already: ordered by the bare columns, the
    // engine walks their indexes instead of sorting every product with its stock on hand
    // (measured at 100,000 products: 0.26 s against 0.52 s for all of them).
    taban.barkodSirasi = QStringLiteral("order by stok.BARKOD");
    taban.adSirasi = QStringLiteral("order by stok.STOK_ADI");
    // The panel reads the groups through the list transaction, so it cannot fail halfway.
    panel = new UrunAramaPaneli(&m_ctx.dm->Tr_List, taban, {}, this);
    panel->setListe(&Tbl_Stok_Liste);
    // The products the till would sell without a VAT rate, for the owner to fill in.
    panel->setKdvSecimi(true);

    auto *note = new QLabel(QStringLiteral("Bilgi : Satın alınan ürünleri \"Stok Giriş\", satış dışında çıkan "
                                           "ürünleri \"Stok Çıkış\" ile kaydediniz."),
                            this);
    note->setWordWrap(true);
    note->setMaximumWidth(260);

    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const auto quantity = [this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(
        &Tbl_Stok_Liste,
        {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}, Qt::AlignLeft | Qt::AlignVCenter, 0},
         {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, Qt::AlignLeft | Qt::AlignVCenter, 130},
         {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}, Qt::AlignLeft | Qt::AlignVCenter, 120},
         {QStringLiteral("KISAYOL"), QStringLiteral("Kıs"), kisayolText, Qt::AlignCenter, 40},
         {QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), patternText(money), right, 100},
         {QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), patternText(money), right, 100},
         {QStringLiteral("OP_MEVCUT"), QStringLiteral("Mevcut"), patternText(quantity), right, 100}});
    grid->setFitColumns(true);

    const auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    bt_yeni = button(QStringLiteral("Yeni"), "bt_yeni");
    bt_kopyala = button(QStringLiteral("Kopyala"), "bt_kopyala");
    bt_duzenle = button(QStringLiteral("Düzenle"), "bt_duzenle");
    bt_incele = button(QStringLiteral("İncele"), "bt_incele");
    bt_sil = button(QStringLiteral("Sil"), "bt_sil");
    bt_stok_giris = button(QStringLiteral("Stok Giriş"), "bt_stok_giris");
    bt_stok_cikis = button(QStringLiteral("Stok Çıkış"), "bt_stok_cikis");
    bt_excelden_aktar = button(QStringLiteral("<< Excel'den Aktar"), "bt_excelden_aktar");
    bt_excele_aktar = button(QStringLiteral("Excel'e Aktar >>"), "bt_excele_aktar");
    bt_kapat = button(QStringLiteral("KAPAT"), "bt_kapat");

    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(note);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {bt_yeni, bt_kopyala, bt_duzenle, bt_incele, bt_sil, bt_stok_giris, bt_stok_cikis})
        commands->addWidget(b);
    commands->addStretch();
    for (QPushButton *b : {bt_excelden_aktar, bt_excele_aktar, bt_kapat})
        commands->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeHeader());
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    connectAction(bt_yeni, &QPushButton::clicked, this, [this] { Yeni(); });
    connectAction(bt_kopyala, &QPushButton::clicked, this, [this] { Kopyala(); });
    connectAction(bt_duzenle, &QPushButton::clicked, this, [this] { Duzenle(); });
    connectAction(bt_incele, &QPushButton::clicked, this, [this] { Incele(); });
    connectAction(bt_sil, &QPushButton::clicked, this, [this] { Sil(); });
    connectAction(bt_stok_giris, &QPushButton::clicked, this, [this] { Stok_Giris_Cikis(1); });
    connectAction(bt_stok_cikis, &QPushButton::clicked, this, [this] { Stok_Giris_Cikis(2); });
    connectAction(bt_excelden_aktar, &QPushButton::clicked, this, [this] {
        // New products show at once in a list that has been queried.
        if (TFrm_Stok_Excel::ac(m_ctx, this) && Tbl_Stok_Liste.isOpen())
            Tbl_Stok_Liste.refresh();
    });
    connectAction(bt_excele_aktar, &QPushButton::clicked, this, [this] { Excele_Aktar(); });
    // Stock on hand follows every movement saved or deleted while the list is open, also
    // from the movement list beside it.
    refreshOnMovements(this, m_ctx.events, Tbl_Stok_Liste);
    // A product saved on a card, wherever the card was opened, shows as saved.
    connect(&m_ctx.events, &AppEvents::productsChanged, this,
            [this] { runAction(this, [this] { Listeyi_Yenile(); }); });
    setCloseButton(bt_kapat);
    resize(1000, 600);
}

void TFrm_Stok_Liste::Listeyi_Yenile()
{
    if (Tbl_Stok_Liste.isOpen())
        Tbl_Stok_Liste.refresh();
    else
        urunAramaAc(Tbl_Stok_Liste, {kIlkSorgu, {}});
}

bool TFrm_Stok_Liste::isAdministrator()
{
    if (m_ctx.dmFirma->isAdministrator())
        return true;
    messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
    return false;
}

bool TFrm_Stok_Liste::hasChosenRow(const QString &emptyText)
{
    if (!Tbl_Stok_Liste.isOpen())
        return false;
    if (Tbl_Stok_Liste.isEmpty() || Tbl_Stok_Liste.currentRow() < 0) {
        messages::information(this, emptyText, QStringLiteral("Bilgi"));
        return false;
    }
    return true;
}

int TFrm_Stok_Liste::chosenId() const
{
    return Tbl_Stok_Liste.value(QStringLiteral("ID")).toInt();
}

void TFrm_Stok_Liste::Yeni()
{
    TFrm_Stok_Kart::Yeni(m_ctx, this);
    Listeyi_Yenile();
}

void TFrm_Stok_Liste::Kopyala()
{
    if (!hasChosenRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    TFrm_Stok_Kart::Kopyala(m_ctx, chosenId(), this);
    Listeyi_Yenile();
}

void TFrm_Stok_Liste::Duzenle()
{
    if (!isAdministrator() || !hasChosenRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_Stok_Kart::Duzenle(m_ctx, chosenId(), this);
    Listeyi_Yenile();
}

void TFrm_Stok_Liste::Incele()
{
    if (!hasChosenRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_Stok_Kart::Incele(m_ctx, chosenId(), this);
}

void TFrm_Stok_Liste::Sil()
{
    if (!isAdministrator() || !hasChosenRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    // Read again also when nothing was deleted: a till may have sold the product meanwhile.
    urunSil(m_ctx, this, chosenId());
    Listeyi_Yenile();
}

void TFrm_Stok_Liste::Stok_Giris_Cikis(int girisCikis)
{
    if (!isAdministrator() || !Tbl_Stok_Liste.isOpen() || Tbl_Stok_Liste.isEmpty())
        return;
    // The dialog takes the purchase price for an entry and the sale price for an exit.
    // A saved movement changes the stock on hand the list shows: the list is read again
    // when the dialog tells so (see the constructor).
    TFrm_Islem::stokGirisCikis(m_ctx, this, chosenId(), girisCikis);
}

void TFrm_Stok_Liste::Excele_Aktar()
{
    exportGrid(this, grid);
}

void TFrm_Stok_Liste::done(int result)
{
    Tbl_Stok_Liste.close();
    // A card left with "İptal" after a saved one takes its rebuild back, and so does the
    // group window left with "Vazgeç": only the last of each kind counts.
    if ((m_ctx.events.lastGroupEditSaved() || m_ctx.events.lastProductEditSaved()) && m_grupStokGuncel)
        runAction(parentWidget(), m_grupStokGuncel);
    KeyedDialog::done(result);
}

} // namespace kasiva
