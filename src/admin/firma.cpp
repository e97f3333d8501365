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
#include "first_company.h"
#include "query.h"
#include "yedek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kasiva {

namespace {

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
    return setup::companyDatabaseName(when);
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
    : KayitPenceresi(context,
                     {QStringLiteral("Firma"), QStringLiteral("Tr_Firma"), context.dmFirma->Tbl_Firma_Tanim,
                      context.dmFirma->Tbl_Firmalar, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !")},
                     parent)
{
    grid->setDataset(&liste(),
                     {{field("FIRMA_KODU"), QStringLiteral("Firma Kodu"), {}},
                      {field("UNVANI"), QStringLiteral("Firma Ünvanı"), {}},
                      {field("DATA_YOL"), QStringLiteral("Veri Tabanı Adı"), {}}});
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
    auto *note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), editor->parentWidget());
    note->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    finishPages();
    m_editButtons->insertWidget(0, note);
    resize(620, 520);
}

bool TFrm_Firma::saveRow()
{
    Dataset &tbl = liste();
    Transaction &tr = session().transaction();
    const QString code = ed_firma_kodu->text();
    // Checked before anything is made: a refused company leaves no file behind.
    if (code.isEmpty())
        return refused(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."), ed_firma_kodu);
    const QVariant id = tbl.value(field("ID"));
    // The login finds a company by its code: a second one of a code could never be chosen.
    if (Query::scalar(&tr, QStringLiteral("select count(*) from FIRMA_TANIM where FIRMA_KODU = :KOD and ID <> :ID"),
                      {{QStringLiteral("KOD"), code}, {QStringLiteral("ID"), id}})
            .toInt()
        > 0)
        return refused(QStringLiteral("\"%1\" firma kodu başka bir firmada var. Başka bir kod giriniz.").arg(code),
                       ed_firma_kodu);

    QString created;
    if (mode() == Mode::Adding) {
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
        if (!created.isEmpty())
            tbl.setValue(field("DATA_YOL"), created);
        tbl.post();
        session().save();
    } catch (...) {
        // The row was not saved: its new database goes with it, while nobody knows it.
        if (!created.isEmpty())
            dropNewDatabase(m_ctx.db, created);
        if (tbl.state() != Dataset::State::Browse)
            tbl.setValue(field("DATA_YOL"), QVariant());
        editor->setText(field("DATA_YOL"), QString());
        throw;
    }
    return true;
}

} // namespace kasiva
