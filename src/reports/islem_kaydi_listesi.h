#pragma once

#include "dataset.h"
#include "keyed_dialog.h"

#include <QDateTime>
#include <QVariantHash>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;
class KullaniciSecimi;
class TarihSaatKutusu;

// What the administrator looks for in the record of voids and overrides: a time range
// (both ends inclusive to the second; an empty end does not limit), one till, one user
// (the full name the record carries) and one kind; empty ones take all.
struct IslemKaydiKriteri {
    QDateTime baslangic;
    QDateTime bitis;
    std::optional<int> kasaNo;
    QString kullanici;
    QString tur;
};

// The list's statement and the statement of its count and sum, over the same conditions
// and parameters.
struct IslemKaydiSorgusu {
    QString sql;
    QString toplamSql;
    QVariantHash params;
};

IslemKaydiSorgusu islemKaydiSorgusu(const IslemKaydiKriteri &kriter);

// "İşlem Kaydı": the record of voids and overrides at the tills, for administrators. It
// only reads (in the list transaction): nothing in the program changes or deletes a record.
// "Sorgula" lists what the criteria find with the count and the sum of the amounts under
// the grid; "Excel'e Aktar >>" writes the grid to a workbook. Not modal; opens on today.
class TFrm_Islem_Kaydi : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Islem_Kaydi(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Islem_Kaydi() override;

    void Sorgula();
    IslemKaydiKriteri kriter() const;

    Dataset Tbl_Islem_Kaydi;

    TarihSaatKutusu *ed_ilk = nullptr;
    TarihSaatKutusu *ed_son = nullptr;
    QLineEdit *ed_kasa = nullptr;
    QComboBox *cb_kullanici = nullptr;
    QComboBox *cb_tur = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_sorgula = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCriteria();
    void showTotals(const IslemKaydiSorgusu &sorgu);

    AppContext &m_ctx;
    KullaniciSecimi *m_kullanici = nullptr;
};

} // namespace kasiva
