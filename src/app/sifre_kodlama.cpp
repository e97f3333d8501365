/*
 * Turns text into characters from a 64-character alphabet and back: Sifre_Kodla packs UTF-8 bytes
 * into six-bit indices, and Sifre_Coz unpacks six bits per character into bytes.
 */
#include "sifre_kodlama.h"

#include <cstring>

namespace kasiva {

namespace {

// Safe in an INI value: no blanks, "=", ";", "[" or quotes.
constexpr char kAlphabet[] = "Kq7xRm2ZcW9bTfLp4NsGv8hDj0YaEu5QkH1rBnXe6CgMt3PwVyAi_ozJFdUlS-IO";
// 65 includes the closing null.
static_assert(sizeof kAlphabet == 65, "the alphabet has 64 characters");

} // namespace

QString Sifre_Kodla(const QString &text)
{
    QString result;
    quint32 accumulator = 0;
    int bits = 0;
    for (const char byte : text.toUtf8()) {
        // One byte of 65: index 65>>2 = 16, leaving bits 2, value 1.
        accumulator = accumulator * 256 + quint8(byte);
        bits += 8;
        while (bits > 5) {
            bits -= 6;
            result += QLatin1Char(kAlphabet[accumulator >> bits]);
            accumulator &= (1u << bits) - 1;
        }
    }
    // Leftover bits are padded on the right: 1<<4 = 16, giving two characters.
    if (bits > 0)
        result += QLatin1Char(kAlphabet[accumulator << (6 - bits)]);
    return result;
}

QString Sifre_Coz(const QString &stored)
{
    QByteArray bytes;
    quint32 accumulator = 0;
    int bits = 0;
    for (const QChar c : stored) {
        // Null is excluded because strchr would match the terminator.
        const char *found = c.unicode() < 128 && c.unicode() > 0 ? std::strchr(kAlphabet, char(c.unicode())) : nullptr;
        if (!found)
            break;
        accumulator = accumulator * 64 + quint32(found - kAlphabet);
        bits += 6;
        if (bits > 7) {
            bits -= 8;
            bytes += char((accumulator >> bits) % 256);
            accumulator &= (1u << bits) - 1;
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace kasiva
