/*
 * Turns the net weight typed on a label row into a printed weight, a price and a scale barcode.
 * tanimlar reads the shop's special barcode definitions once. hazirla parses the weight,
 * multiplies the sale price by it and tries each definition in turn through olusturOzelBarkod,
 * returning on the first that fits, otherwise picking a note from the failures it met. Kaynak
 * wraps a label report source, appends the four weighed fields to its field list and works them
 * out from BARKOD, SATIS_FIYAT and OZELALAN1 on every read, keeping nothing between reads.
 */
#include "tartili_etiket.h"

#include "number_format.h"
#include "query.h"
#include "transaction.h"

#include <QSet>

namespace kasiva::tartili_etiket {

namespace {

// The order is fixed: value() maps index 0 to the weight, 1 to the price, 2 to the barcode and 3
// to the note, and fieldNames() appends the fields in this order.
const QStringList kAlanlar {kAgirlik, kTutar, kBarkod, kNot};

// The net weight as typed: a positive number with "," or "." before its decimals, "kg" after it allowed.
std::optional<Decimal> agirlikOku(const QString &text)
{
    QString number = text.trimmed();
    // The "kg" is chopped and the rest trimmed again, so "0,750 kg" is read as "0,750".
    if (number.endsWith(QStringLiteral("kg"), Qt::CaseInsensitive))
        number = number.chopped(2).trimmed();
    const auto weight = Decimal::fromString(number);
    // Zero and negative weights are refused, so "0" leaves hazirla with its "okunamadı" note.
    if (!weight || weight->isNegative() || weight->isZero())
        return std::nullopt;
    return weight;
}

std::optional<Decimal> fiyatOku(const QVariant &value)
{
    // A Decimal is used as it is; a null or invalid value gives no price, so the label's price
    // stays empty; any other type is read through its text.
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return Decimal::fromString(value.toString());
}

// The weight with exactly the given decimals, no thousands grouping: "0,750", "15".
QString agirlikYazisi(const Decimal &weight, int decimals)
{
    // Three decimals give the pattern "0.000" and no decimals give "0"; the weight is rescaled
    // first so the pattern only shapes the digits.
    const QString pattern = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    return numbers::format(weight.rescaled(decimals), pattern);
}

} // namespace

QList<OzelBarkodTanim> tanimlar(Transaction &transaction)
{
    // Ordering by ID makes the lowest ID the first definition of a flag code.
    Query query(&transaction,
                QStringLiteral("select ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK "
                               "from OZEL_BARKOD order by ID"));
    query.execute();
    QList<OzelBarkodTanim> result;
    QSet<int> seen;
    while (query.next()) {
        const OzelBarkodTanim tanim {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                                     query.value(3).toInt(), query.value(4).toInt()};
        // A later definition of the same flag code is never the one the till decodes with.
        if (seen.contains(tanim.isaretKodu))
            continue;
        // The flag code is marked seen before the quantity check, so a flag code whose first
        // definition is a unit price hides every later quantity definition of that code.
        seen.insert(tanim.isaretKodu);
        if (tanim.fiyatMiktar == 1)
            result.append(tanim);
    }
    return result;
}

Etiket hazirla(const QList<OzelBarkodTanim> &tanimlar, const QString &urunKodu, const QVariant &satisFiyati,
               const QString &agirlikMetni)
{
    Etiket etiket;
    // An empty text gives a label with no weight, price or barcode, only the note.
    if (agirlikMetni.trimmed().isEmpty()) {
        etiket.not_ = QStringLiteral("Net ağırlık yazılmamış");
        return etiket;
    }
    const auto weight = agirlikOku(agirlikMetni);
    if (!weight) {
        // Unreadable text is printed trimmed, as typed, beside the note.
        etiket.agirlik = agirlikMetni.trimmed();
        etiket.not_ = QStringLiteral("Net ağırlık okunamadı");
        return etiket;
    }
    const auto price = fiyatOku(satisFiyati);
    // The price is worked out before any definition is tried, so a label without a barcode still
    // carries it, rounded to two decimals.
    if (price)
        etiket.tutar = price->multiplied(*weight, 2);
    // The weight keeps its typed decimals unless a definition fits: "0,75" against a definition
    // with three decimals ends as "0,750".
    etiket.agirlik = agirlikYazisi(*weight, weight->scale());

    bool urunKoduUydu = false;
    bool tanimVar = false;
    for (const OzelBarkodTanim &tanim : tanimlar) {
        const OlusanBarkod barkod = olusturOzelBarkod(urunKodu, *weight, tanim);
        // DegerSigmiyor is only returned after the product code passed, so it also marks that the
        // code fitted; TanimUygunDegil does not count as a definition.
        switch (barkod.durum) {
        case OlusanBarkod::Durum::Tamam:
            etiket.barkod = barkod.barkod;
            etiket.agirlik = agirlikYazisi(*weight, tanim.ondalikUzunluk);
            return etiket;
        case OlusanBarkod::Durum::DegerSigmiyor:
            urunKoduUydu = true;
            tanimVar = true;
            break;
        case OlusanBarkod::Durum::UrunKoduUymuyor:
            tanimVar = true;
            break;
        case OlusanBarkod::Durum::TanimUygunDegil:
            break;
        }
    }
    // The note names the closest miss: no usable definition first, then a weight that did not fit
    // a definition the code fitted, then the product code.
    if (!tanimVar)
        etiket.not_ = QStringLiteral("Terazi barkodu tanımlı değil");
    else if (urunKoduUydu)
        etiket.not_ = QStringLiteral("Ağırlık terazi barkoduna sığmıyor");
    else
        etiket.not_ = QStringLiteral("Ürün kodu terazi barkoduna uymuyor");
    return etiket;
}

Kaynak::Kaynak(std::shared_ptr<const reports::ReportSource> etiketler, QList<OzelBarkodTanim> tanimlar)
    : m_etiketler(std::move(etiketler))
    , m_tanimlar(std::move(tanimlar))
{
}

QStringList Kaynak::fieldNames() const
{
    QStringList names;
    for (const QString &name : m_etiketler->fieldNames()) {
        // A wrapped field named like one of the four, in any case, is dropped so the worked-out
        // one replaces it at the end of the list.
        if (!kAlanlar.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names + kAlanlar;
}

int Kaynak::rowCount() const
{
    return m_etiketler->rowCount();
}

int Kaynak::currentRow() const
{
    return m_etiketler->currentRow();
}

QVariant Kaynak::value(int row, const QString &field) const
{
    // The field is uppercased because the four names are capitals; any other field goes to the
    // wrapped source unchanged.
    const qsizetype alan = kAlanlar.indexOf(field.toUpper());
    if (alan < 0)
        return m_etiketler->value(row, field);
    // Each read of one of the four fields works out the whole label again.
    const Etiket etiket = hazirla(m_tanimlar, m_etiketler->value(row, QStringLiteral("BARKOD")).toString(),
                                  m_etiketler->value(row, QStringLiteral("SATIS_FIYAT")),
                                  m_etiketler->value(row, QStringLiteral("OZELALAN1")).toString());
    switch (alan) {
    case 0:
        return etiket.agirlik;
    case 1:
        return etiket.tutar ? QVariant::fromValue(*etiket.tutar) : QVariant();
    case 2:
        return etiket.barkod;
    default:
        return etiket.not_;
    }
}

} // namespace kasiva::tartili_etiket
