/*
 * Gives one window its own transaction: the constructor adopts each dataset, adopt closes it,
 * remembers its former transaction and moves it onto the session. save and cancel use retaining
 * commit and rollback, which keep the datasets open. The destructor drops pending edits, closes
 * and returns each dataset, then rolls back whatever was not saved.
 */
#include "edit_session.h"

#include "dataset.h"
#include "db_error.h"

namespace kasiva {

EditSession::EditSession(Database &database, const QString &name, std::initializer_list<Dataset *> datasets)
    : m_transaction(&database, name)
{
    for (Dataset *dataset : datasets)
        adopt(dataset);
}

EditSession::~EditSession()
{
    // QPointer turns a dataset deleted during the session into null, and it is skipped.
    for (const Borrowed &borrowed : std::as_const(m_borrowed)) {
        if (!borrowed.dataset)
            continue;
        if (borrowed.dataset->state() == Dataset::State::Edit || borrowed.dataset->state() == Dataset::State::Insert)
            borrowed.dataset->cancel();
        borrowed.dataset->close();
        // A dataset whose former transaction is gone stays closed on no restored transaction.
        if (borrowed.home)
            borrowed.dataset->setTransaction(borrowed.home);
    }
    // Errors from the rollback are caught, so the destructor never throws.
    try {
        m_transaction.rollback();
    } catch (const DbError &) {
        // The transaction object releases the handle; the engine drops the work with it.
    }
}

void EditSession::adopt(Dataset *dataset)
{
    if (dataset->isOpen())
        dataset->close();
    m_borrowed.append({dataset, dataset->transaction()});
    dataset->setTransaction(&m_transaction);
}

void EditSession::save()
{
    m_transaction.commitRetaining();
}

void EditSession::cancel()
{
    m_transaction.rollbackRetaining();
}

} // namespace kasiva
