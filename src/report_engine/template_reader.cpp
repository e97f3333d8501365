/*
 * Reads a report template's XML into a ReportTemplate, collecting every problem as a ReportIssue
 * with its line instead of stopping. One Reader walks the document with QXmlStreamReader from the
 * root <report> down through bands, groups and items. Each read method consumes exactly the
 * element it starts on, so the caller's readNextStartElement loop stays in step. Attributes checks
 * each element's attribute names against those allowed there and converts the values, reporting
 * bad ones and falling back to defaults. Expressions are only parsed here to report their errors,
 * and dataset names are stored in canonical form.
 */
#include "template_reader.h"

#include "expression.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace kasiva::reports {

namespace {

// Holds the stream and the result being filled; read() moves the result out when it is done.
class Reader {
public:
    explicit Reader(const QString &xml)
        : m_xml(xml)
    {
    }

    TemplateReadResult read();

private:
    // The line of the token the stream stands on, so an issue raised right after reading a start
    // tag points at that tag.
    int line() const { return int(m_xml.lineNumber()); }
    void issue(const QString &message, int atLine = -1)
    {
        // A negative atLine means the current line. Callers pass an element's saved line once the
        // stream has moved past that element.
        m_result.issues.append({atLine < 0 ? line() : atLine, message});
    }

    // Attributes of the current element, each taken at most once; whatever is left
    // over is reported as unknown.
    class Attributes {
    public:
        // The constructor reads the attributes at once, so it must run while the stream still
        // stands on the element's start tag.
        Attributes(Reader *reader, const QStringList &allowed);
        bool has(const QString &name) const { return m_values.contains(name); }
        QString text(const QString &name, const QString &fallback = {}) const { return m_values.value(name, fallback); }
        double number(const QString &name, double fallback, bool required = false) const;
        bool flag(const QString &name, bool fallback) const;
        QColor color(const QString &name, const QColor &fallback) const;

    private:
        Reader *m_reader;
        // Kept for messages, because the stream has moved to other elements by the time a value is
        // converted.
        QString m_element;
        QHash<QString, QString> m_values;
    };

    void readReport();
    void readLabelSheet(const Attributes &attributes);
    void readBodyChild(bool *sawDetail);
    void readGroup(bool *sawDetail);
    ReportBand readBand(BandKind kind, const QStringList &extraAttributes);
    void readDetail(bool *sawDetail);
    std::optional<ReportItem> readItem();
    void readTextItem(ReportItem &item, const Attributes &attributes);
    void readChart(ReportItem &item);
    void readFont(QFont &font, const Attributes &attributes);
    void checkExpressionText(const QString &text, int atLine);
    void skipElement();

    QXmlStreamReader m_xml;
    TemplateReadResult m_result;
    // A reference into m_result, declared after it so that it binds to an already constructed
    // member; the read methods fill the template through it.
    ReportTemplate &report = m_result.report;
};

Reader::Attributes::Attributes(Reader *reader, const QStringList &allowed)
    : m_reader(reader)
    , m_element(reader->m_xml.name().toString())
{
    // An unknown attribute is reported and dropped, so later lookups see it as absent and take
    // their fallback.
    for (const QXmlStreamAttribute &attribute : reader->m_xml.attributes()) {
        const QString name = attribute.name().toString();
        if (!allowed.contains(name)) {
            reader->issue(QStringLiteral("<%1> öğesinde bilinmeyen özellik: %2").arg(m_element, name));
            continue;
        }
        m_values.insert(name, attribute.value().toString());
    }
}

double Reader::Attributes::number(const QString &name, double fallback, bool required) const
{
    if (!m_values.contains(name)) {
        if (required)
            m_reader->issue(QStringLiteral("<%1> öğesinde %2 eksik").arg(m_element, name));
        return fallback;
    }
    bool ok = false;
    // A decimal comma is accepted, so "12,5" reads as 12.5. The replacement works on a copy,
    // leaving the stored text intact for the message below.
    const double value = QString(m_values.value(name)).replace(u',', u'.').toDouble(&ok);
    if (!ok) {
        m_reader->issue(QStringLiteral("Geçersiz sayı: %1=\"%2\"").arg(name, m_values.value(name)));
        return fallback;
    }
    return value;
}

bool Reader::Attributes::flag(const QString &name, bool fallback) const
{
    if (!m_values.contains(name))
        return fallback;
    // Case and surrounding spaces are ignored, so " TRUE " and "1" both read as true; anything
    // else is reported and gives the fallback.
    const QString value = m_values.value(name).trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    m_reader->issue(QStringLiteral("%1 için true ya da false yazılmalı: \"%2\"").arg(name, m_values.value(name)));
    return fallback;
}

QColor Reader::Attributes::color(const QString &name, const QColor &fallback) const
{
    if (!m_values.contains(name))
        return fallback;
    // QColor::fromString accepts colour names and hex forms such as "#4472c4"; an unreadable value
    // is reported and the fallback kept.
    const QColor value = QColor::fromString(m_values.value(name));
    if (!value.isValid()) {
        m_reader->issue(QStringLiteral("Geçersiz renk: %1=\"%2\"").arg(name, m_values.value(name)));
        return fallback;
    }
    return value;
}

TemplateReadResult Reader::read()
{
    // The default font is set before the root is read, so a <report> without font or fontSize
    // still gives items a 9 pt DejaVu Sans.
    report.font = QFont(QStringLiteral("DejaVu Sans"));
    report.font.setPointSizeF(9);
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        // Only start elements matter at top level; any root other than <report> is reported and
        // its whole subtree skipped.
        if (m_xml.isStartElement()) {
            if (m_xml.name() == QLatin1String("report"))
                readReport();
            else {
                issue(QStringLiteral("Şablonun kök öğesi <report> olmalı, <%1> bulundu").arg(m_xml.name()));
                skipElement();
            }
        }
    }
    // A malformed document ends the loop with an error, which is added after whatever was read up
    // to that point.
    if (m_xml.hasError())
        issue(QStringLiteral("XML hatası: %1").arg(m_xml.errorString()));
    return std::move(m_result);
}

void Reader::readReport()
{
    // The whole report's attributes, including the label sheet ones, are read once here and handed
    // on to readLabelSheet.
    const Attributes attributes(
        this,
        {QStringLiteral("name"), QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("margin"),
         QStringLiteral("marginLeft"), QStringLiteral("marginTop"), QStringLiteral("marginRight"),
         QStringLiteral("marginBottom"), QStringLiteral("font"), QStringLiteral("fontSize"), QStringLiteral("labels"),
         QStringLiteral("copies"), QStringLiteral("printer"), QStringLiteral("across"), QStringLiteral("down"),
         QStringLiteral("labelWidth"), QStringLiteral("labelHeight"), QStringLiteral("gapX"), QStringLiteral("gapY")});
    report.name = attributes.text(QStringLiteral("name"));
    report.printerName = attributes.text(QStringLiteral("printer")).trimmed();
    report.pageWidth = attributes.number(QStringLiteral("width"), 210);
    // height="auto" makes a roll page and leaves pageHeight at its default 297 instead of reading
    // it as a number.
    if (attributes.text(QStringLiteral("height")).trimmed() == QLatin1String("auto"))
        report.rollPage = true;
    else
        report.pageHeight = attributes.number(QStringLiteral("height"), 297);
    // margin sets all four sides and each named side overrides it: margin="5" marginTop="15" gives
    // 5, 15, 5 and 5.
    const double margin = attributes.number(QStringLiteral("margin"), 10);
    report.marginLeft = attributes.number(QStringLiteral("marginLeft"), margin);
    report.marginTop = attributes.number(QStringLiteral("marginTop"), margin);
    report.marginRight = attributes.number(QStringLiteral("marginRight"), margin);
    report.marginBottom = attributes.number(QStringLiteral("marginBottom"), margin);
    if (attributes.has(QStringLiteral("font")))
        report.font.setFamily(attributes.text(QStringLiteral("font")));
    // fontSize defaults to the current 9 pt, so leaving it out keeps the reader's default size.
    report.font.setPointSizeF(attributes.number(QStringLiteral("fontSize"), report.font.pointSizeF()));
    // A roll page has no fixed height, so only its width is checked against the margins.
    if (report.pageWidth <= report.marginLeft + report.marginRight
        || (!report.rollPage && report.pageHeight <= report.marginTop + report.marginBottom))
        issue(QStringLiteral("Kenar boşlukları sayfadan büyük"));

    if (attributes.has(QStringLiteral("labels"))) {
        // An unknown name canonicalises to empty, which is reported; labelDataset then stays empty
        // and isLabelReport() reads false.
        report.labelDataset = canonicalDatasetName(attributes.text(QStringLiteral("labels")));
        if (report.labelDataset.isEmpty())
            issue(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(attributes.text(QStringLiteral("labels"))));
        // Upper-cased like the chart's category and series fields.
        report.copiesField = attributes.text(QStringLiteral("copies")).trimmed().toUpper();
        readLabelSheet(attributes);
    } else if (attributes.has(QStringLiteral("copies")) || attributes.has(QStringLiteral("across"))) {
        issue(QStringLiteral("copies ve across yalnızca labels ile birlikte kullanılır"));
    }

    bool sawDetail = false;
    // Each child of <report> is a band or part of the body; readNextStartElement returns false at
    // </report>.
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        const int at = line();
        // A band written twice is reported, and the later one replaces the earlier.
        auto single = [&](std::optional<ReportBand> &slot, BandKind kind, const QStringList &extra) {
            if (slot)
                issue(QStringLiteral("<%1> bir kez yazılabilir").arg(name));
            // `at` is the line of the band's own tag, taken before readBand moves the stream.
            slot = readBand(kind, extra);
            slot->line = at;
        };
        if (name == QLatin1String("reportHeader"))
            single(report.reportHeader, BandKind::ReportHeader, {});
        else if (name == QLatin1String("pageHeader"))
            single(report.pageHeader, BandKind::PageHeader, {QStringLiteral("firstPage")});
        else if (name == QLatin1String("summary")) {
            // Several summaries print one after another, so that a part of the end of a
            // report can depend on a condition of its own and take no room without it.
            report.summaries.append(readBand(BandKind::Summary, {}));
            report.summaries.last().line = at;
        } else if (name == QLatin1String("pageFooter"))
            single(report.pageFooter, BandKind::PageFooter, {QStringLiteral("firstPage")});
        else if (name == QLatin1String("group") || name == QLatin1String("detail"))
            readBodyChild(&sawDetail);
        else {
            issue(QStringLiteral("Bilinmeyen bant: <%1>").arg(name));
            skipElement();
        }
    }
}

void Reader::readLabelSheet(const Attributes &attributes)
{
    const QStringList sheet {QStringLiteral("down"), QStringLiteral("labelWidth"), QStringLiteral("labelHeight"),
                             QStringLiteral("gapX"), QStringLiteral("gapY")};
    if (!attributes.has(QStringLiteral("across"))) {
        for (const QString &name : sheet) {
            if (attributes.has(name))
                issue(QStringLiteral("%1 yalnızca across ile birlikte kullanılır").arg(name));
        }
        return;
    }
    // Counts are truncated by int(), so across="2.7" gives 2. labelWidth and labelHeight must be
    // written, while down and the gaps default to 0.
    report.labelsAcross = int(attributes.number(QStringLiteral("across"), 0));
    report.labelsDown = int(attributes.number(QStringLiteral("down"), 0));
    report.labelWidth = attributes.number(QStringLiteral("labelWidth"), 0, true);
    report.labelHeight = attributes.number(QStringLiteral("labelHeight"), 0, true);
    report.labelGapX = attributes.number(QStringLiteral("gapX"), 0);
    report.labelGapY = attributes.number(QStringLiteral("gapY"), 0);
    // Any invalid value drops the sheet layout: labelsAcross goes back to 0, meaning one label per
    // page, while the other label values stay as read.
    if (report.labelsAcross < 1 || report.labelsDown < 0 || report.labelWidth <= 0 || report.labelHeight <= 0
        || report.labelGapX < 0 || report.labelGapY < 0) {
        issue(QStringLiteral("Etiket dizilişi geçersiz: across en az 1, etiket ölçüleri sıfırdan büyük olmalı"));
        report.labelsAcross = 0;
        return;
    }
    // A sheet whose cells run off the paper would print labels cut in half.
    const double width = report.labelsAcross * report.labelWidth + (report.labelsAcross - 1) * report.labelGapX;
    if (report.marginLeft + width > report.pageWidth + 0.01)
        issue(QStringLiteral("%1 etiket yan yana sayfaya sığmıyor").arg(report.labelsAcross));
    // With down 0 the rows fill the page, and a roll page has no fixed height, so neither case has
    // a height to check.
    if (report.labelsDown > 0 && !report.rollPage) {
        const double height = report.labelsDown * report.labelHeight + (report.labelsDown - 1) * report.labelGapY;
        if (report.marginTop + height > report.pageHeight + 0.01)
            issue(QStringLiteral("%1 sıra etiket sayfaya sığmıyor").arg(report.labelsDown));
    }
}

void Reader::readBodyChild(bool *sawDetail)
{
    if (m_xml.name() == QLatin1String("group"))
        readGroup(sawDetail);
    else
        readDetail(sawDetail);
}

void Reader::readGroup(bool *sawDetail)
{
    // Groups nest around the one detail band, so a group after it has nothing to group.
    if (*sawDetail) {
        issue(QStringLiteral("Bir raporda tek bir detay bandı ve onu saran gruplar olabilir"));
        skipElement();
        return;
    }
    ReportGroup group;
    // The group's line is saved before its attributes and children move the stream, for the
    // missing-detail message at the end.
    group.line = line();
    const Attributes attributes(this, {QStringLiteral("by")});
    group.by = attributes.text(QStringLiteral("by")).trimmed();
    if (group.by.isEmpty())
        issue(QStringLiteral("<group> öğesinde by eksik"));
    else
        checkExpressionText(group.by, group.line);
    // Groups sit in one flat list, outermost first, and a nested group appends itself after its
    // parent. The parent is reached through its index, because appending inner groups can move
    // list elements.
    QList<ReportGroup> *groups = &report.groups;
    const qsizetype index = groups->size();
    groups->append(group);

    bool sawInner = false;
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        const int at = line();
        if (name == QLatin1String("header")) {
            // A header after an inner group or detail, or a second header, is reported but still
            // read, and the last one written is kept.
            if (sawInner || (*groups)[index].header)
                issue(QStringLiteral("<header> grubun başında ve bir kez yazılır"));
            ReportBand band = readBand(BandKind::GroupHeader, {QStringLiteral("keepWithNext")});
            band.line = at;
            (*groups)[index].header = band;
        } else if (name == QLatin1String("footer")) {
            if ((*groups)[index].footer)
                issue(QStringLiteral("<footer> bir kez yazılabilir"));
            ReportBand band = readBand(BandKind::GroupFooter, {});
            band.line = at;
            (*groups)[index].footer = band;
        } else if (name == QLatin1String("group") || name == QLatin1String("detail")) {
            // A group or detail after the footer is reported but still read into the body.
            if ((*groups)[index].footer)
                issue(QStringLiteral("<footer> grubun sonunda yazılır"));
            sawInner = true;
            readBodyChild(sawDetail);
        } else {
            issue(QStringLiteral("<group> içinde bilinmeyen öğe: <%1>").arg(name));
            skipElement();
        }
    }
    // A group needs a group or detail inside it; one with only a header and footer is reported at
    // its own line.
    if (!sawInner)
        issue(QStringLiteral("Grubun içinde bir <detail> bandı olmalı"), (*groups)[index].line);
}

void Reader::readDetail(bool *sawDetail)
{
    const int at = line();
    // Only the first detail is read; a later one is reported and skipped together with its items.
    if (*sawDetail) {
        issue(QStringLiteral("Bir raporda tek bir detay bandı olabilir"));
        skipElement();
        return;
    }
    *sawDetail = true;
    ReportBand band = readBand(BandKind::Detail, {QStringLiteral("dataset")});
    band.line = at;
    report.detail = band;
}

ReportBand Reader::readBand(BandKind kind, const QStringList &extraAttributes)
{
    ReportBand band;
    band.kind = kind;
    band.line = line();
    // Every band allows height and printIf; kind-specific attributes such as keepWithNext,
    // firstPage or dataset come in through extraAttributes.
    QStringList allowed {QStringLiteral("height"), QStringLiteral("printIf")};
    allowed += extraAttributes;
    const Attributes attributes(this, allowed);
    // height is required; when it is missing the band is 0 mm high and an issue is raised.
    band.height = attributes.number(QStringLiteral("height"), 0, true);
    band.printIf = attributes.text(QStringLiteral("printIf")).trimmed();
    checkExpressionText(band.printIf, band.line);
    // Both flags are read for every band. Where they are not allowed, the attribute was dropped at
    // construction, so the defaults false and true stand.
    band.keepWithNext = attributes.flag(QStringLiteral("keepWithNext"), false);
    band.repeatOnFirstPage = attributes.flag(QStringLiteral("firstPage"), true);
    if (kind == BandKind::Detail) {
        const QString dataset = attributes.text(QStringLiteral("dataset")).trimmed();
        // The detail's dataset becomes the report's detailDataset. The messages tell a missing
        // name from an unknown one, and the latter lists the known names.
        report.detailDataset = canonicalDatasetName(dataset);
        if (dataset.isEmpty())
            issue(QStringLiteral("<detail> öğesinde dataset eksik"));
        else if (report.detailDataset.isEmpty())
            issue(QStringLiteral("Bilinmeyen veri kümesi: %1 (kullanılabilenler: %2)")
                      .arg(dataset, reportDatasetNames().join(QStringLiteral(", "))));
    }
    // Every child element of a band is treated as an item; readItem skips unknown ones and they
    // leave no entry.
    while (m_xml.readNextStartElement()) {
        if (auto item = readItem())
            band.items.append(*item);
    }
    return band;
}

void Reader::readFont(QFont &font, const Attributes &attributes)
{
    if (attributes.has(QStringLiteral("font")))
        font.setFamily(attributes.text(QStringLiteral("font")));
    // The number is parsed only when size is written; a size of 0 or below is reported and the
    // previous size kept.
    if (attributes.has(QStringLiteral("size"))) {
        const double size = attributes.number(QStringLiteral("size"), font.pointSizeF());
        if (size > 0)
            font.setPointSizeF(size);
        else
            issue(QStringLiteral("Yazı boyu sıfırdan büyük olmalı"));
    }
    // Each flag falls back to the font's current state, so an item keeps the report font's bold,
    // italic and underline unless it writes its own.
    font.setBold(attributes.flag(QStringLiteral("bold"), font.bold()));
    font.setItalic(attributes.flag(QStringLiteral("italic"), font.italic()));
    font.setUnderline(attributes.flag(QStringLiteral("underline"), font.underline()));
}

void Reader::checkExpressionText(const QString &text, int atLine)
{
    const ParsedText parsed = parseText(text);
    if (!parsed.error.isEmpty())
        issue(parsed.error, atLine);
}

std::optional<ReportItem> Reader::readItem()
{
    ReportItem item;
    item.line = line();
    // Items start from the report's font, so readFont changes only what the item writes.
    item.font = report.font;
    const auto name = m_xml.name();
    const QStringList box {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"),
                           QStringLiteral("printIf")};
    const QStringList frame {QStringLiteral("lineWidth"), QStringLiteral("style"), QStringLiteral("color"),
                             QStringLiteral("fill")};
    const QStringList fontAttributes {QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("bold"),
                                      QStringLiteral("italic"), QStringLiteral("underline")};

    auto readCondition = [&](const Attributes &attributes) {
        item.printIf = attributes.text(QStringLiteral("printIf")).trimmed();
        checkExpressionText(item.printIf, item.line);
    };
    auto readRect = [&](const Attributes &attributes) {
        readCondition(attributes);
        item.rect = QRectF(
            attributes.number(QStringLiteral("x"), 0, true), attributes.number(QStringLiteral("y"), 0, true),
            attributes.number(QStringLiteral("width"), 0, true), attributes.number(QStringLiteral("height"), 0, true));
        // Negative sizes are reported but kept in the rect as read.
        if (item.rect.width() < 0 || item.rect.height() < 0)
            issue(QStringLiteral("Genişlik ve yükseklik eksi olamaz"), item.line);
    };
    auto readStroke = [&](const Attributes &attributes) {
        item.lineWidth = attributes.number(QStringLiteral("lineWidth"), item.lineWidth);
        item.lineColor = attributes.color(QStringLiteral("color"), item.lineColor);
        // fill is not inherited: without a fill attribute it is an invalid colour, which means no
        // fill.
        item.fill = attributes.color(QStringLiteral("fill"), QColor());
        // An unknown style is reported and lineStyle keeps its solid default.
        const QString style = attributes.text(QStringLiteral("style"), QStringLiteral("solid"));
        if (style == QLatin1String("solid"))
            item.lineStyle = Qt::SolidLine;
        else if (style == QLatin1String("dash"))
            item.lineStyle = Qt::DashLine;
        else if (style == QLatin1String("dot"))
            item.lineStyle = Qt::DotLine;
        else
            issue(QStringLiteral("Çizgi biçimi solid, dash ya da dot olmalı: \"%1\"").arg(style), item.line);
    };

    if (name == QLatin1String("text")) {
        item.kind = ItemKind::Text;
        QStringList allowed = box + fontAttributes;
        allowed += {QStringLiteral("align"), QStringLiteral("valign"),      QStringLiteral("wrap"),
                    QStringLiteral("grow"),  QStringLiteral("shrinkToFit"), QStringLiteral("format"),
                    QStringLiteral("map"),   QStringLiteral("padding"),     QStringLiteral("textColor"),
                    QStringLiteral("border")};
        allowed += frame;
        const Attributes attributes(this, allowed);
        readRect(attributes);
        readFont(item.font, attributes);
        readStroke(attributes);
        readTextItem(item, attributes);
        // Reads the element's text up to its end tag, skipping any child elements; this also moves
        // the stream past this item.
        const QString raw = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        // Each line is trimmed so the XML indentation does not reach the printout: "\n    Toplam\n
        // [X]\n  " becomes "Toplam\n[X]".
        QStringList lines = raw.split(u'\n');
        for (QString &text : lines)
            text = text.trimmed();
        item.content = lines.join(u'\n').trimmed();
        checkExpressionText(item.content, item.line);
        return item;
    }
    if (name == QLatin1String("line")) {
        item.kind = ItemKind::Line;
        // A line takes two required end points instead of a rect. fill is not among its allowed
        // attributes, so readStroke leaves fill invalid.
        const Attributes attributes(this,
                                    {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                                     QStringLiteral("y2"), QStringLiteral("lineWidth"), QStringLiteral("style"),
                                     QStringLiteral("color"), QStringLiteral("printIf")});
        readCondition(attributes);
        item.from = QPointF(attributes.number(QStringLiteral("x1"), 0, true),
                            attributes.number(QStringLiteral("y1"), 0, true));
        item.to = QPointF(attributes.number(QStringLiteral("x2"), 0, true),
                          attributes.number(QStringLiteral("y2"), 0, true));
        readStroke(attributes);
        // Items without text content are still skipped to their end tag so the band's loop stays
        // in step.
        skipElement();
        return item;
    }
    if (name == QLatin1String("box")) {
        item.kind = ItemKind::Box;
        const Attributes attributes(this, box + frame);
        readRect(attributes);
        readStroke(attributes);
        // A box always draws all four sides; it has no border attribute.
        item.borders = int(BorderSide::All);
        skipElement();
        return item;
    }
    if (name == QLatin1String("image")) {
        item.kind = ItemKind::Image;
        const Attributes attributes(
            this, box + QStringList {QStringLiteral("source"), QStringLiteral("file"), QStringLiteral("keepAspect")});
        readRect(attributes);
        item.content = attributes.text(QStringLiteral("source")).trimmed();
        item.file = attributes.text(QStringLiteral("file")).trimmed();
        item.keepAspect = attributes.flag(QStringLiteral("keepAspect"), true);
        // Exactly one of source and file must be written; both empty and both set are reported.
        if (item.content.isEmpty() == item.file.isEmpty())
            issue(QStringLiteral("<image> öğesinde source ya da file yazılmalı (ikisinden biri)"), item.line);
        if (!item.content.isEmpty()) {
            const ParsedText parsed = parseText(item.content);
            if (!parsed.error.isEmpty())
                issue(parsed.error, item.line);
            else if (!parsed.isSingleExpression())
                issue(QStringLiteral("source tek bir alan olmalı, örneğin [Fr_Firma.FIRMA_LOGO]"), item.line);
        }
        skipElement();
        return item;
    }
    if (name == QLatin1String("barcode")) {
        item.kind = ItemKind::Barcode;
        const Attributes attributes(
            this,
            box + fontAttributes
                + QStringList {QStringLiteral("type"), QStringLiteral("value"), QStringLiteral("text")});
        readRect(attributes);
        readFont(item.font, attributes);
        item.barcodeType = attributes.text(QStringLiteral("type"), QStringLiteral("AUTO")).trimmed();
        item.content = attributes.text(QStringLiteral("value")).trimmed();
        item.showText = attributes.flag(QStringLiteral("text"), true);
        if (item.content.isEmpty())
            issue(QStringLiteral("<barcode> öğesinde value eksik"), item.line);
        checkExpressionText(item.content, item.line);
        checkExpressionText(item.barcodeType, item.line);
        static const QSet<QString> types {QStringLiteral("AUTO"), QStringLiteral("EAN13"), QStringLiteral("EAN8"),
                                          QStringLiteral("CODE128"), QStringLiteral("QR")};
        // A type containing '[' is an expression resolved later, so only fixed names are checked,
        // case-insensitively ("ean13" passes). barcodeType itself is stored as written, not
        // upper-cased.
        if (!item.barcodeType.contains(u'[') && !types.contains(item.barcodeType.toUpper()))
            issue(
                QStringLiteral("Barkod türü AUTO, EAN13, EAN8, CODE128 ya da QR olmalı: \"%1\"").arg(item.barcodeType),
                item.line);
        skipElement();
        return item;
    }
    if (name == QLatin1String("chart")) {
        item.kind = ItemKind::Chart;
        readChart(item);
        return item;
    }
    issue(QStringLiteral("Bilinmeyen öğe: <%1>").arg(name));
    skipElement();
    // Unknown elements yield no item, and readBand skips the empty optional.
    return std::nullopt;
}

void Reader::readChart(ReportItem &item)
{
    {
        const Attributes attributes(this,
                                    {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                     QStringLiteral("height"), QStringLiteral("font"), QStringLiteral("size"),
                                     QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"),
                                     QStringLiteral("dataset"), QStringLiteral("category"),
                                     QStringLiteral("categoryFormat"), QStringLiteral("format")});
        item.rect = QRectF(
            attributes.number(QStringLiteral("x"), 0, true), attributes.number(QStringLiteral("y"), 0, true),
            attributes.number(QStringLiteral("width"), 0, true), attributes.number(QStringLiteral("height"), 0, true));
        // Unlike other items, a chart needs a width and a height above zero.
        if (item.rect.width() <= 0 || item.rect.height() <= 0)
            issue(QStringLiteral("Grafiğin genişliği ve yüksekliği sıfırdan büyük olmalı"), item.line);
        readFont(item.font, attributes);
        const QString dataset = attributes.text(QStringLiteral("dataset")).trimmed();
        item.chartDataset = canonicalDatasetName(dataset);
        if (dataset.isEmpty())
            issue(QStringLiteral("<chart> öğesinde dataset eksik"), item.line);
        else if (item.chartDataset.isEmpty())
            issue(QStringLiteral("Bilinmeyen veri kümesi: %1 (kullanılabilenler: %2)")
                      .arg(dataset, reportDatasetNames().join(QStringLiteral(", "))),
                  item.line);
        // Category and series fields are upper-cased, so category="tarih" reads as TARIH.
        item.chartCategory = attributes.text(QStringLiteral("category")).trimmed().toUpper();
        if (item.chartCategory.isEmpty())
            issue(QStringLiteral("<chart> öğesinde category eksik"), item.line);
        item.categoryFormat = attributes.text(QStringLiteral("categoryFormat")).trimmed();
        // format defaults to "money" only when the attribute is absent; one written empty stays
        // empty.
        item.format = attributes.text(QStringLiteral("format"), QStringLiteral("money")).trimmed();
    }
    while (m_xml.readNextStartElement()) {
        // Each series' line is kept for its messages before its attributes are read.
        const int at = line();
        if (m_xml.name() != QLatin1String("series")) {
            issue(QStringLiteral("<chart> içinde yalnızca <series> yazılabilir, <%1> bulundu").arg(m_xml.name()));
            skipElement();
            continue;
        }
        const Attributes attributes(
            this, {QStringLiteral("field"), QStringLiteral("title"), QStringLiteral("color"), QStringLiteral("kind")});
        ChartSeries series;
        series.field = attributes.text(QStringLiteral("field")).trimmed().toUpper();
        if (series.field.isEmpty())
            issue(QStringLiteral("<series> öğesinde field eksik"), at);
        series.title = attributes.text(QStringLiteral("title"));
        series.color = attributes.color(QStringLiteral("color"), series.color);
        // kind defaults to bar; an unknown kind is reported and series.line stays false.
        const QString kind = attributes.text(QStringLiteral("kind"), QStringLiteral("bar")).trimmed();
        if (kind == QLatin1String("line"))
            series.line = true;
        else if (kind != QLatin1String("bar"))
            issue(QStringLiteral("kind bar ya da line olmalı: \"%1\"").arg(kind), at);
        item.series.append(series);
        // <series> has no content of its own, and skipping to its end tag keeps the loop on the
        // next sibling.
        skipElement();
    }
    if (item.series.isEmpty())
        issue(QStringLiteral("Grafikte en az bir <series> olmalı"), item.line);
}

void Reader::readTextItem(ReportItem &item, const Attributes &attributes)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    // An unknown align or valign is reported, and left or top is used in its place; the two
    // combine into item.align.
    const QString align = attributes.text(QStringLiteral("align"), QStringLiteral("left"));
    if (align == QLatin1String("center"))
        horizontal = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    else if (align != QLatin1String("left"))
        issue(QStringLiteral("align left, center ya da right olmalı: \"%1\"").arg(align), item.line);
    Qt::Alignment vertical = Qt::AlignTop;
    const QString valign = attributes.text(QStringLiteral("valign"), QStringLiteral("top"));
    if (valign == QLatin1String("middle"))
        vertical = Qt::AlignVCenter;
    else if (valign == QLatin1String("bottom"))
        vertical = Qt::AlignBottom;
    else if (valign != QLatin1String("top"))
        issue(QStringLiteral("valign top, middle ya da bottom olmalı: \"%1\"").arg(valign), item.line);
    item.align = horizontal | vertical;

    item.wrap = attributes.flag(QStringLiteral("wrap"), false);
    item.grow = attributes.flag(QStringLiteral("grow"), false);
    item.shrinkToFit = attributes.flag(QStringLiteral("shrinkToFit"), false);
    item.format = attributes.text(QStringLiteral("format"));
    item.padding = attributes.number(QStringLiteral("padding"), item.padding);
    item.color = attributes.color(QStringLiteral("textColor"), item.color);

    const QString map = attributes.text(QStringLiteral("map"));
    if (!map.isEmpty()) {
        // map="1=NAKİT;2=KKARTI" gives two pairs in written order. Empty entries between
        // semicolons are dropped, and only the first '=' splits, so a shown text may contain '='.
        for (const QString &entry : map.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(u'=');
            if (equals < 0) {
                issue(QStringLiteral("map değer=yazı biçiminde olmalı: \"%1\"").arg(entry), item.line);
                continue;
            }
            item.map.append({entry.left(equals).trimmed(), entry.mid(equals + 1).trimmed()});
        }
    }

    const QString border = attributes.text(QStringLiteral("border")).trimmed();
    // Sides may be separated by spaces or commas and accumulate, so "left, bottom" gives Left |
    // Bottom = 9. "none" adds nothing and does not clear sides already named.
    for (const QString &side : border.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        if (side == QLatin1String("all"))
            item.borders |= int(BorderSide::All);
        else if (side == QLatin1String("left"))
            item.borders |= int(BorderSide::Left);
        else if (side == QLatin1String("top"))
            item.borders |= int(BorderSide::Top);
        else if (side == QLatin1String("right"))
            item.borders |= int(BorderSide::Right);
        else if (side == QLatin1String("bottom"))
            item.borders |= int(BorderSide::Bottom);
        else if (side != QLatin1String("none"))
            issue(QStringLiteral("border all, left, top, right, bottom ya da none olmalı: \"%1\"").arg(side),
                  item.line);
    }
}

void Reader::skipElement()
{
    m_xml.skipCurrentElement();
}

} // namespace

TemplateReadResult readTemplate(const QString &xml)
{
    // Empty or blank text gives a default result with no issues, whose report.isEmpty() reads
    // true.
    if (xml.trimmed().isEmpty())
        return {};
    Reader reader(xml);
    return reader.read();
}

QString newTemplateText()
{
    // The starting text of a new template: an A4 report with a title in its header and a page
    // counter in its footer.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<report name=\"Yeni Rapor\" width=\"210\" height=\"297\" margin=\"10\" font=\"Arial\" fontSize=\"10\">\n"
        "  <reportHeader height=\"12\">\n"
        "    <text x=\"0\" y=\"0\" width=\"190\" height=\"8\" size=\"14\" bold=\"true\">Yeni Rapor</text>\n"
        "  </reportHeader>\n"
        "  <pageFooter height=\"6\">\n"
        "    <text x=\"0\" y=\"1\" width=\"190\" height=\"5\" align=\"right\">Sayfa [PAGE] / [PAGES]</text>\n"
        "  </pageFooter>\n"
        "</report>\n");
}

} // namespace kasiva::reports
