/*
 * Shows a report's laid-out pages in a print preview dialog, and sends the same pages to a printer
 * or to PDF and PNG files, while CSV output goes through the engine. The constructor builds the
 * toolbar and connects each action to a member slot or to a lambda that drives the preview widget.
 * The widget asks for pages through paintRequested, and paintPages answers by drawing every page
 * in order. The page list is copied once at construction and never changed, so drawing, printing
 * and every export work from the same pages.
 */
#include "report_preview.h"

#include "report_engine.h"
#include "report_painter.h"
#include "report_ui.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kasiva::reports {

ReportPreview::ReportPreview(ReportEngine *engine, const QList<ReportPage> &pages, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_pages(pages)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("RaporOnizleme"));
    setWindowTitle(QStringLiteral("Rapor Önizleme - %1").arg(engine->documentName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resizeToScreen(this, QSize(900, 750));

    // The preview only draws; printing makes a printer of its own.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    // Full-page mode puts the painter's origin at the paper edge rather than inside the printable
    // margins, so each page is drawn where its layout placed it.
    m_printer->setFullPage(true);
    // The first page sets paper size and orientation for the whole preview. With no pages the
    // printer keeps its default layout.
    if (!m_pages.isEmpty())
        m_printer->setPageLayout(pageLayoutFor(m_pages.first()));

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("onizleme"));
    // The widget emits paintRequested with its own printer whenever it needs the pages again, so
    // paintPages must draw all of them each time.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Builds one toolbar action. QStyle::SP_CustomBase serves as the no-icon marker, and an empty
    // key sequence leaves the action without a shortcut. The action is returned so compact can
    // shorten it.
    auto add = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon, const QKeySequence &key,
                   auto slot) {
        QAction *action = icon == QStyle::SP_CustomBase ? toolbar->addAction(text)
                                                        : toolbar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    add(QStringLiteral("yazdir"), QStringLiteral("Yazdır"), QStyle::SP_DialogOkButton, QKeySequence(Qt::Key_F5),
        &ReportPreview::printWithDialog);
    add(QStringLiteral("pdf"), QStringLiteral("PDF"), QStyle::SP_DialogSaveButton, QKeySequence::Save,
        &ReportPreview::exportPdf);

    auto *exportMenu = new QMenu(this);
    auto menuAction = [&](const QString &name, const QString &text, auto slot) {
        QAction *action = exportMenu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
    };
    menuAction(QStringLiteral("disaPdf"), QStringLiteral("PDF Belgesi..."), &ReportPreview::exportPdf);
    menuAction(QStringLiteral("disaCsv"), QStringLiteral("CSV Dosyası (;)..."), &ReportPreview::exportCsv);
    menuAction(QStringLiteral("disaPng"), QStringLiteral("PNG Resimleri..."), &ReportPreview::exportPng);
    auto *exportButton = new QToolButton(toolbar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(exportMenu);
    toolbar->addWidget(exportButton);
    toolbar->addSeparator();

    // Zoom and page moves are small buttons with their names as tool tips, so that the
    // whole bar fits a 1024 pixel wide screen.
    auto compact = [&](QAction *action, const QString &text, Qt::ToolButtonStyle buttonStyle) {
        action->setToolTip(action->text());
        action->setText(text);
        if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action)))
            button->setToolButtonStyle(buttonStyle);
    };
    compact(add(QStringLiteral("uzaklastir"), QStringLiteral("Uzaklaştır"), QStyle::SP_CustomBase,
                QKeySequence::ZoomOut, [this] { m_preview->zoomOut(); }),
            QStringLiteral("−"), Qt::ToolButtonTextOnly);
    compact(add(QStringLiteral("yakinlastir"), QStringLiteral("Yakınlaştır"), QStyle::SP_CustomBase,
                QKeySequence::ZoomIn, [this] { m_preview->zoomIn(); }),
            QStringLiteral("+"), Qt::ToolButtonTextOnly);
    compact(add(QStringLiteral("sayfaGenisligi"), QStringLiteral("Sayfa Genişliği"), QStyle::SP_CustomBase, {},
                [this] { m_preview->fitToWidth(); }),
            QStringLiteral("Genişlik"), Qt::ToolButtonTextOnly);
    compact(add(QStringLiteral("tumSayfa"), QStringLiteral("Tüm Sayfa"), QStyle::SP_CustomBase, {},
                [this] { m_preview->fitInView(); }),
            QStringLiteral("Tüm Sayfa"), Qt::ToolButtonTextOnly);
    toolbar->addSeparator();

    // Every page move goes through here. The target is clamped to 1..pageCount, and the upper end
    // is held at least 1 so an empty preview never gives std::clamp a high bound below its low
    // one. With 5 pages, Next on page 5 asks for 6 and stays on 5, and Previous on page 1 asks for
    // 0 and stays on 1.
    auto move = [this](int page) {
        m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, m_preview->pageCount())));
        updatePageLabel();
    };
    compact(add(QStringLiteral("ilkSayfa"), QStringLiteral("İlk Sayfa"), QStyle::SP_MediaSkipBackward,
                QKeySequence(Qt::Key_Home), [move] { move(1); }),
            QStringLiteral("İlk Sayfa"), Qt::ToolButtonIconOnly);
    compact(add(QStringLiteral("oncekiSayfa"), QStringLiteral("Önceki Sayfa"), QStyle::SP_MediaSeekBackward,
                QKeySequence(Qt::Key_PageUp), [this, move] { move(m_preview->currentPage() - 1); }),
            QStringLiteral("Önceki Sayfa"), Qt::ToolButtonIconOnly);
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setObjectName(QStringLiteral("sayfa"));
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    toolbar->addWidget(m_pageLabel);
    compact(add(QStringLiteral("sonrakiSayfa"), QStringLiteral("Sonraki Sayfa"), QStyle::SP_MediaSeekForward,
                QKeySequence(Qt::Key_PageDown), [this, move] { move(m_preview->currentPage() + 1); }),
            QStringLiteral("Sonraki Sayfa"), Qt::ToolButtonIconOnly);
    compact(add(QStringLiteral("sonSayfa"), QStringLiteral("Son Sayfa"), QStyle::SP_MediaSkipForward,
                QKeySequence(Qt::Key_End), [this, move] { move(m_preview->pageCount()); }),
            QStringLiteral("Son Sayfa"), Qt::ToolButtonIconOnly);
    toolbar->addSeparator();
    add(QStringLiteral("kapat"), QStringLiteral("Kapat"), QStyle::SP_DialogCloseButton, {}, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_preview, 1);

    m_preview->fitToWidth();
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

// Looks an action up by the object name given in the constructor, such as "yazdir" or "sonSayfa";
// an unused name gives null.
QAction *ReportPreview::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void ReportPreview::paintPages(QPrinter *printer)
{
    // newPage is called only before each page after the first, so N pages give exactly N sheets.
    // Each page is drawn with the printer's resolution.
    QPainter painter(printer);
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        if (index > 0)
            printer->newPage();
        paintPage(painter, m_pages[index], printer->resolution());
    }
}

void ReportPreview::updatePageLabel()
{
    // The count comes from the widget rather than m_pages, so zero gives "Sayfa yok" and otherwise
    // a label such as "Sayfa 2 / 7".
    const int count = m_preview->pageCount();
    m_pageLabel->setText(count == 0 ? QStringLiteral("Sayfa yok")
                                    : QStringLiteral("Sayfa %1 / %2").arg(m_preview->currentPage()).arg(count));
}

void ReportPreview::printWithDialog()
{
    if (m_pages.isEmpty())
        return;
    // This job uses a printer of its own, so the device or paper chosen in the print dialog never
    // changes the PDF printer behind the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_engine->documentName());
    printer.setPageLayout(pageLayoutFor(m_pages.first()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    // begin fails when the chosen device cannot be opened; the user is warned and nothing is
    // drawn.
    if (!painter.begin(&printer)) {
        warn(this, QStringLiteral("Yazdırma başlatılamadı."));
        return;
    }
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        if (index > 0)
            printer.newPage();
        paintPage(painter, m_pages[index], printer.resolution());
    }
    if (!painter.end())
        warn(this, QStringLiteral("Yazdırılamadı."));
}

namespace {

// Proposes the document name in the home folder: a document named "Satis" with ".pdf" gives
// "<home>/Satis.pdf".
QString suggestedPath(const ReportEngine *engine, const QString &extension)
{
    return QDir::home().filePath(engine->documentName() + extension);
}

} // namespace

void ReportPreview::exportPdf()
{
    const QString path
        = askSaveFileName(this, QStringLiteral("PDF Olarak Kaydet"), suggestedPath(m_engine, QStringLiteral(".pdf")),
                          QStringLiteral("PDF Belgesi (*.pdf)"));
    // An empty path means the save dialog was cancelled, so nothing is written and no warning is
    // shown.
    if (path.isEmpty())
        return;
    if (!writePdf(m_pages, path, m_engine->documentName()))
        warn(this, QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
}

void ReportPreview::exportCsv()
{
    const QString path
        = askSaveFileName(this, QStringLiteral("CSV Olarak Kaydet"), suggestedPath(m_engine, QStringLiteral(".csv")),
                          QStringLiteral("CSV Dosyası (*.csv)"));
    if (path.isEmpty())
        return;
    // The CSV comes from the engine's own data, not from the laid-out pages.
    if (!m_engine->exportCsv(path))
        warn(this, QStringLiteral("CSV dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
}

void ReportPreview::exportPng()
{
    const QString path
        = askSaveFileName(this, QStringLiteral("PNG Olarak Kaydet"), suggestedPath(m_engine, QStringLiteral(".png")),
                          QStringLiteral("PNG Resmi (*.png)"));
    if (path.isEmpty())
        return;
    if (!writePngs(m_pages, path))
        warn(this, QStringLiteral("PNG dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace kasiva::reports
