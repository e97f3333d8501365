#include "satir_penceresi.h"

#include "app_context.h"
#include "basket.h"
#include "datamodul.h"
#include "dataset.h"
#include "number_edit.h"
#include "user_action.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kasiva {

SatirPenceresi::SatirPenceresi(AppContext &context, Basket &basket, const QString &title, QWidget *parent)
    : KeyedDialog(parent, title, {Enter::Confirms, Escape::Ignored})
    , m_ctx(context)
    , m_sale(basket)
    , m_basket(basket.Tbl_TmpSatis)
{
    auto *layout = new QVBoxLayout(this);
    for (const char *field : {"BARKOD", "STOK_ADI"}) {
        auto *label = new QLabel(m_basket.value(QLatin1String(field)).toString(), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 2);
        label->setFont(font);
        layout->addWidget(label);
    }
    m_fields = new QVBoxLayout;
    layout->addLayout(m_fields);
    layout->addLayout(confirmRow());
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    // A refused line goes back to what the database holds; the window stays open to try again.
    connectAction(
        bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); }, basket.undo());
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, basket.undo());
    // Typed values go into the line at once.
    m_basket.edit();
}

SatirPenceresi::~SatirPenceresi()
{
    // A window closed any other way leaves the line as it found it.
    if (m_basket.state() == Dataset::State::Edit)
        m_basket.cancel();
}

NumberEdit *SatirPenceresi::addField(const QString &label, const QString &field)
{
    auto *caption = new QLabel(label, this);
    auto *edit = new NumberEdit(this);
    QFont font = edit->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    edit->setFont(font);
    edit->setPattern([this] { return m_ctx.dm->para_ondalik_format.displayFormat; });
    edit->setValue(m_basket.value(field).value<Decimal>());
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
        // After a refused write the line is read again: typing edits it anew.
        if (m_basket.state() == Dataset::State::Browse)
            m_basket.edit();
        if (const auto value = edit->value())
            m_basket.setValue(field, QVariant::fromValue(*value));
    });
    edit->installEventFilter(this);
    m_fields->addWidget(caption);
    m_fields->addWidget(edit);
    return edit;
}

void SatirPenceresi::Tamam()
{
    m_sale.writeCurrentLine();
    accept();
}

bool SatirPenceresi::eventFilter(QObject *watched, QEvent *event)
{
    // A click into a field selects all of it, ready to be typed over.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *edit = qobject_cast<NumberEdit *>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return KeyedDialog::eventFilter(watched, event);
}

} // namespace kasiva
