#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QDate;
class QTime;

namespace kasiva {

class TFrm_DataModule;

// A closed sale as it went into the movements: its receipt number and its lines
// (every basket column with the product's barcode, unit and name), for the receipt.
struct KayitliSatis {
    QString fisNo;
    QStringList fields;
    QList<QVariantList> rows;
};

// Closes the sale in this till's basket with the given payment kind (1 cash, 2 card).
// The payment kind of every line, the movement rows, the emptied basket and the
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
std::optional<KayitliSatis> satisKaydet(TFrm_DataModule &dm, int odeme, int kasaNo);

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
