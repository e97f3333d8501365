#pragma once

#include "decimal.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace kasiva {

// A box for a money amount or a quantity: shows its value with a display pattern
// (such as the quantity format of the data module, which may change at run time).
// What the cashier types is read one way only: digits, an optional minus sign and a
// single "." or "," as the decimal separator, never as grouping. A keystroke that
// would make anything else, or more digits than the columns behind the box can
// hold, is refused with a message and the box keeps what it had.
class NumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberEdit(QWidget *parent = nullptr);

    void setPattern(std::function<QString()> pattern);
    // The most digits before and after the separator (NUMERIC(18,4): 14 and 4).
    void setLimits(int integerDigits, int decimals);
    // nullopt when the box is empty.
    std::optional<Decimal> value() const;
    void setValue(const Decimal &value);
    // Shows the current value again with the current pattern.
    void reformat();

    // Reads typed text: nullopt unless it is a plain number with at most the given digits.
    static std::optional<Decimal> parseTyped(const QString &text, int integerDigits, int decimals);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void edited(const QString &text);
    bool acceptable(const QString &text) const;

    std::function<QString()> m_pattern;
    int m_integerDigits = 14;
    int m_decimals = 4;
    // The value last set and the text that shows it (grouped), and the last text accepted.
    std::optional<Decimal> m_value;
    QString m_shown;
    QString m_accepted;
};

} // namespace kasiva
