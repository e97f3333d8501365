#pragma once

#include "keyed_dialog.h"

#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class Dataset;
class EditSession;

// One special barcode definition: the current row of Tbl_Ozel_Barkod, which the list
// has put into inserting or editing before opening the card. The card is modal and is
// left only through "Kaydet" or "İptal"; both settle the list's edit session (commit
// or rollback retaining) and re-read the list.
class TFrm_OzelBarkod_Kart : public KeyedDialog {
    Q_OBJECT

public:
    TFrm_OzelBarkod_Kart(AppContext &context, EditSession &session, QWidget *parent = nullptr);

    QComboBox *cb_isaret_kodu = nullptr;
    QComboBox *cb_fiyat_miktar = nullptr;
    QLineEdit *ed_plu_uzunluk = nullptr;
    QLineEdit *ed_fm_uzunluk = nullptr;
    QLineEdit *ed_ondalik_uzunluk = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void readDefinition();
    void writeDefinition();
    bool decimalsExceedLength() const;
    int definitionsWithFlagCode(const QVariant &code);
    void refuse(const QString &text, QWidget *field);
    void Kaydet();
    void Iptal();

    AppContext &m_ctx;
    EditSession &m_session;
    Dataset &m_tbl;
};

} // namespace kasiva
