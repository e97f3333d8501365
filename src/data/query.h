#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

#include <firebird/Interface.h>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace kasiva {

class Database;
class Transaction;

// A prepared statement with named parameters (:NAME), bound by name, on one
// transaction. Values come back as QVariant: integers, Decimal for NUMERIC and
// DECIMAL (exact), double, QString, QDate, QTime, QDateTime, QByteArray for binary
// BLOBs and QString for text BLOBs; an invalid QVariant is NULL.
class Query {
public:
    explicit Query(Transaction *transaction, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Transaction *transaction() const { return m_transaction; }
    void setTransaction(Transaction *transaction);

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    const QStringList &paramNames() const;
    bool hasParam(const QString &name) const;

    // Binds a value to every occurrence of :name. A QVariant without value binds NULL.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    // Runs the statement. A select opens a cursor read with next(); other statements
    // run to the end, and those returning one row (RETURNING, EXECUTE PROCEDURE)
    // leave it as the current row.
    void execute();
    bool next();
    void close();
    bool isActive() const { return m_cursor != nullptr; }
    int rowsAffected() const { return m_rowsAffected; }

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const;
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    const QVector<QVariant> &row() const { return m_row; }

    // execute() with these values bound; gives the number of rows it changed.
    int run(const QVariantHash &params);

    // Runs a statement and returns the first column of its first row (NULL if none).
    static QVariant scalar(Transaction *transaction, const QString &sql, const QVariantHash &params = {});
    // Runs a statement that returns no rows; gives the number of rows it changed.
    static int exec(Transaction *transaction, const QString &sql, const QVariantHash &params = {});

private:
    friend class Database;
    void prepare();
    void releaseHandles();
    void readRow(const unsigned char *buffer);
    QVariant readBlob(ISC_QUAD id, bool text);
    QByteArray buildInput(Firebird::IMessageMetadata **metadata);

    struct Column {
        unsigned type;
        int subType;
        int scale;
        unsigned charset;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };

    Transaction *m_transaction;
    Database *m_database;
    QString m_sql;
    QStringList m_names;
    QByteArray m_positional;
    QHash<QString, QVariant> m_params;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    QByteArray m_outBuffer;
    QStringList m_columns;
    std::vector<Column> m_layout;
    QVector<QVariant> m_row;
    unsigned m_type = 0;
    int m_rowsAffected = 0;
    bool m_pendingRow = false;
};

} // namespace kasiva
