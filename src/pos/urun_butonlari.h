#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QScrollArea>
#include <QSize>

namespace kasiva {

class AppContext;
class Dataset;

// Where the product buttons go on an area of the given width: from (3, 3), each
// button beside the last with 3-pixel gaps, a new row whenever a further button
// would not fit.
QList<QPoint> urunYerlesimi(int count, int areaWidth, QSize button);

// The plain text of a sale price on a button: no grouping, "," for decimals, no
// trailing zeros ("129,9", "7").
QString fiyatEtiketi(const QVariant &price);

// A touch button: a panel carrying the ID of its group or product, with the pressed look.
class DokunmaPaneli : public QFrame {
    Q_OBJECT

public:
    DokunmaPaneli(const QVariant &id, QWidget *parent);
    const QVariant &id() const { return m_id; }
    // Another widget on the panel whose press also presses the panel.
    void addPressPart(QWidget *part);

Q_SIGNALS:
    void clicked(const QVariant &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void press(bool down);
    QVariant m_id;
};

// The product area: takes the keyboard focus when the mouse comes over it and scrolls
// one line per wheel step.
class UrunAlani : public QScrollArea {
    Q_OBJECT

public:
    explicit UrunAlani(QWidget *parent = nullptr);

Q_SIGNALS:
    void resized();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPoint m_leftAt {-1, -1};
};

// The right half of the main window: the group column and the product buttons of one group.
class UrunButonlari : public QWidget {
    Q_OBJECT

public:
    explicit UrunButonlari(AppContext &context, QWidget *parent = nullptr);

    void GrupStokGuncel();
    void gruplariGetir();
    void UrunleriGetir();
    void YeniPanelEkleGrup(int panelgenislik, int panelyukseklik, const QColor &yazdirrenk, const QColor &renk,
                           Dataset &tablo, QWidget *parentScroll);
    void YeniPanelEkle(int panelgenislik, int panelyukseklik, const QColor &yazdirrenk, const QColor &renk,
                       Dataset &tablo, QWidget *parentScroll);
    void PanelleriTemizle(QWidget *parentScroll, const QString &hangisi);
    void PanelleriDuzenle(QScrollArea *scroll, const QString &hangisi);
    void grup_tiklandi(const QVariant &id);

    QScrollArea *grupSutunu() const { return m_groupColumn; }
    UrunAlani *urunAlani() const { return m_productArea; }
    const QList<DokunmaPaneli *> &gruppaneller() const { return m_groupPanels; }
    const QList<DokunmaPaneli *> &ServerPanelleri() const { return m_productPanels; }

Q_SIGNALS:
    // urun_tiklandi: a product button was touched.
    void urun_tiklandi(const QVariant &id);

private:
    QPixmap pictureOf(const QVariant &data) const;

    AppContext &m_ctx;
    QScrollArea *m_groupColumn;
    UrunAlani *m_productArea;
    QList<DokunmaPaneli *> m_groupPanels;
    QList<DokunmaPaneli *> m_productPanels;
    QVariant m_currentGroup;
};

} // namespace kasiva
