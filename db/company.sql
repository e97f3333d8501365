/*
  Kasiva - company database.

  Every company has its own database built from this file: products,
  stock movements, the sale basket, parked sales, scale barcodes,
  exchange rates, settings and the label list.

  Run by the setup tool on a freshly created database (dialect 3,
  default character set WIN1254). Statements are executed one by one and
  committed after each, so this file contains no CREATE DATABASE,
  CONNECT or COMMIT.

  Decimal conventions:
    quantities, unit prices, discount percent  NUMERIC(18,4)
    money amounts                              NUMERIC(18,2)
    exchange rates                             NUMERIC(18,6)
  Money amounts are rounded by CAST(... AS NUMERIC(18,2)), which rounds
  half away from zero (1.5 x 0.01 = 0.015 -> 0.02, -0.015 -> -0.02).

  Every table has an ID key filled from GEN_<TABLE>_ID by the trigger
  <TABLE>_BI when the statement leaves it null (also for INSERT ... SELECT).
*/

/* =====================================================================
   Generators
   ===================================================================== */
CREATE SEQUENCE GEN_STOK_ID;
CREATE SEQUENCE GEN_KATEGORI_ID;
CREATE SEQUENCE GEN_BIRIM_ID;
CREATE SEQUENCE GEN_TMP_SATIS_ID;
CREATE SEQUENCE GEN_STOK_HAREKET_ID;
CREATE SEQUENCE GEN_BEKLET_ID;
CREATE SEQUENCE GEN_BEKLET_STOK_ID;
CREATE SEQUENCE GEN_OZEL_BARKOD_ID;
CREATE SEQUENCE GEN_KUR_ID;
CREATE SEQUENCE GEN_TANIMLAR_ID;
CREATE SEQUENCE GEN_BARKOD_ID;
CREATE SEQUENCE GEN_FIS_ODEME_ID;
CREATE SEQUENCE GEN_KASA_VARDIYA_ID;
CREATE SEQUENCE GEN_KASA_PARA_ID;
CREATE SEQUENCE GEN_ISLEM_KAYDI_ID;

/* =====================================================================
   STOK: product cards.
   KDV is kept as text (the product import writes it that way).
   KISAYOL = 1 puts the product on the touch screen buttons, 0 otherwise.
   ===================================================================== */
CREATE TABLE STOK (
  ID              INTEGER NOT NULL PRIMARY KEY,
  STOK_ADI        VARCHAR(100) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  BARKOD          VARCHAR(30)  CHARACTER SET WIN1254 COLLATE PXW_TURK,
  BIRIM           VARCHAR(20),
  ALIS_FIYAT      NUMERIC(18,4),
  SATIS_FIYAT     NUMERIC(18,4),
  KDV             VARCHAR(10),
  KATEGORI_ID     INTEGER,
  MINIMUM         NUMERIC(18,4),
  MAKSIMUM        NUMERIC(18,4),
  KISAYOL         SMALLINT,
  RESIM           BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE INDEX IX_STOK_BARKOD ON STOK (BARKOD);
CREATE INDEX IX_STOK_KATEGORI_ID ON STOK (KATEGORI_ID);
CREATE INDEX IX_STOK_KISAYOL ON STOK (KISAYOL);
CREATE INDEX IX_STOK_STOK_ADI ON STOK (STOK_ADI);

/* =====================================================================
   KATEGORI, BIRIM: product categories and units.
   ===================================================================== */
CREATE TABLE KATEGORI (
  ID              INTEGER NOT NULL PRIMARY KEY,
  KATEGORI        VARCHAR(50) CHARACTER SET WIN1254 COLLATE PXW_TURK
);

CREATE TABLE BIRIM (
  ID              INTEGER NOT NULL PRIMARY KEY,
  BIRIM           VARCHAR(20) CHARACTER SET WIN1254 COLLATE PXW_TURK
);

/* =====================================================================
   TMP_SATIS: lines of the open sale basket.
   GIRIS_CIKIS: 2 sale, 1 return.  ODEME: 1 cash, 2 card, null not paid.
   KDV: the line's VAT rate in per cent, the product's rate when the line
   was made (TMP_SATIS_KDV fills it when the statement leaves it null);
   null when the product had no readable rate.
   TUTAR, ISKONTO, SATIR_TUTAR, SATIR_FIYAT and ISLEM_YERI are derived
   by TMP_SATIS_BIU. Whatever a statement writes there is replaced.
   ===================================================================== */
CREATE TABLE TMP_SATIS (
  ID              INTEGER NOT NULL PRIMARY KEY,
  STOK_ID         INTEGER,
  TARIH           DATE,
  SAAT            TIME,
  MIKTAR          NUMERIC(18,4),
  FIYAT           NUMERIC(18,4),
  ISK_ORAN        NUMERIC(18,4),
  TUTAR           NUMERIC(18,2),
  ISKONTO         NUMERIC(18,2),
  SATIR_TUTAR     NUMERIC(18,2),
  SATIR_FIYAT     NUMERIC(18,4),
  EVRAK_NO        VARCHAR(20),
  GIRIS_CIKIS     SMALLINT,
  ISLEM_YERI      SMALLINT,
  KULLANICI       VARCHAR(60),
  ODEME           SMALLINT,
  KASA_NO         SMALLINT DEFAULT 1,
  KDV             NUMERIC(5,2)
);

CREATE INDEX IX_TMP_SATIS_STOK_ID ON TMP_SATIS (STOK_ID);
CREATE INDEX IX_TMP_SATIS_KASA_NO ON TMP_SATIS (KASA_NO);

/* =====================================================================
   STOK_HAREKET: stock movements.
   GIRIS_CIKIS: 1 in, 2 out.
   ISLEM_YERI: where the movement comes from: 1 = manual stock in/out
   window (the default), 2 = sale posting.
   GIRIS, CIKIS, GIRIS_TUTAR, CIKIS_TUTAR are derived by STOK_HAREKET_BIU.
   TUTAR is computed from MIKTAR x FIYAT unless the statement gives it
   (the sale posting writes the net line amount after discount).
   KDV: the VAT rate in per cent the movement was made with: the basket
   line's for a sale, otherwise the product's rate at the time
   (STOK_HAREKET_KDV fills it when the statement leaves it null); null
   when the product had no readable rate.
   ===================================================================== */
CREATE TABLE STOK_HAREKET (
  ID              INTEGER NOT NULL PRIMARY KEY,
  STOK_ID         INTEGER,
  TARIH           DATE,
  SAAT            TIME,
  MIKTAR          NUMERIC(18,4),
  FIYAT           NUMERIC(18,4),
  TUTAR           NUMERIC(18,2),
  GIRIS_CIKIS     SMALLINT,
  GIRIS           NUMERIC(18,4),
  CIKIS           NUMERIC(18,4),
  GIRIS_TUTAR     NUMERIC(18,2),
  CIKIS_TUTAR     NUMERIC(18,2),
  EVRAK_NO        VARCHAR(20),
  ISLEM_YERI      SMALLINT,
  KULLANICI       VARCHAR(60),
  ODEME           SMALLINT,
  KASA_NO         SMALLINT,
  KDV             NUMERIC(5,2)
);

CREATE INDEX IX_STOK_HAREKET_STOK_ID ON STOK_HAREKET (STOK_ID);
CREATE INDEX IX_STOK_HAREKET_TARIH ON STOK_HAREKET (TARIH);
CREATE INDEX IX_STOK_HAREKET_EVRAK_NO ON STOK_HAREKET (EVRAK_NO);

/* =====================================================================
   STOK_MEVCUT: stock in and out of every product that has moved, the
   sums of GIRIS and CIKIS of its committed movements. On hand is
   GIRIS - CIKIS; a product without a row has never moved (0).
   Adding up the movements of every product takes seconds at a million
   movements; this table answers for all products at once.
   A transaction's own movements are summed per product in
   STOK_MEVCUT_FARK (STOK_HAREKET_MEVCUT) and added to STOK_MEVCUT when it
   commits (STOK_MEVCUT_ISLE). So a product's row is locked only for the
   moment of a commit, never while a window holds an unsaved movement,
   and tills posting the same product wait for each other only that long.
   ===================================================================== */
CREATE TABLE STOK_MEVCUT (
  STOK_ID         INTEGER NOT NULL PRIMARY KEY,
  GIRIS           NUMERIC(18,4) NOT NULL,
  CIKIS           NUMERIC(18,4) NOT NULL
);

CREATE GLOBAL TEMPORARY TABLE STOK_MEVCUT_FARK (
  STOK_ID         INTEGER NOT NULL PRIMARY KEY,
  GIRIS           NUMERIC(18,4) NOT NULL,
  CIKIS           NUMERIC(18,4) NOT NULL
) ON COMMIT DELETE ROWS;

/* =====================================================================
   BEKLET, BEKLET_STOK: parked (waiting) sales and their lines.
   Deleting a BEKLET row deletes its lines (BEKLET_AD).
   BEKLET_STOK.KDV: the parked line's VAT rate (BEKLET_STOK_KDV fills it
   from the product when the statement leaves it null; null without one).
   ===================================================================== */
CREATE TABLE BEKLET (
  ID              INTEGER NOT NULL PRIMARY KEY,
  KULLANICI       VARCHAR(60),
  TARIH           TIMESTAMP,
  KASA_NO         SMALLINT DEFAULT 1
);

CREATE TABLE BEKLET_STOK (
  ID              INTEGER NOT NULL PRIMARY KEY,
  BEKLET_ID       INTEGER,
  STOK_ID         INTEGER,
  TARIH           DATE,
  SAAT            TIME,
  MIKTAR          NUMERIC(18,4),
  FIYAT           NUMERIC(18,4),
  EVRAK_NO        VARCHAR(20),
  GIRIS_CIKIS     SMALLINT,
  ISLEM_YERI      SMALLINT,
  KULLANICI       VARCHAR(60),
  ISK_ORAN        NUMERIC(18,4),
  ODEME           SMALLINT,
  KDV             NUMERIC(5,2)
);

CREATE INDEX IX_BEKLET_STOK_BEKLET_ID ON BEKLET_STOK (BEKLET_ID);

/* =====================================================================
   OZEL_BARKOD: scale barcode layouts.
   ISARET_KODU: the leading flag digits that mark a scale barcode.
   FIYAT_MIKTAR: 1 the barcode carries a quantity, 2 a price.
   PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK: lengths of the product code,
   the quantity/price part and its decimal part. Validated by the window.
   ===================================================================== */
CREATE TABLE OZEL_BARKOD (
  ID              INTEGER NOT NULL PRIMARY KEY,
  ISARET_KODU     INTEGER,
  FIYAT_MIKTAR    SMALLINT,
  PLU_UZUNLUK     SMALLINT,
  FM_UZUNLUK      SMALLINT,
  ONDALIK_UZUNLUK SMALLINT
);

/* =====================================================================
   KUR: exchange rates.
   ===================================================================== */
CREATE TABLE KUR (
  ID              INTEGER NOT NULL PRIMARY KEY,
  USD             NUMERIC(18,6),
  EURO            NUMERIC(18,6)
);

/* =====================================================================
   TANIMLAR: company settings (decimal places, next receipt number,
   the VAT rate a new product starts with), one row.
   Starts empty here: the program that makes a company database gives it
   its row (2 money and 3 quantity decimals, see setup::writeSettingsRow),
   and inserts one when it first needs it and finds none.
   VARSAYILAN_KDV: the rate in per cent a product made on the card starts
   with; null = none, the card asks for one.
   ===================================================================== */
CREATE TABLE TANIMLAR (
  ID              INTEGER NOT NULL PRIMARY KEY,
  PARA_ONDALIK    SMALLINT,
  MIKTAR_ONDALIK  SMALLINT,
  FIS_NO          VARCHAR(20),
  VARSAYILAN_KDV  NUMERIC(5,2)
);

/* =====================================================================
   BARKOD: products waiting to be printed on labels.
   ===================================================================== */
CREATE TABLE BARKOD (
  ID              INTEGER NOT NULL PRIMARY KEY,
  STOK_KART_ID    INTEGER,
  BASIM_ADEDI     INTEGER,
  OZELALAN1       VARCHAR(100),
  OZELALAN2       VARCHAR(100),
  OZELALAN3       VARCHAR(100)
);

CREATE INDEX IX_BARKOD_STOK_KART_ID ON BARKOD (STOK_KART_ID);

/* =====================================================================
   FIS_ODEME: how each closed receipt was paid. One row per payment kind
   (ODEME: 1 cash, 2 card) and per side of the receipt (GIRIS_CIKIS:
   2 the sale lines, 1 the return lines), with the amount of those lines
   that kind paid. A receipt paid one way has the sums of its lines; a
   receipt split between card and cash has the card part on its sale
   side and the rest in cash. The posting writes the rows in its own
   transaction, so every report that totals by payment kind reads them.
   TARIH, SAAT, KULLANICI: those of the receipt's lines; VARDIYA_ID: the
   till's shift the receipt was taken in (none before shifts were kept).
   ===================================================================== */
CREATE TABLE FIS_ODEME (
  ID              INTEGER NOT NULL PRIMARY KEY,
  KASA_NO         SMALLINT,
  FIS_NO          VARCHAR(20),
  ODEME           SMALLINT,
  GIRIS_CIKIS     SMALLINT NOT NULL,
  TUTAR           NUMERIC(18,2) NOT NULL,
  TARIH           DATE,
  SAAT            TIME,
  KULLANICI       VARCHAR(60),
  VARDIYA_ID      INTEGER
);

CREATE INDEX IX_FIS_ODEME_TARIH ON FIS_ODEME (TARIH);
CREATE INDEX IX_FIS_ODEME_FIS_NO ON FIS_ODEME (FIS_NO);
CREATE INDEX IX_FIS_ODEME_VARDIYA_ID ON FIS_ODEME (VARDIYA_ID);

/* =====================================================================
   KASA_VARDIYA: a till's shifts, from its opening with the cash float
   (ACILIS_TUTARI) to its closing with the counted cash (SAYILAN).
   ACIK_KASA_NO is the till's number while the shift is open and null
   once it is closed: its unique index lets each till have one open
   shift at a time. The closing stores the shift's figures: cash and
   card sales and returns, cash put in and taken out, the cash expected
   in the drawer (float + cash sales - cash returns + in - out) and the
   difference of the count from it; SAYIM the count by note and coin.
   ===================================================================== */
CREATE TABLE KASA_VARDIYA (
  ID              INTEGER NOT NULL PRIMARY KEY,
  KASA_NO         SMALLINT NOT NULL,
  ACIK_KASA_NO    SMALLINT,
  ACILIS          TIMESTAMP NOT NULL,
  ACAN            VARCHAR(60),
  ACILIS_TUTARI   NUMERIC(18,2) NOT NULL,
  KAPANIS         TIMESTAMP,
  KAPATAN         VARCHAR(60),
  NAKIT_SATIS     NUMERIC(18,2),
  NAKIT_IADE      NUMERIC(18,2),
  KART_SATIS      NUMERIC(18,2),
  KART_IADE       NUMERIC(18,2),
  PARA_GIRIS      NUMERIC(18,2),
  PARA_CIKIS      NUMERIC(18,2),
  BEKLENEN        NUMERIC(18,2),
  SAYILAN         NUMERIC(18,2),
  FARK            NUMERIC(18,2),
  SAYIM           VARCHAR(1000)
);

CREATE UNIQUE INDEX UX_KASA_VARDIYA_ACIK ON KASA_VARDIYA (ACIK_KASA_NO);
CREATE INDEX IX_KASA_VARDIYA_KASA_NO ON KASA_VARDIYA (KASA_NO);

/* =====================================================================
   KASA_PARA: cash put into (GIRIS_CIKIS 1) or taken out of (2) a till's
   drawer during a shift, with its reason.
   ===================================================================== */
CREATE TABLE KASA_PARA (
  ID              INTEGER NOT NULL PRIMARY KEY,
  VARDIYA_ID      INTEGER NOT NULL,
  KASA_NO         SMALLINT,
  ZAMAN           TIMESTAMP NOT NULL,
  KULLANICI       VARCHAR(60),
  GIRIS_CIKIS     SMALLINT NOT NULL,
  TUTAR           NUMERIC(18,2) NOT NULL,
  ACIKLAMA        VARCHAR(200)
);

CREATE INDEX IX_KASA_PARA_VARDIYA_ID ON KASA_PARA (VARDIYA_ID);

/* =====================================================================
   ISLEM_KAYDI: the record of voids and overrides at the tills: removed
   lines ('ÜRÜN İPTAL'), cancelled sales ('SATIŞ İPTAL'), prices changed
   ('FİYAT'), discounts ('İNDİRİM'), the drawer opened without a sale
   ('ÇEKMECE') and receipts printed again ('FİŞ TEKRAR'), each written in
   the transaction of what it records. TUTAR: the amount voided, the
   discount given, the change of a line's amount by a new price, or the
   total of the receipt printed again. Rows are never changed or deleted:
   ISLEM_KAYDI_DEGISMEZ refuses it.
   ===================================================================== */
CREATE TABLE ISLEM_KAYDI (
  ID              INTEGER NOT NULL PRIMARY KEY,
  ZAMAN           TIMESTAMP NOT NULL,
  KASA_NO         SMALLINT,
  KULLANICI       VARCHAR(60),
  TUR             VARCHAR(20) NOT NULL,
  STOK_ID         INTEGER,
  MIKTAR          NUMERIC(18,4),
  TUTAR           NUMERIC(18,2),
  FIS_NO          VARCHAR(20),
  ACIKLAMA        VARCHAR(200)
);

CREATE INDEX IX_ISLEM_KAYDI_ZAMAN ON ISLEM_KAYDI (ZAMAN);

/* =====================================================================
   KASA_GUNLUK: the identities of the tills' sales, so that none is
   recorded twice. A till's posting writes its sale's identity
   (SATIS_KIMLIK: 'K' + till number + '-S' + the moment + a random part)
   with the receipt number in the posting's transaction. A till that
   loses the server goes on from a local copy, whose postings write the
   same row there; sending such a sale begins by writing its identity
   here, so a sale whose posting reached the server just before the
   connection went, or that is sent twice, gets in once. Voids and sales
   parked while away travel with identities of their own
   ('K<till>-I...', 'K<till>-B...'). GONDERILME: when a sale sent from a
   local copy arrived (null for a sale posted here directly); in a local
   copy, when it was sent (null while it waits).
   ===================================================================== */
CREATE TABLE KASA_GUNLUK (
  SATIS_KIMLIK    VARCHAR(40) NOT NULL PRIMARY KEY,
  KASA_NO         SMALLINT NOT NULL,
  FIS_NO          VARCHAR(20),
  ALINMA          TIMESTAMP,
  GONDERILME      TIMESTAMP
);

CREATE EXCEPTION ISLEM_KAYDI_DEGISMEZ 'İşlem kaydı değiştirilemez ve silinemez.';

SET TERM ^ ;

/* =====================================================================
   Key triggers (position 0, before any other BEFORE trigger).
   ===================================================================== */
CREATE TRIGGER STOK_BI FOR STOK
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_STOK_ID;
END^

CREATE TRIGGER KATEGORI_BI FOR KATEGORI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_KATEGORI_ID;
END^

CREATE TRIGGER BIRIM_BI FOR BIRIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_BIRIM_ID;
END^

CREATE TRIGGER TMP_SATIS_BI FOR TMP_SATIS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_TMP_SATIS_ID;
END^

CREATE TRIGGER STOK_HAREKET_BI FOR STOK_HAREKET
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_STOK_HAREKET_ID;
END^

CREATE TRIGGER BEKLET_BI FOR BEKLET
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_BEKLET_ID;
END^

CREATE TRIGGER BEKLET_STOK_BI FOR BEKLET_STOK
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_BEKLET_STOK_ID;
END^

CREATE TRIGGER OZEL_BARKOD_BI FOR OZEL_BARKOD
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_OZEL_BARKOD_ID;
END^

CREATE TRIGGER KUR_BI FOR KUR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_KUR_ID;
END^

CREATE TRIGGER TANIMLAR_BI FOR TANIMLAR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_TANIMLAR_ID;
END^

CREATE TRIGGER BARKOD_BI FOR BARKOD
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_BARKOD_ID;
END^

/* =====================================================================
   TMP_SATIS_BIU: basket line amounts. Always recomputed, the values
   given by the statement are ignored. Null MIKTAR or FIYAT count as 0.
     TUTAR       = MIKTAR x FIYAT, rounded to 2 decimals
     ISKONTO     = TUTAR x ISK_ORAN / 100, rounded to 2 decimals
     SATIR_TUTAR = TUTAR - ISKONTO
     SATIR_FIYAT = SATIR_TUTAR / MIKTAR, rounded to 4 decimals (0 if no qty)
     ISLEM_YERI  = 2 (sale)
   ISKONTO is taken from the rounded TUTAR, so the multiplication stays
   at scale 6 instead of scale 10.
   ===================================================================== */
CREATE TRIGGER TMP_SATIS_BIU FOR TMP_SATIS
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
  DECLARE VARIABLE M NUMERIC(18,4);
  DECLARE VARIABLE F NUMERIC(18,4);
BEGIN
  M = COALESCE(NEW.MIKTAR, 0);
  F = COALESCE(NEW.FIYAT, 0);
  NEW.TUTAR = CAST(M * F AS NUMERIC(18,2));
  NEW.ISKONTO = CAST(NEW.TUTAR * COALESCE(NEW.ISK_ORAN, 0) / 100 AS NUMERIC(18,2));
  NEW.SATIR_TUTAR = NEW.TUTAR - NEW.ISKONTO;
  IF (M = 0) THEN
    NEW.SATIR_FIYAT = 0;
  ELSE
    NEW.SATIR_FIYAT = CAST(NEW.SATIR_TUTAR / M AS NUMERIC(18,4));
  NEW.ISLEM_YERI = 2;
END^

/* =====================================================================
   STOK_HAREKET_BIU: movement columns.
     ISLEM_YERI  = 1 when not given.
     TUTAR       on insert: MIKTAR x FIYAT rounded to 2 decimals when null,
                 otherwise kept as given.
                 on update: recomputed when set to null, or when MIKTAR or
                 FIYAT changed and TUTAR was left unchanged. Otherwise the
                 given value is kept.
     GIRIS/CIKIS and GIRIS_TUTAR/CIKIS_TUTAR follow GIRIS_CIKIS
     (1 in, 2 out, the other side gets 0). Null MIKTAR or FIYAT count as 0.
   ===================================================================== */
CREATE TRIGGER STOK_HAREKET_BIU FOR STOK_HAREKET
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF (NEW.ISLEM_YERI IS NULL) THEN
    NEW.ISLEM_YERI = 1;

  IF (INSERTING) THEN
  BEGIN
    IF (NEW.TUTAR IS NULL) THEN
      NEW.TUTAR = CAST(COALESCE(NEW.MIKTAR, 0) * COALESCE(NEW.FIYAT, 0) AS NUMERIC(18,2));
  END
  ELSE
  BEGIN
    IF (NEW.TUTAR IS NULL
        OR (NEW.TUTAR IS NOT DISTINCT FROM OLD.TUTAR
            AND (NEW.MIKTAR IS DISTINCT FROM OLD.MIKTAR
                 OR NEW.FIYAT IS DISTINCT FROM OLD.FIYAT))) THEN
      NEW.TUTAR = CAST(COALESCE(NEW.MIKTAR, 0) * COALESCE(NEW.FIYAT, 0) AS NUMERIC(18,2));
  END

  NEW.GIRIS = CASE WHEN NEW.GIRIS_CIKIS = 1 THEN COALESCE(NEW.MIKTAR, 0) ELSE 0 END;
  NEW.CIKIS = CASE WHEN NEW.GIRIS_CIKIS = 2 THEN COALESCE(NEW.MIKTAR, 0) ELSE 0 END;
  NEW.GIRIS_TUTAR = CASE WHEN NEW.GIRIS_CIKIS = 1 THEN NEW.TUTAR ELSE 0 END;
  NEW.CIKIS_TUTAR = CASE WHEN NEW.GIRIS_CIKIS = 2 THEN NEW.TUTAR ELSE 0 END;
END^

/* =====================================================================
   KDV_ORANI: the VAT rate a product's KDV text stands for, in per cent.
   The text is typed by hand or imported: "18", "%8", "8 %", "1,5" and
   "18.00" are read; blanks are ignored, a comma is a decimal point.
   Anything else (empty, letters, more than two decimals, above 100) is
   no rate: null, never 0 %, so that a line of such a product shows that
   its rate is missing; a line is never refused for it.
   ===================================================================== */
CREATE FUNCTION KDV_ORANI (
  METIN VARCHAR(10)
)
RETURNS NUMERIC(5,2)
AS
  DECLARE VARIABLE T VARCHAR(10);
BEGIN
  T = REPLACE(REPLACE(COALESCE(METIN, ''), ' ', ''), ',', '.');
  IF (LEFT(T, 1) = '%') THEN
    T = SUBSTRING(T FROM 2);
  ELSE IF (RIGHT(T, 1) = '%') THEN
    T = LEFT(T, CHAR_LENGTH(T) - 1);
  IF (T SIMILAR TO '[0-9]{1,3}([.][0-9]{0,2})?') THEN
    IF (CAST(T AS NUMERIC(5,2)) <= 100) THEN
      RETURN CAST(T AS NUMERIC(5,2));
  RETURN NULL;
END^

/* =====================================================================
   TMP_SATIS_KDV, BEKLET_STOK_KDV, STOK_HAREKET_KDV: a line or movement
   whose statement leaves KDV null takes its product's current rate;
   without a product, or when the product has no readable rate, KDV stays
   null. Statements that carry a line on (parking, recalling, posting)
   copy its KDV, so a line keeps the rate it was made with (a line still
   without one takes its product's rate then, if it has one by now).
   ===================================================================== */
CREATE TRIGGER TMP_SATIS_KDV FOR TMP_SATIS
ACTIVE BEFORE INSERT POSITION 5
AS
BEGIN
  IF (NEW.KDV IS NULL) THEN
    NEW.KDV = (SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = NEW.STOK_ID);
END^

CREATE TRIGGER BEKLET_STOK_KDV FOR BEKLET_STOK
ACTIVE BEFORE INSERT POSITION 5
AS
BEGIN
  IF (NEW.KDV IS NULL) THEN
    NEW.KDV = (SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = NEW.STOK_ID);
END^

CREATE TRIGGER STOK_HAREKET_KDV FOR STOK_HAREKET
ACTIVE BEFORE INSERT POSITION 5
AS
BEGIN
  IF (NEW.KDV IS NULL) THEN
    NEW.KDV = (SELECT KDV_ORANI(S.KDV) FROM STOK S WHERE S.ID = NEW.STOK_ID);
END^

/* =====================================================================
   BEKLET_AD: a deleted parked sale takes its lines with it.
   ===================================================================== */
CREATE TRIGGER BEKLET_AD FOR BEKLET
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  DELETE FROM BEKLET_STOK WHERE BEKLET_ID = OLD.ID;
END^

/* =====================================================================
   STOK_MEVCUT_EKLE: adds stock in and out of a product to the running
   transaction's STOK_MEVCUT_FARK. Nothing to add (or no product) writes
   nothing. The table is the transaction's own: no lock, no waiting.
   ===================================================================== */
CREATE PROCEDURE STOK_MEVCUT_EKLE (
  P_STOK_ID INTEGER,
  P_GIRIS   NUMERIC(18,4),
  P_CIKIS   NUMERIC(18,4)
)
AS
  DECLARE VARIABLE G NUMERIC(18,4);
  DECLARE VARIABLE C NUMERIC(18,4);
BEGIN
  G = COALESCE(P_GIRIS, 0);
  C = COALESCE(P_CIKIS, 0);
  IF (P_STOK_ID IS NULL OR (G = 0 AND C = 0)) THEN
    EXIT;
  UPDATE STOK_MEVCUT_FARK SET GIRIS = GIRIS + :G, CIKIS = CIKIS + :C WHERE STOK_ID = :P_STOK_ID;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO STOK_MEVCUT_FARK (STOK_ID, GIRIS, CIKIS) VALUES (:P_STOK_ID, :G, :C);
END^

/* =====================================================================
   STOK_HAREKET_MEVCUT: every insert, update and delete of a movement
   takes its old GIRIS and CIKIS (null as 0) from its old product and
   gives the new ones to its new product, in the transaction's sums. An
   update that changes neither (a receipt number, a price) adds nothing.
   ===================================================================== */
CREATE TRIGGER STOK_HAREKET_MEVCUT FOR STOK_HAREKET
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (UPDATING AND NEW.STOK_ID IS NOT DISTINCT FROM OLD.STOK_ID
      AND NEW.GIRIS IS NOT DISTINCT FROM OLD.GIRIS AND NEW.CIKIS IS NOT DISTINCT FROM OLD.CIKIS) THEN
    EXIT;
  IF (UPDATING OR DELETING) THEN
    EXECUTE PROCEDURE STOK_MEVCUT_EKLE OLD.STOK_ID, -OLD.GIRIS, -OLD.CIKIS;
  IF (INSERTING OR UPDATING) THEN
    EXECUTE PROCEDURE STOK_MEVCUT_EKLE NEW.STOK_ID, NEW.GIRIS, NEW.CIKIS;
END^

/* =====================================================================
   STOK_MEVCUT_ISLE: at every commit (also a retaining one) the
   transaction's sums go into STOK_MEVCUT, in product order, so that two
   commits never wait for each other crosswise; a product's first
   movement makes its row. Another commit holding a row holds it only
   for its own commit: a waiting transaction finds the row changed when
   the wait ends, a NOWAIT one finds it locked, and both simply try
   again, for at most 5 seconds per product. A transaction without
   movements reads an empty table and writes nothing.
   ===================================================================== */
CREATE TRIGGER STOK_MEVCUT_ISLE
ACTIVE ON TRANSACTION COMMIT POSITION 0
AS
  DECLARE VARIABLE P_STOK_ID INTEGER;
  DECLARE VARIABLE G NUMERIC(18,4);
  DECLARE VARIABLE C NUMERIC(18,4);
  DECLARE VARIABLE SON TIMESTAMP;
  DECLARE VARIABLE YAZILDI SMALLINT;
  DECLARE VARIABLE ISLENDI SMALLINT = 0;
BEGIN
  FOR SELECT STOK_ID, GIRIS, CIKIS FROM STOK_MEVCUT_FARK
       WHERE GIRIS <> 0 OR CIKIS <> 0
       ORDER BY STOK_ID
        INTO :P_STOK_ID, :G, :C
  DO
  BEGIN
    ISLENDI = 1;
    YAZILDI = 0;
    SON = DATEADD(5 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (YAZILDI = 0) DO
    BEGIN
      UPDATE STOK_MEVCUT SET GIRIS = GIRIS + :G, CIKIS = CIKIS + :C WHERE STOK_ID = :P_STOK_ID;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO STOK_MEVCUT (STOK_ID, GIRIS, CIKIS) VALUES (:P_STOK_ID, :G, :C);
      YAZILDI = 1;
      WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE UNIQUE_KEY_VIOLATION DO
        IF (CAST('NOW' AS TIMESTAMP) > SON) THEN
          EXCEPTION;
    END
  END
  IF (ISLENDI = 1) THEN
    DELETE FROM STOK_MEVCUT_FARK;
END^

/* =====================================================================
   SP_STOK_MEVCUT: stock on hand of every product, in key order.
   One row per STOK row, products without movements give 0.
   Read from STOK_MEVCUT with the calling transaction's own movements
   (STOK_MEVCUT_FARK): key look-ups per product.
   Movements of deleted products are not listed.
   ===================================================================== */
CREATE PROCEDURE SP_STOK_MEVCUT
RETURNS (
  OP_STOK_ID INTEGER,
  OP_MEVCUT  NUMERIC(18,4)
)
AS
BEGIN
  FOR SELECT S.ID, COALESCE(M.GIRIS - M.CIKIS, 0) + COALESCE(F.GIRIS - F.CIKIS, 0)
        FROM STOK S
        LEFT JOIN STOK_MEVCUT M ON M.STOK_ID = S.ID
        LEFT JOIN STOK_MEVCUT_FARK F ON F.STOK_ID = S.ID
       ORDER BY S.ID
        INTO :OP_STOK_ID, :OP_MEVCUT
  DO
    SUSPEND;
END^

/* =====================================================================
   ORTALAMA_FIYAT: unit cost of every product, one row per STOK row.
   Purchase prices are taken from manual stock-in movements
   (GIRIS_CIKIS = 1, ISLEM_YERI = 1) that carry a price.
     FIYAT_TURU '1' quantity weighted average: sum(MIKTAR x FIYAT) / sum(MIKTAR)
                '2' purchase price on the product card (ALIS_FIYAT)
                '3' highest purchase price
                '4' lowest purchase price
                '5' price of the latest stock-in (TARIH, SAAT, ID)
   A product without stock-in rows (or, for '1', whose stock-in quantities
   add up to 0) falls back to ALIS_FIYAT. A null ALIS_FIYAT gives 0.
   Any other FIYAT_TURU behaves like '2'.
   Output names STOKID / ORTBIRIMFIYAT are used by report queries.
   ===================================================================== */
CREATE PROCEDURE ORTALAMA_FIYAT (
  FIYAT_TURU VARCHAR(1)
)
RETURNS (
  STOKID        INTEGER,
  ORTBIRIMFIYAT NUMERIC(18,4)
)
AS
  DECLARE VARIABLE ALIS NUMERIC(18,4);
  DECLARE VARIABLE TOPLAM_TUTAR NUMERIC(18,6);
  DECLARE VARIABLE TOPLAM_MIKTAR NUMERIC(18,4);
  DECLARE VARIABLE EN_YUKSEK NUMERIC(18,4);
  DECLARE VARIABLE EN_DUSUK NUMERIC(18,4);
  DECLARE VARIABLE SATIR_SAYISI INTEGER;
BEGIN
  IF (FIYAT_TURU IN ('1', '3', '4')) THEN
  BEGIN
    /* The sum of MIKTAR x FIYAT is exact (scale 8). It is narrowed to
       scale 6 before the division so that the quotient (scale 10)
       does not overflow for large prices. */
    FOR SELECT S.ID,
               COALESCE(S.ALIS_FIYAT, 0),
               CAST(SUM(H.MIKTAR * H.FIYAT) AS NUMERIC(18,6)),
               SUM(H.MIKTAR),
               MAX(H.FIYAT),
               MIN(H.FIYAT),
               COUNT(H.ID)
          FROM STOK S
          LEFT JOIN STOK_HAREKET H
                 ON H.STOK_ID = S.ID
                AND H.GIRIS_CIKIS = 1
                AND H.ISLEM_YERI = 1
                AND H.FIYAT IS NOT NULL
         GROUP BY S.ID, S.ALIS_FIYAT
          INTO :STOKID, :ALIS, :TOPLAM_TUTAR, :TOPLAM_MIKTAR,
               :EN_YUKSEK, :EN_DUSUK, :SATIR_SAYISI
    DO
    BEGIN
      IF (SATIR_SAYISI = 0) THEN
        ORTBIRIMFIYAT = ALIS;
      ELSE IF (FIYAT_TURU = '1') THEN
      BEGIN
        IF (COALESCE(TOPLAM_MIKTAR, 0) = 0) THEN
          ORTBIRIMFIYAT = ALIS;
        ELSE
          ORTBIRIMFIYAT = CAST(TOPLAM_TUTAR / TOPLAM_MIKTAR AS NUMERIC(18,4));
      END
      ELSE IF (FIYAT_TURU = '3') THEN
        ORTBIRIMFIYAT = EN_YUKSEK;
      ELSE
        ORTBIRIMFIYAT = EN_DUSUK;
      SUSPEND;
    END
  END
  ELSE IF (FIYAT_TURU = '5') THEN
  BEGIN
    FOR SELECT S.ID,
               COALESCE(
                 (SELECT FIRST 1 H.FIYAT
                    FROM STOK_HAREKET H
                   WHERE H.STOK_ID = S.ID
                     AND H.GIRIS_CIKIS = 1
                     AND H.ISLEM_YERI = 1
                     AND H.FIYAT IS NOT NULL
                   ORDER BY H.TARIH DESC NULLS LAST,
                            H.SAAT DESC NULLS LAST,
                            H.ID DESC),
                 S.ALIS_FIYAT, 0)
          FROM STOK S
          INTO :STOKID, :ORTBIRIMFIYAT
    DO
      SUSPEND;
  END
  ELSE
  BEGIN
    FOR SELECT S.ID, COALESCE(S.ALIS_FIYAT, 0)
          FROM STOK S
          INTO :STOKID, :ORTBIRIMFIYAT
    DO
      SUSPEND;
  END
END^

CREATE TRIGGER FIS_ODEME_BI FOR FIS_ODEME
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIS_ODEME_ID;
END^

CREATE TRIGGER KASA_VARDIYA_BI FOR KASA_VARDIYA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_KASA_VARDIYA_ID;
END^

CREATE TRIGGER KASA_PARA_BI FOR KASA_PARA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_KASA_PARA_ID;
END^

CREATE TRIGGER ISLEM_KAYDI_BI FOR ISLEM_KAYDI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_ISLEM_KAYDI_ID;
END^

CREATE TRIGGER ISLEM_KAYDI_DEGISMEZ FOR ISLEM_KAYDI
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  EXCEPTION ISLEM_KAYDI_DEGISMEZ;
END^

SET TERM ; ^

/* =====================================================================
   SURUM: the schema version of this database, in one row. At login the
   program brings an older database up to its own version through
   numbered steps (src/data/schema_migration.cpp); a database made from
   this script is already current, so NUMARA is the number of the last
   step, and the steps and this script describe the same schema.
   ===================================================================== */
CREATE TABLE SURUM (
  NUMARA          INTEGER NOT NULL,
  TARIH           TIMESTAMP
);

INSERT INTO SURUM (NUMARA, TARIH) VALUES (13, CURRENT_TIMESTAMP);
