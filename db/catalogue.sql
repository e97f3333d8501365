/*
  Kasiva - catalogue database.

  Holds the list of companies (each company has its own stock database,
  created from company.sql) and the users of the program.

  Run by the setup tool on a freshly created database (dialect 3,
  default character set WIN1254). Statements are executed one by one and
  committed after each, so this file contains no CREATE DATABASE,
  CONNECT or COMMIT.

  Company and user keys are drawn from the same generator
  (GEN_FIRMA_TANIM_ID) so that an ID never names both a company and a user.
*/

CREATE SEQUENCE GEN_FIRMA_TANIM_ID;

/* =====================================================================
   FIRMA_TANIM: one row per company.
   DATA_YOL is the path of the database file of the company.
   ===================================================================== */
CREATE TABLE FIRMA_TANIM (
  ID              INTEGER NOT NULL PRIMARY KEY,
  FIRMA_KODU      VARCHAR(20)  CHARACTER SET WIN1254 COLLATE PXW_TURK,
  UNVANI          VARCHAR(100) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  ADRES_1         VARCHAR(100),
  ADRES_2         VARCHAR(100),
  POSTA_KODU      VARCHAR(10),
  ILCE            VARCHAR(40),
  IL              VARCHAR(40),
  TELEFON_1       VARCHAR(25),
  TELEFON_2       VARCHAR(25),
  FAKS            VARCHAR(25),
  GSM             VARCHAR(25),
  VERGI_DAIRESI   VARCHAR(50),
  VERGI_NO        VARCHAR(20),
  WEB_ADRESI      VARCHAR(100),
  EMAIL_ADRESI    VARCHAR(100),
  OZEL_ALAN_1     VARCHAR(100),
  OZEL_ALAN_2     VARCHAR(100),
  OZEL_ALAN_3     VARCHAR(100),
  OZEL_ALAN_4     VARCHAR(100),
  DATA_YOL        VARCHAR(100),
  NOTLAR          BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET WIN1254,
  FIRMA_LOGO      BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE INDEX IX_FIRMA_TANIM_FIRMA_KODU ON FIRMA_TANIM (FIRMA_KODU);

/* =====================================================================
   KULLANICI: program users.
   SIFRE holds an Argon2id hash string, never the password itself.
   EKLE / SIL / DEGISTIR / INCELE / YONETICI are rights, stored as the text True or False.
   ANIMSA_OZET holds the hash of the remembered-login token, empty or null
   when the user has no remembered login.
   There is no GEN_KULLANICI_ID: keys come from GEN_FIRMA_TANIM_ID.
   ===================================================================== */
CREATE TABLE KULLANICI (
  ID              INTEGER NOT NULL PRIMARY KEY,
  KULLANICI_ADI   VARCHAR(30) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  SIFRE           VARCHAR(160),
  EKLE            VARCHAR(5),
  SIL             VARCHAR(5),
  DEGISTIR        VARCHAR(5),
  INCELE          VARCHAR(5),
  YONETICI        VARCHAR(5),
  ADI_SOYADI      VARCHAR(60) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  GOREVI          VARCHAR(40),
  DAHILI_NO       VARCHAR(25),
  GSM_NO          VARCHAR(25),
  TEL             VARCHAR(25),
  FAKS            VARCHAR(25),
  TEKLIF_NO       VARCHAR(20),
  KASE            BLOB SUB_TYPE 0 SEGMENT SIZE 80,
  EPOSTA          VARCHAR(100),
  ANIMSA_OZET     VARCHAR(160)
);

CREATE INDEX IX_KULLANICI_KULLANICI_ADI ON KULLANICI (KULLANICI_ADI);

/* =====================================================================
   Key triggers: fill a null ID from the shared generator.
   ===================================================================== */
SET TERM ^ ;

CREATE TRIGGER FIRMA_TANIM_BI FOR FIRMA_TANIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

CREATE TRIGGER KULLANICI_BI FOR KULLANICI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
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

INSERT INTO SURUM (NUMARA, TARIH) VALUES (1, CURRENT_TIMESTAMP);
