/*
 * Implements the product picker. The search panel fills Tbl_Stok_Liste, and after each query
 * listed() moves focus to the grid. The event filter sends F5 to the panel's query button and
 * Enter in the grid to "Ürün Seç". UrunSec hands the current row and the quantity to m_hedef.ekle,
 * and every path into it runs under m_hedef.geriAl, so a failed pick is undone the same way from
 * any control.
 */
#include "stok_sec.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "messages.h"
#include "number_edit.h"
#include "single_instance.h"
#include "stok_kart.h"
#include "urun_arama_paneli.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The panel's captions for the picker; its query button shows "(F5)" because eventFilter maps F5
// to that button.
UrunAramaPaneliEtiketleri pickerCaptions()
{
    UrunAramaPaneliEtiketleri captions;
    captions.grup = QStringLiteral("Grup Adı");
    captions.barkodSirasi = QStringLiteral("Barkod Koduna Göre");
    captions.sorgula = QStringLiteral("Sorgula\n(F5)");
    return captions;
}

// Accepts both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TFrm_Stok_Sec::TFrm_Stok_Sec(AppContext &context, SecimHedefi hedef, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ürünler"), {Enter::MovesOn, Escape::Cancels, true, true})
    , Tbl_Stok_Liste(&context.dm->Tr_List)
    , m_ctx(context)
    , m_hedef(std::move(hedef))
{
    buildControls();
}

TFrm_Stok_Sec::~TFrm_Stok_Sec() = default;

void TFrm_Stok_Sec::Ac(AppContext &context, SecimHedefi hedef, QWidget *parent)
{
    // The empty lambda means the picker needs no setup beyond its constructor before it is shown.
    SingleInstance<TFrm_Stok_Sec>::openModal([](TFrm_Stok_Sec &) {}, context, std::move(hedef), parent);
}

void TFrm_Stok_Sec::buildControls()
{
    // The common product statement (never the pictures); the grid shows the columns a pick needs.
    panel = new UrunAramaPaneli(&m_ctx.dm->Tr_List, UrunAramaTabani {}, pickerCaptions(), this);
    panel->setListe(&Tbl_Stok_Liste);

    grid = new DataGrid(this);
    grid->setDataset(&Tbl_Stok_Liste,
                     {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}},
                      {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}},
                      {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}}});
    grid->setFitColumns(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSortingEnabled(false);
    // With this filter, Enter in the grid picks the row instead of moving on, and F5 there runs
    // the query.
    grid->installEventFilter(this);

    ed_miktar = new NumberEdit(this);
    ed_miktar->setPattern([this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; });
    ed_miktar->setLimits(14, 4);
    // Starts at 1, so a pick made without touching the box adds one unit.
    ed_miktar->setValue(Decimal(1, 0));

    bt_urun_sec = keyButton(QStringLiteral("Ürün Seç"), Qt::Key_F10);
    bt_yeni = new QPushButton(QStringLiteral("Yeni"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton *button : {bt_yeni, bt_kapat}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
    }
    setCancelButton(bt_kapat);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Miktar :"), this));
    bottom->addWidget(ed_miktar);
    bottom->addStretch();
    bottom->addWidget(bt_urun_sec);
    bottom->addWidget(bt_yeni);
    bottom->addWidget(bt_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    connect(panel, &UrunAramaPaneli::sorgulandi, this, &TFrm_Stok_Sec::listed);
    // geriAl goes to the action runner, so whatever a failed UrunSec left behind is undone.
    connectAction(
        bt_urun_sec, &QPushButton::clicked, this, [this] { UrunSec(); }, m_hedef.geriAl);
    // A double click goes through the same runner and undo as the button, so both fail alike.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        runAction(
            this, [this] { UrunSec(); }, m_hedef.geriAl);
    });
    connectAction(bt_yeni, &QPushButton::clicked, this, [this] { Yeni(); });
    setCloseButton(bt_kapat);
    resize(760, 520);
}

void TFrm_Stok_Sec::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // The barcode box takes the focus so the cashier can type or scan at once.
    panel->ed_barkod->setFocus();
}

void TFrm_Stok_Sec::listed()
{
    grid->setFocus();
    // Selecting row 0 after each query lets a following Enter pick the first match; an empty
    // result leaves nothing selected.
    if (!Tbl_Stok_Liste.isEmpty())
        grid->selectRow(0);
}

bool TFrm_Stok_Sec::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+F5 and Alt+F5 are excluded and fall through to the base filter.
        if (key->key() == Qt::Key_F5 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            panel->bt_sorgula->click();
            // Returning true consumes the key, so the base class does not act on it as well.
            return true;
        }
        if (watched == grid && isEnter(key)) {
            bt_urun_sec->click();
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}

void TFrm_Stok_Sec::UrunSec()
{
    // currentRow() below 0 means no row is current, so nothing is added.
    if (!Tbl_Stok_Liste.isOpen() || Tbl_Stok_Liste.isEmpty() || Tbl_Stok_Liste.currentRow() < 0)
        return;
    // An empty box counts as 1, as the till's own quantity box does.
    const std::optional<Decimal> quantity = ed_miktar->value();
    m_hedef.ekle(Tbl_Stok_Liste, quantity ? *quantity : Decimal(1, 0));
}

void TFrm_Stok_Sec::Yeni()
{
    // Only administrators may create products; anyone else gets a warning and the card never
    // opens.
    if (!m_ctx.dmFirma->isAdministrator()) {
        messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
        return;
    }
    // The result is ignored and the list is not refreshed, so a new product appears only after the
    // next query.
    TFrm_Stok_Kart::Yeni(m_ctx, this);
}

} // namespace kasiva
