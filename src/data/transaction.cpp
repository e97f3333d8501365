#include "transaction.h"

#include "database.h"
#include "fb_api.h"
#include "query.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace kasiva {

Transaction::Transaction(Database *database, const QString &name, QObject *parent)
    : QObject(parent)
    , m_database(database)
{
    setObjectName(name);
    m_database->addTransaction(this);
}

Transaction::Transaction(Database *database, const QString &name, Mode mode, QObject *parent)
    : Transaction(database, name, parent)
{
    m_mode = mode;
}

Transaction::~Transaction()
{
    if (m_database)
        m_database->removeTransaction(this);
    // A transaction object that goes away with work still open was left by an error (or
    // forgotten): its work was never confirmed, so it is undone. Only closing the
    // connection commits (finishOnClose).
    finish(false);
}

void Transaction::start()
{
    if (m_handle)
        return;
    m_handle = fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IXpbBuilder *tpb = fb::util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(status, m_mode == Mode::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(status, isc_tpb_read_committed);
        tpb->insertTag(status, isc_tpb_rec_version);
        if (m_lockTimeout > 0) {
            tpb->insertTag(status, isc_tpb_wait);
            tpb->insertInt(status, isc_tpb_lock_timeout, m_lockTimeout);
        } else {
            tpb->insertTag(status, isc_tpb_nowait);
        }
        Firebird::ITransaction *handle
            = m_database->attachment()->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
        tpb->dispose();
        return handle;
    });
}

Firebird::ITransaction *Transaction::handle()
{
    start();
    return m_handle;
}

Query &Transaction::kept(const QString &sql)
{
    std::unique_ptr<Query> &query = m_kept[sql];
    if (!query)
        query = std::make_unique<Query>(this, sql);
    return *query;
}

void Transaction::commit()
{
    end(true);
}

void Transaction::rollback()
{
    end(false);
}

void Transaction::commitRetaining()
{
    if (!m_handle || !m_pending)
        return;
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) { m_handle->commitRetaining(status); });
    m_pending = false;
    Q_EMIT committed();
}

namespace {

// The thread that commits while the screen paints, kept for the program's life so that a
// commit does not wait for a thread to start. Jobs run one after another, in order.
class CommitThread {
public:
    static CommitThread &instance()
    {
        static CommitThread thread;
        return thread;
    }

    std::future<void> run(std::function<void()> job)
    {
        std::packaged_task<void()> task(std::move(job));
        std::future<void> done = task.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
        return done;
    }

    ~CommitThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    CommitThread()
        : m_thread([this] { loop(); })
    {
    }

    void loop()
    {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_tasks.empty() || m_stop; });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

void Transaction::commitRetainingWhile(const std::function<void()> &meanwhile)
{
    if (!m_handle || !m_pending) {
        meanwhile();
        return;
    }
    Firebird::ITransaction *handle = m_handle;
    std::future<void> committed = CommitThread::instance().run([handle] {
        fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) { handle->commitRetaining(status); });
    });
    std::exception_ptr failed;
    try {
        meanwhile();
    } catch (...) {
        failed = std::current_exception();
    }
    // The commit's own failure comes first: the work is not stored.
    committed.get();
    m_pending = false;
    Q_EMIT this->committed();
    if (failed)
        std::rethrow_exception(failed);
}

void Transaction::rollbackRetaining()
{
    if (!m_handle || !m_pending)
        return;
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) { m_handle->rollbackRetaining(status); });
    m_pending = false;
    Q_EMIT rolledBack();
}

void Transaction::end(bool commitWork)
{
    if (!m_handle)
        return;
    Q_EMIT aboutToEnd();
    // On failure the interface stays valid and the transaction active, so the
    // caller can still roll it back.
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        if (commitWork)
            m_handle->commit(status);
        else
            m_handle->rollback(status);
    });
    m_handle = nullptr;
    m_pending = false;
    if (commitWork)
        Q_EMIT committed();
    else
        Q_EMIT rolledBack();
}

void Transaction::finishOnClose()
{
    finish(true);
}

void Transaction::finish(bool commitWork)
{
    if (!m_handle)
        return;
    try {
        end(commitWork);
    } catch (const DbError &) {
        // The attachment or this object is going away; the engine undoes what could not be
        // committed.
        m_handle->release();
        m_handle = nullptr;
    }
}

TransactionGuard::TransactionGuard(Transaction &transaction)
    : m_transaction(transaction)
{
    m_transaction.start();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_transaction.rollbackRetaining();
    } catch (const DbError &) {
        // Nothing more can be done here; the engine discards the work with the transaction.
    }
}

void TransactionGuard::commit()
{
    m_transaction.commitRetaining();
    m_done = true;
}

void TransactionGuard::commitFully()
{
    m_transaction.commit();
    m_done = true;
}

void TransactionGuard::rollbackFully()
{
    m_transaction.rollback();
    m_done = true;
}

} // namespace kasiva
