/*
 * Shows a till's open shift in a dialog and prints shifts through a report template. In X mode the
 * dialog only shows the figures and previews them. In closing mode it also takes the counted cash,
 * either typed or built from a count of each note and coin, and shows the difference as it
 * changes. Ac loads the open shift's figures and checks it may open the window, then runs the
 * dialog modally. Tamam closes the shift through vardiyaKapat, keeps the figures it returns and
 * prints them. kapanisYazdir turns any shift into one report row, binds it with the company data
 * and prints or previews the template.
 */
#include "kasa_kapanis.h"

#include "app_context.h"
#include "app_error.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "messages.h"
#include "number_edit.h"
#include "number_format.h"
#include "para_alani.h"
#include "report_source.h"
#include "user_action.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kasiva {

namespace {

// File name only; the report module's templatePath turns it into the full path that kapanisYazdir
// checks.
const QString kTemplate = QStringLiteral("Kasa_Kapanis.fr3");

// Brings the value to two decimal places before formatting, so every figure on screen has the same
// scale as the report's amounts.
QString money(const Decimal &value)
{
    return numbers::format(value.rescaled(2), kParaBicimi);
}

// Read-only and kept out of the focus chain, so the keyboard only reaches fields the cashier types
// into. `large` adds 6 points for the figures that matter most (expected cash, difference).
QLineEdit *figureField(QWidget *parent, bool large = false)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = field->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + (large ? 6 : 0));
    field->setFont(font);
    field->setMinimumWidth(180);
    return field;
}

// Report fields get the Decimal itself at two places, not text, leaving the formatting to the
// template.
QVariant amount(const Decimal &value)
{
    return QVariant::fromValue(value.rescaled(2));
}

// Builds the one-row source bound as Fr_Rapor. The 19 values in addRow must stay in the same order
// as the 19 names, or each field reads its neighbour's value.
std::shared_ptr<reports::MemorySource> kapanisSatiri(const Vardiya &v)
{
    auto row = std::make_shared<reports::MemorySource>(QStringList {
        QStringLiteral("BASLIK"), QStringLiteral("KASA_NO"), QStringLiteral("ACILIS"), QStringLiteral("ACAN"),
        QStringLiteral("KAPANIS"), QStringLiteral("KAPATAN"), QStringLiteral("ACILIS_TUTARI"),
        QStringLiteral("NAKIT_SATIS"), QStringLiteral("NAKIT_IADE"), QStringLiteral("PARA_GIRIS"),
        QStringLiteral("PARA_CIKIS"), QStringLiteral("BEKLENEN"), QStringLiteral("KART_SATIS"),
        QStringLiteral("KART_IADE"), QStringLiteral("KART_TOPLAM"), QStringLiteral("SAYILAN"), QStringLiteral("FARK"),
        QStringLiteral("SAYIM"), QStringLiteral("SAYILDI")});
    // An open shift prints as an X report with empty closing time and closer; a closed one prints
    // as the Z closing. Counted cash, difference and count text are null when absent. SAYILDI is 1
    // only when a counted amount exists, which gives the template one field to test.
    const bool closed = !v.acik();
    row->addRow({closed ? QStringLiteral("KASA KAPANIŞ (Z)") : QStringLiteral("X RAPORU"), v.kasaNo, v.acilis, v.acan,
                 closed ? QVariant(v.kapanis) : QVariant(), closed ? QVariant(v.kapatan) : QVariant(),
                 amount(v.acilisTutari), amount(v.nakitSatis), amount(v.nakitIade), amount(v.paraGiris),
                 amount(v.paraCikis), amount(v.beklenen()), amount(v.kartSatis), amount(v.kartIade),
                 amount(v.kartToplami()), v.sayilan ? amount(*v.sayilan) : QVariant(),
                 v.fark() ? amount(*v.fark()) : QVariant(), v.sayim.isEmpty() ? QVariant() : QVariant(v.sayim),
                 v.sayilan ? QVariant(1) : QVariant()});
    return row;
}

} // namespace

// When the template file is missing, only a warning is shown and nothing is bound or printed.
// Otherwise the company and the shift row are bound before the template is loaded. Yazici prints;
// any other choice previews.
void kapanisYazdir(AppContext &context, const Vardiya &vardiya, KapanisCiktisi cikti, QWidget *parent)
{
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(context);
    const QString path = rapor.templatePath(kTemplate);
    if (!QFileInfo(path).isFile()) {
        messages::warning(parent,
                          QStringLiteral("Rapor şablonu bulunamadı:\n%1\n\nŞablon dosyası program klasörünün "
                                         "Rapor klasöründe olmalıdır.")
                              .arg(QDir::toNativeSeparators(path)));
        return;
    }
    rapor.bindCompany();
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), kapanisSatiri(vardiya));
    rapor.frxReport.loadFromFile(path);
    if (cikti == KapanisCiktisi::Yazici)
        rapor.frxReport.print(parent);
    else
        rapor.frxReport.preview(parent);
}

// The whole dialog uses a font 3 points larger. A closing adds the count column and confirm and
// cancel buttons. X gets a single "Kapat" button on F3 as its close button. Both modes share
// "Yazdır" on F5.
TFrm_Kasa_Kapanis::TFrm_Kasa_Kapanis(AppContext &context, Mod mod, const Vardiya &vardiya, QWidget *parent)
    : KeyedDialog(parent, mod == Mod::Kapanis ? QStringLiteral("Kasa Kapanış") : QStringLiteral("X Raporu"),
                  {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
    , m_mod(mod)
    , m_vardiya(vardiya)
{
    QFont large = font();
    large.setPointSize(large.pointSize() + 3);
    setFont(large);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("Kasa %1 - açılış %2, %3")
                                  .arg(vardiya.kasaNo)
                                  .arg(vardiya.acilis.toString(QStringLiteral("dd.MM.yyyy HH:mm")), vardiya.acan),
                              2));
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildFigures());
    if (mod == Mod::Kapanis)
        columns->addWidget(buildCount());
    layout->addLayout(columns);
    auto *bottom = new QHBoxLayout;
    bt_yazdir = keyButton(QStringLiteral("Yazdır"), Qt::Key_F5);
    bottom->addWidget(bt_yazdir);
    bottom->addStretch();
    if (mod == Mod::Kapanis) {
        bottom->addLayout(confirmRow());
        bt_tamam = confirmButton();
        bt_iptal = cancelButton();
        connectAction(bt_tamam, &QPushButton::clicked, this, [this] { Tamam(); });
        connect(bt_iptal, &QPushButton::clicked, this, [this] { done(Rejected); });
    } else {
        bt_iptal = keyButton(QStringLiteral("Kapat"), Qt::Key_F3);
        bottom->addWidget(bt_iptal);
        setCloseButton(bt_iptal);
    }
    layout->addLayout(bottom);
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });
    // Fills the fields from the shift passed in. ed_sayilan exists only in a closing, so X leaves
    // focus where the dialog puts it.
    showFigures();
    if (ed_sayilan)
        ed_sayilan->setFocus();
}

QWidget *TFrm_Kasa_Kapanis::buildFigures()
{
    auto *box = new QGroupBox(QStringLiteral("Vardiya"), this);
    auto *form = new QFormLayout(box);
    ed_acilis = figureField(box);
    ed_nakit_satis = figureField(box);
    ed_nakit_iade = figureField(box);
    ed_para_giris = figureField(box);
    ed_para_cikis = figureField(box);
    ed_beklenen = figureField(box, true);
    // The expected cash is the amount the drawer count is checked against, so it gets a red
    // background and the large font.
    ed_beklenen->setStyleSheet(QStringLiteral("QLineEdit { background: #d00000; color: white; }"));
    ed_kart_toplam = figureField(box);
    form->addRow(QStringLiteral("Açılış Tutarı :"), ed_acilis);
    form->addRow(QStringLiteral("Nakit Satış :"), ed_nakit_satis);
    form->addRow(QStringLiteral("Nakit İade :"), ed_nakit_iade);
    form->addRow(QStringLiteral("Para Giriş :"), ed_para_giris);
    form->addRow(QStringLiteral("Para Çıkış :"), ed_para_cikis);
    form->addRow(QStringLiteral("Beklenen Nakit :"), ed_beklenen);
    form->addRow(QStringLiteral("Kart Toplamı :"), ed_kart_toplam);
    if (m_mod == Mod::Kapanis) {
        // The only editable figure. Each text change recomputes the difference through
        // countedChanged.
        ed_sayilan = paraAlani(box);
        QFont font = ed_sayilan->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 6);
        ed_sayilan->setFont(font);
        ed_fark = figureField(box, true);
        connect(ed_sayilan, &QLineEdit::textChanged, this, &TFrm_Kasa_Kapanis::countedChanged);
        form->addRow(QStringLiteral("Sayılan Nakit :"), ed_sayilan);
        form->addRow(QStringLiteral("Fark :"), ed_fark);
    }
    return box;
}

// Lays out one spin box per kupurler() entry in columns of 7. Entry i goes to row i % 7, with its
// label in column (i / 7) * 2 and its box beside it. For example, entry 9 lands in row 2, label in
// column 2 and box in column 3.
QWidget *TFrm_Kasa_Kapanis::buildCount()
{
    auto *box = new QGroupBox(QStringLiteral("Küpür Sayımı (isteğe bağlı)"), this);
    auto *grid = new QGridLayout(box);
    const QList<Kupur> &all = kupurler();
    // Notes on the left, coins on the right, seven rows at most: the window fits a till's screen.
    const int rows = 7;
    for (int i = 0; i < all.size(); ++i) {
        auto *count = new QSpinBox(box);
        count->setRange(0, 99999);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setMinimumWidth(90);
        // Any change to one count recomputes the whole total in countChanged.
        connect(count, &QSpinBox::valueChanged, this, &TFrm_Kasa_Kapanis::countChanged);
        grid->addWidget(new QLabel(all.at(i).ad + QStringLiteral(" x"), box), i % rows, (i / rows) * 2, Qt::AlignRight);
        grid->addWidget(count, i % rows, (i / rows) * 2 + 1);
        sb_adetler << count;
    }
    return box;
}

// Throws AppError when the till has no open shift, and, for a closing only, when its basket still
// holds a sale. The figures are read once here; the closing reads them again when it closes.
void TFrm_Kasa_Kapanis::Ac(AppContext &context, Mod mod, QWidget *parent)
{
    const std::optional<Vardiya> vardiya = acikVardiyaRakamlari(context.dm->Tr_List, context.db.kasaNo);
    if (!vardiya)
        throw AppError(vardiyaMesaji::acikYok);
    if (mod == Mod::Kapanis && sepetteSatisVar(context.dm->Tr_List, context.db.kasaNo))
        throw AppError(vardiyaMesaji::sepetDolu);
    TFrm_Kasa_Kapanis window(context, mod, *vardiya, parent);
    window.exec();
}

// Expected cash and card total are derived by Vardiya from the stored figures. This is called
// again after closing so the window shows the figures summed again at close.
void TFrm_Kasa_Kapanis::showFigures()
{
    ed_acilis->setText(money(m_vardiya.acilisTutari));
    ed_nakit_satis->setText(money(m_vardiya.nakitSatis));
    ed_nakit_iade->setText(money(m_vardiya.nakitIade));
    ed_para_giris->setText(money(m_vardiya.paraGiris));
    ed_para_cikis->setText(money(m_vardiya.paraCikis));
    ed_beklenen->setText(money(m_vardiya.beklenen()));
    ed_kart_toplam->setText(money(m_vardiya.kartToplami()));
}

// Counts in sb_adetler order, which is kupurler() order. The list is empty in X, where no spin
// boxes exist.
QList<int> TFrm_Kasa_Kapanis::counts() const
{
    QList<int> result;
    for (const QSpinBox *count : sb_adetler)
        result << count->value();
    return result;
}

void TFrm_Kasa_Kapanis::countChanged()
{
    // A count made fills the counted cash, which then follows the count only.
    const QList<int> made = counts();
    // The field becomes editable again once every count is back to zero, but it keeps the last
    // total until someone types over it.
    const bool counting = std::any_of(made.cbegin(), made.cend(), [](int n) { return n > 0; });
    ed_sayilan->setReadOnly(counting);
    if (counting)
        ed_sayilan->setValue(sayimToplami(made));
}

// An empty or unreadable counted field gives no difference and the default colour. For example,
// with 1,250.00 expected, typing 1,200.00 shows -50.00 in red and 1,300.00 shows 50.00 in green.
void TFrm_Kasa_Kapanis::countedChanged()
{
    const auto counted = ed_sayilan->value();
    const std::optional<Decimal> fark
        = counted ? std::optional<Decimal>(*counted - m_vardiya.beklenen()) : std::nullopt;
    ed_fark->setText(fark ? money(*fark) : QString());
    // Short in red, over in green: the cashier sees at a glance which way the drawer is off.
    const QString colour = !fark || fark->isZero() ? QString()
        : fark->isNegative()                       ? QStringLiteral("#c00000")
                                                   : QStringLiteral("#007000");
    ed_fark->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("QLineEdit { color: %1; }").arg(colour));
}

// A counted amount is required, otherwise AppError is thrown and nothing is closed. A read-only
// counted field means the total came from the count, so only then is the count's text stored with
// the shift.
void TFrm_Kasa_Kapanis::Tamam()
{
    const auto counted = ed_sayilan->value();
    if (!counted)
        throw AppError(vardiyaMesaji::sayiDegil(QStringLiteral("Sayılan nakit")));
    const QList<int> made = counts();
    m_vardiya = vardiyaKapat(*m_ctx.dm, m_ctx.db.kasaNo, m_ctx.dmFirma->currentUserFullName(), *counted,
                             ed_sayilan->isReadOnly() ? sayimMetni(made) : QString());
    // m_vardiya now holds what vardiyaKapat returned, so the figures and the difference are shown
    // again against the expected cash as summed at close.
    showFigures();
    countedChanged();
    // The shift is closed whatever happens to its paper: a printer failure is reported
    // by the engine and the window closes.
    runAction(this, [this] { kapanisYazdir(m_ctx, m_vardiya, KapanisCiktisi::Yazici, this); });
    accept();
}

void TFrm_Kasa_Kapanis::Yazdir()
{
    // What the window shows, with the count typed so far on a closing.
    Vardiya shown = m_vardiya;
    // Applies only while the shift is still open, since a closed one already carries its counted
    // amount. In X ed_sayilan is null and the shift prints as loaded. An empty field leaves
    // sayilan unset, so the report shows no counted cash or difference.
    if (ed_sayilan && !shown.sayilan) {
        shown.sayilan = ed_sayilan->value();
        shown.sayim = ed_sayilan->isReadOnly() ? sayimMetni(counts()) : QString();
    }
    kapanisYazdir(m_ctx, shown, KapanisCiktisi::Onizleme, this);
    // Without a window manager (a kiosk till) nobody gives the keyboard back to this
    // window when the preview closes, and F2 would go nowhere.
    activateWindow();
    if (ed_sayilan)
        ed_sayilan->setFocus();
}

} // namespace kasiva
