#pragma once

#include "keyed_dialog.h"

namespace kasiva {

class Basket;
class NumberEdit;
class TFrm_Satis_Onay;

// "İndirim Giriş": one discount for the whole basket, as a percentage or as an
// amount of the payment window's gross total, written as ISK_ORAN of every line.
// A new discount replaces the old one; 0 removes it.
class TFrm_Indirim : public KeyedDialog {
    Q_OBJECT

public:
    TFrm_Indirim(Basket &basket, TFrm_Satis_Onay &payment, QWidget *parent = nullptr);

    void Tamam();
    void Iptal();

    NumberEdit *ed_oran = nullptr;
    NumberEdit *ed_tutar = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Basket &m_basket;
    TFrm_Satis_Onay &m_payment;
};

} // namespace kasiva
