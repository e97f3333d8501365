#pragma once

#include <QDialog>

class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;
class SatisEkrani;

// "Bekleyen Satışlar": the parked sales, oldest first, with the lines of the selected
// one; recalls one into the empty basket or deletes one.
class TFrm_Bekleyen : public QDialog
{
    Q_OBJECT

public:
    TFrm_Bekleyen(AppContext &context, SatisEkrani &satis, QWidget *parent = nullptr);

    // "Bekleyen Çağır" (F2): the selected parked sale into the basket, then close.
    void Cagir();
    // "Bekleyen İptal" (F5): deletes the selected parked sale after a question.
    void Iptal();

    DataGrid *grid_beklet = nullptr;
    DataGrid *grid_satirlar = nullptr;
    QPushButton *bt_cagir = nullptr;
    QPushButton *bt_kapat = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppContext &m_ctx;
    SatisEkrani &m_satis;
};

} // namespace kasiva
