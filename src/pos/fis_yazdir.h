#pragma once

#include "decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace kasiva {

class AppContext;
class Dataset;
class Transaction;

struct KayitliSatis;

namespace reports {
class MemorySource;
class ReportSource;
} // namespace reports

// What a receipt shows of its payment: the amount received and the change, as the cash
// payment window showed them (none when it showed none), and for a sale split between
// card and cash the two parts.
struct FisOdemesi {
    std::optional<Decimal> alinan;
    std::optional<Decimal> paraUstu;
    std::optional<Decimal> kart;
    std::optional<Decimal> nakit;
};

// The lines of one VAT rate on a receipt: the rate in per cent (none for the lines of
// products that had no rate), the sum of the lines' amounts (VAT included) and the VAT
// included in that sum (0 without a rate: nothing can be worked out).
struct KdvToplami {
    std::optional<Decimal> oran;
    Decimal tutar {0, 2};
    Decimal kdv {0, 2};
};

// The VAT included in an amount at a rate in per cent: amount × rate / (100 + rate),
// rounded half away from zero to kuruş. Reports that show VAT per rate use the same rule
// on their per-rate sums, so that they agree with the receipts to the kuruş.
Decimal dahilKdv(const Decimal &tutar, const Decimal &oran);

// A receipt's lines summed per VAT rate (KDV) over the amounts the receipt's total adds
// up (SATIR_TUTAR), lowest rate first and the lines without a rate last, never as 0 %;
// each with the VAT included in its sum.
QList<KdvToplami> kdvToplamlari(const reports::ReportSource &lines);

// The number of the last closed receipt, TANIMLAR.FIS_NO; empty when there is none.
QString sonFisNo(Transaction &tr);

// The lines of a closed receipt read back from its movements: the till's rows of
// STOK_HAREKET (ISLEM_YERI 2) with that EVRAK_NO, in the order they were posted,
// named as the basket columns the receipt reads, with the product's BARKOD, BIRIM and
// STOK_ADI. A movement keeps only the price after discount, so FIYAT and SATIR_FIYAT
// are the net unit price, TUTAR and SATIR_TUTAR the net amount, ISKONTO and ISK_ORAN 0.
// No rows when no sale carries the number.
std::shared_ptr<reports::MemorySource> fisSatirlari(Transaction &tr, const QString &fisNo);

// Prints receipt lines on Rapor/Satis_Fisi.fr3 without a dialog, with what is given of
// the payment. Every receipt binds Fr_Odeme, one row: ALINAN, PARA_USTU, KART and NAKIT
// (each null unless given), and the "KDV dahil" lines of kdvToplamlari as texts of
// one line per rate, KDV_ORANLARI ("KDV %20"), KDV_DAHIL_TUTARLAR and KDV_TUTARLARI
// (amounts as "1.234,56"), with their sum TOPLAM_KDV. A missing template prints nothing and says nothing; the engine
// reports a missing printer.
void fisBas(AppContext &context, std::shared_ptr<const reports::ReportSource> lines, const FisOdemesi &odeme,
            QWidget *parent);
// The receipt of a sale just posted, from the lines as the posting read them in its
// transaction: with their gross prices and discounts, which the movements do not keep,
// and the card and cash parts of a split payment from its payment rows.
void fisBas(AppContext &context, const KayitliSatis &satis, const FisOdemesi &odeme, QWidget *parent);

// Prints the closed receipt fisNo from its movements (net prices only), with the card
// and cash parts of a split payment from its payment rows. A missing template prints
// nothing and says nothing; the engine reports a missing printer. false when no line
// carries the number.
bool fisYazdir(AppContext &context, const QString &fisNo, QWidget *parent);

// The receipt of the basket before it is paid, in the preview ("Yazdır" of the payment windows).
void fisOnizle(AppContext &context, Dataset *basket, const FisOdemesi &odeme, QWidget *parent);

// "Son Fişi Yazdır": the last closed receipt once more, recorded as printed again, or an
// information message when no sale has been closed yet.
void sonFisiYazdir(AppContext &context, QWidget *parent);

} // namespace kasiva
