#pragma once

#include "odeme_penceresi.h"

class QLineEdit;

namespace kasiva {

// "Ödeme Al" for card: the net total only; "Tamam" posts the sale with payment kind 2.
class TFrm_OdemeKKarti : public OdemePenceresi {
    Q_OBJECT

public:
    TFrm_OdemeKKarti(AppContext &context, Basket &basket, QWidget *parent = nullptr);

    QLineEdit *Ed_Toplam = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace kasiva
