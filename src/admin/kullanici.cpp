#include "kullanici.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "edit_session.h"
#include "kayit_editoru.h"
#include "messages.h"
#include "query.h"
#include "user_accounts.h"
#include "user_action.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kBilgi = QStringLiteral("Bilgi");

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Kullanıcı Bilgisi"), {Enter::MovesOn, Escape::Ignored, /*closeBox=*/false})
    , m_ctx(context)
    , m_session(std::make_unique<EditSession>(context.dmFirma->IBDatabase, QStringLiteral("Tr_Kullanici"),
                                              std::initializer_list<Dataset *> {&context.dmFirma->Tbl_Kullanici}))
{
    buildControls();
}

TFrm_Kullanici::~TFrm_Kullanici() = default;

void TFrm_Kullanici::buildControls()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    sayfalar = new QTabWidget(this);

    auto *listPage = new QWidget(sayfalar);
    grid = new DataGrid(listPage);
    // The stored hash is never shown, not even masked: the column shows a fixed mask.
    grid->setDataset(
        &tbl,
        {{field("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), {}},
         {field("SIFRE"), QStringLiteral("Şifre"), [](const QVariant &) { return QStringLiteral("******"); }}});
    grid->setFitColumns(true);
    grid->setAlternatingRowColors(true);
    bt_ekle = new QPushButton(QStringLiteral("Kullanıcı Ekle"), listPage);
    bt_degistir = new QPushButton(QStringLiteral("Kullanıcı Değiştir"), listPage);
    bt_sil = new QPushButton(QStringLiteral("Kullanıcı Sil"), listPage);
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *button : {bt_ekle, bt_degistir, bt_sil})
        listButtons->addWidget(button);
    listButtons->addStretch();
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(grid);
    listLayout->addLayout(listButtons);
    sayfalar->addTab(listPage, QStringLiteral("Kullanıcı Listesi"));

    auto *editPage = new QWidget(sayfalar);
    auto *note = new QLabel(QStringLiteral("Kullanıcıya tam yetki vermek için \"Yönetici\" kutusunu işaretleyiniz."),
                            editPage);
    note->setStyleSheet(QStringLiteral("background: #ffffc0; color: #800000; padding: 4px;"));
    editor = new KayitEditoru(editPage);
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
    editor->addText(field("GSM_NO"), QStringLiteral("Gsm No"))->setInputMask(QStringLiteral("!\\(999\\)000-0000;_"));
    editor->addText(field("EPOSTA"), QStringLiteral("E-Posta Adresi"))->setMaxLength(100);
    cb_yonetici = editor->addCheck(field("YONETICI"), QStringLiteral("Yönetici"), B::Zorunlu);
    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), editPage);
    bt_vazgec = new QPushButton(QStringLiteral("Vazgeç"), editPage);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(bt_kaydet);
    editButtons->addWidget(bt_vazgec);
    auto *editLayout = new QVBoxLayout(editPage);
    editLayout->addWidget(note);
    editLayout->addWidget(editor);
    editLayout->addStretch();
    editLayout->addLayout(editButtons);
    sayfalar->addTab(editPage, QStringLiteral("Kullanıcı Tanımları"));

    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bt_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sayfalar);
    layout->addLayout(bottom);
    for (QPushButton *button : {bt_ekle, bt_degistir, bt_sil, bt_kaydet, bt_vazgec, bt_kapat})
        button->setAutoDefault(false);

    const Undo undo {{&tbl}, {&m_session->transaction()}};
    connectAction(
        bt_ekle, &QPushButton::clicked, this, [this] { KullaniciEkle(); }, undo);
    connectAction(
        bt_degistir, &QPushButton::clicked, this, [this] { KullaniciDegistir(); }, undo);
    connectAction(
        bt_sil, &QPushButton::clicked, this, [this] { KullaniciSil(); }, undo);
    // A failed save keeps the edit on screen; only the written part is undone.
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, Undo {{}, {&m_session->transaction()}});
    connectAction(
        bt_vazgec, &QPushButton::clicked, this, [this] { Vazgec(); }, undo);
    connectAction(
        bt_kapat, &QPushButton::clicked, this, [this] { Kapat(); }, undo);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    resize(520, 460);
}

void TFrm_Kullanici::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    runAction(this, [this] {
        Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
        if (!tbl.isOpen())
            tbl.open();
        tbl.first();
        grid->setFocus();
    });
}

void TFrm_Kullanici::startEditing(int mode)
{
    m_mode = mode;
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    m_wasAdministrator = mode == 2 && tbl.value(field("YONETICI")).toString() == kTrue;
    editor->load(tbl);
    ed_sifre->clear();
    editor->setEditing(true);
    bt_kaydet->setEnabled(true);
    bt_vazgec->setEnabled(true);
    bt_kapat->setEnabled(false);
    sayfalar->setCurrentIndex(1);
    ed_kullanici_adi->setFocus();
}

void TFrm_Kullanici::leaveEditing()
{
    m_mode = 0;
    ed_sifre->clear();
    editor->setEditing(false);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    bt_kapat->setEnabled(true);
    sayfalar->setCurrentIndex(0);
    grid->setFocus();
}

void TFrm_Kullanici::KullaniciEkle()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    tbl.append();
    tbl.setValue(field("YONETICI"), QStringLiteral("False"));
    startEditing(1);
}

void TFrm_Kullanici::KullaniciDegistir()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    if (tbl.isEmpty()) {
        messages::information(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"), kBilgi);
        return;
    }
    tbl.edit();
    startEditing(2);
}

bool TFrm_Kullanici::refused(const QString &text, QWidget *focus)
{
    messages::information(this, text, kBilgi);
    focus->setFocus();
    return false;
}

bool TFrm_Kullanici::nameTaken(const QString &name, const QVariant &id)
{
    return Query::scalar(&m_session->transaction(),
                         QStringLiteral("select count(*) from KULLANICI where KULLANICI_ADI = :AD and ID <> :ID"),
                         {{QStringLiteral("AD"), name}, {QStringLiteral("ID"), id}})
               .toInt()
        > 0;
}

int TFrm_Kullanici::otherAdministrators(const QVariant &id)
{
    return Query::scalar(&m_session->transaction(),
                         QStringLiteral("select count(*) from KULLANICI where YONETICI = 'True' and ID <> :ID"),
                         {{QStringLiteral("ID"), id}})
        .toInt();
}

bool TFrm_Kullanici::Kaydet()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    if (m_mode == 0)
        return true;
    const QString name = ed_kullanici_adi->text();
    const QString newPassword = ed_sifre->text();
    // A new user needs a password; a changed one keeps the old when the box stays empty.
    if (name.isEmpty() || (m_mode == 1 && newPassword.isEmpty()))
        return refused(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"), ed_kullanici_adi);
    const QVariant id = tbl.value(field("ID"));
    // The login takes the first user of a name: a second one could never log in.
    if (nameTaken(name, id))
        return refused(
            QStringLiteral("\"%1\" kullanıcı adı başka bir kullanıcıda var. Başka bir ad giriniz.").arg(name),
            ed_kullanici_adi);
    if (m_wasAdministrator && !cb_yonetici->isChecked() && otherAdministrators(id) == 0)
        return refused(QStringLiteral("Son yönetici kullanıcının \"Yönetici\" yetkisi kaldırılamaz !"), cb_yonetici);

    editor->store(tbl);
    tbl.post();
    if (!newPassword.isEmpty())
        setUserPassword(m_session->transaction(), id, newPassword);
    m_session->save();
    tbl.refresh();
    refreshCurrentUser();
    leaveEditing();
    return true;
}

void TFrm_Kullanici::Vazgec()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    if (tbl.state() == Dataset::State::Edit || tbl.state() == Dataset::State::Insert)
        tbl.cancel();
    m_session->cancel();
    tbl.refresh();
    leaveEditing();
}

void TFrm_Kullanici::KullaniciSil()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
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
    m_session->save();
    refreshCurrentUser();
}

void TFrm_Kullanici::Kapat()
{
    Dataset &tbl = m_ctx.dmFirma->Tbl_Kullanici;
    if (tbl.isEmpty()) {
        messages::information(this, QStringLiteral("Kullanıcı ekleyiniz"), QString());
        return;
    }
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

void TFrm_Kullanici::refreshCurrentUser()
{
    Dataset &current = m_ctx.dmFirma->Tbl_Kullanicilar;
    if (!current.isOpen())
        return;
    const QVariant id = current.value(field("ID"));
    current.refresh();
    current.locate(field("ID"), id);
}

} // namespace kasiva
