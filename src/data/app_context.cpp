/*
 * Decides where the program's files lie and holds the state every window shares. The constructor
 * settles once, from the folder layout or KASIVA_KURULU, whether the program runs installed. Every
 * path method then branches on that flag: from a build folder it uses the program folder, and when
 * installed it prefers the user's copy over the system or share copy.
 */
#include "app_context.h"

#include "datamodul.h"
#include "datamodul_firma.h"
#include "ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace kasiva {

namespace {

// Where the program found its files, for whoever installs it to check
// (QT_LOGGING_RULES="kasiva.dosyalar.info=true"); silent otherwise.
Q_LOGGING_CATEGORY(lcFiles, "kasiva.dosyalar", QtWarningMsg)

constexpr auto kSettingsFolder = "Ayarlar";
constexpr auto kReportFolder = "Rapor";

// The package puts the program in <prefix>/bin and its files in <prefix>/share/kasiva
// (/usr or /opt/kasiva).
QString installedShareDir(const QString &programDir)
{
    // For a program in /opt/kasiva/bin this is /opt/kasiva/share/kasiva; when that folder is
    // missing, the fixed /usr/share/kasiva is used without being checked.
    const QString beside = QDir::cleanPath(programDir + QStringLiteral("/../share/kasiva"));
    return QFileInfo(beside).isDir() ? beside : QStringLiteral("/usr/share/kasiva");
}

bool runsInstalled(const QString &programDir)
{
    // Any non-empty value decides alone: "1" forces the installed layout, and every other value,
    // such as "0" or "yes", forces the build-folder layout.
    const QByteArray forced = qgetenv("KASIVA_KURULU");
    if (!forced.isEmpty())
        return forced == "1";
    // Test programs and build folders without Ayarlar/ are not an installation: only a
    // program with the package's share folder beside its bin folder is.
    return !QFileInfo(QDir(programDir).filePath(QLatin1String(kSettingsFolder))).isDir()
        && QDir(programDir).dirName() == QLatin1String("bin")
        && QFileInfo(QDir::cleanPath(programDir + QStringLiteral("/../share/kasiva"))).isDir();
}

QString fileInFolder(const QString &folder, const QString &name, bool makeFolder)
{
    const QString path = QDir(folder).filePath(name);
    if (makeFolder)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// The user's own copy when there is one, else the installed file.
QString ownOrInstalled(const QString &userFolder, const QString &installedFolder, const QString &name)
{
    const QString own = QDir(userFolder).filePath(name);
    // Only existence is tested, so an empty or unreadable user copy still hides the installed one.
    return QFileInfo::exists(own) ? own : QDir(installedFolder).filePath(name);
}

} // namespace

AppContext::AppContext(QString programDir, QObject *parent)
    : QObject(parent)
    , m_programDir(std::move(programDir))
    , m_installed(runsInstalled(m_programDir))
{
    // Outside an installation the share, settings and data folders stay empty, and every path
    // method builds on m_programDir instead.
    if (!m_installed)
        return;
    m_shareDir = installedShareDir(m_programDir);
    const QString system = qEnvironmentVariable("KASIVA_SISTEM_AYAR");
    m_systemSettingsDir = system.isEmpty() ? QStringLiteral("/etc/kasiva") : system;
    m_userSettingsDir
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kasiva");
    m_userDataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kasiva");
    qCInfo(lcFiles).noquote() << "kurulu: ayarlar" << m_userSettingsDir << m_systemSettingsDir << "şablonlar"
                              << userReportFolder() << reportFolder();
}

AppContext::~AppContext()
{
    // The company module goes before the catalogue, the reverse of their creation.
    m_companyObjects.reset();
    // Deleted here in a set order rather than left to child cleanup; a deleted QObject leaves its
    // parent's child list, so the context does not delete them a second time.
    delete dm;
    delete dmFirma;
}

QString AppContext::settingsFile(const QString &name) const
{
    if (!m_installed)
        return QDir(m_programDir).filePath(QLatin1String(kSettingsFolder) + u'/' + name);
    // For example, settingsFile("Db_Ayar.ini") gives ~/.config/kasiva/Db_Ayar.ini when the user
    // has one, else /etc/kasiva/Db_Ayar.ini.
    return ownOrInstalled(m_userSettingsDir, m_systemSettingsDir, name);
}

QString AppContext::userSettingsFile(const QString &name) const
{
    return fileInFolder(m_installed ? m_userSettingsDir : QDir(m_programDir).filePath(QLatin1String(kSettingsFolder)),
                        name, true);
}

QString AppContext::reportFolder() const
{
    return QDir(m_installed ? m_shareDir : m_programDir).filePath(QLatin1String(kReportFolder));
}

QString AppContext::userReportFolder() const
{
    return m_installed ? QDir(m_userDataDir).filePath(QLatin1String(kReportFolder)) : QString();
}

QString AppContext::reportFile(const QString &name) const
{
    if (!m_installed)
        return QDir(reportFolder()).filePath(name);
    return ownOrInstalled(userReportFolder(), reportFolder(), name);
}

QString AppContext::userReportFile(const QString &name) const
{
    return fileInFolder(m_installed ? userReportFolder() : reportFolder(), name, true);
}

QString AppContext::userReportPath(const QString &path) const
{
    if (!m_installed)
        return path;
    // A path under the installed templates folder, such as <share>/Rapor/sub/a.rep, becomes
    // sub/a.rep and is redirected into the user's templates folder. A path outside it, whose
    // relative form starts with ".." or stays absolute, is saved where it is.
    const QString relative = QDir(reportFolder()).relativeFilePath(QDir::cleanPath(path));
    if (relative.startsWith(QLatin1String("..")) || QFileInfo(relative).isAbsolute())
        return path;
    return userReportFile(relative);
}

QString AppContext::resourceFile(const QString &name) const
{
    return QDir(m_installed ? m_shareDir : m_programDir).filePath(name);
}

bool AppContext::loadDbSettings()
{
    IniFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
    qCInfo(lcFiles).noquote() << "veritabanı ayarları" << ini.path();
    // When loading fails, db keeps its previous values and the caller gets false.
    if (!ini.load())
        return false;
    const QString section = QStringLiteral("DB_YOL");
    db.dataFolder = ini.value(section, QStringLiteral("Veri Tabani Yol"));
    // User and password are overwritten only when their key is present, so an absent key keeps the
    // current values, the DbSettings defaults on a first load.
    if (ini.contains(section, QStringLiteral("Kullanici")))
        db.user = ini.value(section, QStringLiteral("Kullanici"));
    if (ini.contains(section, QStringLiteral("Sifre")))
        db.password = ini.value(section, QStringLiteral("Sifre"));
    // A missing or unreadable till number is till 1, the only till of a shop with one.
    bool ok = false;
    const int kasa = ini.value(QStringLiteral("KASA"), QStringLiteral("Kasa No")).trimmed().toInt(&ok);
    // For example " 3 " gives till 3, while "0", "10000" or "abc" all give till 1.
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
