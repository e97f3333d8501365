#pragma once

#include "report_layout.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace kasiva::reports {

class ReportEngine;

// The report preview: the laid-out pages over QPrintPreviewWidget, with printing
// (through the print dialog), zoom, page moves and the exports (PDF, CSV of the
// report's main rows, PNG pages).
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    ReportPreview(ReportEngine *engine, const QList<ReportPage> &pages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    int pageCount() const { return int(m_pages.size()); }
    QAction *action(const QString &objectName) const;

    // Exports with a file name asked through the report save-file service.
    void exportPdf();
    void exportCsv();
    void exportPng();
    void printWithDialog();

private:
    void paintPages(QPrinter *printer);
    void updatePageLabel();

    ReportEngine *m_engine;
    QList<ReportPage> m_pages;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace kasiva::reports
