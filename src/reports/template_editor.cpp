/*
 * A plain-text source pane with a line-number gutter and a pink band behind each marked line.
 * Marked lines are 1-based and give both the band and a red number in the gutter. The gutter is a
 * child widget painted by the editor. Viewport margins keep it beside the text, and updateRequest
 * keeps it in step with scrolling.
 */
#include "template_editor.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>

namespace kasiva::reports {

// The gutter draws nothing itself. Its size and painting go to the editor, which knows the font
// and the visible blocks.
class TemplateEditor::Gutter : public QWidget {
public:
    explicit Gutter(TemplateEditor *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
    }
    QSize sizeHint() const override { return QSize(m_editor->gutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintGutter(event); }

private:
    TemplateEditor *m_editor;
};

TemplateEditor::TemplateEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_gutter(new Gutter(this))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * 2);
    // The gutter widens when the line count gains a digit, so the margin is reset on every
    // block-count change.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TemplateEditor::updateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TemplateEditor::updateSelections);
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

int TemplateEditor::gutterWidth() const
{
    // The width is at least three digit widths plus 8 pixels: 42 lines and 999 lines both get
    // three digits, 1200 lines get four.
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(3, digits);
}

void TemplateEditor::setMarkedLines(const QList<int> &lines)
{
    m_marked = lines;
    updateSelections();
    m_gutter->update();
}

void TemplateEditor::goToLine(int line)
{
    // Lines are 1-based, and a line past the end of the document is ignored.
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

void TemplateEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_gutter->setGeometry(QRect(area.left(), area.top(), gutterWidth(), area.height()));
}

void TemplateEditor::updateGutter(const QRect &rect, int dy)
{
    // On a scroll the gutter's pixels move by the same amount; otherwise only the strip beside the
    // repainted text is redrawn.
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void TemplateEditor::updateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    for (int line : m_marked) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        // Marks for lines the text no longer has are skipped.
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(QColor(255, 225, 225));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = QTextCursor(block);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void TemplateEditor::paintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    QTextBlock block = firstVisibleBlock();
    double top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // Walks down from the first visible block and stops once a block starts below the area to
    // paint. Only blocks that overlap that area get a number.
    while (block.isValid() && top <= event->rect().bottom()) {
        const double height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            painter.setPen(m_marked.contains(line) ? QColor(200, 0, 0) : palette().color(QPalette::PlaceholderText));
            painter.drawText(QRectF(0, top, m_gutter->width() - 4, fontMetrics().height()), Qt::AlignRight,
                             QString::number(line));
        }
        top += height;
        block = block.next();
    }
}

} // namespace kasiva::reports
