#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

namespace kasiva {

// The registry of the windows that exist at most once: the stock lists and the label
// window. Such a window is not modal, stays on top of the main window and frees
// itself when closed; while it is open, the command that opens it does nothing.
// One reference per window type, cleared by Qt when the window is destroyed.
template <typename Window>
class SingleInstance
{
public:
    static Window *current() { return reference(); }
    static bool isOpen() { return !reference().isNull(); }

    // Makes and shows the window unless one is open already; returns the open one
    // (nullptr when it existed already, so that callers see the command did nothing).
    template <typename... Args>
    static Window *open(Args &&...args)
    {
        if (isOpen())
            return nullptr;
        auto *window = new Window(std::forward<Args>(args)...);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::NonModal);
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
        reference() = window;
        window->show();
        return window;
    }

private:
    static QPointer<Window> &reference()
    {
        static QPointer<Window> window;
        return window;
    }
};

} // namespace kasiva
