#include "application.h"

#include "db_error.h"
#include "messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kasiva {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velmo Kasiva 1.0.4"));
    setApplicationDisplayName(QStringLiteral("Velmo Kasiva 1.0.4"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
    return false;
}

void Application::showError(const QString &text)
{
    messages::error(activeWindow(), text, applicationDisplayName());
}

bool Application::loadTurkishTexts()
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return installTranslator(translator);
}

} // namespace kasiva
