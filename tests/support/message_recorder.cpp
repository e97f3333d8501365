#include "message_recorder.h"

#include <QStringList>

namespace kasiva::test {

MessageRecorder::MessageRecorder()
{
    messages::setHandler([this](const messages::Message &message) {
        m_messages.append(message);
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    messages::setHandler({});
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const messages::Message &message : m_messages)
        result << message.text;
    return result;
}

} // namespace kasiva::test
