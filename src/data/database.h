#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace kasiva {

class Transaction;
class Query;

// Where a database lies and how to log in. A path without a host ("/data/FIRMA.FDB")
// opens the file with the embedded engine; "host:/path" or "host/port:/path" goes to
// a Firebird server, which checks the user and password.
struct ConnectionParams {
    ConnectionParams() = default;
    explicit ConnectionParams(QString path, QString user = QStringLiteral("SYSDBA"), QString password = {})
        : path(std::move(path))
        , user(std::move(user))
        , password(std::move(password))
    {
    }

    QString path;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Seconds a server is given to answer the attach; 0 leaves the client's default.
    int connectTimeout = 0;

    bool isRemote() const;
};

struct CreateOptions {
    int pageSize = 8192;
    // Off only for throw-away test databases: the engine then need not flush every page.
    bool forcedWrites = true;
};

// One attachment to a Firebird database. Transactions and queries made on it are
// tracked, so closing the database commits open work (never rolls it back) and
// frees every statement before detaching.
class Database : public QObject {
    Q_OBJECT

public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void open(const ConnectionParams &params);
    void close();
    // Drops the attachment without asking the engine for anything it cannot do once the
    // connection is gone (open work is lost, as the server has already undone it), then
    // attaches again with the same parameters. Statements prepare again when next run and
    // datasets open again when next used. Throws when the database does not answer.
    void reattach();
    // Only the dropping half of reattach: afterwards the database is closed.
    void abandon();
    // Whether the database can be attached now (attached and detached at once).
    static bool answers(const ConnectionParams &params);
    bool isOpen() const { return m_attachment != nullptr; }
    const ConnectionParams &params() const { return m_params; }

    // Creates an empty database (dialect 3, default character set WIN1254); fails if
    // the file exists. The new database is not left attached.
    static void create(const ConnectionParams &params, const CreateOptions &options = {});

    // Runs a DDL script statement by statement, committing after each.
    void executeScript(const QString &script);

    // Next value of a generator (GEN_ID(name, step)); the name must be an identifier.
    qint64 generatorValue(const QString &generator, int step = 1);

    Firebird::IAttachment *attachment() const;

Q_SIGNALS:
    void aboutToClose();

private:
    friend class Transaction;
    friend class Query;
    void addTransaction(Transaction *t) { m_transactions.push_back(t); }
    void removeTransaction(Transaction *t);
    void addQuery(Query *q) { m_queries.push_back(q); }
    void removeQuery(Query *q);
    Transaction &internalTransaction();

    ConnectionParams m_params;
    Firebird::IAttachment *m_attachment = nullptr;
    std::vector<Transaction *> m_transactions;
    std::vector<Query *> m_queries;
    Transaction *m_internal = nullptr;
    std::unordered_map<QString, std::unique_ptr<Query>> m_generatorQueries;
};

} // namespace kasiva
