#include "datamodul_firma.h"

#include "db_error.h"

namespace kasiva {

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent)
    : QObject(parent)
{
    Tbl_Firma_Tanim.setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    Tbl_Firma_Tanim.setUpdateTable(QStringLiteral("FIRMA_TANIM"));
    Tbl_Firma_Tanim.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Kullanici.setSelectSql(QStringLiteral("select * from kullanici"));
    Tbl_Kullanici.setUpdateTable(QStringLiteral("KULLANICI"));
    Tbl_Kullanici.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Firmalar.setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    Tbl_Kullanicilar.setSelectSql(QStringLiteral("select * from kullanici"));
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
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
    return Tbl_Kullanicilar.isOpen() && Tbl_Kullanicilar.value(QStringLiteral("YONETICI")).toString() == QLatin1String("True");
}

} // namespace kasiva
