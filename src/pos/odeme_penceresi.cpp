#include "odeme_penceresi.h"

#include "app_context.h"
#include "basket.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "ini_file.h"
#include "report_source.h"
#include "satis_kaydi.h"
#include "user_action.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

namespace kasiva {

namespace {

const QString kSection = QStringLiteral("Yazdir");
const QString kReceipt = QStringLiteral("Satis_Fisi.fr3");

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
    connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); }, m_basket.undo());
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
    // Whatever closes the window, the print box is remembered for both payment windows.
    IniFile settings(m_ctx.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    settings.setValue(kSection, kSection, cb_yazdir->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    settings.save();
    KeyedDialog::done(result);
}

void OdemePenceresi::Tamam()
{
    const std::optional<KayitliSatis> satis = m_basket.post(m_odeme);
    // The sale stands whatever the printer does; a printer failure is reported by the engine.
    if (satis && cb_yazdir->isChecked())
        printReceipt(*satis);
    accept();
}

void OdemePenceresi::printReceipt(const KayitliSatis &satis)
{
    auto lines = std::make_shared<reports::MemorySource>(satis.fields);
    for (const QVariantList &row : satis.rows)
        lines->addRow(row);
    TFrm_DataModule_Rapor &rapor = *m_ctx.dmRapor;
    rapor.bindCompany();
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), lines);
    const QString path = rapor.templatePath(kReceipt);
    // A missing template prints nothing and says nothing.
    if (rapor.frxReport.loadFromFile(path) || QFileInfo::exists(path))
        rapor.frxReport.print(this);
}

void OdemePenceresi::Yazdir()
{
    TFrm_DataModule_Rapor &rapor = *m_ctx.dmRapor;
    rapor.bindCompany();
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), &m_basket.Tbl_TmpSatis);
    rapor.frxReport.loadFromFile(rapor.templatePath(kReceipt));
    rapor.frxReport.preview(this);
}

} // namespace kasiva
