#include "barcode.h"

#include "ean13.h"

#include <zint.h>

#include <QSizeF>

#include <algorithm>
#include <memory>

namespace kasiva::reports {

namespace {

bool allDigits(const QString &value)
{
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString zintReason(int code, const QString &type)
{
    switch (code) {
    case ZINT_ERROR_TOO_LONG:
        return QStringLiteral("Barkod uzunluğu uygun değil");
    case ZINT_ERROR_INVALID_DATA:
        if (type == QLatin1String("CODE128"))
            return QStringLiteral("Code 128 yalnızca Latin-1 harflerini alır (Ğ, Ş, İ, ı olmaz)");
        if (type.startsWith(QLatin1String("EAN")))
            return QStringLiteral("EAN barkodu yalnızca rakam alır");
        return QStringLiteral("Barkodda kullanılamayan karakter var");
    case ZINT_ERROR_INVALID_CHECK:
        return QStringLiteral("EAN kontrol hanesi hatalı");
    default:
        return QStringLiteral("Barkod oluşturulamadı");
    }
}

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

QString normalisedBarcodeType(const QString &type, const QString &value)
{
    const QString name = type.trimmed().toUpper();
    if (name == QLatin1String("EAN13") || name == QLatin1String("EAN8") || name == QLatin1String("CODE128")
        || name == QLatin1String("QR"))
        return name;
    if (name != QLatin1String("AUTO"))
        return {};
    // Only a code that scans back as itself becomes an EAN: twelve digits would gain a
    // check digit, and a wrong check digit would be refused; Code 128 carries both as they are.
    const QString trimmed = value.trimmed();
    if (allDigits(trimmed) && trimmed.size() == 13 && ean13::hasValidCheckDigit(trimmed))
        return QStringLiteral("EAN13");
    if (allDigits(trimmed) && trimmed.size() == 8 && ean13::hasValidCheckDigit(trimmed))
        return QStringLiteral("EAN8");
    return QStringLiteral("CODE128");
}

BarcodeDrawing drawBarcode(const QString &typeName, const QString &rawValue, const QSizeF &size, bool showText)
{
    BarcodeDrawing drawing;
    const QString value = rawValue.trimmed();
    const QString type = normalisedBarcodeType(typeName, value);
    if (type.isEmpty()) {
        drawing.error = QStringLiteral("Bilinmeyen barkod türü: %1").arg(typeName);
        return drawing;
    }
    if (value.isEmpty()) {
        drawing.error = QStringLiteral("Barkod değeri boş");
        return drawing;
    }
    // zint pads short EAN input with zeros; a label must show the product's own code
    // or nothing, so the lengths are checked here.
    if (type == QLatin1String("EAN13") && !(allDigits(value) && (value.size() == 12 || value.size() == 13))) {
        drawing.error = QStringLiteral("EAN-13 barkodu 12 ya da 13 rakam olmalı");
        return drawing;
    }
    if (type == QLatin1String("EAN8") && !(allDigits(value) && (value.size() == 7 || value.size() == 8))) {
        drawing.error = QStringLiteral("EAN-8 barkodu 7 ya da 8 rakam olmalı");
        return drawing;
    }

    // zint reads eight digits as the start of an EAN-13; it takes EAN-8 as seven digits
    // and adds the check digit itself, so a given one is checked here.
    QString encoded = value;
    if (type == QLatin1String("EAN8") && value.size() == 8) {
        if (!ean13::hasValidCheckDigit(value)) {
            drawing.error = zintReason(ZINT_ERROR_INVALID_CHECK, type);
            return drawing;
        }
        encoded.chop(1);
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        drawing.error = QStringLiteral("Barkod oluşturulamadı");
        return drawing;
    }
    if (type == QLatin1String("QR"))
        symbol->symbology = BARCODE_QRCODE;
    else if (type == QLatin1String("CODE128"))
        symbol->symbology = BARCODE_CODE128;
    else
        symbol->symbology = BARCODE_EANX;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;

    const QByteArray data = encoded.toUtf8();
    const int code = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (code >= ZINT_ERROR || !symbol->vector) {
        drawing.error = zintReason(code, type);
        return drawing;
    }

    const zint_vector *vector = symbol->vector;
    const double vw = vector->width;
    const double vh = vector->height;
    if (vw <= 0 || vh <= 0 || size.width() <= 0 || size.height() <= 0) {
        drawing.error = QStringLiteral("Barkod alanı çok küçük");
        return drawing;
    }

    if (symbol->symbology == BARCODE_QRCODE) {
        const double scale = std::min(size.width() / vw, size.height() / vh);
        const QPointF offset((size.width() - vw * scale) / 2, (size.height() - vh * scale) / 2);
        for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
            drawing.bars.append(
                QRectF(offset.x() + r->x * scale, offset.y() + r->y * scale, r->width * scale, r->height * scale));
        return drawing;
    }

    // Linear codes: the bars take the box's width and whatever height the digits
    // leave; the digits keep the proportions zint gives them against the bars.
    double barBottom = vh;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        barBottom = std::min<double>(barBottom, r->y + r->height);
    if (!vector->strings) {
        barBottom = 0;
        for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
            barBottom = std::max<double>(barBottom, r->y + r->height);
    }
    double sx = size.width() / vw;
    double xOffset = 0;
    double barHeight = size.height() - (vh - barBottom) * sx;
    if (barHeight < size.height() * 0.4) {
        // A flat box: shrink the whole symbol so that bars stay taller than the digits.
        sx = std::min(sx, size.height() / vh);
        xOffset = (size.width() - vw * sx) / 2;
        barHeight = barBottom * sx;
    }
    const double sy = barHeight / barBottom;
    auto mapY = [&](double y) { return y <= barBottom ? y * sy : barBottom * sy + (y - barBottom) * sx; };
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        const double top = mapY(r->y);
        drawing.bars.append(QRectF(xOffset + r->x * sx, top, r->width * sx, mapY(r->y + r->height) - top));
    }
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        BarcodeText text;
        text.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
        text.baseline = QPointF(xOffset + s->x * sx, mapY(s->y));
        text.align = s->halign == 1 ? Qt::AlignLeft : s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter;
        text.size = s->fsize * sx;
        drawing.texts.append(text);
    }
    return drawing;
}

} // namespace kasiva::reports
