#include "odeme_penceresi.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "ini_file.h"
#include "report_source.h"
#include "satis_ekrani.h"
#include "satis_kaydi.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace kasiva {

namespace {

const QString kSection = QStringLiteral("Yazdir");
const QString kReceipt = QStringLiteral("Satis_Fisi.fr3");

} // namespace

OdemePenceresi::OdemePenceresi(AppContext &context, SatisEkrani &satis, int odeme, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_satis(satis)
    , m_odeme(odeme)
{
    setWindowTitle(QStringLiteral("Ödeme Al"));
}

OdemePenceresi::~OdemePenceresi() = default;

QPushButton *OdemePenceresi::makeButton(const QString &name, const QString &key)
{
    auto *button = new QPushButton(key.isEmpty() ? name : name + u'\n' + key, this);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(44);
    return button;
}

QHBoxLayout *OdemePenceresi::buildBottomBar(const QList<QPushButton *> &leftButtons)
{
    auto *bar = new QHBoxLayout;
    bt_yazdir = makeButton(QStringLiteral("Yazdır"), QStringLiteral("(F5)"));
    bar->addWidget(bt_yazdir);
    for (QPushButton *button : leftButtons)
        bar->addWidget(button);
    cb_yazdir = new QCheckBox(QStringLiteral("Tamam tıklayınca yazdır."), this);
    cb_yazdir->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(cb_yazdir);
    bar->addStretch();
    bt_tamam = makeButton(QStringLiteral("Tamam"), QStringLiteral("(F2)"));
    bt_iptal = makeButton(QStringLiteral("İptal"), QStringLiteral("(F3)"));
    bar->addWidget(bt_tamam);
    bar->addWidget(bt_iptal);
    connect(bt_yazdir, &QPushButton::clicked, this, &OdemePenceresi::Yazdir);
    connect(bt_tamam, &QPushButton::clicked, this, &OdemePenceresi::Tamam);
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

bool OdemePenceresi::handleKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        bt_tamam->click();
        return true;
    case Qt::Key_F3:
        bt_iptal->click();
        return true;
    case Qt::Key_F5:
        bt_yazdir->click();
        return true;
    default:
        return false;
    }
}

bool OdemePenceresi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this && handleKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void OdemePenceresi::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event->key()))
        QDialog::keyPressEvent(event);
}

void OdemePenceresi::showEvent(QShowEvent *event)
{
    // The window sees every key before its fields.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    IniFile settings(m_ctx.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    cb_yazdir->setChecked(settings.value(kSection, kSection) == QLatin1String("True"));
    QDialog::showEvent(event);
}

void OdemePenceresi::done(int result)
{
    // Whatever closes the window, the print box is remembered for both payment windows.
    IniFile settings(m_ctx.settingsFile(QStringLiteral("Yazdir.ini")));
    settings.load();
    settings.setValue(kSection, kSection, cb_yazdir->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    settings.save();
    QDialog::done(result);
}

void OdemePenceresi::Tamam()
{
    const std::optional<KayitliSatis> satis = satisKaydet(*m_ctx.dm, m_odeme);
    m_satis.reloadBasket();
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
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), &m_satis.Tbl_TmpSatis);
    rapor.frxReport.loadFromFile(rapor.templatePath(kReceipt));
    rapor.frxReport.preview(this);
}

} // namespace kasiva
