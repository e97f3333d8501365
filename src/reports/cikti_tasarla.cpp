/*
 * A dialog for choosing a .fr3 report template and opening it in the report designer or in
 * preview. The user picks a folder with the drive combo box or the folder tree. setFolder stores
 * that folder as m_folder, moves the tree and the combo box to it and refills the file list. While
 * m_folder lies inside the report folder, the list also holds the user's own templates from the
 * matching subfolder. Tasarla and Yazdir both get their path from selectedFile, and in Etiket mode
 * they call the bindLabels callback first.
 */
#include "cikti_tasarla.h"

#include "app_context.h"
#include "datamodul_rapor.h"
#include "rapor_ortak.h"
#include "user_action.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Cikti_Tasarla::TFrm_Cikti_Tasarla(AppContext &context, Mod mod, QWidget *parent, std::function<void()> bindLabels)
    : KeyedDialog(parent, QStringLiteral("Çıktı Tasarla"), {Enter::Default, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_mod(mod)
    , m_bindLabels(std::move(bindLabels))
{
    setObjectName(QStringLiteral("Frm_Cikti_Tasarla"));
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);
    auto *note
        = new QLabel(QStringLiteral("Çıktı tasarımları ve yeni  etiket tasarımları için iletişim kurunuz."), this);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    layout->addWidget(note);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    cb_surucu = new QComboBox(this);
    // Each item shows the drive's native path in upper case. The item data keeps the plain
    // absolute path, which setFolder later compares with the folder by prefix.
    for (const QFileInfo &drive : QDir::drives())
        cb_surucu->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()).toUpper(), drive.absoluteFilePath());
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    tv_klasor = new QTreeView(this);
    tv_klasor->setModel(m_folders);
    // Only the name column stays visible, so the tree reads as a plain folder list.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tv_klasor->hideColumn(column);
    tv_klasor->header()->hide();
    left->addWidget(cb_surucu);
    left->addWidget(tv_klasor, 1);
    body->addLayout(left, 1);
    lb_dosyalar = new QListWidget(this);
    body->addWidget(lb_dosyalar, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    bt_tasarla = new QPushButton(QStringLiteral(" &Tasarla"), this);
    bt_yazdir = new QPushButton(QStringLiteral("&Yazdır"), this);
    bt_kapat = new QPushButton(QStringLiteral("&Kapat"), this);
    buttons->addStretch();
    for (QPushButton *button : {bt_tasarla, bt_yazdir, bt_kapat}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    setCloseButton(bt_kapat);

    connect(cb_surucu, &QComboBox::activated, this,
            [this](int index) { setFolder(cb_surucu->itemData(index).toString()); });
    // Folders are read and sorted in the background: rows that arrive above the chosen folder
    // push it out of sight, so it is brought back into view until the user scrolls the tree.
    const auto follow = [this] {
        if (m_followFolder && tv_klasor->currentIndex().isValid())
            tv_klasor->scrollTo(tv_klasor->currentIndex());
    };
    connect(m_folders, &QFileSystemModel::rowsInserted, this, follow);
    connect(m_folders, &QFileSystemModel::layoutChanged, this, follow);
    // actionTriggered comes from the user scrolling, not from scrollTo, so following stops only
    // when the user moves the tree.
    connect(tv_klasor->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followFolder = false; });
    connect(tv_klasor, &QTreeView::collapsed, this, [this] { m_followFolder = false; });
    connect(tv_klasor, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { setFolder(m_folders->filePath(index)); });
    connectAction(bt_tasarla, &QPushButton::clicked, this, [this] { Tasarla(); });
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });
    // Activating a file runs the same print action as the Yazdır button.
    connect(lb_dosyalar, &QListWidget::itemActivated, this, [this] { runAction(this, [this] { Yazdir(); }); });
    // prepare runs after every connection is made, so the first setFolder already updates the
    // tree, the combo box and the list.
    prepare();
}

void TFrm_Cikti_Tasarla::prepare()
{
    const QDir templates(m_ctx.reportFolder());
    // Etiket mode starts in the Barkod subfolder of the report folder.
    setFolder(m_mod == Mod::Etiket ? templates.filePath(QStringLiteral("Barkod")) : templates.path());
}

void TFrm_Cikti_Tasarla::setFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(folder);
    // The index is invalid when the model has no entry for the folder yet. The tree then keeps its
    // selection, but the file list is still filled.
    const QModelIndex index = m_folders->index(m_folder);
    if (index.isValid()) {
        tv_klasor->setCurrentIndex(index);
        tv_klasor->scrollTo(index);
    }
    // There is no break, so the last drive whose path prefixes the folder is the one selected. The
    // case is ignored.
    for (int drive = 0; drive < cb_surucu->count(); ++drive) {
        if (m_folder.startsWith(cb_surucu->itemData(drive).toString(), Qt::CaseInsensitive))
            cb_surucu->setCurrentIndex(drive);
    }
    fillFiles();
}

void TFrm_Cikti_Tasarla::fillFiles()
{
    // The chosen name is kept so that a refill, for example after designing, leaves the same file
    // selected.
    const QString chosen = lb_dosyalar->currentItem() ? lb_dosyalar->currentItem()->text() : QString();
    lb_dosyalar->clear();
    QDir dir(m_folder);
    QStringList names = dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    const QString subfolder = templatesSubfolder();
    // Only inside the report folder: a user copy and an installed template with the same name show
    // as one entry.
    if (!subfolder.isEmpty() && !m_ctx.userReportFolder().isEmpty()) {
        const QDir own(QDir(m_ctx.userReportFolder()).filePath(subfolder));
        names += own.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
        names.sort();
        names.removeDuplicates();
    }
    // Numbered labels in their order: 2 before 10.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        bool numberA = false;
        bool numberB = false;
        const int na = QFileInfo(a).completeBaseName().toInt(&numberA);
        const int nb = QFileInfo(b).completeBaseName().toInt(&numberB);
        if (numberA && numberB)
            return na < nb;
        return numberA && !numberB;
    });
    const QFileIconProvider icons;
    for (const QString &name : std::as_const(names))
        lb_dosyalar->addItem(new QListWidgetItem(icons.icon(QFileInfo(dir.filePath(name))), name));
    const QList<QListWidgetItem *> same = lb_dosyalar->findItems(chosen, Qt::MatchExactly);
    if (!same.isEmpty())
        lb_dosyalar->setCurrentItem(same.first());
    else if (lb_dosyalar->count() > 0)
        lb_dosyalar->setCurrentRow(0);
}

// Gives an empty path when nothing is selected. With m_folder at reportFolder/Barkod and the item
// "2.fr3", it resolves through reportFile("Barkod/2.fr3"). Outside the report folder, the name is
// simply joined to m_folder.
QString TFrm_Cikti_Tasarla::selectedFile() const
{
    const QListWidgetItem *item = lb_dosyalar->currentItem();
    if (!item)
        return {};
    const QString subfolder = templatesSubfolder();
    return subfolder.isEmpty() ? QDir(m_folder).filePath(item->text())
                               : m_ctx.reportFile(QDir::cleanPath(subfolder + u'/' + item->text()));
}

QString TFrm_Cikti_Tasarla::templatesSubfolder() const
{
    // An empty result marks a folder outside the report folder: the relative path then starts with
    // "..", or it stays absolute when the folder is on another drive.
    const QString relative = QDir(m_ctx.reportFolder()).relativeFilePath(m_folder);
    return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) ? QString() : relative;
}

void TFrm_Cikti_Tasarla::Tasarla()
{
    // In label mode the callback runs before the template is loaded.
    if (m_mod == Mod::Etiket && m_bindLabels)
        m_bindLabels();
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(m_ctx).frxReport;
    // No file: the designer starts a new report and asks for its name when it is saved.
    const QString path = selectedFile();
    engine.loadFromFile(path.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("Yeni Rapor.fr3")) : path);
    // An installed template is read-only: the designer saves the user's own copy.
    engine.setSaveFileName(m_ctx.userReportPath(engine.fileName()));
    engine.design(this);
    // The list is refilled so that a file saved from the designer shows up, and the selection is
    // kept.
    fillFiles();
}

void TFrm_Cikti_Tasarla::Yazdir()
{
    if (m_mod == Mod::Etiket && m_bindLabels)
        m_bindLabels();
    const QString path = selectedFile();
    // With no file selected, a *.fr3 pattern in the current folder is passed in place of a single
    // file.
    raporOnizle(m_ctx, this, path.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("*.fr3")) : path);
}

} // namespace kasiva
