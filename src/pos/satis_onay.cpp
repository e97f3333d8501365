/*
 * The cash payment window: it shows the basket's gross, discount and net totals, takes the amount
 * received and shows the change, and converts the net total to dollars and euros. `m_kart`, the
 * card part of a split payment, is shared state. It changes the cash due, the change, the split
 * label and the answers `odemeSekli` and `fisOdemesi` give the base window. `showEvent` recomputes
 * the basket before anything reads `netTotal`. The discount and split windows run modal, and each
 * one updates the totals and the focus after it closes.
 */
#include "satis_onay.h"

#include "app_context.h"
#include "basket.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "indirim.h"
#include "kur.h"
#include "messages.h"
#include "number_edit.h"
#include "number_format.h"
#include "parcali_odeme.h"
#include "user_action.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// Pattern for `numbers::format` with a positive and a negative section; `money` and `Ed_Alinan`
// both use it, so typed and shown amounts look alike.
const QString kMoney = QStringLiteral(",0.00 ;-,0.00 ");

// Read-only and without focus, so the keyboard stays on `Ed_Alinan`. `extraPoints` enlarges the
// default font: 18 for the net total, 8 for the change, 4 for the rest.
QLineEdit *amountField(QWidget *parent, int extraPoints = 4)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = field->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + extraPoints);
    field->setFont(font);
    return field;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Rescales to two decimals first, so an amount of scale 0 such as 100 shows as 100,00.
QString money(const Decimal &value, const QString &pattern = kMoney)
{
    return numbers::format(value.rescaled(2), pattern);
}

} // namespace

// The left column, with the totals and the quick buttons, gets 3 parts of the width and the rates
// column gets 2. F4 opens the discount window and F6 the split payment.
TFrm_Satis_Onay::TFrm_Satis_Onay(AppContext &context, Basket &basket, QWidget *parent)
    : OdemePenceresi(context, basket, 1, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildTotals());
    left->addWidget(buildQuickButtons());
    columns->addLayout(left, 3);
    columns->addWidget(buildRates(), 2);
    layout->addLayout(columns);
    bt_indirim = makeButton(QStringLiteral("İndirim"), Qt::Key_F4);
    connectAction(bt_indirim, &QPushButton::clicked, this, [this] { Indirim(); });
    bt_parcali = makeButton(QStringLiteral("Parçalı Ödeme"), Qt::Key_F6);
    connectAction(bt_parcali, &QPushButton::clicked, this, [this] { ParcaliOdeme(); });
    layout->addLayout(buildBottomBar({bt_indirim, bt_parcali}));
}

QWidget *TFrm_Satis_Onay::buildTotals()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    ed_aratoplam = amountField(box);
    ed_indirim = amountField(box);
    Ed_Toplam = amountField(box, 18);
    Ed_Toplam->setStyleSheet(QStringLiteral("QLineEdit { background: #d00000; color: white; }"));
    Ed_Alinan = new NumberEdit(box);
    Ed_Alinan->setPattern([] { return kMoney; });
    Ed_Alinan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = Ed_Alinan->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 8);
    Ed_Alinan->setFont(font);
    Ed_ParaUstu = amountField(box, 8);
    // Each keystroke and each `setValue` from a quick button recomputes the change.
    connect(Ed_Alinan, &QLineEdit::textChanged, this, &TFrm_Satis_Onay::receivedChanged);
    column->addWidget(caption(QStringLiteral("TOPLAM"), box));
    column->addWidget(ed_aratoplam);
    column->addWidget(caption(QStringLiteral("İNDİRİM"), box));
    column->addWidget(ed_indirim);
    column->addWidget(Ed_Toplam);
    // Stays hidden until a split payment is chosen; `showSplit` fills it in.
    lb_parcali = caption(QString(), box);
    lb_parcali->setStyleSheet(QStringLiteral("QLabel { color: #0040a0; }"));
    lb_parcali->hide();
    column->addWidget(lb_parcali);
    column->addWidget(caption(QStringLiteral("ALINAN PARA"), box));
    column->addWidget(Ed_Alinan);
    column->addWidget(caption(QStringLiteral("PARA ÜSTÜ"), box));
    column->addWidget(Ed_ParaUstu);
    return box;
}

QWidget *TFrm_Satis_Onay::buildQuickButtons()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    struct Quick {
        const char16_t *caption;
        qint64 kurus;
    };
    // The amounts are in kuruş and become `Decimal(kurus, 2)`, so 25 is 0.25 and 5000 is 50.00.
    const QList<QList<Quick>> rows = {
        {{u"1 Kr", 1}, {u"5 Kr", 5}, {u"10 Kr", 10}, {u"25 Kr", 25}, {u"50 Kr", 50}},
        {{u"1 TL", 100}, {u"5 TL", 500}, {u"10 TL", 1000}, {u"20 TL", 2000}, {u"50 TL", 5000}},
    };
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const Quick quick = rows[r][c];
            QPushButton *button = makeButton(QString::fromUtf16(quick.caption));
            connectAction(button, &QPushButton::clicked, this,
                          [this, quick] { addToReceived(Decimal(quick.kurus, 2)); });
            grid->addWidget(button, r, c);
            quickButtons << button;
        }
    }
    QPushButton *zero = makeButton(QStringLiteral("0,00"));
    // Sets the amount to 0,00, which `fisOdemesi` treats like an empty field: no cash received
    // appears on the receipt.
    connect(zero, &QPushButton::clicked, this, [this] { Ed_Alinan->setValue(Decimal(0, 2)); });
    QPushButton *giris = makeButton(QStringLiteral("GİRİŞ"));
    connect(giris, &QPushButton::clicked, this, [this] { Ed_Alinan->setFocus(); });
    QPushButton *hundred = makeButton(QStringLiteral("100 TL"));
    // Scale 0 here; `addToReceived` rescales the sum to 2.
    connectAction(hundred, &QPushButton::clicked, this, [this] { addToReceived(Decimal(100, 0)); });
    QPushButton *twoHundred = makeButton(QStringLiteral("200 TL"));
    connectAction(twoHundred, &QPushButton::clicked, this, [this] { addToReceived(Decimal(200, 0)); });
    grid->addWidget(zero, 2, 0);
    grid->addWidget(giris, 2, 1, 1, 2);
    grid->addWidget(hundred, 2, 3);
    grid->addWidget(twoHundred, 2, 4);
    quickButtons << zero << giris << hundred << twoHundred;
    return box;
}

QWidget *TFrm_Satis_Onay::buildRates()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    ed_usd = amountField(box);
    ed_euro = amountField(box);
    bt_kur = makeButton(QStringLiteral("Günlük Kur Girişi"));
    connect(bt_kur, &QPushButton::clicked, this, &TFrm_Satis_Onay::KurGirisi);
    column->addWidget(caption(QStringLiteral("USD TOPLAM ($)"), box));
    column->addWidget(ed_usd);
    column->addWidget(caption(QStringLiteral("EURO TOPLAM (€)"), box));
    column->addWidget(ed_euro);
    column->addWidget(bt_kur);
    column->addStretch();
    return box;
}

// Every time the window is shown, `Toplam` runs before `showTotals` and `GKur`, because both read
// the net total it computes.
void TFrm_Satis_Onay::showEvent(QShowEvent *event)
{
    OdemePenceresi::showEvent(event);
    runAction(this, [this] {
        m_basket.Toplam();
        showTotals();
        GKur();
    });
    Ed_Alinan->setFocus();
}

const Decimal &TFrm_Satis_Onay::netTotal() const
{
    return m_basket.netTotal();
}

const Decimal &TFrm_Satis_Onay::grossTotal() const
{
    return m_basket.grossTotal();
}

void TFrm_Satis_Onay::showTotals()
{
    ed_aratoplam->setText(money(m_basket.grossTotal()));
    ed_indirim->setText(money(m_basket.discountTotal()));
    Ed_Toplam->setText(money(m_basket.netTotal()));
}

// An empty field counts as nothing received, so the first press sets the amount to the button's
// value.
void TFrm_Satis_Onay::addToReceived(const Decimal &amount)
{
    const auto received = Ed_Alinan->value();
    Ed_Alinan->setValue((received ? *received + amount : amount).rescaled(2));
}

// Example: net 150.00 with a card part of 100.00 leaves 50.00 to be paid in cash.
Decimal TFrm_Satis_Onay::cashDue() const
{
    return m_kart ? netTotal() - *m_kart : netTotal();
}

// With a net total of zero or below the change is left alone, and `m_change` keeps its last value,
// or none if it has never been set. Example: cash due 50.00 and 60 received give change 10.00;
// receiving less than is due gives 0.00.
void TFrm_Satis_Onay::receivedChanged()
{
    if (netTotal() <= Decimal(0, 2))
        return;
    const auto received = Ed_Alinan->value();
    const Decimal amount = received ? *received : Decimal(0, 2);
    m_change = (amount > cashDue() ? amount - cashDue() : Decimal(0, 2)).rescaled(2);
    Ed_ParaUstu->setText(money(*m_change));
}

// A split is sent as kind 1 with a card part; the movements' kind is then derived from it.
OdemeSekli TFrm_Satis_Onay::odemeSekli() const
{
    return m_kart ? OdemeSekli::bolunmus(*m_kart) : OdemeSekli::nakit();
}

// `paraUstu` is `m_change`, which can be none when the net total never let `receivedChanged`
// compute it.
FisOdemesi TFrm_Satis_Onay::fisOdemesi() const
{
    FisOdemesi odeme;
    if (m_kart) {
        odeme.kart = m_kart;
        odeme.nakit = cashDue().rescaled(2);
    }
    // Nothing typed, or the "0,00" button: the receipt shows no cash received.
    const auto received = Ed_Alinan->value();
    if (received && !received->isZero()) {
        odeme.alinan = received->rescaled(2);
        odeme.paraUstu = m_change;
    }
    return odeme;
}

// Refused for a net total of zero or below. The dialog starts from the current card part. Only an
// accepted dialog replaces it, and the label and change are then recomputed against the new cash
// due.
void TFrm_Satis_Onay::ParcaliOdeme()
{
    if (netTotal() <= Decimal(0, 2)) {
        messages::warning(this, QStringLiteral("Parçalı ödeme yalnız tutarı sıfırdan büyük bir satışta yapılabilir."));
        return;
    }
    // Runs modal on the stack, so the split is only known once `exec` returns.
    TFrm_Parcali_Odeme window(netTotal(), m_kart, this);
    if (window.exec() == QDialog::Accepted) {
        m_kart = window.kart();
        showSplit();
        receivedChanged();
    }
    // Gives the keyboard back after the dialog closes, for the reason given in `Indirim`.
    activateWindow();
    Ed_Alinan->setFocus();
}

void TFrm_Satis_Onay::showSplit()
{
    lb_parcali->setVisible(m_kart.has_value());
    if (m_kart)
        lb_parcali->setText(
            QStringLiteral("KREDİ KARTI: %1     NAKİT: %2").arg(money(*m_kart).trimmed(), money(cashDue()).trimmed()));
}

// Only the first rates row is used. A rate that is not a stored `Decimal`, or that is zero, leaves
// its field unchanged. Example: net 300.00 at a USD rate of 30 shows 10.00 $.
void TFrm_Satis_Onay::GKur()
{
    // The rates are read afresh: a rates window may have changed them in its own transaction.
    Dataset &rates = m_ctx.dm->Tbl_Kur;
    rates.close();
    rates.open();
    // An empty rates table or a zero net total returns here and leaves both fields as they were.
    if (rates.isEmpty() || netTotal().isZero())
        return;
    rates.first();
    const auto show = [&](QLineEdit *field, const char *column, const QString &pattern) {
        const QVariant rate = rates.value(QLatin1String(column));
        if (rate.userType() == qMetaTypeId<Decimal>() && !rate.value<Decimal>().isZero())
            field->setText(money(netTotal().divided(rate.value<Decimal>(), 2), pattern));
    };
    show(ed_usd, "USD", QStringLiteral(",0.00 $;-,0.00 $"));
    show(ed_euro, "EURO", QStringLiteral(",0.00 €;-,0.00 €"));
}

void TFrm_Satis_Onay::Indirim()
{
    // Only an administrator of the firm data module may give a discount; anyone else gets a
    // warning and nothing opens.
    if (!m_ctx.dmFirma->isAdministrator()) {
        messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
        return;
    }
    // The discount window gets the basket and this window, so it can change the sums and show them
    // again.
    TFrm_Indirim window(m_basket, *this, this);
    window.exec();
    // A new total leaves no split to keep: the parts are chosen again.
    if (m_kart && window.result() == QDialog::Accepted) {
        m_kart.reset();
        showSplit();
        messages::information(this, QStringLiteral("İndirimle toplam değişti: parçalı ödemeyi yeniden girin."));
    }
    // Without a window manager (a kiosk till) nobody gives the keyboard back to this
    // window when the discount box closes, and F2 would go nowhere.
    activateWindow();
    Ed_Alinan->setFocus();
    // The discount may have changed the net total, so the currency totals are recomputed.
    GKur();
}

// Not modal: the window is created on the heap with this window as its Qt parent, so it is deleted
// with it, and the till stays usable meanwhile.
void TFrm_Satis_Onay::KurGirisi()
{
    auto *window = new TFrm_Kur(m_ctx, this, this);
    window->show();
}

} // namespace kasiva
