#include "kayit_editoru.h"

#include "dataset.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end) + QStringLiteral(" …");
}

} // namespace

KayitEditoru::KayitEditoru(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_grid = new QGridLayout(this);
    m_grid->setColumnStretch(1, 1);
    m_grid->setVerticalSpacing(2);
    // The values stand out from their captions, as in every editor of the program.
    setStyleSheet(QStringLiteral("QLineEdit, QCheckBox { color: #0000c0; font-weight: bold; }"));
    setEnabled(false);
}

void KayitEditoru::addRow(const QString &field, const QString &caption, QWidget *editor, Baslik baslik)
{
    auto *label = new QLabel(caption, this);
    if (baslik == Baslik::Zorunlu)
        label->setStyleSheet(QStringLiteral("color: #d00000;"));
    else if (baslik == Baslik::SaltOkunur)
        label->setStyleSheet(QStringLiteral("color: #808080;"));
    label->setBuddy(editor);
    const int row = m_grid->rowCount();
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(editor, row, 1);
    m_rows.append({field, editor, baslik == Baslik::SaltOkunur});
    m_editors.insert(field, editor);
}

QLineEdit *KayitEditoru::addText(const QString &field, const QString &caption, Baslik baslik)
{
    auto *edit = new QLineEdit(this);
    if (baslik == Baslik::SaltOkunur) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    addRow(field, caption, edit, baslik);
    return edit;
}

QCheckBox *KayitEditoru::addCheck(const QString &field, const QString &caption, Baslik baslik)
{
    auto *check = new QCheckBox(this);
    addRow(field, caption, check, baslik);
    return check;
}

QLineEdit *KayitEditoru::addMemo(const QString &field, const QString &caption)
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(holder);
    edit->setReadOnly(true);
    auto *button = new QToolButton(holder);
    button->setText(QStringLiteral("…"));
    row->addWidget(edit, 1);
    row->addWidget(button);
    addRow(field, caption, holder, Baslik::Normal);
    m_editors.insert(field, edit);
    m_memos.insert(field, QString());
    connect(button, &QToolButton::clicked, this, [this, field] { editMemo(field); });
    return edit;
}

void KayitEditoru::addWidget(const QString &caption, QWidget *widget, Baslik baslik)
{
    auto *label = new QLabel(caption, this);
    if (baslik == Baslik::Zorunlu)
        label->setStyleSheet(QStringLiteral("color: #d00000;"));
    label->setBuddy(widget);
    const int row = m_grid->rowCount();
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(widget, row, 1);
}

void KayitEditoru::addHidden(const QString &field)
{
    m_hidden.insert(field, QString());
}

void KayitEditoru::editMemo(const QString &field)
{
    QDialog memo(this);
    memo.setWindowTitle(field);
    auto *text = new QPlainTextEdit(m_memos.value(field), &memo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &memo);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    auto *layout = new QVBoxLayout(&memo);
    layout->addWidget(text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &memo, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &memo, &QDialog::reject);
    memo.resize(420, 260);
    if (memo.exec() == QDialog::Accepted)
        setText(field, text->toPlainText());
}

void KayitEditoru::load(const Dataset &dataset)
{
    for (const Row &row : std::as_const(m_rows))
        setText(row.field, dataset.value(row.field).toString());
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it)
        it.value() = dataset.value(it.key()).toString();
}

void KayitEditoru::store(Dataset &dataset) const
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.readOnly)
            continue;
        const QString value = text(row.field);
        // An empty box leaves the column empty rather than holding blank text.
        dataset.setValue(row.field, value.isEmpty() ? QVariant() : QVariant(value));
    }
}

QString KayitEditoru::text(const QString &field) const
{
    if (m_memos.contains(field))
        return m_memos.value(field);
    if (m_hidden.contains(field))
        return m_hidden.value(field);
    QWidget *widget = m_editors.value(field);
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->isChecked() ? kTrue : kFalse;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // A mask's placeholders alone are no value.
        if (!edit->inputMask().isEmpty() && !edit->hasAcceptableInput()
            && edit->text().remove(QRegularExpression(QStringLiteral("[()\\-_ ]"))).isEmpty())
            return {};
        return edit->text();
    }
    return {};
}

void KayitEditoru::setText(const QString &field, const QString &text)
{
    if (m_hidden.contains(field)) {
        m_hidden[field] = text;
        return;
    }
    QWidget *widget = m_editors.value(field);
    if (m_memos.contains(field)) {
        m_memos[field] = text;
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(firstLine(text));
        return;
    }
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->setChecked(text == kTrue);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
}

void KayitEditoru::setEditing(bool editing)
{
    m_editing = editing;
    setEnabled(editing);
}

} // namespace kasiva
