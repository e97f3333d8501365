#include "odeme_kkarti.h"

#include "number_format.h"
#include "satis_ekrani.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kasiva {

TFrm_OdemeKKarti::TFrm_OdemeKKarti(AppContext &context, SatisEkrani &satis, QWidget *parent)
    : OdemePenceresi(context, satis, 2, parent)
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
    m_satis.Toplam();
    Ed_Toplam->setText(numbers::format(m_satis.netTotal(), QStringLiteral(",0.00 ;-,0.00 ")));
}

} // namespace kasiva
