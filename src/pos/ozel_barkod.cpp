/*
 * Lists the special barcode definitions in a grid and lets the user add, edit and delete them.
 * Adding and editing put the current row of Tbl_Ozel_Barkod into insert or edit state and then
 * open the card modally; the card writes and settles the row itself. Deleting removes the row and
 * saves this window's own edit session straight away. All three buttons share one undo over the
 * table and the session's transaction.
 */
#include "ozel_barkod.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "dataset.h"
#include "edit_session.h"
#include "messages.h"
#include "ozelbarkod_kart.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// Turns the stored FIYAT_MIKTAR code into the grid's text: 1 shows Miktar and 2 shows Fiyat. A
// null value, or any other value such as 3, leaves the cell empty.
QString fiyatMiktarText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.toInt()) {
    case 1:
        return QStringLiteral("Miktar");
    case 2:
        return QStringLiteral("Fiyat");
    default:
        return {};
    }
}

} // namespace

TFrm_Ozel_Barkod::TFrm_Ozel_Barkod(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Özel Barkod Tanımları"),
                  {Enter::AlwaysMovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_session(std::make_unique<EditSession>(context.dm->IBDatabase, QStringLiteral("Tr_Ozel_Barkod"),
                                              std::initializer_list<Dataset *> {&context.dm->Tbl_Ozel_Barkod}))
{
    buildControls();
}

TFrm_Ozel_Barkod::~TFrm_Ozel_Barkod() = default;

void TFrm_Ozel_Barkod::buildControls()
{
    grid = new DataGrid(this);
    grid->setDataset(&m_ctx.dm->Tbl_Ozel_Barkod,
                     {{QStringLiteral("ISARET_KODU"), QStringLiteral("İşaret Kodu"), {}},
                      {QStringLiteral("FIYAT_MIKTAR"), QStringLiteral("Fiyat/Miktar"), fiyatMiktarText},
                      {QStringLiteral("PLU_UZUNLUK"), QStringLiteral("PLU Uzunluk"), {}},
                      {QStringLiteral("FM_UZUNLUK"), QStringLiteral("Fiyat Miktar Uzunluk"), {}},
                      {QStringLiteral("ONDALIK_UZUNLUK"), QStringLiteral("Ondalık Uzunluk"), {}}});
    grid->setFitColumns(true);
    bt_kayit_ekle = new QPushButton(QStringLiteral("Kayıt Ekle"), this);
    bt_duzenle = new QPushButton(QStringLiteral("Düzenle"), this);
    bt_kayit_sil = new QPushButton(QStringLiteral("Kayıt Sil"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {bt_kayit_ekle, bt_duzenle, bt_kayit_sil, bt_kapat})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);

    Dataset &tbl = m_ctx.dm->Tbl_Ozel_Barkod;
    // One undo value, naming both the table and the session's transaction, is shared by the three
    // editing actions.
    const Undo undo {{&tbl}, {&m_session->transaction()}};
    connectAction(
        bt_kayit_ekle, &QPushButton::clicked, this, [this] { KayitEkle(); }, undo);
    connectAction(
        bt_duzenle, &QPushButton::clicked, this, [this] { Duzenle(); }, undo);
    connectAction(
        bt_kayit_sil, &QPushButton::clicked, this, [this] { KayitSil(); }, undo);
    setCloseButton(bt_kapat);
    resize(720, 360);
}

void TFrm_Ozel_Barkod::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // Only a show that the program triggers opens the table. A spontaneous show from the window
    // system does not open it again.
    if (!event->spontaneous())
        runAction(this, [this] { m_ctx.dm->Tbl_Ozel_Barkod.open(); });
}

void TFrm_Ozel_Barkod::KayitEkle()
{
    m_ctx.dm->Tbl_Ozel_Barkod.append();
    openCard();
}

void TFrm_Ozel_Barkod::Duzenle()
{
    Dataset &tbl = m_ctx.dm->Tbl_Ozel_Barkod;
    // With nothing to edit, editing starts a new definition.
    if (tbl.isEmpty())
        tbl.append();
    else
        tbl.edit();
    openCard();
}

void TFrm_Ozel_Barkod::KayitSil()
{
    Dataset &tbl = m_ctx.dm->Tbl_Ozel_Barkod;
    if (tbl.isEmpty()) {
        messages::information(this, QStringLiteral("Kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    if (!messages::question(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    // The deletion is saved through the session at once, and the table is re-read, so the grid
    // reflects the database without waiting for the window to close.
    tbl.remove();
    m_session->save();
    tbl.refresh();
}

void TFrm_Ozel_Barkod::openCard()
{
    // The card works on the current row and settles this window's session. It exists only for the
    // length of the modal exec.
    TFrm_OzelBarkod_Kart card(m_ctx, *m_session, this);
    card.exec();
}

} // namespace kasiva
