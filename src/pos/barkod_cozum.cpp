/*
 * Reads and writes scale barcodes laid out by an OzelBarkodTanim: the flag code, product code and
 * value field at the positions the definition gives. cozOzelBarkod splits a code of exactly the
 * definition's length, and olusturOzelBarkod builds the reverse, refusing any value that would not
 * read back unchanged, then appends the GTIN check digit. The check character is never verified
 * when reading.
 */
#include "barkod_cozum.h"

#include "ean13.h"

namespace kasiva {

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        // Only ASCII digits count; an empty text passes.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

int isaretKodu(const QString &code)
{
    const QString head = code.left(2);
    // A code shorter than two characters, or one whose first two are not both digits, gives 0.
    if (head.size() < 2 || !allDigits(head))
        return 0;
    return head.toInt();
}

CozulenBarkod cozOzelBarkod(const QString &code, const OzelBarkodTanim &tanim)
{
    CozulenBarkod result;
    if (!tanim.uzunluklarGecerli() || code.size() != tanim.uzunluk()) {
        result.durum = CozulenBarkod::Durum::UzunlukUymuyor;
        return result;
    }
    result.urunKodu = code.mid(tanim.urunKoduBasi(), tanim.pluUzunluk);
    const QString value = code.mid(tanim.degerBasi(), tanim.fmUzunluk);
    if (value.isEmpty()) {
        // A definition with no value digits reads every barcode as a value of 1.
        result.deger = Decimal(1, 0);
        return result;
    }
    if (!allDigits(value)) {
        result.durum = CozulenBarkod::Durum::DegerSayiDegil;
        return result;
    }
    // At most nine digits: the whole value fits in the scaled integer.
    result.deger = Decimal(value.toLongLong(), tanim.ondalikUzunluk);
    return result;
}

OlusanBarkod olusturOzelBarkod(const QString &urunKodu, const Decimal &deger, const OzelBarkodTanim &tanim)
{
    OlusanBarkod result;
    const auto fail = [&](OlusanBarkod::Durum durum) {
        result.durum = durum;
        return result;
    };
    // The value field is read as at most nine digits; a label needs a product code and a value.
    if (!tanim.uzunluklarGecerli() || tanim.isaretKodu < 0 || tanim.isaretKodu > 99 || tanim.pluUzunluk < 1
        || tanim.fmUzunluk < 1 || tanim.fmUzunluk > 9)
        return fail(OlusanBarkod::Durum::TanimUygunDegil);
    if (urunKodu.size() != tanim.pluUzunluk || !allDigits(urunKodu))
        return fail(OlusanBarkod::Durum::UrunKoduUymuyor);
    qint64 wholeLimit = 1;
    // The limit is ten to the whole-digit count: five value digits with three decimals give 100,
    // so at most 99.999 fits.
    for (int digit = tanim.ondalikUzunluk; digit < tanim.fmUzunluk; ++digit)
        wholeLimit *= 10;
    if (deger.isNegative() || !(deger < Decimal(wholeLimit, 0)))
        return fail(OlusanBarkod::Durum::DegerSigmiyor);
    // Rounding would sell another amount than the one written beside the barcode.
    const Decimal scaled = deger.rescaled(tanim.ondalikUzunluk);
    // 0.7505 against three decimals rescales to another value and is refused.
    if (scaled != deger)
        return fail(OlusanBarkod::Durum::DegerSigmiyor);
    // The value's scaled units, 750 for 0.750, padded with zeros to the field width: "00750".
    const QString value = QString::number(scaled.units());
    const QString body
        = QStringLiteral("%1").arg(tanim.isaretKodu, OzelBarkodTanim::kIsaretUzunlugu, 10, QLatin1Char('0')) + urunKodu
        + value.rightJustified(tanim.fmUzunluk, u'0');
    result.barkod = body + QChar(u'0' + ean13::gtinCheckDigit(body));
    return result;
}

} // namespace kasiva
