/*
 * Advances a code like an odometer from its last character: 9 becomes 0 and Z becomes A, carrying
 * left, and any other character steps up one, so "A09" gives "A10".
 */
#include "fis_no.h"

namespace kasiva {

QString Sonraki_No(const QString &code)
{
    QString result = code;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar c = result.at(i);
        if (c == u'9') {
            result[i] = u'0';
        } else if (c == u'Z') {
            result[i] = u'A';
        } else {
            result[i] = QChar(char16_t(c.unicode() + 1));
            break;
        }
    }
    return result;
}

} // namespace kasiva
