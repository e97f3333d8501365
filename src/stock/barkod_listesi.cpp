#include "barkod_listesi.h"

#include "query.h"
#include "transaction.h"

namespace kasiva::barkod_listesi {

namespace {

// Add-all: the product search's own source, giving each listed product's ID to a new label row.
const QString kTumUrunlerSorgusu = QStringLiteral("select stok.ID, 1") + kUrunKaynagi;

} // namespace

int urunEkle(Transaction &transaction, int stokId, int adet)
{
    return Query::scalar(
               &transaction,
               QStringLiteral("insert into barkod (stok_kart_id, basim_adedi) values (:STOK_ID, :ADET) returning id"),
               {{QStringLiteral("STOK_ID"), stokId}, {QStringLiteral("ADET"), adet}})
        .toInt();
}

int tumUrunleriEkle(Transaction &transaction, const UrunAramaKriteri &kriter)
{
    UrunAramaTabani taban;
    taban.select = kTumUrunlerSorgusu;
    const UrunAramaSorgusu sorgu = urunAramaSorgusu(kriter, taban);
    // insert ... select ... order by: the rows reach the trigger, and so the generator, in the list's order.
    return Query::exec(&transaction, QStringLiteral("insert into barkod (stok_kart_id, basim_adedi) ") + sorgu.sql,
                       sorgu.params);
}

int sil(Transaction &transaction, int barkodId)
{
    return Query::exec(&transaction, QStringLiteral("delete from barkod where id = :ID"),
                       {{QStringLiteral("ID"), barkodId}});
}

int tumunuSil(Transaction &transaction)
{
    return Query::exec(
        &transaction,
        QStringLiteral("delete from barkod where exists (select 1 from stok where stok.id = barkod.stok_kart_id)"));
}

} // namespace kasiva::barkod_listesi
