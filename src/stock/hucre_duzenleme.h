#pragma once

#include "app_error.h"
#include "data_grid.h"
#include "dataset.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace kasiva {

class Transaction;

// A value a product may not take, as the product card refuses it too: nothing is
// written, and the text says why.
class HucreReddi : public AppError {
public:
    using AppError::AppError;
};

// Writes one column of one product by its ID and commits: the price and bulk update
// windows save an accepted cell this way. Only that column is written, so a value
// another user changed meanwhile in another column of the product stays as it is.
// Columns other than the ones those windows edit are refused. A barcode is refused
// with HucreReddi when it is empty or another product carries it (checked in the same
// transaction as the write): the till finds a product by its barcode alone.
void stokAlaniYaz(Transaction &transaction, const QVariant &id, const QString &column, const QVariant &value);

// A product list whose cells are saved one at a time as they are accepted. The list
// reads in its own transaction; an accepted value is written through stokAlaniYaz in
// the writing transaction, and the row is read again, so the grid shows the product
// as stored (with what others changed in its other columns).
class StokHucreListesi : public Dataset {
    Q_OBJECT

public:
    StokHucreListesi(Transaction *list, Transaction *writing, QObject *parent = nullptr);

    // A field the grid shows and the STOK column an edit of it writes (the group's
    // name KATEGORI is edited as KATEGORI_ID).
    void setEditableColumn(const QString &field, const QString &column = {});

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes and commits the value, then re-reads the row. Throws on a database error;
    // the grid's editor calls it through the program's error boundary. A refused value
    // (HucreReddi) is thrown after the row is read again, so it shows what is stored.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QPointer<Transaction> m_writing;
    QHash<QString, QString> m_columns;
};

// The editor of a grid cell whose accepted value is written at once (a group or unit
// name, a product's name, barcode, group, quick-sale mark or price). The write runs
// through the program's error boundary: a failure shows its message and leaves the
// row as the database holds it, and no exception crosses Qt's event handling.
class HucreDuzenleyici : public CellTextDelegate {
    Q_OBJECT

public:
    enum class Tur { Metin, Sayi, Liste, Onay };
    struct Secenek {
        QVariant id;
        QString text;
    };

    // A text editor taking at most maxLength characters.
    static HucreDuzenleyici *metin(int maxLength, QWidget *window);
    // A number box with the display pattern and at most the digits the column holds.
    static HucreDuzenleyici *sayi(std::function<QString()> pattern, int integerDigits, int decimals, QWidget *window);
    // A drop-down of choices read when the editor opens, showing the row's idField as
    // chosen (the cell itself may show a name); Delete clears the choice.
    static HucreDuzenleyici *liste(std::function<QList<Secenek>()> choices, const QString &idField, QWidget *window);
    // A tick box: ticked writes 1, cleared 0; a click or Space toggles it.
    static HucreDuzenleyici *onay(QWidget *window);

    // The dataset whose edit is undone (cancelled and re-read) when a write fails.
    void setUndoDataset(Dataset *dataset) { m_undo = dataset; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

    // Saves a value for a cell as an accepted edit does (tests, and the tick box); a
    // refused value is told in a message. True when the value was written.
    bool yaz(QAbstractItemModel *model, const QModelIndex &index, const QVariant &value) const;

private:
    HucreDuzenleyici(Tur tur, CellText text, Qt::Alignment alignment, QWidget *window);
    // What the cell holds as the editor's value: the chosen ID of a list (the cell may
    // show a name), an empty text for an empty text cell.
    QVariant storedValue(const QModelIndex &index) const;

    Tur m_tur;
    QPointer<QWidget> m_window;
    QPointer<Dataset> m_undo;
    int m_maxLength = 0;
    std::function<QString()> m_pattern;
    int m_integerDigits = 14;
    int m_decimals = 4;
    std::function<QList<Secenek>()> m_choices;
    QString m_idField;
};

// Puts the editor on the field's column of the grid, and again whenever the grid's
// dataset is read anew (the grid then gives each column its display delegate back).
void hucreDuzenleyiciKoy(DataGrid *grid, const QString &field, HucreDuzenleyici *editor);

} // namespace kasiva
