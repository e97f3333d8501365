#pragma once

#include "keyed_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class KdvOraniKutusu;

// "Ayarlar": the company's general settings, the single TANIMLAR row: the decimals of
// money and of quantities, the receipt number counter and the VAT rate a product made
// on the card starts with (empty: none, the card asks for one). The row is written in the
// window's own transaction, so that neither button touches the till's pending work;
// a save reaches every open grid and box at once through the shared number formats.
class TFrm_Ayarlar : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Ayarlar(AppContext &context, QWidget *parent = nullptr);

    QComboBox *cb_miktar = nullptr;
    QComboBox *cb_fiyat = nullptr;
    QLineEdit *ed_fis_no = nullptr;
    KdvOraniKutusu *cb_kdv = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;

    // False when a value was refused (the window stays open).
    bool Kaydet();
    void Iptal();

private:
    void buildControls();
    void loadValues();
    bool refused(const QString &text, QWidget *focus);

    AppContext &m_ctx;
};

// The receipt counter as stored: digits only, zero-padded to six ("12" gives "000012").
// Empty when the text is empty, longer than six digits or holds anything but digits.
QString fisNoSayaci(const QString &text);

} // namespace kasiva
