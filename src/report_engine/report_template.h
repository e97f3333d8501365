#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// A report template as read from a Rapor/*.fr3 file: page geometry and bands of
// positioned items. All lengths are millimetres, font sizes points.
namespace kasiva::reports {

enum class ItemKind { Text, Line, Box, Image, Barcode, Chart };

// One row of values of a chart: a field of the chart's channel drawn as bars or as a line.
struct ChartSeries {
    QString field; // upper case
    QString title; // legend text; empty: no legend entry
    QColor color = QColor(0x44, 0x72, 0xc4);
    bool line = false; // false: bars
};

enum class BorderSide { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    int line = 0; // line of the template source, for messages
    // As a band's: the item prints only where this expression reads as something. Empty: always.
    QString printIf;

    QRectF rect; // Text, Box, Image, Barcode
    QPointF from; // Line
    QPointF to;

    // Text: literal text with [expressions]; Image: a source expression or nothing;
    // Barcode: the value expression.
    QString content;

    // Text
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool grow = false;
    bool shrinkToFit = false;
    QString format; // "money", "quantity", a number pattern, or a date/time pattern
    QList<std::pair<QString, QString>> map; // value -> shown text ("1" -> "NAKİT")
    double padding = 0.5;
    QColor color = Qt::black;

    // Text and Box frames, Line
    int borders = int(BorderSide::None);
    double lineWidth = 0.2;
    Qt::PenStyle lineStyle = Qt::SolidLine;
    QColor lineColor = Qt::black;
    QColor fill; // invalid: none

    // Image
    QString file; // fixed picture beside the template
    bool keepAspect = true;

    // Barcode
    QString barcodeType = QStringLiteral("AUTO"); // fixed name or an expression
    bool showText = true;

    // Chart: every row of chartDataset is one place along the bottom, named by the
    // category field in categoryFormat; the series are drawn against a value axis
    // whose labels take `format` ("money" when none is written).
    QString chartDataset;
    QString chartCategory; // upper case
    QString categoryFormat;
    QList<ChartSeries> series;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct ReportBand {
    BandKind kind = BandKind::Detail;
    int line = 0;
    double height = 0;
    bool keepWithNext = false;
    bool repeatOnFirstPage = true; // page header / footer on the first page
    // An expression; the band prints only where it reads as something (not empty, 0
    // or false). Empty: always.
    QString printIf;
    QList<ReportItem> items;
};

// A group: header and footer around the rows that share one value of `by`; groups
// nest, the innermost one holds the detail band.
struct ReportGroup {
    int line = 0;
    QString by; // expression
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
};

struct ReportTemplate {
    QString name;
    double pageWidth = 210;
    double pageHeight = 297;
    bool rollPage = false; // page as tall as its content (receipt rolls)
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QFont font;
    QString printerName; // empty: the system's default printer

    // Label mode: one page per row of labelDataset, copiesField copies of each
    // (no field: one copy; a missing or empty value: one copy; 0: none).
    QString labelDataset;
    QString copiesField;
    // Label sheets (A4 sheets of labels, rolls several labels across): the labels fill a
    // grid of cells on each page, left to right and then downwards, the first cell at the
    // top left margin. labelsAcross 0: the page is one label.
    int labelsAcross = 0;
    int labelsDown = 0; // 0: as many rows as the page holds
    double labelWidth = 0;
    double labelHeight = 0;
    double labelGapX = 0; // between two cells of a row
    double labelGapY = 0; // between two rows

    std::optional<ReportBand> reportHeader;
    std::optional<ReportBand> pageHeader;
    QList<ReportGroup> groups; // outermost first
    std::optional<ReportBand> detail;
    QString detailDataset;
    QList<ReportBand> summaries; // after the last row, in the order written
    std::optional<ReportBand> pageFooter;

    bool isLabelReport() const { return !labelDataset.isEmpty(); }
    bool isEmpty() const
    {
        return !reportHeader && !pageHeader && groups.isEmpty() && !detail && summaries.isEmpty() && !pageFooter;
    }
};

// A problem found while reading or laying out a template, with its source line
// (0 when it belongs to no line).
struct ReportIssue {
    int line = 0;
    QString message;

    friend bool operator==(const ReportIssue &a, const ReportIssue &b)
    {
        return a.line == b.line && a.message == b.message;
    }
};

} // namespace kasiva::reports
