#pragma once

#include <QString>

namespace kasiva::ean13 {

// The check digit the EAN family (EAN-13, EAN-8, scale barcodes) puts after these digits:
// weights 3 and 1 from the right, the sum made up to ten. -1 unless they are all digits.
int gtinCheckDigit(const QString &digits);
// True for digits whose last one is the check digit of the others.
bool hasValidCheckDigit(const QString &code);
// The check digit of the first twelve digits of an EAN-13 code; -1 when they are not twelve digits.
int checkDigit(const QString &twelveDigits);
// The twelve digits followed by their check digit (empty when they are not twelve digits).
QString complete(const QString &twelveDigits);
// True for thirteen digits whose last one is the right check digit.
bool isValid(const QString &code);

} // namespace kasiva::ean13
