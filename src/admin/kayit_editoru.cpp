/*
 * Builds the administration windows' one-record editor and the list-plus-editor window around it.
 * KayitEditoru keeps each field in one of three places, found by field name: a visible row (m_rows
 * and m_editors), a memo text with a one-line preview (m_memos) or a hidden value with no widget
 * (m_hidden). load, store, text and setText all go through those lookups. KayitPenceresi moves
 * between Browsing and Adding or Changing: Ekle and Degistir put the list dataset into insert or
 * edit, load the editor and switch to the editor page. Kaydet hands the row to the subclass's
 * saveRow and returns to the list only when it succeeds, and Vazgec cancels both the dataset and
 * the session. finishPages must run after the subclass has added its rows, because it creates the
 * save, cancel and close buttons and connects the commands.
 */
#include "kayit_editoru.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "edit_session.h"
#include "messages.h"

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
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// These are the stored values of check rows; setText ticks a box only for exactly "True", so empty
// or null text leaves it unticked.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kBilgi = QStringLiteral("Bilgi");

// The memo preview is the text up to its first line break, with " …" added when a break exists:
// "a\nb" shows as "a …", and text with no break is shown unchanged.
QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end) + QStringLiteral(" …");
}

} // namespace

// The frame starts disabled and only setEditing turns it on, so the boxes cannot be changed while
// the window is only browsing.
KayitEditoru::KayitEditoru(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_grid = new QGridLayout(this);
    // Column 1 holds the editors and takes all spare width, while the captions in column 0 keep
    // their natural width.
    m_grid->setColumnStretch(1, 1);
    m_grid->setVerticalSpacing(2);
    // The values stand out from their captions, as in every editor of the program.
    setStyleSheet(QStringLiteral("QLineEdit, QCheckBox { color: #0000c0; font-weight: bold; }"));
    setEnabled(false);
}

// Puts the caption and the editor on the next free grid row and registers the field. The buddy
// lets the caption's shortcut move focus to the editor. Read-only rows are marked so that store
// skips them. The editor is keyed by field name in m_editors, so a second row for the same field
// replaces the first in that hash, although both rows stay in m_rows.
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
    // Read-only text rows also refuse focus, so keyboard focus passes over them.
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

// Returns a read-only preview line, so the text can change only through the pop-up memo. addRow
// registers the holder widget as the row's editor. Because of this, firstEditor returns the holder
// when a memo is the top row.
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
    // Replaces the holder that addRow stored, so that text and setText reach the preview line and
    // not its container.
    m_editors.insert(field, edit);
    // Having the key in m_memos is what marks the field as a memo for text and setText; the full
    // text lives here, not in the widget.
    m_memos.insert(field, QString());
    // The field name is captured by value because the lambda is called long after this method has
    // returned.
    connect(button, &QToolButton::clicked, this, [this, field] { editMemo(field); });
    return edit;
}

// The caption and widget are only laid out: the widget goes into none of the field maps, so load,
// store and text never touch it and the window reads it itself. Unlike addRow, a SaltOkunur row
// gets no grey caption here.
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

// A hidden field is only a map entry with no widget: load fills it, and text and setText read and
// write it.
void KayitEditoru::addHidden(const QString &field)
{
    m_hidden.insert(field, QString());
}

// The dialog is modal and lives on the stack. It opens on the stored full text, not on the
// preview. Cancel leaves the memo as it was. OK goes through setText, so both the stored text and
// the preview line change.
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

// Every visible row is filled, read-only ones too, so that they still show their column. A null
// column becomes empty text.
void KayitEditoru::load(const Dataset &dataset)
{
    for (const Row &row : std::as_const(m_rows))
        setText(row.field, dataset.value(row.field).toString());
    // Hidden values are taken straight from the dataset, keyed by their field names.
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it)
        it.value() = dataset.value(it.key()).toString();
}

// The dataset must already be in edit or insert. Read-only rows are skipped, so their columns keep
// whatever the dataset holds.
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

// Looks in the memos first, then the hidden values, then at the widget's type. A field that is
// none of these gives an empty string.
QString KayitEditoru::text(const QString &field) const
{
    if (m_memos.contains(field))
        return m_memos.value(field);
    if (m_hidden.contains(field))
        return m_hidden.value(field);
    QWidget *widget = m_editors.value(field);
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->isChecked() ? kTrue : kFalse;
    // An untouched masked box still gives back its separators, such as "(", ")" and "-". Removing
    // those and the placeholders leaves nothing, so the row counts as empty and store writes null.
    // A box with some digits typed is returned as it stands.
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // A mask's placeholders alone are no value.
        if (!edit->inputMask().isEmpty() && !edit->hasAcceptableInput()
            && edit->text().remove(QRegularExpression(QStringLiteral("[()\\-_ ]"))).isEmpty())
            return {};
        return edit->text();
    }
    return {};
}

// Hidden values are checked first here, but memos come first in text; a field is only ever added
// as one kind, so the order does not matter for a single field.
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

// Enabling or disabling the whole frame reaches every row in one step.
void KayitEditoru::setEditing(bool editing)
{
    m_editing = editing;
    setEnabled(editing);
}

// The edit session runs on the catalogue database (dmFirma->IBDatabase), under the transaction
// name the Tanim gives and covering the list dataset. The Tanim's datasets are kept as references,
// so they must outlive the window. The delete button is created only when tanim.silinir is set, so
// bt_sil may stay null.
KayitPenceresi::KayitPenceresi(AppContext &context, const Tanim &tanim, QWidget *parent)
    : KeyedDialog(parent, tanim.kayit + QStringLiteral(" Bilgisi"),
                  {Enter::MovesOn, Escape::Ignored, /*closeBox=*/false})
    , m_ctx(context)
    , m_liste(tanim.liste)
    , m_kullanilan(tanim.kullanilan)
    , m_bulunamadi(tanim.bulunamadi)
    , m_session(std::make_unique<EditSession>(context.dmFirma->IBDatabase, tanim.oturum,
                                              std::initializer_list<Dataset *> {&tanim.liste}))
{
    // Tab 0 is the list and tab 1 the editor; startEditing and leaveEditing switch pages by these
    // indices.
    sayfalar = new QTabWidget(this);
    auto *listPage = new QWidget(sayfalar);
    grid = new DataGrid(listPage);
    grid->setFitColumns(true);
    grid->setAlternatingRowColors(true);
    bt_ekle = new QPushButton(tanim.kayit + QStringLiteral(" Ekle"), listPage);
    bt_degistir = new QPushButton(tanim.kayit + QStringLiteral(" Değiştir"), listPage);
    if (tanim.silinir)
        bt_sil = new QPushButton(tanim.kayit + QStringLiteral(" Sil"), listPage);
    auto *listButtons = new QHBoxLayout;
    // bt_sil may be null here, which is why each button is checked before it is added.
    for (QPushButton *button : {bt_ekle, bt_degistir, bt_sil}) {
        if (button)
            listButtons->addWidget(button);
    }
    listButtons->addStretch();
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(grid);
    listLayout->addLayout(listButtons);
    sayfalar->addTab(listPage, tanim.kayit + QStringLiteral(" Listesi"));

    // The editor page gets no layout yet: finishPages adds it after the subclass has added its
    // rows.
    m_editPage = new QWidget(sayfalar);
    editor = new KayitEditoru(m_editPage);
    sayfalar->addTab(m_editPage, tanim.kayit + QStringLiteral(" Tanımları"));
}

KayitPenceresi::~KayitPenceresi() = default;

// Must run once, after the subclass has added its rows. bt_kaydet, bt_vazgec and bt_kapat exist
// only after this call, and startEditing and leaveEditing use them.
void KayitPenceresi::finishPages()
{
    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), m_editPage);
    bt_vazgec = new QPushButton(QStringLiteral("Vazgeç"), m_editPage);
    m_editButtons = new QHBoxLayout;
    m_editButtons->addStretch();
    m_editButtons->addWidget(bt_kaydet);
    m_editButtons->addWidget(bt_vazgec);
    m_editLayout = new QVBoxLayout(m_editPage);
    m_editLayout->addWidget(editor);
    m_editLayout->addStretch();
    m_editLayout->addLayout(m_editButtons);

    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sayfalar);
    layout->addLayout(commandRow({}, bt_kapat));
    // With autoDefault off, a button that has focus does not become the dialog's default and take
    // the Enter key.
    for (QPushButton *button : {bt_ekle, bt_degistir, bt_sil, bt_kaydet, bt_vazgec}) {
        if (button)
            button->setAutoDefault(false);
    }

    // Each command is given an Undo listing what is undone if the command fails: here, the list
    // dataset and the session's transaction.
    connectAction(
        bt_ekle, &QPushButton::clicked, this, [this] { Ekle(); }, undo());
    connectAction(
        bt_degistir, &QPushButton::clicked, this, [this] { Degistir(); }, undo());
    // A failed save keeps the edit on screen; only the written part is undone.
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, Undo {{}, {&m_session->transaction()}});
    connectAction(
        bt_vazgec, &QPushButton::clicked, this, [this] { Vazgec(); }, undo());
    // Save and cancel stay disabled until startEditing turns them on.
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
}

Undo KayitPenceresi::undo() const
{
    return {{&m_liste}, {&m_session->transaction()}};
}

// Spontaneous show events, such as the window being restored, are ignored. The list is opened the
// first time the program shows the window, and each such show moves to its first row.
void KayitPenceresi::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    runAction(this, [this] {
        if (!m_liste.isOpen())
            m_liste.open();
        m_liste.first();
        grid->setFocus();
    });
}

// The mode is set before load and editingStarted because subclasses read mode() there (the users
// window uses it to decide whether the row was an administrator). Close is disabled while editing,
// so an edit ends only through save or cancel.
void KayitPenceresi::startEditing(Mode mode)
{
    m_mode = mode;
    editor->load(m_liste);
    editingStarted();
    editor->setEditing(true);
    bt_kaydet->setEnabled(true);
    bt_vazgec->setEnabled(true);
    bt_kapat->setEnabled(false);
    sayfalar->setCurrentIndex(1);
    if (QWidget *first = editor->firstEditor())
        first->setFocus();
}

// The mode goes back to Browsing first, so a later Kaydet or mayClose finds nothing pending.
void KayitPenceresi::leaveEditing()
{
    m_mode = Mode::Browsing;
    editingLeft();
    editor->setEditing(false);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    bt_kapat->setEnabled(true);
    sayfalar->setCurrentIndex(0);
    grid->setFocus();
}

// append puts the dataset into insert. prepareNewRow runs before load so that the editor shows the
// defaults it sets.
void KayitPenceresi::Ekle()
{
    m_liste.append();
    prepareNewRow(m_liste);
    startEditing(Mode::Adding);
}

// With no rows there is nothing to edit: the window shows the Tanim's message and stays in
// browsing.
void KayitPenceresi::Degistir()
{
    if (m_liste.isEmpty()) {
        messages::information(this, m_bulunamadi, kBilgi);
        return;
    }
    m_liste.edit();
    startEditing(Mode::Changing);
}

// Always returns false, so that a saveRow can end with "return refused(...)" and leave focus on
// the field at fault.
bool KayitPenceresi::refused(const QString &text, QWidget *focus)
{
    messages::information(this, text, kBilgi);
    focus->setFocus();
    return false;
}

// In browsing there is nothing to save, so this is true; mayClose relies on that. When saveRow
// refuses, the mode, the editor and the dataset state stay as they are, so the user can correct
// the row.
bool KayitPenceresi::Kaydet()
{
    if (m_mode == Mode::Browsing)
        return true;
    if (!saveRow())
        return false;
    // After a save, the list is read again and the row in use is refreshed, so both show what was
    // committed.
    m_liste.refresh();
    refreshRowInUse();
    leaveEditing();
    return true;
}

// The dataset is cancelled only when it is actually in edit or insert. The session is cancelled in
// every case, then the list is reread from the database.
void KayitPenceresi::Vazgec()
{
    if (m_liste.state() == Dataset::State::Edit || m_liste.state() == Dataset::State::Insert)
        m_liste.cancel();
    m_session->cancel();
    m_liste.refresh();
    leaveEditing();
}

// Answering Yes returns Kaydet's result, so a refused row keeps the window open. Answering No
// discards the edit and lets the window close.
bool KayitPenceresi::mayClose()
{
    if (m_mode == Mode::Browsing)
        return true;
    if (messages::question(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                           QStringLiteral("Onay"), messages::Kind::Information))
        return Kaydet();
    Vazgec();
    return true;
}

void KayitPenceresi::Kapat()
{
    if (mayClose())
        done(Rejected);
}

// Keeps the program's current row by its ID: the ID is remembered, the dataset is reread, and the
// same row is found again. If that dataset is closed, nothing is done.
void KayitPenceresi::refreshRowInUse()
{
    if (!m_kullanilan.isOpen())
        return;
    const QVariant id = m_kullanilan.value(QStringLiteral("ID"));
    m_kullanilan.refresh();
    m_kullanilan.locate(QStringLiteral("ID"), id);
}

} // namespace kasiva
