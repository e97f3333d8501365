/*
 * Keeps a line edit's text a plain decimal number while it is typed, and shows a stored value
 * through a display pattern. acceptable checks each edit against the digit limits; a refused edit
 * puts back the last accepted text and warns. value returns the stored Decimal while the box shows
 * exactly its formatted text, and parses the typed text otherwise. Losing focus reformats through
 * setValue.
 */
#include "number_edit.h"

#include "messages.h"
#include "number_format.h"

#include <QRegularExpression>

namespace kasiva {

namespace {

// What a box may hold while a number is being typed: "-", "2.", ",5" are steps on the way.
const QRegularExpression kTyping(QStringLiteral("^-?(\\d*)(?:[.,](\\d*))?$"));

} // namespace

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::edited);
}

void NumberEdit::setPattern(std::function<QString()> pattern)
{
    m_pattern = std::move(pattern);
    reformat();
}

void NumberEdit::setLimits(int integerDigits, int decimals)
{
    // Only later edits and reads use new limits; text already in the box is not checked again.
    m_integerDigits = integerDigits;
    m_decimals = decimals;
}

std::optional<Decimal> NumberEdit::parseTyped(const QString &text, int integerDigits, int decimals)
{
    const auto match = kTyping.match(text.trimmed());
    // "-", "." and an empty box match the pattern while typing, but with no digits on either side
    // they are no number. With limits 14 and 4, "12,5" gives captures "12" and "5" and is read as
    // "12.5".
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return std::nullopt;
    if (match.captured(1).size() > integerDigits || match.captured(2).size() > decimals)
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    return Decimal::fromString(plain);
}

bool NumberEdit::acceptable(const QString &text) const
{
    const auto match = kTyping.match(text.trimmed());
    return match.hasMatch() && match.captured(1).size() <= m_integerDigits && match.captured(2).size() <= m_decimals;
}

std::optional<Decimal> NumberEdit::value() const
{
    // The shown text may hold grouping that parseTyped would refuse, so while it is unchanged the
    // stored value is returned instead.
    if (!m_shown.isNull() && text() == m_shown)
        return m_value;
    return parseTyped(text(), m_integerDigits, m_decimals);
}

void NumberEdit::setValue(const Decimal &value)
{
    m_value = value;
    m_shown = m_pattern ? numbers::format(value, m_pattern()) : value.toString();
    m_accepted = m_shown;
    setText(m_shown);
}

void NumberEdit::reformat()
{
    if (const auto current = value())
        setValue(*current);
}

void NumberEdit::edited(const QString &text)
{
    // Editing the shown value (which may hold grouping) over the whole of it starts afresh.
    if (acceptable(text)) {
        m_accepted = text;
        return;
    }
    // The cursor is clamped because the restored text may be shorter than the refused one.
    const int cursor = cursorPosition();
    setText(m_accepted);
    setCursorPosition(qMin(cursor, int(m_accepted.size())));
    messages::warning(this,
                      QStringLiteral("Geçersiz sayı. Rakamlar ve ondalık ayırıcı olarak tek bir nokta ya da virgül "
                                     "girilebilir; en çok %1 tam ve %2 ondalık basamak.")
                          .arg(m_integerDigits)
                          .arg(m_decimals),
                      QStringLiteral("Uyarı"));
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    reformat();
    QLineEdit::focusOutEvent(event);
}

} // namespace kasiva
