#pragma once

#include <QDialog>

class QPushButton;

namespace kasiva {

class AppContext;
class NumberEdit;
class SatisEkrani;
class TFrm_Satis_Onay;

// "İndirim Giriş": one discount for the whole basket, as a percentage or as an
// amount of the payment window's gross total, written as ISK_ORAN of every line.
// A new discount replaces the old one; 0 removes it.
class TFrm_Indirim : public QDialog
{
    Q_OBJECT

public:
    TFrm_Indirim(AppContext &context, SatisEkrani &satis, TFrm_Satis_Onay &payment, QWidget *parent = nullptr);

    void Tamam();
    void Iptal();

    NumberEdit *ed_oran = nullptr;
    NumberEdit *ed_tutar = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void setRate(const QVariant &rate);

    AppContext &m_ctx;
    SatisEkrani &m_satis;
    TFrm_Satis_Onay &m_payment;
};

} // namespace kasiva
