#include "number_edit.h"

#include "number_format.h"

#include <QRegularExpressionValidator>

namespace kasiva {

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9.,]* ?$")), this));
}

void NumberEdit::setPattern(std::function<QString()> pattern)
{
    m_pattern = std::move(pattern);
    reformat();
}

std::optional<Decimal> NumberEdit::value() const
{
    return numbers::parse(text());
}

void NumberEdit::setValue(const Decimal &value)
{
    setText(m_pattern ? numbers::format(value, m_pattern()) : value.toString());
}

void NumberEdit::setValue(double value)
{
    setValue(Decimal::fromDouble(value, 9));
}

void NumberEdit::reformat()
{
    if (const auto current = value())
        setValue(*current);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    reformat();
    QLineEdit::focusOutEvent(event);
}

} // namespace kasiva
