/*
 * Turns laid-out pages into drawing calls without doing any layout of its own. paintPage sets
 * render hints and hands each placed item, in list order, to a PagePainter, so later items draw
 * over earlier ones. PagePainter converts millimetres to device pixels and picks a drawing routine
 * by item kind. Routines that translate, clip or change hints save and restore the painter around
 * that work. renderPage sizes a white RGB32 image from the page's millimetre size and the
 * resolution, then paints into it.
 */
#include "report_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kasiva::reports {

namespace {

class PagePainter {
public:
    // Pixels per millimetre is dpi / 25.4; at 300 dpi that is about 11.81, so a 0.2 mm line
    // becomes about 2.36 pixels.
    PagePainter(QPainter &painter, double dpi)
        : m_painter(painter)
        , m_scale(dpi / 25.4)
    {
    }

    void paint(const PlacedItem &item);

private:
    double px(double mm) const { return mm * m_scale; }
    QRectF px(const QRectF &mm) const { return QRectF(px(mm.left()), px(mm.top()), px(mm.width()), px(mm.height())); }
    QPointF px(const QPointF &mm) const { return QPointF(px(mm.x()), px(mm.y())); }
    QPen pen(const PlacedItem &item) const;
    void paintFrame(const PlacedItem &item);
    void paintText(const PlacedItem &item);
    void paintBarcode(const PlacedItem &item);
    void paintBarcodeError(const PlacedItem &item);
    void paintChart(const PlacedItem &item);
    void paintChartText(const ChartText &text);

    QPainter &m_painter;
    double m_scale; // device pixels per millimetre
};

QPen PagePainter::pen(const PlacedItem &item) const
{
    // The width is held to at least one device pixel so thin lines survive low resolutions: 0.2 mm
    // at 96 dpi is about 0.76 pixels and becomes 1. Flat caps keep line ends exactly at their
    // coordinates.
    QPen pen(item.lineColor, std::max(1.0, px(item.lineWidth)), item.lineStyle, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

void PagePainter::paintFrame(const PlacedItem &item)
{
    QRectF rect = px(item.rect);
    // A default-constructed QColor is invalid, so items without a fill skip this step. The fill
    // covers the whole box before any border is inset.
    if (item.fill.isValid())
        m_painter.fillRect(rect, item.fill);
    if (item.borders == 0)
        return;
    const QPen framePen = pen(item);
    // The frame lies inside the box, so boxes side by side share no ink.
    const double half = framePen.widthF() / 2;
    // With a 2-pixel pen each side moves in by 1 pixel, so the stroke's outer edge lands on the
    // box edge.
    rect.adjust(half, half, -half, -half);
    m_painter.setPen(framePen);
    m_painter.setBrush(Qt::NoBrush);
    // Only the exact All mask is drawn as one rectangle with joined corners; any other combination
    // draws each flagged side as a separate line.
    if (item.borders == int(BorderSide::All)) {
        m_painter.drawRect(rect);
        return;
    }
    if (item.borders & int(BorderSide::Left))
        m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (item.borders & int(BorderSide::Top))
        m_painter.drawLine(rect.topLeft(), rect.topRight());
    if (item.borders & int(BorderSide::Right))
        m_painter.drawLine(rect.topRight(), rect.bottomRight());
    if (item.borders & int(BorderSide::Bottom))
        m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void PagePainter::paintText(const PlacedItem &item)
{
    // Fill and borders are painted first so the text lies on top of them.
    paintFrame(item);
    if (item.lines.isEmpty())
        return;
    m_painter.save();
    // Text stays inside its box, as the layout measured it.
    m_painter.setClipRect(px(item.rect).adjusted(-1, -1, 1, 1));
    m_painter.setFont(item.font);
    m_painter.setPen(item.color);
    // Vertical placement is already fixed in each line's rect, so only the horizontal part of the
    // alignment is kept and every line is drawn top-aligned. TextDontClip is safe because the clip
    // rect already bounds the text.
    const Qt::Alignment horizontal = item.align & Qt::AlignHorizontal_Mask;
    for (const TextLine &line : item.lines)
        m_painter.drawText(px(line.rect), int(horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                           line.text);
    m_painter.restore();
}

void PagePainter::paintBarcode(const PlacedItem &item)
{
    // A non-empty error replaces the bars entirely; no partial barcode is drawn.
    if (!item.barcode.error.isEmpty()) {
        paintBarcodeError(item);
        return;
    }
    m_painter.save();
    // Bar rects and text baselines are relative to the item's top-left corner.
    m_painter.translate(px(item.rect.topLeft()));
    // Antialiasing is off while filling bars so their edges are not blended into grey, then turned
    // back on for the digits.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &bar : item.barcode.bars)
        m_painter.fillRect(px(bar), Qt::black);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::black);
    for (const BarcodeText &text : item.barcode.texts) {
        QFont font = item.font;
        font.setBold(false);
        // text.size is in millimetres; mm / 25.4 * 72 gives points, then 90% is used: 3 mm gives
        // about 8.50 pt, so 7.65 pt.
        font.setPointSizeF(text.size / 25.4 * 72 * 0.9);
        m_painter.setFont(font);
        // Metrics are taken for the painter's device so the width is in device pixels, the same
        // unit as x.
        const QFontMetricsF metrics(font, m_painter.device());
        const double width = metrics.horizontalAdvance(text.text);
        double x = px(text.baseline.x());
        // The baseline x is an anchor: centred text moves left by half its width, right-aligned
        // text by its full width, and any other alignment starts at the anchor.
        if (text.align == Qt::AlignHCenter)
            x -= width / 2;
        else if (text.align == Qt::AlignRight)
            x -= width;
        m_painter.drawText(QPointF(x, px(text.baseline.y())), text.text);
    }
    m_painter.restore();
}

void PagePainter::paintBarcodeError(const PlacedItem &item)
{
    // A label that cannot carry its code must not leave the printer looking fine.
    const QRectF rect = px(item.rect);
    const QColor red(200, 0, 0);
    m_painter.save();
    m_painter.fillRect(rect, Qt::white);
    // A light red cross spans the whole box beneath the message.
    m_painter.setPen(QPen(QColor(240, 170, 170), std::max(1.0, px(0.2))));
    m_painter.drawLine(rect.topLeft(), rect.bottomRight());
    m_painter.drawLine(rect.bottomLeft(), rect.topRight());
    const double border = std::max(1.0, px(0.4));
    m_painter.setPen(QPen(red, border));
    // The red border is inset by half its width, as in paintFrame, so it stays inside the box.
    m_painter.drawRect(rect.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    const QString text = QStringLiteral("BARKOD BASILAMADI\n%1\n%2").arg(item.barcodeValue, item.barcode.error);
    QFont font = item.font;
    font.setBold(true);
    // The starting size is a quarter of the box height in points, held between 4 and 9: a 20 mm
    // box gives about 14.2, so 9; a 5 mm box gives about 3.5, so 4.
    font.setPointSizeF(std::max(4.0, std::min(9.0, item.rect.height() / 25.4 * 72 / 4)));
    const QRectF inner = rect.adjusted(px(0.6), px(0.4), -px(0.6), -px(0.4));
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Each pass shrinks the font by 10% until the wrapped text fits inner, with half a pixel of
    // slack. The loop also stops once the size reaches 3 pt or less, e.g. 4 → 3.6 → 3.24 → 2.916.
    // The last size is used even if it still overflows; the clip then keeps the text inside the
    // box.
    while (font.pointSizeF() > 3) {
        const QFontMetricsF metrics(font, m_painter.device());
        const QRectF needed = metrics.boundingRect(inner, flags, text);
        if (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5)
            break;
        font.setPointSizeF(font.pointSizeF() * 0.9);
    }
    m_painter.setFont(font);
    m_painter.setPen(red);
    m_painter.setClipRect(rect);
    m_painter.drawText(inner, flags, text);
    m_painter.restore();
}

void PagePainter::paintChartText(const ChartText &text)
{
    // Rects are relative to the chart origin set in paintChart; alignment flags come from the
    // chart drawing.
    m_painter.drawText(px(text.rect), text.flags | Qt::TextSingleLine | Qt::TextDontClip, text.text);
}

void PagePainter::paintChart(const PlacedItem &item)
{
    // A null chart pointer draws nothing, not even an empty frame.
    if (!item.chart)
        return;
    const ChartDrawing &chart = *item.chart;
    m_painter.save();
    // All chart geometry is relative to the item's top-left corner.
    m_painter.translate(px(item.rect.topLeft()));
    // Draw order matters: grid first, then bars and series, then axes on top so bars never hide
    // them, then legend and labels.
    const double thin = std::max(1.0, px(0.15));
    m_painter.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), thin));
    for (const QLineF &line : chart.grid)
        m_painter.drawLine(QLineF(px(line.p1()), px(line.p2())));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ChartBar &bar : chart.bars)
        m_painter.fillRect(px(bar.rect), bar.color);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ChartLine &line : chart.lines) {
        m_painter.setPen(QPen(line.color, std::max(1.0, px(0.5)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush is the series colour so the point markers come out filled.
        m_painter.setBrush(line.color);
        const double dot = px(0.6);
        // Each part is a separate polyline, so gaps between parts are not bridged. Every point
        // also gets a 0.6 mm dot.
        for (const QPolygonF &part : line.parts) {
            QPolygonF points;
            for (const QPointF &point : part)
                points.append(px(point));
            m_painter.drawPolyline(points);
            for (const QPointF &point : std::as_const(points))
                m_painter.drawEllipse(point, dot, dot);
        }
    }
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(Qt::black, std::max(1.0, px(0.25))));
    for (const QLineF &line : chart.axes)
        m_painter.drawLine(QLineF(px(line.p1()), px(line.p2())));
    for (const auto &[rect, color] : chart.legendMarks)
        m_painter.fillRect(px(rect), color);
    m_painter.setFont(item.font);
    m_painter.setPen(Qt::black);
    for (const ChartText &text : chart.valueLabels)
        paintChartText(text);
    for (const ChartText &text : chart.categoryLabels)
        paintChartText(text);
    for (const ChartText &text : chart.legendTexts)
        paintChartText(text);
    // The message is centred in the plot area and drawn after everything else.
    if (!chart.message.isEmpty())
        m_painter.drawText(px(chart.plot), Qt::AlignCenter, chart.message);
    m_painter.restore();
}

void PagePainter::paint(const PlacedItem &item)
{
    // Line items draw their segment rather than their rect. Image items are stretched into a rect
    // the layout already fitted to the picture's proportions; a null image draws nothing.
    switch (item.kind) {
    case ItemKind::Text:
        paintText(item);
        break;
    case ItemKind::Line:
        m_painter.setPen(pen(item));
        m_painter.drawLine(QLineF(px(item.segment.p1()), px(item.segment.p2())));
        break;
    case ItemKind::Box:
        paintFrame(item);
        break;
    case ItemKind::Image:
        if (!item.image.isNull())
            m_painter.drawImage(px(item.rect), item.image);
        break;
    case ItemKind::Barcode:
        paintBarcode(item);
        break;
    case ItemKind::Chart:
        paintChart(item);
        break;
    }
}

} // namespace

void paintPage(QPainter &painter, const ReportPage &page, double dpi)
{
    // Saving here keeps the hints from persisting on the caller's painter after the page is drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PagePainter pagePainter(painter, dpi);
    for (const PlacedItem &item : page.items)
        pagePainter.paint(item);
    painter.restore();
}

QImage renderPage(const ReportPage &page, double dpi)
{
    // Pixels are mm / 25.4 * dpi, rounded: A4 (210 × 297 mm) at 150 dpi gives 1240 × 1754.
    const QSize size(qRound(page.size.width() / 25.4 * dpi), qRound(page.size.height() / 25.4 * dpi));
    // expandedTo guarantees at least 1 × 1 pixels, so a page with zero or empty size still yields
    // a valid image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // dpi / 0.0254 gives dots per metre, e.g. 150 dpi gives 5906. This makes fonts sized in points
    // render at the same scale as the millimetre conversion.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi);
    // The painter is ended before the image is returned, so drawing is complete.
    painter.end();
    return image;
}

} // namespace kasiva::reports
