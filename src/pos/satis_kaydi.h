#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kasiva {

class TFrm_DataModule;

// A closed sale as it went into the movements: its receipt number and its lines
// (every basket column with the product's barcode, unit and name), for the receipt.
struct KayitliSatis
{
    QString fisNo;
    QStringList fields;
    QList<QVariantList> rows;
};

// Closes the sale in the basket with the given payment kind (1 cash, 2 card). The
// payment kind of every line, the receipt number in TANIMLAR.FIS_NO, the movement
// rows and the emptied basket are committed together or not at all: on a database
// error nothing of it stays and the error is thrown on, so that paying again cannot
// post the sale twice. Afterwards the settings row is read again and the data
// module holds the next pending receipt number. An empty basket posts nothing
// (nullopt).
std::optional<KayitliSatis> satisKaydet(TFrm_DataModule &dm, int odeme);

// Moves the basket into a new parked sale of this cashier, in one transaction;
// false when the basket was empty.
bool satisBeklet(TFrm_DataModule &dm, const QString &kullanici);

// Moves the parked sale into the basket, in one transaction: the lines take the
// given date, time, receipt number and cashier. false when the parked sale no longer
// exists; then nothing changes.
bool bekleyenCagir(TFrm_DataModule &dm, const QVariant &bekletId, const QDate &tarih, const QTime &saat,
                   const QString &evrakNo, const QString &kullanici);

// Deletes a parked sale with its lines (BEKLET_AD), committed at once; false when it
// was gone already.
bool bekleyenSil(TFrm_DataModule &dm, const QVariant &bekletId);

} // namespace kasiva
