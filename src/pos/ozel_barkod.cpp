#include "ozel_barkod.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "dataset.h"
#include "messages.h"
#include "ozelbarkod_kart.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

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
    : QDialog(parent)
    , m_ctx(context)
{
    setWindowTitle(QStringLiteral("Özel Barkod Tanımları"));
    buildControls();
}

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
    for (QPushButton *button : {bt_kayit_ekle, bt_duzenle, bt_kayit_sil, bt_kapat}) {
        buttons->addWidget(button);
        button->installEventFilter(this);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    grid->installEventFilter(this);

    connect(bt_kayit_ekle, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::KayitEkle);
    connect(bt_duzenle, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::Duzenle);
    connect(bt_kayit_sil, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::KayitSil);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 360);
}

void TFrm_Ozel_Barkod::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        m_ctx.dm->Tbl_Ozel_Barkod.open();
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
                            messages::Kind::Warning))
        return;
    tbl.remove();
    m_ctx.dm->Tr_Edit1.commitRetaining();
    tbl.refresh();
}

void TFrm_Ozel_Barkod::openCard()
{
    TFrm_OzelBarkod_Kart card(m_ctx, this);
    card.exec();
}

bool TFrm_Ozel_Barkod::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default:
        return false;
    }
}

} // namespace kasiva
