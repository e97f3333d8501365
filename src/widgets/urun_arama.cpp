#include "urun_arama.h"

#include "dataset.h"
#include "turkish_text.h"
#include "win1254.h"

#include <QStringList>

namespace kasiva {

QString urunAramaDeseni(const QString &text)
{
    // The column side is upper-cased by its PXW_TURK collation (i to İ, ı to I); the database's
    // upper() of a parameter would turn i into I, so the program upper-cases the typed side.
    return u'%' + turkishUpper(text) + u'%';
}

void metinKosuluEkle(QStringList &conditions, QVariantHash &params, const QString &column, const QString &param,
                     const QString &text)
{
    if (text.isEmpty())
        return;
    // A LIKE pattern parameter takes the type of the column it is compared with, so a text
    // as long as the column plus its two percent signs would be refused as too long. The
    // pattern is given room for the longest criterion.
    conditions
        << QStringLiteral("upper(%1) LIKE cast(:%2 as varchar(%3))").arg(column, param).arg(kAraMetinUzunlugu + 2);
    // The cast carries the pattern into the database's WIN1254, which refuses a letter it
    // lacks (Cyrillic, Arabic, an emoji) with a transliteration error. No stored name or
    // barcode holds such a letter, so the search binds NULL instead: LIKE NULL is true for
    // no row, and the list is simply empty. The same for a text no criterion can hold.
    if (text.size() <= kAraMetinUzunlugu && win1254DisiKarakterler(text).isEmpty())
        params.insert(param, urunAramaDeseni(text));
    else
        params.insert(param, QVariant(QMetaType::fromType<QString>()));
}

UrunAramaSorgusu urunAramaSorgusu(const UrunAramaKriteri &kriter, const UrunAramaTabani &taban)
{
    UrunAramaSorgusu sorgu;
    QStringList conditions;
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("barkod"), kAraBarkodParam, kriter.barkod);
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok_adi"), kAraStokAdiParam, kriter.stokAdi);
    if (kriter.grupId) {
        conditions << QStringLiteral("kategori_id = :") + kAraGrupIdParam;
        sorgu.params.insert(kAraGrupIdParam, *kriter.grupId);
    }
    // The same reading of the rate text as the sale lines', so the list shows exactly the
    // products whose lines would have no rate.
    if (kriter.kdvOraniOlmayanlar)
        conditions << QStringLiteral("KDV_ORANI(stok.KDV) is null");
    sorgu.sql = taban.select;
    if (!conditions.isEmpty())
        sorgu.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (kriter.sira == UrunSirasi::Barkod)
        sorgu.sql += u' ' + taban.barkodSirasi;
    else if (kriter.sira == UrunSirasi::UrunAdi)
        sorgu.sql += u' ' + taban.adSirasi;
    return sorgu;
}

void urunAramaAc(Dataset &list, const UrunAramaSorgusu &sorgu)
{
    list.close();
    list.setSelectSql(sorgu.sql);
    for (const QString &name : {kAraBarkodParam, kAraStokAdiParam, kAraGrupIdParam})
        list.setParam(name, sorgu.params.value(name));
    list.open();
}

} // namespace kasiva
