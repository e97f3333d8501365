/*
 * Runs a user action and catches errors from the data layer and the program. On an error it undoes
 * what the given Undo lists, logs the error and shows a Turkish message. Till windows are marked
 * by a dynamic property, which isTillWindow looks for up the parent chain. When
 * SunucuBaglantisi::bildir returns true, the action is undone and run again. While the connection
 * is local (yerelde), actions of windows that are not the till's are refused with a warning.
 */
#include "user_action.h"

#include "app_error.h"
#include "dataset.h"
#include "db_error.h"
#include "messages.h"
#include "sunucu_baglantisi.h"
#include "transaction.h"

#include <QLoggingCategory>
#include <QWidget>

namespace kasiva {

namespace {

Q_LOGGING_CATEGORY(lcAction, "kasiva.action")

constexpr auto kTillWindow = "kasiva_kasa_penceresi";

// Undoing must not fail in turn: a connection that is gone is reported once, by the action.
void undoAction(const Undo &undo)
{
    // Transactions are rolled back first, so datasets are re-read only after the action's writes
    // are dropped.
    for (Transaction *transaction : undo.transactions) {
        try {
            transaction->rollbackRetaining();
        } catch (const DbError &error) {
            qCWarning(lcAction) << "rollback failed:" << error.message();
        }
    }
    for (Dataset *dataset : undo.datasets) {
        try {
            // Only Edit or Insert has pending changes to cancel; a closed dataset is left closed.
            if (dataset->state() == Dataset::State::Edit || dataset->state() == Dataset::State::Insert)
                dataset->cancel();
            if (dataset->isOpen())
                dataset->refresh();
        } catch (const DbError &error) {
            qCWarning(lcAction) << "re-reading" << dataset->selectSql() << "failed:" << error.message();
        }
    }
}

} // namespace

void markTillWindow(QWidget *window)
{
    window->setProperty(kTillWindow, true);
}

bool isTillWindow(const QWidget *window)
{
    // Walks up the parents so that any window opened over a marked one counts as the till's.
    for (const QWidget *widget = window; widget; widget = widget->parentWidget()) {
        if (widget->property(kTillWindow).toBool())
            return true;
    }
    return false;
}

bool runAction(QWidget *window, const std::function<void()> &action, const Undo &undo, bool quietWhenServerAway)
{
    const bool till = isTillWindow(window);
    // What another window would write while the till sells from its copy would go into
    // the copy and be lost at its next refresh.
    if (!till && SunucuBaglantisi::instance().yerelde()) {
        messages::warning(window,
                          QStringLiteral("Sunucuya ulaşılamıyor: bu işlem sunucu yanıt verince yapılabilir.\n\nKasa "
                                         "bu arada kendi yerel kopyasından satış yapıyor."),
                          QStringLiteral("Uyarı"));
        return false;
    }
    QString text;
    QString detail;
    try {
        action();
        return true;
    } catch (const DbError &error) {
        if (SunucuBaglantisi::instance().bildir(error, till)) {
            // The databases answer again from elsewhere: what was half done is undone and
            // the action runs there.
            undoAction(undo);
            // The whole action runs again; this recursion repeats for as long as bildir keeps
            // returning true.
            return runAction(window, action, undo, quietWhenServerAway);
        }
        // In quiet mode a lost connection is only logged and undone, and no message box is shown.
        if (quietWhenServerAway && error.isConnectionLost()) {
            qCWarning(lcAction) << "server away:" << error.message();
            undoAction(undo);
            return false;
        }
        text = error.userText();
        detail = error.message();
        if (!error.sql().isEmpty())
            detail += QStringLiteral("\n\n") + error.sql();
    } catch (const AppError &error) {
        text = error.text();
        detail = error.detail();
    } catch (const std::overflow_error &error) {
        text = QStringLiteral("Sayı bu işlem için çok büyük; işlem yapılmadı.");
        detail = QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        text = QStringLiteral("Beklenmeyen bir hata oluştu; işlem yapılmadı.");
        detail = QString::fromUtf8(error.what());
    }
    qCWarning(lcAction) << text << detail;
    // Undoing before the message box means the window already shows the restored data while the
    // message is open.
    undoAction(undo);
    messages::error(window, text, QStringLiteral("Uyarı"), detail);
    return false;
}

} // namespace kasiva
