#pragma once

#include "urun_arama.h"

namespace kasiva {

class Transaction;

// Writes of the label list (BARKOD), each a single statement in the caller's transaction.
// They live with the back office, whose in/out dialog also puts a product on the list,
// below the label window that edits it.
namespace barkod_listesi {

// One label row of the product with `adet` copies; returns its BARKOD.ID.
int urunEkle(Transaction &transaction, int stokId, int adet = 1);
// One label row with copies 1 for every product the search lists, in its order (the
// generator gives the rows their IDs in that order); returns how many were added.
int tumUrunleriEkle(Transaction &transaction, const UrunAramaKriteri &kriter);
// Deletes the label row BARKOD.ID = barkodId; returns 1, or 0 when it was gone already.
int sil(Transaction &transaction, int barkodId);
// Deletes every label row the list shows (those whose product exists); rows of deleted
// products stay, hidden, as they were. Returns how many were deleted.
int tumunuSil(Transaction &transaction);

} // namespace barkod_listesi

} // namespace kasiva
