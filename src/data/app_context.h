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

// What every window is given: the program's folder, the database settings, the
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
    // A file of the settings folder beside the program: Ayarlar/<name>.
    QString settingsFile(const QString &name) const;
    // A file of the report templates folder: Rapor/<name>.
    QString reportFile(const QString &name) const;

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
    std::unique_ptr<QObject> m_companyObjects = std::make_unique<QObject>();
};

} // namespace kasiva
