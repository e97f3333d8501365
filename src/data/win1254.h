#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace kasiva {

// Windows-1254 (Turkish Windows), the character set of the databases: Latin-1 but for
// 0x80-0x9F (typographic signs) and six Turkish letters. The character of a byte; U+FFFD
// for the five bytes the set leaves unused.
inline char16_t win1254Harfi(quint8 byte)
{
    static constexpr char16_t high[32]
        = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
           0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};
    switch (byte) {
    case 0xD0:
        return u'Ğ';
    case 0xDD:
        return u'İ';
    case 0xDE:
        return u'Ş';
    case 0xF0:
        return u'ğ';
    case 0xFD:
        return u'ı';
    case 0xFE:
        return u'ş';
    default:
        return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
    }
}

// The names and barcodes of STOK are WIN1254 columns: a text with a character outside that
// set (Arabic, Cyrillic, an emoji, the Icelandic Ð) cannot be stored or compared there, and
// the engine answers only with a transliteration error. Telling it before a statement runs
// lets the program say which text and which letters.
inline bool win1254Karakteri(char32_t c)
{
    if (c < 0x80)
        return true;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (char32_t(win1254Harfi(quint8(byte))) == c)
            return c != 0xFFFD;
    }
    return false;
}

// The characters of `text` WIN1254 cannot hold, each once, in their order; empty when
// the whole text can be stored.
inline QString win1254DisiKarakterler(QStringView text)
{
    QList<char32_t> disarida;
    for (const char32_t c : text.toUcs4()) {
        if (!win1254Karakteri(c) && !disarida.contains(c))
            disarida.append(c);
    }
    return QString::fromUcs4(disarida.constData(), disarida.size());
}

} // namespace kasiva
