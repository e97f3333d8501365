#include "keyed_dialog.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kasiva {

namespace {

Qt::WindowFlags frameFlags(const KeyedDialog::Options &options)
{
    Qt::WindowFlags flags = Qt::Dialog;
    if (!options.closeBox)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (options.stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

KeyedDialog::KeyedDialog(QWidget *parent, const QString &title, Options options)
    : QDialog(parent, frameFlags(options))
    , m_options(options)
{
    setWindowTitle(title);
}

QPushButton *KeyedDialog::keyButton(const QString &caption, int key, const QString &keyText)
{
    const QString shown = keyText.isEmpty() ? QKeySequence(key).toString() : keyText;
    auto *button = new QPushButton(caption + QStringLiteral("\n(") + shown + u')', this);
    button->setAutoDefault(false);
    button->setMinimumHeight(44);
    m_keys.insert(key, button);
    return button;
}

QLabel *KeyedDialog::heading(const QString &text, int larger)
{
    auto *label = new QLabel(text, this);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + larger);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QHBoxLayout *KeyedDialog::commandRow(const QList<QPushButton *> &commands, QPushButton *close)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : commands) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch();
    row->addWidget(close);
    setCloseButton(close);
    return row;
}

void KeyedDialog::setCloseButton(QPushButton *close, Undo undo)
{
    close->setAutoDefault(false);
    setCancelButton(close);
    // done(), not close(): the close box and Esc come to reject(), which presses this
    // button, and a close() from inside that close would be ignored, leaving the window open.
    connectAction(
        close, &QPushButton::clicked, this,
        [this] {
            if (mayClose())
                done(Rejected);
        },
        std::move(undo));
}

QHBoxLayout *KeyedDialog::confirmRow(const QString &confirm, const QString &cancel)
{
    auto *row = new QHBoxLayout;
    m_confirm = keyButton(confirm, Qt::Key_F2);
    m_cancel = keyButton(cancel, Qt::Key_F3);
    row->addWidget(m_confirm);
    row->addWidget(m_cancel);
    return row;
}

void KeyedDialog::reject()
{
    if (m_options.escape != Escape::Cancels)
        return;
    if (!m_cancel)
        QDialog::reject();
    else if (m_cancel->isEnabled())
        m_cancel->click();
}

void KeyedDialog::showEvent(QShowEvent *event)
{
    // Fields made after the constructor are watched as they arrive (childEvent);
    // those of nested panels are found here.
    for (QWidget *child : findChildren<QWidget *>())
        watch(child);
    QDialog::showEvent(event);
}

void KeyedDialog::childEvent(QChildEvent *event)
{
    if (event->added() && event->child()->isWidgetType())
        watch(event->child());
    QDialog::childEvent(event);
}

void KeyedDialog::watch(QObject *object)
{
    // Installing twice would not call the filter twice, but keep it tidy.
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

bool KeyedDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Windows opened from this one (a child dialog) keep their own keys.
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && watched != this && widget && widget->window() == this
        && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KeyedDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(this, event))
        QDialog::keyPressEvent(event);
}

bool KeyedDialog::handleKey(QObject *watched, const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (QPushButton *button = m_keys.value(key->key())) {
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (!isEnter(key) || m_options.enter == Enter::Default)
        return false;
    // Enter on a button presses it; in a field it moves on or confirms.
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (button && m_options.enter != Enter::AlwaysMovesOn) {
        button->click();
        return true;
    }
    if (m_options.enter == Enter::Confirms && m_confirm) {
        m_confirm->click();
        return true;
    }
    focusNextChild();
    return true;
}

} // namespace kasiva
