#pragma once

#include "decimal.h"
#include "keyed_dialog.h"

#include <optional>

class QLineEdit;

namespace kasiva {

class NumberEdit;

// "Parçalı Ödeme": the net total of the sale split between card and cash. Typing one
// part shows the rest of the total in the other. "Tamam" (F2) accepts a split whose
// two parts are both above zero; "İptal" (F3) leaves the payment as it was.
class TFrm_Parcali_Odeme : public KeyedDialog {
    Q_OBJECT

public:
    // `kart`: the card part already chosen, shown again; none for a new split.
    TFrm_Parcali_Odeme(const Decimal &toplam, const std::optional<Decimal> &kart, QWidget *parent = nullptr);

    // The card part accepted; the cash part is the rest of the total.
    const Decimal &kart() const { return m_kart; }

    QLineEdit *ed_toplam = nullptr;
    NumberEdit *ed_kart = nullptr;
    NumberEdit *ed_nakit = nullptr;

    void Tamam();

private:
    NumberEdit *partField();
    // The other part, as what the total leaves of the one typed.
    void showRest(NumberEdit *typed, NumberEdit *rest);

    Decimal m_toplam;
    Decimal m_kart {0, 2};
};

} // namespace kasiva
