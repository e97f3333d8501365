#pragma once

#include "decimal.h"

#include <QComboBox>
#include <QVariant>

#include <optional>

namespace kasiva {

// A product's VAT rate as the sale lines read its text (the database's KDV_ORANI): "20",
// "%8", "8 %", "1,5", "18.00"; blanks are ignored and a comma is the decimal point. A
// rate is 0 to 100 with at most two decimals; anything else, the empty text included,
// is no rate (nullopt).
std::optional<Decimal> kdvOraniOku(const QString &text);

// The rate as STOK.KDV keeps it: "20", "1,5", without trailing zeros.
QString kdvOraniMetni(const Decimal &rate);

// "KDV Oranı": an editable drop-down offering the rates in use (0, 1, 10 and 20 per cent)
// that also takes a typed rate. Shows a stored text as it is, readable or not, so that
// a text the sale lines cannot read is seen and corrected.
class KdvOraniKutusu : public QComboBox {
    Q_OBJECT

public:
    explicit KdvOraniKutusu(QWidget *parent = nullptr);

    // A product's KDV text or a rate in per cent; null empties the box.
    void setValue(const QVariant &value);
    QString text() const;
    bool isEmpty() const { return text().isEmpty(); }
    // The rate typed or chosen; nullopt when the box is empty or cannot be read.
    std::optional<Decimal> rate() const { return kdvOraniOku(text()); }
};

} // namespace kasiva
