#pragma once

#include "dataset.h"
#include "keyed_dialog.h"

class QPushButton;

namespace kasiva {

class AppContext;
class Basket;
class DataGrid;
class NumberEdit;
class UrunAramaPaneli;

// The product picker ("Ürünler"): the cashier finds a product by barcode, name or group
// and adds it to the sale in progress with the quantity of "Miktar :", as a scan would
// (one new basket line each time, committed at once). It stays open for several picks
// and closes with "Kapat" or Esc. Modal, on top of the till.
class TFrm_Stok_Sec : public KeyedDialog
{
    Q_OBJECT

public:
    TFrm_Stok_Sec(AppContext &context, Basket &basket, QWidget *parent = nullptr);
    ~TFrm_Stok_Sec() override;

    // The sale screen's "ÜRÜN SEÇ" (F10): shows the picker over the context's basket;
    // does nothing while one is open (SingleInstance<TFrm_Stok_Sec>).
    static void Ac(AppContext &context, QWidget *parent);

    // "Ürün Seç" (F10, Enter or a double click in the list): the selected product into
    // the basket. Does nothing on an empty or unsearched list.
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
    Basket &m_basket;
};

} // namespace kasiva
