#pragma once

#include "rapor_ortak.h"

#include <QVariantHash>

class QComboBox;

namespace kasiva {

class AppContext;
class Transaction;

// The pricing basis of the cost column. The numbers are those of the procedure
// ORTALAMA_FIYAT's basis, and the drop-down lists the bases in this order.
enum class Fiyatlama { OrtalamaAlis = 1, KartAlis = 2, EnPahaliAlis = 3, EnUcuzAlis = 4, EnSonAlis = 5 };

// The pricing bases' names, in the order of Fiyatlama, as the drop-down shows them.
const QStringList &fiyatlamaAdlari();

// The date-range report's statement: per day of the range, the cost of the net
// quantity sold on the basis `fiyat`, the amounts sold and returned.
//
// The cost takes the unit cost of each product with the rules of the procedure
// ORTALAMA_FIYAT (stock-in movements entered by hand that carry a price; the card's
// purchase price without them), worked out once per product from one grouped pass over
// the purchases instead of once per movement, and the net quantities are summed per day
// and product first. The sums are the same to the last decimal; a movement whose
// product no longer exists adds nothing to the cost.
QString tarihAraligiSorgusu(const RaporKriteri &kriter, Fiyatlama fiyat, QVariantHash &params);

// Rows TARIH, MALIYET, CIRO, IADE in date order, read on `tr`.
std::shared_ptr<reports::MemorySource> tarihAraligiRaporu(Transaction &tr, const RaporKriteri &kriter, Fiyatlama fiyat);

// "Rapor İşlemi": the criteria of the date-range report, shown through Rp1.fr3.
class TFrm_Rapor_Islem : public RaporKriterPenceresi {
    Q_OBJECT

public:
    explicit TFrm_Rapor_Islem(AppContext &context, QWidget *parent = nullptr);

    QComboBox *cb_fiyat = nullptr;

protected:
    void raporla(const RaporKriteri &kriter) override;
};

} // namespace kasiva
