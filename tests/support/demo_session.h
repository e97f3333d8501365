#pragma once

#include "app_context.h"

#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace kasiva::test {

// The demonstration data folder, made in a temporary folder, with its catalogue and the
// DEMO company open and "admin" the current user, as after a login: what the programs
// that take pictures of windows for the documentation start from.
class DemoSession {
public:
    DemoSession();
    DemoSession(const DemoSession &) = delete;
    DemoSession &operator=(const DemoSession &) = delete;

    AppContext &context() { return m_context; }

private:
    QTemporaryDir m_folder;
    AppContext m_context;
};

// Shows the window, waits until it has painted and saves its picture; false when either fails.
bool saveWindowPicture(QWidget &window, const QString &file);

} // namespace kasiva::test
