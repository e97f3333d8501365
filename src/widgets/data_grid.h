#pragma once

#include "dataset.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace kasiva {

// How a grid column shows its values: a display pattern (",0.00 ;-,0.00 ", possibly
// changing at run time, such as the money format) or a function of the value.
using CellText = std::function<QString(const QVariant &)>;
CellText patternText(std::function<QString()> pattern);

struct GridColumn {
    QString field;
    QString caption;
    CellText text; // empty: the value as it is
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 0; // 0: shared out by the grid
};

// A grid over a Dataset: shows the chosen fields in the chosen order with their
// captions and formats, keeps its current row and the dataset's current row the same,
// and can show a footer line (counts, sums) under the columns.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setDataset(Dataset *dataset, const QList<GridColumn> &columns);
    Dataset *dataset() const { return m_dataset; }

    void setFooterText(const QString &field, const QString &text);
    QString footerText(const QString &field) const { return m_footer.value(field.toUpper()); }
    // Stretches the columns without a width over the grid's width.
    void setFitColumns(bool fit);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void doItemsLayout() override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class Footer;
    class Header;
    void followDataset();
    void layoutColumns();
    void keepFooterMargin();
    void showColumns();

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    // One per column, made with the columns: a reset of the dataset only places them again.
    QList<QAbstractItemDelegate *> m_delegates;
    // The header's own selection (see setDataset); the header deletes it if it goes first.
    QPointer<QItemSelectionModel> m_headerSelection;
    QHash<QString, QString> m_footer;
    Footer *m_footerWidget = nullptr;
    Header *m_header = nullptr;
    bool m_fit = false;
    bool m_syncing = false;
    // Rows appended at the end since the last layout (a scan at the till): only they are
    // repainted, not every visible row. -1 when anything else changed.
    int m_appendedFrom = -1;
};

// Shows one column's values through its CellText.
class CellTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CellTextDelegate(CellText text, Qt::Alignment alignment, QObject *parent);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CellText m_text;
    Qt::Alignment m_alignment;
};

} // namespace kasiva
