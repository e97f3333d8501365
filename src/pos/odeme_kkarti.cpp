/*
 * Shows the card payment window: a bold caption over a large, red, read-only total box, with the
 * shared bottom bar of the payment base below it. Postings made from it use payment kind 2. Each
 * time the window is shown, the basket total is recomputed and its net total is written into the
 * box.
 */
#include "odeme_kkarti.h"

#include "basket.h"
#include "number_format.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "user_action.h"

namespace kasiva {

TFrm_OdemeKKarti::TFrm_OdemeKKarti(AppContext &context, Basket &basket, QWidget *parent)
    : OdemePenceresi(context, basket, 2, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("TOPLAM"), this);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    Ed_Toplam = new QLineEdit(this);
    Ed_Toplam->setReadOnly(true);
    Ed_Toplam->setFocusPolicy(Qt::NoFocus);
    Ed_Toplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    font.setPointSize(font.pointSize() + 18);
    Ed_Toplam->setFont(font);
    Ed_Toplam->setStyleSheet(QStringLiteral("QLineEdit { background: #d00000; color: white; }"));
    layout->addWidget(caption);
    layout->addWidget(Ed_Toplam);
    layout->addLayout(buildBottomBar());
}

void TFrm_OdemeKKarti::showEvent(QShowEvent *event)
{
    OdemePenceresi::showEvent(event);
    // The total is recomputed before netTotal is read, so the box shows the basket as it stands
    // when the window appears.
    runAction(this, [this] { m_basket.Toplam(); });
    Ed_Toplam->setText(numbers::format(m_basket.netTotal(), QStringLiteral(",0.00 ;-,0.00 ")));
}

} // namespace kasiva
