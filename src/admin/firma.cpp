#include "firma.h"

#include "app_context.h"
#include "app_error.h"
#include "data_files.h"
#include "data_folder.h"
#include "data_grid.h"
#include "database.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "db_error.h"
#include "edit_session.h"
#include "kayit_editoru.h"
#include "messages.h"
#include "query.h"
#include "user_action.h"
#include "yedek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kBilgi = QStringLiteral("Bilgi");
constexpr int kEnFazlaDeneme = 100;

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// A database of that name answers on the server (or the file lies in the local folder).
bool databaseExists(const DbSettings &settings, const QString &path)
{
    if (!datafiles::isServerFolder(settings.dataFolder))
        return QFileInfo::exists(path);
    try {
        Database probe;
        probe.open(ConnectionParams(path, settings.user, settings.password));
        probe.close();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool localNameTaken(const QString &folder, const QString &name)
{
    // Any letter case of the extension is the same company file to the login.
    const QStringList files = QDir(folder).entryList({name + QStringLiteral(".*")}, QDir::Files);
    for (const QString &file : files) {
        if (file.compare(name + QStringLiteral(".fdb"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void makeEmptyDatabase(const DbSettings &settings, const QString &name)
{
    const QString &folder = settings.dataFolder;
    if (!datafiles::isServerFolder(folder)) {
        const QString templ = datafiles::templatePath(folder);
        if (!QFileInfo::exists(templ))
            throw AppError(
                QStringLiteral("Boş veritabanı şablonu bulunamadı:\n%1").arg(QDir::toNativeSeparators(templ)));
        try {
            setup::copyTemplate(folder, name);
        } catch (const DbError &error) {
            // A copy that stopped half way must not be taken for a database later.
            const QString target = datafiles::companyDatabasePath(folder, name);
            QFile::remove(target);
            throw AppError(QStringLiteral("Firma veritabanı oluşturulamadı."), error.message());
        }
        return;
    }
    const ConnectionParams params(datafiles::companyDatabasePath(folder, name), settings.user, settings.password);
    try {
        setup::createDatabase(params, setup::companyScript(), CreateOptions {});
    } catch (const DbError &error) {
        throw AppError(QStringLiteral("Firma veritabanı sunucuda oluşturulamadı."), error.message());
    }
}

// Removes a database made for a company whose row was then not saved.
void dropNewDatabase(const DbSettings &settings, const QString &name)
{
    const QString path = datafiles::companyDatabasePath(settings.dataFolder, name);
    if (!datafiles::isServerFolder(settings.dataFolder)) {
        QFile::remove(path);
        return;
    }
    try {
        yedek::drop(ConnectionParams(path, settings.user, settings.password));
    } catch (const DbError &) {
        // The error that stopped the save is the one to show; an unused file harms nobody.
    }
}

// The company's database with its settings row: without one the till would show money
// and quantities in the formats it starts with (3 and 0 decimals) until a sale made the row.
void makeDatabase(const DbSettings &settings, const QString &name)
{
    makeEmptyDatabase(settings, name);
    const QString path = datafiles::companyDatabasePath(settings.dataFolder, name);
    try {
        setup::writeSettingsRow(datafiles::isServerFolder(settings.dataFolder)
                                    ? ConnectionParams(path, settings.user, settings.password)
                                    : ConnectionParams(path));
    } catch (const DbError &error) {
        dropNewDatabase(settings, name);
        throw AppError(QStringLiteral("Firma veritabanının ayarları yazılamadı."), error.message());
    }
}

} // namespace

QString firmaVeritabaniAdi(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

QString yeniFirmaVeritabani(const DbSettings &settings, const QDateTime &when, const QStringList &usedNames)
{
    const QString base = firmaVeritabaniAdi(when);
    const bool server = datafiles::isServerFolder(settings.dataFolder);
    for (int attempt = 1; attempt <= kEnFazlaDeneme; ++attempt) {
        const QString name = attempt == 1 ? base : base + QStringLiteral("_%1").arg(attempt);
        if (usedNames.contains(name, Qt::CaseInsensitive))
            continue;
        const QString path = datafiles::companyDatabasePath(settings.dataFolder, name);
        if (server ? databaseExists(settings, path) : localNameTaken(settings.dataFolder, name))
            continue;
        makeDatabase(settings, name);
        return name;
    }
    throw AppError(QStringLiteral("Firma veritabanı için boş bir ad bulunamadı (%1).").arg(base));
}

TFrm_Firma::TFrm_Firma(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Firma Bilgisi"), {Enter::MovesOn, Escape::Ignored, /*closeBox=*/false})
    , m_ctx(context)
    , m_session(std::make_unique<EditSession>(context.dmFirma->IBDatabase, QStringLiteral("Tr_Firma"),
                                              std::initializer_list<Dataset *> {&context.dmFirma->Tbl_Firma_Tanim}))
{
    buildControls();
}

TFrm_Firma::~TFrm_Firma() = default;

void TFrm_Firma::buildControls()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Firma_Tanim;
    sayfalar = new QTabWidget(this);

    auto *listPage = new QWidget(sayfalar);
    grid = new DataGrid(listPage);
    grid->setDataset(&tbl,
                     {{field("FIRMA_KODU"), QStringLiteral("Firma Kodu"), {}},
                      {field("UNVANI"), QStringLiteral("Firma Ünvanı"), {}},
                      {field("DATA_YOL"), QStringLiteral("Veri Tabanı Adı"), {}}});
    grid->setFitColumns(true);
    grid->setAlternatingRowColors(true);
    bt_ekle = new QPushButton(QStringLiteral("Firma Ekle"), listPage);
    bt_degistir = new QPushButton(QStringLiteral("Firma Değiştir"), listPage);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(bt_ekle);
    listButtons->addWidget(bt_degistir);
    listButtons->addStretch();
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(grid);
    listLayout->addLayout(listButtons);
    sayfalar->addTab(listPage, QStringLiteral("Firma Listesi"));

    auto *editPage = new QWidget(sayfalar);
    editor = new KayitEditoru(editPage);
    using B = KayitEditoru::Baslik;
    ed_firma_kodu = editor->addText(field("FIRMA_KODU"), QStringLiteral("Firma Kodu"), B::Zorunlu);
    const std::pair<const char *, const char *> rows[]
        = {{"UNVANI", "Firma Ünvanı"},         {"ADRES_1", "Adresi"},    {"ADRES_2", "Adres Devamı"},
           {"TELEFON_1", "Telefon No"},        {"FAKS", "Faks No"},      {"GSM", "Gsm No"},
           {"VERGI_DAIRESI", "Vergi Dairesi"}, {"VERGI_NO", "Vergi No"}, {"WEB_ADRESI", "Web Adresi"},
           {"EMAIL_ADRESI", "E-Mail Adresi"}};
    for (const auto &[name, caption] : rows)
        editor->addText(field(name), QString::fromUtf8(caption));
    editor->addMemo(field("NOTLAR"), QStringLiteral("Notlar"));
    editor->addText(field("DATA_YOL"), QStringLiteral("Veri Tabanı Adı"), B::SaltOkunur);
    auto *note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), editPage);
    note->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), editPage);
    bt_vazgec = new QPushButton(QStringLiteral("Vazgeç"), editPage);
    auto *editButtons = new QHBoxLayout;
    editButtons->addWidget(note);
    editButtons->addStretch();
    editButtons->addWidget(bt_kaydet);
    editButtons->addWidget(bt_vazgec);
    auto *editLayout = new QVBoxLayout(editPage);
    editLayout->addWidget(editor);
    editLayout->addStretch();
    editLayout->addLayout(editButtons);
    sayfalar->addTab(editPage, QStringLiteral("Firma Tanımları"));

    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bt_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sayfalar);
    layout->addLayout(bottom);
    for (QPushButton *button : {bt_ekle, bt_degistir, bt_kaydet, bt_vazgec, bt_kapat})
        button->setAutoDefault(false);

    const Undo undo {{&tbl}, {&m_session->transaction()}};
    connectAction(
        bt_ekle, &QPushButton::clicked, this, [this] { FirmaEkle(); }, undo);
    connectAction(
        bt_degistir, &QPushButton::clicked, this, [this] { FirmaDegistir(); }, undo);
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, Undo {{}, {&m_session->transaction()}});
    connectAction(
        bt_vazgec, &QPushButton::clicked, this, [this] { Vazgec(); }, undo);
    connectAction(
        bt_kapat, &QPushButton::clicked, this, [this] { Kapat(); }, undo);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    resize(620, 520);
}

void TFrm_Firma::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    runAction(this, [this] {
        Dataset &tbl = m_ctx.dmFirma->Tbl_Firma_Tanim;
        if (!tbl.isOpen())
            tbl.open();
        tbl.first();
        grid->setFocus();
    });
}

void TFrm_Firma::startEditing(int mode)
{
    m_mode = mode;
    editor->load(m_ctx.dmFirma->Tbl_Firma_Tanim);
    editor->setEditing(true);
    bt_kaydet->setEnabled(true);
    bt_vazgec->setEnabled(true);
    bt_kapat->setEnabled(false);
    sayfalar->setCurrentIndex(1);
    ed_firma_kodu->setFocus();
}

void TFrm_Firma::leaveEditing()
{
    m_mode = 0;
    editor->setEditing(false);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    bt_kapat->setEnabled(true);
    sayfalar->setCurrentIndex(0);
    grid->setFocus();
}

void TFrm_Firma::FirmaEkle()
{
    m_ctx.dmFirma->Tbl_Firma_Tanim.append();
    startEditing(1);
}

void TFrm_Firma::FirmaDegistir()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Firma_Tanim;
    if (tbl.isEmpty()) {
        messages::information(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"), kBilgi);
        return;
    }
    tbl.edit();
    startEditing(2);
}

bool TFrm_Firma::refused(const QString &text)
{
    messages::information(this, text, kBilgi);
    ed_firma_kodu->setFocus();
    return false;
}

bool TFrm_Firma::Kaydet()
{
    if (m_mode == 0)
        return true;
    Dataset &tbl = m_ctx.dmFirma->Tbl_Firma_Tanim;
    Transaction &tr = m_session->transaction();
    const QString code = ed_firma_kodu->text();
    // Checked before anything is made: a refused company leaves no file behind.
    if (code.isEmpty())
        return refused(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    const QVariant id = tbl.value(field("ID"));
    // The login finds a company by its code: a second one of a code could never be chosen.
    if (Query::scalar(&tr, QStringLiteral("select count(*) from FIRMA_TANIM where FIRMA_KODU = :KOD and ID <> :ID"),
                      {{QStringLiteral("KOD"), code}, {QStringLiteral("ID"), id}})
            .toInt()
        > 0)
        return refused(QStringLiteral("\"%1\" firma kodu başka bir firmada var. Başka bir kod giriniz.").arg(code));

    QString created;
    if (m_mode == 1) {
        QStringList used;
        Query names(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where DATA_YOL is not null"));
        names.execute();
        while (names.next())
            used << names.value(0).toString();
        created = yeniFirmaVeritabani(m_ctx.db, QDateTime::currentDateTime(), used);
        editor->setText(field("DATA_YOL"), created);
    }
    try {
        editor->store(tbl);
        if (m_mode == 1)
            tbl.setValue(field("DATA_YOL"), created);
        tbl.post();
        m_session->save();
    } catch (...) {
        // The row was not saved: its new database goes with it, while nobody knows it.
        if (!created.isEmpty())
            dropNewDatabase(m_ctx.db, created);
        if (tbl.state() != Dataset::State::Browse)
            tbl.setValue(field("DATA_YOL"), QVariant());
        editor->setText(field("DATA_YOL"), QString());
        throw;
    }
    tbl.refresh();
    refreshCurrentCompany();
    leaveEditing();
    return true;
}

void TFrm_Firma::Vazgec()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Firma_Tanim;
    if (tbl.state() == Dataset::State::Edit || tbl.state() == Dataset::State::Insert)
        tbl.cancel();
    m_session->cancel();
    tbl.refresh();
    leaveEditing();
}

void TFrm_Firma::Kapat()
{
    if (m_mode != 0) {
        if (messages::question(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                               QStringLiteral("Onay"), messages::Kind::Information)) {
            if (!Kaydet())
                return;
        } else {
            Vazgec();
        }
    }
    accept();
}

void TFrm_Firma::refreshCurrentCompany()
{
    Dataset &current = m_ctx.dmFirma->Tbl_Firmalar;
    if (!current.isOpen())
        return;
    const QVariant id = current.value(field("ID"));
    current.refresh();
    current.locate(field("ID"), id);
}

} // namespace kasiva
