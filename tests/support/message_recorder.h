#pragma once

#include "application.h"
#include "messages.h"
#include "report_windows.h"

#include <QList>

namespace kasiva::test {

// Catches every message box while it lives: records it and answers questions with the
// queued answers (then with "Evet").
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void queueAnswer(bool yes) { m_answers.append(yes); }
    const QList<messages::Message> &messages() const { return m_messages; }
    // The texts shown, in order.
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<messages::Message> m_messages;
    QList<bool> m_answers;
};

} // namespace kasiva::test

namespace kasiva::test {
// Fails the running test when an error reaches the application's error display instead of
// an action's wrapper: the program shows it, but it is a fault all the same.
void failOnErrorsOutsideActions(kasiva::Application &app);
} // namespace kasiva::test

// A test main with the program's application object, so that errors thrown by
// event handlers reach its error display as they do in the program.
#define KASIVA_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        kasiva::Application app(argc, argv);                                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        kasiva::test::failOnErrorsOutsideActions(app);                                                                 \
        kasiva::reports::installReportWindows();                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
