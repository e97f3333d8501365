#pragma once

class QWidget;

namespace kasiva {

struct AppContext;

// Deletes a product after asking, from any window that lists products. A product that
// moved, sits in a till's basket or in a parked sale stays ("Hareket gören kayıt
// silinemez !"): the user is told before being asked, and the delete itself is one
// statement that deletes nothing such, so a till selling the product while the question
// is open keeps it too. Label-list rows may stay: the label window hides them.
// Returns true when the product was deleted.
bool urunSil(AppContext &ctx, QWidget *parent, int stokId);

} // namespace kasiva
