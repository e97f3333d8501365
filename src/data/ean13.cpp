/*
 * EAN check digits: gtinCheckDigit weights any run of digits from the right, and the EAN-13
 * helpers check the length and build on it.
 */
#include "ean13.h"

namespace kasiva::ean13 {

int gtinCheckDigit(const QString &digits)
{
    if (digits.isEmpty())
        return -1;
    int sum = 0;
    int weight = 3;
    // The weight swaps between 3 and 1 through 4 - weight. Example: "123" sums 3*3 + 2*1 + 1*3 =
    // 14.
    for (qsizetype i = digits.size() - 1; i >= 0; --i, weight = 4 - weight) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        sum += (c.unicode() - '0') * weight;
    }
    // The outer modulo turns a sum that is already a multiple of ten into 0 rather than 10. For 14
    // this gives 6.
    return (10 - sum % 10) % 10;
}

bool hasValidCheckDigit(const QString &code)
{
    if (code.size() < 2)
        return false;
    const int digit = gtinCheckDigit(code.left(code.size() - 1));
    return digit >= 0 && code.back() == QChar(u'0' + digit);
}

int checkDigit(const QString &twelveDigits)
{
    return twelveDigits.size() == 12 ? gtinCheckDigit(twelveDigits) : -1;
}

QString complete(const QString &twelveDigits)
{
    const int digit = checkDigit(twelveDigits);
    return digit < 0 ? QString() : twelveDigits + QChar(u'0' + digit);
}

bool isValid(const QString &code)
{
    // complete returns empty for anything but twelve digits, so a code with a non-digit can never
    // match.
    return code.size() == 13 && complete(code.left(12)) == code;
}

} // namespace kasiva::ean13
