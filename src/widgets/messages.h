#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here, with its text, title and icon
// as the program has always shown them, so that tests can read and answer them.
namespace kasiva::messages {

enum class Kind { Information, Warning, Error, Question };
// The button Enter presses in a question. A question that deletes something defaults
// to "Hayır", so that a stray Enter from a scanner confirms nothing.
enum class Default { Yes, No };

struct Message {
    Kind kind;
    QString title;
    QString text;
    Kind icon = kind; // a question may carry another icon (information, warning)
    QString detail; // shown under "Ayrıntılar" (the engine's own text of an error)
    Default defaultButton = Default::Yes;
};

// Answers a message instead of showing it; for a question, true means "Evet".
using Handler = std::function<bool(const Message &)>;
// Installs a handler (tests); an empty one shows real boxes again.
void setHandler(Handler handler);

void information(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Bilgi"));
void warning(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Uyarı"));
void error(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Uyarı"),
           const QString &detail = {});
// A Yes/No question ("Evet" / "Hayır"); true when answered "Evet".
bool question(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Onay"),
              Kind icon = Kind::Question, Default defaultButton = Default::Yes);

} // namespace kasiva::messages
