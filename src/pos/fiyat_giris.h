#pragma once

#include "satir_penceresi.h"

namespace kasiva {

// "Fiyat Giriş": the price of the current basket line (administrators only; the sale
// screen checks that before opening it).
class TFrm_FiyatGiris : public SatirPenceresi {
    Q_OBJECT

public:
    TFrm_FiyatGiris(AppContext &context, Basket &basket, QWidget *parent = nullptr);

    NumberEdit *ed_fiyat = nullptr;

protected:
    void Iptal() override;
    void showEvent(QShowEvent *event) override;
};

} // namespace kasiva
