#include "barkod_cozum.h"

namespace kasiva {

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

int isaretKodu(const QString &code)
{
    const QString head = code.left(2);
    if (head.size() < 2 || !allDigits(head))
        return 0;
    return head.toInt();
}

CozulenBarkod cozOzelBarkod(const QString &code, const OzelBarkodTanim &tanim)
{
    CozulenBarkod result;
    const int p = tanim.pluUzunluk;
    const int f = tanim.fmUzunluk;
    const int d = tanim.ondalikUzunluk;
    if (p < 0 || f < 0 || d < 0 || d > f || code.size() != p + f + 3) {
        result.durum = CozulenBarkod::Durum::UzunlukUymuyor;
        return result;
    }
    result.urunKodu = code.mid(2, p);
    const QString value = code.mid(2 + p, f);
    if (value.isEmpty()) {
        result.deger = Decimal(1, 0);
        return result;
    }
    if (!allDigits(value)) {
        result.durum = CozulenBarkod::Durum::DegerSayiDegil;
        return result;
    }
    // At most nine digits: the whole value fits in the scaled integer.
    result.deger = Decimal(value.toLongLong(), d);
    return result;
}

} // namespace kasiva
