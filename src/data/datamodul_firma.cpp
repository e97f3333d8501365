/*
 * Sets up the company catalogue's datasets and answers questions about the logged-in user from the
 * cursor of Tbl_Kullanicilar. The constructor gives the two editable datasets a select, a write
 * table, a column list and a key generator. The two read-only datasets get only a select. reattach
 * reads the current company and user IDs first, then reopens and relocates those datasets on the
 * new attachment.
 */
#include "datamodul_firma.h"

#include "db_error.h"

namespace kasiva {

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent)
    : QObject(parent)
{
    Tbl_Firma_Tanim.setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    // ID is not in the list: the generated insert puts the key field in front of these columns
    // itself.
    Tbl_Firma_Tanim.setUpdateTable(
        QStringLiteral("FIRMA_TANIM"),
        QString::fromLatin1("FIRMA_KODU UNVANI ADRES_1 ADRES_2 POSTA_KODU ILCE IL TELEFON_1 TELEFON_2 FAKS GSM "
                            "VERGI_DAIRESI VERGI_NO WEB_ADRESI EMAIL_ADRESI OZEL_ALAN_1 OZEL_ALAN_2 OZEL_ALAN_3 "
                            "OZEL_ALAN_4 DATA_YOL NOTLAR FIRMA_LOGO")
            .split(u' '));
    Tbl_Firma_Tanim.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Kullanici.setSelectSql(QStringLiteral("select * from kullanici"));
    // The password hash and the remembered-login hash are written only by the
    // account functions, never through the user list.
    Tbl_Kullanici.setUpdateTable(QStringLiteral("KULLANICI"),
                                 QString::fromLatin1("KULLANICI_ADI EKLE SIL DEGISTIR INCELE YONETICI ADI_SOYADI "
                                                     "GOREVI DAHILI_NO GSM_NO TEL FAKS TEKLIF_NO KASE EPOSTA")
                                     .split(u' '));
    // User rows draw their keys from the same generator as company definitions.
    Tbl_Kullanici.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Firmalar.setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    Tbl_Kullanicilar.setSelectSql(QStringLiteral("select * from kullanici"));
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    // A DbError from close() is caught here, so no exception leaves the destructor.
    try {
        IBDatabase.close();
    } catch (const DbError &) {
        // Nothing can be reported while the program ends.
    }
}

QString TFrm_DataModule_Firma::currentUserFullName() const
{
    return Tbl_Kullanicilar.isOpen() ? Tbl_Kullanicilar.value(QStringLiteral("ADI_SOYADI")).toString() : QString();
}

bool TFrm_DataModule_Firma::isAdministrator() const
{
    return Tbl_Kullanicilar.isOpen()
        && Tbl_Kullanicilar.value(QStringLiteral("YONETICI")).toString() == QLatin1String("True");
}

void TFrm_DataModule_Firma::reattach(const ConnectionParams &params)
{
    // The IDs are read while the old rows are still there, because a dataset closes when its
    // database signals aboutToClose. An invalid QVariant means that dataset was not open, and it
    // stays closed.
    const QVariant company = Tbl_Firmalar.isOpen() ? Tbl_Firmalar.value(QStringLiteral("ID")) : QVariant();
    const QVariant user = Tbl_Kullanicilar.isOpen() ? Tbl_Kullanicilar.value(QStringLiteral("ID")) : QVariant();
    IBDatabase.abandon();
    IBDatabase.open(params);
    // locate() returns false when the record no longer exists, and the cursor then stays on the
    // first row.
    if (company.isValid()) {
        Tbl_Firmalar.open();
        Tbl_Firmalar.locate(QStringLiteral("ID"), company);
    }
    if (user.isValid()) {
        Tbl_Kullanicilar.open();
        Tbl_Kullanicilar.locate(QStringLiteral("ID"), user);
    }
}

} // namespace kasiva
