#pragma once

#include "decimal.h"
#include "hucre_duzenleme.h"
#include "keyed_dialog.h"
#include "transaction.h"
#include "urun_arama.h"

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kasiva {

class AppContext;
class Database;
class DataGrid;
class NumberEdit;
class UrunAramaPaneli;

// "Fiyat Seçiniz :": which price changes.
enum class FiyatSecimi { Satis = 1, Alis = 2 };

// "İşlem Şekli :": how the new price N follows from the stored price P and the value V.
enum class FiyatIslemi { YuzdeArtir = 1, YuzdeAzalt, Arti, Carpi, Eksi, Bolu, Sabit };

struct FiyatDegisikligi {
    FiyatSecimi fiyat = FiyatSecimi::Satis;
    FiyatIslemi islem = FiyatIslemi::Sabit;
    Decimal deger;
};

QString fiyatIslemiAdi(FiyatIslemi islem);
// The formula text shown when the operation is chosen.
QString fiyatFormulu(FiyatIslemi islem);
// The new price as a statement expression of the stored column (an empty price counts as
// 0) and the parameter :DEGER. The database computes it exactly on NUMERIC values;
// storing it in the column rounds it half away from zero to the column's 4 decimals.
QString yeniFiyatIfadesi(FiyatIslemi islem, const QString &column);
// The condition that picks the products whose new price the statement above might not
// compute (its 64-bit product or quotient would overflow) or that comes near the price
// columns' limit: those are computed one by one by yeniFiyat.
QString buyukFiyatKosulu(FiyatIslemi islem, const QString &column);
// The new price from P and V computed exactly, rounded half away from zero to the
// columns' decimals; nullopt when it does not fit in 64 bits.
std::optional<Decimal> yeniFiyat(FiyatIslemi islem, const Decimal &p, const Decimal &v);

// One price change of every product the criteria select, all or nothing in one
// transaction of its own. Each statement changes many products at once, each price
// computed from the price stored at that moment, never from a copy the window holds.
class FiyatGuncelleme {
public:
    // Products per statement: a long run is written in parts so it can show its progress
    // and be cancelled between them.
    static constexpr int kParcaBoyu = 25000;

    FiyatGuncelleme(Database &database, const UrunAramaKriteri &kriter, const FiyatDegisikligi &degisiklik);

    // Checks the change against the stored prices and returns how many products it
    // changes. Throws AppError, changing nothing, for a division by 0, a new price below
    // 0 or one past the price columns' kFiyatTamBasamak digits (naming the first product).
    int denetle();
    // Writes the change and commits it. `ilerleme(done, total)` is told after each part;
    // when it returns false the run is rolled back and false returned: nothing changed.
    bool yaz(const std::function<bool(int, int)> &ilerleme = {}, int parcaBoyu = kParcaBoyu);

private:
    QString kosul() const;
    QVariantHash params() const;
    QString kosulVe(const QString &condition) const;
    int negatifSayisi(const QString &expression);
    // The products whose change the engine's 64-bit arithmetic might not hold, with their
    // new prices computed by Decimal; counts those below 0 into *negative. Throws AppError
    // when a new price is past kFiyatTamBasamak digits, naming the first such product.
    struct BuyukFiyat {
        qint64 id = 0;
        Decimal yeni;
    };
    std::vector<BuyukFiyat> buyukFiyatlar(int *negative);

    Transaction m_transaction;
    UrunAramaKriteri m_kriter;
    FiyatDegisikligi m_degisiklik;
    QString m_column;
    int m_count = -1;
    qint64 m_minId = 0;
    qint64 m_maxId = 0;
};

// "Hızlı Fiyat Değişiklik": the purchase or sale price of the listed products changed at
// once by one of seven operations, or one price typed into the grid. Not modal, stays on
// top, at most one open; Esc and "KAPAT" close it.
class TFrm_Fiyat_Guncelle : public KeyedDialog {
    Q_OBJECT

    AppContext &m_ctx;
    // Where prices typed into the grid are written and committed (made before the list).
    Transaction m_yazma;

public:
    explicit TFrm_Fiyat_Guncelle(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Fiyat_Guncelle() override;

    UrunAramaPaneli *panel = nullptr;
    QLabel *lb_durum = nullptr;
    QComboBox *cb_fiyat = nullptr;
    QComboBox *cb_islem = nullptr;
    NumberEdit *ed_deger = nullptr;
    QLabel *lb_bilgi = nullptr;
    QPushButton *bt_fiyat_degistir = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

    StokHucreListesi Tbl_Stok_Liste;
    // Products per statement of a run (tests make it small to see a run in parts).
    int parcaBoyu = FiyatGuncelleme::kParcaBoyu;
    // Milliseconds a run goes on before its progress window shows.
    int ilerlemeGecikmesi = 1000;

    void FiyatDegistir();

private:
    void buildControls();
    QWidget *buildChangeFrame();

    // The criteria of the listed products: the last "Sorgula", whatever the boxes show now.
    std::optional<UrunAramaKriteri> m_listelenen;
};

} // namespace kasiva
