/*
 * Works out a chart item's geometry in millimetres without painting it. layoutChart reads every
 * series' numeric values from each row, gets value-axis steps from chartTicks, and places the
 * legend, value labels, plot area, grid and axes. It then adds the bars and lines, and finally the
 * category labels, thinned so they do not touch. Text is measured on one fixed 1200 dpi off-screen
 * device, so sizes do not depend on the screen. Tick and category texts are formatted with
 * formatReportValue, the item's formats and the layout options.
 */
#include "report_chart.h"

#include "decimal.h"
#include "report_layout.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kasiva::reports {

namespace {

// Measured as the text items are: one high-resolution device, hinting off.
constexpr double kMeasureDpi = 1200;

QFontMetricsF metricsFor(QFont font)
{
    // A 1×1 image made once; 1200 dpi becomes about 47244 dots per metre, since one inch is 0.0254
    // m.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    // With hinting off, the advances scale linearly, so the millimetre results do not snap to
    // device pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device);
}

double widthMm(const QFontMetricsF &metrics, const QString &text)
{
    // Device pixels to millimetres: 1200 pixels are 25.4 mm.
    return metrics.horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toDouble();
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// A tick value as the axis shows it: exact to the step, so 0,1 + 0,2 never reads 0,30000000004.
QVariant tickValue(double tick)
{
    // The tick is rounded to six decimals before formatting.
    return QVariant::fromValue(Decimal::fromDouble(tick, 6));
}

} // namespace

QList<double> chartTicks(double low, double high)
{
    // Zero is always inside the range, so every bar can start from the zero line.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // An all-zero or empty chart gets the range 0 to 1 instead of a zero span.
    if (high - low < 1e-9)
        high = low + 1;
    // Aims at about four steps. With low 0 and high 870: raw is 217.5 and magnitude 100; factors 1
    // and 2 fall short, 2.5 gives a step of 250, and the ticks are 0, 250, 500, 750, 1000.
    const double raw = (high - low) / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tolerance lets a raw value equal to a round step use that step.
        if (factor * magnitude >= raw - 1e-12) {
            step = factor * magnitude;
            break;
        }
    }
    // The small offsets stop a bound lying exactly on a step from gaining an extra tick through
    // rounding.
    const long first = long(std::floor(low / step + 1e-9));
    const long last = long(std::ceil(high / step - 1e-9));
    QList<double> ticks;
    for (long index = first; index <= last; ++index)
        ticks.append(double(index) * step);
    return ticks;
}

ChartDrawing layoutChart(const ReportItem &item, const ReportSource *source, const LayoutOptions &options)
{
    ChartDrawing chart;
    const QSizeF size = item.rect.size();
    // A null source counts as zero rows.
    const int rows = source ? source->rowCount() : 0;
    const QFontMetricsF metrics = metricsFor(item.font);
    const double lineHeight = metrics.lineSpacing() * 25.4 / kMeasureDpi;

    // Values first: the axis spans all of them and 0.
    QList<QList<std::optional<double>>> values(item.series.size());
    double low = 0;
    double high = 0;
    for (qsizetype s = 0; s < item.series.size(); ++s) {
        for (int row = 0; row < rows; ++row) {
            // A field the source lacks gives nullopt for every row: that series draws nothing, and
            // the axis ignores it.
            const std::optional<double> value = source->hasField(item.series[s].field)
                ? numberOf(source->value(row, item.series[s].field))
                : std::nullopt;
            values[s].append(value);
            if (value) {
                low = std::min(low, *value);
                high = std::max(high, *value);
            }
        }
    }
    chart.ticks = chartTicks(low, high);
    chart.axisMin = chart.ticks.first();
    chart.axisMax = chart.ticks.last();

    // The legend on one line over the plot, right-aligned.
    double legendHeight = 0;
    {
        // Walks from the last series leftwards from the right edge and prepends, so the lists end
        // up in series order. Untitled series are skipped. The legend takes height only when at
        // least one series has a title. Each mark is a square of 60% of the line height, 1 mm from
        // its text, with 3 mm between entries.
        double x = size.width();
        for (qsizetype s = item.series.size() - 1; s >= 0; --s) {
            const ChartSeries &series = item.series[s];
            if (series.title.isEmpty())
                continue;
            legendHeight = lineHeight + 1;
            const double textWidth = widthMm(metrics, series.title) + 0.5;
            x -= textWidth;
            chart.legendTexts.prepend(
                {series.title, QRectF(x, 0, textWidth, lineHeight), int(Qt::AlignLeft | Qt::AlignVCenter)});
            const double mark = lineHeight * 0.6;
            x -= mark + 1;
            chart.legendMarks.prepend({QRectF(x, (lineHeight - mark) / 2, mark, mark), series.color});
            x -= 3;
        }
    }

    QStringList tickTexts;
    double labelWidth = 0;
    for (double tick : std::as_const(chart.ticks)) {
        tickTexts << formatReportValue(tickValue(tick), item.format, options).trimmed();
        labelWidth = std::max(labelWidth, widthMm(metrics, tickTexts.last()));
    }
    // The value labels take the widest tick text plus 1.5 mm; the plot starts after that.
    labelWidth += 1.5;
    const double categoryHeight = lineHeight + 1;
    // The top leaves half a line so the top tick label is not clipped, and the bottom keeps one
    // line plus 1 mm for category names. Both sides are kept at least 1 mm.
    chart.plot = QRectF(labelWidth, legendHeight + lineHeight / 2, std::max(1.0, size.width() - labelWidth - 1),
                        std::max(1.0, size.height() - legendHeight - lineHeight / 2 - categoryHeight));
    const QRectF &plot = chart.plot;
    // axisMin maps to the plot's bottom and axisMax to its top; this needs the outer ticks to
    // differ.
    auto yOf = [&](double value) {
        return plot.bottom() - (value - chart.axisMin) / (chart.axisMax - chart.axisMin) * plot.height();
    };
    chart.zeroY = yOf(0);

    for (qsizetype index = 0; index < chart.ticks.size(); ++index) {
        const double y = yOf(chart.ticks[index]);
        chart.grid.append(QLineF(plot.left(), y, plot.right(), y));
        chart.valueLabels.append({tickTexts[index], QRectF(0, y - lineHeight / 2, labelWidth - 1.5, lineHeight),
                                  int(Qt::AlignRight | Qt::AlignVCenter)});
    }
    // The category axis lies on the zero line, not the plot's bottom, so negative bars hang below
    // it.
    chart.axes.append(QLineF(plot.left(), plot.top(), plot.left(), plot.bottom()));
    chart.axes.append(QLineF(plot.left(), chart.zeroY, plot.right(), chart.zeroY));

    // With no rows, the grid, axes and value labels still come back, together with the message.
    if (rows == 0) {
        chart.message = QStringLiteral("Veri yok");
        return chart;
    }

    // Each row gets an equal slot, and the bar series share 80% of it side by side. A 100 mm plot
    // with 5 rows gives a 20 mm slot and a 16 mm group; with two bar series each bar is 8 mm, and
    // row 0's first bar starts 2 mm into the plot.
    const double slot = plot.width() / rows;
    int barSeries = 0;
    for (const ChartSeries &series : item.series)
        barSeries += series.line ? 0 : 1;
    const double groupWidth = slot * 0.8;
    const double barWidth = barSeries > 0 ? groupWidth / barSeries : 0;
    int barIndex = 0;
    for (qsizetype s = 0; s < item.series.size(); ++s) {
        const ChartSeries &series = item.series[s];
        // Line points sit at slot centres. A row without a value closes the current polyline and
        // starts a new one after it.
        if (series.line) {
            ChartLine line {int(s), {}, series.color};
            QPolygonF part;
            for (int row = 0; row < rows; ++row) {
                if (!values[s][row]) {
                    if (!part.isEmpty())
                        line.parts.append(part);
                    part.clear();
                    continue;
                }
                part.append(QPointF(plot.left() + (row + 0.5) * slot, yOf(*values[s][row])));
            }
            if (!part.isEmpty())
                line.parts.append(part);
            chart.lines.append(line);
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            if (!values[s][row])
                continue;
            const double value = *values[s][row];
            const double x = plot.left() + row * slot + (slot - groupWidth) / 2 + barIndex * barWidth;
            const double y = yOf(value);
            // The bar spans from the zero line to the value, so a negative value gives a downward
            // bar with a positive height.
            chart.bars.append({int(s), row, value,
                               QRectF(x, std::min(y, chart.zeroY), barWidth, std::abs(y - chart.zeroY)), series.color});
        }
        // The index advances for every bar series, even one with no values, so each series keeps
        // its place in every group.
        ++barIndex;
    }

    // Category names under their places; when they would touch, only every n-th one.
    QStringList names;
    double widest = 0;
    for (int row = 0; row < rows; ++row) {
        // A category field the source lacks gives an empty value, which is formatted like any
        // other.
        const QVariant category
            = source->hasField(item.chartCategory) ? source->value(row, item.chartCategory) : QVariant();
        names << formatReportValue(category, item.categoryFormat, options);
        widest = std::max(widest, widthMm(metrics, names.last()));
    }
    // A label is shown every n-th row. With the widest name 18 mm and an 8 mm slot, n is ceil(19 /
    // 8) = 3, so rows 0, 3, 6… are labelled. Each label box is centred on its slot and is at least
    // n slots wide.
    const int every = std::max(1, int(std::ceil((widest + 1) / slot)));
    for (int row = 0; row < rows; row += every) {
        const double centre = plot.left() + (row + 0.5) * slot;
        const double width = std::max(slot * every, widest + 1);
        chart.categoryLabels.append({names[row], QRectF(centre - width / 2, plot.bottom() + 0.5, width, lineHeight),
                                     int(Qt::AlignHCenter | Qt::AlignTop)});
    }
    return chart;
}

} // namespace kasiva::reports
