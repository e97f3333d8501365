/*
 * The users window is a KayitPenceresi over Tbl_Kullanici. Its saveRow checks the name, the
 * password and the administrator rules with count queries in the session's transaction. Only then
 * does it store the editor, post the row, set a typed password through setUserPassword and commit.
 * The password box is not a dataset column: editingStarted and editingLeft clear it, so it holds
 * only what was typed during the current edit. m_wasAdministrator is taken when a change starts,
 * so that the last administrator's flag cannot be removed. Deletion has its own command with the
 * same last-user and last-administrator guards, and it refuses the logged-in user.
 */
#include "kullanici.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "edit_session.h"
#include "messages.h"
#include "query.h"
#include "user_accounts.h"
#include "user_action.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kBilgi = QStringLiteral("Bilgi");

// The column names are plain ASCII, so Latin-1 conversion gives them unchanged.
QString field(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(AppContext &context, QWidget *parent)
    : KayitPenceresi(context,
                     {QStringLiteral("Kullanıcı"), QStringLiteral("Tr_Kullanici"), context.dmFirma->Tbl_Kullanici,
                      context.dmFirma->Tbl_Kullanicilar, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"),
                      /*silinir=*/true},
                     parent)
{
    // The stored hash is never shown, not even masked: the column shows a fixed mask.
    grid->setDataset(
        &liste(),
        {{field("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), {}},
         {field("SIFRE"), QStringLiteral("Şifre"), [](const QVariant &) { return QStringLiteral("******"); }}});
    // The note is parented to the editor page here; it is placed at the top of that page once
    // finishPages has built m_editLayout.
    auto *note = new QLabel(QStringLiteral("Kullanıcıya tam yetki vermek için \"Yönetici\" kutusunu işaretleyiniz."),
                            editor->parentWidget());
    note->setStyleSheet(QStringLiteral("background: #ffffc0; color: #800000; padding: 4px;"));
    using B = KayitEditoru::Baslik;
    ed_kullanici_adi = editor->addText(field("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), B::Zorunlu);
    ed_kullanici_adi->setMaxLength(30);
    // Not a column of the row: the password goes to its own hash function.
    ed_sifre = new QLineEdit(editor);
    ed_sifre->setEchoMode(QLineEdit::Password);
    ed_sifre->setPlaceholderText(QStringLiteral("(değiştirmek için yazınız)"));
    editor->addWidget(QStringLiteral("Şifre"), ed_sifre, B::Zorunlu);
    editor->addText(field("ADI_SOYADI"), QStringLiteral("Adı Soyadı"), B::Zorunlu)->setMaxLength(60);
    editor->addText(field("GOREVI"), QStringLiteral("Görevi"))->setMaxLength(40);
    editor->addText(field("DAHILI_NO"), QStringLiteral("Dahili No"))->setMaxLength(25);
    editor->addText(field("TEL"), QStringLiteral("Telefon"))->setMaxLength(25);
    editor->addText(field("FAKS"), QStringLiteral("Faks"))->setMaxLength(25);
    // A GSM box left untouched is read as empty by KayitEditoru::text, so the column is stored as
    // null rather than as bare separators.
    editor->addText(field("GSM_NO"), QStringLiteral("Gsm No"))->setInputMask(QStringLiteral("!\\(999\\)000-0000;_"));
    editor->addText(field("EPOSTA"), QStringLiteral("E-Posta Adresi"))->setMaxLength(100);
    cb_yonetici = editor->addCheck(field("YONETICI"), QStringLiteral("Yönetici"), B::Zorunlu);
    finishPages();
    // m_editLayout exists only after finishPages, so the note is inserted now, above the editor.
    m_editLayout->insertWidget(0, note);
    bt_sil->setAutoDefault(false);
    // The base window creates bt_sil but does not connect it; this window gives it its own
    // command.
    connectAction(
        bt_sil, &QPushButton::clicked, this, [this] { KullaniciSil(); }, undo());
    resize(520, 460);
}

// New users start without administrator rights. The explicit "False" both unticks the box on load
// and stores the column.
void TFrm_Kullanici::prepareNewRow(Dataset &row)
{
    row.setValue(field("YONETICI"), QStringLiteral("False"));
}

void TFrm_Kullanici::editingStarted()
{
    // Only a change to an existing administrator can set this flag; a new row never does, so the
    // last-administrator check in saveRow cannot fire for a new user.
    m_wasAdministrator = mode() == Mode::Changing && liste().value(field("YONETICI")).toString() == kTrue;
    ed_sifre->clear();
}

void TFrm_Kullanici::editingLeft()
{
    ed_sifre->clear();
}

// The row itself is left out by its ID, so saving a user without renaming it is not refused. The
// count runs in the session's own transaction.
bool TFrm_Kullanici::nameTaken(const QString &name, const QVariant &id)
{
    return Query::scalar(&session().transaction(),
                         QStringLiteral("select count(*) from KULLANICI where KULLANICI_ADI = :AD and ID <> :ID"),
                         {{QStringLiteral("AD"), name}, {QStringLiteral("ID"), id}})
               .toInt()
        > 0;
}

// The flag is compared with the text 'True' because check rows store their state as "True" or
// "False".
int TFrm_Kullanici::otherAdministrators(const QVariant &id)
{
    return Query::scalar(&session().transaction(),
                         QStringLiteral("select count(*) from KULLANICI where YONETICI = 'True' and ID <> :ID"),
                         {{QStringLiteral("ID"), id}})
        .toInt();
}

// Every check comes before store and post, so a refused row leaves the dataset as the user typed
// it. The password is set after post and in the same transaction, then session().save commits
// both. For example, a new user with an empty password box is refused with the cursor on the name.
bool TFrm_Kullanici::saveRow()
{
    Dataset &tbl = liste();
    const QString name = ed_kullanici_adi->text();
    const QString newPassword = ed_sifre->text();
    // A new user needs a password; a changed one keeps the old when the box stays empty.
    if (name.isEmpty() || (mode() == Mode::Adding && newPassword.isEmpty()))
        return refused(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"), ed_kullanici_adi);
    const QVariant id = tbl.value(field("ID"));
    // The login takes the first user of a name: a second one could never log in.
    if (nameTaken(name, id))
        return refused(
            QStringLiteral("\"%1\" kullanıcı adı başka bir kullanıcıda var. Başka bir ad giriniz.").arg(name),
            ed_kullanici_adi);
    // For example, if the only administrator unticks their own flag, otherAdministrators returns 0
    // and the save is refused with focus on the box. A user who was not an administrator when the
    // edit started is never checked here.
    if (m_wasAdministrator && !cb_yonetici->isChecked() && otherAdministrators(id) == 0)
        return refused(QStringLiteral("Son yönetici kullanıcının \"Yönetici\" yetkisi kaldırılamaz !"), cb_yonetici);

    editor->store(tbl);
    tbl.post();
    // An empty box during a change keeps the stored hash as it is.
    if (!newPassword.isEmpty())
        setUserPassword(session().transaction(), id, newPassword);
    session().save();
    return true;
}

// The guards run in order: fewer than two users, the logged-in user (compared by ID with the
// current row of Tbl_Kullanicilar), then the last administrator. Only after these does the user
// confirm, and the question's default button is No.
void TFrm_Kullanici::KullaniciSil()
{
    Dataset &tbl = liste();
    if (tbl.recordCount() < 2) {
        messages::information(this, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"), kBilgi);
        return;
    }
    const QVariant id = tbl.value(field("ID"));
    if (id == m_ctx.dmFirma->Tbl_Kullanicilar.value(field("ID"))) {
        messages::information(this, QStringLiteral("Oturumu açık olan kullanıcı silinemez !"), kBilgi);
        return;
    }
    if (tbl.value(field("YONETICI")).toString() == kTrue && otherAdministrators(id) == 0) {
        messages::information(this, QStringLiteral("Son yönetici kullanıcı silinemez !"), kBilgi);
        return;
    }
    if (!messages::question(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), kBilgi,
                            messages::Kind::Warning, messages::Default::No))
        return;
    tbl.remove();
    // Confirmed is done: the deletion does not wait for another window's commit.
    session().save();
    refreshRowInUse();
}

// An empty user list blocks closing outright, before the base class would ask whether to save an
// edit.
bool TFrm_Kullanici::mayClose()
{
    if (liste().isEmpty()) {
        messages::information(this, QStringLiteral("Kullanıcı ekleyiniz"), QString());
        return false;
    }
    return KayitPenceresi::mayClose();
}

} // namespace kasiva
