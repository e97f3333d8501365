/*
 * A dialog for one basket-wide discount: a percentage or an amount, each turned into a rate with
 * Basket::setDiscountRate. The payment window's totals are then refreshed and the dialog accepts.
 * The event filter clears the other field when the user types over a filled one. Tamam refuses an
 * amount when the gross total is zero, because the amount is divided by that total. Iptal rolls
 * back an edit still open on Tbl_TmpSatis.
 */
#include "indirim.h"

#include "basket.h"
#include "messages.h"
#include "number_edit.h"
#include "satis_onay.h"
#include "user_action.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Indirim::TFrm_Indirim(Basket &basket, TFrm_Satis_Onay &payment, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("İndirim Giriş"), {Enter::MovesOn, Escape::Ignored})
    , m_basket(basket)
    , m_payment(payment)
{
    auto *layout = new QVBoxLayout(this);
    ed_oran = new NumberEdit(this);
    ed_tutar = new NumberEdit(this);
    for (NumberEdit *edit : {ed_oran, ed_tutar}) {
        edit->setPattern([] { return QStringLiteral(",0.00 ;-,0.00 "); });
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->installEventFilter(this);
    }
    layout->addWidget(new QLabel(QStringLiteral("İndirim Oranı % :"), this));
    layout->addWidget(ed_oran);
    layout->addWidget(new QLabel(QStringLiteral("İndirim Tutarı :"), this));
    layout->addWidget(ed_tutar);
    layout->addLayout(confirmRow());
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    // With no focus on the buttons, keys stay in the two number fields, where the event filter and
    // Enter::MovesOn act on them.
    for (QPushButton *button : {bt_tamam, bt_iptal})
        button->setFocusPolicy(Qt::NoFocus);
    connectAction(
        bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); }, m_basket.undo());
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, m_basket.undo());
}

void TFrm_Indirim::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    ed_oran->setFocus();
}

void TFrm_Indirim::Tamam()
{
    const Decimal gross = m_payment.grossTotal();
    const bool byRate = !ed_oran->text().isEmpty();
    const bool byAmount = !ed_tutar->text().isEmpty();
    // The amount is divided by the gross total below, so a zero total is stopped here before any
    // rate is written.
    if (byAmount && gross.isZero()) {
        messages::information(this, QStringLiteral("Toplam tutar sıfır olduğu için indirim tutarı uygulanamaz."),
                              QStringLiteral("Bilgi"));
        return;
    }
    if (byRate) {
        // An empty optional, when the text is not a number, is passed on as a null rate.
        const auto rate = ed_oran->value();
        m_basket.setDiscountRate(rate ? QVariant::fromValue(*rate) : QVariant());
    }
    // The amount is applied after the percentage, so with both filled the amount decides.
    if (byAmount) {
        // Example: gross 250,00 and amount 25,00 give 25 × 100 / 250 = 10,0000 %.
        const auto amount = ed_tutar->value();
        // The rate is stored with the four decimals of ISK_ORAN.
        m_basket.setDiscountRate(amount ? QVariant::fromValue((*amount * Decimal(100, 0)).divided(gross, 4))
                                        : QVariant());
    }
    // The payment window shows the new totals before the dialog closes.
    m_payment.showTotals();
    accept();
}

void TFrm_Indirim::Iptal()
{
    // Cancel runs only in Edit state; in any other state the dataset is left alone.
    if (m_basket.Tbl_TmpSatis.state() == Dataset::State::Edit)
        m_basket.Tbl_TmpSatis.cancel();
    done(Rejected);
}

bool TFrm_Indirim::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<NumberEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // Typing into a field that already shows text empties the other one: one kind of discount at a time.
        const bool typing = !keyEvent->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete;
        // Return and Enter produce text ("\r"), so without this check, confirming would clear the
        // other field.
        const bool command = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2 || key == Qt::Key_F3;
        // Typing into an empty field leaves the other one filled, so both can hold values; Tamam
        // then lets the amount decide.
        if (typing && !command && !edit->text().isEmpty())
            (edit == ed_oran ? ed_tutar : ed_oran)->clear();
    }
    // The key is always passed on, so the keystroke still reaches the field after the other one is
    // cleared.
    return KeyedDialog::eventFilter(watched, event);
}

} // namespace kasiva
