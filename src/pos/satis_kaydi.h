#pragma once

#include "decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QDate;
class QTime;

namespace kasiva {

class TFrm_DataModule;

// How a sale is paid: wholly in cash (1) or by card (2), or split between them: `kart`
// by card and the rest of the net total in cash. The movements of a split sale carry
// payment kind 3 (kBolunmusOdeme); its payment rows say how much each kind paid.
struct OdemeSekli {
    int tur = 1;
    std::optional<Decimal> kart;

    static OdemeSekli nakit() { return {1, std::nullopt}; }
    static OdemeSekli krediKarti() { return {2, std::nullopt}; }
    static OdemeSekli bolunmus(const Decimal &kart) { return {1, kart}; }
    // The payment kind the movements carry.
    int hareketOdemesi() const;
};

constexpr int kBolunmusOdeme = 3;

// One payment row of a receipt (FIS_ODEME): what one kind paid of one side of it (2 its
// sale lines, 1 its return lines), on the day and by the cashier of those lines.
struct OdemeSatiri {
    int odeme = 1;
    int girisCikis = 2;
    Decimal tutar {0, 2};
    QVariant tarih;
    QVariant saat;
    QVariant kullanici;
};

// A closed sale as it went into the movements: its receipt number, its lines (every
// basket column with the product's barcode, unit and name), for the receipt, and its
// payment rows.
struct KayitliSatis {
    QString fisNo;
    // The sale's identity in KASA_GUNLUK, when the posting was given one.
    QString kimlik;
    QStringList fields;
    QList<QVariantList> rows;
    QList<OdemeSatiri> odemeler;

    // The amount a kind paid on the receipt, returns taken off.
    Decimal odenen(int odeme) const;
};

// The payment rows of a receipt's lines: per side, day and cashier the sum of the lines'
// net amounts (SATIR_TUTAR), the day's time being its last line's; paid wholly by the
// given kind or, split, with the card part taken from the latest sale lines' sums. Throws
// AppError when a split is not within the net total (both parts above zero).
QList<OdemeSatiri> odemeSatirlari(const KayitliSatis &satis, const OdemeSekli &odeme);

// Closes the sale in this till's basket, paid as given, in the till's open shift: without
// one nothing is posted and AppError says so. The payment kind of every line, the
// movement rows, the payment rows (FIS_ODEME, with the shift), the emptied basket and the
// receipt number are committed together or not at all: on a database error nothing of
// it stays and the error is thrown on, so that paying again cannot post the sale
// twice. The receipt number is drawn last, from the counter the tills share
// (TANIMLAR.FIS_NO), waiting briefly while another till holds it, so that no two sales
// get one number and none is skipped; the movements carry the number drawn. The commit
// adds the movements to the products' STOK_MEVCUT rows, waiting the same way for a
// product whose row another till's commit holds at that moment. Each movement keeps its
// basket line's VAT rate (KDV).
// Afterwards the data module holds the next pending receipt number. A basket without
// lines of this till posts nothing (nullopt).
// `satisKimligi`, when given, goes into KASA_GUNLUK in the same transaction: a sale
// whose posting is tried again under the same identity (after a connection lost at the
// commit, from the till's local copy) is recorded once.
std::optional<KayitliSatis> satisKaydet(TFrm_DataModule &dm, const OdemeSekli &odeme, int kasaNo,
                                        const QString &satisKimligi = {});

// A new identity for a sale of this till: "K<till>-S", the moment and a random part.
QString yeniSatisKimligi(int kasaNo);

// Moves this till's basket into a new parked sale of this cashier, in one transaction;
// false when the basket was empty.
bool satisBeklet(TFrm_DataModule &dm, const QString &kullanici, int kasaNo);

// Moves the parked sale, whichever till parked it, into this till's basket in one
// transaction: the lines take the given date, time, receipt number and cashier. false
// when the parked sale no longer exists or another till is recalling it at the same
// moment; then nothing changes.
bool bekleyenCagir(TFrm_DataModule &dm, const QVariant &bekletId, const QDate &tarih, const QTime &saat,
                   const QString &evrakNo, const QString &kullanici, int kasaNo);

// Deletes a parked sale with its lines (BEKLET_AD), committed at once; false when it
// was gone already.
bool bekleyenSil(TFrm_DataModule &dm, const QVariant &bekletId);

} // namespace kasiva
