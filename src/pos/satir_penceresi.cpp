#include "satir_penceresi.h"

#include "app_context.h"
#include "datamodul.h"
#include "dataset.h"
#include "number_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kasiva {

SatirPenceresi::SatirPenceresi(AppContext &context, Dataset &basket, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(context)
    , m_basket(basket)
{
    setWindowTitle(title);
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
    auto *buttons = new QHBoxLayout;
    bt_tamam = new QPushButton(QStringLiteral("Tamam\n(F2)"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal\n(F3)"), this);
    for (QPushButton *button : {bt_tamam, bt_iptal}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(bt_tamam, &QPushButton::clicked, this, &SatirPenceresi::Tamam);
    connect(bt_iptal, &QPushButton::clicked, this, &SatirPenceresi::Iptal);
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
    m_basket.post();
    accept();
}

bool SatirPenceresi::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<NumberEdit *>(watched);
    if (edit && event->type() == QEvent::MouseButtonPress) {
        // A click into a field selects all of it, ready to be typed over.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bt_tamam->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SatirPenceresi::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2)
        bt_tamam->click();
    else if (event->key() == Qt::Key_F3)
        bt_iptal->click();
    else if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void SatirPenceresi::reject()
{
    // Only "İptal" leaves without saving; Esc does nothing here.
}

} // namespace kasiva
