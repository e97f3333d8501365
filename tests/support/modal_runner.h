#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace kasiva::test {

struct ModalRun {
    bool opened = false;
    bool leftOpen = false;
    bool ok() const { return opened && !leftOpen; }
};

// Runs an action that may open a modal dialog of the given kind and, once the dialog's
// own loop runs, the steps on it. A dialog the steps leave open is closed by force, so
// a failing case ends instead of waiting for a user.
template<typename Dialog>
ModalRun runModal(const std::function<void()> &action, const std::function<void(Dialog &)> &steps = {})
{
    ModalRun run;
    QTimer poll;
    poll.setInterval(0);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Focus checks need the dialog active; activation follows showing a moment later.
        if (!dialog->isActiveWindow() && ++waited < 200)
            return;
        poll.stop();
        run.opened = true;
        try {
            if (steps)
                steps(*dialog);
        } catch (...) {
            // The dialog is closed below all the same; the error reaches the application.
            dialog->done(QDialog::Rejected);
            run.leftOpen = true;
            throw;
        }
        if (dialog->isVisible()) {
            run.leftOpen = true;
            dialog->done(QDialog::Rejected);
        }
    });
    poll.start();
    action();
    poll.stop();
    return run;
}

} // namespace kasiva::test
