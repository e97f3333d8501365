#pragma once

#include "satir_penceresi.h"

namespace kasiva {

// "Miktar Giriş": the quantity and the price of the current basket line. In new-line
// mode (a line a touch button has just added) "İptal" removes the line again.
class TFrm_MiktarGiris : public SatirPenceresi {
    Q_OBJECT

public:
    TFrm_MiktarGiris(AppContext &context, Basket &basket, bool newLine, QWidget *parent = nullptr);

    NumberEdit *ed_miktar = nullptr;
    NumberEdit *ed_fiyat = nullptr;

protected:
    void Iptal() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_newLine;
};

} // namespace kasiva
