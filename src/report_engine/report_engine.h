#pragma once

#include "report_layout.h"
#include "report_source.h"
#include "report_template.h"

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kasiva {
class Dataset;
}

namespace kasiva::reports {

// The report engine the report data module owns: seven named data channels, one
// loaded template, and the four things done with it (print without a dialog,
// preview, design, export).
//
// Every use binds the channels the template reads, loads the template file anew and
// then prints, previews or designs it. A binding lasts until that channel is bound
// again.
class ReportEngine : public QObject {
    Q_OBJECT

public:
    explicit ReportEngine(QObject *parent = nullptr);
    ~ReportEngine() override;

    // name is one of Fr_Rapor, Fr_Firma, R1, F1, Fr_FU, Fr_FT, Fr_Odeme; false for any other.
    bool bind(const QString &name, std::shared_ptr<const ReportSource> source);
    bool bind(const QString &name, Dataset *dataset);
    void unbind(const QString &name);
    std::shared_ptr<const ReportSource> source(const QString &name) const;
    const SourceMap &sources() const { return m_sources; }

    // The program's money and quantity decimals (PARA_ONDALIK, MIKTAR_ONDALIK).
    void setNumberFormats(int moneyDecimals, int quantityDecimals);
    LayoutOptions layoutOptions() const;

    // Replaces the loaded template. A missing file leaves an empty report and no
    // message (false); a file that cannot be read as a template keeps its issues.
    bool loadFromFile(const QString &path);
    void loadFromText(const QString &text, const QString &path = {});
    const QString &fileName() const { return m_fileName; }
    // Where the designer writes the template: the file loaded, unless the caller names
    // another after loading (an installed program's templates are read-only, so the
    // user's own copy).
    const QString &saveFileName() const { return m_saveFileName; }
    void setSaveFileName(const QString &path) { m_saveFileName = path; }
    const QString &templateText() const { return m_text; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    const QList<ReportIssue> &templateIssues() const { return m_templateIssues; }

    // Lays the template out over the channels as they are bound now.
    LayoutResult prepare() const;

    // Prints on the template's printer or the system default one, without a dialog.
    // No printer, a stopped one or a refused job gives a warning and false.
    bool print(QWidget *parent = nullptr);
    void preview(QWidget *parent = nullptr);
    // Opens the designer as a modal window; saving there writes the template file
    // and loads it into this engine.
    void design(QWidget *parent = nullptr);

    bool exportPdf(const QString &path);
    QList<QImage> renderImages(double dpi = 150, bool monochrome = false);
    // Rows of the report's main channel (its detail or label rows), ";" between fields.
    bool exportCsv(const QString &path);

    // The text of the issues for a message, "Satır 12: ..." per line.
    static QString describeIssues(const QList<ReportIssue> &issues);
    QString documentName() const;

private:
    bool warnAboutIssues(QWidget *parent, const LayoutResult &layout) const;

    SourceMap m_sources;
    LayoutOptions m_options;
    QString m_fileName;
    QString m_saveFileName;
    QString m_text;
    ReportTemplate m_template;
    QList<ReportIssue> m_templateIssues;
};

// The preview and the designer are windows of the layer above the engine; the program
// hands them to the engine once at start (installReportWindows), so that the engine's
// users below that layer, the till's receipt preview among them, can open them.
using PreviewWindow = std::function<void(ReportEngine &, const QList<ReportPage> &, QWidget *)>;
using DesignWindow = std::function<void(ReportEngine &, QWidget *)>;
void setReportWindows(PreviewWindow preview, DesignWindow design);

// Output of laid-out pages, shared by the engine and its preview window.
bool writePdf(const QList<ReportPage> &pages, const QString &path, const QString &title);
bool writeCsv(const ReportSource *source, const QString &path, const LayoutOptions &options);
bool writePngs(const QList<ReportPage> &pages, const QString &path, double dpi = 150);
QPageLayout pageLayoutFor(const ReportPage &page);

} // namespace kasiva::reports
