#pragma once

#include <QString>
#include <QVariant>

namespace kasiva {

class Transaction;

// Sets a user's password: stores only its hash, and ends any remembered login of the
// user, whose token was issued for the old password.
void setUserPassword(Transaction &transaction, const QVariant &userId, const QString &newPassword);

} // namespace kasiva
