#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "db_error.h"
#include "giris.h"
#include "messages.h"
#include "report_windows.h"
#include "stop_signals.h"
#include "user_action.h"
#include "yedekle.h"

#include <QDir>
#include <QPointer>

using namespace kasiva;

int main(int argc, char *argv[])
{
    StopSignals::block();
    Application app(argc, argv);
    Application::loadTurkishTexts();
    reports::installReportWindows();

    AppContext context(QCoreApplication::applicationDirPath());
    if (!context.loadDbSettings()) {
        messages::error(nullptr,
                        QStringLiteral("Veritabanı ayar dosyası bulunamadı:\n%1\n\n"
                                       "Dosyada [DB_YOL] bölümü ve veri klasörünü gösteren \"Veri Tabani Yol\" "
                                       "ayarı bulunmalıdır.")
                            .arg(QDir::toNativeSeparators(context.settingsFile(QStringLiteral("Db_Ayar.ini")))),
                        QStringLiteral("Uyarı"));
        return 1;
    }

    QPointer<TFrm_Ana_Form> mainWindow;
    // A logout, a shutdown or kill ends the program as "Programdan Çıkış" does, without asking.
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::received, &app, [&mainWindow] {
        if (mainWindow)
            runAction(mainWindow, [&mainWindow] { mainWindow->Kapat(); });
        QCoreApplication::exit(0);
    });
    try {
        // A restore killed half way is finished or undone before anybody opens the databases.
        GeriYuklemeyiToparla(context, nullptr);
        TFrm_Giris login(context);
        if (!login.prepare())
            return 1;
        login.exec();
        mainWindow = login.mainWindow();
    } catch (const DbError &error) {
        messages::error(nullptr, error.userText(), QStringLiteral("Uyarı"), error.message());
        return 1;
    }
    // Without a login there is no main window, and the program ends at once.
    const int result = mainWindow ? app.exec() : 0;
    // The windows go before the databases, so that what they left unsaved is rolled back.
    delete mainWindow;
    return result;
}
