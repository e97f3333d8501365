#include "bekleyen.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "formats.h"
#include "messages.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Bekleyen::TFrm_Bekleyen(AppContext &context, SatisEkrani &satis, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_satis(satis)
{
    setWindowTitle(QStringLiteral("Bekleyen Satışlar"));
    resize(800, 500);
    TFrm_DataModule &dm = *m_ctx.dm;
    // Parked and recalled elsewhere in one transaction: read what is committed now.
    dm.Tbl_Beklet.close();
    dm.Tbl_Beklet_Stok.close();
    dm.Tbl_Beklet.open();
    dm.Tbl_Beklet_Stok.open();

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    grid_beklet = new DataGrid(this);
    grid_beklet->setDataset(&dm.Tbl_Beklet, {{QStringLiteral("TARIH"), QStringLiteral("İşlem Zamanı"), [](const QVariant &value) -> QString {
                                                 const QDateTime time = value.toDateTime();
                                                 return formats::dateText(time.date()) + u' ' + formats::timeText(time.time());
                                             }}});
    grid_beklet->setFitColumns(true);
    grid_beklet->setMaximumWidth(220);
    const auto quantity = [this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; };
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid_satirlar = new DataGrid(this);
    grid_satirlar->setDataset(&dm.Tbl_Beklet_Stok,
                              {{QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}},
                               {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), patternText(quantity), right, 90},
                               {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), patternText(money), right, 100}});
    grid_satirlar->setFitColumns(true);
    for (DataGrid *grid : {grid_beklet, grid_satirlar})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lists->addWidget(grid_beklet);
    lists->addWidget(grid_satirlar, 1);
    layout->addLayout(lists, 1);

    auto *buttons = new QHBoxLayout;
    bt_cagir = new QPushButton(QStringLiteral("Bekleyen Çağır\n(F2)"), this);
    bt_iptal = new QPushButton(QStringLiteral("Bekleyen İptal\n(F5)"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat\n(F3)"), this);
    for (QPushButton *button : {bt_cagir, bt_iptal, bt_kapat}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(bt_cagir, &QPushButton::clicked, this, &TFrm_Bekleyen::Cagir);
    connect(bt_iptal, &QPushButton::clicked, this, &TFrm_Bekleyen::Iptal);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);
    grid_beklet->setFocus();
}

void TFrm_Bekleyen::Cagir()
{
    Dataset &parked = m_ctx.dm->Tbl_Beklet;
    if (parked.isEmpty()) {
        accept();
        return;
    }
    const bool recalled = bekleyenCagir(*m_ctx.dm, parked.value(QStringLiteral("ID")),
                                        formats::parseDate(m_satis.lb_tarih->text()),
                                        formats::parseTime(m_satis.lb_saat->text()), m_satis.lb_fisno->text(),
                                        m_ctx.dmFirma->currentUserFullName());
    parked.refresh();
    if (recalled)
        m_satis.reloadBasket();
    m_satis.focusBarcode();
    accept();
}

void TFrm_Bekleyen::Iptal()
{
    Dataset &parked = m_ctx.dm->Tbl_Beklet;
    if (parked.isEmpty())
        return;
    if (!messages::question(this, QStringLiteral("Seçili Beklemeyi İptal Etmek İstiyor musunuz ?"), QStringLiteral("Uyarı"),
                            messages::Kind::Warning))
        return;
    // The parked sale's lines go with it (BEKLET_AD).
    parked.remove();
    m_ctx.dm->Tr_Edit1.commitRetaining();
    parked.refresh();
}

void TFrm_Bekleyen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        bt_cagir->click();
        break;
    case Qt::Key_F3:
        bt_kapat->click();
        break;
    case Qt::Key_F5:
        bt_iptal->click();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace kasiva
