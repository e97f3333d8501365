#pragma once

#include <QApplication>

namespace kasiva {

// The program's application object. An error thrown by any event handler (a database
// error above all) ends here and is shown in a critical box titled with the
// application's title; the window it came from stays open.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error the way the application's error display does.
    static void showError(const QString &text);
    // Qt's own texts (standard buttons, dialogs) in Turkish; false when the file is missing.
    static bool loadTurkishTexts();

Q_SIGNALS:
    // An error reached notify instead of an action's wrapper: a fault of the program even
    // though the user was told. The tests fail on it.
    void errorOutsideAction(const QString &text);
};

} // namespace kasiva
