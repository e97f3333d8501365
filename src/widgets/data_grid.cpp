#include "data_grid.h"

#include "dataset.h"
#include "formats.h"
#include "number_format.h"
#include "opaque_paint.h"
#include "user_action.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>

#include <optional>
#include <utility>

namespace kasiva {

CellText patternText(std::function<QString()> pattern)
{
    return [pattern = std::move(pattern)](const QVariant &value) { return numbers::format(value, pattern()); };
}

CellTextDelegate::CellTextDelegate(CellText text, Qt::Alignment alignment, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_text(std::move(text))
    , m_alignment(alignment)
{
}

QString CellTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (m_text)
        return m_text(value);
    if (value.typeId() == QMetaType::QDate)
        return formats::dateText(value.toDate());
    if (value.typeId() == QMetaType::QTime)
        return formats::timeText(value.toTime());
    return QStyledItemDelegate::displayText(value.userType() == qMetaTypeId<Decimal>() ? value.toString() : value,
                                            locale);
}

void CellTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = m_alignment;
}

namespace {

// The text laid out once on one line, aligned along it: shaping a text is most of drawing it.
struct ShapedLine {
    ShapedLine(const QString &text, const QStyleOptionViewItem &cell, int width)
        : layout(text, cell.font)
    {
        QTextOption option(QStyle::visualAlignment(cell.direction, cell.displayAlignment) & Qt::AlignHorizontal_Mask);
        option.setTextDirection(cell.direction);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        fits = line.naturalTextWidth() <= width;
    }

    QTextLayout layout;
    bool fits = true;
};

// One line of text in its cell, where the style places its text layout, to the pixel: the
// line as high as the font's ascent and descent rounded up, aligned in the cell within the
// style's margins, the text elided and aligned along it.
void drawCellText(QPainter *painter, const QStyleOptionViewItem &cell, const QStyle *style)
{
    QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(cell.font);
    const QRect line
        = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                              QSize(textRect.width(), qCeil(metrics.ascent() + metrics.descent())), textRect);
    std::optional<ShapedLine> shaped(std::in_place, cell.text, cell, textRect.width());
    if (!shaped->fits)
        shaped.emplace(metrics.elidedText(cell.text, cell.textElideMode, textRect.width()), cell, textRect.width());
    const QPen pen = painter->pen();
    painter->setPen(
        cell.palette.color(group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    shaped->layout.draw(painter, line.topLeft());
    painter->setPen(pen);
}

} // namespace

void CellTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // A cell of one line of text is drawn without the style's general layout of check
    // box, icon and wrapped lines, which costs more than the text: a till's grid paints
    // a row of such cells at every scan. Anything more goes through the style.
    constexpr auto extras = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    const QStyle *style = cell.widget ? cell.widget->style() : nullptr;
    if (!style || (cell.features & extras) || (cell.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || cell.text.contains(QChar::LineFeed) || style->inherits("QStyleSheetStyle")) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);
    if (!cell.text.isEmpty())
        drawCellText(painter, cell, style);
}

// The footer line painted under the columns, in the space the grid leaves below its rows.
class DataGrid::Footer : public QWidget {
public:
    explicit Footer(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        // It fills its whole strip: nothing beneath is painted again when its sums change.
        paintsWholeArea(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().mid().color());
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().buttonText().color());
        const QHeaderView *header = m_grid->horizontalHeader();
        for (const GridColumn &column : std::as_const(m_grid->m_columns)) {
            const QString text = m_grid->m_footer.value(column.field.toUpper());
            const int logical = m_grid->m_dataset ? m_grid->m_dataset->fieldIndex(column.field) : -1;
            if (text.isEmpty() || logical < 0)
                continue;
            const QRect cell(header->sectionViewportPosition(logical) + m_grid->viewport()->x() - x() + 4, 0,
                             header->sectionSize(logical) - 8, height());
            painter.drawText(cell, int(column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid *m_grid;
};

// The column captions. The table asks for their height at every layout (every row a scan
// adds), and the header measures each visible caption to answer; captions, font and style
// seldom change, so the answer is kept until one of them does.
class DataGrid::Header : public QHeaderView {
public:
    explicit Header(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
    }

    QSize sizeHint() const override
    {
        if (!m_sizeHint.isValid())
            m_sizeHint = QHeaderView::sizeHint();
        return m_sizeHint;
    }

    void captionsChanged() { m_sizeHint = QSize(); }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            captionsChanged();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize m_sizeHint;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new Header(this))
{
    setHorizontalHeader(m_header);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // A row is one line high: a text too long for its column ends in "…" on that line,
    // not wrapped onto a second line that the row cannot show.
    setWordWrap(false);
    // By pixels, a row added at the end of a full grid scrolls what is painted once; by
    // rows, the grown range moves the rows first and the scroll to the new row again.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    // The scroll bar changes with every row added and is as tall as the grid: it is drawn
    // flat, in plain colours (a shaded one costs more than the row it scrolls to), and over
    // nothing painted beneath it first.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: palette(window); width: 16px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: palette(mid); min-height: 32px; margin: 2px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    for (QWidget *bar : {static_cast<QWidget *>(verticalScrollBar()), verticalScrollBar()->parentWidget()})
        paintsWholeArea(bar);
}

void DataGrid::setDataset(Dataset *dataset, const QList<GridColumn> &columns)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_columns = columns;
    qDeleteAll(std::exchange(m_delegates, {}));
    for (const GridColumn &column : columns)
        m_delegates << new CellTextDelegate(column.text, column.alignment, this);
    setModel(dataset);
    // The header highlights no section: with a selection of its own it is not repainted
    // whole each time the current row moves (every scan at the till).
    QItemSelectionModel *previous = m_headerSelection;
    m_headerSelection = new QItemSelectionModel(dataset, m_header);
    m_header->setSelectionModel(m_headerSelection);
    delete previous;
    for (const GridColumn &column : columns)
        dataset->setDisplayLabel(column.field, column.caption);
    connect(dataset, &Dataset::afterScroll, this, &DataGrid::followDataset);
    // Anything but rows appended at the end lays out and repaints the grid whole.
    const auto wholeLayout = [this] { m_appendedFrom = -2; };
    connect(dataset, &QAbstractItemModel::rowsRemoved, this, wholeLayout);
    connect(dataset, &QAbstractItemModel::rowsMoved, this, wholeLayout);
    connect(dataset, &QAbstractItemModel::layoutChanged, this, wholeLayout);
    connect(dataset, &QAbstractItemModel::modelReset, this, wholeLayout);
    connect(dataset, &QAbstractItemModel::modelReset, this, &DataGrid::showColumns);
    connect(dataset, &QAbstractItemModel::headerDataChanged, m_header, &Header::captionsChanged);
    showColumns();
}

void DataGrid::showColumns()
{
    if (!m_dataset)
        return;
    QHeaderView *header = horizontalHeader();
    m_header->captionsChanged();
    // The fields may sit at other places after a reset: the columns start bare.
    for (int logical = 0; logical < m_dataset->columnCount(); ++logical) {
        setColumnHidden(logical, true);
        if (m_delegates.contains(itemDelegateForColumn(logical)))
            setItemDelegateForColumn(logical, nullptr);
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const int logical = m_dataset->fieldIndex(m_columns.at(i).field);
        if (logical < 0)
            continue;
        setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), i);
        setItemDelegateForColumn(logical, m_delegates.at(i));
    }
    layoutColumns();
    followDataset();
}

void DataGrid::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    const bool atEnd = !parent.isValid() && end == model()->rowCount() - 1;
    m_appendedFrom = atEnd && m_appendedFrom != -2 ? (m_appendedFrom < 0 ? start : qMin(m_appendedFrom, start)) : -2;
}

void DataGrid::doItemsLayout()
{
    // The view lays out and repaints every visible row after any change of the row
    // count; for rows appended at the end the rows above stay as they were painted.
    const int from = m_appendedFrom;
    m_appendedFrom = -1;
    if (from < 0 || !isVisible()) {
        QTableView::doItemsLayout();
        return;
    }
    // Scrolled by pixels, a grown range leaves the rows where they are: only the new rows
    // are painted, and the scroll to a new current row moves the painted ones along.
    updateGeometries();
    const int top = rowViewportPosition(from);
    viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - qMax(0, top)));
}

void DataGrid::setFooterText(const QString &field, const QString &text)
{
    m_footer.insert(field.toUpper(), text);
    if (!m_footerWidget) {
        m_footerWidget = new Footer(this);
        m_footerWidget->show();
        updateGeometries();
    }
    m_footerWidget->update();
}

void DataGrid::updateGeometries()
{
    if (!m_footerWidget) {
        QTableView::updateGeometries();
        return;
    }
    // The table lays the viewport out with no margin at the bottom, and the footer takes
    // its strip back right after. Left alone, the viewport would grow by the strip and
    // shrink again on every row added, and each passing size repaints every row and
    // scrolls them about; so its height is held while the table lays out, and the footer's
    // layout afterwards gives it any height it really gains.
    QWidget *rows = viewport();
    const int held = rows->maximumHeight();
    rows->setMaximumHeight(rows->height());
    QTableView::updateGeometries();
    keepFooterMargin();
    rows->setMaximumHeight(held);
    keepFooterMargin();
    layoutColumns();
}

void DataGrid::keepFooterMargin()
{
    const QMargins margins = viewportMargins();
    setViewportMargins(margins.left(), margins.top(), margins.right(), fontMetrics().height() + 10);
}

void DataGrid::setFitColumns(bool fit)
{
    m_fit = fit;
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    layoutColumns();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutColumns();
}

void DataGrid::layoutColumns()
{
    if (m_footerWidget) {
        const QRect area = viewport()->geometry();
        m_footerWidget->setGeometry(area.left(), area.bottom() + 1, area.width(), viewportMargins().bottom());
    }
    if (!m_dataset)
        return;
    int fixed = 0;
    int free = 0;
    for (const GridColumn &column : std::as_const(m_columns)) {
        if (column.width > 0)
            fixed += column.width;
        else
            ++free;
    }
    const int available = viewport()->width();
    for (const GridColumn &column : std::as_const(m_columns)) {
        const int logical = m_dataset->fieldIndex(column.field);
        if (logical < 0)
            continue;
        if (column.width > 0)
            setColumnWidth(logical, column.width);
        else if (m_fit && free > 0)
            setColumnWidth(logical, qMax(40, (available - fixed) / free));
    }
    if (m_footerWidget)
        m_footerWidget->update();
}

void DataGrid::followDataset()
{
    if (!m_dataset || m_syncing)
        return;
    const int row = m_dataset->currentRow();
    if (row < 0 || row >= model()->rowCount() || (currentIndex().isValid() && currentIndex().row() == row))
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    int column = 0;
    if (!m_columns.isEmpty())
        column = qMax(0, m_dataset->fieldIndex(m_columns.first().field));
    setCurrentIndex(model()->index(row, column));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_footerWidget)
        m_footerWidget->update();
    if (!m_dataset || m_syncing || !current.isValid())
        return;
    // Moving to another row writes a row left editing, which may fail: the error is shown,
    // the row re-read, and the grid goes back to the dataset's row, so that the two never
    // disagree about which row a command acts on.
    const QScopedValueRollback syncing(m_syncing, true);
    const int row = current.row();
    if (!runAction(
            this, [this, row] { m_dataset->setCurrentRow(row); }, Undo {{m_dataset.data()}, {}}))
        QMetaObject::invokeMethod(this, &DataGrid::followDataset, Qt::QueuedConnection);
}

} // namespace kasiva
