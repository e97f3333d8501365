#pragma once

#include "report_source.h"
#include "report_template.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVariant>

// The chart item laid out: bars, lines, grid and labels in millimetres relative to the
// item's top left corner, so that painting draws them like any other item and tests
// can measure them without painting.
namespace kasiva::reports {

struct LayoutOptions;

struct ChartBar {
    int series = 0;
    int row = 0;
    double value = 0;
    QRectF rect;
    QColor color;
};

struct ChartLine {
    int series = 0;
    QList<QPolygonF> parts; // a row without a value breaks the line
    QColor color;
};

struct ChartText {
    QString text;
    QRectF rect;
    int flags = 0; // Qt::Alignment of the text in its rect
};

struct ChartDrawing {
    QRectF plot; // the area the values are drawn in
    double axisMin = 0;
    double axisMax = 0;
    double zeroY = 0; // the height of the value 0
    QList<double> ticks;
    QList<ChartBar> bars;
    QList<ChartLine> lines;
    QList<QLineF> grid;
    QList<QLineF> axes;
    QList<ChartText> valueLabels; // beside the value axis, in the chart's number format
    QList<ChartText> categoryLabels; // under the plot; some are left out when they would touch
    QList<std::pair<QRectF, QColor>> legendMarks;
    QList<ChartText> legendTexts;
    QString message; // shown in the plot's middle instead of values ("Veri yok")
};

// The chart of `item` over every row of `source` (null: no rows). Values that are not
// numbers leave their bar out and break their line.
ChartDrawing layoutChart(const ReportItem &item, const ReportSource *source, const LayoutOptions &options);

// Round steps for a value axis from low to high (both included, 0 always among them).
QList<double> chartTicks(double low, double high);

} // namespace kasiva::reports
