#pragma once

#include <QString>

namespace kasiva {
class Database;
}

namespace kasiva::bench {

// "kasiva-bench stok": the back office's bulk work on the bench database (100,000
// products, 1,000,000 movements), each figure against the bare statement on the data
// layer, on fresh copies with forced writes on. One function per figure; each prints
// its line "NAME ms=... floor_ms=... ratio=...".
int runStok(const QString &folder);

// aktar_20000: the import of a 20,000-row .xls sheet (reading the file, checking every
// cell, the inserts and the commit) against the same 20,000 inserts through one
// prepared statement and one commit.
void aktar20000(const QString &company, const QString &workFolder);

// fiyat_tum: "Yüzde Artır (+)" of 10 on the sale price of all 100,000 products as the
// price window runs it (the check before, the update in parts, the check after, the
// commit) against the bare UPDATE of the same prices and its commit.
void fiyatTum(const QString &company, const QString &workFolder);

// Read-only figures on one copy of the bench database, each a list window's statement
// opened and read to the end as its grid holds it, against the same statement through a
// bare query (median of 5, after a warm-up of each):
// sayim_tum: the stock count of all 100,000 products ("Ürün Mevcut Listesi", no criteria).
void sayimTum(Database &db);
// hareket_gun: the movement list for the last day of the movements.
void hareketGun(Database &db);
// hareket_urun: the movement list of one product by its key, as the stock count opens it.
void hareketUrun(Database &db);

} // namespace kasiva::bench
