/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string functions and makes random hex
 * tokens. Each entry point first runs initialise, which calls sodium_init once per process.
 */
#include "password.h"

#include "db_error.h"

#include <sodium.h>

namespace kasiva::password {

namespace {

void initialise()
{
    // The result of the first sodium_init is kept, so a failed start throws on every later call
    // too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
}

} // namespace

QString hash(const QString &secret)
{
    initialise();
    const QByteArray bytes = secret.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login takes a fraction of a second, as a till needs.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("Şifre özeti için bellek yetmedi."));
    // crypto_pwhash_str leaves a NUL-terminated ASCII string in out, which fromLatin1 reads up to
    // the terminator.
    return QString::fromLatin1(out);
}

bool verify(const QString &secret, const QString &storedHash)
{
    initialise();
    const QByteArray stored = storedHash.toLatin1();
    // The stored string and its terminator must fit in crypto_pwhash_STRBYTES, so longer text is
    // rejected before libsodium sees it.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = secret.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
        == 0;
}

QString randomToken()
{
    initialise();
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // 32 random bytes give 64 hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), sizeof raw).toHex());
}

} // namespace kasiva::password
