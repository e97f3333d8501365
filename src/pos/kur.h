#pragma once

#include "dataset.h"
#include "edit_session.h"
#include "keyed_dialog.h"

#include <QPointer>

namespace kasiva {

class AppContext;
class NumberEdit;
class TFrm_Satis_Onay;

// The daily exchange rates (KUR: lira per dollar and per euro), edited in place in
// the first row. Not modal and on top; a new window at each opening, gone when
// closed. Each window edits in its own transaction, so its "Tamam" and "İptal" settle
// only its own rates. Opened from a cash payment window, "Tamam" also updates that
// window's dollar and euro totals while it is still open.
class TFrm_Kur : public KeyedDialog {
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
    Dataset Tbl_Kur;

private:
    void showRates();

    AppContext &m_ctx;
    EditSession m_session;
    QPointer<TFrm_Satis_Onay> m_paymentWindow;
    bool m_fromPayment;
};

} // namespace kasiva
