/*
 * Builds a demonstration data folder in a temporary directory and opens it as a logged-in
 * administrator would, for the programs that picture windows; saveWindowPicture shows a window and
 * saves its picture.
 */
#include "demo_session.h"

#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "demo_data.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace kasiva::test {

DemoSession::DemoSession()
    : m_context(QCoreApplication::applicationDirPath() + QStringLiteral("/.."))
{
    // The folder already exists here because m_folder is declared before m_context and so is built
    // first.
    setup::createDataFolder(m_folder.path(), CreateOptions {});
    setup::createDemo(m_folder.path());
    m_context.db.dataFolder = m_folder.path();
    m_context.createDataModules();
    TFrm_DataModule_Rapor::of(m_context);
    TFrm_DataModule_Firma &firma = *m_context.dmFirma;
    firma.IBDatabase.open(ConnectionParams(datafiles::cataloguePath(m_folder.path())));
    firma.Tbl_Firmalar.open();
    firma.Tbl_Kullanicilar.open();
    firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin"));
    m_context.dm->open(ConnectionParams(datafiles::companyDatabasePath(m_folder.path(), QStringLiteral("DEMO"))));
}

bool saveWindowPicture(QWidget &window, const QString &file)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // The extra 300 ms lets painting that follows exposure finish before the grab.
    QTest::qWait(300);
    return window.grab().save(file);
}

} // namespace kasiva::test
