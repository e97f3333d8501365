/*
 * The till's sale screen: it builds the user, till, receipt and date strip, the barcode, quantity
 * and total boxes, the return, shift and connection banners, the basket grid and the payment bar,
 * and keeps them in step with the basket's signals. Every button and the Enter key in the barcode
 * box run their command through act, which uses the basket's undo and then refreshes the buttons.
 * A scan first checks the special-barcode definitions, then the product table by barcode, and
 * hands the product to Basket::addLine. prepare must run before the first scan: it fills the clock
 * and prepares the basket, and closingStep stops the clock and closes the basket. Which buttons
 * are enabled always follows whether the basket has lines.
 */
#include "satis_ekrani.h"

#include "app_context.h"
#include "app_events.h"
#include "barkod_cozum.h"
#include "barkod_okut.h"
#include "basket.h"
#include "bekleyen.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "fiyat_giris.h"
#include "formats.h"
#include "kasa_baglantisi.h"
#include "messages.h"
#include "miktar_giris.h"
#include "number_edit.h"
#include "number_format.h"
#include "odeme_kkarti.h"
#include "opaque_paint.h"
#include "satis_onay.h"
#include "turkish_text.h"
#include "user_action.h"
#include "vardiya.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The columns a line needs, not the product's picture: a scan reads no BLOB.
const QString kProductColumns = QStringLiteral("SELECT ID, SATIS_FIYAT, STOK_ADI, BIRIM, BARKOD FROM STOK ");
// Both product queries take their key in parameter P1 and read the same five columns, so
// BasketProduct::fromRow works on either of them.
const QString kProductByBarcode = kProductColumns + QStringLiteral("WHERE BARKOD=:P1");
const QString kProductById = kProductColumns + QStringLiteral("WHERE ID=:P1");
// STOK.BARKOD is VARCHAR(30): a longer text (two codes run together) is no stored barcode.
constexpr int kBarcodeLength = 30;

// The font is copied from the label's own default before bolding, so the caption keeps the
// widget's normal size.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Tbl_TmpSatis is bound to the basket's own dataset, not a copy. Both product queries run in the
// Tr_List transaction of the data module.
SatisEkrani::SatisEkrani(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , Tbl_TmpSatis(Basket::of(context).Tbl_TmpSatis)
    , Tbl_Stok(&context.dm->Tr_List, kProductByBarcode)
    , Tbl_Stok_Id(&context.dm->Tr_List, kProductById)
    , m_ctx(context)
    , m_basket(Basket::of(context))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(buildInfoStrip());
    layout->addWidget(buildEntryArea());
    // Hidden until showDirection receives direction 1, which is return mode.
    lb_iade = new QLabel(QStringLiteral("ÜRÜN İADE İŞLEMİ"), this);
    lb_iade->setAlignment(Qt::AlignCenter);
    lb_iade->setStyleSheet(QStringLiteral("background: #d00000; color: white; font-weight: bold; padding: 4px;"));
    lb_iade->hide();
    layout->addWidget(lb_iade);
    // Shown or hidden only by showShift, which checks whether this till has an open shift.
    lb_vardiya
        = new QLabel(QStringLiteral("KASA AÇILMADI: satış için \"Kasa\" menüsünden \"Kasa Açılış\" yapın."), this);
    lb_vardiya->setAlignment(Qt::AlignCenter);
    lb_vardiya->setStyleSheet(QStringLiteral("background: #ffb000; color: black; font-weight: bold; padding: 4px;"));
    lb_vardiya->hide();
    layout->addWidget(lb_vardiya);
    markTillWindow(this);
    lb_baglanti = new QLabel(this);
    lb_baglanti->setObjectName(QStringLiteral("lb_baglanti"));
    lb_baglanti->setAlignment(Qt::AlignCenter);
    lb_baglanti->setWordWrap(true);
    lb_baglanti->hide();
    layout->addWidget(lb_baglanti);
    // Stretch factor 1 gives the basket grid all the height the strips and bars leave free.
    layout->addWidget(buildBasketArea(), 1);
    layout->addWidget(buildBottomBar());

    connect(&m_clock, &QTimer::timeout, this, &SatisEkrani::tick);
    // The grid's column formatters and the quantity box read the format when they draw, so a
    // settings change only needs a reformat, a repaint and a fresh total.
    connect(m_ctx.dm, &TFrm_DataModule::formatsChanged, this, [this] {
        Ed_Miktar->reformat();
        grid->viewport()->update();
        showBasket();
    });
    connect(&m_basket, &Basket::changed, this, &SatisEkrani::showBasket);
    connect(&m_basket, &Basket::directionChanged, this, &SatisEkrani::showDirection);
    // The receipt number label takes the basket's text as it is, with no formatting of its own.
    connect(&m_basket, &Basket::receiptNumberChanged, lb_fisno, &QLabel::setText);
    connect(&m_ctx.events, &AppEvents::shiftChanged, this, &SatisEkrani::showShift);
    connect(&KasaBaglantisi::of(m_ctx), &KasaBaglantisi::durumDegisti, this, &SatisEkrani::showConnection);
    // Opening, scrolling or closing the line dataset can change whether there are lines, so each
    // of these events refreshes the buttons.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterScroll, &Dataset::afterClose})
        connect(&Tbl_TmpSatis, signal, this, &SatisEkrani::refreshButtons);
    // The first display may run while the line dataset is still closed; showBasket then shows a
    // footer sum of zero.
    showBasket();
}

// The buttons are refreshed once runAction returns, because the command may have added, removed or
// parked lines.
void SatisEkrani::act(const std::function<void()> &action)
{
    // A server gone away is said by the status line, not by a message at every scan.
    runAction(this, action, m_basket.undo(), true);
    refreshButtons();
}

// This turns a parameterless member command into a click handler, so every button wired this way
// goes through act.
void SatisEkrani::connectButton(QPushButton *button, void (SatisEkrani::*command)())
{
    connect(button, &QPushButton::clicked, this, [this, command] { act([this, command] { (this->*command)(); }); });
}

QPushButton *SatisEkrani::makeButton(const QString &name, const QString &key)
{
    // The caption goes on the first line and the shortcut key in brackets on the second.
    auto *button = new QPushButton(name + u'\n' + key, this);
    // The barcode box keeps the focus: buttons are pressed by mouse, touch or their key.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(48);
    return button;
}

QWidget *SatisEkrani::buildInfoStrip()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    // The user name is read once, from the current row of the users table if that table is open;
    // otherwise the label stays empty.
    lb_kullanici = new QLabel(m_ctx.dmFirma->Tbl_Kullanicilar.isOpen()
                                  ? m_ctx.dmFirma->Tbl_Kullanicilar.value(QStringLiteral("KULLANICI_ADI")).toString()
                                  : QString(),
                              strip);
    lb_fisno = new QLabel(strip);
    lb_tarih = new QLabel(QStringLiteral("..."), strip);
    lb_saat = new QLabel(QStringLiteral("..."), strip);
    row->addWidget(caption(QStringLiteral("KULLANICI :"), strip));
    row->addWidget(lb_kullanici);
    row->addStretch();
    // The till number comes from the database settings and does not change while the screen
    // exists.
    lb_kasa = new QLabel(QString::number(m_ctx.db.kasaNo), strip);
    row->addWidget(caption(QStringLiteral("KASA :"), strip));
    row->addWidget(lb_kasa);
    row->addStretch();
    row->addWidget(caption(QStringLiteral("FİŞ NO :"), strip));
    row->addWidget(lb_fisno);
    row->addStretch();
    row->addWidget(caption(QStringLiteral("TARİH :"), strip));
    row->addWidget(lb_tarih);
    row->addWidget(lb_saat);
    return strip;
}

QWidget *SatisEkrani::buildEntryArea()
{
    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    Ed_Barkod = new QLineEdit(area);
    // The boxes the scanner and the cashier type into: square, with a border that shows
    // which one has the focus. They cover their whole area, so what they show is
    // repainted alone at every scan, with nothing beneath it.
    const QString entryBox
        = QStringLiteral("QLineEdit { background: palette(base); border: 2px solid palette(mid); padding: 0 2px; }"
                         "QLineEdit:focus { border-color: palette(highlight); }");
    QFont bold = Ed_Barkod->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    Ed_Barkod->setFont(bold);
    // With click focus only, Tab never lands here; the code gives it focus through focusBarcode
    // after each command.
    Ed_Barkod->setFocusPolicy(Qt::ClickFocus);
    typeCapitals(Ed_Barkod);
    // A scan arrives as text followed by Enter, and that Enter runs scan through the same error
    // boundary as the buttons.
    connect(Ed_Barkod, &QLineEdit::returnPressed, this, [this] { act([this] { scan(); }); });

    Ed_Miktar = new NumberEdit(area);
    Ed_Miktar->setFont(bold);
    // The pattern is a lambda, so the box follows the current quantity decimals rather than those
    // in force at construction.
    Ed_Miktar->setPattern([this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; });
    // The box starts at quantity 1 with no decimals. finishScan puts it back to this value after
    // each scanned line.
    Ed_Miktar->setValue(Decimal(1, 0));
    // Enter ends the quantity: the next scan goes into the barcode box, not onto the quantity.
    connect(Ed_Miktar, &QLineEdit::returnPressed, this, &SatisEkrani::focusBarcode);
    // The cast gives both entries of the initializer list the same QLineEdit pointer type.
    for (QLineEdit *box : {Ed_Barkod, static_cast<QLineEdit *>(Ed_Miktar)}) {
        box->setStyleSheet(entryBox);
        paintsWholeArea(box);
    }

    // A read-only display of the basket's gross total, written by showBasket. It never takes the
    // focus.
    Ed_Toplam = new QLineEdit(area);
    Ed_Toplam->setReadOnly(true);
    Ed_Toplam->setFocusPolicy(Qt::NoFocus);
    Ed_Toplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ed_Toplam->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd6d6; color: #d00000; border: 2px solid "
                                            "#d00000; font-size: 30pt; font-weight: bold; }"));
    // Its square border and background cover it whole: a new total repaints nothing beneath.
    paintsWholeArea(Ed_Toplam);

    bt_urun_sec = makeButton(QStringLiteral("ÜRÜN SEÇ"), QStringLiteral("(F10)"));
    bt_urun_iade = makeButton(QStringLiteral("ÜRÜN İADE"), QStringLiteral("(F7)"));
    connectButton(bt_urun_sec, &SatisEkrani::openPicker);
    // No picker handed over yet: the button gives no false hope.
    bt_urun_sec->setEnabled(false);
    connectButton(bt_urun_iade, &SatisEkrani::toggleReturnMode);

    grid->addWidget(caption(QStringLiteral("BARKOD OKUT : (F5)"), area), 0, 0);
    grid->addWidget(Ed_Barkod, 0, 1);
    grid->addWidget(caption(QStringLiteral("MİKTAR : (F6)"), area), 1, 0);
    grid->addWidget(Ed_Miktar, 1, 1);
    grid->addWidget(bt_urun_sec, 0, 2);
    grid->addWidget(bt_urun_iade, 1, 2);
    // The total spans both entry rows in the last column. Columns 1 and 3 share the spare width in
    // the ratio 2 to 3.
    grid->addWidget(Ed_Toplam, 0, 3, 2, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    return area;
}

QWidget *SatisEkrani::buildBasketArea()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QVBoxLayout;
    bt_urun_iptal = makeButton(QStringLiteral("ÜRÜN İPTAL"), QStringLiteral("(F9)"));
    bt_miktar = makeButton(QStringLiteral("MİKTAR"), QStringLiteral("(F12)"));
    bt_fiyat = makeButton(QStringLiteral("FİYAT"), QStringLiteral("(F8)"));
    bt_fiyat_gor = makeButton(QStringLiteral("FİYAT GÖR"), QStringLiteral("(F11)"));
    for (QPushButton *button : {bt_urun_iptal, bt_miktar, bt_fiyat, bt_fiyat_gor})
        buttons->addWidget(button);
    buttons->addStretch();
    connectButton(bt_urun_iptal, &SatisEkrani::removeCurrentLine);
    // A lambda is used here because openQuantityWindow takes an argument and connectButton accepts
    // only parameterless commands. false opens the window on an existing line.
    connect(bt_miktar, &QPushButton::clicked, this, [this] { act([this] { openQuantityWindow(false); }); });
    connectButton(bt_fiyat, &SatisEkrani::openPriceWindow);
    connectButton(bt_fiyat_gor, &SatisEkrani::openPriceCheck);
    row->addLayout(buttons);

    grid = new DataGrid(area);
    grid->horizontalHeader()->setFixedHeight(25);
    // Both lambdas are called when a cell is painted, so the grid always shows the current
    // decimals.
    const auto quantity = [this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; };
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each entry gives a column, its header, an optional formatter, an alignment and a width. The
    // stock name has no width and takes what the fitted columns leave.
    grid->setDataset(&Tbl_TmpSatis,
                     {{QStringLiteral("STOK_ADI"), QStringLiteral("STOK ADI"), {}},
                      {QStringLiteral("MIKTAR"), QStringLiteral("MİKTAR"), patternText(quantity), right, 90},
                      {QStringLiteral("BIRIM"), QStringLiteral("BİRİM"), {}, Qt::AlignLeft | Qt::AlignVCenter, 60},
                      {QStringLiteral("FIYAT"), QStringLiteral("FİYAT"), patternText(money), right, 100},
                      {QStringLiteral("TUTAR"), QStringLiteral("TUTAR"), patternText(money), right, 110}});
    grid->setFitColumns(true);
    row->addWidget(grid, 1);
    return area;
}

QWidget *SatisEkrani::buildBottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    bt_beklet = makeButton(QStringLiteral("BEKLET"), QStringLiteral("(Ctrl+F10)"));
    bt_bekleyen = makeButton(QStringLiteral("BEKLEYEN"), QStringLiteral("(Ctrl+F11)"));
    bt_nakit = makeButton(QStringLiteral("NAKİT"), QStringLiteral("(F2)"));
    bt_kredi_karti = makeButton(QStringLiteral("KREDİ KARTI"), QStringLiteral("(F4)"));
    bt_satis_iptal = makeButton(QStringLiteral("SATIŞ İPTAL"), QStringLiteral("(F3)"));
    for (QPushButton *button : {bt_beklet, bt_bekleyen, bt_nakit, bt_kredi_karti, bt_satis_iptal})
        row->addWidget(button);
    connectButton(bt_nakit, &SatisEkrani::openCashPayment);
    connectButton(bt_kredi_karti, &SatisEkrani::openCardPayment);
    connectButton(bt_beklet, &SatisEkrani::parkSale);
    connectButton(bt_bekleyen, &SatisEkrani::openParkedSales);
    connectButton(bt_satis_iptal, &SatisEkrani::cancelSale);
    return bar;
}

int SatisEkrani::saleDirection() const
{
    return m_basket.direction();
}

// tick runs before the basket is prepared, so the basket already has a clock time. After that the
// timer calls tick every 1000 ms.
void SatisEkrani::prepare()
{
    focusBarcode();
    // The displays are filled at once, so a scan within the first second has a date and time.
    tick();
    m_basket.prepare();
    m_clock.start(1000);
    showShift();
}

// vardiyaAcikMi reports whether this till has an open shift; the banner shows when it does not.
void SatisEkrani::showShift()
{
    // One indexed row; a till that cannot read it says nothing here, its next action will.
    try {
        lb_vardiya->setVisible(!vardiyaAcikMi(*m_ctx.dm, m_ctx.db.kasaNo));
    } catch (const DbError &) {
        lb_vardiya->hide();
    }
}

// An empty status text hides the banner. A change of connection can make the shift row readable
// again, so the shift banner is rechecked as well.
void SatisEkrani::showConnection()
{
    const KasaBaglantisi &baglanti = KasaBaglantisi::of(m_ctx);
    const QString text = baglanti.durumMetni();
    // Red while nothing can be sold, blue while the till sells from its copy or sends.
    const char *background = baglanti.mod() == KasaBaglantisi::Mod::Kopuk ? "#d00000" : "#1f4e9c";
    lb_baglanti->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 4px;")
                                   .arg(QLatin1String(background)));
    lb_baglanti->setText(text);
    lb_baglanti->setVisible(!text.isEmpty());
    showShift();
}

// Each tick hands the current time to the basket and rewrites the date and time labels.
void SatisEkrani::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_basket.setClock(now);
    lb_tarih->setText(formats::dateText(now.date()));
    lb_saat->setText(formats::timeText(now.time()));
}

void SatisEkrani::focusBarcode()
{
    Ed_Barkod->setFocus();
}

// Selecting all lets the next digits typed replace the quantity instead of adding to it.
void SatisEkrani::focusQuantity()
{
    Ed_Miktar->setFocus();
    Ed_Miktar->selectAll();
}

// An empty box does nothing. A code that is not found is left in the box, since only the addLine
// callback clears it.
void SatisEkrani::scan()
{
    const QString code = Ed_Barkod->text();
    if (code.isEmpty())
        return;
    // The basket is opened before any lookup, so the line has an open dataset to go into.
    m_basket.open();
    // The special-barcode definitions are opened on the first scan and then stay open.
    Dataset &definitions = m_ctx.dm->Tbl_Ozel_Barkod;
    if (!definitions.isOpen())
        definitions.open();
    // A code whose first two characters name a definition is never a plain barcode.
    if (definitions.locate(QStringLiteral("ISARET_KODU"), isaretKodu(code))) {
        scanSpecial(code);
        return;
    }
    const auto product = findProduct(code);
    if (!product) {
        notFound();
        return;
    }
    // The quantity comes from the box, or 1 if the box is empty. The callback clears the boxes and
    // repaints while the line is stored.
    m_basket.addLine(*product, quantityFromBox(), product->salePrice, [this] { finishScanWhileStoring(); });
}

// locate in scan has already moved the definitions to the matching row, and the five fields of the
// definition are read from that row.
bool SatisEkrani::scanSpecial(const QString &code)
{
    const Dataset &definition = m_ctx.dm->Tbl_Ozel_Barkod;
    const auto field = [&](const char *name) { return definition.value(QLatin1String(name)).toInt(); };
    const OzelBarkodTanim tanim {field("ISARET_KODU"), field("FIYAT_MIKTAR"), field("PLU_UZUNLUK"), field("FM_UZUNLUK"),
                                 field("ONDALIK_UZUNLUK")};
    const CozulenBarkod decoded = cozOzelBarkod(code, tanim);
    // On a decode failure the code stays in the box so the cashier can see it, and the method
    // returns false.
    if (decoded.durum != CozulenBarkod::Durum::Tamam) {
        messages::information(this, QStringLiteral("Barkod bilgisi özel barkod tanımına uygun değil."),
                              QStringLiteral("Bilgi"));
        focusBarcode();
        return false;
    }
    // The decoded product code is looked up through the same barcode query, so it must match a
    // stored STOK.BARKOD.
    const auto product = findProduct(decoded.urunKodu);
    if (!product) {
        notFound();
        return false;
    }
    const QVariant value = QVariant::fromValue(decoded.deger);
    // FIYAT_MIKTAR 1 makes the decoded value the quantity, and 2 makes it the price. Any other
    // value uses the box quantity and the product's own price.
    const bool quantityKind = tanim.fiyatMiktar == 1;
    m_basket.addLine(*product, quantityKind ? value : quantityFromBox(),
                     tanim.fiyatMiktar == 2 ? value : product->salePrice, [this] { finishScanWhileStoring(); });
    return true;
}

// A code longer than 30 characters returns no product without querying. Otherwise the first
// matching row is read and the query is closed.
std::optional<BasketProduct> SatisEkrani::findProduct(const QString &barcode)
{
    if (barcode.size() > kBarcodeLength)
        return std::nullopt;
    Tbl_Stok.setParam(QStringLiteral("P1"), barcode);
    Tbl_Stok.execute();
    if (!Tbl_Stok.next())
        return std::nullopt;
    const BasketProduct product = BasketProduct::fromRow(Tbl_Stok);
    Tbl_Stok.close();
    return product;
}

// When the box holds no value, the quantity is 1 with no decimals, the same as its reset value.
QVariant SatisEkrani::quantityFromBox() const
{
    const auto quantity = Ed_Miktar->value();
    return QVariant::fromValue(quantity ? *quantity : Decimal(1, 0));
}

// The flag is captured by reference, so it is true only if the product was found and the line was
// added inside act. The quantity window then opens in new-line mode.
bool SatisEkrani::UrunEkle(const QVariant &productId)
{
    bool added = false;
    act([&] {
        Tbl_Stok_Id.setParam(QStringLiteral("P1"), productId);
        Tbl_Stok_Id.execute();
        const bool found = Tbl_Stok_Id.next();
        const BasketProduct product = BasketProduct::fromRow(Tbl_Stok_Id);
        Tbl_Stok_Id.close();
        m_basket.open();
        // A product deleted since the buttons were built is simply not added.
        if (!found)
            return;
        m_basket.addLine(product, quantityFromBox(), product.salePrice);
        added = true;
        openQuantityWindow(true);
    });
    // The focus goes back to the barcode box whether or not the product was added.
    focusBarcode();
    return added;
}

// With an empty basket the window does not open. In new-line mode its İptal removes the line that
// was just added.
void SatisEkrani::openQuantityWindow(bool newLine)
{
    if (!hasLines())
        return;
    TFrm_MiktarGiris window(m_ctx, m_basket, newLine, this);
    window.exec();
    focusBarcode();
}

void SatisEkrani::openPriceWindow()
{
    if (!hasLines())
        return;
    // The right is checked only after the basket is known to have lines.
    if (!m_ctx.dmFirma->isAdministrator()) {
        messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
        focusBarcode();
        return;
    }
    TFrm_FiyatGiris window(m_ctx, m_basket, this);
    window.exec();
    focusBarcode();
}

// Checking a price needs no basket lines, so this button is never disabled.
void SatisEkrani::openPriceCheck()
{
    TFrm_Barkod_Okut window(m_ctx, this);
    window.exec();
    focusBarcode();
}

void SatisEkrani::finishScan()
{
    Ed_Barkod->clear();
    Ed_Miktar->setValue(Decimal(1, 0));
    focusBarcode();
}

// Sending the pending update requests of the top-level window at once paints the new line, the
// total and the cleared boxes before the commit returns.
void SatisEkrani::finishScanWhileStoring()
{
    finishScan();
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

void SatisEkrani::notFound()
{
    playAlert();
    messages::warning(this, QStringLiteral("Ürün Bulunamadı !"), QStringLiteral("Uyarı"));
    focusBarcode();
}

// hata.wav is played if the resource file exists, otherwise the system beep sounds. The sound
// effect is created once, with that source, on the first alert.
void SatisEkrani::playAlert()
{
    const QString file = m_ctx.resourceFile(QStringLiteral("hata.wav"));
    if (!QFileInfo::exists(file)) {
        QApplication::beep();
        return;
    }
    if (!m_alert) {
        m_alert = new QSoundEffect(this);
        m_alert->setSource(QUrl::fromLocalFile(file));
    }
    m_alert->play();
}

// The total box always shows the basket's gross total. The footer sum falls back to 0.00 while the
// line dataset is closed.
void SatisEkrani::showBasket()
{
    // Amounts in the shop's money decimals, as the settings give them at this moment.
    const QString money = m_ctx.dm->para_ondalik_format.displayFormat;
    Ed_Toplam->setText(numbers::format(m_basket.grossTotal(), money));
    // Once open the grid holds the whole basket, so its sum is the gross total just read.
    const Decimal sum = Tbl_TmpSatis.isOpen() ? m_basket.grossTotal() : Decimal(0, 2);
    grid->setFooterText(QStringLiteral("STOK_ADI"), QStringLiteral("Satır : %1").arg(Tbl_TmpSatis.rowCount()));
    grid->setFooterText(QStringLiteral("TUTAR"), numbers::format(sum, money));
    refreshButtons();
}

// Return mode and parked sales are available only with an empty basket; line, payment, park and
// cancel commands only with lines. The product picker and price check buttons are left as they
// are.
void SatisEkrani::refreshButtons()
{
    const bool lines = hasLines();
    bt_urun_iade->setEnabled(!lines);
    bt_bekleyen->setEnabled(!lines);
    for (QPushButton *button :
         {bt_miktar, bt_fiyat, bt_urun_iptal, bt_nakit, bt_satis_iptal, bt_kredi_karti, bt_beklet})
        button->setEnabled(lines);
}

void SatisEkrani::Toplam()
{
    m_basket.Toplam();
}

// The enabled check gives a direct call the same rule as the button: the mode cannot change while
// the basket has lines. Direction 1 becomes 2, and 2 or 0 becomes 1.
void SatisEkrani::toggleReturnMode()
{
    if (!bt_urun_iade->isEnabled())
        return;
    m_basket.setDirection(m_basket.direction() != 1 ? 1 : 2);
    focusBarcode();
}

// In return mode the button offers the way back, with the caption ÜRÜN SATIŞ.
void SatisEkrani::showDirection(int direction)
{
    const bool toReturn = direction == 1;
    lb_iade->setVisible(toReturn);
    bt_urun_iade->setText((toReturn ? QStringLiteral("ÜRÜN SATIŞ") : QStringLiteral("ÜRÜN İADE"))
                          + QStringLiteral("\n(F7)"));
}

// The confirmation defaults to No, so a stray Enter removes nothing.
void SatisEkrani::removeCurrentLine()
{
    if (!hasLines())
        return;
    if (!messages::question(this, QStringLiteral("Seçili Ürünü İptal Etmek İstiyor musunuz ?"), QStringLiteral("Uyarı"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    m_basket.removeCurrentLine();
    focusBarcode();
}

void SatisEkrani::cancelSale()
{
    if (!hasLines())
        return;
    if (!messages::question(this, QStringLiteral("Satışı İptal Etmek İstiyor musunuz ?"), QStringLiteral("Uyarı"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    // The number stays: the next sale takes the number shown.
    m_basket.clear();
    focusBarcode();
}

// The basket is opened first, so a product chosen in the picker goes into an open basket. With no
// picker set, only the focus moves.
void SatisEkrani::openPicker()
{
    m_basket.open();
    if (m_urunSecici)
        m_urunSecici();
    focusBarcode();
}

// An empty function disables the button again.
void SatisEkrani::setUrunSecici(std::function<void()> opener)
{
    m_urunSecici = std::move(opener);
    bt_urun_sec->setEnabled(bool(m_urunSecici));
}

// The payment window posts the sale. The screen only refocuses the barcode box after the window
// closes.
void SatisEkrani::openCashPayment()
{
    if (!hasLines())
        return;
    TFrm_Satis_Onay window(m_ctx, m_basket, this);
    window.exec();
    focusBarcode();
}

void SatisEkrani::openCardPayment()
{
    if (!hasLines())
        return;
    TFrm_OdemeKKarti window(m_ctx, m_basket, this);
    window.exec();
    focusBarcode();
}

// The parked list is refreshed only if it is already open, so an open list shows the new parked
// sale.
void SatisEkrani::parkSale()
{
    if (!hasLines())
        return;
    m_basket.park();
    if (m_ctx.dm->Tbl_Beklet.isOpen())
        m_ctx.dm->Tbl_Beklet.refresh();
    focusBarcode();
}

// The basket is opened first, since a recalled parked sale writes its lines into it.
void SatisEkrani::openParkedSales()
{
    m_basket.open();
    TFrm_Bekleyen window(m_ctx, m_basket, this);
    window.exec();
    focusBarcode();
}

bool SatisEkrani::hasLines() const
{
    return m_basket.hasLines();
}

// The clock is stopped before the basket closes, so no tick reaches a closed basket.
void SatisEkrani::closingStep()
{
    m_clock.stop();
    m_basket.close();
}

} // namespace kasiva
