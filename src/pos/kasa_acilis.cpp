/*
 * The till-opening dialog shows the till number and user, takes the float counted in the drawer,
 * and on Tamam opens the shift with vardiyaAc. A text that is not a number throws AppError before
 * anything is written. If vardiyaAc throws, accept() is not reached either, so the window stays
 * open.
 */
#include "kasa_acilis.h"

#include "app_context.h"
#include "app_error.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "number_edit.h"
#include "para_alani.h"
#include "user_action.h"
#include "vardiya.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Kasa_Acilis::TFrm_Kasa_Acilis(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Kasa Açılış"), {Enter::Confirms, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
{
    // The font is set on the dialog, so every child widget created below inherits the larger size.
    QFont large = font();
    large.setPointSize(large.pointSize() + 4);
    setFont(large);
    auto *layout = new QVBoxLayout(this);
    lb_kasa
        = heading(QStringLiteral("Kasa %1 : %2").arg(context.db.kasaNo).arg(context.dmFirma->currentUserFullName()), 2);
    layout->addWidget(lb_kasa);
    auto *form = new QFormLayout;
    ed_tutar = paraAlani(this);
    ed_tutar->setMinimumWidth(220);
    form->addRow(QStringLiteral("Kasadaki para (açılış tutarı) :"), ed_tutar);
    layout->addLayout(form);
    layout->addLayout(confirmRow());
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); });
    connect(bt_iptal, &QPushButton::clicked, this, [this] { done(Rejected); });
    // Focus starts in the amount field, so the cashier can type the float at once.
    ed_tutar->setFocus();
}

void TFrm_Kasa_Acilis::Tamam()
{
    const auto tutar = ed_tutar->value();
    // The exception is thrown before accept(), so the dialog stays open for a corrected entry.
    if (!tutar)
        throw AppError(vardiyaMesaji::sayiDegil(QStringLiteral("Açılış tutarı")));
    vardiyaAc(*m_ctx.dm, m_ctx.db.kasaNo, m_ctx.dmFirma->currentUserFullName(), *tutar);
    accept();
}

} // namespace kasiva
