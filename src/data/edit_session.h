#pragma once

#include "transaction.h"

#include <QList>
#include <QPointer>

#include <initializer_list>

namespace kasiva {

class Database;
class Dataset;

// The own transaction of one editing window. The window's datasets move onto it for
// the session's life, so that the window's save commits only its own work and its
// cancel undoes only its own work, whatever other windows have open at the same time.
// Leaving the session rolls back what was not saved and returns the datasets, closed,
// to the transactions they came from.
class EditSession {
public:
    EditSession(Database &database, const QString &name, std::initializer_list<Dataset *> datasets = {});
    ~EditSession();
    EditSession(const EditSession &) = delete;
    EditSession &operator=(const EditSession &) = delete;

    Transaction &transaction() { return m_transaction; }
    // Takes another dataset onto the session (closing it first when it is open).
    void adopt(Dataset *dataset);

    // "Kaydet": publishes the session's work and keeps its datasets open.
    void save();
    // "İptal": undoes the session's unsaved work; open datasets stay open.
    void cancel();

private:
    struct Borrowed {
        QPointer<Dataset> dataset;
        QPointer<Transaction> home;
    };

    Transaction m_transaction;
    QList<Borrowed> m_borrowed;
};

} // namespace kasiva
