/*
 * Records cash put into or taken out of the till's drawer. Ac checks that the till has an open
 * shift before it builds the window. Tamam reads the amount and passes it to paraGirisCikis for
 * the till, together with the direction from the radio buttons, the current user's full name and
 * the typed reason.
 */
#include "para_giris_cikis.h"

#include "app_context.h"
#include "app_error.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "number_edit.h"
#include "para_alani.h"
#include "user_action.h"
#include "vardiya.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Para_Giris_Cikis::TFrm_Para_Giris_Cikis(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Para Giriş / Çıkış"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
{
    QFont large = font();
    large.setPointSize(large.pointSize() + 4);
    setFont(large);
    auto *layout = new QVBoxLayout(this);
    auto *direction = new QHBoxLayout;
    rb_giris = new QRadioButton(QStringLiteral("Giriş (kasaya para konuldu)"), this);
    rb_cikis = new QRadioButton(QStringLiteral("Çıkış (kasadan para alındı)"), this);
    // Giriş is preselected, so leaving the choice untouched records money put in.
    rb_giris->setChecked(true);
    direction->addWidget(rb_giris);
    direction->addWidget(rb_cikis);
    layout->addLayout(direction);
    auto *form = new QFormLayout;
    ed_tutar = paraAlani(this);
    ed_aciklama = new QLineEdit(this);
    ed_aciklama->setMaxLength(200);
    ed_aciklama->setMinimumWidth(360);
    form->addRow(QStringLiteral("Tutar :"), ed_tutar);
    form->addRow(QStringLiteral("Açıklama :"), ed_aciklama);
    layout->addLayout(form);
    layout->addLayout(confirmRow());
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); });
    connect(bt_iptal, &QPushButton::clicked, this, [this] { done(Rejected); });
    ed_tutar->setFocus();
}

void TFrm_Para_Giris_Cikis::Ac(AppContext &context, QWidget *parent)
{
    // The shift is checked before the window is built, so without an open shift only the error
    // appears.
    if (!vardiyaAcikMi(*context.dm, context.db.kasaNo))
        throw AppError(vardiyaMesaji::acikYok);
    TFrm_Para_Giris_Cikis window(context, parent);
    window.exec();
}

void TFrm_Para_Giris_Cikis::Tamam()
{
    const auto tutar = ed_tutar->value();
    // An empty or unreadable amount throws before anything is recorded, so accept is skipped and
    // the window does not close.
    if (!tutar)
        throw AppError(vardiyaMesaji::sayiDegil(QStringLiteral("Tutar")));
    paraGirisCikis(*m_ctx.dm, m_ctx.db.kasaNo, m_ctx.dmFirma->currentUserFullName(),
                   rb_cikis->isChecked() ? ParaYonu::Cikis : ParaYonu::Giris, *tutar, ed_aciklama->text());
    accept();
}

} // namespace kasiva
