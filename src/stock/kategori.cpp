/*
 * Adds, renames and deletes product groups (KATEGORI rows) in a one-column tree. Tbl_Stok_Grup
 * belongs to an EditSession, so all changes stay pending until Kaydet commits them or Vazgec rolls
 * them back. Names are edited in place by a HucreDuzenleyici text editor. A deleted group's ID and
 * name are kept in m_silinenler until Kaydet, which puts back any group a product uses by then.
 * Both ways out re-read the groups, remember the selected ID and emit an event.
 */
#include "kategori.h"

#include "app_context.h"
#include "datamodul.h"
#include "edit_session.h"
#include "hucre_duzenleme.h"
#include "messages.h"
#include "query.h"
#include "user_action.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kId = QStringLiteral("ID");
const QString kAd = QStringLiteral("KATEGORI");
constexpr int kAdUzunlugu = 50; // KATEGORI.KATEGORI

// Whether a committed product (or one this transaction wrote) uses the group.
bool grupKullaniliyor(Transaction &transaction, const QVariant &id)
{
    // "first 1 1" returns one row or none; scalar is invalid when there is none, so the answer is
    // just whether any product points at the group.
    return Query::scalar(&transaction, QStringLiteral("select first 1 1 from STOK where KATEGORI_ID = :PR_ID"),
                         {{QStringLiteral("PR_ID"), id}})
        .isValid();
}

} // namespace

TFrm_Kategori::TFrm_Kategori(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Kategori - İşlemler"), {Enter::Default, Escape::Ignored, false, false})
    , Tbl_Stok_Grup(&context.dm->Tr_Tanim)
    , m_ctx(context)
{
    // Sorted by the hidden ID, as the groups were made.
    Tbl_Stok_Grup.setSelectSql(QStringLiteral("select * from kategori order by id"));
    // Only the name is written back; new IDs come from the generator.
    Tbl_Stok_Grup.setUpdateTable(QStringLiteral("KATEGORI"), {kAd});
    Tbl_Stok_Grup.setGenerator(QStringLiteral("GEN_KATEGORI_ID"));
    Tbl_Stok_Grup.setEditableFields({kAd});
    // The session is built after the dataset is set up and takes it over, so its edits run in that
    // session's transaction.
    m_session = std::make_unique<EditSession>(context.dm->IBDatabase, QStringLiteral("Tr_Kategori"),
                                              std::initializer_list<Dataset *> {&Tbl_Stok_Grup});
    buildControls();
}

TFrm_Kategori::~TFrm_Kategori() = default;

void TFrm_Kategori::buildControls()
{
    tree = new QTreeView(this);
    tree->setModel(&Tbl_Stok_Grup);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Any key press starts editing the name, as a double click does.
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    auto *editor = HucreDuzenleyici::metin(kAdUzunlugu, this);
    // A rename that fails is cancelled and read again, so the tree shows the stored name.
    editor->setUndoDataset(&Tbl_Stok_Grup);
    tree->setItemDelegate(editor);
    // Only the name shows; the columns are known once the groups are read.
    connect(&Tbl_Stok_Grup, &QAbstractItemModel::modelReset, this, [this] {
        // Runs on every reset because the fields are known only after a read; all columns except
        // KATEGORI are hidden.
        for (int column = 0; column < Tbl_Stok_Grup.columnCount(); ++column)
            tree->setColumnHidden(column, Tbl_Stok_Grup.fieldNames().value(column) != kAd);
    });
    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            Tbl_Stok_Grup.setCurrentRow(current.row());
    });

    pm_islemler = new QMenu(this);
    Kategori_Ekle = pm_islemler->addAction(QStringLiteral("Kategori Ekle"));
    pm_islemler->addSeparator();
    Kategori_Sil = pm_islemler->addAction(QStringLiteral("Kategori Sil"));
    // A push button keeps room for its menu arrow beside the caption; a tool button
    // draws the arrow over the caption's last letters.
    bt_islemler = new QPushButton(QStringLiteral("Kategori İşlemler"), this);
    bt_islemler->setMenu(pm_islemler);
    // None of the three buttons becomes the default when it gets focus.
    bt_islemler->setAutoDefault(false);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pm_islemler->popup(tree->viewport()->mapToGlobal(at)); });

    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    bt_vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    bt_kaydet->setAutoDefault(false);
    bt_vazgec->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bt_islemler);
    buttons->addStretch();
    buttons->addWidget(bt_kaydet);
    buttons->addWidget(bt_vazgec);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addLayout(buttons);

    const Undo undo {{&Tbl_Stok_Grup}, {}};
    connectAction(
        Kategori_Ekle, &QAction::triggered, this, [this] { KategoriEkle(); }, undo);
    connectAction(
        Kategori_Sil, &QAction::triggered, this, [this] { KategoriSil(); }, undo);
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, undo);
    // Vazgec gets no undo dataset, since it cancels and rolls back everything itself.
    connectAction(bt_vazgec, &QPushButton::clicked, this, [this] { Vazgec(); });
    resize(320, 420);
}

void TFrm_Kategori::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // Opens only on the first show requested by the program, not on every show; if m_baslangic is
    // not found, no row is selected.
    if (!event->spontaneous() && !Tbl_Stok_Grup.isOpen()) {
        runAction(this, [this] {
            Tbl_Stok_Grup.open();
            if (!m_baslangic.isNull() && Tbl_Stok_Grup.locate(kId, m_baslangic))
                tree->setCurrentIndex(Tbl_Stok_Grup.index(Tbl_Stok_Grup.currentRow(), Tbl_Stok_Grup.fieldIndex(kAd)));
        });
    }
}

void TFrm_Kategori::KategoriEkle()
{
    // Stored at once with an empty name; the name is typed into the tree.
    Tbl_Stok_Grup.append();
    Tbl_Stok_Grup.setValue(kAd, QString());
    // Posted with an empty name in the session; if no name is typed, it stays empty until Kaydet
    // or Vazgec.
    Tbl_Stok_Grup.post();
    const QModelIndex name = Tbl_Stok_Grup.index(Tbl_Stok_Grup.currentRow(), Tbl_Stok_Grup.fieldIndex(kAd));
    tree->setFocus();
    tree->setCurrentIndex(name);
    tree->edit(name);
}

void TFrm_Kategori::KategoriSil()
{
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid() || Tbl_Stok_Grup.isEmpty())
        return;
    Tbl_Stok_Grup.setCurrentRow(current.row());
    const QVariant id = Tbl_Stok_Grup.value(kId);
    // Checked in the session's transaction, so products this session wrote count as well.
    if (grupKullaniliyor(m_session->transaction(), id)) {
        messages::information(this, QStringLiteral("Bu grup silinemez !"), QStringLiteral("Bilgi"));
        return;
    }
    if (!messages::question(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    const QVariant name = Tbl_Stok_Grup.value(kAd);
    Tbl_Stok_Grup.remove();
    // The name is kept so that kullanilanlariGeriKoy can insert the group again with the same ID
    // and name.
    m_silinenler.insert(id.toInt(), name);
}

int TFrm_Kategori::kullanilanlariGeriKoy()
{
    Transaction &transaction = m_session->transaction();
    int kept = 0;
    for (auto it = m_silinenler.cbegin(); it != m_silinenler.cend(); ++it) {
        // A deleted group that a product uses by now is inserted again under its old ID, so the
        // product's KATEGORI_ID still finds it.
        if (!grupKullaniliyor(transaction, it.key()))
            continue;
        Query::exec(&transaction, QStringLiteral("insert into KATEGORI (ID, KATEGORI) values (:ID, :KATEGORI)"),
                    {{kId, it.key()}, {kAd, it.value()}});
        ++kept;
    }
    return kept;
}

void TFrm_Kategori::Kaydet()
{
    // Posts a name still being edited, so it is part of the commit.
    Tbl_Stok_Grup.post();
    // The check of "Kategori Sil" saw the products of that moment; one saved since
    // under a deleted group keeps its group.
    const int kept = kullanilanlariGeriKoy();
    m_session->save();
    // Cleared only after the save; a save that throws keeps the list for the next Kaydet.
    m_silinenler.clear();
    Tbl_Stok_Grup.refresh();
    rememberSelection();
    Q_EMIT m_ctx.events.groupsChanged();
    // One message covers any number of groups put back.
    if (kept > 0)
        messages::information(this, QStringLiteral("Bu grup silinemez !"), QStringLiteral("Bilgi"));
    accept();
}

void TFrm_Kategori::Vazgec()
{
    // Cancels only an open dataset, since the dialog can be closed before the groups were ever
    // read.
    if (Tbl_Stok_Grup.isOpen())
        Tbl_Stok_Grup.cancel();
    m_session->cancel();
    m_silinenler.clear();
    if (Tbl_Stok_Grup.isOpen())
        Tbl_Stok_Grup.refresh();
    rememberSelection();
    Q_EMIT m_ctx.events.groupEditCancelled();
    done(Rejected);
}

void TFrm_Kategori::rememberSelection()
{
    // The dataset keeps its current row by key when it is read again; the tree's index does not.
    m_secilen = Tbl_Stok_Grup.isOpen() && !Tbl_Stok_Grup.isEmpty() ? Tbl_Stok_Grup.value(kId) : QVariant();
}

} // namespace kasiva
