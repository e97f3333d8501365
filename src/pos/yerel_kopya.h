#pragma once

#include "database.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kasiva {

class Dataset;

// A till's own copy of what it needs to sell while the server is away, in a folder
// beside it: the catalogue (this company's row and the users, with their password
// hashes) and the company database (products, groups, units, scale-barcode layouts,
// rates, settings and the till's open shift), both made from the same scripts as the
// server's. While the server is away the till works on these databases: its basket, its
// postings and its record of voids stay in them until they are sent.
struct YerelKopyaYeri {
    QString klasor;
    int kasaNo = 1;
    // The server's data folder ("host:/path") and the company there.
    QString sunucuKlasoru;
    QString dataYol;
    QVariant firmaId;
    QString kullanici = QStringLiteral("SYSDBA");
    QString sifre;

    ConnectionParams sunucuKatalog() const;
    ConnectionParams sunucuFirma() const;
    ConnectionParams yerelKatalog() const;
    ConnectionParams yerelFirma() const;
};

namespace yerelkopya {

// The receipt numbers of a till's own series while the server is away: "K", the till's
// number in two digits and "-", then six digits ("K02-000017"). The shared counter's
// numbers are digits only, so the two never meet; the number is also the sale's identity
// when it is sent.
QString seriOneki(int kasaNo);
bool yerelFisMi(const QString &fisNo);

// Brings the local copy up to the server's data, creating it first when it is missing;
// each table is copied again only when its rows changed. Runs on any thread, over
// attachments of its own. Throws DbError (the server went away: nothing changed) or
// AppError.
void yenile(const YerelKopyaYeri &yer);

// Empty when the till can sell from its local copy: both databases open and the company's
// copy was last refreshed whole, for this company and till. Otherwise why not, in Turkish.
QString guvenilmezlik(const YerelKopyaYeri &yer);

// The sales posted in the local copy and not yet sent (with voids recorded apart from a sale).
int bekleyenSayisi(Transaction &yerel);

// True when nothing of the local copy waits to be sent: sales, voids, parked sales.
bool gunlukBos(Transaction &yerel, int kasaNo);

// Sends every sale of the local journal to the server, in the order they were taken, each
// in one server transaction with its sale identity, so that a sale is recorded once
// whatever fails when; then the voids, and the sales parked here, which move to the
// server's parked sales (a parked sale is recalled once, here or there). Returns how many
// entries went.
// Throws DbError when the server goes away meanwhile (what went stays sent).
int gonder(const YerelKopyaYeri &yer);

// A till's basket lines as values, to be written into another database: read from the
// screen's dataset (the server may be gone), without the row `leaveOut`, or from a database.
using SepetSatirlari = QList<QVariantHash>;
SepetSatirlari sepetSatirlari(const Dataset &lines, int leaveOut = -1);
SepetSatirlari sepetSatirlari(Transaction &tr, int kasaNo);
// Replaces the till's basket lines with these, in the caller's transaction.
void sepetiYaz(Transaction &tr, int kasaNo, const SepetSatirlari &satirlar);

} // namespace yerelkopya
} // namespace kasiva
