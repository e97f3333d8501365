#pragma once

#include <QList>
#include <QPlainTextEdit>

namespace kasiva::reports {

// The designer's source pane: plain text with line numbers in a gutter and the lines
// that have problems marked, since every message names its line.
class TemplateEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TemplateEditor(QWidget *parent = nullptr);

    void setMarkedLines(const QList<int> &lines);
    void goToLine(int line);
    int gutterWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Gutter;
    friend class Gutter;

    void paintGutter(QPaintEvent *event);
    void updateGutter(const QRect &rect, int dy);
    void updateSelections();

    Gutter *m_gutter;
    QList<int> m_marked;
};

} // namespace kasiva::reports
