/*
 * Deletes a product only when no stock movement, till basket row or parked sale refers to it. A
 * read on the list transaction refuses early with a message, then the user confirms, then a delete
 * in a transaction of its own repeats the same three conditions. Its affected-row count therefore
 * tells whether the product was really deleted.
 */
#include "urun_sil.h"

#include "app_context.h"
#include "datamodul.h"
#include "messages.h"
#include "query.h"
#include "transaction.h"

namespace kasiva {

namespace {

// Selecting from the one-row rdb$database gives a row only when some reference exists; otherwise
// no row comes back.
const QString kKullanimSorgusu = QStringLiteral("select first 1 1 from rdb$database where "
                                                "exists (select 1 from stok_hareket h where h.stok_id = :ID) "
                                                "or exists (select 1 from tmp_satis t where t.stok_id = :ID) "
                                                "or exists (select 1 from beklet_stok b where b.stok_id = :ID)");

const QString kSilSorgusu = QStringLiteral("delete from stok where ID = :ID "
                                           "and not exists (select 1 from stok_hareket h where h.stok_id = stok.id) "
                                           "and not exists (select 1 from tmp_satis t where t.stok_id = stok.id) "
                                           "and not exists (select 1 from beklet_stok b where b.stok_id = stok.id)");

} // namespace

bool urunSil(AppContext &ctx, QWidget *parent, int stokId)
{
    const QVariantHash id {{QStringLiteral("ID"), stokId}};
    const QString refused = QStringLiteral("Hareket gören kayıt silinemez !");
    // A valid scalar means a row came back, so the product is in use.
    if (Query::scalar(&ctx.dm->Tr_List, kKullanimSorgusu, id).isValid()) {
        messages::information(parent, refused, QStringLiteral("Bilgi"));
        return false;
    }
    if (!messages::question(parent, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                            messages::Kind::Warning, messages::Default::No))
        return false;
    // A transaction of its own: the delete commits nothing another window left pending.
    Transaction transaction(&ctx.dm->IBDatabase, QStringLiteral("Tr_Stok_Sil"));
    TransactionGuard guard(transaction);
    // Deletes nothing, giving 0, when the product became used after the question or is already
    // gone.
    const int deleted = Query::exec(&transaction, kSilSorgusu, id);
    guard.commitFully();
    // No row deleted: the user gets the same refusal as before the question.
    if (deleted == 0)
        messages::information(parent, refused, QStringLiteral("Bilgi"));
    return deleted > 0;
}

} // namespace kasiva
