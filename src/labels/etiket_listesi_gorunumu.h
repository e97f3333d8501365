#pragma once

#include "data_grid.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace kasiva {

class Dataset;
class EtiketFiltresi;
class EtiketTablosu;

// A column of the label grid.
struct EtiketKolonu {
    QString field;
    QString caption;
    bool editable = false;
    CellText text; // empty: the value as it is
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool highlighted = false; // a coloured background: the column the user fills in
    int width = 100;
    bool wholeNumber = false; // edited as a count (0 or more), otherwise as text of 100 characters
};

// What shows under a column in the footer of the grid: the count of the shown rows
// (",0" after the text) or the sum of the column over them.
struct EtiketAltBilgisi {
    enum Kind { Count, Sum };
    QString field;
    Kind kind = Count;
    QString text; // Count: the caption before the number ("Satır : ")
};

// The label grid: a dataset's chosen columns in a table the user can sort by a header
// click and filter through a row of boxes above it (every box filters its column at
// once, ignoring case by Turkish rules), with a footer of counts and sums under the
// columns. Sorting and filtering only change the view; the dataset keeps its order, and
// its current row follows the grid's.
class EtiketListesiGorunumu : public QWidget {
    Q_OBJECT

public:
    explicit EtiketListesiGorunumu(QWidget *parent = nullptr);
    ~EtiketListesiGorunumu() override;

    void setDataset(Dataset *dataset, const QList<EtiketKolonu> &columns, const QList<EtiketAltBilgisi> &footer);
    void setFilterHint(const QString &field, const QString &hint);

    QTableView *table() const;
    QSortFilterProxyModel *proxy() const;
    QLineEdit *filterBox(const QString &field) const { return m_filters.value(field.toUpper()); }
    QLabel *footerLabel(const QString &field) const { return m_footer.value(field.toUpper()); }

    // The dataset row of the grid's current row; -1 when there is none.
    int currentSourceRow() const;
    // Makes the dataset row current in the grid (when it is shown).
    void showSourceRow(int row);
    void clearFilter();
    void clearSorting();
    // Writes what a cell editor holds and closes it.
    void finishEditing();
    void updateFooter();

Q_SIGNALS:
    // The grid's current row moved to another row (or the grid lost its rows).
    void rowLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeRows();

    QPointer<Dataset> m_dataset;
    QList<EtiketKolonu> m_columns;
    QList<EtiketAltBilgisi> m_footerSpec;
    EtiketTablosu *m_table = nullptr;
    EtiketFiltresi *m_proxy = nullptr;
    QWidget *m_filterRow = nullptr;
    QWidget *m_footerRow = nullptr;
    QHash<QString, QLineEdit *> m_filters;
    QHash<QString, QLabel *> m_footer;
    int m_lastSourceRow = -1;
};

} // namespace kasiva
