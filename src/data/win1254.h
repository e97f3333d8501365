#pragma once

#include <QString>
#include <QStringView>

namespace kasiva {

// The names and barcodes of STOK are WIN1254 columns (Turkish Windows): a text with a
// character outside that set (Arabic, Cyrillic, an emoji, the Icelandic Ð) cannot be
// stored or compared there, and the engine answers only with a transliteration error.
// Telling it before a statement runs lets the program say which text and which letters.
inline bool win1254Karakteri(char32_t c)
{
    if (c < 0x80)
        return true;
    switch (c) {
    // The Latin-1 places WIN1254 gives to the six Turkish letters.
    case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
        return false;
    case u'Ğ': case u'ğ': case u'İ': case u'ı': case u'Ş': case u'ş':
    // 0x80-0x9F: typographic signs instead of Latin-1's control codes.
    case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
    case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x2018: case 0x2019:
    case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014: case 0x02DC: case 0x2122:
    case 0x0161: case 0x203A: case 0x0153: case 0x0178:
        return true;
    default:
        return c >= 0xA0 && c <= 0xFF;
    }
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
