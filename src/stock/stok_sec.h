#pragma once

#include "dataset.h"
#include "decimal.h"
#include "keyed_dialog.h"
#include "user_action.h"

#include <functional>

class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;
class NumberEdit;
class UrunAramaPaneli;

// Where the picker's picks go: the sale in progress, which is the till's. The main window
// hands it over, so that the back office needs nothing of the till.
struct SecimHedefi {
    // Adds `miktar` of the product on the picker's current row (its ID, SATIS_FIYAT,
    // STOK_ADI, BIRIM and BARKOD) as one new line of the sale, committed at once.
    std::function<void(const Dataset &urun, const Decimal &miktar)> ekle;
    // What a failed pick leaves to undo.
    Undo geriAl;
};

// The product picker ("Ürünler"): the cashier finds a product by barcode, name or group
// and adds it to the sale in progress with the quantity of "Miktar :", as a scan would
// (one new basket line each time, committed at once). It stays open for several picks
// and closes with "Kapat" or Esc. Modal, on top of the till.
class TFrm_Stok_Sec : public KeyedDialog {
    Q_OBJECT

public:
    TFrm_Stok_Sec(AppContext &context, SecimHedefi hedef, QWidget *parent = nullptr);
    ~TFrm_Stok_Sec() override;

    // The sale screen's "ÜRÜN SEÇ" (F10): shows the picker adding to `hedef`; does
    // nothing while one is open (SingleInstance<TFrm_Stok_Sec>).
    static void Ac(AppContext &context, SecimHedefi hedef, QWidget *parent);

    // "Ürün Seç" (F10, Enter or a double click in the list): the selected product into
    // the sale. Does nothing on an empty or unsearched list.
    void UrunSec();
    // "Yeni": a new product in the product card, for administrators.
    void Yeni();

    // The found products (in the read-only list transaction).
    Dataset Tbl_Stok_Liste;

    UrunAramaPaneli *panel = nullptr;
    DataGrid *grid = nullptr;
    NumberEdit *ed_miktar = nullptr;
    QPushButton *bt_urun_sec = nullptr;
    QPushButton *bt_yeni = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void listed();

    AppContext &m_ctx;
    SecimHedefi m_hedef;
};

} // namespace kasiva
