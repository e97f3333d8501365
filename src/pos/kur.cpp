#include "kur.h"

#include "app_context.h"
#include "datamodul.h"
#include "number_edit.h"
#include "satis_onay.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kRate = QStringLiteral(",0.000000 ;-,0.000000");

} // namespace

TFrm_Kur::TFrm_Kur(AppContext &context, TFrm_Satis_Onay *paymentWindow, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_ctx(context)
    , m_paymentWindow(paymentWindow)
    , m_fromPayment(paymentWindow != nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Günlük Kur Girişi"));
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" Günlük Kur Girişi "), this);
    auto *form = new QFormLayout(frame);
    ed_usd = new NumberEdit(frame);
    ed_euro = new NumberEdit(frame);
    for (NumberEdit *edit : {ed_usd, ed_euro}) {
        edit->setPattern([] { return kRate; });
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->installEventFilter(this);
    }
    form->addRow(QStringLiteral("USD Kur :"), ed_usd);
    form->addRow(QStringLiteral("EURO Kur :"), ed_euro);
    layout->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    bt_tamam = new QPushButton(QStringLiteral("Tamam\n(F2)"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal\n(F3)"), this);
    for (QPushButton *button : {bt_tamam, bt_iptal}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(bt_tamam, &QPushButton::clicked, this, &TFrm_Kur::Tamam);
    connect(bt_iptal, &QPushButton::clicked, this, &TFrm_Kur::Iptal);

    m_ctx.dm->Tbl_Kur.close();
    m_ctx.dm->Tbl_Kur.open();
    showRates();
    ed_usd->setFocus();
}

void TFrm_Kur::showRates()
{
    Dataset &rates = m_ctx.dm->Tbl_Kur;
    ed_usd->clear();
    ed_euro->clear();
    if (rates.isEmpty())
        return;
    rates.first();
    const auto show = [&](NumberEdit *edit, const char *field) {
        const QVariant value = rates.value(QLatin1String(field));
        if (!value.isNull())
            edit->setValue(value.value<Decimal>());
    };
    show(ed_usd, "USD");
    show(ed_euro, "EURO");
}

void TFrm_Kur::Tamam()
{
    Dataset &rates = m_ctx.dm->Tbl_Kur;
    // The first row holds the rates in force; on an empty table this makes it.
    if (rates.isEmpty()) {
        rates.append();
    } else {
        rates.first();
        rates.edit();
    }
    const auto store = [&](NumberEdit *edit, const char *field) {
        const auto value = edit->value();
        rates.setValue(QLatin1String(field), value ? QVariant::fromValue(*value) : QVariant());
    };
    store(ed_usd, "USD");
    store(ed_euro, "EURO");
    rates.post();
    m_ctx.dm->Tr_Edit1.commitRetaining();
    rates.refresh();
    if (m_fromPayment && m_paymentWindow)
        m_paymentWindow->GKur();
    done(Accepted);
}

void TFrm_Kur::Iptal()
{
    Dataset &rates = m_ctx.dm->Tbl_Kur;
    if (rates.state() != Dataset::State::Browse && rates.isOpen())
        rates.cancel();
    m_ctx.dm->Tr_Edit1.rollbackRetaining();
    rates.refresh();
    done(Rejected);
}

bool TFrm_Kur::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Kur::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2)
        bt_tamam->click();
    else if (event->key() == Qt::Key_F3)
        bt_iptal->click();
    else
        QDialog::keyPressEvent(event);
}

void TFrm_Kur::reject()
{
    Iptal();
}

} // namespace kasiva
