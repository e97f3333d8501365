#pragma once

#include "decimal.h"

#include <QString>

#include <optional>

namespace kasiva {

// One scale-barcode definition: flag code, what the value field holds and the lengths.
// A barcode that follows it is, in this order: the flag code (2 characters), the product
// code, the value field and one check character. Reading at the till and writing on a
// label both place the parts through the positions below.
struct OzelBarkodTanim {
    static constexpr int kIsaretUzunlugu = 2;
    static constexpr int kKontrolUzunlugu = 1;

    int isaretKodu = 0;
    int fiyatMiktar = 1; // 1: the value is a quantity, 2: a unit price
    int pluUzunluk = 0; // product-code characters after the flag code
    int fmUzunluk = 0; // value-field digits after the product code
    int ondalikUzunluk = 0; // how many value digits are decimals

    // No length is negative and the decimals are part of the value field.
    bool uzunluklarGecerli() const
    {
        return pluUzunluk >= 0 && fmUzunluk >= 0 && ondalikUzunluk >= 0 && ondalikUzunluk <= fmUzunluk;
    }
    int urunKoduBasi() const { return kIsaretUzunlugu; }
    int degerBasi() const { return kIsaretUzunlugu + pluUzunluk; }
    int uzunluk() const { return kIsaretUzunlugu + pluUzunluk + fmUzunluk + kKontrolUzunlugu; }
};

// The flag code of a scanned code: its first two characters as a whole number, else 0.
int isaretKodu(const QString &code);

struct CozulenBarkod {
    enum class Durum { Tamam, UzunlukUymuyor, DegerSayiDegil };
    Durum durum = Durum::Tamam;
    QString urunKodu; // the product-code characters, leading zeros kept
    Decimal deger; // the value field with its decimals
};

// Takes a special barcode apart: 2 flag characters, the product code, the value field,
// one check character that is not read. A value field that is not all digits is
// refused; an empty whole part reads as 0.
CozulenBarkod cozOzelBarkod(const QString &code, const OzelBarkodTanim &tanim);

struct OlusanBarkod {
    enum class Durum { Tamam, TanimUygunDegil, UrunKoduUymuyor, DegerSigmiyor };
    Durum durum = Durum::Tamam;
    QString barkod; // empty unless Tamam
};

// The barcode that cozOzelBarkod reads back as exactly this product code and value: the
// flag code as two digits, the product code, the value with the definition's decimals in
// its digits, then the EAN family's check digit (a 13-digit one is a valid EAN-13). Only
// what reads back unchanged is written: the product code must be as many digits as the
// definition's product code, the value not negative, with no more decimals than the
// definition's and as many digits as fit.
OlusanBarkod olusturOzelBarkod(const QString &urunKodu, const Decimal &deger, const OzelBarkodTanim &tanim);

} // namespace kasiva
