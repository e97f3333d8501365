/*
 * Shows the program's messages as QMessageBox windows, or, once setHandler has installed a
 * handler, passes each one to it as a Message and returns its answer. The four public calls differ
 * only in kind, icon, detail and default button, and all go through show. Anything but a question
 * returns true.
 */
#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace kasiva::messages {

namespace {

Handler &handler()
{
    static Handler current;
    return current;
}

bool show(QWidget *parent, Kind kind, const QString &text, const QString &title, Kind icon, const QString &detail = {},
          Default defaultButton = Default::Yes)
{
    if (handler())
        return handler()(Message {kind, title, text, icon, detail, defaultButton});
    // Indexed by the icon's Kind, so its order must follow the enum: Information, Warning, Error,
    // Question.
    static const QMessageBox::Icon icons[]
        = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question};
    QMessageBox box(icons[int(icon)], title, text, QMessageBox::NoButton, parent);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    if (kind != Kind::Question) {
        box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        box.exec();
        return true;
    }
    QPushButton *yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
    box.setDefaultButton(defaultButton == Default::Yes ? yes : no);
    // Esc and the close box count as "Hayır", so only a click on "Evet" returns true.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

void setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

void information(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, Kind::Information, text, title, Kind::Information);
}

void warning(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, Kind::Warning, text, title, Kind::Warning);
}

void error(QWidget *parent, const QString &text, const QString &title, const QString &detail)
{
    show(parent, Kind::Error, text, title, Kind::Error, detail);
}

bool question(QWidget *parent, const QString &text, const QString &title, Kind icon, Default defaultButton)
{
    return show(parent, Kind::Question, text, title, icon, {}, defaultButton);
}

} // namespace kasiva::messages
