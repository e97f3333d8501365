#pragma once

#include "hucre_duzenleme.h"
#include "keyed_dialog.h"
#include "transaction.h"

#include <functional>

class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;
class UrunAramaPaneli;

// "Ürün Hızlı Güncelleme": names, barcodes, groups, quick-sale marks and both prices of
// the listed products corrected in the grid. Each accepted cell is written at once and
// committed, and only that cell: the product's other columns are not written back from
// the grid's copy, so what another user changed in them meanwhile stays. A barcode that is
// empty or another product's is refused as the product card refuses it, and the product
// keeps its barcode. Not modal, stays on top, at most one open; Esc and "KAPAT" close it.
class TFrm_Coklu_Gunceleme : public KeyedDialog {
    Q_OBJECT

    AppContext &m_ctx;
    // Where accepted cells are written and committed (made before the list).
    Transaction m_yazma;

public:
    // `grupStokGuncel` rebuilds the sale screen's group and product buttons: it is called
    // whenever the window closes, so names, groups and marks changed here show at once.
    TFrm_Coklu_Gunceleme(AppContext &context, std::function<void()> grupStokGuncel, QWidget *parent = nullptr);
    ~TFrm_Coklu_Gunceleme() override;

    UrunAramaPaneli *panel = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

    StokHucreListesi Tbl_Stok_Liste;

    void done(int result) override;

private:
    void buildControls();
    void putEditors();
    QList<HucreDuzenleyici::Secenek> gruplar() const;

    std::function<void()> m_grupStokGuncel;
};

} // namespace kasiva
