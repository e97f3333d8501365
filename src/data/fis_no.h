#pragma once

#include <QString>

namespace kasiva {

// The successor of a receipt number. Walking from the last character: "9" becomes "0"
// and carries, a digit below 9 steps up and stops; "Z" becomes "A" and carries, a
// capital letter below Z steps up and stops; any other character takes the next
// character code and stops. When everything carried the text keeps its length
// ("999999" gives "000000"); an empty code gives an empty result.
QString Sonraki_No(const QString &code);

} // namespace kasiva
