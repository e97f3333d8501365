#pragma once

#include "decimal.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kasiva {

class Database;
class SpreadsheetReader;

// Products from the rows of a spreadsheet, without a window: the import window gathers
// the settings and the file, this does the checking and the writing. A row is matched to
// the catalogue by its barcode, so that importing an updated price list again updates
// the products it made the first time instead of making them twice.
namespace urun_aktarimi {

// The product fields a sheet may fill, in the order the window lists them.
enum class Alan { Barkod, StokAdi, Birim, Kdv, AlisFiyat, SatisFiyat };
constexpr int kAlanSayisi = 6;

// The field's name as the window labels it ("Satış Fiyatı"), for messages.
QString alanAdi(Alan alan);

// Column -1: the field is not imported.
constexpr int kAktarilmaz = -1;

struct Ayarlar {
    // Spreadsheet column of each field (1-based, column A = 1), or kAktarilmaz.
    std::array<int, kAlanSayisi> kolonlar {kAktarilmaz, kAktarilmaz, kAktarilmaz,
                                           kAktarilmaz, kAktarilmaz, kAktarilmaz};
    int ilkSatir = 1;
    int sonSatir = 1;
    // The group every imported product goes to (0 when the shop has no group).
    int kategoriId = 0;

    int &kolon(Alan alan) { return kolonlar[size_t(alan)]; }
    int kolon(Alan alan) const { return kolonlar[size_t(alan)]; }
};

// What is wrong with the settings before any file is read, as the message to show
// (empty when nothing): a column 0 or below -1, no barcode column (rows are matched by
// their barcodes), a first row below 1 or after the last row.
QString ayarHatasi(const Ayarlar &ayarlar);
// What is wrong with the settings for this sheet: a column past the sheet's last
// column, a first row past its last row. Empty when nothing.
QString sayfaHatasi(const Ayarlar &ayarlar, const SpreadsheetReader &sayfa);

// The number a cell shows, whichever way the file wrote it: a "," is always the decimal
// separator (Turkish, and the reader's own text of a workbook's number: "1234,5"); a "."
// groups thousands before a "," or when there are several ("1.234,56", "1.234.567") and
// is a decimal point otherwise ("130.54", "0.125", "1234.567"), as a CSV saved in
// English has it. A single "." followed by exactly three digits after one to three
// digits ("1.234", "-12.500") could be either, 1234 or 1,234: such a text gives nullopt
// with *ambiguous set, so that nobody's price is silently a thousand times off. Spaces
// around the number are ignored. Anything else ("12,5 TL", "1,2,3", "1,234.56") gives
// nullopt, as does a value too large for `integerDigits` digits before the separator.
// Decimals past `decimals` are rounded half away from zero.
std::optional<Decimal> hucreSayisi(const QString &text, int integerDigits, int decimals, bool *ambiguous = nullptr);

// Called now and then while rows are written, with the rows written and the rows to
// write; false cancels the import.
using Ilerleme = std::function<bool(int yazilan, int toplam)>;

struct Sonuc {
    int eklenen = 0; // products created
    int guncellenen = 0; // products already carrying a row's barcode, updated
    int atlanan = 0; // rows of the range with an empty barcode cell, left out
    bool iptal = false; // cancelled through the progress: nothing was kept
};

// Writes each row from ilkSatir to sonSatir of the sheet (as far as the sheet goes) that
// has a barcode: a product carrying that barcode (compared as the product card compares
// it, by the database) gets the row's imported fields and the group; a barcode no
// product carries makes a new product. Fields whose column is -1, and cells left empty,
// keep what the product had. A row with an empty barcode cell makes no product.
// All in one transaction of its own on `database`, committed at the end: either every
// row is kept or none. Throws AppError, before anything is written, for wrong settings
// (the texts above), for a cell that cannot be stored (its row and column named) or for
// a barcode on two rows of the sheet (both rows named); a database error while writing
// throws AppError naming the row. Each leaves nothing behind, as a cancel does.
Sonuc aktar(Database &database, const SpreadsheetReader &sayfa, const Ayarlar &ayarlar, const Ilerleme &ilerleme = {});

// The statements that write one row; aktar prepares each once and runs the update for
// every row, the insert for a row whose barcode no product carries.
extern const QString kEkleSql;
extern const QString kGuncelleSql;

} // namespace urun_aktarimi
} // namespace kasiva
