/*
 * Shows the report windows' message boxes and save dialogs, and sizes report windows to their
 * screen. Each question goes to the handler set by setMessageHandler or setSaveFileHandler, and
 * Qt's own widgets are used only while that handler is empty.
 */
#include "report_ui.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kasiva::reports {

namespace {

// A function-local static, so the handler exists on first use whatever the order of static
// initialisation; it starts empty.
MessageHandler &messageHandler()
{
    static MessageHandler handler;
    return handler;
}

SaveFileHandler &saveFileHandler()
{
    static SaveFileHandler handler;
    return handler;
}

} // namespace

void setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void setSaveFileHandler(SaveFileHandler handler)
{
    saveFileHandler() = std::move(handler);
}

QMessageBox::StandardButton showMessage(const ReportMessage &message)
{
    if (messageHandler())
        return messageHandler()(message);
    QMessageBox box(message.icon, message.title, message.text, message.buttons, message.parent);
    // Only buttons the box actually has are relabelled, because box.button returns null for the
    // others.
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {{QMessageBox::Yes, QStringLiteral("Evet")},
                                                                     {QMessageBox::No, QStringLiteral("Hayır")},
                                                                     {QMessageBox::Cancel, QStringLiteral("İptal")},
                                                                     {QMessageBox::Ok, QStringLiteral("Tamam")}};
    for (const auto &[button, text] : texts) {
        if (QAbstractButton *widget = box.button(button))
            widget->setText(text);
    }
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton warn(QWidget *parent, const QString &text)
{
    return showMessage({parent, QMessageBox::Warning, QStringLiteral("Uyarı"), text, QMessageBox::Ok});
}

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    if (saveFileHandler())
        return saveFileHandler()(parent, caption, suggested, filter);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

void resizeToScreen(QWidget *window, const QSize &wanted)
{
    // A child window is measured on its parent's screen. With no screen known it falls back to the
    // primary screen, and with none at all it takes the wanted size unchanged.
    const QWidget *owner = window->parentWidget() ? window->parentWidget() : window;
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    // The frame is not part of the size given to resize(): a title bar and borders come on top.
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    // The floor keeps at least 320 × 240 on tiny screens. For example, room 1350 × 680 and wanted
    // 1200 × 800 give 1200 × 680.
    window->resize(wanted.boundedTo(room.expandedTo(QSize(320, 240))));
}

} // namespace kasiva::reports
