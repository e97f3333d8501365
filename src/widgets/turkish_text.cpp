/*
 * Upper-cases text by the Turkish locale, and rewrites each user edit of a line edit into those
 * capitals.
 */
#include "turkish_text.h"

#include <QLineEdit>
#include <QLocale>

namespace kasiva {

QString turkishUpper(const QString &text)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toUpper(text);
}

void typeCapitals(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = turkishUpper(text);
        if (upper == text)
            return;
        // setText moves the cursor to the end and emits no textEdited, so the handler does not
        // loop and the cursor is put back.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

} // namespace kasiva
