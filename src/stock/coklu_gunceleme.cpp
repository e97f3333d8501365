/*
 * Lets a listed product's name, barcode, group, quick-sale mark and both prices be corrected cell
 * by cell. The search panel fills Tbl_Stok_Liste, which reads through the shared list transaction
 * and writes accepted cells through m_yazma, reading the product again with kSatirSorgusu
 * afterwards. putEditors hangs one typed editor on each editable column; the group editor offers
 * the names gruplar reads each time it opens. Closing through done closes the list and runs the
 * caller's callback.
 */
#include "coklu_gunceleme.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "fiyat_siniri.h"
#include "grid_export.h"
#include "query.h"
#include "urun_arama.h"
#include "urun_arama_paneli.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// A row read again after a cell is written: the list's own statement, for that product.
const QString kSatirSorgusu = kUrunTemelSorgu + QStringLiteral("where stok.ID = :OLD_ID");

// The lengths of STOK_ADI and BARKOD; prices are NUMERIC(18,4).
constexpr int kAdUzunlugu = 100;
// The barcode editor's length limit, matching the column.
constexpr int kBarkodUzunlugu = 30;

// The quick-sale column shows no text of its own, whatever its value.
QString kisayolText(const QVariant &)
{
    return {};
}

} // namespace

// m_yazma is declared before Tbl_Stok_Liste in the class, so it is constructed first and the list
// receives a pointer to a transaction that already exists.
TFrm_Coklu_Gunceleme::TFrm_Coklu_Gunceleme(AppContext &context, std::function<void()> grupStokGuncel, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ürün Hızlı Güncelleme"), {Enter::Default, Escape::Cancels, true})
    , m_ctx(context)
    , m_yazma(&context.dm->IBDatabase, QStringLiteral("Tr_Coklu_Gunceleme"))
    , Tbl_Stok_Liste(&context.dm->Tr_List, &m_yazma)
    , m_grupStokGuncel(std::move(grupStokGuncel))
{
    Tbl_Stok_Liste.setRefreshSql(kSatirSorgusu);
    // Only these columns and KATEGORI accept edits; every other column stays read-only in the
    // grid.
    for (const QString &field : {QStringLiteral("STOK_ADI"), QStringLiteral("BARKOD"), QStringLiteral("KISAYOL"),
                                 QStringLiteral("ALIS_FIYAT"), QStringLiteral("SATIS_FIYAT")})
        Tbl_Stok_Liste.setEditableColumn(field);
    // The cell shows the group's name; choosing another group writes its ID.
    Tbl_Stok_Liste.setEditableColumn(QStringLiteral("KATEGORI"), QStringLiteral("KATEGORI_ID"));
    buildControls();
}

TFrm_Coklu_Gunceleme::~TFrm_Coklu_Gunceleme() = default;

void TFrm_Coklu_Gunceleme::buildControls()
{
    // The panel runs the product search and fills this window's list.
    panel = new UrunAramaPaneli(&m_ctx.dm->Tr_List, UrunAramaTabani {}, {}, this);
    panel->setListe(&Tbl_Stok_Liste);

    // The lambda reads the money format each time it is called, not once here.
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid = new DataGrid(this);
    // Each column gives its field, caption, text function, alignment and width.
    grid->setDataset(&Tbl_Stok_Liste,
                     {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}, left, 280},
                      {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, left, 130},
                      {QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}, left, 140},
                      {QStringLiteral("KISAYOL"), QStringLiteral("Kısayol"), kisayolText, Qt::AlignCenter, 60},
                      {QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), patternText(money), right, 100},
                      {QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), patternText(money), right, 100}});
    grid->setFitColumns(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The editors are put after setDataset, since they are placed on the grid's columns by field
    // name.
    putEditors();

    bt_excele_aktar = new QPushButton(QStringLiteral("Excel'e Aktar >>"), this);
    bt_kapat = new QPushButton(QStringLiteral("KAPAT"), this);
    for (QPushButton *button : {bt_excele_aktar, bt_kapat})
        button->setAutoDefault(false);

    QLabel *header = heading(QStringLiteral("ÜRÜN HIZLI GÜNCELLEME"));
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(bt_excele_aktar);
    commands->addWidget(bt_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    connectAction(bt_excele_aktar, &QPushButton::clicked, this, [this] { exportGrid(this, grid); });
    setCloseButton(bt_kapat);
    resize(1000, 600);
}

void TFrm_Coklu_Gunceleme::putEditors()
{
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    // The text editors are limited to the column lengths and the price editors to the price digits
    // and decimals; the group editor writes KATEGORI_ID, the ID behind the chosen name.
    const QList<std::pair<QString, HucreDuzenleyici *>> editors {
        {QStringLiteral("STOK_ADI"), HucreDuzenleyici::metin(kAdUzunlugu, this)},
        {QStringLiteral("BARKOD"), HucreDuzenleyici::metin(kBarkodUzunlugu, this)},
        {QStringLiteral("KATEGORI"),
         HucreDuzenleyici::liste([this] { return gruplar(); }, QStringLiteral("KATEGORI_ID"), this)},
        {QStringLiteral("KISAYOL"), HucreDuzenleyici::onay(this)},
        {QStringLiteral("ALIS_FIYAT"), HucreDuzenleyici::sayi(money, kFiyatTamBasamak, kFiyatOndalik, this)},
        {QStringLiteral("SATIS_FIYAT"), HucreDuzenleyici::sayi(money, kFiyatTamBasamak, kFiyatOndalik, this)}};
    for (const auto &[field, editor] : editors) {
        // Every editor undoes through the list, the dataset its cells belong to.
        editor->setUndoDataset(&Tbl_Stok_Liste);
        hucreDuzenleyiciKoy(grid, field, editor);
    }
}

QList<HucreDuzenleyici::Secenek> TFrm_Coklu_Gunceleme::gruplar() const
{
    // Read when the editor opens, so a group made meanwhile is offered.
    QList<HucreDuzenleyici::Secenek> choices;
    // Each choice pairs a KATEGORI.ID with its name, in ID order.
    Query groups(&m_ctx.dm->Tr_List, QStringLiteral("select ID, KATEGORI from KATEGORI order by ID"));
    groups.execute();
    while (groups.next())
        choices.append({groups.value(0), groups.value(1).toString()});
    return choices;
}

void TFrm_Coklu_Gunceleme::done(int result)
{
    // The base ends the dialog first; the list is then closed so it holds no rows while the window
    // is hidden.
    KeyedDialog::done(result);
    Tbl_Stok_Liste.close();
    // Run through runAction on the parent widget, since this window is already closing; an empty
    // callback is skipped.
    if (m_grupStokGuncel)
        runAction(parentWidget(), m_grupStokGuncel);
}

} // namespace kasiva
