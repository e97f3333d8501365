#include "miktar_giris.h"

#include "basket.h"
#include "dataset.h"
#include "number_edit.h"

namespace kasiva {

TFrm_MiktarGiris::TFrm_MiktarGiris(AppContext &context, Basket &basket, bool newLine, QWidget *parent)
    : SatirPenceresi(context, basket, QStringLiteral("Miktar Giriş"), parent)
    , m_newLine(newLine)
{
    ed_miktar = addField(QStringLiteral(" YENİ MİKTAR GİRİŞ"), QStringLiteral("MIKTAR"));
    ed_fiyat = addField(QStringLiteral(" YENİ FİYAT GİRİŞ"), QStringLiteral("FIYAT"));
}

void TFrm_MiktarGiris::showEvent(QShowEvent *event)
{
    SatirPenceresi::showEvent(event);
    ed_miktar->setFocus();
    ed_miktar->selectAll();
}

void TFrm_MiktarGiris::Iptal()
{
    // The line still holds the values it was opened with: dropping the edit restores them.
    m_basket.cancel();
    if (m_newLine)
        m_sale.removeCurrentLine();
    done(Rejected);
}

} // namespace kasiva
