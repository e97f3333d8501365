#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

class QWidget;

namespace kasiva {

class Dataset;
class Transaction;

// What a failed action leaves behind and how to put it right: datasets left editing
// are cancelled and read again, so that the grid and the dataset show what the
// database holds; transactions are rolled back (retaining) to drop the action's
// unsaved writes.
struct Undo {
    QList<Dataset *> datasets;
    QList<Transaction *> transactions;
};

// Runs one thing the user asked for: a command, a key, a button. Every error of the
// data layer or of the program stops here: what the action started is undone, the
// Turkish message is shown over the window (the engine's text as the detail) and
// the window stays as it was before the action. No error leaves through Qt's event
// or signal machinery. Returns true when the action ran to its end.
//
// An action that fails because the server went away is reported to SunucuBaglantisi; an
// action of a till window may hand the till over to its local copy and then runs once
// more there. While the till sells from its copy, the actions of other windows are refused
// with a message. With `quietWhenServerAway` such a failure shows no message: the till's
// screen says it.
bool runAction(QWidget *window, const std::function<void()> &action, const Undo &undo = {},
               bool quietWhenServerAway = false);

// The sale screen and every window opened over it (whose parent chain reaches it) are
// the till's: they go on from its local copy while the server is away.
void markTillWindow(QWidget *window);
bool isTillWindow(const QWidget *window);

// Connects a signal without arguments (a click, a triggered command) to an action
// run through runAction.
template<typename Sender, typename Signal>
QMetaObject::Connection connectAction(Sender *sender, Signal signal, QWidget *window, std::function<void()> action,
                                      Undo undo = {})
{
    QPointer<QWidget> guard(window);
    return QObject::connect(sender, signal, window, [guard, action = std::move(action), undo = std::move(undo)] {
        runAction(guard, action, undo);
    });
}

} // namespace kasiva
