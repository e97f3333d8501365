#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kasiva {

class AppContext;
class Transaction;

// Kinds of the record of voids and overrides at the tills (ISLEM_KAYDI.TUR).
namespace islemTuru {
inline const QString urunIptal = QStringLiteral("ÜRÜN İPTAL");
inline const QString satisIptal = QStringLiteral("SATIŞ İPTAL");
inline const QString fiyat = QStringLiteral("FİYAT");
inline const QString indirim = QStringLiteral("İNDİRİM");
inline const QString cekmece = QStringLiteral("ÇEKMECE");
inline const QString fisTekrar = QStringLiteral("FİŞ TEKRAR");
} // namespace islemTuru

// One row of the record: what was done, to which product, how many and for how much.
// The time, the till and the user are the writer's.
struct IslemKaydi {
    QString tur;
    QVariant stokId;
    QVariant miktar;
    QVariant tutar;
    QVariant fisNo;
    QString aciklama;
};

// Writes the row in `tr`, the transaction of the change it records, so that both are
// committed together or neither is. The time is the moment of writing, the till this
// program's, the user the one logged in.
void islemKaydet(AppContext &context, Transaction &tr, const IslemKaydi &kayit);

} // namespace kasiva
