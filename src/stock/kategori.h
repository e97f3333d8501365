#pragma once

#include "dataset.h"
#include "keyed_dialog.h"

#include <QHash>

#include <memory>

class QAction;
class QMenu;
class QTreeView;

namespace kasiva {

class AppContext;
class EditSession;

// "Kategori - İşlemler": the product groups (KATEGORI). Added, renamed and deleted
// groups stay pending in the window's own edit session until "Kaydet" commits them;
// "Vazgeç" undoes them. A group some product uses is not deleted: the window asks the
// database when "Kategori Sil" is pressed, and again, for every group it deleted, inside
// the transaction that "Kaydet" commits, so a product saved meanwhile under such a group
// keeps it.
//
// The main window opens it from "Kategori Tanımları" and rebuilds the sale screen's
// buttons when it closes, saved or not.
//
// As a chooser (the product card's button beside "Kategori"):
//     TFrm_Kategori window(ctx, this);
//     if (window.exec() == QDialog::Accepted) { re-read the card's group list, then
//         select window.secilenId() in it (null when no group is left) }
// exec() returns Accepted after "Kaydet" (the groups-saved flag 1) and Rejected after
// "Vazgeç" (0). The window reads and writes groups through a dataset of its own, so the
// card's list does not change under it: re-read it after either ending.
class TFrm_Kategori : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Kategori(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Kategori() override;

    QTreeView *tree = nullptr;
    QPushButton *bt_islemler = nullptr;
    QMenu *pm_islemler = nullptr;
    QAction *Kategori_Ekle = nullptr;
    QAction *Kategori_Sil = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_vazgec = nullptr;

    Dataset Tbl_Stok_Grup;

    // The ID of the group selected when the window closed.
    QVariant secilenId() const { return m_secilen; }
    // The group selected when the window opens: the card's own, so that "Kaydet" without a
    // choice leaves the card's group as it was.
    void kategoriSec(const QVariant &id) { m_baslangic = id; }
    // The groups-saved flag: true after "Kaydet".
    bool kaydedildi() const { return result() == Accepted; }

    void KategoriEkle();
    void KategoriSil();
    void Kaydet();
    void Vazgec();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Of the groups deleted in this session, those a product now uses are put back with
    // their names, in the transaction about to be committed; returns how many.
    int kullanilanlariGeriKoy();
    void rememberSelection();

    AppContext &m_ctx;
    std::unique_ptr<EditSession> m_session;
    QHash<int, QVariant> m_silinenler; // ID -> name of the groups deleted in this session
    QVariant m_secilen;
    QVariant m_baslangic;
};

} // namespace kasiva
