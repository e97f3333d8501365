/*
 * Splits a sale's total between card and cash. The total is rescaled to two decimals once and
 * shown read-only; typing in either part fills the other with what the total leaves. Tamam checks
 * both parts and, when they pass, keeps only the card part for the caller.
 */
#include "parcali_odeme.h"

#include "messages.h"
#include "number_edit.h"
#include "number_format.h"
#include "para_alani.h"
#include "user_action.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// Used for the total box and both part boxes, so the three amounts share one bold, larger,
// right-aligned look.
void enlarge(QLineEdit *field)
{
    QFont font = field->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 8);
    field->setFont(font);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

TFrm_Parcali_Odeme::TFrm_Parcali_Odeme(const Decimal &toplam, const std::optional<Decimal> &kart, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Parçalı Ödeme"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_toplam(toplam.rescaled(2))
{
    setObjectName(QStringLiteral("Frm_Parcali_Odeme"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ed_toplam = new QLineEdit(numbers::format(m_toplam, kParaBicimi), this);
    ed_toplam->setReadOnly(true);
    ed_toplam->setFocusPolicy(Qt::NoFocus);
    enlarge(ed_toplam);
    ed_kart = partField();
    ed_nakit = partField();
    for (const auto &[caption, field] : {std::pair<QString, QLineEdit *> {QStringLiteral("TOPLAM"), ed_toplam},
                                         {QStringLiteral("KREDİ KARTI"), ed_kart},
                                         {QStringLiteral("NAKİT"), ed_nakit}}) {
        auto *label = new QLabel(caption, this);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 4);
        label->setFont(font);
        form->addRow(label, field);
    }
    layout->addLayout(form);
    layout->addLayout(confirmRow());
    connect(ed_kart, &QLineEdit::textEdited, this, [this] { showRest(ed_kart, ed_nakit); });
    connect(ed_nakit, &QLineEdit::textEdited, this, [this] { showRest(ed_nakit, ed_kart); });
    connectAction(confirmButton(), &QPushButton::clicked, this, [this] { Tamam(); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { done(Rejected); });
    // A card part chosen earlier is shown again together with its cash rest; for example, a total
    // of 100.00 with card 60 shows cash 40.00.
    if (kart) {
        ed_kart->setValue(kart->rescaled(2));
        showRest(ed_kart, ed_nakit);
    }
    ed_kart->setFocus();
}

NumberEdit *TFrm_Parcali_Odeme::partField()
{
    NumberEdit *field = paraAlani(this);
    enlarge(field);
    return field;
}

void TFrm_Parcali_Odeme::showRest(NumberEdit *typed, NumberEdit *rest)
{
    const std::optional<Decimal> part = typed->value();
    // The typed part is rescaled before subtracting. With a total of 100.00, a typed 35.50 gives
    // 64.50, and a typed 120 gives -20.00, which Tamam refuses.
    if (part)
        rest->setValue((m_toplam - part->rescaled(2)).rescaled(2));
    else
        rest->clear();
}

void TFrm_Parcali_Odeme::Tamam()
{
    const std::optional<Decimal> kart = ed_kart->value();
    const std::optional<Decimal> nakit = ed_nakit->value();
    const Decimal zero(0, 2);
    // Both parts must be present and above zero, so a payment that is all card or all cash cannot
    // pass through this window.
    if (!kart || !nakit || *kart <= zero || *nakit <= zero) {
        messages::warning(this,
                          QStringLiteral("Parçalı ödemede kart ve nakit tutarlarının ikisi de sıfırdan "
                                         "büyük olmalıdır."));
        return;
    }
    // Each part must be below the total, and the two parts must add up to it exactly. With 100.00,
    // the parts 70 and 30 pass, while 70 and 40 fail.
    if (*kart >= m_toplam || *nakit >= m_toplam || (*kart + *nakit).rescaled(2) != m_toplam) {
        messages::warning(this,
                          QStringLiteral("Parça tutarı satışın toplamından (%1) büyük olamaz; kart ve nakit "
                                         "tutarlarının toplamı satışın toplamına eşit olmalıdır.")
                              .arg(numbers::format(m_toplam, QStringLiteral(",0.00"))));
        return;
    }
    m_kart = kart->rescaled(2);
    accept();
}

} // namespace kasiva
