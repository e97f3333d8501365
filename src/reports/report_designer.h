#pragma once

#include "report_layout.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QPrintPreviewWidget;
class QTimer;

namespace kasiva::reports {

class ReportEngine;
class TemplateEditor;

// The template designer: the template's source on the left, a preview on the right
// laid out again shortly after every edit, and the problems of the template listed
// by line under the source. Channels the caller has not bound, or bound to rows
// without the template's fields, show sample rows.
// "Kaydet" writes the file (or where the engine says it is saved) and loads it into the
// engine.
class ReportDesigner : public QDialog {
    Q_OBJECT

public:
    explicit ReportDesigner(ReportEngine *engine, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    TemplateEditor *editor() const { return m_editor; }
    QListWidget *issueList() const { return m_issues; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    const LayoutResult &layout() const { return m_layout; }
    const QString &fileName() const { return m_fileName; }

    // Lays the source out now instead of after the pause that follows typing.
    void refresh();
    bool save();
    bool saveAs();

protected:
    void reject() override;

private:
    bool maySave();
    bool writeTo(const QString &path);
    void paintPreview(QPrinter *printer);
    void updateTitle();

    ReportEngine *m_engine;
    QString m_fileName;
    QString m_saveFileName;
    TemplateEditor *m_editor = nullptr;
    QListWidget *m_issues = nullptr;
    QLabel *m_status = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QTimer *m_timer = nullptr;
    LayoutResult m_layout;
};

} // namespace kasiva::reports
