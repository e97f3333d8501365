#pragma once

#include "user_action.h"

#include <QDialog>
#include <QHash>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kasiva {

// The frame of the program's entry windows: the window sees its keys before its
// fields, each command key presses its button ("Tamam" over "(F2)", "İptal" over
// "(F3)"), Enter in a field moves on as Tab does (or confirms), and the window is
// left through its buttons rather than the close box or Esc, unless it says otherwise.
class KeyedDialog : public QDialog {
    Q_OBJECT

public:
    // Default: as Qt has it. MovesOn: Enter in a field moves on as Tab does, on a button
    // presses it. AlwaysMovesOn: moves on from buttons too. Confirms: presses the
    // confirm button from a field.
    enum class Enter { Default, MovesOn, AlwaysMovesOn, Confirms };
    enum class Escape { Ignored, Cancels };
    struct Options {
        Enter enter = Enter::MovesOn;
        Escape escape = Escape::Ignored;
        bool closeBox = false;
        bool stayOnTop = false;
    };

    KeyedDialog(QWidget *parent, const QString &title, Options options);

    // A button showing its key under its caption ("Tamam\n(F2)"), pressed by that key.
    QPushButton *keyButton(const QString &caption, int key, const QString &keyText = {});
    // The usual row: a confirm button on F2 and a cancel button on F3.
    QHBoxLayout *confirmRow(const QString &confirm = QStringLiteral("Tamam"),
                            const QString &cancel = QStringLiteral("İptal"));
    // The bold title a list window shows over its criteria, `larger` points above the
    // window's own font.
    QLabel *heading(const QString &text, int larger = 6);
    // A list window's row: its commands on the left, none pressed by Enter, and its
    // closing button on the right (see setCloseButton).
    QHBoxLayout *commandRow(const QList<QPushButton *> &commands, QPushButton *close);
    // The button that leaves the window: pressed, it closes the window as rejected once
    // mayClose() lets it, through the error boundary with `undo`; Esc and the close box
    // press it when the window lets Esc cancel.
    void setCloseButton(QPushButton *close, Undo undo = {});
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The button Esc presses in a window whose Esc cancels ("Kapat" of a list).
    void setCancelButton(QPushButton *button) { m_cancel = button; }

    // Esc, the close box and Alt+F4 come here: they press the cancel button when the
    // window lets Esc cancel, and do nothing otherwise.
    void reject() override;

protected:
    // Asked when the closing button is pressed: a window that must not be left yet says
    // why and returns false.
    virtual bool mayClose() { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    bool handleKey(QObject *watched, const QKeyEvent *key);
    void watch(QObject *object);

    Options m_options;
    QHash<int, QPushButton *> m_keys;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace kasiva
