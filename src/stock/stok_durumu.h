#pragma once

// What the stock windows tell each other while the program runs (kept in memory only).
namespace kasiva::stok_durumu {

// Product-saved flag: 1 when the last product card ended with "Kaydet", 0 when it ended
// with "İptal". Closing the product list rebuilds the sale screen's buttons when it is 1.
inline int urunKaydedildi = 0;

// Groups-saved flag: 1 when the last group window ended with "Kaydet", 0 when it ended
// with "Vazgeç". Closing the product list rebuilds the sale screen's buttons when it is 1.
inline int grupKaydedildi = 0;

} // namespace kasiva::stok_durumu
