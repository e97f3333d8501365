// Draws the administration windows over the demonstration data into PNG files, for
// the README:  kasiva_yonetim_goruntuleri KLASOR
// gives KLASOR/kullanici_bilgisi.png, firma_bilgisi.png and ayarlar.png.

#include "app_context.h"
#include "application.h"
#include "ayarlar.h"
#include "database.h"
#include "datamodul.h"
#include "demo_session.h"
#include "firma.h"
#include "kullanici.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kasiva;

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const QDir output(app.arguments().value(1, QStringLiteral(".")));
    test::DemoSession demo;
    AppContext &context = demo.context();

    bool saved = true;
    {
        TFrm_Kullanici users(context);
        saved = test::saveWindowPicture(users, output.filePath(QStringLiteral("kullanici_bilgisi.png"))) && saved;
        users.bt_degistir->click();
        saved = test::saveWindowPicture(users, output.filePath(QStringLiteral("kullanici_tanimlari.png"))) && saved;
        users.Vazgec();
    }
    {
        TFrm_Firma companies(context);
        companies.show();
        saved = QTest::qWaitForWindowExposed(&companies) && saved;
        companies.bt_degistir->click();
        saved = test::saveWindowPicture(companies, output.filePath(QStringLiteral("firma_bilgisi.png"))) && saved;
        companies.Vazgec();
    }
    {
        TFrm_Ayarlar settings(context);
        saved = test::saveWindowPicture(settings, output.filePath(QStringLiteral("ayarlar.png"))) && saved;
    }
    return saved ? 0 : 1;
}
