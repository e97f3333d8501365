/*
 * Stores the hash of a user's new password in KULLANICI and clears ANIMSA_OZET, in one statement
 * in the caller's transaction.
 */
#include "user_accounts.h"

#include "password.h"
#include "query.h"

namespace kasiva {

void setUserPassword(Transaction &transaction, const QVariant &userId, const QString &newPassword)
{
    // An empty password binds a null QString instead of a hash.
    Query::exec(&transaction, QStringLiteral("update KULLANICI set SIFRE = :SIFRE, ANIMSA_OZET = null where ID = :ID"),
                {{QStringLiteral("SIFRE"), newPassword.isEmpty() ? QString() : password::hash(newPassword)},
                 {QStringLiteral("ID"), userId}});
}

} // namespace kasiva
