/*
 * Runs the first-start dialog: the user picks a folder on this computer or a server folder, and
 * Tamam checks that choice, writes Db_Ayar.ini and only then accepts. For a local folder it either
 * reuses an existing catalogue after asking, or checks the company and administrator fields with
 * setup::firstCompanyProblem and builds the databases with setup::createShop. For a server folder
 * it only opens and closes a probe connection. The radio buttons decide which field groups are
 * enabled, and m_firmaKodu and m_yonetici are set only when a new shop was made.
 */
#include "ilk_acilis.h"

#include "app_context.h"
#include "data_files.h"
#include "database.h"
#include "db_error.h"
#include "first_company.h"
#include "ini_file.h"
#include "messages.h"
#include "user_action.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// Each password field hides what is typed; the parent owns the box, so it goes when its group box
// goes.
QLineEdit *passwordBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

TFrm_Ilk_Acilis::TFrm_Ilk_Acilis(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
{
    setWindowTitle(QStringLiteral("Kasiva: İlk Kurulum"));
    auto *intro = new QLabel(QStringLiteral("Kasiva bu bilgisayarda ilk kez açılıyor. Verilerin nerede duracağını "
                                            "seçin; yeni bir veri klasörü için firmayı ve yöneticinin kullanıcı adıyla "
                                            "şifresini yazın."),
                             this);
    intro->setWordWrap(true);
    bt_tamam = new QPushButton(QStringLiteral("&Tamam"), this);
    bt_iptal = new QPushButton(QStringLiteral("İ&ptal"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_tamam);
    buttons->addWidget(bt_iptal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(buildPlace());
    // m_shop must be set here, before placeChanged below reads it.
    layout->addWidget(m_shop = buildShop());
    layout->addLayout(buttons);
    bt_tamam->setDefault(true);
    connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); });
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::reject);
    // Only rb_yerel is connected: the two radio buttons share a group box, so they switch each
    // other and toggled fires on every change of mode.
    connect(rb_yerel, &QRadioButton::toggled, this, &TFrm_Ilk_Acilis::placeChanged);
    connect(bt_klasor, &QPushButton::clicked, this, &TFrm_Ilk_Acilis::chooseFolder);
    // Starts in local mode, so the server fields begin disabled and the shop fields enabled.
    rb_yerel->setChecked(true);
    placeChanged();
    setMinimumWidth(520);
}

QWidget *TFrm_Ilk_Acilis::buildPlace()
{
    auto *box = new QGroupBox(QStringLiteral("Verilerin Yeri"), this);
    rb_yerel = new QRadioButton(QStringLiteral("Bu bilgisayarda bir klasör (tek kasa ya da ana makine)"), box);
    ed_klasor = new QLineEdit(varsayilanVeriKlasoru(), box);
    bt_klasor = new QPushButton(QStringLiteral("Seç..."), box);
    rb_sunucu = new QRadioButton(QStringLiteral("Ana makinedeki sunucu (dükkân ağındaki kasa)"), box);
    ed_sunucu = new QLineEdit(box);
    ed_sunucu->setPlaceholderText(QStringLiteral("192.168.1.10:/var/lib/kasiva/veri"));
    ed_db_kullanici = new QLineEdit(QStringLiteral("KASIVA"), box);
    ed_db_sifre = passwordBox(box);
    ed_kasa_no = new QSpinBox(box);
    // The till number goes to the KASA section only in server mode.
    ed_kasa_no->setRange(1, 9999);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(ed_klasor);
    folderRow->addWidget(bt_klasor);
    auto *server = new QFormLayout;
    server->addRow(QStringLiteral("Sunucu ve Klasör :"), ed_sunucu);
    server->addRow(QStringLiteral("Veritabanı Kullanıcısı :"), ed_db_kullanici);
    server->addRow(QStringLiteral("Veritabanı Şifresi :"), ed_db_sifre);
    server->addRow(QStringLiteral("Kasa No :"), ed_kasa_no);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(rb_yerel);
    layout->addLayout(folderRow);
    layout->addWidget(rb_sunucu);
    layout->addLayout(server);
    // placeChanged enables one list and disables the other.
    m_localFields = {ed_klasor, bt_klasor};
    m_serverFields = {ed_sunucu, ed_db_kullanici, ed_db_sifre, ed_kasa_no};
    return box;
}

QWidget *TFrm_Ilk_Acilis::buildShop()
{
    auto *box = new QGroupBox(QStringLiteral("Firma ve Yönetici"), this);
    ed_firma_kodu = new QLineEdit(box);
    ed_unvan = new QLineEdit(box);
    ed_yonetici = new QLineEdit(box);
    ed_sifre = passwordBox(box);
    ed_sifre_tekrar = passwordBox(box);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Firma Kodu :"), ed_firma_kodu);
    form->addRow(QStringLiteral("Firma Ünvanı :"), ed_unvan);
    form->addRow(QStringLiteral("Yönetici Kullanıcı Adı :"), ed_yonetici);
    form->addRow(QStringLiteral("Şifre :"), ed_sifre);
    form->addRow(QStringLiteral("Şifre (Tekrar) :"), ed_sifre_tekrar);
    auto *note
        = new QLabel(QStringLiteral("Şifre en az %1 karakter olmalıdır. Yönetici, kasiyerleri programa girdikten sonra "
                                    "\"Kullanıcı Tanımları\" penceresinden ekler.")
                         .arg(setup::kMinPasswordLength),
                     box);
    note->setWordWrap(true);
    form->addRow(note);
    return box;
}

// With the default argument, a writable /var/lib/kasiva gives /var/lib/kasiva/veri; otherwise the
// path is kasiva/veri under Qt's generic data location for this user.
QString TFrm_Ilk_Acilis::varsayilanVeriKlasoru(const QString &systemFolder)
{
    const QFileInfo system(systemFolder);
    if (system.isDir() && system.isWritable())
        return QDir(systemFolder).filePath(QStringLiteral("veri"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kasiva/veri"));
}

// A till of the shop's network finds the company and its users on the main machine.
void TFrm_Ilk_Acilis::placeChanged()
{
    const bool server = rb_sunucu->isChecked();
    for (QWidget *field : std::as_const(m_serverFields))
        field->setEnabled(server);
    for (QWidget *field : std::as_const(m_localFields))
        field->setEnabled(!server);
    // The whole company and administrator group is disabled in server mode.
    m_shop->setEnabled(!server);
}

void TFrm_Ilk_Acilis::chooseFolder()
{
    // A cancelled dialog returns an empty string and the field stays as it was; a chosen folder
    // gets a "veri" subfolder.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Veri Klasörü"), ed_klasor->text());
    if (!folder.isEmpty())
        ed_klasor->setText(QDir(folder).filePath(QStringLiteral("veri")));
}

void TFrm_Ilk_Acilis::Tamam()
{
    const bool server = rb_sunucu->isChecked();
    const QString folder = (server ? ed_sunucu : ed_klasor)->text().trimmed();
    // The check or creation runs first, and the settings file is written only after it passes. If
    // createShop succeeds but ayarYaz fails, the dialog stays open; a second Tamam finds the
    // catalogue and asks whether to reuse it.
    if (server ? !sunucuyaBaglan(folder) : !yerelKur(folder))
        return;
    if (ayarYaz(folder, server))
        accept();
}

bool TFrm_Ilk_Acilis::yerelKur(const QString &typed)
{
    // Text in the server's "makine:/klasör" form is refused in local mode, so it is never turned
    // into a local path.
    if (typed.isEmpty() || datafiles::isServerFolder(typed)) {
        messages::warning(this, QStringLiteral("Veri klasörünü yazın ya da seçin."));
        ed_klasor->setFocus();
        return false;
    }
    // A relative path is resolved against the current working directory.
    const QString folder = QDir(typed).absolutePath();
    const QString catalogue = datafiles::cataloguePath(folder);
    // A folder made before (the program installed again) is taken as it is, if the user says so.
    if (QFileInfo::exists(catalogue))
        return messages::question(this,
                                  QStringLiteral("Bu klasörde Kasiva verileri var:\n%1\n\nBu veriler kullanılsın mı?")
                                      .arg(QDir::toNativeSeparators(catalogue)));
    const setup::FirstCompany company {ed_firma_kodu->text().trimmed(), ed_unvan->text().trimmed(),
                                       ed_yonetici->text().trimmed(), ed_sifre->text()};
    // An empty result means the company is acceptable; the repeated password goes along so a
    // mismatch can be reported.
    const QString problem = setup::firstCompanyProblem(company, ed_sifre_tekrar->text());
    if (!problem.isEmpty()) {
        messages::warning(this, problem);
        // Focus goes to the first empty required field; a short or mismatched password, or any
        // other problem, focuses the password field.
        QLineEdit *wrong = company.code.isEmpty() ? ed_firma_kodu
            : company.adminName.isEmpty()         ? ed_yonetici
                                                  : ed_sifre;
        wrong->setFocus();
        return false;
    }
    try {
        // Making the databases takes a few seconds with every page written to disk.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, including when createShop throws,
        // before the catch shows its message.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        setup::createShop(folder, company);
    } catch (const DbError &error) {
        messages::error(this, QStringLiteral("Veri klasörü oluşturulamadı:\n%1").arg(error.message()));
        return false;
    }
    // These are kept for the login window to offer, which happens only after a new shop was made.
    m_firmaKodu = company.code;
    m_yonetici = company.adminName;
    ed_klasor->setText(folder);
    return true;
}

bool TFrm_Ilk_Acilis::sunucuyaBaglan(const QString &folder)
{
    if (!datafiles::isServerFolder(folder)) {
        messages::warning(this,
                          QStringLiteral("Sunucuyu ve klasörünü \"makine:/klasör\" biçiminde yazın, örneğin "
                                         "192.168.1.10:/var/lib/kasiva/veri"));
        ed_sunucu->setFocus();
        return false;
    }
    try {
        // The probe proves only that the catalogue opens with the typed user and password; it is
        // closed at once and nothing of it is kept.
        Database probe;
        probe.open(
            ConnectionParams(datafiles::cataloguePath(folder), ed_db_kullanici->text().trimmed(), ed_db_sifre->text()));
        probe.close();
    } catch (const DbError &error) {
        messages::error(this,
                        QStringLiteral("Sunucudaki veri klasörüne bağlanılamadı:\n%1\n\nAna makinede Firebird "
                                       "sunucusunun çalıştığını ve \"kasiva-kurulum --sunucu\" ile kurulduğunu, "
                                       "kullanıcı adıyla şifrenin ana makinedeki /etc/kasiva/Db_Ayar.ini dosyasındaki "
                                       "gibi yazıldığını denetleyin.")
                            .arg(folder),
                        QStringLiteral("Uyarı"), error.message());
        return false;
    }
    return true;
}

// Db_Ayar.ini may hold the server's password: it is the user's alone before a byte is written.
bool TFrm_Ilk_Acilis::ayarYaz(const QString &folder, bool server)
{
    IniFile ini(m_ctx.userSettingsFile(QStringLiteral("Db_Ayar.ini")));
    const QString section = QStringLiteral("DB_YOL");
    // A local folder is stored as an absolute path; the server text is stored as typed, after
    // trimming.
    ini.setValue(section, QStringLiteral("Veri Tabani Yol"), server ? folder : QDir(folder).absolutePath());
    if (server) {
        ini.setValue(section, QStringLiteral("Kullanici"), ed_db_kullanici->text().trimmed());
        ini.setValue(section, QStringLiteral("Sifre"), ed_db_sifre->text());
        ini.setValue(QStringLiteral("KASA"), QStringLiteral("Kasa No"), QString::number(ed_kasa_no->value()));
    }
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The settings folder may not exist yet on a first start.
    QDir().mkpath(QFileInfo(ini.path()).absolutePath());
    QFile file(ini.path());
    // An empty file is created first so its permissions can be tightened before save writes the
    // password into it; an existing file is tightened before it is rewritten.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    // Both steps must succeed, and short-circuiting means nothing is saved when the permissions
    // cannot be set.
    if (QFile::setPermissions(ini.path(), ownerOnly) && ini.save())
        return true;
    messages::error(this, QStringLiteral("Ayar dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(ini.path())));
    return false;
}

} // namespace kasiva
