#pragma once

#include "dataset.h"
#include "keyed_dialog.h"
#include "urun_arama.h"

#include <functional>

class QLabel;

namespace kasiva {

class AppContext;
class DataGrid;
class UrunAramaPaneli;

// "Ürünler" (STOK KARTLARI): products found by barcode, name and group, with prices and
// stock on hand; from the chosen row the product card creates, copies, edits or shows a
// product. Not modal, stays on top, at most one open (SingleInstance); Esc closes it.
class TFrm_Stok_Liste : public KeyedDialog {
    Q_OBJECT

public:
    // `grupStokGuncel` rebuilds the sale screen's group and product buttons; the list
    // calls it on closing when the last product card or group window ended with a save.
    TFrm_Stok_Liste(AppContext &context, std::function<void()> grupStokGuncel, QWidget *parent = nullptr);
    ~TFrm_Stok_Liste() override;

    Dataset Tbl_Stok_Liste;
    UrunAramaPaneli *panel = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_yeni = nullptr;
    QPushButton *bt_kopyala = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_incele = nullptr;
    QPushButton *bt_sil = nullptr;
    QPushButton *bt_stok_giris = nullptr;
    QPushButton *bt_stok_cikis = nullptr;
    QPushButton *bt_excelden_aktar = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

    // Runs the list's current statement again, staying on the same product; a list never
    // queried opens with every product in the order they were made.
    void Listeyi_Yenile();

    void Yeni();
    void Kopyala();
    void Duzenle();
    void Incele();
    void Sil();
    // "Stok Giriş" (1) and "Stok Çıkış" (2): a hand-made movement of the chosen product.
    void Stok_Giris_Cikis(int girisCikis);
    void Excele_Aktar();

    // Closing: the sale screen's buttons are rebuilt when a card or group window saved.
    void done(int result) override;

private:
    void buildControls();
    QLabel *makeHeader();
    bool isAdministrator();
    // The row commands' guard: nothing before the first query, a message on an empty list.
    bool hasChosenRow(const QString &emptyText);
    int chosenId() const;

    AppContext &m_ctx;
    std::function<void()> m_grupStokGuncel;
};

} // namespace kasiva
