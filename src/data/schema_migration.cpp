#include "schema_migration.h"

#include "database.h"
#include "db_error.h"
#include "fb_api.h"
#include "query.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace kasiva {

namespace {

using Step = QStringList;

// Step 1 of both kinds. Firebird lets a transaction use a table only once its creation
// is committed, so the row is written after the step; until then a version table
// without a row reads as version 1.
QString createVersionTable()
{
    return QStringLiteral("CREATE TABLE SURUM (\n"
                          "  NUMARA INTEGER NOT NULL,\n"
                          "  TARIH TIMESTAMP\n"
                          ")");
}

// Stock in and out per product (STOK_MEVCUT), kept by triggers on the movements and on
// commit; the texts are those of db/company.sql, whose sources the migration test compares.
const char kStokMevcutEkle[]
    = "CREATE PROCEDURE STOK_MEVCUT_EKLE (\n"
      "  P_STOK_ID INTEGER,\n"
      "  P_GIRIS   NUMERIC(18,4),\n"
      "  P_CIKIS   NUMERIC(18,4)\n"
      ")\n"
      "AS\n"
      "  DECLARE VARIABLE G NUMERIC(18,4);\n"
      "  DECLARE VARIABLE C NUMERIC(18,4);\n"
      "BEGIN\n"
      "  G = COALESCE(P_GIRIS, 0);\n"
      "  C = COALESCE(P_CIKIS, 0);\n"
      "  IF (P_STOK_ID IS NULL OR (G = 0 AND C = 0)) THEN\n"
      "    EXIT;\n"
      "  UPDATE STOK_MEVCUT_FARK SET GIRIS = GIRIS + :G, CIKIS = CIKIS + :C WHERE STOK_ID = :P_STOK_ID;\n"
      "  IF (ROW_COUNT = 0) THEN\n"
      "    INSERT INTO STOK_MEVCUT_FARK (STOK_ID, GIRIS, CIKIS) VALUES (:P_STOK_ID, :G, :C);\n"
      "END";

const char kStokHareketMevcut[]
    = "CREATE TRIGGER STOK_HAREKET_MEVCUT FOR STOK_HAREKET\n"
      "ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0\n"
      "AS\n"
      "BEGIN\n"
      "  IF (UPDATING AND NEW.STOK_ID IS NOT DISTINCT FROM OLD.STOK_ID\n"
      "      AND NEW.GIRIS IS NOT DISTINCT FROM OLD.GIRIS AND NEW.CIKIS IS NOT DISTINCT FROM OLD.CIKIS) THEN\n"
      "    EXIT;\n"
      "  IF (UPDATING OR DELETING) THEN\n"
      "    EXECUTE PROCEDURE STOK_MEVCUT_EKLE OLD.STOK_ID, -OLD.GIRIS, -OLD.CIKIS;\n"
      "  IF (INSERTING OR UPDATING) THEN\n"
      "    EXECUTE PROCEDURE STOK_MEVCUT_EKLE NEW.STOK_ID, NEW.GIRIS, NEW.CIKIS;\n"
      "END";

const char kStokMevcutIsle[]
    = "CREATE TRIGGER STOK_MEVCUT_ISLE\n"
      "ACTIVE ON TRANSACTION COMMIT POSITION 0\n"
      "AS\n"
      "  DECLARE VARIABLE P_STOK_ID INTEGER;\n"
      "  DECLARE VARIABLE G NUMERIC(18,4);\n"
      "  DECLARE VARIABLE C NUMERIC(18,4);\n"
      "  DECLARE VARIABLE SON TIMESTAMP;\n"
      "  DECLARE VARIABLE YAZILDI SMALLINT;\n"
      "  DECLARE VARIABLE ISLENDI SMALLINT = 0;\n"
      "BEGIN\n"
      "  FOR SELECT STOK_ID, GIRIS, CIKIS FROM STOK_MEVCUT_FARK\n"
      "       WHERE GIRIS <> 0 OR CIKIS <> 0\n"
      "       ORDER BY STOK_ID\n"
      "        INTO :P_STOK_ID, :G, :C\n"
      "  DO\n"
      "  BEGIN\n"
      "    ISLENDI = 1;\n"
      "    YAZILDI = 0;\n"
      "    SON = DATEADD(5 SECOND TO CAST('NOW' AS TIMESTAMP));\n"
      "    WHILE (YAZILDI = 0) DO\n"
      "    BEGIN\n"
      "      UPDATE STOK_MEVCUT SET GIRIS = GIRIS + :G, CIKIS = CIKIS + :C WHERE STOK_ID = :P_STOK_ID;\n"
      "      IF (ROW_COUNT = 0) THEN\n"
      "        INSERT INTO STOK_MEVCUT (STOK_ID, GIRIS, CIKIS) VALUES (:P_STOK_ID, :G, :C);\n"
      "      YAZILDI = 1;\n"
      "      WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE UNIQUE_KEY_VIOLATION DO\n"
      "        IF (CAST('NOW' AS TIMESTAMP) > SON) THEN\n"
      "          EXCEPTION;\n"
      "    END\n"
      "  END\n"
      "  IF (ISLENDI = 1) THEN\n"
      "    DELETE FROM STOK_MEVCUT_FARK;\n"
      "END";

const char kSpStokMevcut[] = "ALTER PROCEDURE SP_STOK_MEVCUT\n"
                             "RETURNS (\n"
                             "  OP_STOK_ID INTEGER,\n"
                             "  OP_MEVCUT  NUMERIC(18,4)\n"
                             ")\n"
                             "AS\n"
                             "BEGIN\n"
                             "  FOR SELECT S.ID, COALESCE(M.GIRIS - M.CIKIS, 0) + COALESCE(F.GIRIS - F.CIKIS, 0)\n"
                             "        FROM STOK S\n"
                             "        LEFT JOIN STOK_MEVCUT M ON M.STOK_ID = S.ID\n"
                             "        LEFT JOIN STOK_MEVCUT_FARK F ON F.STOK_ID = S.ID\n"
                             "       ORDER BY S.ID\n"
                             "        INTO :OP_STOK_ID, :OP_MEVCUT\n"
                             "  DO\n"
                             "    SUSPEND;\n"
                             "END";

// KDV_ORANI, the rate a product's KDV text stands for, as the texts of db/company.sql give
// it: made by one step, changed by a later one in what an unreadable text reads as.
QString kdvOraniFunction(const char *verb, const char *unreadable)
{
    return QStringLiteral("%1 FUNCTION KDV_ORANI (\n"
                          "  METIN VARCHAR(10)\n"
                          ")\n"
                          "RETURNS NUMERIC(5,2)\n"
                          "AS\n"
                          "  DECLARE VARIABLE T VARCHAR(10);\n"
                          "BEGIN\n"
                          "  T = REPLACE(REPLACE(COALESCE(METIN, ''), ' ', ''), ',', '.');\n"
                          "  IF (LEFT(T, 1) = '%') THEN\n"
                          "    T = SUBSTRING(T FROM 2);\n"
                          "  ELSE IF (RIGHT(T, 1) = '%') THEN\n"
                          "    T = LEFT(T, CHAR_LENGTH(T) - 1);\n"
                          "  IF (T SIMILAR TO '[0-9]{1,3}([.][0-9]{0,2})?') THEN\n"
                          "    IF (CAST(T AS NUMERIC(5,2)) <= 100) THEN\n"
                          "      RETURN CAST(T AS NUMERIC(5,2));\n"
                          "  RETURN %2;\n"
                          "END")
        .arg(QLatin1String(verb), QLatin1String(unreadable));
}

// The tables whose lines carry a VAT rate, each with a trigger that takes the product's
// rate when a statement leaves it null.
const char *const kKdvTables[] = {"TMP_SATIS", "BEKLET_STOK", "STOK_HAREKET"};

QString kdvColumn(const char *table)
{
    return QStringLiteral("ALTER TABLE %1 ADD KDV NUMERIC(5,2)").arg(QLatin1String(table));
}

// The trigger that gives a line its product's rate when the statement leaves it null.
QString kdvTriggerText(const char *table, const char *verb, const char *rate)
{
    return QStringLiteral("%2 TRIGGER %1_KDV FOR %1\n"
                          "ACTIVE BEFORE INSERT POSITION 5\n"
                          "AS\n"
                          "BEGIN\n"
                          "  IF (NEW.KDV IS NULL) THEN\n"
                          "    NEW.KDV = %3;\n"
                          "END")
        .arg(QLatin1String(table), QLatin1String(verb), QLatin1String(rate));
}

QString kdvTrigger(const char *table)
{
    return kdvTriggerText(table, "CREATE",
                          "COALESCE((SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = NEW.STOK_ID), 0)");
}

// Lines made before rates were kept read as their product's current rate.
QString kdvFill(const char *table)
{
    return QStringLiteral(
               "UPDATE %1 L SET KDV = COALESCE((SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = L.STOK_ID), 0) "
               "WHERE KDV IS NULL")
        .arg(QLatin1String(table));
}

Step kdvStep(QString (*statement)(const char *))
{
    Step step;
    for (const char *table : kKdvTables)
        step << statement(table);
    return step;
}

// A product whose rate text cannot be read has no rate: KDV_ORANI gives null (step 8),
// and so do the lines made for it, so that the end-of-day report can show them apart
// instead of at 0 %. The texts are those of db/company.sql.
QString kdvTriggerWithoutRate(const char *table)
{
    return kdvTriggerText(table, "CREATE OR ALTER", "(SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = NEW.STOK_ID)");
}

// Lines that were given 0 % only because their product had no rate (or no product) get
// that fact back. A product whose text reads "0" keeps its lines at 0 %.
QString kdvWithoutRate(const char *table)
{
    return QStringLiteral("UPDATE %1 L SET KDV = NULL WHERE KDV = 0 "
                          "AND (SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = L.STOK_ID) IS NULL")
        .arg(QLatin1String(table));
}

// The decimals every company starts with.
constexpr int kParaOndalik = 2;
constexpr int kMiktarOndalik = 3;

// A settings row made before a new company got one (by the receipt counter) had empty
// decimals, which left the till's formats at money 3 and quantity 0.
Step settingsFilled()
{
    return {QStringLiteral("UPDATE TANIMLAR SET PARA_ONDALIK = %1 WHERE PARA_ONDALIK IS NULL").arg(kParaOndalik),
            QStringLiteral("UPDATE TANIMLAR SET MIKTAR_ONDALIK = %1 WHERE MIKTAR_ONDALIK IS NULL").arg(kMiktarOndalik),
            settingsRowStatement()};
}

// The tables of the counter, as db/company.sql makes them: how each receipt was paid,
// the tills' shifts with the cash put in and taken out, and the record of voids and
// overrides, which refuses any change.
Step counterTables()
{
    Step step;
    for (const char *table : {"FIS_ODEME", "KASA_VARDIYA", "KASA_PARA", "ISLEM_KAYDI"})
        step << QStringLiteral("CREATE SEQUENCE GEN_%1_ID").arg(QLatin1String(table));
    step << QStringLiteral("CREATE TABLE FIS_ODEME (\n"
                           "  ID              INTEGER NOT NULL PRIMARY KEY,\n"
                           "  KASA_NO         SMALLINT,\n"
                           "  FIS_NO          VARCHAR(20),\n"
                           "  ODEME           SMALLINT,\n"
                           "  GIRIS_CIKIS     SMALLINT NOT NULL,\n"
                           "  TUTAR           NUMERIC(18,2) NOT NULL,\n"
                           "  TARIH           DATE,\n"
                           "  SAAT            TIME,\n"
                           "  KULLANICI       VARCHAR(60),\n"
                           "  VARDIYA_ID      INTEGER\n"
                           ")")
         << QStringLiteral("CREATE TABLE KASA_VARDIYA (\n"
                           "  ID              INTEGER NOT NULL PRIMARY KEY,\n"
                           "  KASA_NO         SMALLINT NOT NULL,\n"
                           "  ACIK_KASA_NO    SMALLINT,\n"
                           "  ACILIS          TIMESTAMP NOT NULL,\n"
                           "  ACAN            VARCHAR(60),\n"
                           "  ACILIS_TUTARI   NUMERIC(18,2) NOT NULL,\n"
                           "  KAPANIS         TIMESTAMP,\n"
                           "  KAPATAN         VARCHAR(60),\n"
                           "  NAKIT_SATIS     NUMERIC(18,2),\n"
                           "  NAKIT_IADE      NUMERIC(18,2),\n"
                           "  KART_SATIS      NUMERIC(18,2),\n"
                           "  KART_IADE       NUMERIC(18,2),\n"
                           "  PARA_GIRIS      NUMERIC(18,2),\n"
                           "  PARA_CIKIS      NUMERIC(18,2),\n"
                           "  BEKLENEN        NUMERIC(18,2),\n"
                           "  SAYILAN         NUMERIC(18,2),\n"
                           "  FARK            NUMERIC(18,2),\n"
                           "  SAYIM           VARCHAR(1000)\n"
                           ")")
         << QStringLiteral("CREATE TABLE KASA_PARA (\n"
                           "  ID              INTEGER NOT NULL PRIMARY KEY,\n"
                           "  VARDIYA_ID      INTEGER NOT NULL,\n"
                           "  KASA_NO         SMALLINT,\n"
                           "  ZAMAN           TIMESTAMP NOT NULL,\n"
                           "  KULLANICI       VARCHAR(60),\n"
                           "  GIRIS_CIKIS     SMALLINT NOT NULL,\n"
                           "  TUTAR           NUMERIC(18,2) NOT NULL,\n"
                           "  ACIKLAMA        VARCHAR(200)\n"
                           ")")
         << QStringLiteral("CREATE TABLE ISLEM_KAYDI (\n"
                           "  ID              INTEGER NOT NULL PRIMARY KEY,\n"
                           "  ZAMAN           TIMESTAMP NOT NULL,\n"
                           "  KASA_NO         SMALLINT,\n"
                           "  KULLANICI       VARCHAR(60),\n"
                           "  TUR             VARCHAR(20) NOT NULL,\n"
                           "  STOK_ID         INTEGER,\n"
                           "  MIKTAR          NUMERIC(18,4),\n"
                           "  TUTAR           NUMERIC(18,2),\n"
                           "  FIS_NO          VARCHAR(20),\n"
                           "  ACIKLAMA        VARCHAR(200)\n"
                           ")")
         << QStringLiteral("CREATE EXCEPTION ISLEM_KAYDI_DEGISMEZ 'İşlem kaydı değiştirilemez ve silinemez.'");
    return step;
}

// The keys and indexes of the counter's tables, and the trigger that keeps the record of
// voids as it was written.
Step counterKeys()
{
    Step step;
    for (const char *table : {"FIS_ODEME", "KASA_VARDIYA", "KASA_PARA", "ISLEM_KAYDI"})
        step << QStringLiteral("CREATE TRIGGER %1_BI FOR %1\n"
                               "ACTIVE BEFORE INSERT POSITION 0\n"
                               "AS\n"
                               "BEGIN\n"
                               "  IF (NEW.ID IS NULL) THEN\n"
                               "    NEW.ID = NEXT VALUE FOR GEN_%1_ID;\n"
                               "END")
                    .arg(QLatin1String(table));
    step << QStringLiteral("CREATE TRIGGER ISLEM_KAYDI_DEGISMEZ FOR ISLEM_KAYDI\n"
                           "ACTIVE BEFORE UPDATE OR DELETE POSITION 0\n"
                           "AS\n"
                           "BEGIN\n"
                           "  EXCEPTION ISLEM_KAYDI_DEGISMEZ;\n"
                           "END")
         << QStringLiteral("CREATE INDEX IX_FIS_ODEME_TARIH ON FIS_ODEME (TARIH)")
         << QStringLiteral("CREATE INDEX IX_FIS_ODEME_FIS_NO ON FIS_ODEME (FIS_NO)")
         << QStringLiteral("CREATE INDEX IX_FIS_ODEME_VARDIYA_ID ON FIS_ODEME (VARDIYA_ID)")
         << QStringLiteral("CREATE UNIQUE INDEX UX_KASA_VARDIYA_ACIK ON KASA_VARDIYA (ACIK_KASA_NO)")
         << QStringLiteral("CREATE INDEX IX_KASA_VARDIYA_KASA_NO ON KASA_VARDIYA (KASA_NO)")
         << QStringLiteral("CREATE INDEX IX_KASA_PARA_VARDIYA_ID ON KASA_PARA (VARDIYA_ID)")
         << QStringLiteral("CREATE INDEX IX_ISLEM_KAYDI_ZAMAN ON ISLEM_KAYDI (ZAMAN)");
    return step;
}

// The receipts posted before payments were kept, paid as their movements say: per kind,
// side, day and cashier, the sums the end-of-day report added up from the movements,
// so that those receipts report as before.
QString paymentsOfPostedReceipts()
{
    return QStringLiteral(
        "INSERT INTO FIS_ODEME (KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, KULLANICI) "
        "SELECT KASA_NO, EVRAK_NO, ODEME, GIRIS_CIKIS, "
        "COALESCE(SUM(IIF(GIRIS_CIKIS = 1, GIRIS_TUTAR, CIKIS_TUTAR)), 0), TARIH, MAX(SAAT), KULLANICI "
        "FROM STOK_HAREKET WHERE ISLEM_YERI = 2 AND GIRIS_CIKIS IN (1, 2) "
        "GROUP BY KASA_NO, EVRAK_NO, ODEME, GIRIS_CIKIS, TARIH, KULLANICI");
}

// The steps of each kind; step n is entry n - 1. A schema change is one more entry here
// and the same change in db/catalogue.sql or db/company.sql, whose SURUM row then holds
// the new number; the migration test checks that both give the same schema.
// A statement must not use a table or column that an earlier statement of its own step
// creates (new metadata is usable only after the commit): such work, filling a new
// column for example, is the next step.
const std::vector<Step> &steps(SchemaKind kind)
{
    static const std::vector<Step> catalogue {
        /* 1 */ {createVersionTable()},
    };
    static const std::vector<Step> company {
        /* 1 */ {createVersionTable()},
        // Several tills on one company database: basket lines, parked sales and the
        // movements a till posts carry its number (a column a statement leaves out is
        // till 1's; the till always writes its own) ...
        /* 2 */
        {QStringLiteral("ALTER TABLE TMP_SATIS ADD KASA_NO SMALLINT DEFAULT 1"),
         QStringLiteral("ALTER TABLE BEKLET ADD KASA_NO SMALLINT DEFAULT 1"),
         QStringLiteral("ALTER TABLE STOK_HAREKET ADD KASA_NO SMALLINT")},
        // ... and the lines and parked sales there already are till 1's.
        /* 3 */
        {QStringLiteral("UPDATE TMP_SATIS SET KASA_NO = 1 WHERE KASA_NO IS NULL"),
         QStringLiteral("UPDATE BEKLET SET KASA_NO = 1 WHERE KASA_NO IS NULL"),
         QStringLiteral("CREATE INDEX IX_TMP_SATIS_KASA_NO ON TMP_SATIS (KASA_NO)")},
        // Stock on hand without adding up every movement: a table of stock in and out per
        // product, and the running transaction's own sums until it commits ...
        /* 4 */
        {QStringLiteral("CREATE TABLE STOK_MEVCUT (\n"
                        "  STOK_ID INTEGER NOT NULL PRIMARY KEY,\n"
                        "  GIRIS NUMERIC(18,4) NOT NULL,\n"
                        "  CIKIS NUMERIC(18,4) NOT NULL\n"
                        ")"),
         QStringLiteral("CREATE GLOBAL TEMPORARY TABLE STOK_MEVCUT_FARK (\n"
                        "  STOK_ID INTEGER NOT NULL PRIMARY KEY,\n"
                        "  GIRIS NUMERIC(18,4) NOT NULL,\n"
                        "  CIKIS NUMERIC(18,4) NOT NULL\n"
                        ") ON COMMIT DELETE ROWS")},
        // ... kept by the movements' triggers from now on and filled with the movements
        // there are, in one transaction, so that no movement is counted twice or missed;
        // SP_STOK_MEVCUT reads it.
        /* 5 */
        {QString::fromLatin1(kStokMevcutEkle), QString::fromLatin1(kStokHareketMevcut),
         QString::fromLatin1(kStokMevcutIsle), QString::fromLatin1(kSpStokMevcut),
         QStringLiteral("INSERT INTO STOK_MEVCUT (STOK_ID, GIRIS, CIKIS) "
                        "SELECT STOK_ID, COALESCE(SUM(GIRIS), 0), COALESCE(SUM(CIKIS), 0) FROM STOK_HAREKET "
                        "WHERE STOK_ID IS NOT NULL GROUP BY STOK_ID")},
        // The VAT rate of basket lines, parked lines and movements, and the reading of a
        // product's rate text ...
        /* 6 */ kdvStep(kdvColumn) << kdvOraniFunction("CREATE", "0"),
        // ... taken from the product when a line is made, and for the lines there are, from
        // the product's current rate.
        /* 7 */ kdvStep(kdvTrigger) + kdvStep(kdvFill),
        // The default VAT rate of new products; a product without a readable rate has none,
        // and neither have the lines made for it from now on ...
        /* 8 */
        Step {QStringLiteral("ALTER TABLE TANIMLAR ADD VARSAYILAN_KDV NUMERIC(5,2)"), kdvOraniFunction("ALTER", "NULL")}
            + kdvStep(kdvTriggerWithoutRate),
        // ... nor the lines made for it before; and every company has its settings row with
        // its decimals.
        /* 9 */ kdvStep(kdvWithoutRate) + settingsFilled(),
        // The counter: payments per receipt, shifts, cash in and out, the record of voids ...
        /* 10 */ counterTables(),
        /* 11 */ counterKeys(),
        // ... and the payments of the receipts there are.
        /* 12 */ {paymentsOfPostedReceipts()},
        // The identities of the tills' sales, each let in once, also from a till's local copy.
        /* 13 */
        {QStringLiteral("CREATE TABLE KASA_GUNLUK (\n"
                        "  SATIS_KIMLIK    VARCHAR(40) NOT NULL PRIMARY KEY,\n"
                        "  KASA_NO         SMALLINT NOT NULL,\n"
                        "  FIS_NO          VARCHAR(20),\n"
                        "  ALINMA          TIMESTAMP,\n"
                        "  GONDERILME      TIMESTAMP\n"
                        ")")},
    };
    return kind == SchemaKind::Catalogue ? catalogue : company;
}

QString shownPath(const Database &db)
{
    return QDir::toNativeSeparators(db.params().path);
}

int readVersion(Transaction &transaction)
{
    const QString hasTable = QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SURUM'");
    if (Query::scalar(&transaction, hasTable).toInt() == 0)
        return 0;
    const QVariant number = Query::scalar(&transaction, QStringLiteral("select max(NUMARA) from SURUM"));
    return number.isValid() ? number.toInt() : 1;
}

// Moves the version row from `from` to `to` as the step's first statement: its lock keeps
// a second program (another till on the server) out of the same step until the commit.
// False when another program has already taken the database past `from`.
bool claimStep(Transaction &transaction, int from, int to)
{
    if (Query::exec(&transaction,
                    QStringLiteral("update SURUM set NUMARA = :YENI, TARIH = current_timestamp where NUMARA = :ESKI"),
                    {{QStringLiteral("YENI"), to}, {QStringLiteral("ESKI"), from}})
        > 0)
        return true;
    if (Query::scalar(&transaction, QStringLiteral("select count(*) from SURUM")).toInt() > 0)
        return false;
    Query::exec(&transaction, QStringLiteral("insert into SURUM (NUMARA, TARIH) values (:YENI, current_timestamp)"),
                {{QStringLiteral("YENI"), to}});
    return true;
}

// Runs a step's statement as it stands, without named parameters: a PSQL body names its
// variables :LIKE_THIS.
void execute(Transaction &transaction, const QString &statement)
{
    const QByteArray text = statement.toUtf8();
    fb::call(statement, [&](Firebird::ThrowStatusWrapper *status) {
        transaction.database()->attachment()->execute(status, transaction.handle(), 0, text.constData(), 3, nullptr,
                                                      nullptr, nullptr, nullptr);
    });
    transaction.noteWrite();
}

void runStep(Database &db, SchemaKind kind, int version)
{
    // Before step 1 there is no version table to hold the number.
    const bool hasVersionTable = version > 1;
    Transaction transaction(&db, QStringLiteral("Tr_Surum"));
    TransactionGuard guard(transaction);
    if (hasVersionTable && !claimStep(transaction, version - 1, version))
        return;
    for (const QString &statement : steps(kind).at(version - 1))
        execute(transaction, statement);
    // A full commit: new metadata is usable only after it.
    guard.commitFully();
}

// The row of a version table step 1 has just made; until it is there the empty table
// reads as version 1, so this only records what is already true.
void writeFirstRow(Database &db)
{
    Transaction transaction(&db, QStringLiteral("Tr_Surum"));
    TransactionGuard guard(transaction);
    claimStep(transaction, 1, 1);
    guard.commitFully();
}

// The copy is only consistent when this attachment is the file's only user: pages another
// attachment has not written yet would be missing from it.
void refuseSharedFile(Database &db)
{
    // Reads only: the transaction ends with its scope, there is nothing to commit.
    Transaction transaction(&db, QStringLiteral("Tr_Surum"), Transaction::Mode::ReadOnly);
    const int others = Query::scalar(&transaction,
                                     QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                    "where MON$ATTACHMENT_ID <> current_connection "
                                                    "and MON$SYSTEM_FLAG = 0"))
                           .toInt();
    if (others > 0)
        throw DbError(QStringLiteral("Veritabanının bu programın sürümüne güncellenmesi gerekiyor, ancak dosya başka "
                                     "bir bağlantıda da açık:\n%1\n\nGüncellemeden önce yedek alınabilmesi için "
                                     "dosyayı kullanan diğer programları kapatıp yeniden deneyin.")
                          .arg(shownPath(db)));
}

// Copies a file under a temporary name and renames it when complete, so a copy cut short
// never lies under the backup's name. Returns the failure, empty on success.
QString copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    // The copy holds the same data: no wider permissions than the database file.
    out.setPermissions(in.permissions());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    return out.commit() ? QString() : out.errorString();
}

// Detaches, copies the file and attaches again: a detached embedded database has every
// page on disk.
QString backUp(Database &db, int version)
{
    refuseSharedFile(db);
    const ConnectionParams params = db.params();
    const QString file = QFileInfo(params.path).absoluteFilePath();
    const QString target = backupFilePath(file, version);
    db.close();
    const QString failure = copyFile(file, target);
    db.open(params);
    if (!failure.isEmpty())
        throw DbError(QStringLiteral("Veritabanının güncellemeden önceki yedeği alınamadı; güncelleme yapılmadı.\n"
                                     "Veritabanı: %1\nYedek: %2\n%3")
                          .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(target), failure));
    return target;
}

DbError stepFailed(const Database &db, const MigrationResult &result, const DbError &error)
{
    QString text = QStringLiteral("Veritabanı %1. sürüme güncellenemedi; %2. sürümde kaldı:\n%3\n\n%4")
                       .arg(result.toVersion + 1)
                       .arg(result.toVersion)
                       .arg(shownPath(db), error.message());
    if (!result.backupPath.isEmpty())
        text += QStringLiteral("\n\nGüncellemeden önce alınan yedek: %1")
                    .arg(QDir::toNativeSeparators(result.backupPath));
    return DbError(text, error.sql(), error.gdsCode());
}

} // namespace

QString settingsRowStatement()
{
    return QStringLiteral("INSERT INTO TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK) SELECT %1, %2 FROM RDB$DATABASE "
                          "WHERE NOT EXISTS (SELECT * FROM TANIMLAR)")
        .arg(kParaOndalik)
        .arg(kMiktarOndalik);
}

int schemaVersion(Database &db)
{
    // Reads only: the transaction ends with its scope, there is nothing to commit.
    Transaction transaction(&db, QStringLiteral("Tr_Surum"), Transaction::Mode::ReadOnly);
    return readVersion(transaction);
}

int currentSchemaVersion(SchemaKind kind)
{
    return int(steps(kind).size());
}

MigrationResult migrate(Database &db, SchemaKind kind, const MigrationOptions &options)
{
    const int known = currentSchemaVersion(kind);
    const int target = options.targetVersion < 0 ? known : std::min(options.targetVersion, known);
    MigrationResult result;
    result.fromVersion = result.toVersion = schemaVersion(db);
    if (result.fromVersion > known)
        throw DbError(
            QStringLiteral("Veritabanı bu programdan daha yeni bir sürümde (veritabanı sürümü %1, bu programın "
                           "sürümü %2):\n%3\n\nBu veritabanı bu programla açılamaz; programın yeni "
                           "sürümünü kurun.")
                .arg(result.fromVersion)
                .arg(known)
                .arg(shownPath(db)));
    if (result.toVersion >= target)
        return result;
    if (options.backup && !db.params().isRemote())
        result.backupPath = backUp(db, result.fromVersion);
    while (result.toVersion < target) {
        try {
            runStep(db, kind, result.toVersion + 1);
        } catch (const DbError &error) {
            throw stepFailed(db, result, error);
        }
        if (result.toVersion == 0)
            writeFirstRow(db);
        // Another program may have taken some steps meanwhile: go on from where the database is.
        const int reached = schemaVersion(db);
        if (reached <= result.toVersion)
            throw DbError(QStringLiteral("Veritabanının sürüm kaydı %1. adımdan sonra ilerlemedi:\n%2")
                              .arg(result.toVersion + 1)
                              .arg(shownPath(db)));
        result.toVersion = reached;
    }
    return result;
}

QString backupFilePath(const QString &file, int version)
{
    const QString stem = file + QStringLiteral(".surum%1").arg(version);
    QString candidate = stem + QStringLiteral(".yedek");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QStringLiteral(".%1.yedek").arg(n);
    return candidate;
}

} // namespace kasiva
