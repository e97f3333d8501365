#pragma once

#include "data_grid.h"
#include "dataset.h"
#include "keyed_dialog.h"

#include <QDate>
#include <QSize>
#include <QVariantHash>

#include <optional>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace kasiva {

class AppContext;

// A built list statement and the values of its parameters.
struct ListeSorgusu {
    QString sql;
    QVariantHash params;
};

// A date box that may stay empty (shown blank); Delete in a query window empties it. An
// empty box takes a typed date, and its calendar opens at today.
QDateEdit *tarihKutusu(QWidget *parent);
bool tarihBos(const QDateEdit *box);
void tarihTemizle(QDateEdit *box);
// The date a box shows; none while it is empty.
std::optional<QDate> kutudakiTarih(const QDateEdit *box);

// The back office's filter-plus-grid windows (the stock count, the movement list): a
// heading, a row of criteria, a read-only grid over Tbl_Stok_Liste read in the list
// transaction, and the command row "Sorgula", the window's own commands, "Excel'e Aktar >>"
// and "KAPAT", which Esc and the close box press. Nothing is listed before "Sorgula".
// Delete in a criteria choice or date box empties it. Not modal, stays on top.
class SorguPenceresi : public KeyedDialog {
    Q_OBJECT

public:
    ~SorguPenceresi() override;

    // "Sorgula": lists what the criteria find now.
    void Sorgula();

    Dataset Tbl_Stok_Liste;

    DataGrid *grid = nullptr;
    QPushButton *bt_sorgula = nullptr;
    QPushButton *bt_excele_aktar = nullptr;
    QPushButton *bt_kapat = nullptr;

protected:
    // `parametreler`: every parameter the window's statements may carry; one a statement
    // does not use is set to NULL, so that none lingers from an earlier query.
    SorguPenceresi(AppContext &context, const QString &title, QStringList parametreler, QWidget *parent);

    // The statement for the criteria as they stand.
    virtual ListeSorgusu sorgu() const = 0;

    // Lays the window out under `heading`: the criteria (buildCriteria), the grid with its
    // columns, and the command row with buttons for the window's `commands` between
    // "Sorgula" and the export, which it returns in that order. The focus moves through
    // the grid and the commands before the criteria, as the window is made.
    QList<QPushButton *> build(const QString &heading, const QList<GridColumn> &columns, const QStringList &commands,
                               QSize size);
    // The window's criteria row, made by build().
    virtual QWidget *buildCriteria() = 0;
    // Quantities and money in the company's formats, as they stand when shown.
    CellText quantityText() const;
    CellText moneyText() const;
    // The key (ID) of the chosen row; invalid while nothing is listed.
    QVariant chosenId() const;
    // The product groups, none chosen.
    void fillGroups(QComboBox *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

    AppContext &m_ctx;

private:
    QStringList m_parametreler;
};

} // namespace kasiva
