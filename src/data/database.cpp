/*
 * Wraps one Firebird attachment. open builds a connection parameter block and attaches. close
 * tells listeners first, then frees the handles of the tracked queries, ends the tracked
 * transactions and finally detaches. Transactions and queries are kept in two lists through the
 * friend add and remove methods, so that close can reach them and the destructor can cut their
 * back pointers. Failures of the Firebird interface come back through fb::call or as FbException
 * and leave this file as DbError.
 */
#include "database.h"

#include "decimal.h"
#include "fb_api.h"
#include "query.h"
#include "sql_text.h"
#include "transaction.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kasiva {

namespace {

using Firebird::IXpbBuilder;

// Disposes of the builder when the scope ends, including when an insert call throws.
class XpbHolder {
public:
    explicit XpbHolder(IXpbBuilder *builder)
        : m_builder(builder)
    {
    }
    ~XpbHolder() { m_builder->dispose(); }
    IXpbBuilder *operator->() const { return m_builder; }

private:
    IXpbBuilder *m_builder;
};

void addConnectionItems(Firebird::ThrowStatusWrapper *status, IXpbBuilder *dpb, const ConnectionParams &params)
{
    dpb->insertString(status, isc_dpb_user_name, params.user.toUtf8().constData());
    // An empty password is left out of the block rather than sent as an empty string.
    if (!params.password.isEmpty())
        dpb->insertString(status, isc_dpb_password, params.password.toUtf8().constData());
    // Turkish text travels as UTF-8; the database stores it as WIN1254.
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(status, isc_dpb_sql_dialect, 3);
    // A local path is opened only through the Engine12 provider, the embedded engine, and not
    // through the remote provider.
    if (!params.isRemote())
        dpb->insertString(status, isc_dpb_config, "Providers=Engine12");
    if (params.connectTimeout > 0)
        dpb->insertInt(status, isc_dpb_connect_timeout, params.connectTimeout);
}

} // namespace

bool ConnectionParams::isRemote() const
{
    // "host:/path" or "host/port:/path"; a one-letter prefix would be a drive letter.
    static const QRegularExpression remote(QStringLiteral("^[^/:]{2,}(/\\d+)?:"));
    return remote.match(path).hasMatch();
}

Database::Database(QObject *parent)
    : QObject(parent)
{
    Decimal::registerMetaType();
}

Database::~Database()
{
    // close can throw from detach, and a destructor must not let that escape.
    try {
        close();
    } catch (const DbError &) {
        // A failure while detaching at program end has nobody left to report to.
    }
    // Transactions and queries may outlive this object (children are deleted after
    // the members are gone): cut their link so they do not reach back into it.
    for (Transaction *transaction : m_transactions)
        transaction->m_database = nullptr;
    for (Query *query : m_queries)
        query->m_database = nullptr;
}

void Database::open(const ConnectionParams &params)
{
    // Opening again first closes the current attachment, which commits its open work.
    close();
    m_params = params;
    const QByteArray path = params.path.toUtf8();
    m_attachment = fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        XpbHolder dpb(fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0));
        addConnectionItems(status, dpb.operator->(), params);
        return fb::provider()->attachDatabase(status, path.constData(), dpb->getBufferLength(status),
                                              dpb->getBuffer(status));
    });
}

void Database::close()
{
    if (!m_attachment)
        return;
    Q_EMIT aboutToClose();
    // Statement handles are freed before the transactions end, while the attachment is still
    // usable.
    for (Query *query : m_queries)
        query->releaseHandles();
    // Closing a connection commits its open work, as the program has always done.
    for (Transaction *transaction : m_transactions)
        transaction->finishOnClose();
    // The pointer is cleared before detaching, so a failed detach still leaves the object closed,
    // and a later close returns at once.
    Firebird::IAttachment *attachment = m_attachment;
    m_attachment = nullptr;
    fb::Status status;
    try {
        attachment->detach(&status);
    } catch (const Firebird::FbException &e) {
        // On failure the interface is released here, so it is not kept alive while the error
        // travels up.
        attachment->release();
        throw DbError::fromStatus(e.getStatus(), QString());
    }
}

void Database::abandon()
{
    try {
        close();
    } catch (const DbError &) {
        // A dead connection cannot detach; its handles are released all the same.
    }
}

bool Database::answers(const ConnectionParams &params)
{
    try {
        // A separate attachment: the probe never touches any Database that is already open.
        Database probe;
        probe.open(params);
        probe.close();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void Database::reattach()
{
    const ConnectionParams params = m_params;
    abandon();
    open(params);
}

void Database::create(const ConnectionParams &params, const CreateOptions &options)
{
    // Only a local path is checked beforehand; for a server path the check is left to
    // createDatabase.
    if (!params.isRemote() && QFileInfo::exists(params.path))
        throw DbError(QStringLiteral("Veritabanı dosyası zaten var: %1").arg(params.path));
    const QByteArray path = params.path.toUtf8();
    fb::call(QString(), [&](Firebird::ThrowStatusWrapper *status) {
        XpbHolder dpb(fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0));
        addConnectionItems(status, dpb.operator->(), params);
        dpb->insertInt(status, isc_dpb_page_size, options.pageSize);
        dpb->insertString(status, isc_dpb_set_db_charset, "WIN1254");
        dpb->insertInt(status, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        Firebird::IAttachment *attachment = fb::provider()->createDatabase(
            status, path.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
        attachment->detach(status);
    });
}

void Database::executeScript(const QString &script)
{
    Transaction &transaction = internalTransaction();
    // Each statement is committed before the next one runs, so a failure leaves the earlier
    // statements in place.
    for (const QString &statement : sql::splitScript(script)) {
        const QByteArray text = statement.toUtf8();
        fb::call(statement, [&](Firebird::ThrowStatusWrapper *status) {
            // Dialect 3 with no input or output messages: script statements take no parameters and
            // return no rows.
            attachment()->execute(status, transaction.handle(), 0, text.constData(), 3, nullptr, nullptr, nullptr,
                                  nullptr);
        });
        transaction.commit();
    }
}

qint64 Database::generatorValue(const QString &generator, int step)
{
    if (!sql::isIdentifier(generator))
        throw DbError(QStringLiteral("Geçersiz sayaç adı: %1").arg(generator));
    // Prepared once per generator and step: new rows take keys at every scan.
    const QString sql = QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step);
    // The SQL text is the key, so gen_id(G, 1) and gen_id(G, 10) are two cached statements, both
    // on the internal transaction.
    auto &query = m_generatorQueries[sql];
    if (!query)
        query = std::make_unique<Query>(&internalTransaction(), sql);
    query->execute();
    // A result with no row gives 0.
    const qint64 value = query->next() ? query->value(0).toLongLong() : 0;
    query->close();
    return value;
}

Firebird::IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    return m_attachment;
}

void Database::removeTransaction(Transaction *t)
{
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), t), m_transactions.end());
}

void Database::removeQuery(Query *q)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

Transaction &Database::internalTransaction()
{
    // Created on first use as a child of this database; executeScript and generatorValue share it.
    if (!m_internal)
        m_internal = new Transaction(this, QStringLiteral("internal"), this);
    return *m_internal;
}

} // namespace kasiva
