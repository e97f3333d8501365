/*
 * Appends one ISLEM_KAYDI row in the caller's transaction, stamped with the local current time,
 * this till's number and the logged-in user's full name.
 */
#include "islem_kaydi.h"

#include "app_context.h"
#include "datamodul_firma.h"
#include "query.h"
#include "transaction.h"

namespace kasiva {

void islemKaydet(AppContext &context, Transaction &tr, const IslemKaydi &kayit)
{
    // An empty description is written as a null value, not as an empty string.
    tr.kept(QStringLiteral("INSERT INTO ISLEM_KAYDI (ZAMAN, KASA_NO, KULLANICI, TUR, STOK_ID, MIKTAR, TUTAR, FIS_NO, "
                           "ACIKLAMA) VALUES (:ZAMAN, :KASA, :KULLANICI, :TUR, :STOK_ID, :MIKTAR, :TUTAR, :FIS_NO, "
                           ":ACIKLAMA)"))
        .run({{QStringLiteral("ZAMAN"), QDateTime::currentDateTime()},
              {QStringLiteral("KASA"), context.db.kasaNo},
              {QStringLiteral("KULLANICI"), context.dmFirma->currentUserFullName()},
              {QStringLiteral("TUR"), kayit.tur},
              {QStringLiteral("STOK_ID"), kayit.stokId},
              {QStringLiteral("MIKTAR"), kayit.miktar},
              {QStringLiteral("TUTAR"), kayit.tutar},
              {QStringLiteral("FIS_NO"), kayit.fisNo},
              {QStringLiteral("ACIKLAMA"), kayit.aciklama.isEmpty() ? QVariant() : QVariant(kayit.aciklama)}});
}

} // namespace kasiva
