#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <optional>

namespace kasiva {

class Dataset;

// Every product with its group name: the statement the product picker, the price and
// bulk updates and the label window list products with.
// Every product column but the picture, and the group name: a list never reads pictures
// (a picture is tens of kilobytes, read with every listed row).
inline const QString kUrunKolonlari
    = QStringLiteral("stok.ID, stok.STOK_ADI, stok.BARKOD, stok.BIRIM, stok.ALIS_FIYAT, stok.SATIS_FIYAT, stok.KDV, "
                     "stok.KATEGORI_ID, stok.MINIMUM, stok.MAKSIMUM, stok.KISAYOL, kategori.kategori");
inline const QString kUrunKaynagi
    = QStringLiteral(" from stok left outer join kategori on (stok.kategori_id = kategori.id) ");

inline const QString kUrunTemelSorgu = QStringLiteral("SELECT ") + kUrunKolonlari + kUrunKaynagi;

// Stock on hand of the product in the row `stok`: its stock in less its stock out, 0 for a
// product that never moved, as SP_STOK_MEVCUT gives it. Read from STOK_MEVCUT, which the
// movements' triggers keep, with the reading transaction's own movements not yet committed
// (STOK_MEVCUT_FARK): key look-ups per listed row, however many movements there are; adding
// up the movements per row would take seconds for a whole product list, and the procedure
// joined per row would run once for each row. Where stock on hand comes from is decided
// here and nowhere else.
inline const QString kStokMevcutIfadesi
    = QStringLiteral("(coalesce((select m.giris - m.cikis from stok_mevcut m where m.stok_id = stok.id), 0) "
                     "+ coalesce((select f.giris - f.cikis from stok_mevcut_fark f where f.stok_id = stok.id), 0))");

// The product list's statement: every product with its group name and its stock on hand OP_MEVCUT.
inline const QString kUrunListesiTemelSorgu = QStringLiteral("SELECT ") + kUrunKolonlari + QStringLiteral(", ")
    + kStokMevcutIfadesi + QStringLiteral(" as OP_MEVCUT") + kUrunKaynagi;

inline const QString kBarkodSirasi = QStringLiteral("order by BARKOD collate pxw_turk");
inline const QString kUrunAdiSirasi = QStringLiteral("order by stok_adi collate pxw_turk");

// The parameters a search statement may carry.
inline const QString kAraBarkodParam = QStringLiteral("ARA_BARKOD");
inline const QString kAraStokAdiParam = QStringLiteral("ARA_STOK_ADI");
inline const QString kAraGrupIdParam = QStringLiteral("ARA_GRUP_ID");

// The longest text criterion the search takes (STOK_ADI of the criteria; STOK_KODU holds 50).
inline constexpr int kAraMetinUzunlugu = 250;

// The longest text a search box takes: what the column it looks in holds. Typing more
// could never find anything.
inline constexpr int kAraBarkodUzunlugu = 30; // STOK.BARKOD
inline constexpr int kAraStokAdiUzunlugu = 100; // STOK.STOK_ADI
inline constexpr int kAraEvrakNoUzunlugu = 20; // STOK_HAREKET.EVRAK_NO

// SIRALA of the search criteria.
enum class UrunSirasi { Yok = 0, Barkod = 1, UrunAdi = 2 };

// The criteria of the product search panel (Tbl_Sorgu); an empty one adds no condition.
struct UrunAramaKriteri {
    QString barkod; // STOK_KODU: part of a barcode
    QString stokAdi; // STOK_ADI: part of a product name
    std::optional<int> grupId; // GRUP_ID: a KATEGORI.ID
    UrunSirasi sira = UrunSirasi::Barkod; // SIRALA
    // Only products without a VAT rate the sale lines can read (KDV_ORANI gives none), so
    // that the owner can fill them in.
    bool kdvOraniOlmayanlar = false;
};

// What a window lists products with: its base statement and its two order clauses.
struct UrunAramaTabani {
    QString select = kUrunTemelSorgu;
    QString barkodSirasi = kBarkodSirasi;
    QString adSirasi = kUrunAdiSirasi;
};

// A built search: the statement and the values of its parameters.
struct UrunAramaSorgusu {
    QString sql;
    QVariantHash params;
};

// The LIKE pattern for a typed text: the text in capitals by Turkish rules between two
// percent signs. A percent sign or underscore the user typed stays a wildcard.
QString urunAramaDeseni(const QString &text);

// A typed text looked for within a text column: unless the text is empty, adds the
// condition to `conditions` and the pattern, bound as parameter `param`, to `params`.
// Every search window builds its text criteria here, so that they all find alike.
void metinKosuluEkle(QStringList &conditions, QVariantHash &params, const QString &column, const QString &param,
                     const QString &text);

// The base statement, then a condition for each criterion that is not empty (barcode,
// name, group, products without a rate; the first after " where ", the others after
// " and "), then the order clause
// after a blank. Every value is a parameter: typed text never becomes statement text.
UrunAramaSorgusu urunAramaSorgusu(const UrunAramaKriteri &kriter, const UrunAramaTabani &taban = {});

// Closes the list, gives it the statement and its parameters and opens it. Parameters of
// an earlier search that this one does not use are set to NULL, so none lingers.
void urunAramaAc(Dataset &list, const UrunAramaSorgusu &sorgu);

} // namespace kasiva
