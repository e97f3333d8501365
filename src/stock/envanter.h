#pragma once

#include "sorgu_penceresi.h"

#include <QDate>

#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kasiva {

// The stock-level choice of the stock count ("diger"); 4 is not offered.
enum class StokSeviyesi { Tum = 0, Stokta = 1, Minimum = 2, Maksimum = 3, Eksi = 5, Sifir = 6 };

struct EnvanterKriteri {
    QString barkod; // part of a barcode
    QString stokAdi; // part of a product name
    std::optional<int> grupId; // a KATEGORI.ID
    std::optional<QDate> ftarih; // the movement dates summed, both ends included; only
    std::optional<QDate> etarih; // applied when both ends are set
    StokSeviyesi seviye = StokSeviyesi::Tum;
};

using EnvanterSorgusu = ListeSorgusu;

// One row per product with its stock in (TGIRIS), out (TCIKIS) and on hand (MEVCUT), in
// name order. Without dates every product that passes the criteria is listed, its sums read
// from STOK_MEVCUT (and the reading transaction's own pending sums): a key look-up per
// product instead of adding up a million movements. With dates the sums cover only the
// movements of the range, found through the TARIH index and joined to their products, so a
// product without a movement in the range is not listed. Every value is a parameter.
EnvanterSorgusu envanterSorgusu(const EnvanterKriteri &kriter);

// "Ürün Mevcut Listesi": stock in, out and on hand per product, narrowed by barcode, name,
// group, a movement date range and a stock level; "Ürün Hareket" lists the chosen
// product's movements. Only reports. Not modal, stays on top, at most one open.
class TFrm_Envanter : public SorguPenceresi {
    Q_OBJECT

public:
    TFrm_Envanter(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Envanter() override;

    EnvanterKriteri kriter() const;
    // "Ürün Hareket": the movement list on the chosen product, by its key.
    void UrunHareket();

    QLineEdit *ed_barkod = nullptr;
    QLineEdit *ed_stok_adi = nullptr;
    QDateEdit *ed_ftarih = nullptr;
    QDateEdit *ed_etarih = nullptr;
    QComboBox *cb_kategori = nullptr;
    QButtonGroup *rg_diger = nullptr;
    QPushButton *bt_urun_hareket = nullptr;

protected:
    ListeSorgusu sorgu() const override;
    QWidget *buildCriteria() override;

private:
    void buildControls();
};

} // namespace kasiva
