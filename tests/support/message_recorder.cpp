/*
 * Routes every message box to a recorder while it lives, and turns errors that escape actions into
 * test failures; texts lists what was shown.
 */
#include "message_recorder.h"

#include <QStringList>
#include <QTest>

namespace kasiva::test {

MessageRecorder::MessageRecorder()
{
    messages::setHandler([this](const messages::Message &message) {
        m_messages.append(message);
        // Each question takes the oldest queued answer; with none left, it answers yes.
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    // An empty handler takes the recorder out, since the lambda captures this.
    messages::setHandler({});
}

void failOnErrorsOutsideActions(kasiva::Application &app)
{
    QObject::connect(&app, &kasiva::Application::errorOutsideAction, &app, [](const QString &text) {
        QTest::qFail(qPrintable(QStringLiteral("An error left its action and reached Application::notify: ") + text),
                     __FILE__, __LINE__);
    });
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const messages::Message &message : m_messages)
        result << message.text;
    return result;
}

} // namespace kasiva::test
