#pragma once

#include <QString>

namespace kasiva {

// The encoding of the remembered login's secret in Acilis.ini: the text's bytes
// regrouped six bits at a time over the program's own 64-character alphabet.
// Characters are taken as their UTF-8 bytes, so every text survives the round trip
// (for plain ASCII this is the same as taking character codes).
QString Sifre_Kodla(const QString &text);
// The reverse; decoding stops at the first character outside the alphabet.
QString Sifre_Coz(const QString &stored);

} // namespace kasiva
