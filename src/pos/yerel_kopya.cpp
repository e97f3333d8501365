#include "yerel_kopya.h"

#include "data_files.h"
#include "data_folder.h"
#include "dataset.h"
#include "db_error.h"
#include "fis_no.h"
#include "query.h"
#include "schema_migration.h"
#include "transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kasiva {

namespace {

Q_LOGGING_CATEGORY(lcYerel, "kasiva.yerel")

// Kept only in a till's copy of the company database: which company and till it was last
// refreshed for and when (the mark that makes it trusted), and a fingerprint of each large
// table as last copied.
const QStringList kYerelTablolar {
    QStringLiteral("CREATE TABLE YEREL_KOPYA (ID INTEGER NOT NULL PRIMARY KEY, FIRMA_ID INTEGER, "
                   "KASA_NO SMALLINT, SUNUCU VARCHAR(250), YENILEME TIMESTAMP)"),
    QStringLiteral("CREATE TABLE YEREL_KOPYA_IZ (TABLO VARCHAR(31) NOT NULL PRIMARY KEY, IZ VARCHAR(40))"),
};

// A table copied from the server: what is read there, and whether a fingerprint decides
// whether it is copied at all (the products; the other tables are a few rows).
struct Kopya {
    QString tablo;
    QString secim;
    bool izli = false;
};

const QList<Kopya> &katalogKopyalari()
{
    static const QList<Kopya> kopyalar {
        {QStringLiteral("FIRMA_TANIM"), QStringLiteral("SELECT * FROM FIRMA_TANIM WHERE ID = :FIRMA")},
        // The remembered-login hashes stay on the server: a copy needs only the password hashes.
        {QStringLiteral("KULLANICI"),
         QStringLiteral("SELECT ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, ADI_SOYADI, GOREVI, "
                        "DAHILI_NO, GSM_NO, TEL, FAKS, TEKLIF_NO, EPOSTA FROM KULLANICI")},
    };
    return kopyalar;
}

const QList<Kopya> &firmaKopyalari()
{
    static const QList<Kopya> kopyalar {
        // Pictures only where a touch button shows them.
        {QStringLiteral("STOK"),
         QStringLiteral("SELECT ID, STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KDV, KATEGORI_ID, MINIMUM, "
                        "MAKSIMUM, KISAYOL, CASE WHEN KISAYOL = 1 THEN RESIM END AS RESIM FROM STOK"),
         true},
        {QStringLiteral("KATEGORI"), QStringLiteral("SELECT * FROM KATEGORI")},
        {QStringLiteral("BIRIM"), QStringLiteral("SELECT * FROM BIRIM")},
        {QStringLiteral("OZEL_BARKOD"), QStringLiteral("SELECT * FROM OZEL_BARKOD")},
        {QStringLiteral("KUR"), QStringLiteral("SELECT * FROM KUR")},
        // The receipt counter is the till's own series here (see seriyiIlerlet).
        {QStringLiteral("TANIMLAR"),
         QStringLiteral("SELECT ID, PARA_ONDALIK, MIKTAR_ONDALIK, VARSAYILAN_KDV FROM TANIMLAR")},
        {QStringLiteral("KASA_VARDIYA"), QStringLiteral("SELECT * FROM KASA_VARDIYA WHERE ACIK_KASA_NO = :KASA")},
    };
    return kopyalar;
}

QVariantHash parametreler(const YerelKopyaYeri &yer, const Query &secim)
{
    QVariantHash values;
    if (secim.hasParam(QStringLiteral("FIRMA")))
        values.insert(QStringLiteral("FIRMA"), yer.firmaId);
    if (secim.hasParam(QStringLiteral("KASA")))
        values.insert(QStringLiteral("KASA"), yer.kasaNo);
    return values;
}

// The rows of a table as a count and a sum of row hashes, computed by the server, so that
// an unchanged table of 100,000 products costs one read of its rows there and nothing on
// the wire. Pictures (blobs) are not in it.
QString parmakIzi(Transaction &sunucu, const QString &tablo)
{
    Query alanlar(&sunucu,
                  QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE <> 261 "
                                 "ORDER BY RF.RDB$FIELD_POSITION"));
    alanlar.run({{QStringLiteral("T"), tablo}});
    QStringList parcalar;
    while (alanlar.next())
        parcalar << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(120)), '~')").arg(alanlar.value(0).toString());
    // Names from the engine's own list of this table's columns.
    const QString satir = parcalar.join(QStringLiteral(" || '|' || "));
    return Query::scalar(&sunucu,
                         QStringLiteral("SELECT COUNT(*) || ':' || COALESCE(SUM(MOD(HASH(%1), 1000000007)), 0) "
                                        "FROM %2")
                             .arg(satir, tablo))
        .toString();
}

QString yerelIz(Transaction &yerel, const QString &tablo)
{
    return Query::scalar(&yerel, QStringLiteral("SELECT IZ FROM YEREL_KOPYA_IZ WHERE TABLO = :T"),
                         {{QStringLiteral("T"), tablo}})
        .toString();
}

void izYaz(Transaction &yerel, const QString &tablo, const QString &iz)
{
    Query::exec(&yerel, QStringLiteral("UPDATE OR INSERT INTO YEREL_KOPYA_IZ (TABLO, IZ) VALUES (:T, :IZ)"),
                {{QStringLiteral("T"), tablo}, {QStringLiteral("IZ"), iz}});
}

// Writes every row the select gives into the table, column by column as it names them.
int satirlariEkle(Query &secim, Transaction &hedef, const QString &tablo)
{
    QStringList alanlar, yerTutucular;
    for (int column = 0; column < secim.columnCount(); ++column) {
        alanlar << secim.columnName(column);
        yerTutucular << QStringLiteral(":P%1").arg(column);
    }
    Query ekle(&hedef,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(tablo, alanlar.join(QLatin1Char(',')), yerTutucular.join(QLatin1Char(','))));
    int satirlar = 0;
    while (secim.next()) {
        for (int column = 0; column < alanlar.size(); ++column)
            ekle.setParam(QStringLiteral("P%1").arg(column), secim.value(column));
        ekle.execute();
        ++satirlar;
    }
    return satirlar;
}

// Replaces the local table's rows with the server's.
int tabloyuKopyala(Transaction &sunucu, Transaction &yerel, const Kopya &kopya, const YerelKopyaYeri &yer)
{
    Query secim(&sunucu, kopya.secim);
    secim.run(parametreler(yer, secim));
    Query::exec(&yerel, QStringLiteral("DELETE FROM %1").arg(kopya.tablo));
    return satirlariEkle(secim, yerel, kopya.tablo);
}

void kopyala(Transaction &sunucu, Transaction &yerel, const QList<Kopya> &kopyalar, const YerelKopyaYeri &yer)
{
    for (const Kopya &kopya : kopyalar) {
        if (!kopya.izli) {
            tabloyuKopyala(sunucu, yerel, kopya, yer);
            continue;
        }
        const QString iz = parmakIzi(sunucu, kopya.tablo);
        if (iz == yerelIz(yerel, kopya.tablo))
            continue;
        const int satirlar = tabloyuKopyala(sunucu, yerel, kopya, yer);
        izYaz(yerel, kopya.tablo, iz);
        qCInfo(lcYerel) << kopya.tablo << satirlar << "rows copied";
    }
}

// The till's series goes on from the highest of its own last number and the last number
// of it the server has received, so that a copy made again never reuses a sent number.
void seriyiIlerlet(Transaction &sunucu, Transaction &yerel, int kasaNo)
{
    const QString onek = yerelkopya::seriOneki(kasaNo);
    const QString bas = onek + QStringLiteral("000000");
    QString son = Query::scalar(&sunucu,
                                QStringLiteral("SELECT MAX(FIS_NO) FROM KASA_GUNLUK WHERE FIS_NO STARTING WITH :ONEK "
                                               "AND CHAR_LENGTH(FIS_NO) = :UZUNLUK"),
                                {{QStringLiteral("ONEK"), onek}, {QStringLiteral("UZUNLUK"), bas.size()}})
                      .toString();
    // The last number taken here, posted or not, is the pending number's predecessor.
    const QString yerelSon
        = Query::scalar(&yerel, QStringLiteral("SELECT MAX(FIS_NO) FROM FIS_ODEME WHERE FIS_NO STARTING WITH :ONEK"),
                        {{QStringLiteral("ONEK"), onek}})
              .toString();
    for (const QString &aday : {yerelSon, bas})
        son = std::max(son, aday);
    if (Query::exec(&yerel, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :NO"), {{QStringLiteral("NO"), son}}) == 0)
        Query::exec(&yerel, QStringLiteral("INSERT INTO TANIMLAR (ID, FIS_NO) VALUES (1, :NO)"),
                    {{QStringLiteral("NO"), son}});
}

void olustur(const ConnectionParams &params, const QString &script, bool firma)
{
    if (QFileInfo::exists(params.path))
        return;
    QDir().mkpath(QFileInfo(params.path).absolutePath());
    setup::createDatabase(params, script, CreateOptions {});
    if (!firma)
        return;
    Database db;
    db.open(params);
    for (const QString &statement : kYerelTablolar)
        db.executeScript(statement + QLatin1Char(';'));
}

// One entry of the journal: a sale (its receipt number) or a void recorded apart from it.
struct Gunluk {
    QString kimlik;
    QDateTime alinma;
    QString fisNo;
    QVariant islemId;
    QVariant bekletId;
};

// The sales posted here and not sent, in the order they were taken; each goes under the
// identity its posting wrote, or under its receipt number when it has none.
const QString kBekleyenSatislar = QStringLiteral(
    "SELECT F.FIS_NO, MIN(F.ID), MAX(F.TARIH), MAX(F.SAAT), "
    "(SELECT FIRST 1 G.SATIS_KIMLIK FROM KASA_GUNLUK G WHERE G.FIS_NO = F.FIS_NO) FROM FIS_ODEME F "
    "WHERE NOT EXISTS (SELECT 1 FROM KASA_GUNLUK G WHERE G.FIS_NO = F.FIS_NO AND G.GONDERILME IS NOT NULL) "
    "GROUP BY F.FIS_NO ORDER BY 2");

QList<Gunluk> bekleyenSatislar(Transaction &yerel)
{
    Query bekleyen(&yerel, kBekleyenSatislar);
    bekleyen.execute();
    QList<Gunluk> satislar;
    while (bekleyen.next()) {
        const QString fisNo = bekleyen.value(0).toString();
        const QString kimlik = bekleyen.value(4).isNull() ? fisNo : bekleyen.value(4).toString();
        satislar.append({kimlik, QDateTime(bekleyen.value(2).toDate(), bekleyen.value(3).toTime()), fisNo, {}, {}});
    }
    return satislar;
}

QList<Gunluk> bekleyenIslemler(Transaction &yerel, int kasaNo)
{
    Query islemler(&yerel, QStringLiteral("SELECT ID, ZAMAN FROM ISLEM_KAYDI ORDER BY ID"));
    islemler.execute();
    QList<Gunluk> bekleyen;
    Query gonderildi(&yerel, QStringLiteral("SELECT COUNT(*) FROM KASA_GUNLUK WHERE SATIS_KIMLIK = :K"));
    while (islemler.next()) {
        const QDateTime zaman = islemler.value(1).toDateTime();
        const QString kimlik = yerelkopya::seriOneki(kasaNo)
            + QStringLiteral("I%1-%2")
                  .arg(zaman.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                  .arg(islemler.value(0).toLongLong());
        gonderildi.run({{QStringLiteral("K"), kimlik}});
        const bool var = gonderildi.next() && gonderildi.value(0).toInt() > 0;
        gonderildi.close();
        if (!var)
            bekleyen.append({kimlik, zaman, {}, islemler.value(0), {}});
    }
    return bekleyen;
}

QList<Gunluk> bekleyenBekletmeler(Transaction &yerel, int kasaNo)
{
    Query bekletler(&yerel, QStringLiteral("SELECT ID, TARIH FROM BEKLET ORDER BY ID"));
    bekletler.execute();
    QList<Gunluk> bekleyen;
    while (bekletler.next()) {
        const QDateTime zaman = bekletler.value(1).toDateTime();
        bekleyen.append({yerelkopya::seriOneki(kasaNo)
                             + QStringLiteral("B%1-%2")
                                   .arg(zaman.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                                   .arg(bekletler.value(0).toLongLong()),
                         zaman,
                         {},
                         {},
                         bekletler.value(0)});
    }
    return bekleyen;
}

// The entry's identity, marked as arrived (on the server) or as sent (here).
void kimlikYaz(Transaction &tr, const Gunluk &gunluk, int kasaNo, bool guncelle = false)
{
    const QString sql = guncelle
        ? QStringLiteral("UPDATE OR INSERT INTO KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO, "
                         "ALINMA, GONDERILME) VALUES (:K, :KASA, :FIS_NO, :ALINMA, "
                         "CURRENT_TIMESTAMP) MATCHING (SATIS_KIMLIK)")
        : QStringLiteral("INSERT INTO KASA_GUNLUK (SATIS_KIMLIK, KASA_NO, FIS_NO, ALINMA, "
                         "GONDERILME) VALUES (:K, :KASA, :FIS_NO, :ALINMA, CURRENT_TIMESTAMP)");
    Query::exec(&tr, sql,
                {{QStringLiteral("K"), gunluk.kimlik},
                 {QStringLiteral("KASA"), kasaNo},
                 {QStringLiteral("FIS_NO"), gunluk.fisNo.isEmpty() ? QVariant() : QVariant(gunluk.fisNo)},
                 {QStringLiteral("ALINMA"), gunluk.alinma}});
}

void satirlariGonder(Transaction &yerel, Transaction &sunucu, const QString &tablo, const QString &secimSql,
                     const QVariantHash &values)
{
    Query secim(&yerel, secimSql);
    secim.run(values);
    satirlariEkle(secim, sunucu, tablo);
}

// A sale parked here becomes a parked sale of the server. The local row is deleted first
// and committed last: a recall at this till meanwhile waits for it, or got there first and
// nothing is moved.
bool bekletmeyiTasi(Transaction &yerel, Transaction &sunucu, const Gunluk &gunluk, int kasaNo)
{
    TransactionGuard yerelGuard(yerel);
    Query satirlar(&yerel,
                   QStringLiteral("SELECT STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, GIRIS_CIKIS, "
                                  "ISLEM_YERI, KULLANICI, ISK_ORAN, ODEME, KDV FROM BEKLET_STOK "
                                  "WHERE BEKLET_ID = :ID ORDER BY ID"));
    satirlar.run({{QStringLiteral("ID"), gunluk.bekletId}});
    QList<QVector<QVariant>> okunan;
    while (satirlar.next())
        okunan << satirlar.row();
    const QVariant kullanici = Query::scalar(&yerel, QStringLiteral("SELECT KULLANICI FROM BEKLET WHERE ID = :ID"),
                                             {{QStringLiteral("ID"), gunluk.bekletId}});
    if (Query::exec(&yerel, QStringLiteral("DELETE FROM BEKLET WHERE ID = :ID"),
                    {{QStringLiteral("ID"), gunluk.bekletId}})
        == 0)
        return false;
    bool tasindi = false;
    {
        TransactionGuard guard(sunucu);
        try {
            kimlikYaz(sunucu, gunluk, kasaNo);
            tasindi = true;
        } catch (const DbError &error) {
            if (!error.isDuplicate())
                throw;
        }
        if (tasindi) {
            const QVariant id = Query::scalar(
                &sunucu,
                QStringLiteral("INSERT INTO BEKLET (KULLANICI, TARIH, KASA_NO) VALUES (:K, :T, :KASA) RETURNING ID"),
                {{QStringLiteral("K"), kullanici},
                 {QStringLiteral("T"), gunluk.alinma},
                 {QStringLiteral("KASA"), kasaNo}});
            Query ekle(&sunucu,
                       QStringLiteral("INSERT INTO BEKLET_STOK (BEKLET_ID, STOK_ID, TARIH, SAAT, MIKTAR, "
                                      "FIYAT, EVRAK_NO, GIRIS_CIKIS, ISLEM_YERI, KULLANICI, ISK_ORAN, ODEME, "
                                      "KDV) VALUES (:B, :P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, "
                                      ":P10, :P11)"));
            for (const QVector<QVariant> &satir : okunan) {
                ekle.setParam(QStringLiteral("B"), id);
                for (int column = 0; column < satir.size(); ++column)
                    ekle.setParam(QStringLiteral("P%1").arg(column), satir[column]);
                ekle.execute();
            }
            guard.commitFully();
        }
    }
    kimlikYaz(yerel, gunluk, kasaNo, true);
    yerelGuard.commitFully();
    return tasindi;
}

// One journal entry into the server in one transaction that begins with its identity:
// an identity already there (sent before, or by a send running at the same moment) lets
// nothing in twice. False when it was there.
bool biriniGonder(Transaction &yerel, Transaction &sunucu, const Gunluk &gunluk, int kasaNo)
{
    TransactionGuard guard(sunucu);
    try {
        kimlikYaz(sunucu, gunluk, kasaNo);
    } catch (const DbError &error) {
        if (!error.isDuplicate())
            throw;
        return false;
    }
    if (gunluk.islemId.isValid()) {
        satirlariGonder(yerel, sunucu, QStringLiteral("ISLEM_KAYDI"),
                        QStringLiteral("SELECT ZAMAN, KASA_NO, KULLANICI, TUR, STOK_ID, MIKTAR, TUTAR, FIS_NO, "
                                       "ACIKLAMA FROM ISLEM_KAYDI WHERE ID = :ID"),
                        {{QStringLiteral("ID"), gunluk.islemId}});
    } else {
        const QVariantHash fis {{QStringLiteral("F"), gunluk.fisNo}};
        satirlariGonder(yerel, sunucu, QStringLiteral("STOK_HAREKET"),
                        QStringLiteral("SELECT STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, GIRIS_CIKIS, EVRAK_NO, "
                                       "ISLEM_YERI, KULLANICI, ODEME, KASA_NO, KDV FROM STOK_HAREKET "
                                       "WHERE EVRAK_NO = :F ORDER BY ID"),
                        fis);
        satirlariGonder(yerel, sunucu, QStringLiteral("FIS_ODEME"),
                        QStringLiteral("SELECT KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, KULLANICI, "
                                       "VARDIYA_ID FROM FIS_ODEME WHERE FIS_NO = :F ORDER BY ID"),
                        fis);
    }
    guard.commitFully();
    return true;
}

void guncelSema(Database &db, SchemaKind kind)
{
    // The copy is the till's own: no backup file beside it before a step.
    migrate(db, kind, MigrationOptions {false, -1});
}

} // namespace

ConnectionParams YerelKopyaYeri::sunucuKatalog() const
{
    return ConnectionParams(datafiles::cataloguePath(sunucuKlasoru), kullanici, sifre);
}

ConnectionParams YerelKopyaYeri::sunucuFirma() const
{
    return ConnectionParams(datafiles::companyDatabasePath(sunucuKlasoru, dataYol), kullanici, sifre);
}

ConnectionParams YerelKopyaYeri::yerelKatalog() const
{
    return ConnectionParams(datafiles::cataloguePath(klasor), kullanici, sifre);
}

ConnectionParams YerelKopyaYeri::yerelFirma() const
{
    // By the company's name alone: the server's DATA_YOL may be a path of its own machine.
    return ConnectionParams(QDir(klasor).filePath(QFileInfo(dataYol).fileName() + QStringLiteral(".Fdb")), kullanici,
                            sifre);
}

namespace yerelkopya {

QString seriOneki(int kasaNo)
{
    return QStringLiteral("K%1-").arg(kasaNo, 2, 10, QLatin1Char('0'));
}

bool yerelFisMi(const QString &fisNo)
{
    return fisNo.startsWith(QLatin1Char('K')) && fisNo.contains(QLatin1Char('-'));
}

void yenile(const YerelKopyaYeri &yer)
{
    olustur(yer.yerelKatalog(), setup::catalogueScript(), false);
    olustur(yer.yerelFirma(), setup::companyScript(), true);
    Database sunucuKatalog, sunucuFirma, yerelKatalog, yerelFirma;
    sunucuKatalog.open(yer.sunucuKatalog());
    sunucuFirma.open(yer.sunucuFirma());
    yerelKatalog.open(yer.yerelKatalog());
    yerelFirma.open(yer.yerelFirma());
    guncelSema(yerelKatalog, SchemaKind::Catalogue);
    guncelSema(yerelFirma, SchemaKind::Company);

    // Read-only on the server: one consistent moment of its data for each database.
    Transaction okuKatalog(&sunucuKatalog, QStringLiteral("yerel_kopya_katalog"), Transaction::Mode::ReadOnly);
    Transaction okuFirma(&sunucuFirma, QStringLiteral("yerel_kopya_firma"), Transaction::Mode::ReadOnly);
    Transaction yazKatalog(&yerelKatalog, QStringLiteral("yerel_katalog"));
    Transaction yazFirma(&yerelFirma, QStringLiteral("yerel_firma"));
    TransactionGuard katalog(yazKatalog);
    kopyala(okuKatalog, yazKatalog, katalogKopyalari(), yer);
    katalog.commitFully();

    TransactionGuard firma(yazFirma);
    kopyala(okuFirma, yazFirma, firmaKopyalari(), yer);
    seriyiIlerlet(okuFirma, yazFirma, yer.kasaNo);
    // The mark goes in the same transaction as the data it vouches for.
    Query::exec(&yazFirma,
                QStringLiteral("UPDATE OR INSERT INTO YEREL_KOPYA (ID, FIRMA_ID, KASA_NO, SUNUCU, YENILEME) "
                               "VALUES (1, :FIRMA, :KASA, :SUNUCU, CURRENT_TIMESTAMP)"),
                {{QStringLiteral("FIRMA"), yer.firmaId},
                 {QStringLiteral("KASA"), yer.kasaNo},
                 {QStringLiteral("SUNUCU"), yer.sunucuKlasoru}});
    firma.commitFully();
}

QString guvenilmezlik(const YerelKopyaYeri &yer)
{
    if (yer.klasor.isEmpty())
        return QStringLiteral("Bu kasanın yerel kopya klasörü ayarlanmamış.");
    if (!QFileInfo::exists(yer.yerelKatalog().path) || !QFileInfo::exists(yer.yerelFirma().path))
        return QStringLiteral("Bu kasada henüz yerel kopya yok: sunucu yanıt verdiğinde hazırlanır.");
    try {
        Database katalog, firma;
        katalog.open(yer.yerelKatalog());
        firma.open(yer.yerelFirma());
        if (schemaVersion(katalog) != currentSchemaVersion(SchemaKind::Catalogue)
            || schemaVersion(firma) != currentSchemaVersion(SchemaKind::Company))
            return QStringLiteral("Yerel kopya bu programın sürümüyle hazırlanmamış: sunucu yanıt verdiğinde "
                                  "yeniden hazırlanır.");
        Transaction tr(&firma, QStringLiteral("yerel_guven"), Transaction::Mode::ReadOnly);
        const bool isaretli
            = Query::scalar(&tr,
                            QStringLiteral("SELECT COUNT(*) FROM YEREL_KOPYA WHERE FIRMA_ID = :FIRMA AND KASA_NO = "
                                           ":KASA AND YENILEME IS NOT NULL"),
                            {{QStringLiteral("FIRMA"), yer.firmaId}, {QStringLiteral("KASA"), yer.kasaNo}})
                  .toInt()
            == 1;
        if (!isaretli)
            return QStringLiteral("Yerel kopya bu firma ve kasa için tamamlanmamış: sunucu yanıt verdiğinde yeniden "
                                  "hazırlanır.");
        return {};
    } catch (const DbError &error) {
        qCWarning(lcYerel) << "local copy unusable:" << error.message();
        return QStringLiteral("Yerel kopya açılamadı ya da bozuk: ") + error.userText();
    }
}

int bekleyenSayisi(Transaction &yerel)
{
    return Query::scalar(&yerel,
                         QStringLiteral("SELECT COUNT(DISTINCT F.FIS_NO) FROM FIS_ODEME F WHERE NOT EXISTS "
                                        "(SELECT 1 FROM KASA_GUNLUK G WHERE G.FIS_NO = F.FIS_NO AND "
                                        "G.GONDERILME IS NOT NULL)"))
        .toInt();
}

int gonder(const YerelKopyaYeri &yer)
{
    Database sunucuDb, yerelDb;
    sunucuDb.open(yer.sunucuFirma());
    yerelDb.open(yer.yerelFirma());
    Transaction yerel(&yerelDb, QStringLiteral("yerel_gunluk"));
    Transaction isaret(&yerelDb, QStringLiteral("yerel_gonderildi"));
    Transaction sunucu(&sunucuDb, QStringLiteral("gonderim"));
    // A send of the same entry running at this moment is waited for, then seen as done.
    sunucu.setLockTimeout(10);
    int gonderilen = 0;
    const QList<Gunluk> bekleyen = bekleyenSatislar(yerel) + bekleyenIslemler(yerel, yer.kasaNo);
    const QList<Gunluk> bekletmeler = bekleyenBekletmeler(yerel, yer.kasaNo);
    yerel.commit();
    for (const Gunluk &gunluk : bekletmeler) {
        if (bekletmeyiTasi(yerel, sunucu, gunluk, yer.kasaNo))
            ++gonderilen;
    }
    for (const Gunluk &gunluk : bekleyen) {
        if (biriniGonder(yerel, sunucu, gunluk, yer.kasaNo))
            ++gonderilen;
        // Marked here only once the server has it: a stop in between sends it again, and
        // the server's key lets it in once.
        TransactionGuard guard(isaret);
        kimlikYaz(isaret, gunluk, yer.kasaNo, true);
        guard.commitFully();
    }
    yerel.commit();
    if (gonderilen > 0)
        qCInfo(lcYerel) << gonderilen << "journal entries sent";
    return gonderilen;
}

bool gunlukBos(Transaction &yerel, int kasaNo)
{
    const QString sorgu = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM BEKLET) + (SELECT COUNT(*) FROM ISLEM_KAYDI) - (SELECT COUNT(*) FROM KASA_GUNLUK "
        "WHERE SATIS_KIMLIK STARTING WITH :ISLEM) FROM RDB$DATABASE");
    return bekleyenSayisi(yerel) == 0
        && Query::scalar(&yerel, sorgu, {{QStringLiteral("ISLEM"), QString(seriOneki(kasaNo) + QLatin1Char('I'))}})
               .toInt()
        == 0;
}

namespace {

const QStringList &sepetAlanlari()
{
    static const QStringList alanlar = QString::fromLatin1("STOK_ID TARIH SAAT MIKTAR FIYAT ISK_ORAN EVRAK_NO "
                                                           "GIRIS_CIKIS ISLEM_YERI KULLANICI ODEME KASA_NO KDV")
                                           .split(u' ');
    return alanlar;
}

} // namespace

SepetSatirlari sepetSatirlari(const Dataset &lines, int leaveOut)
{
    SepetSatirlari satirlar;
    for (int row = 0; lines.isOpen() && row < lines.rowCount(); ++row) {
        if (row == leaveOut)
            continue;
        QVariantHash satir;
        for (const QString &alan : sepetAlanlari())
            satir.insert(alan, lines.value(row, alan));
        satirlar << satir;
    }
    return satirlar;
}

SepetSatirlari sepetSatirlari(Transaction &tr, int kasaNo)
{
    Query secim(&tr,
                QStringLiteral("SELECT %1 FROM TMP_SATIS WHERE KASA_NO = :KASA ORDER BY ID")
                    .arg(sepetAlanlari().join(QLatin1Char(','))));
    secim.run({{QStringLiteral("KASA"), kasaNo}});
    SepetSatirlari satirlar;
    while (secim.next()) {
        QVariantHash satir;
        for (int column = 0; column < sepetAlanlari().size(); ++column)
            satir.insert(sepetAlanlari()[column], secim.value(column));
        satirlar << satir;
    }
    return satirlar;
}

void sepetiYaz(Transaction &tr, int kasaNo, const SepetSatirlari &satirlar)
{
    Query::exec(&tr, QStringLiteral("DELETE FROM TMP_SATIS WHERE KASA_NO = :KASA"), {{QStringLiteral("KASA"), kasaNo}});
    QStringList yerTutucular;
    for (const QString &alan : sepetAlanlari())
        yerTutucular << QLatin1Char(':') + alan;
    Query ekle(&tr,
               QStringLiteral("INSERT INTO TMP_SATIS (%1) VALUES (%2)")
                   .arg(sepetAlanlari().join(QLatin1Char(',')), yerTutucular.join(QLatin1Char(','))));
    for (QVariantHash satir : satirlar) {
        satir.insert(QStringLiteral("KASA_NO"), kasaNo);
        ekle.run(satir);
    }
}

} // namespace yerelkopya
} // namespace kasiva
