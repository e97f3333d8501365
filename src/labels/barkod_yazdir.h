#pragma once

#include "barkod_listesi.h"
#include "dataset.h"
#include "edit_session.h"
#include "keyed_dialog.h"
#include "transaction.h"
#include "urun_arama.h"
#include "user_action.h"

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kasiva {

class AppContext;
class DataGrid;
class Database;
class EtiketListesiGorunumu;
class UrunAramaPaneli;

// The label list: BARKOD rows with the columns of their product, for the label grid and
// the templates (Fr_FU). The row's own columns come first and by name, so that ID is
// BARKOD.ID and the product's ID is STOK_KART_ID: a delete or an edit reaches the label
// row, never a row whose key happens to equal the product's. A row whose product no
// longer exists is not listed.
extern const QString kBarkodListesiSorgusu;

// "Barkod Yazdır": products are found on the page "Ürün Listesi" and put on the label
// list; the page "Barkod Yazdır" edits the copies and the three free texts of each
// label row and prints the list through one of the 37 label templates. The label list
// is a table, so it outlives the window; the window edits it in an edit session of its
// own, saved after every add and delete and when an edited row is left. Not modal,
// stays on top, at most one open (SingleInstance); Esc and "KAPAT" close it.
class TFrm_Barkod_Yazdir : public KeyedDialog {
    Q_OBJECT

public:
    static constexpr int kSablonSayisi = 37;

    explicit TFrm_Barkod_Yazdir(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Barkod_Yazdir() override;

    Dataset Tbl_Urun_Liste; // the products "Sorgula" lists (read-only, Tr_List)
    Dataset Tbl_Barkod; // the label list (the window's edit session)

    QTabWidget *sayfalar = nullptr;
    QPushButton *bt_kapat = nullptr;
    // Page "Ürün Listesi"
    UrunAramaPaneli *panel = nullptr;
    DataGrid *urunGrid = nullptr;
    QPushButton *bt_secili_aktar = nullptr;
    QPushButton *bt_tumunu_aktar = nullptr;
    QPushButton *bt_yeni = nullptr;
    QPushButton *bt_kopyala = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_incele = nullptr;
    QPushButton *bt_sil = nullptr;
    QPushButton *bt_excelden_aktar = nullptr;
    QPushButton *bt_urun_excele_aktar = nullptr;
    // Page "Barkod Yazdır"
    EtiketListesiGorunumu *etiketGrid = nullptr;
    QPushButton *bt_filtre_iptal = nullptr;
    QPushButton *bt_siralama_iptal = nullptr;
    QPushButton *bt_etiket_excele_aktar = nullptr;
    QPushButton *bt_secili_sil = nullptr;
    QPushButton *bt_tumunu_sil = nullptr;
    QPushButton *bt_kayit_ara = nullptr;
    QPushButton *bt_etiket_yazdir = nullptr;
    QPushButton *bt_tasarla = nullptr;
    QMenu *sablonMenusu = nullptr;

    void Secili_Urunu_Aktar();
    void Tum_Urunleri_Aktar();
    void Secili_Urunu_Sil();
    void Tum_Urunleri_Sil();
    void Kayit_Ara();
    // Entry n of the template menu: the list as stored, bound, and Rapor/Barkod/n.fr3 previewed.
    void Etiket_Yazdir(int sablon);
    void Cikti_Tasarla();
    void Yeni();
    void Kopyala();
    void Duzenle();
    void Incele();
    void Sil();
    void Excelden_Aktar();

    // Writes an unfinished cell edit and saves the label list's pending edits.
    void Duzenlemeyi_Kaydet();
    // The label list and the settings row bound as Fr_FU and Fr_FT, the list read anew.
    void Etiketleri_Bagla();
    // Rapor/Barkod/<n>.fr3 beside the program (no leading zeros).
    QString sablonYolu(int sablon) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *urunSayfasi();
    QWidget *etiketSayfasi();
    QWidget *baslik();
    QPushButton *button(const QString &caption, const char *name);
    bool urunVar() const;
    int seciliUrunId() const;
    void urunListesiniYenile();
    void etiketListesiniYenile(std::optional<int> gidilecekId = std::nullopt);
    Undo undo();

    AppContext &m_ctx;
    // Made after the label list, which it takes over: cell edits, adds and deletes.
    EditSession m_session;
    // The criteria of the last "Sorgula": add-all lists what the grid shows, whatever the boxes say now.
    UrunAramaKriteri m_sonKriter;
};

} // namespace kasiva
