/*
 * Touch panels for choosing products. A fixed column on the left lists the categories from
 * `Tbl_Stok_Grup`, and a scrolling area on the right shows the shortcut products of one category
 * from `Tbl_StokTus`. `GrupStokGuncel` rebuilds both: it loads the categories, makes the first one
 * current, binds its ID to the product query and builds the product panels. Clicking a category
 * rebinds the query parameter and rebuilds only the products. The panels are kept in two lists so
 * they can be deleted and laid out again, and every resize of the product area lays them out
 * again.
 */
#include "urun_butonlari.h"

#include "app_context.h"
#include "datamodul.h"
#include "dataset.h"
#include "decimal.h"
#include "number_format.h"
#include "variant_number.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kasiva {

namespace {

const QString kProducts = QStringLiteral("urunler");
// Only products flagged `KISAYOL=1` in the category bound to `:P1`, sorted by name.
const QString kProductQuery
    = QStringLiteral("SELECT * FROM STOK WHERE KISAYOL=1 AND KATEGORI_ID=:P1 ORDER BY STOK_ADI");
const QColor kGolden(255, 204, 0);

} // namespace

// Lays buttons out left to right from (3,3) with 3-pixel gaps. After placing a button it wraps
// when a further button would not fit. Example: width 300 and buttons 90 wide give x = 3, 96 and
// 189 in the first row, because 189+183 exceeds 300, and the fourth button goes to (3,111).
QList<QPoint> urunYerlesimi(int count, int areaWidth, QSize button)
{
    QList<QPoint> places;
    int x = 3;
    int y = 3;
    for (int i = 0; i < count; ++i) {
        places << QPoint(x, y);
        if (areaWidth < x + 2 * button.width() + 3) {
            y += button.height() + 3;
            x = 3;
        } else {
            x += button.width() + 3;
        }
    }
    return places;
}

// A value that is not an exact number shows as "0".
QString fiyatEtiketi(const QVariant &price)
{
    // Prices are stored exactly with up to six decimals; the button shows those that are not zero.
    const std::optional<Decimal> exact = exactNumber(price);
    return exact ? numbers::format(*exact, QStringLiteral("0.######")) : QStringLiteral("0");
}

// A raised frame that sinks while pressed and emits `clicked` with its ID on release. Its object
// name is "_" followed by the ID.
DokunmaPaneli::DokunmaPaneli(const QVariant &id, QWidget *parent)
    : QFrame(parent)
    , m_id(id)
{
    setObjectName(QLatin1Char('_') + id.toString());
    setCursor(Qt::PointingHandCursor);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
}

// Child labels would otherwise take the mouse themselves. The event filter gives their presses the
// panel's sunken look and its click.
void DokunmaPaneli::addPressPart(QWidget *part)
{
    part->setCursor(Qt::PointingHandCursor);
    part->installEventFilter(this);
}

void DokunmaPaneli::press(bool down)
{
    setFrameShadow(down ? QFrame::Sunken : QFrame::Raised);
}

// Both the press and the release on a part are consumed. Each release the part receives emits
// `clicked`, without checking that the pointer is still over the panel.
bool DokunmaPaneli::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        press(true);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        press(false);
        Q_EMIT clicked(m_id);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void DokunmaPaneli::mousePressEvent(QMouseEvent *event)
{
    press(true);
    event->accept();
}

// As with the parts, a release emits `clicked` without checking where the pointer is.
void DokunmaPaneli::mouseReleaseEvent(QMouseEvent *event)
{
    press(false);
    event->accept();
    Q_EMIT clicked(m_id);
}

// Takes strong focus so it can own the keyboard. The canvas is not resizable, because
// `PanelleriDuzenle` sizes it itself.
UrunAlani::UrunAlani(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(false);
}

void UrunAlani::enterEvent(QEnterEvent *event)
{
    // The mouse moved onto the area: it takes the keyboard. An enter without movement
    // (a window above it closed) leaves the focus where the till put it.
    if (QCursor::pos() != m_leftAt)
        setFocus();
    QScrollArea::enterEvent(event);
}

void UrunAlani::leaveEvent(QEvent *event)
{
    // Remembered so that the next `enterEvent` can tell real mouse movement from a window above
    // closing.
    m_leftAt = QCursor::pos();
    QScrollArea::leaveEvent(event);
}

// Each wheel event moves the bar one single step, whatever the size of the delta; a negative y
// scrolls down.
void UrunAlani::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? bar->singleStep() : -bar->singleStep()));
    event->accept();
}

// Emitted after the base has resized the viewport, so the owner lays the panels out against the
// new size.
void UrunAlani::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    Q_EMIT resized();
}

// The category column is 140 wide with a resizable canvas that follows its width. The product area
// takes the remaining stretch, and its panels are laid out again on each resize.
UrunButonlari::UrunButonlari(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_groupColumn(new QScrollArea(this))
    , m_productArea(new UrunAlani(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_groupColumn->setFixedWidth(140);
    m_groupColumn->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #ffffe0; }"));
    m_groupColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupColumn->setWidget(new QWidget);
    m_groupColumn->setWidgetResizable(true);
    m_productArea->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #e0ffe0; }"));
    m_productArea->setWidget(new QWidget);
    row->addWidget(m_groupColumn);
    row->addWidget(m_productArea, 1);
    connect(m_productArea, &UrunAlani::resized, this, [this] { PanelleriDuzenle(m_productArea, kProducts); });
}

// `gruplariGetir` must run first, because it sets `m_currentGroup`, which is bound to `P1` here.
// The select SQL set here is the one `grup_tiklandi` later reuses.
void UrunButonlari::GrupStokGuncel()
{
    gruplariGetir();
    Dataset &buttons = m_ctx.dm->Tbl_StokTus;
    buttons.setSelectSql(kProductQuery);
    buttons.setParam(QStringLiteral("P1"), m_currentGroup);
    buttons.open();
    UrunleriGetir();
    PanelleriDuzenle(m_productArea, kProducts);
}

void UrunButonlari::gruplariGetir()
{
    // Closed and reopened so categories changed elsewhere appear.
    Dataset &groups = m_ctx.dm->Tbl_Stok_Grup;
    groups.close();
    groups.open();
    m_groupColumn->hide();
    PanelleriTemizle(m_groupColumn->widget(), QStringLiteral("gruplar"));
    groups.first();
    // The first category becomes current, or a null value when there are none.
    m_currentGroup = groups.isEmpty() ? QVariant() : groups.value(QStringLiteral("ID"));
    for (int row = 0; row < groups.recordCount(); ++row) {
        groups.setCurrentRow(row);
        YeniPanelEkleGrup(150, 40, Qt::white, palette().button().color(), groups, m_groupColumn->widget());
    }
    groups.first();
    PanelleriDuzenle(m_groupColumn, QStringLiteral("gruplar"));
    m_groupColumn->show();
}

// Builds from whatever rows `Tbl_StokTus` currently holds, so the caller opens it first. The area
// stays hidden while panels are deleted and recreated.
void UrunButonlari::UrunleriGetir()
{
    Dataset &products = m_ctx.dm->Tbl_StokTus;
    m_productArea->hide();
    PanelleriTemizle(m_productArea->widget(), kProducts);
    for (int row = 0; row < products.recordCount(); ++row) {
        products.setCurrentRow(row);
        YeniPanelEkle(90, 105, Qt::white, palette().button().color(), products, m_productArea->widget());
    }
    PanelleriDuzenle(m_productArea, kProducts);
    m_productArea->show();
}

// The minimum width is the smaller of the given width and the column's viewport. The caption
// ignores the mouse, so presses reach the panel's own handlers without `addPressPart`.
void UrunButonlari::YeniPanelEkleGrup(int panelgenislik, int panelyukseklik, const QColor &, const QColor &,
                                      Dataset &tablo, QWidget *parentScroll)
{
    auto *panel = new DokunmaPaneli(tablo.value(QStringLiteral("ID")), parentScroll);
    panel->setFixedHeight(panelyukseklik);
    panel->setMinimumWidth(qMin(panelgenislik, m_groupColumn->viewport()->width()));
    panel->setStyleSheet(QStringLiteral("background: white;"));
    auto *caption = new QLabel(tablo.value(QStringLiteral("KATEGORI")).toString(), panel);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(caption);
    connect(panel, &DokunmaPaneli::clicked, this, &UrunButonlari::grup_tiklandi);
    m_groupPanels << panel;
}

// With 90×105 the picture fills (2,2) at 86×73, the gold name strip is 30 high starting at y 73,
// and the price label sits over the picture's top-left corner. `renk` becomes the panel's window
// colour.
void UrunButonlari::YeniPanelEkle(int panelgenislik, int panelyukseklik, const QColor &, const QColor &renk,
                                  Dataset &tablo, QWidget *parentScroll)
{
    const QVariant id = tablo.value(QStringLiteral("ID"));
    auto *panel = new DokunmaPaneli(id, parentScroll);
    panel->setFixedSize(panelgenislik, panelyukseklik);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, renk);
    panel->setPalette(colours);

    auto *picture = new QLabel(panel);
    picture->setScaledContents(true);
    picture->setPixmap(pictureOf(tablo.value(QStringLiteral("RESIM"))));
    picture->setGeometry(2, 2, panelgenislik - 4, panelyukseklik - 32);
    auto *name = new QLabel(tablo.value(QStringLiteral("STOK_ADI")).toString(), panel);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setAutoFillBackground(true);
    name->setStyleSheet(QStringLiteral("background: %1;").arg(kGolden.name()));
    name->setGeometry(2, panelyukseklik - 32, panelgenislik - 4, 30);
    auto *price = new QLabel(u' ' + fiyatEtiketi(tablo.value(QStringLiteral("SATIS_FIYAT"))) + u' ', panel);
    price->setStyleSheet(QStringLiteral("background: red; color: white;"));
    QFont font(QStringLiteral("verdane"), 12);
    font.setBold(true);
    price->setFont(font);
    price->setAlignment(Qt::AlignVCenter);
    price->adjustSize();
    price->move(0, 0);
    for (QWidget *part : {static_cast<QWidget *>(picture), static_cast<QWidget *>(name), static_cast<QWidget *>(price)})
        panel->addPressPart(part);
    connect(panel, &DokunmaPaneli::clicked, this, &UrunButonlari::urun_tiklandi);
    m_productPanels << panel;
}

QPixmap UrunButonlari::pictureOf(const QVariant &data) const
{
    QPixmap picture;
    // A missing or unreadable picture shows the "no picture" image instead of stopping the rebuild.
    if (data.isNull() || !picture.loadFromData(data.toByteArray()))
        picture.load(m_ctx.resourceFile(QStringLiteral("Resim_Yok.png")));
    return picture;
}

// Deleting the panels removes them from their canvas. Clearing the list leaves no pointers to
// deleted panels; the name chooses which list is cleared.
void UrunButonlari::PanelleriTemizle(QWidget *, const QString &hangisi)
{
    QList<DokunmaPaneli *> &panels = hangisi == kProducts ? m_productPanels : m_groupPanels;
    qDeleteAll(panels);
    panels.clear();
}

// Category panels are stacked at the viewport's full width, and the canvas's minimum height makes
// the column scroll. Product places are computed from the area's width, and the canvas is at least
// the viewport's height.
void UrunButonlari::PanelleriDuzenle(QScrollArea *scroll, const QString &hangisi)
{
    QWidget *canvas = scroll->widget();
    if (hangisi != kProducts) {
        int y = 0;
        for (DokunmaPaneli *panel : std::as_const(m_groupPanels)) {
            panel->setGeometry(0, y, scroll->viewport()->width(), panel->height());
            y += panel->height();
        }
        canvas->setMinimumHeight(y);
        return;
    }
    const QSize button(90, 105);
    const QList<QPoint> places = urunYerlesimi(int(m_productPanels.size()), scroll->width(), button);
    int bottom = 0;
    for (int i = 0; i < places.size(); ++i) {
        m_productPanels.at(i)->move(places.at(i));
        // Example: seven panels, three per row, have rows at y 3, 111 and 219, so the bottom is
        // 219+105+3 = 327.
        bottom = qMax(bottom, places.at(i).y() + button.height() + 3);
    }
    canvas->resize(scroll->viewport()->width(), qMax(bottom, scroll->viewport()->height()));
}

// Keeps the select SQL set by `GrupStokGuncel` and only rebinds `P1`; `m_currentGroup` is left
// unchanged, so a later `GrupStokGuncel` goes back to the first category.
void UrunButonlari::grup_tiklandi(const QVariant &id)
{
    Dataset &products = m_ctx.dm->Tbl_StokTus;
    products.setParam(QStringLiteral("P1"), id);
    products.open();
    UrunleriGetir();
    PanelleriDuzenle(m_productArea, kProducts);
}

} // namespace kasiva
