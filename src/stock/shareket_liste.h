#pragma once

#include "dataset.h"
#include "keyed_dialog.h"

#include <QDate>
#include <QVariantHash>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;

// The criteria of the movement list (Tbl_Sorgu); an empty one adds no condition.
struct HareketKriteri
{
    QString evrakNo;                 // part of a document or receipt number
    std::optional<QDate> ftarih;     // the date range, both ends included; either
    std::optional<QDate> etarih;     // end may be set alone
    std::optional<int> girisCikis;   // 1 in, 2 out
    std::optional<int> islemYeri;    // 1 hand-made, 2 till
    QString kullanici;               // the full name of the user, exactly
    QString urunKodu;                // part of a barcode
    QString urunAdi;                 // part of a product name
    std::optional<int> grupId;       // a KATEGORI.ID
    std::optional<int> odeme;        // 1 cash, 2 card
    QVariant stokId;                 // one product by its key (the stock count's "Ürün Hareket")
};

struct HareketSorgusu
{
    QString sql;
    QVariantHash params;
};

// A date box that may stay empty (shown blank); Delete in the window empties it. An empty
// box takes a typed date, and its calendar opens at today.
QDateEdit *tarihKutusu(QWidget *parent);
bool tarihBos(const QDateEdit *box);
void tarihTemizle(QDateEdit *box);

// The movements with their product's name, barcode and unit and the group name, under a
// condition for each criterion that is set, in the order they were made. Every value is a
// parameter: typed text upper-cased by Turkish rules between percent signs, dates as dates.
HareketSorgusu hareketSorgusu(const HareketKriteri &kriter);

// "Ürün Hareket Listesi": the stock movements found by kind, place, document number,
// user, dates, product, group and payment kind; a movement is edited, copied or viewed in
// the in/out dialog, or deleted. Not modal, stays on top, at most one open; Esc closes it.
class TFrm_Stok_Hareket : public KeyedDialog
{
    Q_OBJECT

public:
    TFrm_Stok_Hareket(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Stok_Hareket() override;

    // The stock count's "Ürün Hareket": opens the list (or takes the open one), shows the
    // product's barcode and name in the product criteria and lists its movements, by its
    // key, with whatever other criteria the list holds.
    static TFrm_Stok_Hareket *urunHareketleri(AppContext &context, QWidget *parent, const QVariant &stokId,
                                             const QString &barkod, const QString &stokAdi);

    HareketKriteri kriter() const;
    void Sorgula();
    void Duzenle();
    void Kopyala();
    void Incele();
    void Sil();

    Dataset Tbl_Stok_Liste;

    QComboBox *cb_giris_cikis = nullptr;
    QComboBox *cb_islem_yeri = nullptr;
    QLineEdit *ed_evrak_no = nullptr;
    QComboBox *cb_kullanici = nullptr;
    QDateEdit *ed_ftarih = nullptr;
    QDateEdit *ed_etarih = nullptr;
    QLineEdit *ed_urun_kodu = nullptr;
    QLineEdit *ed_urun_adi = nullptr;
    QComboBox *cb_kategori = nullptr;
    QComboBox *cb_odeme = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_sorgula = nullptr;
    QPushButton *bt_duzenle = nullptr;
    QPushButton *bt_kopyala = nullptr;
    QPushButton *bt_incele = nullptr;
    QPushButton *bt_sil = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildCriteria();
    void fillChoices();
    bool isAdministrator();
    QVariant chosenId() const;
    void requery();

    AppContext &m_ctx;
    // The product the stock count asked for, while the product boxes still show it.
    QVariant m_stokId;
    QString m_stokBarkod;
    QString m_stokAdi;
};

} // namespace kasiva
