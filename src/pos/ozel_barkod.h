#pragma once

#include "keyed_dialog.h"

#include <memory>

namespace kasiva {

class AppContext;
class DataGrid;
class EditSession;

// The list of special barcode definitions (Tbl_Ozel_Barkod). Definitions are added and
// changed in the card TFrm_OzelBarkod_Kart, which the list opens modally; a deletion is
// committed at once. Opened modally by the main window. The list and its card edit in
// an edit session of their own.
class TFrm_Ozel_Barkod : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Ozel_Barkod(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Ozel_Barkod() override;

    DataGrid *grid = nullptr;
    QPushButton *bt_kayit_ekle = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_kayit_sil = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void KayitEkle();
    void Duzenle();
    void KayitSil();
    void openCard();

    AppContext &m_ctx;
    std::unique_ptr<EditSession> m_session;
};

} // namespace kasiva
