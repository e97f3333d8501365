// Draws the administration windows over the demonstration data into PNG files, for
// the README:  kasiva_yonetim_goruntuleri KLASOR
// gives KLASOR/kullanici_bilgisi.png, firma_bilgisi.png and ayarlar.png.

#include "app_context.h"
#include "application.h"
#include "ayarlar.h"
#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "demo_data.h"
#include "firma.h"
#include "kullanici.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

namespace {

bool save(QWidget &window, const QString &file)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(300);
    return window.grab().save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const QDir output(app.arguments().value(1, QStringLiteral(".")));
    QTemporaryDir folder;
    setup::createDataFolder(folder.path(), CreateOptions{});
    setup::createDemo(folder.path());

    AppContext context(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    context.db.dataFolder = folder.path();
    context.createDataModules();
    context.dmRapor = new TFrm_DataModule_Rapor(context);
    TFrm_DataModule_Firma &firma = *context.dmFirma;
    firma.IBDatabase.open(ConnectionParams(datafiles::cataloguePath(folder.path())));
    firma.Tbl_Firmalar.open();
    firma.Tbl_Kullanicilar.open();
    firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin"));
    context.dm->open(ConnectionParams(datafiles::companyDatabasePath(folder.path(), QStringLiteral("DEMO"))));

    bool saved = true;
    {
        TFrm_Kullanici users(context);
        saved = save(users, output.filePath(QStringLiteral("kullanici_bilgisi.png"))) && saved;
        users.bt_degistir->click();
        saved = save(users, output.filePath(QStringLiteral("kullanici_tanimlari.png"))) && saved;
        users.Vazgec();
    }
    {
        TFrm_Firma companies(context);
        companies.show();
        saved = QTest::qWaitForWindowExposed(&companies) && saved;
        companies.bt_degistir->click();
        saved = save(companies, output.filePath(QStringLiteral("firma_bilgisi.png"))) && saved;
        companies.Vazgec();
    }
    {
        TFrm_Ayarlar settings(context);
        saved = save(settings, output.filePath(QStringLiteral("ayarlar.png"))) && saved;
    }
    return saved ? 0 : 1;
}
