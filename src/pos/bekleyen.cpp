/*
 * Shows the parked sales of every till with the lines of the selected one, and either recalls one
 * into the basket or deletes one. The constructor reopens both parked datasets, so the lists hold
 * what is committed when the window opens. F2 runs Cagir, which hands the selected ID to
 * Basket::recall and closes the window. F5 runs Iptal, which asks first and then deletes through
 * bekleyenSil. Both refresh Tbl_Beklet afterwards and run as actions whose undo names Tbl_Beklet.
 */
#include "bekleyen.h"

#include "app_context.h"
#include "basket.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "formats.h"
#include "messages.h"
#include "query.h"
#include "satis_kaydi.h"
#include "user_action.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Bekleyen::TFrm_Bekleyen(AppContext &context, Basket &basket, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Bekleyen Satışlar"), {Enter::Default, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_basket(basket)
{
    resize(800, 500);
    TFrm_DataModule &dm = *m_ctx.dm;
    // Parked and recalled elsewhere in one transaction: read what is committed now.
    runAction(this, [&dm] {
        // Closing before opening makes each dataset run its query again instead of keeping rows
        // read earlier.
        dm.Tbl_Beklet.close();
        dm.Tbl_Beklet_Stok.close();
        dm.Tbl_Beklet.open();
        dm.Tbl_Beklet_Stok.open();
    });

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    grid_beklet = new DataGrid(this);
    // Parked sales of every till, each with the till that parked it: a customer may pay
    // at another till.
    grid_beklet->setDataset(
        &dm.Tbl_Beklet,
        {{QStringLiteral("TARIH"), QStringLiteral("İşlem Zamanı"),
          [](const QVariant &value) -> QString {
              const QDateTime time = value.toDateTime();
              // The date and time share one column, joined by a space, each in the shop's own
              // format.
              return formats::dateText(time.date()) + u' ' + formats::timeText(time.time());
          }},
         {QStringLiteral("KASA_NO"), QStringLiteral("Kasa"), {}, Qt::AlignRight | Qt::AlignVCenter, 40}});
    grid_beklet->setFitColumns(true);
    grid_beklet->setMaximumWidth(260);
    // The formats are fetched through m_ctx.dm each time these lambdas are called, not captured
    // once here.
    const auto quantity = [this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; };
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid_satirlar = new DataGrid(this);
    grid_satirlar->setDataset(&dm.Tbl_Beklet_Stok,
                              {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}},
                               {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), patternText(quantity), right, 90},
                               {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), patternText(money), right, 100}});
    grid_satirlar->setFitColumns(true);
    // Both lists are read-only; a cell edit would write straight into the parked datasets.
    for (DataGrid *grid : {grid_beklet, grid_satirlar})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lists->addWidget(grid_beklet);
    lists->addWidget(grid_satirlar, 1);
    layout->addLayout(lists, 1);

    auto *buttons = new QHBoxLayout;
    bt_cagir = keyButton(QStringLiteral("Bekleyen Çağır"), Qt::Key_F2);
    bt_iptal = keyButton(QStringLiteral("Bekleyen İptal"), Qt::Key_F5);
    bt_kapat = keyButton(QStringLiteral("Kapat"), Qt::Key_F3);
    for (QPushButton *button : {bt_cagir, bt_iptal, bt_kapat})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    // A failed Cagir or Iptal leaves Tbl_Beklet to be read again, so the list stays true to the
    // database.
    const Undo undo {{&dm.Tbl_Beklet}, {}};
    connectAction(
        bt_cagir, &QPushButton::clicked, this, [this] { Cagir(); }, undo);
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, undo);
    setCloseButton(bt_kapat);
    grid_beklet->setFocus();
}

void TFrm_Bekleyen::Cagir()
{
    Dataset &parked = m_ctx.dm->Tbl_Beklet;
    // With nothing parked, F2 only closes the window, while F5 stays open and does nothing.
    if (parked.isEmpty()) {
        accept();
        return;
    }
    m_basket.recall(parked.value(QStringLiteral("ID")));
    // The list is read again so it follows what recall committed.
    parked.refresh();
    accept();
}

void TFrm_Bekleyen::Iptal()
{
    Dataset &parked = m_ctx.dm->Tbl_Beklet;
    if (parked.isEmpty())
        return;
    // The default answer is No, so a stray Enter keeps the parked sale.
    if (!messages::question(this, QStringLiteral("Seçili Beklemeyi İptal Etmek İstiyor musunuz ?"),
                            QStringLiteral("Uyarı"), messages::Kind::Warning, messages::Default::No))
        return;
    bekleyenSil(*m_ctx.dm, parked.value(QStringLiteral("ID")));
    parked.refresh();
}

} // namespace kasiva
