#pragma once

#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace kasiva {

class TFrm_DataModule;
class Transaction;

// The key of the till's open shift (KASA_VARDIYA), read in `tr`; invalid when the till
// has none open. A sale is posted only in an open shift, and its payments carry the key.
QVariant acikVardiya(Transaction &tr, int kasaNo);

// Whether the till has a shift open, read at once in a read-only transaction of its own
// (one indexed row): cheap enough for the sale screen to ask whenever it shows.
bool vardiyaAcikMi(TFrm_DataModule &dm, int kasaNo);

// Whether the till's basket holds lines (TMP_SATIS): a till is not closed in the middle of a sale.
bool sepetteSatisVar(Transaction &tr, int kasaNo);

// Cash put into (Giris) or taken out of (Cikis) the drawer during a shift (KASA_PARA.GIRIS_CIKIS).
enum class ParaYonu { Giris = 1, Cikis = 2 };

// A shift with its figures: the float, what its receipts took in cash and by card
// (FIS_ODEME rows carrying its key), the cash put in and taken out; once closed, who
// closed it, the cash counted and the count by note and coin.
struct Vardiya {
    QVariant id;
    int kasaNo = 0;
    QDateTime acilis;
    QString acan;
    Decimal acilisTutari {0, 2};
    Decimal nakitSatis {0, 2};
    Decimal nakitIade {0, 2};
    Decimal kartSatis {0, 2};
    Decimal kartIade {0, 2};
    Decimal paraGiris {0, 2};
    Decimal paraCikis {0, 2};
    QDateTime kapanis; // invalid while open
    QString kapatan;
    std::optional<Decimal> sayilan;
    QString sayim;

    bool acik() const { return !kapanis.isValid(); }
    // The cash the drawer should hold: float + cash sales - cash returns + in - out.
    Decimal beklenen() const;
    // Card sales less card returns.
    Decimal kartToplami() const;
    // Counted less expected; none before the cash is counted.
    std::optional<Decimal> fark() const;
};

// The notes and coins of the count at closing, largest first, and the text of a count
// (SAYIM): one line per denomination counted, "200 TL x 3 = 600,00".
struct Kupur {
    QString ad;
    Decimal deger;
};
const QList<Kupur> &kupurler();
// adetler: the count of each denomination of kupurler(), in that order.
Decimal sayimToplami(const QList<int> &adetler);
QString sayimMetni(const QList<int> &adetler);

// Opens a shift on the till with the cash float in the drawer; returns its key. A
// negative float, or a till that has a shift open already (the unique index on
// ACIK_KASA_NO refuses it, also against another program opening at the same moment),
// is refused with an AppError and nothing is written.
QVariant vardiyaAc(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, const Decimal &acilisTutari);

// Records cash put in or taken out, with its reason, in the till's open shift. Refused
// (AppError, nothing written) for an amount not above zero, an empty reason, or a till
// without an open shift.
void paraGirisCikis(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, ParaYonu yon, const Decimal &tutar,
                    const QString &aciklama);

// The till's open shift with its figures summed as they stand in `tr`; none when the
// till has no shift open.
std::optional<Vardiya> acikVardiyaRakamlari(Transaction &tr, int kasaNo);

// Closes the till's open shift with the cash counted (and the count by note and coin,
// empty when not made): in one transaction the figures are summed again, so that a
// sale committed while the closing window was showing is counted, stored with the
// counted cash and the difference, and the shift is marked closed. Returns the shift
// as stored. Refused (AppError, nothing written) when the till has no shift open, when
// its basket still holds lines, or for a negative count.
Vardiya vardiyaKapat(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, const Decimal &sayilan,
                     const QString &sayim = {});

// Closed shifts whose closing falls on the days from `ilk` to `son` (both included),
// of one till or of all (none), last closed first.
QList<Vardiya> kapanmisVardiyalar(Transaction &tr, const QDate &ilk, const QDate &son,
                                  std::optional<int> kasaNo = std::nullopt);

// The messages of the refusals, for the windows and their tests.
namespace vardiyaMesaji {
inline const QString acikVar = QStringLiteral("Bu kasanın açık bir vardiyası var: önce \"Kasa Kapanış\" yapın.");
inline const QString acikYok = QStringLiteral("Bu kasanın açık vardiyası yok: önce \"Kasa Açılış\" yapın.");
inline const QString sepetDolu = QStringLiteral("Sepette satış var: önce satışı kapatın ya da bekletin.");
inline const QString acilisEksi = QStringLiteral("Açılış tutarı eksi olamaz: kasadaki parayı girin.");
inline const QString tutarSifir = QStringLiteral("Tutar sıfırdan büyük olmalı.");
inline const QString aciklamaYok
    = QStringLiteral("Açıklama yazın: paranın neden kasaya girdiği ya da kasadan çıktığı kaydedilmeli.");
inline const QString sayilanEksi = QStringLiteral("Sayılan nakit eksi olamaz.");
// A box that does not hold a number: `neyi` names it ("Açılış tutarı", "Sayılan nakit").
QString sayiDegil(const QString &neyi);
} // namespace vardiyaMesaji

} // namespace kasiva
