/*
 * Lays a report template out over the bound data channels and returns positioned pages plus the
 * issues found on the way. layoutReport builds a one-shot Layouter. For an ordinary report it
 * evaluates the report header, builds the body sequence of group headers, detail rows, group
 * footers and summaries, then paginates that sequence between page headers and footers. A label
 * report gets one page per copy, or a grid of cells on sheets. A shared Evaluator resolves every
 * expression against the channels, with a Scope naming the detail row and row range a band sees,
 * and keeps parsed texts for the whole layout. Sizes are millimetres measured on one fixed 1200
 * dpi image, and page numbers stay as private-use marks until the last page exists.
 */
#include "report_layout.h"

#include "decimal.h"
#include "expression.h"
#include "number_format.h"
#include "variant_number.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kasiva::reports {

namespace {

// Page numbers are known only after the last page; texts carry these marks until then.
constexpr QChar kPageMark = QChar(0xE000);
constexpr QChar kPagesMark = QChar(0xE001);

// Text is measured on one fixed high-resolution device with hinting off, so the same
// line breaks hold on the receipt printer, the PDF file and the screen.
constexpr double kMeasureDpi = 1200;

// Built once, on the first call, as a function-local static: a 1×1 image whose dots per metre are
// 1200 / 0.0254, rounded to 47244, so every QFontMetricsF and QTextLayout made on it measures at
// the same resolution.
QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return &device;
}

// Pixels at 1200 dpi to millimetres: 1200 px → 25.4 mm.
double pxToMm(double px)
{
    return px * 25.4 / kMeasureDpi;
}

// The inverse of pxToMm: 10 mm → about 472.4 px.
double mmToPx(double mm)
{
    return mm * kMeasureDpi / 25.4;
}

// A value as a double where no amount is computed: a floating column's own values, or a
// count of copies.
double toDouble(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toDouble();
    return value.toDouble();
}

// Orders two numbers: exactly when both are exact, as doubles only when one of them is a double.
bool isBelow(const QVariant &a, const QVariant &b)
{
    // If either side has no exact form, both sides are compared as doubles, so a Decimal set
    // against a double is ordered by its double value.
    const std::optional<Decimal> exactA = exactNumber(a);
    const std::optional<Decimal> exactB = exactNumber(b);
    return exactA && exactB ? *exactA < *exactB : toDouble(a) < toDouble(b);
}

// An average keeps nine decimals (fewer only when its whole part leaves fewer of the 18
// digits a Decimal holds): the nine a number was printed with when averages were doubles.
// Every format rounds it once more to its own decimals (money at most 6, quantity at most 4,
// the templates' ",0.00"), so only the digits a double got wrong change.
Decimal average(const Decimal &sum, qlonglong count)
{
    // Counts the digits of the whole part with the sign removed: a sum of 10 over 3 rows has two
    // whole digits, so unless kMaxScale leaves fewer it divides to nine decimals, 3.333333333. The
    // clamp keeps the scale between 0 and 9 for very large sums.
    const int wholeDigits = int(QString::number(sum.rescaled(0).units()).remove(u'-').size());
    const int scale = std::clamp(Decimal::kMaxScale - wholeDigits, 0, 9);
    return sum.divided(Decimal(count, 0), scale);
}

// A value as a map key: "1" for 1, 1.0 and "1".
QString plainText(const QVariant &value)
{
    // Trailing zeros are cut only after a decimal point, so "12.500" becomes "12.5", "1.000"
    // becomes "1" and "100" keeps its zeros.
    if (value.userType() == qMetaTypeId<Decimal>()) {
        QString text = value.value<Decimal>().toString();
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    }
    // Fifteen significant digits in 'g' form print 1.0 as "1", which matches the Decimal and
    // string forms of the same number.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

// What a band's printIf reads as: nothing, a zero and false keep the band out.
bool readsAsSomething(const QVariant &value)
{
    // The checks run in order. A Decimal is tested for zero exactly before the generic number
    // test. Any other type that is neither number nor string, such as a date, counts as something.
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.userType() == qMetaTypeId<Decimal>())
        return !value.value<Decimal>().isZero();
    if (isNumber(value))
        return toDouble(value) != 0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().trimmed().isEmpty();
    return true;
}

// Which rows of the detail channel a band sees: its own row, and the rows its sums run over.
struct Scope {
    // row is the row the band reads (-1 for none); [begin, end) is the half-open range its
    // aggregates and ROW numbering use.
    int row = -1;
    int begin = 0;
    int end = 0;
};

// Resolves parsed template expressions against the channels. It holds references to the source map
// and options, and a pointer to the issue list, so all three must outlive it. Its parse cache and
// plain item are mutable so that const evaluation can fill them.
class Evaluator {
public:
    Evaluator(const SourceMap &sources, const QString &iterated, const LayoutOptions &options,
              QList<ReportIssue> *issues)
        : m_sources(sources)
        , m_iterated(iterated)
        , m_options(options)
        , m_issues(issues)
    {
    }

    QVariant value(const Expression &expression, const Scope &scope, int line) const;
    QString text(const ParsedText &parsed, const Scope &scope, const ReportItem &item) const;
    QString plain(const QString &text, const Scope &scope, int line) const;
    // A detail band evaluates the same texts for every row, so an identical line and message pair
    // is recorded only once.
    void issue(int line, const QString &message) const
    {
        const ReportIssue entry {line, message};
        if (!m_issues->contains(entry))
            m_issues->append(entry);
    }
    const ReportSource *source(const QString &name) const
    {
        // Gives null for a name that no channel is bound to; callers treat null as an empty
        // channel.
        const auto found = m_sources.constFind(name);
        return found == m_sources.constEnd() ? nullptr : found->get();
    }
    const LayoutOptions &options() const { return m_options; }
    // A template text parsed once per layout: every detail row reads the same texts.
    ParsedText parsed(const QString &text) const
    {
        // Keyed by the raw text. The first call parses and stores it, and later calls return a
        // copy of the stored result, parse errors included.
        auto found = m_parsed.constFind(text);
        if (found == m_parsed.constEnd())
            found = m_parsed.insert(text, parseText(text));
        return *found;
    }

private:
    bool checkField(const ReportSource *source, const Expression &expression, int line) const;
    QVariant aggregate(const ReportSource *source, const Expression &expression, int begin, int end) const;

    const SourceMap &m_sources;
    QString m_iterated;
    const LayoutOptions &m_options;
    QList<ReportIssue> *m_issues;
    mutable QHash<QString, ParsedText> m_parsed;
    mutable ReportItem m_plainItem;
};

// An expression with no field (COUNT(R1)) passes. An unknown field is reported as an issue, and
// the caller then reads it as empty. source must not be null.
bool Evaluator::checkField(const ReportSource *source, const Expression &expression, int line) const
{
    if (expression.field.isEmpty() || source->hasField(expression.field))
        return true;
    issue(line, QStringLiteral("Bilinmeyen alan: %1.%2").arg(expression.dataset, expression.field));
    return false;
}

// Walks rows [begin, end) of one channel. Null and invalid values are skipped for every kind, so
// COUNT of a field counts non-empty values only, while COUNT without a field counts every row in
// the range, nulls included.
QVariant Evaluator::aggregate(const ReportSource *source, const Expression &expression, int begin, int end) const
{
    if (expression.kind == Expression::Kind::Count && expression.field.isEmpty())
        return qlonglong(end - begin);
    qlonglong count = 0;
    // Amounts add up exactly; only a source that holds doubles sums as doubles.
    bool exact = true;
    Decimal exactSum(0, 0);
    double sum = 0;
    QVariant best;
    for (int row = begin; row < end; ++row) {
        const QVariant value = source->value(row, expression.field);
        if (!value.isValid() || value.isNull())
            continue;
        ++count;
        // Min and max compare through isBelow when both values are numbers, and otherwise through
        // QVariant::compare. An unordered comparison is never better, so the first value of such a
        // pair stays.
        if (expression.kind == Expression::Kind::Min || expression.kind == Expression::Kind::Max) {
            const bool numeric = isNumber(value) && isNumber(best);
            const bool better = !best.isValid()
                || (numeric ? (expression.kind == Expression::Kind::Min ? isBelow(value, best) : isBelow(best, value))
                            : (expression.kind == Expression::Kind::Min
                                   ? QVariant::compare(value, best) == QPartialOrdering::Less
                                   : QVariant::compare(value, best) == QPartialOrdering::Greater));
            if (better)
                best = value;
            continue;
        }
        if (!isNumber(value))
            continue;
        // The sum stays exact while every number has an exact form: 1.10 + 2.20 gives 3.30. Once a
        // double appears, the exact part so far becomes a double and every later value, Decimals
        // included, is added as a double: 3.30 then 0.5 gives 3.8 as a double.
        const std::optional<Decimal> amount = exactNumber(value);
        if (exact && amount) {
            exactSum += *amount;
            continue;
        }
        if (exact) { // the first double: the exact part joins the double sum
            exact = false;
            sum = exactSum.toDouble();
        }
        sum += toDouble(value);
    }
    // On an empty range Sum gives an exact 0, Count gives 0, Min and Max give an invalid value,
    // and Avg gives an empty value instead of dividing by zero.
    switch (expression.kind) {
    case Expression::Kind::Count:
        return count;
    case Expression::Kind::Min:
    case Expression::Kind::Max:
        return best;
    case Expression::Kind::Avg:
        if (count == 0)
            return {};
        return exact ? QVariant::fromValue(average(exactSum, count)) : QVariant(sum / double(count));
    default:
        return exact ? QVariant::fromValue(exactSum) : QVariant(sum);
    }
}

// Page and Pages return marks that resolvePageNumbers later replaces. Date and Time come from
// options.now, so every band of one layout shows the same moment.
QVariant Evaluator::value(const Expression &expression, const Scope &scope, int line) const
{
    switch (expression.kind) {
    case Expression::Kind::Page:
        return QString(kPageMark);
    case Expression::Kind::Pages:
        return QString(kPagesMark);
    case Expression::Kind::Date:
        return m_options.now.date();
    case Expression::Kind::Time:
        return m_options.now.time();
    case Expression::Kind::Row:
        // ROW counts from the start of the scope: row 7 in a group that begins at row 5 gives 3.
        // With no row it is empty.
        return scope.row < 0 ? QVariant() : QVariant(qlonglong(scope.row - scope.begin + 1));
    default:
        break;
    }
    const ReportSource *source = this->source(expression.dataset);
    // Only Count and Sum of an unbound channel give 0. Min, Max and Avg give an empty value, and
    // so does a plain field.
    if (!source) // an unbound channel reads as empty, as it does before any caller bound it
        return expression.isAggregate()
            ? (expression.kind == Expression::Kind::Count || expression.kind == Expression::Kind::Sum
                   ? QVariant(qlonglong(0))
                   : QVariant())
            : QVariant();
    if (!checkField(source, expression, line))
        return {};
    // Only the iterated channel follows the scope. Its aggregates run over the scope's range and
    // its fields read the scope's row. Any other channel aggregates over all its rows and reads
    // its own current row.
    const bool iterated = expression.dataset == m_iterated;
    if (expression.isAggregate()) {
        if (iterated)
            return aggregate(source, expression, scope.begin, scope.end);
        return aggregate(source, expression, 0, source->rowCount());
    }
    const int row = iterated ? scope.row : source->currentRow();
    // An out-of-range row, including -1 when there is no row, reads as empty rather than reaching
    // the source.
    if (row < 0 || row >= source->rowCount())
        return {};
    return source->value(row, expression.field);
}

// Joins literal parts with formatted values. Each value is first looked up in the item's map by
// its plainText key, so a map entry for "1" matches 1, 1.0 and "1". A value with no entry falls
// through to the item's format.
QString Evaluator::text(const ParsedText &parsed, const Scope &scope, const ReportItem &item) const
{
    QString result;
    for (const TextPart &part : parsed.parts) {
        if (!part.expression) {
            result += part.literal;
            continue;
        }
        const QVariant value = this->value(*part.expression, scope, item.line);
        // Counts are never amounts: "[COUNT(R1)] hareket" stays "27 hareket" under a money format.
        if (part.expression->kind == Expression::Kind::Count || part.expression->kind == Expression::Kind::Row) {
            result += formatReportValue(value, QString(), m_options);
            continue;
        }
        if (!item.map.isEmpty()) {
            const QString key = plainText(value);
            const auto found
                = std::find_if(item.map.begin(), item.map.end(), [&](const auto &entry) { return entry.first == key; });
            if (found != item.map.end()) {
                result += found->second;
                continue;
            }
        }
        result += formatReportValue(value, item.format, m_options);
    }
    return result;
}

// A text that fails to parse yields an empty string. The reused item carries only the line number
// set here, which is then used for any issue the evaluation reports.
QString Evaluator::plain(const QString &text, const Scope &scope, int line) const
{
    const ParsedText parsed = this->parsed(text);
    if (!parsed.error.isEmpty())
        return {};
    // One plain item for every call instead of a new one: a group's value is read for every row.
    m_plainItem.line = line;
    return this->text(parsed, scope, m_plainItem);
}

// height is the number of lines times the font's line spacing; widest is the natural width of the
// widest line, both in millimetres.
struct MeasuredText {
    QList<TextLine> lines; // relative to the text area's top left
    double height = 0;
    double widest = 0;
};

// Widths of single lines per font, kept across layouts: a report's rows repeat their
// dates, users and amounts, and shaping a line is the dearest part of laying one out.
class LineWidths {
public:
    // Fonts are searched in order. When 16 are held, the oldest is dropped for a new one. When a
    // font has 50000 cached lines, its whole table is cleared before the next one is stored.
    // Widths are millimetres measured on measureDevice.
    double width(const QFont &font, const QString &line)
    {
        Entry *entry = nullptr;
        for (Entry &candidate : m_entries) {
            if (candidate.font == font) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) {
            if (m_entries.size() >= kFonts)
                m_entries.removeFirst();
            m_entries.append({font, QFontMetricsF(font, measureDevice()), {}});
            entry = &m_entries.last();
        }
        const auto found = entry->widths.constFind(line);
        if (found != entry->widths.constEnd())
            return *found;
        if (entry->widths.size() >= kLines)
            entry->widths.clear();
        const double width = pxToMm(entry->metrics.horizontalAdvance(line));
        entry->widths.insert(line, width);
        return width;
    }

private:
    static constexpr qsizetype kFonts = 16;
    static constexpr qsizetype kLines = 50000;
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    QList<Entry> m_entries;
};

double lineWidth(const QFont &font, const QString &line)
{
    // thread_local gives every thread its own cache, so concurrent layouts never share the
    // unlocked hash.
    thread_local LineWidths widths;
    return widths.width(font, line);
}

// Page marks are measured as the digit 0, and newlines become line separators so that QTextLayout
// breaks on them. Each replacement is one character for one, so offsets into the measured string
// also cut the original text, which keeps its marks for later resolution.
MeasuredText measure(const QString &text, const QFont &font, double width, bool wrap)
{
    MeasuredText result;
    QString measured = text;
    measured.replace(kPageMark, u'0').replace(kPagesMark, u'0');
    measured.replace(u'\n', QChar::LineSeparator);
    const QFontMetricsF metrics(font, measureDevice());
    const double lineHeight = pxToMm(metrics.lineSpacing());

    if (!wrap) {
        // Lines that never wrap need no text layout: their widths alone, several times
        // faster, which a report of thousands of rows feels.
        const QStringList parts = measured.split(QChar::LineSeparator);
        // start is the offset into the original text; the + 1 steps over the separator that split
        // removed.
        qsizetype start = 0;
        double y = 0;
        for (const QString &part : parts) {
            QString lineText = text.mid(start, part.size());
            QString measuredText = part;
            // Trailing spaces are dropped from both copies, so the stored line and its measured
            // width stay in step.
            while (!lineText.isEmpty() && lineText.back().isSpace()) {
                lineText.chop(1);
                measuredText.chop(1);
            }
            start += part.size() + 1;
            result.widest = std::max(result.widest, lineWidth(font, measuredText));
            // Lines stack from 0: three lines with 4.2 mm spacing get tops 0, 4.2 and 8.4 and a
            // height of 12.6. Each line rect spans the full given width.
            result.lines.append({lineText, QRectF(0, y, width, lineHeight)});
            y += lineHeight;
        }
        result.height = y;
        return result;
    }

    QTextLayout layout(measured, font, measureDevice());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is held to at least 0.1 mm so that a box narrower than its padding still lays
        // out, one piece per line.
        line.setLineWidth(wrap ? mmToPx(std::max(width, 0.1)) : 1e7);
        // Line text is cut from the original by the layout's offsets, so it carries the page
        // marks, not the zeros that were measured.
        QString lineText = text.mid(line.textStart(), line.textLength());
        while (!lineText.isEmpty() && (lineText.back().isSpace() || lineText.back() == QChar::LineSeparator))
            lineText.chop(1);
        const double lineWidth = pxToMm(line.naturalTextWidth());
        result.widest = std::max(result.widest, lineWidth);
        result.lines.append({lineText, QRectF(0, y, width, lineHeight)});
        y += lineHeight;
    }
    layout.endLayout();
    result.height = y;
    return result;
}

// Lays out one template once. run moves the result out, so a Layouter serves a single call. The
// evaluator iterates the label channel for label reports and the detail channel otherwise, and
// writes its issues straight into the result.
class Layouter {
public:
    Layouter(const ReportTemplate &report, const SourceMap &sources, const LayoutOptions &options)
        : m_report(report)
        , m_evaluator(sources, report.isLabelReport() ? report.labelDataset : report.detailDataset, options,
                      &m_result.issues)
    {
    }

    LayoutResult run();

private:
    // band points into the template, which must outlive the layout result built from these
    // instances.
    struct BandInstance {
        const ReportBand *band = nullptr;
        Scope scope;
        double height = 0;
        QList<PlacedItem> items; // relative to the band's top left corner
    };

    bool printed(const ReportBand &band, const Scope &scope) const;
    bool printed(const QString &condition, const Scope &scope, int line) const;
    BandInstance evaluate(const ReportBand &band, const Scope &scope);
    PlacedItem placeText(const ReportItem &item, const Scope &scope);
    PlacedItem placeImage(const ReportItem &item, const Scope &scope);
    PlacedItem placeBarcode(const ReportItem &item, const Scope &scope);
    PlacedItem placeChart(const ReportItem &item);
    QImage loadPicture(const QString &file);

    QList<BandInstance> bodySequence();
    void paginate(const std::optional<BandInstance> &title, const QList<BandInstance> &body);
    void layoutLabels();
    int copiesOf(const ReportSource *source, int row) const;
    void startPage(const Scope &headerScope, bool first, const BandInstance *title = nullptr);
    void finishPage(const Scope &footerScope);
    void place(const BandInstance &instance, double y);
    void place(const BandInstance &instance, double x, double y);
    void layoutLabelSheet();
    void resolvePageNumbers();
    double contentWidth() const { return m_report.pageWidth - m_report.marginLeft - m_report.marginRight; }

    const ReportTemplate &m_report;
    LayoutResult m_result;
    Evaluator m_evaluator;
    QHash<QString, QImage> m_pictures;
    // Re-taken after every page append, because appending to the page list may move its elements.
    ReportPage *m_page = nullptr;
    // m_y is the next free position from the page's top edge; m_bottom is the lowest position a
    // body band may reach on this page.
    double m_y = 0;
    double m_bottom = 0;
    bool m_pageHasBody = false;
};

// An item where the template puts it, before its kind's own content.
PlacedItem placedAt(const ReportItem &item)
{
    // Copies only kind, line and rectangle; each kind's placing adds the rest.
    PlacedItem placed;
    placed.kind = item.kind;
    placed.line = item.line;
    placed.rect = item.rect;
    return placed;
}

// The font as the template gives it; unhinted, so that text measures the same on the
// screen, in a PDF and on the printer.
QFont unhinted(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void takePen(PlacedItem &placed, const ReportItem &item)
{
    placed.lineWidth = item.lineWidth;
    placed.lineStyle = item.lineStyle;
    placed.lineColor = item.lineColor;
}

// The borders, their pen and the fill of a text or a box.
void takeFrame(PlacedItem &placed, const ReportItem &item)
{
    placed.borders = item.borders;
    takePen(placed, item);
    placed.fill = item.fill;
}

// A text that fails to parse is still placed, with its frame and fill and an empty text.
PlacedItem Layouter::placeText(const ReportItem &item, const Scope &scope)
{
    PlacedItem placed = placedAt(item);
    placed.align = item.align;
    placed.color = item.color;
    takeFrame(placed, item);
    placed.font = unhinted(item.font);

    const ParsedText parsed = m_evaluator.parsed(item.content);
    placed.text = parsed.error.isEmpty() ? m_evaluator.text(parsed, scope, item) : QString();

    // Padding comes off both sides: a 40 mm box with 1 mm padding leaves 38 mm for text, and never
    // less than zero.
    const double innerWidth = std::max(0.0, item.rect.width() - 2 * item.padding);
    MeasuredText measured = measure(placed.text, placed.font, innerWidth, item.wrap);
    // Each step shrinks the type to 92%, so 10 pt becomes 9.2 and then about 8.46, re-measuring
    // after each step. At 4 pt it stops even if the text still does not fit.
    if (item.shrinkToFit) {
        // Smaller type rather than a cut or a taller band: a receipt line stays one row.
        auto fits
            = [&] { return measured.widest <= innerWidth + 1e-6 && measured.height <= item.rect.height() + 1e-6; };
        while (!fits() && placed.font.pointSizeF() > 4) {
            placed.font.setPointSizeF(std::max(4.0, placed.font.pointSizeF() * 0.92));
            measured = measure(placed.text, placed.font, innerWidth, item.wrap);
        }
    }
    // Growing only ever makes the box taller; a text shorter than its box keeps the template's
    // height.
    if (item.grow && measured.height > placed.rect.height())
        placed.rect.setHeight(measured.height);

    // Centred text in a 10 mm box with 4.2 mm of text starts 2.9 mm down; bottom-aligned text
    // starts 5.8 mm down. Text taller than a box that did not grow gets a negative offset and
    // starts above the box.
    double offset = 0;
    if (item.align & Qt::AlignVCenter)
        offset = (placed.rect.height() - measured.height) / 2;
    else if (item.align & Qt::AlignBottom)
        offset = placed.rect.height() - measured.height;
    // Line rects move from text-area coordinates into band coordinates, inset by the padding.
    for (TextLine line : measured.lines) {
        line.rect = QRectF(placed.rect.left() + item.padding, placed.rect.top() + offset + line.rect.top(), innerWidth,
                           line.rect.height());
        placed.lines.append(line);
    }
    return placed;
}

// Relative names resolve against options.baseFolder. Every path is stored once per layout, a
// failed load as a null image too, so a missing file is read only once.
QImage Layouter::loadPicture(const QString &file)
{
    const QString path = QDir::isAbsolutePath(file) ? file : QDir(m_evaluator.options().baseFolder).filePath(file);
    if (!m_pictures.contains(path))
        m_pictures.insert(path, QImage(path));
    return m_pictures.value(path);
}

// A fixed file is loaded and reported when unreadable. Otherwise a single expression may give
// bytes, decoded as an image, or a non-empty string, used as a file name; any other value leaves
// the box empty without an issue.
PlacedItem Layouter::placeImage(const ReportItem &item, const Scope &scope)
{
    PlacedItem placed = placedAt(item);
    if (!item.file.isEmpty()) {
        placed.image = loadPicture(item.file);
        if (placed.image.isNull())
            m_evaluator.issue(item.line, QStringLiteral("Resim dosyası okunamadı: %1").arg(item.file));
    } else {
        const ParsedText parsed = m_evaluator.parsed(item.content);
        if (parsed.isSingleExpression()) {
            const QVariant value = m_evaluator.value(*parsed.parts.first().expression, scope, item.line);
            // A product without a picture is normal: the box stays empty.
            if (value.typeId() == QMetaType::QByteArray)
                placed.image = QImage::fromData(value.toByteArray());
            else if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                placed.image = loadPicture(value.toString());
        }
    }
    // The image is scaled to fit and centred: a 200×100 picture in a 40×40 box becomes 40×20, with
    // its top 10 mm down.
    if (!placed.image.isNull() && item.keepAspect) {
        const QSizeF fitted = QSizeF(placed.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        placed.rect
            = QRectF(item.rect.left() + (item.rect.width() - fitted.width()) / 2,
                     item.rect.top() + (item.rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    }
    return placed;
}

// Both the value and the barcode type are template texts, so either may be read from a field of
// the current row.
PlacedItem Layouter::placeBarcode(const ReportItem &item, const Scope &scope)
{
    PlacedItem placed = placedAt(item);
    placed.font = unhinted(item.font);
    placed.barcodeValue = m_evaluator.plain(item.content, scope, item.line);
    const QString type = m_evaluator.plain(item.barcodeType, scope, item.line);
    placed.barcode = drawBarcode(type, placed.barcodeValue, item.rect.size(), item.showText);
    return placed;
}

// Unknown chart fields are only reported; the chart is still drawn, and an unbound channel reaches
// layoutChart as a null source.
PlacedItem Layouter::placeChart(const ReportItem &item)
{
    PlacedItem placed = placedAt(item);
    placed.font = unhinted(item.font);
    const ReportSource *source = m_evaluator.source(item.chartDataset);
    if (source) {
        QStringList fields {item.chartCategory};
        for (const ChartSeries &series : item.series)
            fields << series.field;
        for (const QString &field : std::as_const(fields)) {
            if (!field.isEmpty() && !source->hasField(field))
                m_evaluator.issue(item.line, QStringLiteral("Bilinmeyen alan: %1.%2").arg(item.chartDataset, field));
        }
    }
    placed.chart = std::make_shared<const ChartDrawing>(layoutChart(item, source, m_evaluator.options()));
    return placed;
}

bool Layouter::printed(const ReportBand &band, const Scope &scope) const
{
    return printed(band.printIf, scope, band.line);
}

// No condition prints. A single expression prints unless readsAsSomething says no, so [R1.ADET] of
// 0 stays out. A condition that mixes literals with expressions prints when its text is not blank,
// so "x[R1.ADET]" prints even at 0.
bool Layouter::printed(const QString &condition, const Scope &scope, int line) const
{
    if (condition.isEmpty())
        return true;
    const ParsedText parsed = m_evaluator.parsed(condition);
    // The reader has reported a malformed condition; its band or item stays out.
    if (!parsed.error.isEmpty())
        return false;
    if (parsed.isSingleExpression())
        return readsAsSomething(m_evaluator.value(*parsed.parts.first().expression, scope, line));
    return !m_evaluator.plain(condition, scope, line).trimmed().isEmpty();
}

// Places every item of the band for one scope, then moves items down below any item above them
// that grew, and derives the band's height from the result.
Layouter::BandInstance Layouter::evaluate(const ReportBand &band, const Scope &scope)
{
    BandInstance instance;
    instance.band = &band;
    instance.scope = scope;
    instance.height = band.height;
    instance.items.reserve(band.items.size());
    // An item left out by its condition keeps its place in the list until the growth below is
    // worked out, so that the placed items stay beside the template's, and takes no room.
    QList<bool> shown;
    shown.reserve(band.items.size());
    for (const ReportItem &item : band.items) {
        PlacedItem placed;
        shown.append(printed(item.printIf, scope, item.line));
        if (!shown.back()) {
            instance.items.append(placed);
            continue;
        }
        switch (item.kind) {
        case ItemKind::Text:
            placed = placeText(item, scope);
            break;
        case ItemKind::Line:
            placed = placedAt(item);
            placed.segment = QLineF(item.from, item.to);
            placed.rect = QRectF(item.from, item.to).normalized();
            takePen(placed, item);
            break;
        case ItemKind::Box:
            placed = placedAt(item);
            takeFrame(placed, item);
            break;
        case ItemKind::Image:
            placed = placeImage(item, scope);
            break;
        case ItemKind::Barcode:
            placed = placeBarcode(item, scope);
            break;
        case ItemKind::Chart:
            placed = placeChart(item);
            break;
        }
        placed.band = band.kind;
        instance.items.append(placed);
    }

    // A text that grew pushes down whatever stands below it, so that a company title on
    // two lines does not run into the address under it.
    QList<qsizetype> order(instance.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return band.items[a].rect.top() + band.items[a].from.y() < band.items[b].rect.top() + band.items[b].from.y();
    });
    struct Growth {
        double originalBottom;
        double shiftedBy;
    };
    QList<Growth> growths;
    double deepest = 0;
    double lowest = 0;
    // An item moves by the largest shift of any earlier growth whose original bottom lies at or
    // above its top. A title at 0–5 mm that grows to 9 mm records {5, 4}; an address at 6 mm then
    // moves to 10 mm.
    for (qsizetype index : order) {
        if (!shown[index])
            continue;
        const ReportItem &item = band.items[index];
        PlacedItem &placed = instance.items[index];
        const double top = item.kind == ItemKind::Line ? std::min(item.from.y(), item.to.y()) : item.rect.top();
        double shift = 0;
        for (const Growth &growth : std::as_const(growths)) {
            if (growth.originalBottom <= top + 1e-6)
                shift = std::max(shift, growth.shiftedBy);
        }
        if (shift > 0) {
            placed.rect.translate(0, shift);
            placed.segment.translate(0, shift);
            for (TextLine &line : placed.lines)
                line.rect.translate(0, shift);
        }
        const double originalBottom
            = item.kind == ItemKind::Line ? std::max(item.from.y(), item.to.y()) : item.rect.bottom();
        // Its own shift is taken off, so grownBy is only the item's own growth.
        const double grownBy = placed.rect.bottom() - originalBottom - shift;
        // A moved item records its shift even if it did not grow itself, so the items under it
        // move along.
        if (grownBy > 1e-6 || shift > 0)
            growths.append({originalBottom, shift + std::max(0.0, grownBy)});
        deepest = std::max(deepest, placed.rect.bottom() - originalBottom);
        // A picture fitted to its proportions still holds the whole box it was given.
        lowest = std::max({lowest, placed.rect.bottom(), originalBottom + shift});
    }
    // A 20 mm band whose deepest item grew by 4 mm becomes 24 mm tall, or taller if a moved item
    // ends lower. Hidden items were skipped above and take no room.
    instance.height = std::max(band.height + std::max(0.0, deepest), lowest);
    // The hidden placeholders are dropped only now, keeping the printed items in template order.
    if (shown.contains(false)) {
        QList<PlacedItem> printedItems;
        for (qsizetype index = 0; index < instance.items.size(); ++index) {
            if (shown[index])
                printedItems.append(std::move(instance.items[index]));
        }
        instance.items = std::move(printedItems);
    }
    return instance;
}

// Builds the body bands in reading order: for each detail row the footers of the groups that
// close, the headers of the groups that open, then the detail band; then the footers still open
// and the summaries. A template with no detail band has no rows, and so only its summaries.
QList<Layouter::BandInstance> Layouter::bodySequence()
{
    QList<BandInstance> sequence;
    const ReportSource *source = m_evaluator.source(m_report.detailDataset);
    const int rows = m_report.detail && source ? source->rowCount() : 0;
    const qsizetype levels = m_report.groups.size();

    // Group keys of every row, outermost first; a group ends where its key or an
    // outer one changes.
    QList<QStringList> keys(rows);
    // Every group key is read for every row in a scope over the whole channel, before any band is
    // laid out.
    for (int row = 0; row < rows; ++row) {
        for (const ReportGroup &group : m_report.groups)
            keys[row].append(m_evaluator.plain(group.by, {row, 0, rows}, group.line));
    }
    // A level counts as the same group only when it and every outer level keep their keys, so a
    // change in an outer key also closes every inner group.
    auto sameGroup = [&](int a, int b, qsizetype level) {
        for (qsizetype k = 0; k <= level; ++k) {
            if (keys[a][k] != keys[b][k])
                return false;
        }
        return true;
    };

    // By reference: a laid-out band keeps pointing at its band of the template.
    auto append = [&](const ReportBand &band, const Scope &scope) {
        if (printed(band, scope))
            sequence.append(evaluate(band, scope));
    };
    auto appendAny = [&](const std::optional<ReportBand> &band, const Scope &scope) {
        if (band)
            append(*band, scope);
    };

    QList<int> begins(levels, 0);
    QList<int> ends(levels, rows);
    for (int row = 0; row < rows; ++row) {
        // changed is the outermost level whose key differs from the previous row; levels means no
        // group changes. Row 0 opens every level.
        qsizetype changed = levels;
        if (row == 0)
            changed = 0;
        else {
            for (qsizetype k = 0; k < levels; ++k) {
                if (!sameGroup(row - 1, row, k)) {
                    changed = k;
                    break;
                }
            }
        }
        // Closing groups print innermost first. Each footer reads the group's last row and sums
        // over [begin, row).
        if (row > 0) {
            for (qsizetype k = levels - 1; k >= changed; --k)
                appendAny(m_report.groups[k].footer, {row - 1, begins[k], row});
        }
        // Opening groups print outermost first. For level-0 keys A, A, B, row 0 opens {0, 0, 2};
        // at row 2 the footer gets {1, 0, 2} and the next header {2, 2, 3}.
        for (qsizetype k = changed; k < levels; ++k) {
            begins[k] = row;
            // Found once per group, when it opens: sums in its header need its rows.
            ends[k] = row + 1;
            while (ends[k] < rows && sameGroup(row, ends[k], k))
                ++ends[k];
            appendAny(m_report.groups[k].header, {row, row, ends[k]});
        }
        // The detail band's range is its innermost group, or the whole channel when there are no
        // groups, so its aggregates and ROW count within the group.
        appendAny(m_report.detail, {row, levels > 0 ? begins[levels - 1] : 0, levels > 0 ? ends[levels - 1] : rows});
    }
    if (rows > 0) {
        for (qsizetype k = levels - 1; k >= 0; --k)
            appendAny(m_report.groups[k].footer, {rows - 1, begins[k], rows});
    }
    // Summaries see the whole channel and its last row; with no rows the row is -1, so fields of
    // the detail channel read as empty.
    for (const ReportBand &summary : m_report.summaries)
        append(summary, {rows - 1, 0, rows});
    return sequence;
}

void Layouter::place(const BandInstance &instance, double y)
{
    place(instance, m_report.marginLeft, y);
}

// Items are copied into the current page, moved by the band's page position.
void Layouter::place(const BandInstance &instance, double x, double y)
{
    const QPointF offset(x, y);
    for (PlacedItem item : instance.items) {
        item.rect.translate(offset);
        item.segment.translate(offset);
        for (TextLine &line : item.lines)
            line.rect.translate(offset);
        m_page->items.append(std::move(item));
    }
}

// Opens a new page and makes it current. A roll page has no practical bottom. A fixed page
// reserves the page footer's height whenever the footer belongs on this page, whatever its
// condition decides later. The title counts as body, so the first band that does not fit below it
// moves to the next page.
void Layouter::startPage(const Scope &headerScope, bool first, const BandInstance *title)
{
    m_result.pages.append(ReportPage());
    m_page = &m_result.pages.last();
    m_page->size = QSizeF(m_report.pageWidth, m_report.pageHeight);
    m_y = m_report.marginTop;
    m_pageHasBody = false;
    m_bottom = m_report.rollPage ? 1e12 : m_report.pageHeight - m_report.marginBottom;
    if (m_report.pageFooter && (!first || m_report.pageFooter->repeatOnFirstPage) && !m_report.rollPage)
        m_bottom -= m_report.pageFooter->height;
    if (title) {
        place(*title, m_y);
        m_y += title->height;
        m_pageHasBody = true;
    }
    if (m_report.pageHeader && (!first || m_report.pageHeader->repeatOnFirstPage)
        && printed(*m_report.pageHeader, headerScope)) {
        const BandInstance header = evaluate(*m_report.pageHeader, headerScope);
        place(header, m_y);
        m_y += header.height;
    }
}

// first is true only while one page exists. A fixed page's footer sits against the bottom margin;
// a roll page's footer follows the content, and the page is then cut to the content plus the
// bottom margin.
void Layouter::finishPage(const Scope &footerScope)
{
    const bool first = m_result.pages.size() == 1;
    // A page footer left out by its condition keeps its room on a fixed page.
    if (m_report.pageFooter && (!first || m_report.pageFooter->repeatOnFirstPage)
        && printed(*m_report.pageFooter, footerScope)) {
        const BandInstance footer = evaluate(*m_report.pageFooter, footerScope);
        const double y
            = m_report.rollPage ? m_y : m_report.pageHeight - m_report.marginBottom - m_report.pageFooter->height;
        place(footer, y);
        m_y = std::max(m_y, y + footer.height);
    }
    if (m_report.rollPage)
        m_page->size.setHeight(m_y + m_report.marginBottom);
}

// Header and footer scopes read the row of the band that opens or ends the page, with a range over
// the whole channel. An empty body uses the first row, or none.
void Layouter::paginate(const std::optional<BandInstance> &title, const QList<BandInstance> &body)
{
    const ReportSource *source = m_evaluator.source(m_report.detailDataset);
    const int rows = source ? source->rowCount() : 0;
    const Scope all {rows > 0 ? 0 : -1, 0, rows};
    auto headerScopeAt = [&](qsizetype index) {
        Scope scope = index < body.size() ? body[index].scope : all;
        scope.begin = 0;
        scope.end = rows;
        return scope;
    };

    // The report title opens the first page, above the page header.
    startPage(headerScopeAt(0), true, title ? &*title : nullptr);

    Scope lastScope = headerScopeAt(0);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const BandInstance &instance = body[i];
        double needed = instance.height;
        // A group header travels with what follows it (and so does a chain of them).
        for (qsizetype j = i; j + 1 < body.size() && body[j].band->keepWithNext; ++j)
            needed += body[j + 1].height;
        // A page breaks only once it holds body, so a band taller than a page goes alone onto a
        // fresh page instead of breaking again and again. Roll pages never break.
        if (!m_report.rollPage && m_pageHasBody && m_y + needed > m_bottom + 1e-6) {
            finishPage(lastScope);
            startPage(headerScopeAt(i), false);
        }
        place(instance, m_y);
        m_y += instance.height;
        m_pageHasBody = true;
        // The page footer reads the row of the last band placed above it.
        lastScope = instance.scope;
        lastScope.begin = 0;
        lastScope.end = rows;
    }
    finishPage(lastScope);
}

// Gives 1 when no copies field is set, when the field is missing, or when its value is null or
// blank. Numbers round half away from zero, so 2.5 gives 3. Negatives give 0, and text that is not
// a number reads as 0 and gives 0.
int Layouter::copiesOf(const ReportSource *source, int row) const
{
    if (m_report.copiesField.isEmpty() || !source->hasField(m_report.copiesField))
        return 1;
    const QVariant value = source->value(row, m_report.copiesField);
    if (!value.isValid() || value.isNull() || plainText(value).isEmpty())
        return 1;
    return std::max(0, int(std::lround(toDouble(isNumber(value) ? value : QVariant(plainText(value).toDouble())))));
}

// Fills sheets with a grid of labels, row by row, one cell per copy.
void Layouter::layoutLabelSheet()
{
    const ReportSource *source = m_evaluator.source(m_report.labelDataset);
    const int rows = source ? source->rowCount() : 0;
    if (!m_report.copiesField.isEmpty() && source && !source->hasField(m_report.copiesField))
        m_evaluator.issue(0, QStringLiteral("Bilinmeyen alan: %1.%2").arg(m_report.labelDataset, m_report.copiesField));
    int down = m_report.labelsDown;
    if (down <= 0) {
        // One gap is added back because n labels have only n − 1 gaps between them. A 297 mm page
        // with 10 mm margins, 30 mm labels and 5 mm gaps: room 282, 282 / 35 = 8.06, so 8 down.
        const double room = m_report.pageHeight - m_report.marginTop - m_report.marginBottom + m_report.labelGapY;
        down = std::max(1, int(std::floor(room / (m_report.labelHeight + m_report.labelGapY) + 1e-6)));
    }
    // Cell 5 with 3 across lies in column 2, row 1, both counted from 0.
    const int perPage = m_report.labelsAcross * down;
    int cell = 0;
    Scope last {-1, 0, rows};
    for (int row = 0; row < rows; ++row) {
        const Scope scope {row, 0, rows};
        const int copies = copiesOf(source, row);
        // A row with no copies, or whose detail band's condition fails, takes no cell at all.
        if (copies == 0 || (m_report.detail && !printed(*m_report.detail, scope)))
            continue;
        for (int copy = 0; copy < copies; ++copy) {
            if (cell == perPage) {
                finishPage(last);
                cell = 0;
            }
            // A page is opened only when a label needs it, so no labels means no pages; the
            // previous page is finished when it is full.
            if (cell == 0)
                startPage(scope, m_result.pages.isEmpty());
            const double x
                = m_report.marginLeft + (cell % m_report.labelsAcross) * (m_report.labelWidth + m_report.labelGapX);
            const double y
                = m_report.marginTop + (cell / m_report.labelsAcross) * (m_report.labelHeight + m_report.labelGapY);
            if (m_report.detail)
                place(evaluate(*m_report.detail, scope), x, y);
            ++cell;
            last = scope;
        }
    }
    if (cell > 0)
        finishPage(last);
}

// Without a grid, each copy of each row gets a page of its own, with the detail band stacked under
// the page header.
void Layouter::layoutLabels()
{
    if (m_report.labelsAcross > 0) {
        layoutLabelSheet();
        return;
    }
    const ReportSource *source = m_evaluator.source(m_report.labelDataset);
    const int rows = source ? source->rowCount() : 0;
    const bool hasCopies = !m_report.copiesField.isEmpty();
    if (hasCopies && source && !source->hasField(m_report.copiesField))
        m_evaluator.issue(0, QStringLiteral("Bilinmeyen alan: %1.%2").arg(m_report.labelDataset, m_report.copiesField));
    for (int row = 0; row < rows; ++row) {
        const int copies = copiesOf(source, row);
        const Scope scope {row, 0, rows};
        for (int copy = 0; copy < copies; ++copy) {
            startPage(scope, m_result.pages.isEmpty());
            if (m_report.detail && printed(*m_report.detail, scope)) {
                const BandInstance label = evaluate(*m_report.detail, scope);
                place(label, m_y);
                m_y += label.height;
            }
            finishPage(scope);
        }
    }
}

// Replaces the marks once the page count is known, in the item text and in every measured line.
// Only text items carry them.
void Layouter::resolvePageNumbers()
{
    const QString total = QString::number(m_result.pages.size());
    for (qsizetype index = 0; index < m_result.pages.size(); ++index) {
        const QString page = QString::number(index + 1);
        for (PlacedItem &item : m_result.pages[index].items) {
            if (item.kind != ItemKind::Text)
                continue;
            item.text.replace(kPageMark, page).replace(kPagesMark, total);
            for (TextLine &line : item.lines)
                line.text.replace(kPageMark, page).replace(kPagesMark, total);
        }
    }
}

// An empty template gives no pages and no issues. The report header reads the first detail row, or
// none, with every row in its range.
LayoutResult Layouter::run()
{
    if (m_report.isEmpty())
        return std::move(m_result);
    if (m_report.isLabelReport()) {
        layoutLabels();
    } else {
        const ReportSource *source = m_evaluator.source(m_report.detailDataset);
        const int rows = m_report.detail && source ? source->rowCount() : 0;
        std::optional<BandInstance> title;
        const Scope all {rows > 0 ? 0 : -1, 0, rows};
        if (m_report.reportHeader && printed(*m_report.reportHeader, all))
            title = evaluate(*m_report.reportHeader, all);
        paginate(title, bodySequence());
    }
    resolvePageNumbers();
    return std::move(m_result);
}

} // namespace

// Turns one value into text. "money" and "quantity" use the program's decimals; any other format
// that contains 0 or # is a number pattern, taken untrimmed; anything else is a date or time
// pattern. Only the pattern of the value's own kind applies.
QString formatReportValue(const QVariant &value, const QString &format, const LayoutOptions &options)
{
    if (!value.isValid() || value.isNull())
        return {};
    // One format serves a whole text: a number pattern touches only the numbers in it,
    // a date pattern only the dates ("[R1.TARIH] toplamı ([COUNT(R1)] hareket)").
    const QString trimmed = format.trimmed();
    QString numberPattern;
    QString datePattern;
    if (trimmed == QLatin1String("money"))
        numberPattern = numbers::displayPattern(options.moneyDecimals);
    else if (trimmed == QLatin1String("quantity"))
        numberPattern = numbers::displayPattern(options.quantityDecimals);
    else if (trimmed.contains(u'0') || trimmed.contains(u'#'))
        numberPattern = format;
    else
        datePattern = trimmed;

    switch (value.typeId()) {
    case QMetaType::QDate:
        // Without a pattern, dates print as dd.MM.yyyy, times as HH:mm:ss, and both together with
        // a space between.
        return value.toDate().toString(datePattern.isEmpty() ? QStringLiteral("dd.MM.yyyy") : datePattern);
    case QMetaType::QTime:
        return value.toTime().toString(datePattern.isEmpty() ? QStringLiteral("HH:mm:ss") : datePattern);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(datePattern.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : datePattern);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    default:
        break;
    }
    if (isNumber(value))
        return numbers::format(value, numberPattern.isEmpty() ? QStringLiteral("0.##########") : numberPattern);
    if (!numberPattern.isEmpty() && value.typeId() == QMetaType::QString) {
        // Numbers kept as text (KDV) still take the pattern when they read as numbers.
        const QString formatted = numbers::format(value, numberPattern);
        // A string that the pattern cannot read as a number comes back empty, and the raw text is
        // used.
        if (!formatted.isEmpty())
            return formatted;
    }
    return value.toString();
}

// Every call builds a new Layouter, so parsed texts and loaded pictures are cached for that one
// layout, while line widths stay cached per thread across layouts.
LayoutResult layoutReport(const ReportTemplate &report, const SourceMap &sources, const LayoutOptions &options)
{
    Layouter layouter(report, sources, options);
    return layouter.run();
}

} // namespace kasiva::reports
