#pragma once

#include "datamodul.h"
#include "single_instance.h"
#include "till_fixture.h"

#include <memory>

namespace kasiva::test {

// One back-office window per test case over a logged-in program, with the company's
// number formats read: open() in the case, close() in cleanup(), which also deletes the
// windows of the `Beside` types the case opened from it (and the one of its own type).
template <typename Window, typename... Beside>
class WindowFixture
{
public:
    // Only the login, for a case that opens the window its own way.
    LoggedIn &logIn(const QString &user = QStringLiteral("yonetici"))
    {
        m_login = std::make_unique<LoggedIn>(user);
        m_login->context().dm->Para_Ondalik();
        m_login->context().dm->Miktar_Ondalik();
        return *m_login;
    }

    Window &open(const QString &user = QStringLiteral("yonetici"))
    {
        m_window = std::make_unique<Window>(logIn(user).context());
        m_window->show();
        return *m_window;
    }

    void close()
    {
        (delete SingleInstance<Beside>::current(), ...);
        delete SingleInstance<Window>::current();
        m_window.reset();
        m_login.reset();
    }

    AppContext &context() { return m_login->context(); }

private:
    std::unique_ptr<LoggedIn> m_login;
    std::unique_ptr<Window> m_window;
};

} // namespace kasiva::test
