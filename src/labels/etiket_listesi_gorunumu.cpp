/*
 * Shows a Dataset in a table through EtiketFiltresi, a proxy that filters each column by its own
 * text box and sorts numbers by amount. Above the table is a row of filter boxes, and below it a
 * footer of counts and sums; placeRows keeps both lined up with the header's sections. Until
 * setDataset runs, placeRows and updateFooter do nothing. setDataset connects the proxy, marks the
 * editable fields, builds one box and one footer label per column, puts an EtiketHucresi editor on
 * each shown column and hides the other columns. Each change of the current source row makes it
 * the dataset's current row and emits rowLeft.
 */
#include "etiket_listesi_gorunumu.h"

#include "dataset.h"
#include "decimal.h"
#include "number_format.h"
#include "turkish_text.h"
#include "user_action.h"
#include "variant_number.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The editor of a cell the user fills in: a write that fails shows its message and
// leaves the row as the database holds it; no exception crosses Qt's event handling.
class EtiketHucresi : public CellTextDelegate {
public:
    // The window is kept both as the delegate's owner argument and as the parent for runAction's
    // messages.
    EtiketHucresi(const EtiketKolonu &column, Dataset *dataset, QWidget *window)
        : CellTextDelegate(column.text, column.alignment, window)
        , m_dataset(dataset)
        , m_window(window)
        , m_wholeNumber(column.wholeNumber)
    {
    }

    // Columns marked wholeNumber get a spin box; all others get a one-line text editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        if (m_wholeNumber) {
            // Copies: a whole number, never below none.
            auto *box = new QSpinBox(parent);
            // The upper bound caps typed copies; a value above it is clamped by the spin box.
            box->setRange(0, 999999);
            box->setAlignment(Qt::AlignCenter);
            box->setFrame(false);
            return box;
        }
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        line->setMaxLength(100); // OZELALAN1..3 hold 100 characters
        return line;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A null value shows as 0 in a spin box and as empty text in a line editor.
        if (auto *box = qobject_cast<QSpinBox *>(editor))
            box->setValue(index.data(Qt::EditRole).toInt());
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QVariant value;
        if (auto *box = qobject_cast<QSpinBox *>(editor)) {
            // interpretText takes in digits typed but not yet confirmed, so they are not lost when
            // the editor closes.
            box->interpretText();
            value = box->value();
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            value = line->text();
        }
        // An editor left without a change writes nothing.
        const QVariant old = index.data(Qt::EditRole);
        // For example, an empty OZELALAN1 left empty gives "" against null and returns. A spin box
        // left at 0 on a null BASIM_ADEDI gives "0", so it writes 0.
        if (value == old || (value.toString().isEmpty() && (old.isNull() || !old.isValid())))
            return;
        // Only the dataset goes into Undo; the window's own actions add the session transaction
        // when they save.
        Undo undo;
        if (m_dataset)
            undo.datasets << m_dataset.data();
        runAction(
            m_window, [model, index, value] { model->setData(index, value, Qt::EditRole); }, undo);
    }

private:
    // Guarded pointers: if the dataset is gone, the Undo is left empty instead of holding a
    // dangling pointer.
    QPointer<Dataset> m_dataset;
    QPointer<QWidget> m_window;
    bool m_wholeNumber;
};

} // namespace

// Filters each column by the text of its box, by Turkish capitals, and sorts numbers as numbers.
class EtiketFiltresi : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // columns and sourceColumns are parallel: entry i of one belongs to entry i of the other. Old
    // filters are dropped because their source column keys may no longer match.
    void setColumns(const QList<EtiketKolonu> &columns, const QList<int> &sourceColumns)
    {
        m_columns = columns;
        m_sourceColumns = sourceColumns;
        m_filters.clear();
    }
    void setFilterText(int sourceColumn, const QString &text)
    {
        // Filters are keyed by source column and stored trimmed and upper-cased, so the row test
        // only upper-cases the cell.
        const QString upper = turkishUpper(text.trimmed());
        if (upper.isEmpty())
            m_filters.remove(sourceColumn);
        else
            m_filters.insert(sourceColumn, upper);
        // Only rows are refiltered; the columns stay as they are.
        invalidateRowsFilter();
    }
    void clearFilters()
    {
        m_filters.clear();
        invalidateRowsFilter();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Highlighted columns get a fixed background on every row; all other roles pass through.
        if (role == Qt::BackgroundRole) {
            const qsizetype at = m_sourceColumns.indexOf(mapToSource(index).column());
            if (at >= 0 && m_columns[at].highlighted)
                return QColor(0xff, 0xf4, 0xc2);
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    // Every active filter must match (AND). Each compares against the text the column displays, so
    // the user types what the grid shows, for example a formatted price.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
            const QVariant value = sourceModel()->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole);
            const qsizetype at = m_sourceColumns.indexOf(it.key());
            const QString shown = at >= 0 && m_columns[at].text ? m_columns[at].text(value) : value.toString();
            if (!turkishUpper(shown).contains(it.value()))
                return false;
        }
        return true;
    }

    // Nulls sort first: a null against 5 is less, and two nulls are equal.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant a = left.data(Qt::DisplayRole);
        const QVariant b = right.data(Qt::DisplayRole);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        // Prices and copies sort by amount, exactly: two large prices a kuruş apart are
        // one double.
        const std::optional<Decimal> exactA = exactNumber(a);
        const std::optional<Decimal> exactB = exactNumber(b);
        // Whole numbers and Decimals compare exactly. Doubles compare only when either side is
        // floating, and everything else compares as locale-aware text.
        if (exactA && exactB)
            return *exactA < *exactB;
        if (isNumber(a) && isNumber(b))
            return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }

private:
    QList<EtiketKolonu> m_columns;
    QList<int> m_sourceColumns;
    QHash<int, QString> m_filters;
};

// The table itself, with a way to write an open cell editor from outside (printing).
class EtiketTablosu : public QTableView {
public:
    using QTableView::QTableView;

    // Does nothing unless a cell is being edited. commitData goes through the delegate's
    // setModelData, so the write runs as an action.
    void finishEditing()
    {
        if (state() != EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The table shows the proxy, never the dataset directly, so rows in views are proxy rows and must
// be mapped to reach the dataset.
EtiketListesiGorunumu::EtiketListesiGorunumu(QWidget *parent)
    : QWidget(parent)
    , m_table(new EtiketTablosu(this))
    , m_proxy(new EtiketFiltresi(this))
    , m_filterRow(new QWidget(this))
    , m_footerRow(new QWidget(this))
{
    m_table->setObjectName(QStringLiteral("etiketTablosu"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_table->verticalHeader()->hide();
    m_table->setModel(m_proxy);
    m_filterRow->setFixedHeight(QLineEdit().sizeHint().height());
    m_footerRow->setFixedHeight(QLabel(QStringLiteral("0")).sizeHint().height() + 6);
    m_footerRow->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filterRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footerRow);

    QHeaderView *header = m_table->horizontalHeader();
    // Boxes and footer labels move whenever a section is resized or moved, or the table scrolls
    // sideways.
    connect(header, &QHeaderView::sectionResized, this, &EtiketListesiGorunumu::placeRows);
    connect(header, &QHeaderView::sectionMoved, this, &EtiketListesiGorunumu::placeRows);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &EtiketListesiGorunumu::placeRows);
    // Viewport resizes are caught in eventFilter, since a stretching first column changes every
    // section's place.
    m_table->viewport()->installEventFilter(this);

    // Filtering inserts and removes proxy rows, so these signals also recount the footer after
    // each filter change.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &EtiketListesiGorunumu::updateFooter);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &EtiketListesiGorunumu::updateFooter);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &EtiketListesiGorunumu::updateFooter);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &EtiketListesiGorunumu::updateFooter);
}

EtiketListesiGorunumu::~EtiketListesiGorunumu() = default;

QSortFilterProxyModel *EtiketListesiGorunumu::proxy() const
{
    return m_proxy;
}

QTableView *EtiketListesiGorunumu::table() const
{
    return m_table;
}

void EtiketListesiGorunumu::setDataset(Dataset *dataset, const QList<EtiketKolonu> &columns,
                                       const QList<EtiketAltBilgisi> &footer)
{
    m_dataset = dataset;
    m_columns = columns;
    m_footerSpec = footer;
    m_proxy->setSourceModel(dataset);

    QList<int> sourceColumns;
    // A field the dataset lacks maps to -1; the loops below skip it.
    for (const EtiketKolonu &column : columns)
        sourceColumns << dataset->fieldIndex(column.field);
    m_proxy->setColumns(columns, sourceColumns);

    QStringList editable;
    for (const EtiketKolonu &column : columns) {
        if (column.editable)
            editable << column.field.toUpper();
    }
    dataset->setEditableFields(editable);

    for (const EtiketKolonu &column : columns) {
        const QString field = column.field.toUpper();
        dataset->setDisplayLabel(field, column.caption);
        auto *filter = new QLineEdit(m_filterRow);
        filter->setObjectName(QStringLiteral("filtre_") + field);
        filter->setClearButtonEnabled(true);
        m_filters.insert(field, filter);
        // The column index is looked up by name at each keystroke, not fixed when the box is made.
        connect(filter, &QLineEdit::textChanged, this, [this, field](const QString &text) {
            if (m_dataset)
                m_proxy->setFilterText(m_dataset->fieldIndex(field), text);
        });
        auto *label = new QLabel(m_footerRow);
        label->setObjectName(QStringLiteral("alt_") + field);
        label->setAlignment(column.alignment);
        m_footer.insert(field, label);
    }

    // The sort indicator starts off, so the grid shows the list in the dataset's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSortIndicatorClearable(true);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Comparing with m_lastSourceRow means a re-sort that keeps the same source row
                // current neither moves the dataset nor emits rowLeft.
                const int row = current.isValid() ? m_proxy->mapToSource(current).row() : -1;
                if (row == m_lastSourceRow)
                    return;
                m_lastSourceRow = row;
                if (row >= 0 && m_dataset)
                    runAction(window(), [this, row] { m_dataset->setCurrentRow(row); });
                // Emitted also when the new current row is -1, so clearing the selection still
                // saves the row that was left.
                Q_EMIT rowLeft();
            });
    // After a reset, the first current row counts as a change even if its number matches the one
    // before.
    connect(dataset, &QAbstractItemModel::modelReset, this, [this] { m_lastSourceRow = -1; });

    // Columns the grid does not show stay hidden; the shown ones in the chosen order.
    QHeaderView *header = m_table->horizontalHeader();
    // Every dataset column not listed is hidden, including ID and STOK_KART_ID.
    for (int column = 0; column < dataset->columnCount(); ++column)
        m_table->setColumnHidden(column, !sourceColumns.contains(column));
    for (qsizetype index = 0; index < sourceColumns.size(); ++index) {
        const int logical = sourceColumns[index];
        if (logical < 0)
            continue;
        // Moves each listed column to its list position: the third listed column ends at visual
        // index 2.
        header->moveSection(header->visualIndex(logical), int(index));
        header->resizeSection(logical, columns[index].width);
        auto *delegate = new EtiketHucresi(columns[index], dataset, window());
        m_table->setItemDelegateForColumn(logical, delegate);
    }
    header->setStretchLastSection(false);
    // The first column (the product's name) takes the room the others leave.
    if (!sourceColumns.isEmpty() && sourceColumns.first() >= 0)
        header->setSectionResizeMode(sourceColumns.first(), QHeaderView::Stretch);
    placeRows();
    updateFooter();
}

void EtiketListesiGorunumu::setFilterHint(const QString &field, const QString &hint)
{
    if (QLineEdit *box = filterBox(field))
        box->setPlaceholderText(hint);
}

int EtiketListesiGorunumu::currentSourceRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // Returns -1 when the table has no current index.
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

void EtiketListesiGorunumu::showSourceRow(int row)
{
    if (!m_dataset || row < 0)
        return;
    // Maps through the first listed column. A row the filter hides maps to an invalid index, and
    // the current row is then left unchanged.
    const QModelIndex shown
        = m_proxy->mapFromSource(m_dataset->index(row, m_dataset->fieldIndex(m_columns.value(0).field)));
    if (shown.isValid())
        m_table->setCurrentIndex(shown);
}

void EtiketListesiGorunumu::clearFilter()
{
    for (QLineEdit *box : std::as_const(m_filters)) {
        // Signals are blocked so clearing each box does not refilter once per box; clearFilters
        // refilters once at the end.
        const QSignalBlocker blocker(box);
        box->clear();
    }
    m_proxy->clearFilters();
}

void EtiketListesiGorunumu::clearSorting()
{
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting by -1 returns the proxy to the source order.
    m_proxy->sort(-1);
}

void EtiketListesiGorunumu::finishEditing()
{
    m_table->finishEditing();
}

void EtiketListesiGorunumu::updateFooter()
{
    if (!m_dataset)
        return;
    for (const EtiketAltBilgisi &spec : std::as_const(m_footerSpec)) {
        QLabel *label = footerLabel(spec.field);
        if (!label)
            continue;
        if (spec.kind == EtiketAltBilgisi::Count) {
            // Counts proxy rows, so only rows passing the filter: 12 visible rows show "Satır :
            // 12".
            label->setText(spec.text + numbers::format(QVariant(m_proxy->rowCount()), QStringLiteral(",0")));
            continue;
        }
        const int column = m_dataset->fieldIndex(spec.field);
        // Sums visible rows only, mapping each to its source row; null copies count as 0, so
        // copies of 2, null and 5 total 7.
        qlonglong sum = 0;
        for (int row = 0; row < m_proxy->rowCount(); ++row)
            sum += m_proxy->mapToSource(m_proxy->index(row, 0)).siblingAtColumn(column).data().toLongLong();
        label->setText(numbers::format(QVariant(sum), QStringLiteral(",0")));
    }
}

bool EtiketListesiGorunumu::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on, so the viewport still handles its own resize.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

void EtiketListesiGorunumu::placeRows()
{
    // The filter boxes and the footer stand over and under their columns, as the header places them.
    if (!m_dataset)
        return;
    const QHeaderView *header = m_table->horizontalHeader();
    // Sections are placed relative to the viewport, which is inset from this widget by the table
    // and its frame.
    const int left = m_table->x() + m_table->viewport()->x();
    for (const EtiketKolonu &column : std::as_const(m_columns)) {
        const int logical = m_dataset->fieldIndex(column.field);
        if (logical < 0)
            continue;
        // The viewport position goes negative as the table scrolls right, so boxes slide left with
        // their columns.
        const int x = left + header->sectionViewportPosition(logical);
        const int width = header->sectionSize(logical);
        if (QLineEdit *box = filterBox(column.field))
            box->setGeometry(x, 0, width, m_filterRow->height());
        if (QLabel *label = footerLabel(column.field))
            label->setGeometry(x + 3, 0, width - 6, m_footerRow->height());
    }
}

} // namespace kasiva
