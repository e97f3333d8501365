#pragma once

#include "keyed_dialog.h"
#include "rapor_ortak.h"

#include <QVariantHash>

class QComboBox;
class QPushButton;

namespace kasiva {

class AppContext;
class Transaction;

// The detailed sales report's statement: every till movement under the criteria with
// CIRO (amount sold), IADE (amount returned) and the product's BARKOD and STOK_ADI
// (empty when the product is gone), by movement date and then movement key.
QString satisDetaySorgusu(const RaporKriteri &kriter, QVariantHash &params);
std::shared_ptr<reports::MemorySource> satisDetayRaporu(Transaction &tr, const RaporKriteri &kriter);

// "Raporlar": the criteria of the sales report, shown through RpHS2.fr3. The caller
// says which report it is; only the detailed one (2) has a template.
class TFrm_Raporlar : public KeyedDialog
{
    Q_OBJECT

public:
    static constexpr int kDetayliSatis = 2;

    TFrm_Raporlar(AppContext &context, int raporTuru, QWidget *parent = nullptr);
    ~TFrm_Raporlar() override;

    int raporTuru() const { return m_raporTuru; }

    TarihSaatKutusu *ed_ftarih = nullptr;
    TarihSaatKutusu *ed_etarih = nullptr;
    QComboBox *cb_kullanici = nullptr;
    QComboBox *cb_odeme = nullptr;
    QPushButton *bt_raporla = nullptr;
    QPushButton *bt_iptal = nullptr;

    void Raporla();

private:
    AppContext &m_ctx;
    int m_raporTuru;
    KullaniciSecimi *m_kullanici = nullptr;
};

} // namespace kasiva
