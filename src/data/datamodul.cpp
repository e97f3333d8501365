#include "datamodul.h"

#include "db_error.h"
#include "fis_no.h"
#include "number_format.h"

#include <QElapsedTimer>
#include <QThread>

#include <ibase.h>

namespace kasiva {

namespace {

// Every writable dataset names the columns it writes: a column added to a table later
// is never overwritten by a window that does not know it.
void editable(Dataset &dataset, const char *select, const char *table, const char *columns, const char *generator)
{
    dataset.setSelectSql(QLatin1String(select));
    dataset.setUpdateTable(QLatin1String(table), QString::fromLatin1(columns).split(u' '));
    dataset.setGenerator(QLatin1String(generator));
}

const char *const kStokColumns
    = "STOK_ADI BARKOD BIRIM ALIS_FIYAT SATIS_FIYAT KDV KATEGORI_ID MINIMUM MAKSIMUM KISAYOL RESIM";

} // namespace

TFrm_DataModule::TFrm_DataModule(QObject *parent)
    : QObject(parent)
{
    Tr_Fis.setLockTimeout(kReceiptLockSeconds);
    for (NumberFormatItem *item : {&para_ondalik_format, &miktar_ondalik_format}) {
        item->displayFormat = numbers::displayPattern(item->decimals);
        item->editFormat = numbers::editPattern(item->decimals);
    }

    editable(Tbl_Birim, "select * from BIRIM", "BIRIM", "BIRIM", "GEN_BIRIM_ID");
    // In the order the groups were made: without an order the engine may hand back a
    // group written into a freed slot first, and the till's group buttons would move.
    editable(Tbl_Stok_Grup, "select * from kategori order by ID", "KATEGORI", "KATEGORI", "GEN_KATEGORI_ID");
    editable(Tbl_Tanimlar, "select * from tanimlar order by id", "TANIMLAR", "PARA_ONDALIK MIKTAR_ONDALIK FIS_NO",
             "GEN_TANIMLAR_ID");
    editable(Tbl_Stok_Kart, "select * from stok", "STOK", kStokColumns, "GEN_STOK_ID");
    editable(Tbl_StokKontrol, "select * from stok", "STOK", kStokColumns, "GEN_STOK_ID");
    editable(Tbl_StokTus, "select * from stok ", "STOK", kStokColumns, "GEN_STOK_ID");
    editable(Tbl_Islem,
             "SELECT stok_hareket.*, stok.barkod, stok.birim, stok.stok_adi from stok_hareket "
             "LEFT join stok on (stok_hareket.stok_id = stok.id) where stok_hareket.id = :ID",
             "STOK_HAREKET", "STOK_ID TARIH SAAT MIKTAR FIYAT TUTAR GIRIS_CIKIS EVRAK_NO ISLEM_YERI KULLANICI ODEME",
             "GEN_STOK_HAREKET_ID");
    editable(Tbl_Barkod, "select barkod.*, stok.* from barkod inner join stok on (barkod.stok_kart_id = stok.id)",
             "BARKOD", "STOK_KART_ID BASIM_ADEDI OZELALAN1 OZELALAN2 OZELALAN3", "GEN_BARKOD_ID");
    defineKur(Tbl_Kur);
    Tbl_Rapor11.setSelectSql(QStringLiteral("select * from kur"));
    editable(Tbl_Ozel_Barkod, "select * from ozel_barkod", "OZEL_BARKOD",
             "ISARET_KODU FIYAT_MIKTAR PLU_UZUNLUK FM_UZUNLUK ONDALIK_UZUNLUK", "GEN_OZEL_BARKOD_ID");
    editable(Tbl_Beklet, "select * from beklet order by id", "BEKLET", "KULLANICI TARIH", "GEN_BEKLET_ID");
    editable(Tbl_Beklet_Stok,
             "select beklet_stok .*,stok.stok_adi from beklet_stok LEFT join stok on "
             "(beklet_stok.stok_id = stok.id) where beklet_id=:id",
             "BEKLET_STOK",
             "BEKLET_ID STOK_ID TARIH SAAT MIKTAR FIYAT EVRAK_NO GIRIS_CIKIS ISLEM_YERI KULLANICI ISK_ORAN ODEME",
             "GEN_BEKLET_STOK_ID");
    Tbl_Beklet_Stok.setMaster(&Tbl_Beklet, QStringLiteral("id"));
}

TFrm_DataModule::~TFrm_DataModule()
{
    try {
        IBDatabase.close();
    } catch (const DbError &) {
        // Nothing can be reported while the program ends.
    }
}

void TFrm_DataModule::defineKur(Dataset &rates)
{
    editable(rates, "select * from kur", "KUR", "USD EURO", "GEN_KUR_ID");
}

void TFrm_DataModule::open(const ConnectionParams &params)
{
    IBDatabase.close();
    IBDatabase.open(params);
}

void TFrm_DataModule::reattach(const ConnectionParams &params)
{
    IBDatabase.abandon();
    IBDatabase.open(params);
}

void TFrm_DataModule::startTransactions()
{
    for (Transaction *transaction : {&Tr_Satis, &Tr_List, &Tr_Tmp, &Tr_Edit, &Tr_Edit1, &Tr_Tanim})
        transaction->start();
}

void TFrm_DataModule::quietPoint()
{
    // The read-only list transaction holds nothing back (the engine starts a read-only
    // read-committed transaction as committed already): it runs on.
    for (Transaction *transaction : {&Tr_Satis, &Tr_Tmp, &Tr_Edit, &Tr_Edit1, &Tr_Tanim, &Tr_Fis})
        transaction->commit();
}

bool TFrm_DataModule::applyDecimals(NumberFormatItem &item, const char *field, int maximum)
{
    if (!Tbl_Tanimlar.isOpen())
        Tbl_Tanimlar.open();
    bool ok = false;
    const int decimals = Tbl_Tanimlar.value(QLatin1String(field)).toInt(&ok);
    if (!ok || decimals < 0 || decimals > maximum)
        return false;
    item = {decimals, numbers::displayPattern(decimals), numbers::editPattern(decimals)};
    return true;
}

void TFrm_DataModule::Para_Ondalik()
{
    if (applyDecimals(para_ondalik_format, "PARA_ONDALIK", 6))
        Q_EMIT formatsChanged();
}

void TFrm_DataModule::Miktar_Ondalik()
{
    if (applyDecimals(miktar_ondalik_format, "MIKTAR_ONDALIK", 4))
        Q_EMIT formatsChanged();
}

bool TFrm_DataModule::startReceiptCounter()
{
    // One settings row for all tills: the first to start writes it as row 1; a till
    // starting at the same moment finds the row taken, lets its own go and reads the
    // other's once it is committed.
    try {
        if (Tbl_Tanimlar.isEmpty())
            Query::exec(&Tr_Tanim, QStringLiteral("INSERT INTO TANIMLAR (ID, FIS_NO) VALUES (1, '000000')"));
        else
            Query::exec(&Tr_Tanim,
                        QStringLiteral("UPDATE TANIMLAR SET FIS_NO = '000000' "
                                       "WHERE ID = (SELECT MIN(ID) FROM TANIMLAR) AND FIS_NO IS NULL"));
        Tr_Tanim.commitRetaining();
        return true;
    } catch (const DbError &error) {
        Tr_Tanim.rollbackRetaining();
        if (!error.isLockConflict() && !error.hasCode(isc_unique_key_violation) && !error.hasCode(isc_no_dup))
            throw;
        return false;
    }
}

QString TFrm_DataModule::Fis_No()
{
    if (!Tbl_Tanimlar.isOpen())
        Tbl_Tanimlar.open();
    const QString field = QStringLiteral("FIS_NO");
    QElapsedTimer waited;
    waited.start();
    while (Tbl_Tanimlar.isEmpty() || Tbl_Tanimlar.value(field).isNull()) {
        if (!startReceiptCounter()) {
            if (waited.elapsed() > kReceiptLockSeconds * 1000)
                throw DbError(QStringLiteral("Fiş numarası başlatılamadı: ayarlar başka bir kasada yazılıyor."));
            QThread::msleep(20);
        }
        Tbl_Tanimlar.close();
        Tbl_Tanimlar.open();
    }
    m_fisNo = Sonraki_No(Tbl_Tanimlar.value(field).toString());
    return m_fisNo;
}

} // namespace kasiva
