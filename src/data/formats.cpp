#include "formats.h"

#include <QLocale>

namespace kasiva::formats {

void applyProcessFormats()
{
    // The Turkish locale groups with "." and separates decimals with ",", as the program shows numbers.
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(turkish);
}

QString dateText(const QDate &date)
{
    return date.toString(kShortDate);
}

QString timeText(const QTime &time)
{
    return time.toString(kLongTime);
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), kShortDate);
}

QTime parseTime(const QString &text)
{
    return QTime::fromString(text.trimmed(), kLongTime);
}

} // namespace kasiva::formats
