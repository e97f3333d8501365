/*
 * A dialog that edits a report template's text beside a live preview. Each edit restarts a
 * single-shot timer. refresh parses the text, lays it out against sample data built from the
 * engine's sources, lists the parse and layout issues, and has the preview widget repaint, which
 * calls paintPreview over the stored layout. Saving writes the text through QSaveFile and reloads
 * it into the engine. It also clears the document's modified flag, which drives the title and the
 * question asked on closing.
 */
#include "report_designer.h"

#include "report_engine.h"
#include "report_painter.h"
#include "report_ui.h"
#include "sample_data.h"
#include "template_editor.h"
#include "template_reader.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kasiva::reports {

namespace {

// Long enough that typing a word does not lay the report out at every key.
constexpr int kRelayoutDelayMs = 400;

} // namespace

// The file names start from the engine's: m_fileName sets the title and the base folder, and
// m_saveFileName is where Kaydet writes.
ReportDesigner::ReportDesigner(ReportEngine *engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_fileName(engine->fileName())
    , m_saveFileName(engine->saveFileName())
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("RaporTasarim"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resizeToScreen(this, QSize(1200, 800));

    m_editor = new TemplateEditor(this);
    m_editor->setObjectName(QStringLiteral("kaynak"));
    // A missing file opens as a new report, saved under the name it was asked for.
    m_editor->setPlainText(engine->templateText().trimmed().isEmpty() ? newTemplateText() : engine->templateText());
    // Loading does not count as a change, and textChanged from setPlainText fires before the timer
    // is connected below, so opening sets off no delayed refresh.
    m_editor->document()->setModified(false);

    m_issues = new QListWidget(this);
    m_issues->setObjectName(QStringLiteral("hatalar"));
    connect(m_issues, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { m_editor->goToLine(item->data(Qt::UserRole).toInt()); });

    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("onizleme"));
    // updatePreview at the end of refresh emits paintRequested, which paints m_layout.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportDesigner::paintPreview);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("durum"));

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *saveAction
        = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Kaydet"));
    saveAction->setObjectName(QStringLiteral("kaydet"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, &ReportDesigner::save);
    QAction *saveAsAction = toolbar->addAction(QStringLiteral("Farklı Kaydet..."));
    saveAsAction->setObjectName(QStringLiteral("farkliKaydet"));
    connect(saveAsAction, &QAction::triggered, this, &ReportDesigner::saveAs);
    toolbar->addSeparator();
    QAction *refreshAction
        = toolbar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Yenile"));
    refreshAction->setObjectName(QStringLiteral("yenile"));
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refreshAction, &QAction::triggered, this, &ReportDesigner::refresh);
    QAction *zoomIn = toolbar->addAction(QStringLiteral("Yakınlaştır"));
    connect(zoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
    QAction *zoomOut = toolbar->addAction(QStringLiteral("Uzaklaştır"));
    connect(zoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
    toolbar->addSeparator();
    QAction *closeAction
        = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Kapat"));
    closeAction->setObjectName(QStringLiteral("kapat"));
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
    toolbar->addSeparator();
    toolbar->addWidget(m_status);

    auto *source = new QSplitter(Qt::Vertical, this);
    source->addWidget(m_editor);
    source->addWidget(m_issues);
    source->setStretchFactor(0, 4);
    source->setStretchFactor(1, 1);
    auto *panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(source);
    panes->addWidget(m_preview);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 1);
    panes->setSizes({650, 550});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(panes, 1);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRelayoutDelayMs);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::refresh);
    // Every textChanged restarts the timer, so refresh runs 400 ms after the last edit.
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &ReportDesigner::updateTitle);

    updateTitle();
    // The first layout is made at once, without waiting for the timer.
    refresh();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::refresh()
{
    // Stopping the timer keeps a refresh started by F5 from being followed by another one when the
    // timer fires.
    m_timer->stop();
    const TemplateReadResult read = readTemplate(m_editor->toPlainText());

    const SourceMap sources = sampleSources(read.report, m_engine->sources());
    LayoutOptions options = m_engine->layoutOptions();
    // Relative paths in the template resolve from the template file's folder; a report that has no
    // file yet gets an empty base folder.
    options.baseFolder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    m_layout = layoutReport(read.report, sources, options);
    // Issues from reading the template are listed before the issues from laying it out.
    m_layout.issues = read.issues + m_layout.issues;

    m_issues->clear();
    QList<int> lines;
    for (const ReportIssue &issue : std::as_const(m_layout.issues)) {
        auto *item = new QListWidgetItem(
            issue.line > 0 ? QStringLiteral("Satır %1: %2").arg(issue.line).arg(issue.message) : issue.message,
            m_issues);
        item->setData(Qt::UserRole, issue.line);
        item->setForeground(QColor(170, 0, 0));
        if (issue.line > 0)
            lines.append(issue.line);
    }
    m_editor->setMarkedLines(lines);
    m_status->setText(m_layout.issues.isEmpty() ? QStringLiteral("Hata yok, %1 sayfa").arg(m_layout.pages.size())
                                                : QStringLiteral("%1 hata").arg(m_layout.issues.size()));

    // The printer takes the page layout of the first page only; with no pages it keeps whatever
    // layout it had before.
    if (!m_layout.pages.isEmpty())
        m_printer->setPageLayout(pageLayoutFor(m_layout.pages.first()));
    m_preview->updatePreview();
}

void ReportDesigner::paintPreview(QPrinter *printer)
{
    QPainter painter(printer);
    for (qsizetype index = 0; index < m_layout.pages.size(); ++index) {
        // Every page after the first starts on a new printer page.
        if (index > 0)
            printer->newPage();
        paintPage(painter, m_layout.pages[index], printer->resolution());
    }
}

bool ReportDesigner::writeTo(const QString &path)
{
    QSaveFile file(path);
    // A failure to open, write or commit shows a warning with the file's error text and leaves the
    // names, the engine and the modified flag as they were; QSaveFile replaces the target file
    // only on commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_editor->toPlainText().toUtf8()) < 0 || !file.commit()) {
        warn(this,
             QStringLiteral("Şablon kaydedilemedi:\n%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // Both names become the written path, so a later Kaydet writes to the same file and the title
    // shows its name.
    m_fileName = path;
    m_saveFileName = path;
    // The engine is reloaded with the saved text, so it uses the new template from now on.
    m_engine->loadFromText(m_editor->toPlainText(), path);
    m_editor->document()->setModified(false);
    updateTitle();
    return true;
}

bool ReportDesigner::save()
{
    // A report without a save name asks for one through saveAs.
    if (m_saveFileName.isEmpty())
        return saveAs();
    return writeTo(m_saveFileName);
}

bool ReportDesigner::saveAs()
{
    // With no save name yet, the suggestion is Yeni_Rapor.fr3 in the current directory.
    const QString suggested
        = m_saveFileName.isEmpty() ? QDir::current().filePath(QStringLiteral("Yeni_Rapor.fr3")) : m_saveFileName;
    QString path
        = askSaveFileName(this, QStringLiteral("Şablonu Kaydet"), suggested, QStringLiteral("Rapor Şablonu (*.fr3)"));
    if (path.isEmpty())
        return false;
    // Only a name without any suffix gets ".fr3"; a name such as "a.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return writeTo(path);
}

bool ReportDesigner::maySave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = showMessage({this, QMessageBox::Question, QStringLiteral("Onay"),
                                     QStringLiteral("Şablonda kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    // Yes returns whatever save returns, so a failed write or a cancelled save-as keeps the dialog
    // open; No allows closing, and Cancel does not.
    if (answer == QMessageBox::Yes)
        return save();
    return answer == QMessageBox::No;
}

void ReportDesigner::reject()
{
    // Escape and closing the window both come here, so unsaved changes are asked about before the
    // dialog goes.
    if (maySave())
        QDialog::reject();
}

void ReportDesigner::updateTitle()
{
    // A report without a file is titled "Yeni Rapor"; " *" marks unsaved changes.
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Yeni Rapor") : QFileInfo(m_fileName).fileName();
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1%2")
                       .arg(name, m_editor->document()->isModified() ? QStringLiteral(" *") : QString()));
}

} // namespace kasiva::reports
