#pragma once

#include "keyed_dialog.h"

namespace kasiva {

class AppContext;
class Basket;
class DataGrid;

// "Bekleyen Satışlar": the parked sales, oldest first, with the lines of the selected
// one; recalls one into the empty basket or deletes one.
class TFrm_Bekleyen : public KeyedDialog {
    Q_OBJECT

public:
    TFrm_Bekleyen(AppContext &context, Basket &basket, QWidget *parent = nullptr);

    // "Bekleyen Çağır" (F2): the selected parked sale into the basket, then close.
    void Cagir();
    // "Bekleyen İptal" (F5): deletes the selected parked sale after a question.
    void Iptal();

    DataGrid *grid_beklet = nullptr;
    DataGrid *grid_satirlar = nullptr;
    QPushButton *bt_cagir = nullptr;
    QPushButton *bt_kapat = nullptr;
    QPushButton *bt_iptal = nullptr;

private:
    AppContext &m_ctx;
    Basket &m_basket;
};

} // namespace kasiva
