#pragma once

#include <QString>

namespace kasiva::bench {

// "kasiva-bench urunler": the product list and the product card through their real
// windows (offscreen) on a copy of the bench database (100,000 products, 1,000,000
// movements) with forced writes on, each against the bare statement on the data layer,
// interleaved, median of the runs. Lines "NAME ms=... floor_ms=... ratio=...":
//   liste_tum     every product with its stock on hand, in barcode order, all rows read
//                 (floor: the same statement through a Query, all rows read);
//   liste_filtre  a name part ("ürün 4242"), the same way;
//   kart_ac       "Düzenle" of a random product until the card's modal loop runs
//                 (floor: the card's reads: the product row, the groups and the units);
//   kart_kaydet   "Kaydet" of a new product filled in the card until the card has closed
//                 (floor: one insert, the barcode count and the commit).
int runUrunler(const QString &folder);

} // namespace kasiva::bench
