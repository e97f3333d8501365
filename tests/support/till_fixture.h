#pragma once

#include "app_context.h"

#include <QTemporaryDir>

#include <memory>

namespace kasiva::test {

// A logged-in program over the test databases: the catalogue holds one company and
// the users "yonetici" (administrator) and "kasiyer"; the context's modules are open
// and positioned as the login leaves them.
class LoggedIn {
public:
    explicit LoggedIn(const QString &userName = QStringLiteral("yonetici"));
    ~LoggedIn();

    AppContext &context() { return *m_context; }
    const QTemporaryDir &programDir() const { return m_programDir; }

    // Fills the catalogue with the company and the two users (once per test program).
    static void prepareCatalogue();

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<AppContext> m_context;
};

} // namespace kasiva::test
