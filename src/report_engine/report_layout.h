#pragma once

#include "barcode.h"
#include "report_chart.h"
#include "report_source.h"
#include "report_template.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>

#include <memory>

// The layout step: a template and its bound channels become pages of positioned
// items, in millimetres, with every text already evaluated, formatted and broken into
// lines. Painting only draws what is here, so pages can be checked without painting.
namespace kasiva::reports {

using SourceMap = QHash<QString, std::shared_ptr<const ReportSource>>;

struct TextLine {
    QString text;
    QRectF rect; // on the page
};

struct PlacedItem {
    ItemKind kind = ItemKind::Text;
    BandKind band = BandKind::Detail;
    int line = 0; // template line

    QRectF rect; // on the page; Line items: the bounding box of the segment
    QLineF segment; // Line items

    // Text
    QString text;
    QList<TextLine> lines;
    QFont font; // after shrink-to-fit
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;

    // Frames and lines
    int borders = 0;
    double lineWidth = 0.2;
    Qt::PenStyle lineStyle = Qt::SolidLine;
    QColor lineColor = Qt::black;
    QColor fill;

    // Image: drawn into rect (already fitted to the picture's proportions)
    QImage image;

    // Barcode: bars relative to rect, or an error to show in its place
    QString barcodeValue;
    BarcodeDrawing barcode;

    // Chart: drawn relative to rect, with font for its labels (shared: pages copy their
    // items, and a report of thousands of rows has no chart in them)
    std::shared_ptr<const ChartDrawing> chart;
};

struct ReportPage {
    QSizeF size; // mm
    QList<PlacedItem> items;
};

struct LayoutOptions {
    // The program's money and quantity decimals; "money" and "quantity" formats follow them.
    int moneyDecimals = 2;
    int quantityDecimals = 0;
    QDateTime now = QDateTime::currentDateTime(); // [DATE], [TIME]
    QString baseFolder; // pictures named by file are looked for here
};

struct LayoutResult {
    QList<ReportPage> pages;
    QList<ReportIssue> issues; // unknown fields and the like, each once
};

LayoutResult layoutReport(const ReportTemplate &report, const SourceMap &sources, const LayoutOptions &options = {});

// The text a value shows with a text item's format ("money", "quantity", a number
// pattern such as ",0.00 ;-,0.00 ", or a date pattern such as "dd.MM.yyyy").
QString formatReportValue(const QVariant &value, const QString &format, const LayoutOptions &options);

} // namespace kasiva::reports
