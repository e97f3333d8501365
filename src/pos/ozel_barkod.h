#pragma once

#include <QDialog>

class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;

// The list of special barcode definitions (Tbl_Ozel_Barkod). Definitions are added and
// changed in the card TFrm_OzelBarkod_Kart, which the list opens modally; a deletion is
// committed at once. Opened modally by the main window.
class TFrm_Ozel_Barkod : public QDialog
{
    Q_OBJECT

public:
    explicit TFrm_Ozel_Barkod(AppContext &context, QWidget *parent = nullptr);

    DataGrid *grid = nullptr;
    QPushButton *bt_kayit_ekle = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_kayit_sil = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void KayitEkle();
    void Duzenle();
    void KayitSil();
    void openCard();

    AppContext &m_ctx;
};

} // namespace kasiva
