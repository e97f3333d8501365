#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace Firebird {
class IStatus;
}

namespace kasiva {

// The one error type of the data layer: the server's message, its error code and
// the statement that failed. Windows let it reach the application's error display.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sql = {}, long gdsCode = 0, QList<long> codes = {});

    static DbError fromStatus(const Firebird::IStatus *status, const QString &sql);

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    long gdsCode() const { return m_gdsCode; }
    // Every error code of the engine's status, the first one first.
    const QList<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_gdsCode == code || m_codes.contains(code); }
    // True when the error is a lock conflict with another transaction (NOWAIT).
    bool isLockConflict() const;
    // True when the connection to the server is gone (the server stopped, the network
    // failed): the attachment is dead and only a new one can go on.
    bool isConnectionLost() const;
    // True when a unique key or primary key already holds the value written.
    bool isDuplicate() const;
    // What happened and what to do, in one or two Turkish sentences for the user; the
    // engine's own text goes beside it as the detail.
    QString userText() const;

private:
    QString m_message;
    QString m_sql;
    long m_gdsCode;
    QList<long> m_codes;
};

} // namespace kasiva
