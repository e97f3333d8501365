#include "odeme_penceresi.h"

#include "app_context.h"
#include "basket.h"
#include "cekmece.h"
#include "ini_file.h"
#include "satis_kaydi.h"
#include "user_action.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace kasiva {

namespace {

const QString kSection = QStringLiteral("Yazdir");

} // namespace

OdemePenceresi::OdemePenceresi(AppContext &context, Basket &basket, int odeme, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ödeme Al"), {Enter::Default, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_basket(basket)
    , m_odeme(odeme)
{
}

OdemePenceresi::~OdemePenceresi() = default;

QPushButton *OdemePenceresi::makeButton(const QString &name, int key)
{
    QPushButton *button = key ? keyButton(name, key) : new QPushButton(name, this);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(44);
    return button;
}

QHBoxLayout *OdemePenceresi::buildBottomBar(const QList<QPushButton *> &leftButtons)
{
    auto *bar = new QHBoxLayout;
    bt_yazdir = makeButton(QStringLiteral("Yazdır"), Qt::Key_F5);
    bar->addWidget(bt_yazdir);
    for (QPushButton *button : leftButtons)
        bar->addWidget(button);
    cb_yazdir = new QCheckBox(QStringLiteral("Tamam tıklayınca yazdır."), this);
    cb_yazdir->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(cb_yazdir);
    bar->addStretch();
    QHBoxLayout *row = confirmRow();
    bt_tamam = confirmButton();
    bt_iptal = cancelButton();
    for (QPushButton *button : {bt_tamam, bt_iptal})
        button->setFocusPolicy(Qt::NoFocus);
    bar->addLayout(row);
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });
    // A posting that fails leaves the basket as it was, and the window open to try again.
    connectAction(
        bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); }, m_basket.undo());
    connect(bt_iptal, &QPushButton::clicked, this, [this] { done(Rejected); });
    return bar;
}

void OdemePenceresi::showEvent(QShowEvent *event)
{
    IniFile settings(m_ctx.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    cb_yazdir->setChecked(settings.value(kSection, kSection) == QLatin1String("True"));
    KeyedDialog::showEvent(event);
}

void OdemePenceresi::done(int result)
{
    // Whatever closes the window, the print box is remembered for both payment windows;
    // the file is written, and flushed to disk, only when the box was changed.
    IniFile settings(m_ctx.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    const QString chosen = cb_yazdir->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (settings.value(kSection, kSection) != chosen) {
        settings.setValue(kSection, kSection, chosen);
        settings.saveTo(m_ctx.userSettingsFile(QStringLiteral("Yazdir.ini")));
    }
    KeyedDialog::done(result);
}

void OdemePenceresi::Tamam()
{
    const std::optional<KayitliSatis> satis = m_basket.post(odemeSekli());
    // Cash went into or out of the drawer: it opens, after the sale is safe.
    if (satis && !satis->odenen(1).isZero())
        nakitSonrasiCekmece(m_ctx, parentWidget());
    // The sale stands whatever happens to its receipt: a printer failure is reported by
    // the engine and the window closes either way ("Son Fişi Yazdır" prints it again).
    if (satis && cb_yazdir->isChecked())
        runAction(this, [&] { fisBas(m_ctx, *satis, fisOdemesi(), this); });
    accept();
}

void OdemePenceresi::Yazdir()
{
    fisOnizle(m_ctx, &m_basket.Tbl_TmpSatis, fisOdemesi(), this);
}

} // namespace kasiva
