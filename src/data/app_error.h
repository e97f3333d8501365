#pragma once

#include <QString>

#include <stdexcept>

namespace kasiva {

// An error of the program's own rules (a value out of range, a file that cannot be
// read), already worded for the user in Turkish. The action that raised it is
// undone and the text shown, as with a database error.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text, const QString &detail = {})
        : std::runtime_error(text.toStdString())
        , m_text(text)
        , m_detail(detail)
    {
    }

    const QString &text() const { return m_text; }
    const QString &detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

} // namespace kasiva
