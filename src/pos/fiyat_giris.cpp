/*
 * A price-entry window for the current basket line, with one number field for the FIYAT column
 * that is focused and selected each time the window shows.
 */
#include "fiyat_giris.h"

#include "basket.h"
#include "dataset.h"
#include "number_edit.h"

namespace kasiva {

TFrm_FiyatGiris::TFrm_FiyatGiris(AppContext &context, Basket &basket, QWidget *parent)
    : SatirPenceresi(context, basket, QStringLiteral("Fiyat Giriş"), parent)
{
    ed_fiyat = addField(QStringLiteral(" YENİ FİYAT GİRİŞ"), QStringLiteral("FIYAT"));
}

void TFrm_FiyatGiris::showEvent(QShowEvent *event)
{
    SatirPenceresi::showEvent(event);
    ed_fiyat->setFocus();
    // Selecting the whole price lets the first keystroke replace it instead of appending to it.
    ed_fiyat->selectAll();
}

void TFrm_FiyatGiris::Iptal()
{
    m_basket.cancel();
    done(Rejected);
}

} // namespace kasiva
