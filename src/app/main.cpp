#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "db_error.h"
#include "giris.h"
#include "messages.h"

#include <QDir>

using namespace kasiva;

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::loadTurkishTexts();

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

    TFrm_Ana_Form *mainWindow = nullptr;
    try {
        TFrm_Giris login(context);
        if (!login.prepare())
            return 1;
        login.exec();
        mainWindow = login.mainWindow();
    } catch (const DbError &error) {
        Application::showError(error.message());
        return 1;
    }
    // Without a login there is no main window, and the program ends at once.
    return mainWindow ? app.exec() : 0;
}
