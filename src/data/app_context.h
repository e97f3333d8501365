#pragma once

#include "app_events.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kasiva {

class TFrm_DataModule;
class TFrm_DataModule_Firma;

// Where the databases are and how to log in to them, from Ayarlar/Db_Ayar.ini.
struct DbSettings {
    QString dataFolder;
    // The account the connections were built with; the embedded engine does not check it.
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("vandolpix");
    // The number of this till ([KASA] "Kasa No"): several tills may share one company
    // database through a server, each working on its own basket lines.
    int kasaNo = 1;
};

// What every window is given: the program's folder and where its files are, the database settings, the
// catalogue and company data modules and the events the windows tell each other. The
// data modules are children of the context and live as long as it does; what the layers
// above keep per company (the till's basket, the report module) is made through
// companyObject. Tests build one over a temporary
// folder and temporary databases.
class AppContext : public QObject {
    Q_OBJECT

public:
    explicit AppContext(QString programDir, QObject *parent = nullptr);
    ~AppContext() override;

    const QString &programDir() const { return m_programDir; }

    // Run from its build folder the program keeps everything beside itself: settings in
    // Ayarlar/, templates in Rapor/, sounds and pictures. Installed from the package (no
    // Ayarlar/ beside the program, which lies in a bin/ folder beside share/kasiva/, or
    // KASIVA_KURULU=1), those files are the system's, read-only, and each user's own
    // copies win: settings in ~/.config/kasiva/ over /etc/kasiva/ (KASIVA_SISTEM_AYAR),
    // templates in ~/.local/share/kasiva/Rapor/ over share/kasiva/Rapor/.
    bool installed() const { return m_installed; }
    // The settings file a window reads: Ayarlar/<name>, or the user's own copy when it
    // exists, else the system's.
    QString settingsFile(const QString &name) const;
    // Where a window writes a settings file (its folder is made): Ayarlar/<name>, or the
    // user's own settings folder.
    QString userSettingsFile(const QString &name) const;
    // The template a report reads: Rapor/<name>, or the user's copy when it exists, else
    // the installed one.
    QString reportFile(const QString &name) const;
    // Where the designer saves a template (its folder is made): Rapor/<name>, or the
    // user's own templates folder.
    QString userReportFile(const QString &name) const;
    // Where the designer saves a template read from path: the user's copy of an installed
    // template, otherwise path itself.
    QString userReportPath(const QString &path) const;
    // The folder of the program's own templates (Rapor/ beside it, or the installed one).
    QString reportFolder() const;
    // The user's templates folder of an installed program; empty from a build folder.
    QString userReportFolder() const;
    // A sound or picture the program brings (hata.wav, Resim_Yok.png).
    QString resourceFile(const QString &name) const;

    // Reads Db_Ayar.ini; false when the file is missing.
    bool loadDbSettings();
    DbSettings db;

    TFrm_DataModule_Firma *dmFirma = nullptr;
    TFrm_DataModule *dm = nullptr;

    AppEvents events;

    // The one object of type T a higher layer keeps over the company module's
    // transactions (the till's sale in progress), made from this context on first use.
    // Such objects go before the company module whose transactions they use.
    template<typename T>
    T &companyObject()
    {
        if (T *object = m_companyObjects->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
            return *object;
        auto *object = new T(*this);
        object->setParent(m_companyObjects.get());
        return *object;
    }

    // Creates the catalogue and company modules (in that order) when they do not exist.
    void createDataModules();

private:
    QString m_programDir;
    bool m_installed = false;
    // Installed: share/kasiva, /etc/kasiva and the user's folders.
    QString m_shareDir;
    QString m_systemSettingsDir;
    QString m_userSettingsDir;
    QString m_userDataDir;
    std::unique_ptr<QObject> m_companyObjects = std::make_unique<QObject>();
};

} // namespace kasiva
