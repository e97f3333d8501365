#pragma once

#include <QString>

// User passwords and remembered-login tokens are kept only as Argon2id hashes.
namespace kasiva::password {

// A self-describing hash string ("$argon2id$..."), different for every call.
QString hash(const QString &secret);
// True when secret matches the stored hash; an empty or malformed hash never matches.
bool verify(const QString &secret, const QString &storedHash);
// A fresh random token for the remembered login, as hex text.
QString randomToken();

} // namespace kasiva::password
