#include "giris.h"

#include "ana_form.h"
#include "app_context.h"
#include "data_files.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "db_error.h"
#include "ini_file.h"
#include "messages.h"
#include "password.h"
#include "query.h"
#include "schema_migration.h"
#include "server_setup.h"
#include "sifre_kodlama.h"
#include "user_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace kasiva {

namespace {

const QString kSection = QStringLiteral("ACILIS");
const QString kTrue = QStringLiteral("True");
// The demonstration's administrator and the password the README publishes for it.
const QString kDemoUser = QStringLiteral("admin");

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Brings a database just opened up to the program's schema version (an embedded file is
// copied beside itself first). When that fails, or the database is newer than the
// program, it is closed again and the user told why; the login goes no further.
bool upgradeSchema(QWidget *parent, Database &database, SchemaKind kind)
{
    try {
        migrate(database, kind);
        return true;
    } catch (const DbError &error) {
        try {
            database.close();
        } catch (const DbError &) {
            // The migration's error is the one the user needs to see.
        }
        messages::error(parent, error.message(), QStringLiteral("Uyarı"));
        return false;
    }
}

// The remembered login (company, user, token) is for this system account's eyes only.
// The file is made owner-only before anything is written to it; a replaced file keeps
// the permissions of the one it replaces.
bool saveOwnerOnly(const IniFile &ini)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QDir().mkpath(QFileInfo(ini.path()).absolutePath());
    QFile file(ini.path());
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(ini.path(), ownerOnly);
    return ini.save() && QFile::setPermissions(ini.path(), ownerOnly);
}

// The main machine's system settings are shared on purpose with the program's group
// (kasiva-kurulum --sunucu writes them root's and the group's, 0640); any other reader is one too many.
bool readableBeyondProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.permission(QFileDevice::ReadOther)
        || (info.permission(QFileDevice::ReadGroup) && info.group() != setup::ServerSetup::fromEnvironment().group);
}

// The database password in Db_Ayar.ini opens every company's data to whoever reads the
// file, so a copy others can read is pointed out at start, before anything else.
void warnIfPasswordReadable(QWidget *parent, const QString &path)
{
    IniFile ini(path);
    if (!ini.load() || ini.value(QStringLiteral("DB_YOL"), QStringLiteral("Sifre")).isEmpty()
        || !readableBeyondProgram(path))
        return;
    messages::warning(parent,
                      QStringLiteral("Ayar dosyası veritabanı şifresini içeriyor ve başka kullanıcılar da "
                                     "okuyabiliyor:\n%1\n\nDosyayı yalnızca sahibinin okuyabileceği hale "
                                     "getirin, örneğin:\nchmod 600 %1")
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace

TFrm_Giris::TFrm_Giris(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(context)
{
    setWindowTitle(QStringLiteral("Velmo Yazılım - Kasiva 1.0.4"));
    buildControls();
    // The data modules: the catalogue, the company, then the reports.
    m_ctx.createDataModules();
    TFrm_DataModule_Rapor::of(m_ctx);
}

void TFrm_Giris::buildControls()
{
    cb_firma = new QComboBox(this);
    cb_firma->setEditable(true);
    cb_firma->setInsertPolicy(QComboBox::NoInsert);
    // Company codes match with their letter case; the box must not "correct" a typed code to a listed one.
    cb_firma->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ed_kullanici = new QLineEdit(this);
    ed_sifre = new QLineEdit(this);
    ed_sifre->setEchoMode(QLineEdit::Password);
    cb_animsa = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), this);
    lb_ornek = new QLabel(QStringLiteral("Örnek veri: %1 / %1").arg(kDemoUser), this);
    lb_ornek->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lb_ornek->hide();
    bt_tamam = new QPushButton(QStringLiteral("&Tamam"), this);
    bt_iptal = new QPushButton(QStringLiteral("İ&ptal"), this);
    // The window's own key table decides what Enter does, not a default button.
    for (QPushButton *button : {bt_tamam, bt_iptal})
        button->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Firma Kodu :"), this), 0, 0);
    grid->addWidget(cb_firma, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:"), this), 1, 0);
    grid->addWidget(ed_kullanici, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Şifre           :"), this), 2, 0);
    grid->addWidget(ed_sifre, 2, 1);
    grid->addWidget(cb_animsa, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_tamam);
    buttons->addWidget(bt_iptal);
    grid->addWidget(lb_ornek, 4, 0, 1, 2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    ed_kullanici->setMinimumWidth(200);

    for (QObject *watched :
         {static_cast<QObject *>(cb_firma), static_cast<QObject *>(cb_firma->lineEdit()),
          static_cast<QObject *>(ed_kullanici), static_cast<QObject *>(ed_sifre), static_cast<QObject *>(bt_tamam)})
        watched->installEventFilter(this);
    connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); });
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::reject);
    m_firstFocus = cb_firma;
    setFixedSize(sizeHint());
}

bool TFrm_Giris::prepare()
{
    warnIfPasswordReadable(this, m_ctx.settingsFile(QStringLiteral("Db_Ayar.ini")));
    TFrm_DataModule_Firma &firma = *m_ctx.dmFirma;
    const QString catalogue = datafiles::cataloguePath(m_ctx.db.dataFolder);
    if (!datafiles::isServerFolder(m_ctx.db.dataFolder) && !QFileInfo::exists(catalogue)) {
        messages::error(this,
                        QStringLiteral("Firma listesi veritabanı bulunamadı:\n%1\n\n"
                                       "Ayarlar/Db_Ayar.ini dosyasının [DB_YOL] bölümündeki \"Veri Tabani Yol\" "
                                       "ayarı, FIRMA.FDB dosyasını içeren veri klasörünü göstermelidir.")
                            .arg(QDir::toNativeSeparators(catalogue)),
                        QStringLiteral("Uyarı"));
        return false;
    }
    firma.IBDatabase.close();
    firma.IBDatabase.open(ConnectionParams(catalogue, m_ctx.db.user, m_ctx.db.password));
    if (!upgradeSchema(this, firma.IBDatabase, SchemaKind::Catalogue))
        return false;
    firma.Tbl_Firmalar.open();
    firma.Tbl_Firmalar.fetchAll();
    for (int row = 0; row < firma.Tbl_Firmalar.rowCount(); ++row)
        cb_firma->addItem(firma.Tbl_Firmalar.value(row, QStringLiteral("FIRMA_KODU")).toString());
    readRememberedLogin();
    lb_ornek->setVisible(demoLoginWorks());
    setFixedSize(sizeHint());
    return true;
}

// A published password opens the demonstration only; the window says so while it still does.
bool TFrm_Giris::demoLoginWorks()
{
    Query query(&m_ctx.dmFirma->IBTransaction, QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = :AD"));
    query.setParam(QStringLiteral("AD"), kDemoUser);
    query.execute();
    return query.next() && password::verify(kDemoUser, query.value(0).toString());
}

void TFrm_Giris::offer(const QString &company, const QString &user)
{
    cb_firma->setEditText(company);
    ed_kullanici->setText(user);
    ed_sifre->clear();
    m_firstFocus = ed_sifre;
}

void TFrm_Giris::readRememberedLogin()
{
    IniFile ini(m_ctx.settingsFile(QStringLiteral("Acilis.ini")));
    ini.load();
    cb_animsa->setChecked(ini.value(kSection, QStringLiteral("ANIMSA")) == kTrue);
    cb_firma->setEditText(ini.value(kSection, QStringLiteral("FIRMA")));
    ed_kullanici->setText(ini.value(kSection, QStringLiteral("KULLANICI")));
    // The file holds a login token, never a password; only a token that still
    // matches the user's stored hash fills the password box.
    const QString token = Sifre_Coz(ini.value(kSection, QStringLiteral("SIFRE")));
    if (cb_animsa->isChecked() && !token.isEmpty() && tokenMatches(ed_kullanici->text(), token)) {
        m_token = token;
        ed_sifre->setText(token);
        if (bt_tamam->isEnabled())
            m_firstFocus = bt_tamam;
    }
}

bool TFrm_Giris::tokenMatches(const QString &userName, const QString &token)
{
    Query query(&m_ctx.dmFirma->IBTransaction,
                QStringLiteral("select ANIMSA_OZET from KULLANICI where KULLANICI_ADI = :AD"));
    query.setParam(QStringLiteral("AD"), userName);
    query.execute();
    return query.next() && password::verify(token, query.value(0).toString());
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (m_firstFocus)
        m_firstFocus->setFocus();
}

bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == cb_firma || watched == cb_firma->lineEdit()) {
        if (!isEnter(key))
            return false;
        if (ed_kullanici->isEnabled())
            ed_kullanici->setFocus();
        else
            pressTamam();
        return true;
    }
    if (watched == ed_kullanici) {
        if (isEnter(key) || key->key() == Qt::Key_Down) {
            ed_sifre->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            cb_firma->setFocus();
            return true;
        }
        return false;
    }
    if (watched == ed_sifre && key->key() == Qt::Key_Up) {
        ed_kullanici->setFocus();
        return true;
    }
    if ((watched == ed_sifre || watched == bt_tamam) && isEnter(key)) {
        pressTamam();
        return true;
    }
    return false;
}

void TFrm_Giris::pressTamam()
{
    if (bt_tamam->isEnabled())
        bt_tamam->click();
}

void TFrm_Giris::Tamam()
{
    TFrm_DataModule_Firma &firma = *m_ctx.dmFirma;
    firma.Tbl_Kullanicilar.open();
    firma.Tbl_Firmalar.open();
    // Company codes and user names match exactly, letter case included.
    if (!firma.Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), cb_firma->currentText()))
        return;
    if (ed_kullanici->text().isEmpty() || ed_sifre->text().isEmpty())
        return;
    if (!firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), ed_kullanici->text())) {
        messages::error(this, QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"));
        ed_kullanici->setFocus();
        return;
    }
    if (!checkPassword()) {
        messages::error(this, QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"));
        ed_sifre->setFocus();
        return;
    }
    if (!openCompany())
        return;
    // Prepared before it is shown: a company database that cannot be read leaves the
    // user here, with the message, instead of in a half-made main window.
    auto window = std::make_unique<TFrm_Ana_Form>(m_ctx);
    window->prepare();
    m_mainWindow = window.release();
    m_mainWindow->show();
    rememberLogin();
    accept();
}

bool TFrm_Giris::checkPassword()
{
    const Dataset &user = m_ctx.dmFirma->Tbl_Kullanicilar;
    const QString typed = ed_sifre->text();
    if (!m_token.isEmpty() && typed == m_token
        && password::verify(typed, user.value(QStringLiteral("ANIMSA_OZET")).toString()))
        return true;
    return password::verify(typed, user.value(QStringLiteral("SIFRE")).toString());
}

bool TFrm_Giris::openCompany()
{
    const Dataset &company = m_ctx.dmFirma->Tbl_Firmalar;
    const QString path
        = datafiles::companyDatabasePath(m_ctx.db.dataFolder, company.value(QStringLiteral("DATA_YOL")).toString());
    if (!datafiles::isServerFolder(m_ctx.db.dataFolder) && !QFileInfo::exists(path)) {
        messages::error(
            this,
            QStringLiteral("\"%1\" firmasının veritabanı bulunamadı:\n%2\n\n"
                           "Firma tanımındaki veritabanı adını (DATA_YOL) ya da Ayarlar/Db_Ayar.ini "
                           "dosyasındaki \"Veri Tabani Yol\" ayarını düzeltin.")
                .arg(company.value(QStringLiteral("FIRMA_KODU")).toString(), QDir::toNativeSeparators(path)),
            QStringLiteral("Uyarı"));
        return false;
    }
    m_ctx.dm->open(ConnectionParams(path, m_ctx.db.user, m_ctx.db.password));
    return upgradeSchema(this, m_ctx.dm->IBDatabase, SchemaKind::Company);
}

void TFrm_Giris::rememberLogin()
{
    TFrm_DataModule_Firma &firma = *m_ctx.dmFirma;
    const bool remember = cb_animsa->isChecked();
    // A fresh token for every remembered login; without "remember" the old one dies.
    const QString token = remember ? password::randomToken() : QString();
    TransactionGuard guard(firma.IBTransaction);
    Query::exec(&firma.IBTransaction, QStringLiteral("update KULLANICI set ANIMSA_OZET = :OZET where ID = :ID"),
                {{QStringLiteral("OZET"), remember ? password::hash(token) : QVariant()},
                 {QStringLiteral("ID"), firma.Tbl_Kullanicilar.value(QStringLiteral("ID"))}});
    guard.commit();

    IniFile ini(m_ctx.userSettingsFile(QStringLiteral("Acilis.ini")));
    ini.setValue(kSection, QStringLiteral("ANIMSA"), remember ? kTrue : QStringLiteral("False"));
    ini.setValue(kSection, QStringLiteral("FIRMA"), remember ? cb_firma->currentText() : QString());
    ini.setValue(kSection, QStringLiteral("KULLANICI"), remember ? ed_kullanici->text() : QString());
    ini.setValue(kSection, QStringLiteral("SIFRE"), remember ? Sifre_Kodla(token) : QString());
    if (!saveOwnerOnly(ini))
        messages::warning(
            this, QStringLiteral("Giriş bilgileri kaydedilemedi: %1").arg(QDir::toNativeSeparators(ini.path())));
}

} // namespace kasiva
