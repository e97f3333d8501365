#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace kasiva {

class AppContext;
class NumberEdit;
class TFrm_Satis_Onay;

// The daily exchange rates (KUR: lira per dollar and per euro), edited in place in
// the first row. Not modal and on top; a new window at each opening, gone when
// closed. Opened from a cash payment window, "Tamam" also updates that window's
// dollar and euro totals while it is still open.
class TFrm_Kur : public QDialog
{
    Q_OBJECT

public:
    // paymentWindow: the cash payment window it was opened from, or none (main menu).
    TFrm_Kur(AppContext &context, TFrm_Satis_Onay *paymentWindow, QWidget *parent = nullptr);

    void Tamam();
    void Iptal();

    NumberEdit *ed_usd = nullptr;
    NumberEdit *ed_euro = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void showRates();

    AppContext &m_ctx;
    QPointer<TFrm_Satis_Onay> m_paymentWindow;
    bool m_fromPayment;
};

} // namespace kasiva
