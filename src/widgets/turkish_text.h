#pragma once

#include <QString>

class QLineEdit;

namespace kasiva {

// Upper case by Turkish rules: i becomes İ, ı becomes I.
QString turkishUpper(const QString &text);
// Letters typed into the box become capitals by Turkish rules, as on a till whose
// Caps Lock is always on.
void typeCapitals(QLineEdit *edit);

} // namespace kasiva
