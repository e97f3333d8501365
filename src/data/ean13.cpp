#include "ean13.h"

namespace kasiva::ean13 {

int checkDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12)
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelveDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        // Digits in even positions (counting from 1) weigh three.
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return (10 - sum % 10) % 10;
}

QString complete(const QString &twelveDigits)
{
    const int digit = checkDigit(twelveDigits);
    return digit < 0 ? QString() : twelveDigits + QChar(u'0' + digit);
}

bool isValid(const QString &code)
{
    return code.size() == 13 && complete(code.left(12)) == code;
}

} // namespace kasiva::ean13
