#pragma once

#include "datamodul.h"
#include "query.h"
#include "single_instance.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"

#include <memory>

namespace kasiva::test {

// The company database emptied but for its settings (two money and three quantity
// decimals, receipt number 000001) and the group MEYVE (ID 1), committed: a case of a
// back-office window adds its own rows to it.
inline Database &emptyShop()
{
    auto &databases = TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), QStringLiteral("shop"));
    Query::exec(&tr,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000001')"));
    Query::exec(&tr, QStringLiteral("insert into KATEGORI (ID, KATEGORI) values (1, 'MEYVE')"));
    tr.commit();
    return databases.company();
}

// One back-office window per test case over a logged-in program, with the company's
// number formats read: open() in the case, close() in cleanup(), which also deletes the
// windows of the `Beside` types the case opened from it (and the one of its own type).
template<typename Window, typename... Beside>
class WindowFixture {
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
