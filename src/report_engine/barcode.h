#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace kasiva::reports {

// Human-readable digits of a barcode, placed by the symbology's own rules (the
// first EAN-13 digit stands left of the bars).
struct BarcodeText {
    QString text;
    QPointF baseline; // anchor on the baseline, mm
    Qt::AlignmentFlag align = Qt::AlignHCenter; // of the text around the anchor
    double size = 3; // font height, mm
};

struct BarcodeDrawing {
    QList<QRectF> bars; // dark modules, mm, relative to the item's box
    QList<BarcodeText> texts;
    QString error; // Turkish reason when the value cannot be encoded
};

// Symbologies the templates name: EAN13, EAN8, CODE128, QR, or AUTO (EAN-13 for 13
// digits with a right check digit, EAN-8 for 8 such digits, Code 128 otherwise, so that
// the scanner reads back the value as it is). Empty when unknown.
QString normalisedBarcodeType(const QString &type, const QString &value);

// Lays the symbol into a box of the given size: linear codes stretch their bars to
// the box, QR codes stay square and centred. An empty value or one the symbology
// refuses (a wrong EAN check digit, Ğ or Ş in Code 128) gives an error, never bars.
BarcodeDrawing drawBarcode(const QString &type, const QString &value, const QSizeF &size, bool showText);

} // namespace kasiva::reports
