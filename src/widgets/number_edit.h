#pragma once

#include "decimal.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace kasiva {

// A box for a money amount or a quantity: shows its value with a display pattern
// (such as the quantity format of the data module, which may change at run time),
// accepts digits, the Turkish separators and a minus sign, and keeps the formatted
// text also while editing.
class NumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberEdit(QWidget *parent = nullptr);

    void setPattern(std::function<QString()> pattern);
    // nullopt when the box is empty or holds no number.
    std::optional<Decimal> value() const;
    void setValue(const Decimal &value);
    void setValue(double value);
    // Shows the current value again with the current pattern.
    void reformat();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<QString()> m_pattern;
};

} // namespace kasiva
