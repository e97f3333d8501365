#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QSize;
class QWidget;

// The few questions the report windows ask the user, each through a replaceable
// function, so tests answer them and the application can route them to its own
// message service.
namespace kasiva::reports {

struct ReportMessage {
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

using MessageHandler = std::function<QMessageBox::StandardButton(const ReportMessage &)>;
// parent, caption, suggested path, filter ("PDF Belgesi (*.pdf)"); empty result: cancelled.
using SaveFileHandler = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

// An empty handler restores the plain Qt boxes and dialogs.
void setMessageHandler(MessageHandler handler);
void setSaveFileHandler(SaveFileHandler handler);

QMessageBox::StandardButton showMessage(const ReportMessage &message);
QMessageBox::StandardButton warn(QWidget *parent, const QString &text);
QString askSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);

// Gives a report window its wanted size, or less where the screen is smaller (1366 × 768 is
// common at tills), keeping room for the window's title bar and frame.
void resizeToScreen(QWidget *window, const QSize &wanted);

} // namespace kasiva::reports
