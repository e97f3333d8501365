/*
 * Writes one STOK field per grid cell edit and commits it at once, and supplies the model and
 * delegates the price and bulk update grids use for this. A delegate opens a text, number or list
 * editor, or toggles a tick box itself, and passes a changed value to the model inside runAction.
 * StokHucreListesi maps grid fields to allowed columns and calls stokAlaniYaz on its writing
 * transaction, then reloads the row. A barcode refusal rolls back, reloads the row and reaches the
 * delegate as HucreReddi, which shows it as an information message.
 */
#include "hucre_duzenleme.h"

#include "decimal.h"
#include "messages.h"
#include "number_edit.h"
#include "query.h"
#include "transaction.h"
#include "urun_barkodu.h"
#include "user_action.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace kasiva {

namespace {

// The STOK columns a cell of the price and bulk update windows may write.
const QStringList kYazilabilirSutunlar {QStringLiteral("STOK_ADI"),    QStringLiteral("BARKOD"),
                                        QStringLiteral("KATEGORI_ID"), QStringLiteral("KISAYOL"),
                                        QStringLiteral("ALIS_FIYAT"),  QStringLiteral("SATIS_FIYAT")};

// A combo box whose Delete key clears the choice.
class TemizlenenListe : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Delete leaves the box with no choice (index -1); setModelData turns that into a null value,
    // so the stored field is cleared.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete) {
            setCurrentIndex(-1);
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

// Only the number 1 counts as ticked: null, 0 and any other value are unticked.
bool isTicked(const QVariant &value)
{
    return !value.isNull() && value.toInt() == 1;
}

// Why a product may not take this barcode; empty when it may.
QString barkodReddi(Transaction &transaction, const QVariant &id, const QVariant &value)
{
    // Trimming is only used to test for blank input; the barcode is written exactly as typed.
    const QString barcode = value.toString();
    if (barcode.trimmed().isEmpty())
        return QStringLiteral("Barkod Kodu Boş Olamaz !");
    if (urun_barkodu::takenByAnother(&transaction, barcode, id))
        return QStringLiteral("Ürün Barkod Kodu Mevcut !");
    return {};
}

} // namespace

void stokAlaniYaz(Transaction &transaction, const QVariant &id, const QString &column, const QVariant &value)
{
    // The name is upper-cased before the whitelist check, so "satis_fiyat" is accepted as
    // SATIS_FIYAT. The whitelist is what limits the column name that goes into the statement text.
    const QString name = column.toUpper();
    if (!kYazilabilirSutunlar.contains(name))
        throw AppError(QStringLiteral("Bu alan buradan değiştirilemez: %1").arg(column));
    // The guard is ended on every path below: a full rollback on a refusal, a full commit after
    // the update.
    TransactionGuard guard(transaction);
    if (name == QStringLiteral("BARKOD")) {
        if (const QString refusal = barkodReddi(transaction, id, value); !refusal.isEmpty()) {
            // Nothing was written; the check's read ends with the transaction.
            guard.rollbackFully();
            throw HucreReddi(refusal);
        }
    }
    // The column name has to be placed in the text because a bound parameter cannot name a column;
    // the value and the id are bound.
    Query::exec(&transaction, QStringLiteral("update STOK set %1 = :DEGER where ID = :ID").arg(name),
                {{QStringLiteral("DEGER"), value}, {QStringLiteral("ID"), id}});
    // A full commit: nothing stays pending, and no old record versions are held back.
    guard.commitFully();
}

// `list` reads the rows through Dataset; cell writes go through `writing`, which is kept separate
// from the list transaction.
StokHucreListesi::StokHucreListesi(Transaction *list, Transaction *writing, QObject *parent)
    : Dataset(list, parent)
    , m_writing(writing)
{
}

void StokHucreListesi::setEditableColumn(const QString &field, const QString &column)
{
    // Both names are upper-cased, and an empty column means a column of the field's own name. For
    // example, ("satis", "") maps SATIS to SATIS, and ("ad", "stok_adi") maps AD to STOK_ADI.
    m_columns.insert(field.toUpper(), (column.isEmpty() ? field : column).toUpper());
}

Qt::ItemFlags StokHucreListesi::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns.contains(fieldNames().value(index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

bool StokHucreListesi::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other roles and unmapped cells are refused here, so only mapped columns ever reach the
    // database.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The row must be made current first, because the key is then read with Dataset::value, which
    // takes it from the current row.
    setCurrentRow(index.row());
    const QString column = m_columns.value(fieldNames().value(index.column()));
    try {
        stokAlaniYaz(*m_writing, Dataset::value(keyField()), column, value);
    } catch (const HucreReddi &) {
        // Nothing was written: the row shows what the product holds.
        refreshRow();
        // After the row is reloaded the refusal is rethrown, so the delegate's yaz can show its
        // text. Other exceptions pass through without a reload.
        throw;
    }
    // The row is read again, so the cell shows what the database stored rather than the typed
    // value.
    refreshRow();
    return true;
}

HucreDuzenleyici::HucreDuzenleyici(Tur tur, CellText text, Qt::Alignment alignment, QWidget *window)
    : CellTextDelegate(std::move(text), alignment, window)
    , m_tur(tur)
    , m_window(window)
{
}

HucreDuzenleyici *HucreDuzenleyici::metin(int maxLength, QWidget *window)
{
    // A maxLength of 0 or less keeps QLineEdit's own limit.
    auto *editor = new HucreDuzenleyici(Tur::Metin, {}, Qt::AlignLeft | Qt::AlignVCenter, window);
    editor->m_maxLength = maxLength;
    return editor;
}

HucreDuzenleyici *HucreDuzenleyici::sayi(std::function<QString()> pattern, int integerDigits, int decimals,
                                         QWidget *window)
{
    auto *editor = new HucreDuzenleyici(Tur::Sayi, patternText(pattern), Qt::AlignRight | Qt::AlignVCenter, window);
    editor->m_pattern = std::move(pattern);
    editor->m_integerDigits = integerDigits;
    editor->m_decimals = decimals;
    return editor;
}

HucreDuzenleyici *HucreDuzenleyici::liste(std::function<QList<Secenek>()> choices, const QString &idField,
                                          QWidget *window)
{
    auto *editor = new HucreDuzenleyici(Tur::Liste, {}, Qt::AlignLeft | Qt::AlignVCenter, window);
    editor->m_choices = std::move(choices);
    editor->m_idField = idField;
    return editor;
}

HucreDuzenleyici *HucreDuzenleyici::onay(QWidget *window)
{
    // A tick cell shows no text, and createEditor gives it no editor: editorEvent flips its value
    // directly.
    return new HucreDuzenleyici(
        Tur::Onay, [](const QVariant &) { return QString(); }, Qt::AlignCenter, window);
}

QWidget *HucreDuzenleyici::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    switch (m_tur) {
    case Tur::Metin: {
        auto *edit = new QLineEdit(parent);
        if (m_maxLength > 0)
            edit->setMaxLength(m_maxLength);
        return edit;
    }
    case Tur::Sayi: {
        auto *edit = new NumberEdit(parent);
        edit->setLimits(m_integerDigits, m_decimals);
        edit->setPattern(m_pattern);
        return edit;
    }
    case Tur::Liste: {
        auto *box = new TemizlenenListe(parent);
        box->setMaxVisibleItems(15);
        // The choices are asked for each time an editor opens. Without a choices function the list
        // is empty.
        const QList<Secenek> choices = m_choices ? m_choices() : QList<Secenek>();
        for (const Secenek &choice : choices)
            box->addItem(choice.text, choice.id);
        return box;
    }
    case Tur::Onay:
        break;
    }
    return nullptr;
}

void HucreDuzenleyici::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *number = qobject_cast<NumberEdit *>(editor)) {
        if (value.isNull())
            number->clear();
        else
            number->setValue(value.value<Decimal>());
    } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // The choice is matched by stored id; an id not in the list gives index -1, meaning no
        // choice.
        box->setCurrentIndex(box->findData(storedValue(index)));
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(value.toString());
    }
}

void HucreDuzenleyici::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QVariant value;
    if (auto *number = qobject_cast<NumberEdit *>(editor)) {
        // An empty number box yields a null value, which clears the field.
        if (const auto typed = number->value())
            value = QVariant::fromValue(*typed);
    } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
        value = box->currentIndex() < 0 ? QVariant() : box->currentData();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        value = line->text();
    }
    // An editor left without a change writes nothing: the cell's old value would
    // otherwise go over what another user stored since the list was read.
    if (value == storedValue(index))
        return;
    yaz(model, index, value);
}

QVariant HucreDuzenleyici::storedValue(const QModelIndex &index) const
{
    if (m_tur == Tur::Liste) {
        const auto *dataset = qobject_cast<const Dataset *>(index.model());
        // For a list, the value compared is the row's id field, not the shown text. Without a
        // Dataset model or an idField it falls back to the cell's edit data.
        return dataset && !m_idField.isEmpty() ? dataset->value(index.row(), m_idField) : index.data(Qt::EditRole);
    }
    const QVariant value = index.data(Qt::EditRole);
    // A text box shows an empty text for no text at all.
    if (m_tur == Tur::Metin && value.isNull())
        return QString();
    return value;
}

bool HucreDuzenleyici::yaz(QAbstractItemModel *model, const QModelIndex &index, const QVariant &value) const
{
    // When m_undo is set, its dataset travels with the action's undo.
    Undo undo;
    if (m_undo)
        undo.datasets << m_undo.data();
    bool written = false;
    runAction(
        m_window,
        [this, model, index, value, &written] {
            try {
                // A refused cell leaves `written` false and shows the refusal text as information
                // instead of letting it escape runAction.
                written = model->setData(index, value, Qt::EditRole);
            } catch (const HucreReddi &refusal) {
                messages::information(m_window, refusal.text(), QStringLiteral("Bilgi"));
            }
        },
        undo);
    return written;
}

bool HucreDuzenleyici::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (m_tur != Tur::Onay)
        return CellTextDelegate::editorEvent(event, model, option, index);
    if (!(model->flags(index) & Qt::ItemIsEditable))
        return false;
    // A tick cell toggles on a left-button release or Space. A double-click is consumed so it does
    // nothing more; other events are not handled.
    const bool click
        = event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (!click && !space)
        return event->type() == QEvent::MouseButtonDblClick;
    // Example: a cell holding 1 writes 0, and a cell holding null or 0 writes 1.
    yaz(model, index, isTicked(index.data(Qt::EditRole)) ? 0 : 1);
    return true;
}

void HucreDuzenleyici::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    CellTextDelegate::initStyleOption(option, index);
    if (m_tur != Tur::Onay)
        return;
    // The cell is drawn as a check indicator with no text.
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = isTicked(index.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
    option->text.clear();
}

void hucreDuzenleyiciKoy(DataGrid *grid, const QString &field, HucreDuzenleyici *editor)
{
    Dataset *dataset = grid->dataset();
    // The column is looked up by field name each time this runs; a field the dataset lacks places
    // nothing.
    const auto put = [grid, dataset, field, editor] {
        const int column = dataset->fieldIndex(field);
        if (column >= 0)
            grid->setItemDelegateForColumn(column, editor);
    };
    put();
    // A model reset may move or bring back columns, so the delegate is placed again after each
    // reset. The connection lasts as long as the grid does.
    QObject::connect(dataset, &QAbstractItemModel::modelReset, grid, put);
}

} // namespace kasiva
