#pragma once

#include "barkod_cozum.h"
#include "decimal.h"
#include "report_source.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kasiva {

class Transaction;

// Weighed-goods labels: the net weight typed into "Özel Alan 1" of a label row becomes a
// scale barcode after one of the shop's own special barcode definitions, which the till
// reads back as the product and that weight, and the price of that weight.
namespace tartili_etiket {

// The fields a weighed-goods template reads beside the label list's own.
inline const QString kAgirlik = QStringLiteral("TARTI_AGIRLIK"); // the net weight as printed
inline const QString kTutar = QStringLiteral("TARTI_TUTARI"); // its price, to the kuruş
inline const QString kBarkod = QStringLiteral("TARTI_BARKODU"); // the scale barcode, or nothing
inline const QString kNot = QStringLiteral("TARTI_NOTU"); // in the barcode's place: why there is none

struct Etiket {
    QString agirlik;
    std::optional<Decimal> tutar;
    QString barkod;
    QString not_;
};

// The definitions a scale barcode of a weight may follow: those whose value is a
// quantity, each the one the till takes for its flag code (the first).
QList<OzelBarkodTanim> tanimlar(Transaction &transaction);

// The label of a product with this code and sale price, weighed as the typed text says
// ("0,750", also "0.750" or "0,750 kg"). The first definition that carries the product's
// code and the weight exactly gives the barcode; the weight printed is the one it carries
// and the price is the sale price times that weight, rounded to the kuruş as the till
// rounds the line. Without such a definition the label gets no barcode and says why.
Etiket hazirla(const QList<OzelBarkodTanim> &tanimlar, const QString &urunKodu, const QVariant &satisFiyati,
               const QString &agirlikYazisi);

// The label list with the fields of a weighed-goods label added to each row, worked out
// from the row's product, price and "Özel Alan 1" whenever a report reads them.
class Kaynak : public reports::ReportSource {
public:
    Kaynak(std::shared_ptr<const reports::ReportSource> etiketler, QList<OzelBarkodTanim> tanimlar);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    int currentRow() const override;

private:
    std::shared_ptr<const reports::ReportSource> m_etiketler;
    QList<OzelBarkodTanim> m_tanimlar;
};

} // namespace tartili_etiket
} // namespace kasiva
