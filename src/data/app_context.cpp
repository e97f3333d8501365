#include "app_context.h"

#include "datamodul.h"
#include "datamodul_firma.h"
#include "ini_file.h"

#include <QDir>

namespace kasiva {

AppContext::AppContext(QString programDir, QObject *parent)
    : QObject(parent)
    , m_programDir(std::move(programDir))
{
}

AppContext::~AppContext()
{
    // The company module goes before the catalogue, the reverse of their creation.
    m_companyObjects.reset();
    delete dm;
    delete dmFirma;
}

QString AppContext::settingsFile(const QString &name) const
{
    return QDir(m_programDir).filePath(QStringLiteral("Ayarlar/") + name);
}

QString AppContext::reportFile(const QString &name) const
{
    return QDir(m_programDir).filePath(QStringLiteral("Rapor/") + name);
}

bool AppContext::loadDbSettings()
{
    IniFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
    if (!ini.load())
        return false;
    const QString section = QStringLiteral("DB_YOL");
    db.dataFolder = ini.value(section, QStringLiteral("Veri Tabani Yol"));
    if (ini.contains(section, QStringLiteral("Kullanici")))
        db.user = ini.value(section, QStringLiteral("Kullanici"));
    if (ini.contains(section, QStringLiteral("Sifre")))
        db.password = ini.value(section, QStringLiteral("Sifre"));
    // A missing or unreadable till number is till 1, the only till of a shop with one.
    bool ok = false;
    const int kasa = ini.value(QStringLiteral("KASA"), QStringLiteral("Kasa No")).trimmed().toInt(&ok);
    db.kasaNo = ok && kasa >= 1 && kasa <= 9999 ? kasa : 1;
    return true;
}

void AppContext::createDataModules()
{
    if (!dmFirma)
        dmFirma = new TFrm_DataModule_Firma(this);
    if (!dm)
        dm = new TFrm_DataModule(this);
}

} // namespace kasiva
