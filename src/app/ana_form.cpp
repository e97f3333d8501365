#include "ana_form.h"

#include "app_context.h"
#include "app_events.h"
#include "ayarlar.h"
#include "barkod_yazdir.h"
#include "basket.h"
#include "cekmece.h"
#include "cikti_tasarla.h"
#include "coklu_gunceleme.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "envanter.h"
#include "firma.h"
#include "fis_yazdir.h"
#include "fiyat_guncelle.h"
#include "formats.h"
#include "gun_sonu.h"
#include "islem_kaydi_listesi.h"
#include "kasa_acilis.h"
#include "kasa_baglantisi.h"
#include "kasa_kapanis.h"
#include "kasa_kapanislari.h"
#include "kategori.h"
#include "kullanici.h"
#include "kur.h"
#include "messages.h"
#include "ozel_barkod.h"
#include "para_giris_cikis.h"
#include "rapor_islem.h"
#include "raporlar.h"
#include "satis_ekrani.h"
#include "shareket_liste.h"
#include "single_instance.h"
#include "stok_liste.h"
#include "stok_sec.h"
#include "urun_butonlari.h"
#include "user_action.h"
#include "yedekle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace kasiva {

namespace {

// The back office's picker adds to the till's basket, as a scan would.
SecimHedefi pickerTarget(Basket &basket)
{
    return {[&basket](const Dataset &urun, const Decimal &miktar) {
                const BasketProduct product = BasketProduct::fromRow(urun);
                basket.addLine(product, QVariant::fromValue(miktar), product.salePrice);
            },
            basket.undo()};
}

const char *const kCommandProperty = "kasivaKomut";
const char *const kWiredProperty = "kasivaBagli";

// Commands that only an administrator may run: wiring one puts the check before its window.
const QStringList kGuarded {QStringLiteral("Ürün Tanımları"),
                            QStringLiteral("Ürün Hareketler"),
                            QStringLiteral("Ürün Mevcut Listesi"),
                            QStringLiteral("Barkod Yazdır"),
                            QStringLiteral("Ürün Hızlı Güncelleme"),
                            QStringLiteral("Hızlı Fiyat Değişiklik"),
                            QStringLiteral("Gün Sonu Özet Rapor"),
                            QStringLiteral("Günlük Satış Raporu"),
                            QStringLiteral("Günlük Satış Raporu Detaylı"),
                            QStringLiteral("Ayarlar"),
                            QStringLiteral("Kullanıcı Tanımları"),
                            QStringLiteral("Şirketim"),
                            QStringLiteral("Yedekle"),
                            QStringLiteral("Geri Yükle"),
                            QStringLiteral("Çekmeceyi Aç"),
                            QStringLiteral("Kasa Kapanışları"),
                            QStringLiteral("İşlem Kaydı")};

} // namespace

TFrm_Ana_Form::TFrm_Ana_Form(AppContext &context, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint)
    , m_ctx(context)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Velmo Yazılım - Kasiva 1.0.4"));
    formats::applyProcessFormats();
    placeOnWorkArea();
    buildCommandBar();

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_satis = new SatisEkrani(m_ctx, central);
    m_satis->setFixedWidth(686);
    row->addWidget(m_satis);
    m_buttons = new UrunButonlari(m_ctx, central);
    row->addWidget(m_buttons, 1);
    setCentralWidget(central);
    // UrunEkle runs its work through the till's error boundary itself.
    connect(m_buttons, &UrunButonlari::urun_tiklandi, m_satis, &SatisEkrani::UrunEkle);
    wireCommands();
    m_satis->setUrunSecici([this] { TFrm_Stok_Sec::Ac(m_ctx, pickerTarget(Basket::of(m_ctx)), this); });
    // Keys reach the window before the focused control.
    qApp->installEventFilter(this);
}

TFrm_Ana_Form::~TFrm_Ana_Form()
{
    qApp->removeEventFilter(this);
}

void TFrm_Ana_Form::placeOnWorkArea()
{
    if (const QScreen *screen = QApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

void TFrm_Ana_Form::buildCommandBar()
{
    m_bar = new QToolBar(this);
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    m_bar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_bar->setIconSize(QSize(24, 24));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_bar->setFixedHeight(49);
    addToolBar(Qt::TopToolBarArea, m_bar);
    m_bar->toggleViewAction()->setEnabled(false);

    addMenu(QStringLiteral("Ürünler"),
            {QStringLiteral("Ürün Tanımları"), QStringLiteral("Ürün Hareketler"), QStringLiteral("Ürün Mevcut Listesi"),
             QStringLiteral("Barkod Yazdır"), QStringLiteral("Ürün Hızlı Güncelleme"),
             QStringLiteral("Hızlı Fiyat Değişiklik")},
            false);
    addMenu(QStringLiteral("Rapor"),
            {QStringLiteral("Gün Sonu Özet Rapor"), QStringLiteral("Günlük Satış Raporu"),
             QStringLiteral("Günlük Satış Raporu Detaylı")},
            true);
    addCommand(QStringLiteral("Ayarlar"), true);
    addMenu(QStringLiteral("Tanımlar"),
            {QStringLiteral("Kategori Tanımları"), QStringLiteral("Özel Barkod Tanımları"),
             QStringLiteral("Günlük Kur Girişi"), QStringLiteral("Çıktı Tasarla"), QString(),
             QStringLiteral("Kullanıcı Tanımları"), QStringLiteral("Şirketim"), QString(), QStringLiteral("Yedekle"),
             QStringLiteral("Geri Yükle")},
            false);
    // The shift of this till: the cashier opens and closes it; the drawer without a sale,
    // the closed shifts and the record of voids are the administrator's.
    addMenu(QStringLiteral("Kasa"),
            {QStringLiteral("Kasa Açılış"), QStringLiteral("Para Giriş / Çıkış"), QStringLiteral("X Raporu"),
             QStringLiteral("Kasa Kapanış"), QString(), QStringLiteral("Çekmeceyi Aç"), QString(),
             QStringLiteral("Kasa Kapanışları"), QStringLiteral("İşlem Kaydı")},
            true);
    // Open to every cashier: a receipt the printer lost is printed again at the till.
    addCommand(QStringLiteral("Son Fişi Yazdır"), true);
    auto *spacer = new QWidget(m_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bar->addWidget(spacer);
    addCommand(QStringLiteral("Programdan Çıkış"), true)->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

QMenu *TFrm_Ana_Form::addMenu(const QString &caption, const QStringList &items, bool startsGroup)
{
    if (startsGroup)
        m_bar->addSeparator();
    auto *menu = new QMenu(caption, this);
    for (const QString &item : items) {
        if (item.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item);
        action->setProperty(kCommandProperty, item);
    }
    auto *button = new QToolButton(m_bar);
    button->setText(caption);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Clicking the button itself opens its menu at the mouse.
    connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    m_bar->addWidget(button);
    return menu;
}

QAction *TFrm_Ana_Form::addCommand(const QString &caption, bool startsGroup)
{
    if (startsGroup)
        m_bar->addSeparator();
    QAction *action = m_bar->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), caption);
    action->setProperty(kCommandProperty, caption);
    return action;
}

QAction *TFrm_Ana_Form::command(const QString &caption) const
{
    for (QAction *action : findChildren<QAction *>()) {
        if (action->property(kCommandProperty).toString() == caption)
            return action;
    }
    return nullptr;
}

void TFrm_Ana_Form::wireCommands()
{
    wireCommand(QStringLiteral("Özel Barkod Tanımları"), [this] {
        TFrm_Ozel_Barkod window(m_ctx, this);
        window.exec();
    });
    // Not guarded and not modal: every click opens a window of its own.
    wireCommand(QStringLiteral("Günlük Kur Girişi"), [this] {
        auto *window = new TFrm_Kur(m_ctx, nullptr, this);
        window->show();
    });
    wireCommand(QStringLiteral("Ayarlar"), [this] {
        TFrm_Ayarlar window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Kullanıcı Tanımları"), [this] {
        TFrm_Kullanici window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Şirketim"), [this] {
        TFrm_Firma window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Yedekle"), [this] { Yedekle(m_ctx, this); });
    // A restore closes the company database under every window: the program ends, the user logs in again.
    wireCommand(QStringLiteral("Geri Yükle"), [this] {
        if (GeriYukle(m_ctx, this))
            Kapat();
    });
    // The sale screen's group and product buttons follow the groups, saved or not.
    wireCommand(QStringLiteral("Kategori Tanımları"), [this] {
        TFrm_Kategori window(m_ctx, this);
        window.exec();
        GrupStokGuncel();
    });
    // At most one product list, on top of the till; closing it after a saved card or group
    // window rebuilds the till's buttons.
    wireCommand(QStringLiteral("Ürün Tanımları"), [this] {
        SingleInstance<TFrm_Stok_Liste>::open(
            m_ctx, [this] { GrupStokGuncel(); }, this);
    });
    // At most one label window, on top of the till; it takes no arguments.
    wireCommand(QStringLiteral("Barkod Yazdır"), [this] { SingleInstance<TFrm_Barkod_Yazdir>::open(m_ctx, this); });
    wireCommand(QStringLiteral("Gün Sonu Özet Rapor"), [this] {
        TFrm_Gun_Sonu window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Günlük Satış Raporu"), [this] {
        TFrm_Rapor_Islem window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Günlük Satış Raporu Detaylı"), [this] {
        TFrm_Raporlar window(m_ctx, TFrm_Raporlar::kDetayliSatis, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Çıktı Tasarla"), [this] {
        TFrm_Cikti_Tasarla window(m_ctx, TFrm_Cikti_Tasarla::Mod::Rapor, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Hızlı Fiyat Değişiklik"),
                [this] { SingleInstance<TFrm_Fiyat_Guncelle>::open(m_ctx, this); });
    wireCommand(QStringLiteral("Ürün Hareketler"), [this] { SingleInstance<TFrm_Stok_Hareket>::open(m_ctx, this); });
    wireCommand(QStringLiteral("Ürün Mevcut Listesi"), [this] { SingleInstance<TFrm_Envanter>::open(m_ctx, this); });
    wireCommand(QStringLiteral("Ürün Hızlı Güncelleme"), [this] {
        SingleInstance<TFrm_Coklu_Gunceleme>::open(
            m_ctx, [this] { GrupStokGuncel(); }, this);
    });
    // The till's shift: opened with the float, cash in and out, X so far, closed with the count.
    wireCommand(QStringLiteral("Kasa Açılış"), [this] {
        TFrm_Kasa_Acilis window(m_ctx, this);
        window.exec();
        Q_EMIT m_ctx.events.shiftChanged();
    });
    wireCommand(QStringLiteral("Para Giriş / Çıkış"), [this] { TFrm_Para_Giris_Cikis::Ac(m_ctx, this); });
    wireCommand(QStringLiteral("X Raporu"),
                [this] { TFrm_Kasa_Kapanis::Ac(m_ctx, TFrm_Kasa_Kapanis::Mod::XRaporu, this); });
    wireCommand(QStringLiteral("Kasa Kapanış"), [this] {
        TFrm_Kasa_Kapanis::Ac(m_ctx, TFrm_Kasa_Kapanis::Mod::Kapanis, this);
        Q_EMIT m_ctx.events.shiftChanged();
    });
    wireCommand(QStringLiteral("Kasa Kapanışları"), [this] {
        TFrm_Kasa_Kapanislari window(m_ctx, this);
        window.exec();
    });
    wireCommand(QStringLiteral("Çekmeceyi Aç"), [this] { cekmeceKomutu(m_ctx, this); });
    // Opens on today's records; at most one, not modal.
    wireCommand(QStringLiteral("İşlem Kaydı"), [this] {
        SingleInstance<TFrm_Islem_Kaydi>::openPrepared([](TFrm_Islem_Kaydi &window) { window.Sorgula(); }, m_ctx, this);
    });
    wireCommand(QStringLiteral("Son Fişi Yazdır"), [this] { sonFisiYazdir(m_ctx, this); });
    wireCommand(QStringLiteral("Programdan Çıkış"), [this] { Programdan_Cikis(); });
    // A command whose window is not there yet gives no sign when clicked: it stays disabled.
    for (QAction *action : findChildren<QAction *>()) {
        if (!action->property(kCommandProperty).isNull() && !action->property(kWiredProperty).toBool())
            action->setEnabled(false);
    }
}

void TFrm_Ana_Form::wireCommand(const QString &caption, std::function<void()> action)
{
    const bool adminOnly = kGuarded.contains(caption);
    QAction *bar = command(caption);
    bar->setProperty(kWiredProperty, true);
    connect(bar, &QAction::triggered, this, [this, adminOnly, caption, action = std::move(action)] {
        // The right is read from the current user record at every click.
        if (adminOnly && !m_ctx.dmFirma->isAdministrator()) {
            messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
            return;
        }
        if (!KasaBaglantisi::of(m_ctx).sunucuGerekenKomut(this, caption))
            return;
        // The till's own commands (those its local copy answers) run as the till's actions.
        runAction(KasaBaglantisi::yereldeCalisir(caption) ? static_cast<QWidget *>(m_satis) : this, action);
    });
}

void TFrm_Ana_Form::prepare()
{
    m_satis->prepare();
    GrupStokGuncel();
    // A till on a server keeps its local copy and sends what an earlier run could not.
    KasaBaglantisi::of(m_ctx).baslat();
    m_prepared = true;
}

void TFrm_Ana_Form::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_prepared)
        return;
    // Shown without the login's preparation: a window that cannot be prepared does
    // not stay open half-made.
    if (!runAction(this, [this] { prepare(); }))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrm_Ana_Form::GrupStokGuncel()
{
    m_buttons->GrupStokGuncel();
}

void TFrm_Ana_Form::Programdan_Cikis()
{
    if (!messages::question(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"), QStringLiteral("Bilgi"),
                            messages::Kind::Information))
        return;
    Kapat();
}

void TFrm_Ana_Form::Kapat()
{
    // Windows still open give up their unsaved edits first: disconnecting would
    // commit them. The basket lines are committed already and stay for the next start.
    bool modalOpen = false;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible())
            continue;
        modalOpen = modalOpen || window->isModal();
        window->close();
        // A dialog whose close was refused still ends its modal loop this way.
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    // A modal window runs its loop inside the frame of the command that opened it, and
    // that frame owns it (many live on its stack): the rest waits until the loop has
    // ended and the frame has unwound and destroyed the window.
    if (modalOpen && ++m_closingRounds < kClosingRounds) {
        QMetaObject::invokeMethod(this, &TFrm_Ana_Form::Kapat, Qt::QueuedConnection);
        return;
    }
    for (QWidget *window : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (window->isModal() && window->isVisible())
            continue;
        if (window->isWindow())
            delete window;
    }
    m_ctx.dm->IBDatabase.close();
    close();
}

void TFrm_Ana_Form::closeEvent(QCloseEvent *event)
{
    // The till's own closing step: it runs also while the till sells from its local copy.
    runAction(m_satis, [this] { m_satis->closingStep(); });
    QMainWindow::closeEvent(event);
}

bool TFrm_Ana_Form::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease)
        m_handledKey = nullptr;
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // A key the focused control leaves unused travels on to its parents as the same
    // event; it is handled once, where it arrived first, even when a window opened by it
    // has moved the focus meanwhile.
    if (event == m_handledKey && m_keyReceiver && widget != m_keyReceiver && widget->isAncestorOf(m_keyReceiver))
        return false;
    m_handledKey = event;
    m_keyReceiver = widget;
    return handleSaleKey(static_cast<QKeyEvent *>(event));
}

bool TFrm_Ana_Form::handleSaleKey(const QKeyEvent *key)
{
    SatisEkrani &s = *m_satis;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const int code = key->key();
    const auto press = [](QPushButton *button) {
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    };
    // The order matters: the Ctrl combinations first, then the plain keys whatever is held.
    if (ctrl && code == Qt::Key_F10 && press(s.bt_beklet))
        return true;
    if (ctrl && code == Qt::Key_F11 && press(s.bt_bekleyen))
        return true;
    switch (code) {
    case Qt::Key_F5:
        s.focusBarcode();
        return false;
    case Qt::Key_F6:
        s.focusQuantity();
        return false;
    case Qt::Key_F10:
        return press(s.bt_urun_sec);
    case Qt::Key_F7:
        press(s.bt_urun_iade);
        return false;
    case Qt::Key_F8:
        press(s.bt_fiyat);
        return false;
    case Qt::Key_F12:
        return press(s.bt_miktar);
    case Qt::Key_F9:
        press(s.bt_urun_iptal);
        return false;
    case Qt::Key_F11:
        return press(s.bt_fiyat_gor);
    case Qt::Key_F2:
        press(s.bt_nakit);
        return false;
    case Qt::Key_F3:
        press(s.bt_satis_iptal);
        return false;
    case Qt::Key_F4:
        press(s.bt_kredi_karti);
        return false;
    default:
        return false;
    }
}

} // namespace kasiva
