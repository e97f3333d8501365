/*
 * ReportEngine keeps the loaded template, the sources bound to the named channels and the number
 * formats. Every output (print, preview, PDF, images, CSV) lays the template out again through
 * prepare, which lists template-reading issues ahead of layout issues. The preview and design
 * windows are callbacks that setReportWindows stores in a function-local static; while none is
 * set, asking for a window warns instead. Free functions write laid-out pages to PDF or PNG files,
 * and write one source's rows as semicolon-separated UTF-8 CSV.
 */
#include "report_engine.h"

#include "expression.h"
#include "printing.h"
#include "report_painter.h"
#include "report_ui.h"
#include "template_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace kasiva::reports {

ReportEngine::ReportEngine(QObject *parent)
    : QObject(parent)
{
}

ReportEngine::~ReportEngine() = default;

// The name is first made canonical. An unknown channel returns false and changes nothing, a null
// source removes the binding, and binding again replaces the earlier source.
bool ReportEngine::bind(const QString &name, std::shared_ptr<const ReportSource> source)
{
    const QString channel = canonicalDatasetName(name);
    if (channel.isEmpty())
        return false;
    if (source)
        m_sources.insert(channel, std::move(source));
    else
        m_sources.remove(channel);
    return true;
}

bool ReportEngine::bind(const QString &name, Dataset *dataset)
{
    // Wraps the dataset pointer in a DatasetSource; a null pointer unbinds the channel.
    return bind(name, dataset ? std::make_shared<DatasetSource>(dataset) : nullptr);
}

void ReportEngine::unbind(const QString &name)
{
    // An unknown name becomes empty, which never matches a bound key, because bind stores only
    // canonical names.
    m_sources.remove(canonicalDatasetName(name));
}

std::shared_ptr<const ReportSource> ReportEngine::source(const QString &name) const
{
    return m_sources.value(canonicalDatasetName(name));
}

void ReportEngine::setNumberFormats(int moneyDecimals, int quantityDecimals)
{
    m_options.moneyDecimals = moneyDecimals;
    m_options.quantityDecimals = quantityDecimals;
}

LayoutOptions ReportEngine::layoutOptions() const
{
    // A copy is taken on each call so that DATE and TIME show the moment of layout. baseFolder is
    // the template's folder, or empty for text loaded without a path.
    LayoutOptions options = m_options;
    options.now = QDateTime::currentDateTime();
    options.baseFolder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    return options;
}

bool ReportEngine::loadFromFile(const QString &path)
{
    // When the file cannot be opened, the template is emptied but the path is kept, so later names
    // and saves still refer to it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Callers print whatever template lies in the folder; none is not an error.
        loadFromText(QString(), path);
        return false;
    }
    // The file's bytes are read as UTF-8.
    loadFromText(QString::fromUtf8(file.readAll()), path);
    return true;
}

void ReportEngine::loadFromText(const QString &text, const QString &path)
{
    m_fileName = path;
    m_saveFileName = path;
    m_text = text;
    // Reading issues are kept for prepare to report with every later layout.
    TemplateReadResult read = readTemplate(text);
    m_template = std::move(read.report);
    m_templateIssues = std::move(read.issues);
}

LayoutResult ReportEngine::prepare() const
{
    LayoutResult result = layoutReport(m_template, m_sources, layoutOptions());
    // Template issues come first, then those found while laying out.
    result.issues = m_templateIssues + result.issues;
    return result;
}

QString ReportEngine::describeIssues(const QList<ReportIssue> &issues)
{
    QStringList lines;
    for (const ReportIssue &issue : issues)
        lines << (issue.line > 0 ? QStringLiteral("Satır %1: %2").arg(issue.line).arg(issue.message) : issue.message);
    return lines.join(u'\n');
}

QString ReportEngine::documentName() const
{
    // The file's base name wins: ".../Satis.Gunluk.xml" gives "Satis.Gunluk".
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).completeBaseName();
    return m_template.name.isEmpty() ? QStringLiteral("Rapor") : m_template.name;
}

bool ReportEngine::warnAboutIssues(QWidget *parent, const LayoutResult &layout) const
{
    if (layout.issues.isEmpty())
        return false;
    warn(parent,
         QStringLiteral("Rapor şablonunda hata var:\n%1\n\n%2")
             .arg(QDir::toNativeSeparators(m_fileName), describeIssues(layout.issues)));
    return true;
}

bool ReportEngine::print(QWidget *parent)
{
    const LayoutResult layout = prepare();
    // A receipt with blanks where the template is wrong would pass for a good one.
    if (warnAboutIssues(parent, layout))
        return false;
    // A template that lays out to no pages counts as printed successfully.
    if (layout.pages.isEmpty())
        return true;
    const PrintOutcome outcome = printPages(layout.pages, m_template.printerName, documentName());
    if (!outcome.ok)
        warn(parent, outcome.message);
    return outcome.ok;
}

namespace {

struct ReportWindows {
    PreviewWindow preview;
    DesignWindow design;
};

ReportWindows &reportWindows()
{
    static ReportWindows windows;
    return windows;
}

// A program built without the report windows says so instead of showing nothing.
void warnNoWindows(QWidget *parent)
{
    warn(parent, QStringLiteral("Rapor pencereleri bu programda yok."));
}

} // namespace

void setReportWindows(PreviewWindow preview, DesignWindow design)
{
    reportWindows() = {std::move(preview), std::move(design)};
}

void ReportEngine::preview(QWidget *parent)
{
    const LayoutResult layout = prepare();
    // Unlike print, the preview still opens after the warning so the faulty template can be seen.
    warnAboutIssues(parent, layout);
    if (const PreviewWindow &show = reportWindows().preview)
        show(*this, layout.pages, parent);
    else
        warnNoWindows(parent);
}

void ReportEngine::design(QWidget *parent)
{
    if (const DesignWindow &show = reportWindows().design)
        show(*this, parent);
    else
        warnNoWindows(parent);
}

bool ReportEngine::exportPdf(const QString &path)
{
    // The PDF is written even when the template has issues; false comes only from the writer.
    return writePdf(prepare().pages, path, documentName());
}

QList<QImage> ReportEngine::renderImages(double dpi, bool monochrome)
{
    QList<QImage> images;
    for (const ReportPage &page : prepare().pages) {
        QImage image = renderPage(page, dpi);
        // Thermal heads print dots or nothing; a threshold keeps text edges sharp.
        if (monochrome)
            image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
        images.append(image);
    }
    return images;
}

bool ReportEngine::exportCsv(const QString &path)
{
    // Label reports export their label dataset, others their detail dataset. An unbound channel
    // gives a null source, and then no header or rows are written.
    const QString channel = m_template.isLabelReport() ? m_template.labelDataset : m_template.detailDataset;
    return writeCsv(m_sources.value(channel).get(), path, layoutOptions());
}

QPageLayout pageLayoutFor(const ReportPage &page)
{
    // An exact millimetre size in Portrait with no margins keeps the page exactly the report's
    // size; a landscape page is simply wider than tall.
    const QPageSize size(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

bool writePdf(const QList<ReportPage> &pages, const QString &path, const QString &title)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Kasiva"));
    // The first page's layout is set before painting begins. Each later page's layout is set
    // before newPage, so the new page takes it.
    if (!pages.isEmpty())
        writer.setPageLayout(pageLayoutFor(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0) {
            writer.setPageLayout(pageLayoutFor(pages[index]));
            writer.newPage();
        }
        paintPage(painter, pages[index], writer.resolution());
    }
    return painter.end();
}

bool writePngs(const QList<ReportPage> &pages, const QString &path, double dpi)
{
    const QFileInfo info(path);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        // A single page goes to "<base>.png". Several pages go to "<base>-1.png", "<base>-2.png"
        // and so on. The first failed save stops the loop, and earlier files stay.
        const QString name
            = pages.size() == 1 ? base + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(base).arg(index + 1);
        if (!renderPage(pages[index], dpi).save(name, "PNG"))
            return false;
    }
    return true;
}

namespace {

// A spreadsheet program opens a CSV cell that begins with "=", "+", "-" or "@" (or a tab
// or carriage return before one) as a formula, so a product name or note typed as
// "=HYPERLINK(...)" would run when the file is opened. Such texts get a leading
// apostrophe, which makes the cell text; numbers are written as they are, so that
// "-12,50" stays a number, as in the .xls and .xlsx exports.
QString textCell(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return u'\'' + text;
    return text;
}

QString csvField(QString text)
{
    // Fields containing the separator, a quote or a line break are quoted, with inner quotes
    // doubled: a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

QString csvValue(const QVariant &value, const LayoutOptions &options)
{
    // Byte-array values are written as empty cells.
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    const QString text = formatReportValue(value, {}, options);
    // Only string values get the apostrophe guard; numbers and dates keep their formatted text.
    return csvField(value.typeId() == QMetaType::QString ? textCell(text) : text);
}

} // namespace

bool writeCsv(const ReportSource *source, const QString &path, const LayoutOptions &options)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // The spreadsheet programs of the shop read UTF-8 only with the byte-order mark.
    out.setGenerateByteOrderMark(true);
    if (source) {
        const QStringList names = source->fieldNames();
        QStringList header;
        for (const QString &name : names)
            header << csvField(textCell(name));
        // Header names get the same guard as text cells, and every line ends with CRLF.
        out << header.join(u';') << "\r\n";
        for (int row = 0; row < source->rowCount(); ++row) {
            QStringList values;
            // Every row writes the columns in fieldNames order, so they line up with the header.
            for (const QString &name : names)
                values << csvValue(source->value(row, name), options);
            out << values.join(u';') << "\r\n";
        }
    }
    out.flush();
    return file.commit();
}

} // namespace kasiva::reports
