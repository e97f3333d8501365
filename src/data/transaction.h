#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

namespace Firebird {
class ITransaction;
}

namespace kasiva {

class Database;
class Query;

// A read_committed, rec_version transaction. Writing ones are nowait unless given a
// lock timeout; read-only ones never hold back garbage collection of what they read.
// It starts on first use; the retaining forms publish or undo the work and keep the
// transaction, and with it its datasets' cursors, open.
class Transaction : public QObject {
    Q_OBJECT

public:
    enum class Mode { ReadWrite, ReadOnly };

    Transaction(Database *database, const QString &name, QObject *parent = nullptr);
    Transaction(Database *database, const QString &name, Mode mode, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_database; }
    Mode mode() const { return m_mode; }
    // Seconds a write waits for another transaction's lock before failing; 0 fails at once.
    // Takes effect at the next start.
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }
    void start();
    bool isActive() const { return m_handle != nullptr; }
    // True when a statement has written since the last commit or rollback. A retaining
    // commit or rollback of a transaction with nothing pending is skipped: with forced
    // writes on, each is a flush to disk for nothing.
    bool hasPendingWrites() const { return m_pending; }
    void noteWrite() { m_pending = true; }

    void commit();
    void commitRetaining();
    // commitRetaining() on a worker thread while `meanwhile` runs on this one: with forced
    // writes a commit waits for the disk, and the screen need not wait behind it to show
    // what was written. `meanwhile` must not use this database. A failed commit is thrown
    // once `meanwhile` has returned, the work still pending, as commitRetaining() leaves it.
    void commitRetainingWhile(const std::function<void()> &meanwhile);
    void rollback();
    void rollbackRetaining();

    // The running transaction; starts it when it is not active.
    Firebird::ITransaction *handle();

    // A statement this transaction runs again and again (a sale's posting): prepared on
    // first use and kept with the transaction across its commits, since preparing costs
    // as much as running it. Parameters stay bound from the last run.
    Query &kept(const QString &sql);

Q_SIGNALS:
    // Sent before a full commit or rollback: cursors still open on this transaction
    // read their remaining rows, since ending the transaction closes them.
    void aboutToEnd();
    void committed();
    void rolledBack();

private:
    friend class Database;
    void end(bool commitWork);
    // Called by the database while it closes: commits, or drops the handle if that fails.
    void finishOnClose();
    // Ends the transaction for good, committing or rolling back; a failure drops the handle.
    void finish(bool commitWork);

    Database *m_database;
    Mode m_mode = Mode::ReadWrite;
    int m_lockTimeout = 0;
    bool m_pending = false;
    Firebird::ITransaction *m_handle = nullptr;
    std::unordered_map<QString, std::unique_ptr<Query>> m_kept;
};

// Work that must be all or nothing: commit() at the end; leaving the scope without it
// rolls back (retaining, so datasets on the transaction stay usable).
class TransactionGuard {
public:
    explicit TransactionGuard(Transaction &transaction);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit(); // commit retaining
    void commitFully(); // full commit, for the quiet points that end old record versions
    // Ends the transaction undoing its work, for an action refused after it has read: what
    // it read is released at once, where the guard's own rollback would keep it open.
    void rollbackFully();

private:
    Transaction &m_transaction;
    bool m_done = false;
};

} // namespace kasiva
