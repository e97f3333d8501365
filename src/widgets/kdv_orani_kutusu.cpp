/*
 * Reads VAT rate texts into two-decimal Decimal values, writes rates back as text, and provides an
 * editable drop-down that shows a stored text as it is while rate() parses it.
 */
#include "kdv_orani_kutusu.h"

#include "number_format.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace kasiva {

namespace {

// STOK.KDV is VARCHAR(10).
constexpr int kMetinUzunlugu = 10;

} // namespace

std::optional<Decimal> kdvOraniOku(const QString &text)
{
    QString t = text;
    t.remove(u' ');
    t.replace(u',', u'.');
    if (t.startsWith(u'%'))
        t.remove(0, 1);
    else if (t.endsWith(u'%'))
        t.chop(1);
    // One to three whole digits and at most two decimals; e.g. "%1,5" becomes "1.5" and then 1.50,
    // and a trailing "12." is accepted and chopped.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}([.][0-9]{0,2})?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    if (t.endsWith(u'.'))
        t.chop(1);
    const auto rate = Decimal::fromString(t);
    // 100 itself is accepted; 100.5 or 999 is rejected.
    if (!rate || Decimal(100, 0) < *rate)
        return std::nullopt;
    return rate->rescaled(2);
}

QString kdvOraniMetni(const Decimal &rate)
{
    return numbers::format(rate, QStringLiteral("0.##"));
}

KdvOraniKutusu::KdvOraniKutusu(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (const char *rate : {"0", "1", "10", "20"})
        addItem(QLatin1String(rate));
    lineEdit()->setMaxLength(kMetinUzunlugu);
    setCurrentIndex(-1);
}

void KdvOraniKutusu::setValue(const QVariant &value)
{
    QString shown;
    if (value.userType() == qMetaTypeId<Decimal>())
        shown = kdvOraniMetni(value.value<Decimal>());
    else if (!value.isNull())
        shown = value.toString().trimmed();
    // Text not in the list gives index -1, so no item is selected while the text still shows.
    setCurrentIndex(findText(shown));
    setEditText(shown);
}

QString KdvOraniKutusu::text() const
{
    return currentText().trimmed();
}

} // namespace kasiva
