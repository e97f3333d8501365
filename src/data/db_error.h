#pragma once

#include <QString>

#include <stdexcept>

namespace Firebird {
class IStatus;
}

namespace kasiva {

// The one error type of the data layer: the server's message, its error code and
// the statement that failed. Windows let it reach the application's error display.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, const QString &sql = {}, long gdsCode = 0);

    static DbError fromStatus(const Firebird::IStatus *status, const QString &sql);

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    long gdsCode() const { return m_gdsCode; }
    // True when the error is a lock conflict with another transaction (NOWAIT).
    bool isLockConflict() const;

private:
    QString m_message;
    QString m_sql;
    long m_gdsCode;
};

} // namespace kasiva
