#pragma once

#include "keyed_dialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class Dataset;
class EditSession;
class KdvOraniKutusu;
class NumberEdit;
class ResimKutusu;

// The product card ("Ürün Kartı"): one product of STOK, or several when "Yeni" adds
// more. The card works in an edit session of its own over the data module's
// Tbl_Stok_Kart, which holds only the rows the card edits: "Kaydet" checks every
// barcode the card wrote against all other products and commits, "İptal" rolls back
// everything the card wrote. It has no close box and ignores Esc.
//
// Every product the card saves has a VAT rate the sale lines can read ("KDV Oranı"); a new
// product starts with the default rate of "Ayarlar", when there is one.
//
// Openers call one of the four entry points; each prepares the rows, runs the card
// modally and returns true when it ended with "Kaydet".
class TFrm_Stok_Kart : public KeyedDialog {
    Q_OBJECT

public:
    enum class Mod { Normal, Incele };

    // A new, empty product (stored, uncommitted, when the card opens).
    static bool Yeni(AppContext &context, QWidget *parent);
    // A new product copied from `stokId`, picture, barcode and quick-sale mark included;
    // it cannot be saved until its barcode differs from every other product's.
    static bool Kopyala(AppContext &context, int stokId, QWidget *parent);
    static bool Duzenle(AppContext &context, int stokId, QWidget *parent);
    // Shows the product read-only: every field and button but "İptal" is disabled.
    static void Incele(AppContext &context, int stokId, QWidget *parent);

    TFrm_Stok_Kart(AppContext &context, EditSession &session, Mod mod, QWidget *parent = nullptr);
    ~TFrm_Stok_Kart() override;

    QLineEdit *ed_barkod = nullptr;
    QPushButton *bt_otomatik_barkod = nullptr;
    QLineEdit *ed_stok_adi = nullptr;
    QComboBox *cb_kategori = nullptr;
    QPushButton *bt_kategori = nullptr;
    QComboBox *cb_birim = nullptr;
    QPushButton *bt_birim = nullptr;
    NumberEdit *ed_alis_fiyat = nullptr;
    NumberEdit *ed_satis_fiyat = nullptr;
    NumberEdit *ed_minimum = nullptr;
    NumberEdit *ed_maksimum = nullptr;
    KdvOraniKutusu *cb_kdv = nullptr;
    QCheckBox *cb_kisayol = nullptr;
    ResimKutusu *im_resim = nullptr;
    QPushButton *bt_yeni = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;

    // "Yeni" of the card: stores what is typed and adds another new product.
    void Yeni_Urun();
    void Kaydet();
    void Iptal();
    void Otomatik_Barkod();
    // The buttons beside "Kategori" and "Birim :": the group and unit windows, whose
    // choice the card takes when they end with "Kaydet".
    void Kategoriler();
    void Birimler();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void fillChoices();
    void showRow();
    void writeRow();
    // The first row of the card without a VAT rate the sale lines can read; -1 when every
    // row has one.
    int rowWithoutRate() const;
    void setViewOnly();

    AppContext &m_ctx;
    EditSession &m_session;
    Dataset &m_tbl;
    Mod m_mod;
};

} // namespace kasiva
