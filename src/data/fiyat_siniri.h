#pragma once

namespace kasiva {

// What a price of STOK (ALIS_FIYAT, SATIS_FIYAT: NUMERIC(18,4)) may be, for every place
// that writes one: the product card, the spreadsheet import and the bulk price change.
// 18 digits less 4 decimals leave 14 before the separator; the engine would store a
// little more (its 64-bit integer reaches 922 trillion), but what one window stores
// another must show, edit and take again.
inline constexpr int kFiyatTamBasamak = 14;
inline constexpr int kFiyatOndalik = 4;

} // namespace kasiva
