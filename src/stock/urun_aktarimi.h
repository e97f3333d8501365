#pragma once

#include "decimal.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kasiva {

class Database;
class SpreadsheetReader;

// New products from the rows of a spreadsheet, without a window: the import window
// gathers the settings and the file, this does the checking and the writing.
namespace urun_aktarimi {

// The product fields a sheet may fill, in the order the window lists them.
enum class Alan { Barkod, StokAdi, Birim, Kdv, AlisFiyat, SatisFiyat };
constexpr int kAlanSayisi = 6;

// The field's name as the window labels it ("Satış Fiyatı"), for messages.
QString alanAdi(Alan alan);

// Column -1: the field is not imported.
constexpr int kAktarilmaz = -1;

struct Ayarlar
{
    // Spreadsheet column of each field (1-based, column A = 1), or kAktarilmaz.
    std::array<int, kAlanSayisi> kolonlar{kAktarilmaz, kAktarilmaz, kAktarilmaz,
                                          kAktarilmaz, kAktarilmaz, kAktarilmaz};
    int ilkSatir = 1;
    int sonSatir = 1;
    // The group every imported product goes to (0 when the shop has no group).
    int kategoriId = 0;

    int &kolon(Alan alan) { return kolonlar[size_t(alan)]; }
    int kolon(Alan alan) const { return kolonlar[size_t(alan)]; }
};

// What is wrong with the settings before any file is read, as the message to show
// (empty when nothing): a column 0 or below -1, no column at all, a first row below 1
// or after the last row.
QString ayarHatasi(const Ayarlar &ayarlar);
// What is wrong with the settings for this sheet: a column past the sheet's last
// column, a first row past its last row. Empty when nothing.
QString sayfaHatasi(const Ayarlar &ayarlar, const SpreadsheetReader &sayfa);

// A number as people write it in Turkish: "," before the decimals, "." between groups
// of three digits ("1.234,50", "12,5", "1.250" = 1250, "-3"), spaces around it ignored.
// Text that is not such a number ("12.5", "12,5 TL", "1,2,3") gives nullopt; so does a
// value too large for `integerDigits` digits before the separator. Decimals past
// `decimals` are rounded half away from zero.
std::optional<Decimal> turkceSayi(const QString &text, int integerDigits, int decimals);

// Called now and then while rows are written, with the rows written and the rows to
// write; false cancels the import.
using Ilerleme = std::function<bool(int yazilan, int toplam)>;

struct Sonuc
{
    int eklenen = 0;      // products created
    int bosSatir = 0;     // rows with every imported cell empty, left out
    bool iptal = false;   // cancelled through the progress: nothing was kept
};

// Creates one product for each row from ilkSatir to sonSatir of the sheet that holds
// anything in the imported columns, all in one transaction of its own on `database`,
// committed at the end: either every row is kept or none. Throws AppError, before
// anything is written, for wrong settings (the texts above) or for a cell that cannot
// be stored (its row and column named); a database error while writing throws
// AppError naming the row. Both leave nothing behind, as a cancel does.
Sonuc aktar(Database &database, const SpreadsheetReader &sayfa, const Ayarlar &ayarlar,
            const Ilerleme &ilerleme = {});

// The statement that writes one product; aktar prepares it once and runs it per row.
extern const QString kEkleSql;

} // namespace urun_aktarimi
} // namespace kasiva
