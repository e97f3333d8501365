#include "ozelbarkod_kart.h"

#include "app_context.h"
#include "datamodul.h"
#include "dataset.h"
#include "edit_session.h"
#include "messages.h"
#include "query.h"
#include "user_action.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kasiva {

namespace {

constexpr int kFirstFlagCode = 20;
constexpr int kLastFlagCode = 29;

// FIYAT_MIKTAR: 1 the value field is a quantity, 2 a unit price, in the order of the drop-down.
const QStringList kFiyatMiktar {QStringLiteral("Miktar"), QStringLiteral("Fiyat")};

// A one-digit box that takes only the digits of its range; it may stay empty.
QLineEdit *digitBox(const QString &digits, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setMaxLength(1);
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1Char('[') + digits + QLatin1Char(']')), box));
    return box;
}

QVariant boxValue(const QLineEdit *box)
{
    return box->text().isEmpty() ? QVariant() : QVariant(box->text().toInt());
}

void setBoxValue(QLineEdit *box, const QVariant &value)
{
    box->setText(value.isNull() ? QString() : QString::number(value.toInt()));
}

} // namespace

TFrm_OzelBarkod_Kart::TFrm_OzelBarkod_Kart(AppContext &context, EditSession &session, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Özel Barkod"), {Enter::MovesOn, Escape::Ignored})
    , m_ctx(context)
    , m_session(session)
    , m_tbl(context.dm->Tbl_Ozel_Barkod)
{
    buildControls();
    readDefinition();
}

void TFrm_OzelBarkod_Kart::buildControls()
{
    cb_isaret_kodu = new QComboBox(this);
    for (int code = kFirstFlagCode; code <= kLastFlagCode; ++code)
        cb_isaret_kodu->addItem(QString::number(code));
    cb_fiyat_miktar = new QComboBox(this);
    cb_fiyat_miktar->addItems(kFiyatMiktar);
    ed_plu_uzunluk = digitBox(QStringLiteral("1-9"), this);
    ed_fm_uzunluk = digitBox(QStringLiteral("1-9"), this);
    ed_ondalik_uzunluk = digitBox(QStringLiteral("0-3"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("İşaret Kodu :"), cb_isaret_kodu);
    form->addRow(QStringLiteral("Fiyat/Miktar :"), cb_fiyat_miktar);
    form->addRow(QStringLiteral("PLU Uzunluğu (1-9) :"), ed_plu_uzunluk);
    form->addRow(QStringLiteral("Fiyat/Miktar Uzunluğu (1-9) :"), ed_fm_uzunluk);
    form->addRow(QStringLiteral("Ondalık Uzunluğu (0-3) :"), ed_ondalik_uzunluk);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addLayout(confirmRow(QStringLiteral("Kaydet"), QStringLiteral("İptal")));
    bt_kaydet = confirmButton();
    bt_iptal = cancelButton();
    for (QPushButton *button : {bt_kaydet, bt_iptal})
        button->setMinimumHeight(0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // A refused save keeps the card open with what was typed; the row stays written,
    // uncommitted, until "Kaydet" succeeds or "İptal" takes it back.
    connectAction(bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); });
    connectAction(bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, {{&m_tbl}, {}});
    setFixedSize(sizeHint());
}

void TFrm_OzelBarkod_Kart::readDefinition()
{
    const QVariant code = m_tbl.value(QStringLiteral("ISARET_KODU"));
    cb_isaret_kodu->setCurrentIndex(code.isNull() ? -1 : cb_isaret_kodu->findText(QString::number(code.toInt())));
    const QVariant kind = m_tbl.value(QStringLiteral("FIYAT_MIKTAR"));
    cb_fiyat_miktar->setCurrentIndex(kind.isNull() ? -1 : kind.toInt() - 1);
    setBoxValue(ed_plu_uzunluk, m_tbl.value(QStringLiteral("PLU_UZUNLUK")));
    setBoxValue(ed_fm_uzunluk, m_tbl.value(QStringLiteral("FM_UZUNLUK")));
    setBoxValue(ed_ondalik_uzunluk, m_tbl.value(QStringLiteral("ONDALIK_UZUNLUK")));
}

void TFrm_OzelBarkod_Kart::writeDefinition()
{
    // After a refused save the row is already written (uncommitted) and back in browse state.
    if (m_tbl.state() == Dataset::State::Browse)
        m_tbl.edit();
    const int code = cb_isaret_kodu->currentIndex();
    const int kind = cb_fiyat_miktar->currentIndex();
    m_tbl.setValue(QStringLiteral("ISARET_KODU"), code < 0 ? QVariant() : QVariant(kFirstFlagCode + code));
    m_tbl.setValue(QStringLiteral("FIYAT_MIKTAR"), kind < 0 ? QVariant() : QVariant(kind + 1));
    m_tbl.setValue(QStringLiteral("PLU_UZUNLUK"), boxValue(ed_plu_uzunluk));
    m_tbl.setValue(QStringLiteral("FM_UZUNLUK"), boxValue(ed_fm_uzunluk));
    m_tbl.setValue(QStringLiteral("ONDALIK_UZUNLUK"), boxValue(ed_ondalik_uzunluk));
    m_tbl.post();
}

bool TFrm_OzelBarkod_Kart::decimalsExceedLength() const
{
    const QVariant decimals = boxValue(ed_ondalik_uzunluk);
    const QVariant length = boxValue(ed_fm_uzunluk);
    return !decimals.isNull() && !length.isNull() && decimals.toInt() > length.toInt();
}

int TFrm_OzelBarkod_Kart::definitionsWithFlagCode(const QVariant &code)
{
    // Run in the session's transaction, so the row just written counts as well.
    Query query(&m_session.transaction(), QStringLiteral("select * from ozel_barkod where ISARET_KODU=:p1"));
    query.setParam(QStringLiteral("p1"), code);
    query.execute();
    int count = 0;
    while (query.next())
        ++count;
    return count;
}

void TFrm_OzelBarkod_Kart::refuse(const QString &text, QWidget *field)
{
    messages::information(this, text, QStringLiteral("Bilgi"));
    field->setFocus();
}

void TFrm_OzelBarkod_Kart::Kaydet()
{
    // The definition is written first; while a message keeps the card open it stays
    // uncommitted, and "İptal" takes it back.
    writeDefinition();
    if (cb_isaret_kodu->currentIndex() < 0) {
        refuse(QStringLiteral("İşaret kodu seçiniz."), cb_isaret_kodu);
        return;
    }
    // The till could not read such a value field.
    if (decimalsExceedLength()) {
        refuse(QStringLiteral("Ondalık uzunluğu, fiyat/miktar uzunluğundan büyük olamaz."), ed_ondalik_uzunluk);
        return;
    }
    if (definitionsWithFlagCode(m_tbl.value(QStringLiteral("ISARET_KODU"))) >= 2) {
        refuse(QStringLiteral("Aynı işaret kodlu kayıt mevcut."), cb_isaret_kodu);
        return;
    }
    m_session.save();
    m_tbl.refresh();
    accept();
}

void TFrm_OzelBarkod_Kart::Iptal()
{
    m_tbl.cancel();
    // Also undoes a definition that a refused save has written.
    m_session.cancel();
    m_tbl.refresh();
    done(QDialog::Rejected);
}

void TFrm_OzelBarkod_Kart::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    cb_isaret_kodu->setFocus();
}

} // namespace kasiva
