#include "satis_kaydi.h"

#include "app_error.h"
#include "datamodul.h"
#include "db_error.h"
#include "fis_no.h"
#include "number_format.h"
#include "query.h"
#include "transaction.h"
#include "vardiya.h"
#include "variant_number.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>

namespace kasiva {

namespace {

const QString kLines = QStringLiteral("SELECT tmp_satis.*, stok.barkod, stok.birim, stok.stok_adi from tmp_satis "
                                      "LEFT join stok on (tmp_satis.stok_id = stok.id) "
                                      "where tmp_satis.kasa_no = :KASA order by tmp_satis.id");
const QString kMovements
    = QStringLiteral("INSERT INTO STOK_HAREKET \n"
                     "(STOK_ID,TARIH,SAAT,MIKTAR,TUTAR,FIYAT,EVRAK_NO,GIRIS_CIKIS,ISLEM_YERI,"
                     "KULLANICI,odeme,KASA_NO,KDV) \n"
                     "SELECT \n"
                     "STOK_ID,TARIH,SAAT,MIKTAR,SATIR_TUTAR,SATIR_FIYAT,CAST(:MARK AS VARCHAR(20)),"
                     "GIRIS_CIKIS,ISLEM_YERI,KULLANICI,CAST(:ODEME AS SMALLINT),KASA_NO,KDV \n"
                     "FROM TMP_SATIS WHERE KASA_NO = :KASA");
const QString kDeleteBasket = QStringLiteral("Delete From TMP_SATIS where KASA_NO = :KASA");
const QString kStampMovements = QStringLiteral("UPDATE STOK_HAREKET SET EVRAK_NO = :FIS_NO WHERE EVRAK_NO = :MARK");
const QString kDrawNumber = QStringLiteral(
    "UPDATE TANIMLAR SET FIS_NO = FIS_NO WHERE ID = (SELECT MIN(ID) FROM TANIMLAR) RETURNING ID, FIS_NO");
const QString kWriteNumber = QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :FIS_NO WHERE ID = :ID");
const QString kPayment = QStringLiteral(
    "INSERT INTO FIS_ODEME (KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, KULLANICI, VARDIYA_ID) "
    "VALUES (:KASA, :FIS_NO, :ODEME, :GIRIS_CIKIS, :TUTAR, :TARIH, :SAAT, :KULLANICI, :VARDIYA)");

const QString kIdentity = QStringLiteral("INSERT INTO KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO, ALINMA) "
                                         "VALUES (:K, :KASA, :FIS_NO, CURRENT_TIMESTAMP)");

QVariantHash till(int kasaNo)
{
    return {{QStringLiteral("KASA"), kasaNo}};
}

// Work of another transaction that the posting's statements must see: the lines the
// basket has written. Nothing is committed when nothing is pending.
void settlePendingWork(TFrm_DataModule &dm)
{
    dm.Tr_Satis.commitRetaining();
    dm.Tr_Tanim.commitRetaining();
}

// Takes the next receipt number from the shared counter: the update locks the row and
// returns the number in force, whose successor is written. While another till's posting
// holds the row the update waits; when that posting commits, a read-committed update
// reports the conflict instead of reading the new number, and is simply run again in
// the same transaction, for as long as the posting may wait.
QString drawReceiptNumber(Transaction &tr)
{
    Query &current = tr.kept(kDrawNumber);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            current.execute();
            break;
        } catch (const DbError &error) {
            if (!error.isLockConflict() || waited.elapsed() > TFrm_DataModule::kReceiptLockSeconds * 1000)
                throw;
        }
    }
    const bool found = current.rowsAffected() > 0 && current.next();
    const QVariant id = found ? current.value(0) : QVariant();
    const QString last = found && !current.value(1).isNull() ? current.value(1).toString() : QStringLiteral("000000");
    const QString next = Sonraki_No(last);
    if (id.isValid())
        tr.kept(kWriteNumber).run({{QStringLiteral("FIS_NO"), next}, {QStringLiteral("ID"), id}});
    else
        Query::exec(&tr, QStringLiteral("INSERT INTO TANIMLAR (ID, FIS_NO) VALUES (1, :FIS_NO)"),
                    {{QStringLiteral("FIS_NO"), next}});
    return next;
}

// A number no receipt has, under which the movements wait for the one drawn at the end.
QString temporaryNumber()
{
    return QStringLiteral("#%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// The receipt's lines summed per side, day and cashier, in the order of their lines.
QList<OdemeSatiri> linesPerSide(const KayitliSatis &satis, int odeme)
{
    const auto column = [&](const char *name) { return int(satis.fields.indexOf(QLatin1String(name))); };
    const int side = column("GIRIS_CIKIS"), amount = column("SATIR_TUTAR"), day = column("TARIH"),
              time = column("SAAT"), user = column("KULLANICI");
    QList<OdemeSatiri> groups;
    for (const QVariantList &line : satis.rows) {
        const int girisCikis = line[side].toInt() == 1 ? 1 : 2;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const OdemeSatiri &g) {
            return g.girisCikis == girisCikis && g.tarih == line[day] && g.kullanici == line[user];
        });
        if (group == groups.end())
            group = groups.insert(groups.end(),
                                  OdemeSatiri {odeme, girisCikis, Decimal(0, 2), line[day], {}, line[user]});
        group->tutar += exactNumber(line[amount]).value_or(Decimal(0, 2)).rescaled(2);
        if (!group->saat.isValid() || group->saat.toTime() < line[time].toTime())
            group->saat = line[time];
    }
    return groups;
}

// The card part of a split payment moved from the cash rows of the latest sale lines to
// card rows of their own.
void takeCardPart(QList<OdemeSatiri> &rows, Decimal kart)
{
    QList<int> sales;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].girisCikis == 2 && rows[i].tutar > Decimal(0, 2))
            sales << i;
    }
    std::sort(sales.begin(), sales.end(), [&](int a, int b) {
        return std::pair(rows[a].tarih.toDate(), rows[a].saat.toTime())
            > std::pair(rows[b].tarih.toDate(), rows[b].saat.toTime());
    });
    for (int i : sales) {
        if (kart.isZero())
            break;
        const Decimal taken = std::min(kart, rows[i].tutar);
        OdemeSatiri card = rows[i];
        card.odeme = 2;
        card.tutar = taken;
        rows[i].tutar -= taken;
        kart -= taken;
        rows << card;
    }
    rows.removeIf([](const OdemeSatiri &row) { return row.odeme == 1 && row.tutar.isZero() && row.girisCikis == 2; });
}

// What one kind paid over payment rows: its sale sides less its return sides.
Decimal paidBy(const QList<OdemeSatiri> &rows, int odeme)
{
    Decimal sum(0, 2);
    for (const OdemeSatiri &row : rows) {
        if (row.odeme == odeme)
            sum += row.girisCikis == 2 ? row.tutar : -row.tutar;
    }
    return sum;
}

void writePayments(Transaction &tr, const KayitliSatis &satis, int kasaNo, const QVariant &vardiya)
{
    Query &insert = tr.kept(kPayment);
    for (const OdemeSatiri &row : satis.odemeler)
        insert.run({{QStringLiteral("KASA"), kasaNo},
                    {QStringLiteral("FIS_NO"), satis.fisNo},
                    {QStringLiteral("ODEME"), row.odeme},
                    {QStringLiteral("GIRIS_CIKIS"), row.girisCikis},
                    {QStringLiteral("TUTAR"), QVariant::fromValue(row.tutar)},
                    {QStringLiteral("TARIH"), row.tarih},
                    {QStringLiteral("SAAT"), row.saat},
                    {QStringLiteral("KULLANICI"), row.kullanici},
                    {QStringLiteral("VARDIYA"), vardiya}});
}

} // namespace

int OdemeSekli::hareketOdemesi() const
{
    return kart ? kBolunmusOdeme : tur;
}

Decimal KayitliSatis::odenen(int odeme) const
{
    return paidBy(odemeler, odeme);
}

QList<OdemeSatiri> odemeSatirlari(const KayitliSatis &satis, const OdemeSekli &odeme)
{
    QList<OdemeSatiri> rows = linesPerSide(satis, odeme.kart ? 1 : odeme.tur);
    if (!odeme.kart)
        return rows;
    const Decimal net = paidBy(rows, 1);
    if (*odeme.kart <= Decimal(0, 2) || *odeme.kart >= net)
        throw AppError(QStringLiteral("Parçalı ödemenin kart ve nakit tutarları sıfırdan büyük olmalı ve toplamları "
                                      "satışın tutarına (%1) eşit olmalıdır. Satış kaydedilmedi.")
                           .arg(numbers::format(net, QStringLiteral(",0.00"))));
    takeCardPart(rows, odeme.kart->rescaled(2));
    return rows;
}

QString yeniSatisKimligi(int kasaNo)
{
    return QStringLiteral("K%1-S%2-%3")
        .arg(kasaNo, 2, 10, QLatin1Char('0'))
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

std::optional<KayitliSatis> satisKaydet(TFrm_DataModule &dm, const OdemeSekli &odeme, int kasaNo,
                                        const QString &satisKimligi)
{
    settlePendingWork(dm);
    KayitliSatis satis;
    {
        Transaction &tr = dm.Tr_Fis;
        TransactionGuard guard(tr);
        // The receipt shows the lines exactly as they go into the movements, paid as chosen.
        Query &lines = tr.kept(kLines);
        lines.run(till(kasaNo));
        for (int column = 0; column < lines.columnCount(); ++column)
            satis.fields << lines.columnName(column);
        const int paidBy = satis.fields.indexOf(QStringLiteral("ODEME"));
        while (lines.next()) {
            satis.rows << QVariantList(lines.row().cbegin(), lines.row().cend());
            if (paidBy >= 0)
                satis.rows.last()[paidBy] = odeme.hareketOdemesi();
        }
        lines.close();
        const int lineCount = int(satis.rows.size());
        if (lineCount == 0)
            return std::nullopt;
        const QVariant vardiya = acikVardiya(tr, kasaNo);
        if (!vardiya.isValid())
            throw AppError(QStringLiteral("Bu kasa açılmamış: satış kaydedilmedi.\n\nÖnce \"Kasa\" menüsünden "
                                          "\"Kasa Açılış\" ile kasayı açın; sepet olduğu gibi duruyor."));
        satis.odemeler = odemeSatirlari(satis, odeme);
        const QString mark = temporaryNumber();
        const int moved = tr.kept(kMovements)
                              .run({{QStringLiteral("KASA"), kasaNo},
                                    {QStringLiteral("MARK"), mark},
                                    {QStringLiteral("ODEME"), odeme.hareketOdemesi()}});
        // The deletion locks the lines: a posting of the same lines by another window or
        // till that got there first makes this one fail whole, never post them twice.
        const int deleted = tr.kept(kDeleteBasket).run(till(kasaNo));
        if (moved != lineCount || deleted != lineCount)
            throw DbError(QStringLiteral("Satış satırları kaydedilirken değişti; satış kaydedilmedi."));
        // Last, so that the counter the tills share stays locked only for the stamping.
        satis.fisNo = drawReceiptNumber(tr);
        tr.kept(kStampMovements).run({{QStringLiteral("FIS_NO"), satis.fisNo}, {QStringLiteral("MARK"), mark}});
        writePayments(tr, satis, kasaNo, vardiya);
        satis.kimlik = satisKimligi;
        if (!satisKimligi.isEmpty())
            tr.kept(kIdentity).run({{QStringLiteral("K"), satisKimligi},
                                    {QStringLiteral("KASA"), kasaNo},
                                    {QStringLiteral("FIS_NO"), satis.fisNo}});
        // A full commit: the posting is the till's quiet point, where old record versions may go.
        guard.commitFully();
    }
    const int evrakNo = satis.fields.indexOf(QStringLiteral("EVRAK_NO"));
    for (QVariantList &row : satis.rows)
        row[evrakNo] = satis.fisNo;
    if (dm.Tbl_Tanimlar.isOpen())
        dm.Tbl_Tanimlar.refresh();
    dm.Fis_No();
    return satis;
}

bool satisBeklet(TFrm_DataModule &dm, const QString &kullanici, int kasaNo)
{
    dm.Tr_Satis.commitRetaining();
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    const QVariant id = Query::scalar(
        &tr, QStringLiteral("INSERT INTO BEKLET (KULLANICI, TARIH, KASA_NO) VALUES (:K, :T, :KASA) RETURNING ID"),
        {{QStringLiteral("K"), kullanici},
         {QStringLiteral("T"), QDateTime::currentDateTime()},
         {QStringLiteral("KASA"), kasaNo}});
    const int lines = Query::exec(
        &tr,
        QStringLiteral(
            "INSERT INTO BEKLET_STOK (BEKLET_ID, STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, "
            "ISLEM_YERI, KULLANICI, ISK_ORAN, ODEME, KDV) "
            "SELECT CAST(:B AS INTEGER), STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, ISLEM_YERI, "
            "KULLANICI, ISK_ORAN, ODEME, KDV FROM TMP_SATIS WHERE KASA_NO = :KASA ORDER BY ID"),
        {{QStringLiteral("B"), id}, {QStringLiteral("KASA"), kasaNo}});
    if (lines == 0)
        return false;
    Query::exec(&tr, kDeleteBasket, till(kasaNo));
    guard.commitFully();
    return true;
}

bool bekleyenCagir(TFrm_DataModule &dm, const QVariant &bekletId, const QDate &tarih, const QTime &saat,
                   const QString &evrakNo, const QString &kullanici, int kasaNo)
{
    dm.Tr_Satis.commitRetaining();
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    Query::exec(
        &tr,
        QStringLiteral("INSERT INTO TMP_SATIS (TARIH, SAAT, EVRAK_NO, STOK_ID, MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, "
                       "ODEME, ISLEM_YERI, KULLANICI, KASA_NO, KDV) "
                       "SELECT CAST(:TARIH AS DATE), CAST(:SAAT AS TIME), CAST(:EVRAK_NO AS VARCHAR(20)), STOK_ID, "
                       "MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, ODEME, ISLEM_YERI, CAST(:KULLANICI AS VARCHAR(60)), "
                       "CAST(:KASA AS SMALLINT), KDV FROM BEKLET_STOK WHERE BEKLET_ID=:ID ORDER BY ID"),
        {{QStringLiteral("TARIH"), tarih},
         {QStringLiteral("SAAT"), saat},
         {QStringLiteral("EVRAK_NO"), evrakNo},
         {QStringLiteral("KULLANICI"), kullanici},
         {QStringLiteral("KASA"), kasaNo},
         {QStringLiteral("ID"), bekletId}});
    // Deleting the parked sale takes its lines with it; gone already means recalled
    // elsewhere, and a lock on it means another till is recalling it right now.
    try {
        if (Query::exec(&tr, QStringLiteral("DELETE FROM BEKLET WHERE ID=:ID"), {{QStringLiteral("ID"), bekletId}})
            == 0)
            return false;
    } catch (const DbError &error) {
        if (error.isLockConflict())
            return false;
        throw;
    }
    guard.commitFully();
    return true;
}

bool bekleyenSil(TFrm_DataModule &dm, const QVariant &bekletId)
{
    Transaction &tr = dm.Tr_Tmp;
    TransactionGuard guard(tr);
    const bool deleted
        = Query::exec(&tr, QStringLiteral("DELETE FROM BEKLET WHERE ID=:ID"), {{QStringLiteral("ID"), bekletId}}) > 0;
    guard.commitFully();
    return deleted;
}

} // namespace kasiva
