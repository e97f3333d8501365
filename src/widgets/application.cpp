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
    // Only the name: a display name would be appended to every window title, and the
    // titles are the program's own texts.
    setApplicationName(QStringLiteral("Velmo Kasiva 1.0.4"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Every action runs through runAction; an error that still arrives here is a
    // fault of the program, shown all the same rather than ending it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &error) {
        qWarning("Error outside an action: %s", error.what());
        Q_EMIT errorOutsideAction(error.message());
        messages::error(activeWindow(), error.userText(), QStringLiteral("Uyarı"), error.message());
    } catch (const std::exception &error) {
        qWarning("Error outside an action: %s", error.what());
        Q_EMIT errorOutsideAction(QString::fromUtf8(error.what()));
        showError(QString::fromUtf8(error.what()));
    }
    return false;
}

void Application::showError(const QString &text)
{
    messages::error(activeWindow(), text, QStringLiteral("Uyarı"));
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
