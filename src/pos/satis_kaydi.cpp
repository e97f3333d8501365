#include "satis_kaydi.h"

#include "datamodul.h"
#include "query.h"
#include "transaction.h"

#include <QDateTime>

namespace kasiva {

namespace {

const QString kLines = QStringLiteral("SELECT tmp_satis.*, stok.barkod, stok.birim, stok.stok_adi from tmp_satis "
                                      "LEFT join stok on (tmp_satis.stok_id = stok.id) order by tmp_satis.id");
const QString kMovements = QStringLiteral("INSERT INTO STOK_HAREKET \n"
                                          "(STOK_ID,TARIH,SAAT,MIKTAR,TUTAR,FIYAT,EVRAK_NO,GIRIS_CIKIS,ISLEM_YERI,"
                                          "KULLANICI,odeme) \n"
                                          "SELECT \n"
                                          "STOK_ID,TARIH,SAAT,MIKTAR,SATIR_TUTAR,SATIR_FIYAT,EVRAK_NO,GIRIS_CIKIS,"
                                          "ISLEM_YERI,KULLANICI,odeme \n"
                                          "FROM TMP_SATIS");
const QString kDeleteBasket = QStringLiteral("Delete From TMP_SATIS");

// Work of another transaction that the posting's statements must see or must not
// collide with: the basket's own transaction and the settings row that Fis_No may
// have just created.
void settlePendingWork(TFrm_DataModule &dm)
{
    dm.Tr_Satis.commitRetaining();
    dm.Tr_Tanim.commitRetaining();
}

void writeReceiptNumber(TFrm_DataModule &dm, Transaction &tr, const QString &fisNo)
{
    const QVariant id = dm.Tbl_Tanimlar.isOpen() && !dm.Tbl_Tanimlar.isEmpty()
                            ? dm.Tbl_Tanimlar.value(QStringLiteral("ID"))
                            : QVariant();
    if (id.isValid()
        && Query::exec(&tr, QStringLiteral("UPDATE TANIMLAR SET FIS_NO=:FIS_NO WHERE ID=:ID"),
                       {{QStringLiteral("FIS_NO"), fisNo}, {QStringLiteral("ID"), id}}) > 0)
        return;
    Query::exec(&tr, QStringLiteral("INSERT INTO TANIMLAR (FIS_NO) VALUES (:FIS_NO)"), {{QStringLiteral("FIS_NO"), fisNo}});
}

} // namespace

std::optional<KayitliSatis> satisKaydet(TFrm_DataModule &dm, int odeme)
{
    if (!dm.Tbl_Tanimlar.isOpen() || dm.Tbl_Tanimlar.isEmpty() || dm.pendingReceiptNumber().isNull())
        dm.Fis_No();
    settlePendingWork(dm);
    KayitliSatis satis;
    satis.fisNo = dm.pendingReceiptNumber();
    {
        Transaction &tr = dm.Tr_Tmp;
        TransactionGuard guard(tr);
        if (Query::exec(&tr, QStringLiteral("UPDATE TMP_SATIS SET ODEME=:ODEME"), {{QStringLiteral("ODEME"), odeme}}) == 0)
            return std::nullopt;
        // The receipt shows the lines exactly as they go into the movements.
        Query lines(&tr, kLines);
        lines.execute();
        for (int column = 0; column < lines.columnCount(); ++column)
            satis.fields << lines.columnName(column);
        while (lines.next())
            satis.rows << QVariantList(lines.row().cbegin(), lines.row().cend());
        lines.close();
        writeReceiptNumber(dm, tr, satis.fisNo);
        Query::exec(&tr, kMovements);
        Query::exec(&tr, kDeleteBasket);
        // A full commit: the posting is the till's quiet point, where old record versions may go.
        guard.commitFully();
    }
    dm.Tbl_Tanimlar.refresh();
    dm.Fis_No();
    return satis;
}

bool satisBeklet(TFrm_DataModule &dm, const QString &kullanici)
{
    dm.Tr_Satis.commitRetaining();
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    const QVariant id = Query::scalar(&tr, QStringLiteral("INSERT INTO BEKLET (KULLANICI, TARIH) VALUES (:K, :T) RETURNING ID"),
                                      {{QStringLiteral("K"), kullanici}, {QStringLiteral("T"), QDateTime::currentDateTime()}});
    const int lines = Query::exec(
        &tr,
        QStringLiteral("INSERT INTO BEKLET_STOK (BEKLET_ID, STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, "
                       "ISLEM_YERI, KULLANICI, ISK_ORAN, ODEME) "
                       "SELECT CAST(:B AS INTEGER), STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, ISLEM_YERI, "
                       "KULLANICI, ISK_ORAN, ODEME FROM TMP_SATIS ORDER BY ID"),
        {{QStringLiteral("B"), id}});
    if (lines == 0)
        return false;
    Query::exec(&tr, kDeleteBasket);
    guard.commitFully();
    return true;
}

bool bekleyenCagir(TFrm_DataModule &dm, const QVariant &bekletId, const QDate &tarih, const QTime &saat,
                   const QString &evrakNo, const QString &kullanici)
{
    dm.Tr_Satis.commitRetaining();
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    Query::exec(&tr,
                QStringLiteral("INSERT INTO TMP_SATIS (TARIH, SAAT, EVRAK_NO, STOK_ID, MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, "
                               "ODEME, ISLEM_YERI, KULLANICI) "
                               "SELECT CAST(:TARIH AS DATE), CAST(:SAAT AS TIME), CAST(:EVRAK_NO AS VARCHAR(20)), STOK_ID, "
                               "MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, ODEME, ISLEM_YERI, CAST(:KULLANICI AS VARCHAR(60)) "
                               "FROM BEKLET_STOK WHERE BEKLET_ID=:ID ORDER BY ID"),
                {{QStringLiteral("TARIH"), tarih},
                 {QStringLiteral("SAAT"), saat},
                 {QStringLiteral("EVRAK_NO"), evrakNo},
                 {QStringLiteral("KULLANICI"), kullanici},
                 {QStringLiteral("ID"), bekletId}});
    // Deleting the parked sale takes its lines with it; gone already means recalled elsewhere.
    if (Query::exec(&tr, QStringLiteral("DELETE FROM BEKLET WHERE ID=:ID"), {{QStringLiteral("ID"), bekletId}}) == 0)
        return false;
    guard.commitFully();
    return true;
}

bool bekleyenSil(TFrm_DataModule &dm, const QVariant &bekletId)
{
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    const bool deleted =
        Query::exec(&tr, QStringLiteral("DELETE FROM BEKLET WHERE ID=:ID"), {{QStringLiteral("ID"), bekletId}}) > 0;
    guard.commitFully();
    return deleted;
}

} // namespace kasiva
