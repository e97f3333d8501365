#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class Dataset;

// One special barcode definition: the current row of Tbl_Ozel_Barkod, which the list
// has put into inserting or editing before opening the card. The card is modal and is
// left only through "Kaydet" or "İptal"; both settle Tr_Edit1 (commit or rollback
// retaining) and re-read the list.
class TFrm_OzelBarkod_Kart : public QDialog
{
    Q_OBJECT

public:
    explicit TFrm_OzelBarkod_Kart(AppContext &context, QWidget *parent = nullptr);

    QComboBox *cb_isaret_kodu = nullptr;
    QComboBox *cb_fiyat_miktar = nullptr;
    QLineEdit *ed_plu_uzunluk = nullptr;
    QLineEdit *ed_fm_uzunluk = nullptr;
    QLineEdit *ed_ondalik_uzunluk = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;

public Q_SLOTS:
    // Neither Esc nor a window close leaves the card.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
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
    Dataset &m_tbl;
};

} // namespace kasiva
