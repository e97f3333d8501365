#pragma once

#include "sorgu_penceresi.h"

#include <QDate>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kasiva {

// The criteria of the movement list (Tbl_Sorgu); an empty one adds no condition.
struct HareketKriteri {
    QString evrakNo; // part of a document or receipt number
    std::optional<QDate> ftarih; // the date range, both ends included; either
    std::optional<QDate> etarih; // end may be set alone
    std::optional<int> girisCikis; // 1 in, 2 out
    std::optional<int> islemYeri; // 1 hand-made, 2 till
    QString kullanici; // the full name of the user, exactly
    QString urunKodu; // part of a barcode
    QString urunAdi; // part of a product name
    std::optional<int> grupId; // a KATEGORI.ID
    std::optional<int> odeme; // 1 cash, 2 card
    QVariant stokId; // one product by its key (the stock count's "Ürün Hareket")
};

using HareketSorgusu = ListeSorgusu;

// The movements with their product's name, barcode and unit and the group name, under a
// condition for each criterion that is set, in the order they were made. Every value is a
// parameter: typed text upper-cased by Turkish rules between percent signs, dates as dates.
HareketSorgusu hareketSorgusu(const HareketKriteri &kriter);

// "Ürün Hareket Listesi": the stock movements found by kind, place, document number,
// user, dates, product, group and payment kind; a movement is edited, copied or viewed in
// the in/out dialog, or deleted. Not modal, stays on top, at most one open; Esc closes it.
class TFrm_Stok_Hareket : public SorguPenceresi {
    Q_OBJECT

public:
    TFrm_Stok_Hareket(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Stok_Hareket() override;

    // The stock count's "Ürün Hareket": opens the list (or takes the open one), shows the
    // product's barcode and name in the product criteria and lists its movements, by its
    // key, with whatever other criteria the list holds.
    static TFrm_Stok_Hareket *urunHareketleri(AppContext &context, QWidget *parent, const QVariant &stokId,
                                              const QString &barkod, const QString &stokAdi);

    HareketKriteri kriter() const;
    void Duzenle();
    void Kopyala();
    void Incele();
    void Sil();

    QComboBox *cb_giris_cikis = nullptr;
    QComboBox *cb_islem_yeri = nullptr;
    QLineEdit *ed_evrak_no = nullptr;
    QComboBox *cb_kullanici = nullptr;
    QDateEdit *ed_ftarih = nullptr;
    QDateEdit *ed_etarih = nullptr;
    QLineEdit *ed_urun_kodu = nullptr;
    QLineEdit *ed_urun_adi = nullptr;
    QComboBox *cb_kategori = nullptr;
    QComboBox *cb_odeme = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_kopyala = nullptr;
    QPushButton *bt_incele = nullptr;
    QPushButton *bt_sil = nullptr;

protected:
    ListeSorgusu sorgu() const override;
    QWidget *buildCriteria() override;

private:
    void buildControls();
    void fillChoices();
    bool isAdministrator();
    void requery();

    // The product the stock count asked for, while the product boxes still show it.
    QVariant m_stokId;
    QString m_stokBarkod;
    QString m_stokAdi;
};

} // namespace kasiva
