#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The process-wide number, date and time forms: "." groups thousands, "," marks
// decimals, dates read 31.12.2024 and times 23:59:59.
namespace kasiva::formats {

inline const QString kShortDate = QStringLiteral("dd.MM.yyyy");
inline const QString kLongTime = QStringLiteral("HH:mm:ss");

// Makes the Turkish forms the default of every conversion in the process.
void applyProcessFormats();

QString dateText(const QDate &date);
QString timeText(const QTime &time);
// Invalid when the text is not a date or time in these forms.
QDate parseDate(const QString &text);
QTime parseTime(const QString &text);

} // namespace kasiva::formats
