#pragma once

#include "dataset.h"
#include "keyed_dialog.h"

#include <memory>

namespace kasiva {

class AppContext;
class DataGrid;
class EditSession;

// "Birim Tanımları": the units (BIRIM). Added, renamed and deleted units stay pending in
// the window's own edit session until "Kaydet" commits them; "İptal" undoes them.
// Products keep the unit's name text, so deleting a unit leaves them as they are.
//
// As a chooser (the product card's button beside "Birim :"):
//     TFrm_Birim window(ctx, this);
//     if (window.exec() == QDialog::Accepted) { re-read the card's unit list, then
//         take window.secilenBirim() (the name of the unit selected at "Kaydet") }
// exec() returns Accepted after "Kaydet" and Rejected after "İptal". The window has a
// dataset of its own, so the card's list does not change under it.
class TFrm_Birim : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Birim(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Birim() override;

    DataGrid *grid = nullptr;
    QPushButton *bt_kayit_ekle = nullptr;
    QPushButton *bt_kayit_sil = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;

    Dataset Tbl_Birim;

    // The name of the unit selected when the window closed (empty when none).
    QString secilenBirim() const { return m_secilen; }
    // The unit selected when the window opens: the card's own, so that "Kaydet" without a
    // choice leaves the card's unit as it was.
    void birimSec(const QString &birim) { m_baslangic = birim; }

    void KayitEkle();
    void KayitSil();
    void Kaydet();
    void Iptal();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void showCount();
    void rememberSelection();

    AppContext &m_ctx;
    std::unique_ptr<EditSession> m_session;
    QString m_secilen;
    QString m_baslangic;
};

} // namespace kasiva
