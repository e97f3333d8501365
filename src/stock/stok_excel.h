#pragma once

#include "dataset.h"
#include "keyed_dialog.h"
#include "urun_aktarimi.h"

#include <array>
#include <functional>

class QSpinBox;

namespace kasiva {

class AppContext;
class DataGrid;

// "Excel'den Veri Al": products from the rows of a spreadsheet (.xls, .xlsx or .csv),
// all put into the group chosen on the left, each field taken from the column typed for
// it (-1: not imported). A row whose barcode a product already carries updates that
// product; the others become new products. Modal; Enter moves on as Tab does, Esc
// closes it. The import is all or nothing; when it has finished the window says how
// many products were added and updated and how many rows were left out, and closes.
class TFrm_Stok_Excel : public KeyedDialog {
    Q_OBJECT

public:
    TFrm_Stok_Excel(AppContext &context, QWidget *parent = nullptr);

    // Opens the window modally; true when it imported products, so that the window it
    // was opened from reads its list again.
    static bool ac(AppContext &context, QWidget *parent);

    // "Excel'den Aktar": checks the numbers, asks for the file and imports it.
    void ExceldenAktar();
    // The import of a chosen file, as "Excel'den Aktar" does after the file dialog.
    void aktar(const QString &path);

    // The file dialog; tests put a function that names their file.
    std::function<QString(QWidget *parent)> dosyaSec;

    DataGrid *grid_grup = nullptr;
    std::array<QSpinBox *, urun_aktarimi::kAlanSayisi> ed_kolon {};
    QSpinBox *ed_ilk = nullptr;
    QSpinBox *ed_son = nullptr;
    QPushButton *bt_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;
    Dataset Tbl_Stok_Grup;

private:
    urun_aktarimi::Ayarlar ayarlar() const;

    AppContext &m_ctx;
};

} // namespace kasiva
