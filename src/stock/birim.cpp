/*
 * Edits the BIRIM rows in a grid whose changes stay pending in the window's own EditSession until
 * Kaydet saves them or İptal cancels them. The constructor sets up how Tbl_Birim is read, written
 * and given IDs, then buildControls attaches the grid, the name editor and the buttons, each
 * button running its handler as an action. The dataset is opened only on the first show the
 * program itself makes, and is then placed on the starting unit given through birimSec. Both
 * closing paths record the current row's name through rememberSelection just before the dialog
 * ends, so secilenBirim reflects the row current at that moment.
 */
#include "birim.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "edit_session.h"
#include "hucre_duzenleme.h"
#include "messages.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kAd = QStringLiteral("BIRIM");
constexpr int kAdUzunlugu = 20; // BIRIM.BIRIM

} // namespace

TFrm_Birim::TFrm_Birim(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Birim Tanımları"), {Enter::Default, Escape::Ignored, false, false})
    , Tbl_Birim(&context.dm->Tr_Tanim)
    , m_ctx(context)
{
    // Sorted by the hidden "Kodu", as the units were made.
    Tbl_Birim.setSelectSql(QStringLiteral("select * from BIRIM order by ID"));
    // Only the name column is written back; a new row's ID comes from the generator set on the
    // next line.
    Tbl_Birim.setUpdateTable(QStringLiteral("BIRIM"), {kAd});
    Tbl_Birim.setGenerator(QStringLiteral("GEN_BIRIM_ID"));
    Tbl_Birim.setEditableFields({kAd});
    // The session covers this one dataset, so Kaydet and İptal save or undo exactly the unit
    // changes made in this window.
    m_session = std::make_unique<EditSession>(context.dm->IBDatabase, QStringLiteral("Tr_Birim"),
                                              std::initializer_list<Dataset *> {&Tbl_Birim});
    buildControls();
}

TFrm_Birim::~TFrm_Birim() = default;

void TFrm_Birim::buildControls()
{
    grid = new DataGrid(this);
    grid->setDataset(&Tbl_Birim, {{kAd, QStringLiteral("Birim"), {}}});
    grid->setFitColumns(true);
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The cell editor accepts at most kAdUzunlugu characters, the column's length, and undoes
    // through the same dataset.
    auto *editor = HucreDuzenleyici::metin(kAdUzunlugu, this);
    editor->setUndoDataset(&Tbl_Birim);
    hucreDuzenleyiciKoy(grid, kAd, editor);
    grid->installEventFilter(this);
    // The footer count follows every reset, insertion and removal of rows.
    connect(&Tbl_Birim, &QAbstractItemModel::modelReset, this, &TFrm_Birim::showCount);
    connect(&Tbl_Birim, &QAbstractItemModel::rowsInserted, this, &TFrm_Birim::showCount);
    connect(&Tbl_Birim, &QAbstractItemModel::rowsRemoved, this, &TFrm_Birim::showCount);

    bt_kayit_ekle = new QPushButton(QStringLiteral("Kayıt Ekle"), this);
    bt_kayit_sil = new QPushButton(QStringLiteral("Kayıt Sil"), this);
    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {bt_kayit_ekle, bt_kayit_sil, bt_kaydet, bt_iptal}) {
        // With auto-default off, a focused button does not take Enter over from the dialog.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);

    const Undo undo {{&Tbl_Birim}, {}};
    connectAction(
        bt_kayit_ekle, &QPushButton::clicked, this, [this] { KayitEkle(); }, undo);
    connectAction(
        bt_kayit_sil, &QPushButton::clicked, this, [this] { KayitSil(); }, undo);
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, undo);
    connectAction(bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); });
    resize(360, 400);
}

void TFrm_Birim::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore; only the program's own
    // first show opens the dataset, so a dialog shown again keeps its rows.
    if (!event->spontaneous() && !Tbl_Birim.isOpen()) {
        runAction(this, [this] {
            Tbl_Birim.open();
            if (!m_baslangic.isEmpty())
                Tbl_Birim.locate(kAd, m_baslangic);
        });
    }
}

// Returning true swallows the key so the grid does not also move; every other key goes on to the
// base dialog.
bool TFrm_Birim::eventFilter(QObject *watched, QEvent *event)
{
    // Moving down past the last unit adds a new one, as "Kayıt Ekle" does.
    if (watched == grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
        && Tbl_Birim.isOpen() && (Tbl_Birim.isEmpty() || grid->currentIndex().row() == Tbl_Birim.rowCount() - 1)) {
        runAction(this, [this] { KayitEkle(); }, {{&Tbl_Birim}, {}});
        return true;
    }
    return KeyedDialog::eventFilter(watched, event);
}

void TFrm_Birim::showCount()
{
    grid->setFooterText(kAd, QString::number(Tbl_Birim.rowCount()));
}

void TFrm_Birim::KayitEkle()
{
    // The empty name is posted at once, so the new row exists in the dataset before the editor
    // opens on its name cell.
    Tbl_Birim.last();
    Tbl_Birim.append();
    Tbl_Birim.setValue(kAd, QString());
    Tbl_Birim.post();
    const QModelIndex name = Tbl_Birim.index(Tbl_Birim.currentRow(), Tbl_Birim.fieldIndex(kAd));
    grid->setFocus();
    grid->setCurrentIndex(name);
    grid->edit(name);
}

void TFrm_Birim::KayitSil()
{
    if (!Tbl_Birim.isOpen() || Tbl_Birim.isEmpty()) {
        messages::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"));
        return;
    }
    if (!messages::question(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    // Products keep the unit's name as text: nothing of theirs changes.
    Tbl_Birim.remove();
    // The list is read again after the removal, as it is after saving.
    Tbl_Birim.refresh();
    grid->setFocus();
}

void TFrm_Birim::Kaydet()
{
    // An edit still open in the grid is posted first, so the session's save includes it.
    Tbl_Birim.post();
    m_session->save();
    Tbl_Birim.refresh();
    // Recorded after the refresh, so the name comes from the row as it was stored.
    rememberSelection();
    accept();
}

void TFrm_Birim::Iptal()
{
    if (Tbl_Birim.isOpen())
        Tbl_Birim.cancel();
    // The session's cancel undoes the pending additions, renames and deletions; the refresh then
    // shows the stored units again.
    m_session->cancel();
    if (Tbl_Birim.isOpen())
        Tbl_Birim.refresh();
    // The selection is recorded on İptal as well, so a caller can read the current row's name even
    // when the result is Rejected.
    rememberSelection();
    done(Rejected);
}

void TFrm_Birim::rememberSelection()
{
    // The dataset keeps its current row by key when it is read again.
    m_secilen = Tbl_Birim.isOpen() && !Tbl_Birim.isEmpty() ? Tbl_Birim.value(kAd).toString() : QString();
}

} // namespace kasiva
