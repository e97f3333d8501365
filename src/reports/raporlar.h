#pragma once

#include "rapor_ortak.h"

#include <QVariantHash>

class QComboBox;

namespace kasiva {

class AppContext;
class Transaction;

// The detailed sales report's statement: every till movement under the criteria with
// CIRO (amount sold), IADE (amount returned) and the product's BARKOD and STOK_ADI
// (empty when the product is gone), by movement date and then movement key.
QString satisDetaySorgusu(const RaporKriteri &kriter, QVariantHash &params);
std::shared_ptr<reports::MemorySource> satisDetayRaporu(Transaction &tr, const RaporKriteri &kriter);

// "Raporlar": the criteria of the sales report, shown through RpHS2.fr3. The caller
// says which report it is; only the detailed one has a template.
class TFrm_Raporlar : public RaporKriterPenceresi {
    Q_OBJECT

public:
    enum class RaporTuru { DetayliSatis = 2 };
    static constexpr RaporTuru kDetayliSatis = RaporTuru::DetayliSatis;

    TFrm_Raporlar(AppContext &context, RaporTuru raporTuru, QWidget *parent = nullptr);
    ~TFrm_Raporlar() override;

    RaporTuru raporTuru() const { return m_raporTuru; }

    QComboBox *cb_odeme = nullptr;

protected:
    void raporla(const RaporKriteri &kriter) override;

private:
    RaporTuru m_raporTuru;
};

} // namespace kasiva
