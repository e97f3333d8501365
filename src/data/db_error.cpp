#include "db_error.h"

#include "fb_api.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace kasiva {

DbError::DbError(const QString &message, const QString &sql, long gdsCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_gdsCode(gdsCode)
{
}

DbError DbError::fromStatus(const Firebird::IStatus *status, const QString &sql)
{
    char buffer[2048];
    const unsigned length =
        fb::util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus *>(status));
    const intptr_t *errors = const_cast<Firebird::IStatus *>(status)->getErrors();
    const long code = (errors && errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    return DbError(QString::fromUtf8(buffer, int(length)).trimmed(), sql, code);
}

bool DbError::isLockConflict() const
{
    return m_gdsCode == isc_deadlock || m_gdsCode == isc_lock_conflict
        || m_gdsCode == isc_update_conflict;
}

} // namespace kasiva
