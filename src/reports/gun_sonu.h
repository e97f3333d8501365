#pragma once

#include "dataset.h"
#include "keyed_dialog.h"
#include "rapor_ortak.h"

#include <QVariantHash>

class QPushButton;

namespace kasiva {

class AppContext;
class DataGrid;
class Transaction;

// The end-of-day statements under the criteria's range (user and payment kind are not
// used here):
// - per user: ODEME, TARIH, KULLANICI, GIRIS_TUTAR (returned), CIKIS_TUTAR (sold),
//   one row per payment kind, user and day, from the receipts' payments (FIS_ODEME);
// - overall: ODEME, TARIH, GIRIS_TUTAR, CIKIS_TUTAR, one row per payment kind and day;
// - per VAT rate: KDV, CIKIS_TUTAR, GIRIS_TUTAR, NET (sold less returned) and
//   KDV_TUTARI, the VAT contained in NET (NET x KDV / (100 + KDV), to the kuruş); the
//   lines without a rate (KDV and KDV_TUTARI null) last, shown as "KDV oranı yok".
QString gunSonuKullaniciSorgusu(const RaporKriteri &kriter, QVariantHash &params);
QString gunSonuGenelSorgusu(const RaporKriteri &kriter, QVariantHash &params);
QString gunSonuKdvSorgusu(const RaporKriteri &kriter, QVariantHash &params);
// - the record of voids and overrides per user and kind: KULLANICI, TUR, ADET, TUTAR.
QString gunSonuIslemSorgusu(const RaporKriteri &kriter, QVariantHash &params);

// The rows of Gun_Sonu.fr3 (channel Fr_Rapor): the four lists one after another,
// BOLUM naming the list, with TARIH, KULLANICI, ACIKLAMA (payment kind, VAT rate, or a
// kind of void with its number), SATIS, IADE, NET (a void's amount) and KDV_TUTARI (VAT
// rows only), and the range in ILK_TRH and SON_TRH.
std::shared_ptr<reports::MemorySource> gunSonuRaporu(Transaction &tr, const RaporKriteri &kriter);

// "Gün Sonu Özet Rapor": the till's takings per payment kind and day, per user and
// for all users, per VAT rate, and the voids and overrides per user, on screen;
// "Yazdır" previews them as a report.
class TFrm_Gun_Sonu : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Gun_Sonu(AppContext &context, QWidget *parent = nullptr);

    TarihSaatKutusu *ed_ilk = nullptr;
    TarihSaatKutusu *ed_son = nullptr;
    QPushButton *bt_sorgula = nullptr;
    QPushButton *bt_yazdir = nullptr;
    QPushButton *bt_kapat = nullptr;
    DataGrid *grid_kullanici = nullptr;
    DataGrid *grid_genel = nullptr;
    DataGrid *grid_kdv = nullptr;
    DataGrid *grid_islem = nullptr;

    Dataset Qry_Kullanici;
    Dataset Qry_Genel;
    Dataset Qry_Kdv;
    Dataset Qry_Islem;

    void Sorgula();
    void Yazdir();

private:
    void showSums(DataGrid *grid, Dataset &rows, const QStringList &fields);
    static void run(Dataset &dataset, const QString &sql, const QVariantHash &params);

    AppContext &m_ctx;
};

} // namespace kasiva
