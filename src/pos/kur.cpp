/*
 * Edits the daily dollar and euro rates held in the first row of the rate table. The table is
 * adopted into this window's own edit session, so saving or cancelling touches only this window's
 * changes. Tamam writes both fields into the first row, or into a new row on an empty table. It
 * then posts, saves the session and tells the payment window it came from. Iptal drops any pending
 * edit and the session.
 */
#include "kur.h"

#include "app_context.h"
#include "datamodul.h"
#include "number_edit.h"
#include "satis_onay.h"
#include "user_action.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// Six decimal places, with a leading minus for negative values.
const QString kRate = QStringLiteral(",0.000000 ;-,0.000000");

} // namespace

TFrm_Kur::TFrm_Kur(AppContext &context, TFrm_Satis_Onay *paymentWindow, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Günlük Kur Girişi"),
                  {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true, /*stayOnTop=*/true})
    , Tbl_Kur(&context.dm->Tr_Edit1)
    , m_ctx(context)
    , m_session(context.dm->IBDatabase, QStringLiteral("Tr_Kur"))
    , m_paymentWindow(paymentWindow)
    , m_fromPayment(paymentWindow != nullptr)
{
    // Together with non-modal, each opening is a separate window that deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    TFrm_DataModule::defineKur(Tbl_Kur);
    // Puts the table's changes into this window's transaction, so m_session.save or cancel settles
    // them.
    m_session.adopt(&Tbl_Kur);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" Günlük Kur Girişi "), this);
    auto *form = new QFormLayout(frame);
    ed_usd = new NumberEdit(frame);
    ed_euro = new NumberEdit(frame);
    for (NumberEdit *edit : {ed_usd, ed_euro}) {
        edit->setPattern([] { return kRate; });
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    form->addRow(QStringLiteral("USD Kur :"), ed_usd);
    form->addRow(QStringLiteral("EURO Kur :"), ed_euro);
    layout->addWidget(frame);
    layout->addLayout(confirmRow());
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    // Both buttons share one undo set: the rate table and this window's transaction.
    const Undo undo {{&Tbl_Kur}, {&m_session.transaction()}};
    connectAction(
        bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); }, undo);
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, undo);

    runAction(this, [this] {
        Tbl_Kur.open();
        showRates();
    });
    ed_usd->setFocus();
}

void TFrm_Kur::showRates()
{
    // Fields are cleared first, so an empty table or a null column leaves them blank.
    ed_usd->clear();
    ed_euro->clear();
    if (Tbl_Kur.isEmpty())
        return;
    Tbl_Kur.first();
    const auto show = [&](NumberEdit *edit, const char *field) {
        const QVariant value = Tbl_Kur.value(QLatin1String(field));
        if (!value.isNull())
            edit->setValue(value.value<Decimal>());
    };
    show(ed_usd, "USD");
    show(ed_euro, "EURO");
}

void TFrm_Kur::Tamam()
{
    if (!Tbl_Kur.isOpen())
        Tbl_Kur.open();
    // The first row holds the rates in force; on an empty table this makes it.
    if (Tbl_Kur.isEmpty()) {
        Tbl_Kur.append();
    } else {
        Tbl_Kur.first();
        Tbl_Kur.edit();
    }
    const auto store = [&](NumberEdit *edit, const char *field) {
        const auto value = edit->value();
        // An empty field stores null, not zero.
        Tbl_Kur.setValue(QLatin1String(field), value ? QVariant::fromValue(*value) : QVariant());
    };
    store(ed_usd, "USD");
    store(ed_euro, "EURO");
    Tbl_Kur.post();
    m_session.save();
    Tbl_Kur.refresh();
    // m_paymentWindow is a QPointer and becomes null if that window closed meanwhile, so no call
    // reaches a deleted window.
    if (m_fromPayment && m_paymentWindow)
        m_paymentWindow->GKur();
    done(Accepted);
}

void TFrm_Kur::Iptal()
{
    // A pending edit is cancelled only when the table is open and not just browsing.
    if (Tbl_Kur.isOpen() && Tbl_Kur.state() != Dataset::State::Browse)
        Tbl_Kur.cancel();
    m_session.cancel();
    done(Rejected);
}

} // namespace kasiva
