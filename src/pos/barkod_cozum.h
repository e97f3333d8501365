#pragma once

#include "decimal.h"

#include <QString>

#include <optional>

namespace kasiva {

// One scale-barcode definition: flag code, what the value field holds and the lengths.
struct OzelBarkodTanim
{
    int isaretKodu = 0;
    int fiyatMiktar = 1;      // 1: the value is a quantity, 2: a unit price
    int pluUzunluk = 0;       // product-code characters after the flag code
    int fmUzunluk = 0;        // value-field digits after the product code
    int ondalikUzunluk = 0;   // how many value digits are decimals
};

// The flag code of a scanned code: its first two characters as a whole number, else 0.
int isaretKodu(const QString &code);

struct CozulenBarkod
{
    enum class Durum { Tamam, UzunlukUymuyor, DegerSayiDegil };
    Durum durum = Durum::Tamam;
    QString urunKodu;   // the product-code characters, leading zeros kept
    Decimal deger;      // the value field with its decimals
};

// Takes a special barcode apart: 2 flag characters, the product code, the value field,
// one check character that is not read. A value field that is not all digits is
// refused; an empty whole part reads as 0.
CozulenBarkod cozOzelBarkod(const QString &code, const OzelBarkodTanim &tanim);

} // namespace kasiva
