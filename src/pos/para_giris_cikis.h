#pragma once

#include "keyed_dialog.h"

class QLineEdit;
class QRadioButton;

namespace kasiva {

class AppContext;
class NumberEdit;

// "Para Giriş / Çıkış": cash put into or taken out of the drawer during the shift, with
// its amount and reason. "Tamam" records it in the till's open shift; an amount that is
// not above zero, an empty reason or a till without an open shift is refused with a
// message and the window stays.
class TFrm_Para_Giris_Cikis : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Para_Giris_Cikis(AppContext &context, QWidget *parent = nullptr);

    // The menu command: the window, or the message when the till has no shift open.
    static void Ac(AppContext &context, QWidget *parent);

    void Tamam();

    QRadioButton *rb_giris = nullptr;
    QRadioButton *rb_cikis = nullptr;
    NumberEdit *ed_tutar = nullptr;
    QLineEdit *ed_aciklama = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

private:
    AppContext &m_ctx;
};

} // namespace kasiva
