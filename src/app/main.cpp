#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "db_error.h"
#include "giris.h"
#include "ilk_acilis.h"
#include "messages.h"
#include "report_windows.h"
#include "satis_ekrani.h"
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
    // Without Db_Ayar.ini the program has never been set up here: the first start makes
    // or finds the data folder and writes the file, then the login follows.
    QString firmaKodu, yonetici;
    if (!context.loadDbSettings()) {
        TFrm_Ilk_Acilis firstStart(context);
        if (firstStart.exec() != QDialog::Accepted)
            return 0;
        if (!context.loadDbSettings()) {
            messages::error(nullptr,
                            QStringLiteral("Veritabanı ayar dosyası okunamadı:\n%1")
                                .arg(QDir::toNativeSeparators(context.settingsFile(QStringLiteral("Db_Ayar.ini")))),
                            QStringLiteral("Uyarı"));
            return 1;
        }
        firmaKodu = firstStart.firmaKodu();
        yonetici = firstStart.yonetici();
    }

    QPointer<TFrm_Ana_Form> mainWindow;
    // A logout, a shutdown or kill ends the program as "Programdan Çıkış" does, without asking.
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::received, &app, [&mainWindow] {
        if (mainWindow)
            runAction(mainWindow->satisEkrani(), [&mainWindow] { mainWindow->Kapat(); });
        QCoreApplication::exit(0);
    });
    try {
        // A restore killed half way is finished or undone before anybody opens the databases.
        GeriYuklemeyiToparla(context, nullptr);
        TFrm_Giris login(context);
        if (!login.prepare())
            return 1;
        if (!firmaKodu.isEmpty())
            login.offer(firmaKodu, yonetici);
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
