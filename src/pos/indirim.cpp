#include "indirim.h"

#include "app_context.h"
#include "datamodul.h"
#include "messages.h"
#include "number_edit.h"
#include "query.h"
#include "satis_ekrani.h"
#include "satis_onay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

TFrm_Indirim::TFrm_Indirim(AppContext &context, SatisEkrani &satis, TFrm_Satis_Onay &payment, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(context)
    , m_satis(satis)
    , m_payment(payment)
{
    setWindowTitle(QStringLiteral("İndirim Giriş"));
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
    auto *buttons = new QHBoxLayout;
    bt_tamam = new QPushButton(QStringLiteral("Tamam\n(F2)"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal\n(F3)"), this);
    for (QPushButton *button : {bt_tamam, bt_iptal}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(44);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(bt_tamam, &QPushButton::clicked, this, &TFrm_Indirim::Tamam);
    connect(bt_iptal, &QPushButton::clicked, this, &TFrm_Indirim::Iptal);
}

void TFrm_Indirim::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ed_oran->setFocus();
}

void TFrm_Indirim::setRate(const QVariant &rate)
{
    // One statement for the whole basket: every line has the same discount or none changes.
    Transaction &tr = m_ctx.dm->Tr_Satis;
    Query::exec(&tr, QStringLiteral("UPDATE TMP_SATIS SET ISK_ORAN=:ORAN"), {{QStringLiteral("ORAN"), rate}});
    tr.commitRetaining();
}

void TFrm_Indirim::Tamam()
{
    const double gross = m_payment.grossTotal();
    const bool byRate = !ed_oran->text().isEmpty();
    const bool byAmount = !ed_tutar->text().isEmpty();
    if (byAmount && gross == 0) {
        messages::information(this, QStringLiteral("Toplam tutar sıfır olduğu için indirim tutarı uygulanamaz."),
                              QStringLiteral("Bilgi"));
        return;
    }
    if (m_satis.Tbl_TmpSatis.state() != Dataset::State::Browse)
        m_satis.Tbl_TmpSatis.post();
    if (byRate) {
        const auto rate = ed_oran->value();
        setRate(rate ? QVariant::fromValue(*rate) : QVariant());
    }
    // The amount is applied after the percentage, so with both filled the amount decides.
    if (byAmount) {
        const auto amount = ed_tutar->value();
        setRate(amount ? QVariant(amount->toDouble() / gross * 100) : QVariant());
    }
    m_satis.Tbl_TmpSatis.refresh();
    m_satis.Toplam();
    m_payment.setTotals(m_satis.grossTotal().toDouble(), m_satis.discountTotal().toDouble(),
                        m_satis.netTotal().toDouble());
    accept();
}

void TFrm_Indirim::Iptal()
{
    if (m_satis.Tbl_TmpSatis.state() == Dataset::State::Edit)
        m_satis.Tbl_TmpSatis.cancel();
    QDialog::reject();
}

bool TFrm_Indirim::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<NumberEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Typing into a field that already shows text empties the other one: one kind of discount at a time.
        const bool typing = !keyEvent->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete;
        if (typing && !edit->text().isEmpty())
            (edit == ed_oran ? ed_tutar : ed_oran)->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Indirim::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2)
        bt_tamam->click();
    else if (event->key() == Qt::Key_F3)
        bt_iptal->click();
    else if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void TFrm_Indirim::reject()
{
    // No close box and no Esc: the window is left through "Tamam" or "İptal".
}

} // namespace kasiva
