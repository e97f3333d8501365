#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace kasiva {

// The registry of the windows that exist at most once: the stock lists and the label
// window, the product picker and the in/out dialog. While such a window is open, the
// command that opens it does nothing. One reference per window type, cleared by Qt when
// the window is destroyed.
template<typename Window>
class SingleInstance {
public:
    static Window *current() { return reference(); }
    static bool isOpen() { return !reference().isNull(); }

    // Makes and shows the window unless one is open already; returns the open one
    // (nullptr when it existed already, so that callers see the command did nothing).
    // Such a window is not modal, stays on top of the main window and frees itself when
    // closed.
    template<typename... Args>
    static Window *open(Args &&...args)
    {
        return openPrepared([](Window &) {}, std::forward<Args>(args)...);
    }

    // As open(), with `prepare` readying the window before it shows. Should `prepare`
    // throw, the window goes and nothing is open.
    template<typename Prepare, typename... Args>
    static Window *openPrepared(Prepare &&prepare, Args &&...args)
    {
        std::unique_ptr<Window> window = make(std::forward<Args>(args)...);
        if (!window)
            return nullptr;
        prepare(*window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::NonModal);
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
        window->show();
        return window.release();
    }

    // A modal window opened once: made for this call, readied by `prepare`, shown with
    // exec() and deleted after. Returns what exec() gave, or nothing when one is open
    // already. Should `prepare` throw, the window goes and nothing is open.
    template<typename Prepare, typename... Args>
    static std::optional<int> openModal(Prepare &&prepare, Args &&...args)
    {
        std::unique_ptr<Window> window = make(std::forward<Args>(args)...);
        if (!window)
            return std::nullopt;
        prepare(*window);
        return window->exec();
    }

private:
    template<typename... Args>
    static std::unique_ptr<Window> make(Args &&...args)
    {
        if (isOpen())
            return nullptr;
        std::unique_ptr<Window> window(new Window(std::forward<Args>(args)...));
        reference() = window.get();
        return window;
    }

    static QPointer<Window> &reference()
    {
        static QPointer<Window> window;
        return window;
    }
};

} // namespace kasiva
