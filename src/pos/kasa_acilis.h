#pragma once

#include "keyed_dialog.h"

class QLabel;

namespace kasiva {

class AppContext;
class NumberEdit;

// "Kasa Açılış": the cashier counts the float in the drawer and "Tamam" opens the
// till's shift with it. A float that is not a number or is negative, or a till whose
// shift is open already, is refused with a message and the window stays.
class TFrm_Kasa_Acilis : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Kasa_Acilis(AppContext &context, QWidget *parent = nullptr);

    void Tamam();

    QLabel *lb_kasa = nullptr;
    NumberEdit *ed_tutar = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

private:
    AppContext &m_ctx;
};

} // namespace kasiva
