#pragma once

#include "dataset.h"
#include "decimal.h"
#include "query.h"

#include <QTimer>
#include <QVariant>

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSoundEffect;

namespace kasiva {

class AppContext;
class Basket;
struct BasketProduct;
class DataGrid;
class NumberEdit;

// The sale screen: the basket of the sale in progress (TMP_SATIS), the barcode and
// quantity boxes, the total, and the buttons that act on the basket. Every line is
// committed the moment it is written, so a crash never loses a scanned line.
class SatisEkrani : public QWidget {
    Q_OBJECT

public:
    explicit SatisEkrani(AppContext &context, QWidget *parent = nullptr);

    // First showing: transactions, number formats, total and the pending receipt number.
    // Throws when the company database cannot be read; the main window is then not shown.
    void prepare();
    // The closing step of the main window: the clock stops; an unpaid basket stays
    // in the database for the next start, however the window is closed.
    void closingStep();

    Basket &basket() const { return m_basket; }
    // The sale direction of new lines: 2 sale, 1 return (0 once the window closes).
    int saleDirection() const;

    // Enter in the barcode box.
    void scan();
    // Adds the product with this key as a line, as a touch button does.
    bool UrunEkle(const QVariant &productId);
    void Toplam();
    void toggleReturnMode();
    void removeCurrentLine();
    void cancelSale();
    void openPicker();
    // What "ÜRÜN SEÇ" (F10) opens: the product picker lives in the back office, which the
    // till does not link, so the main window hands it over. Until then the button is disabled.
    void setUrunSecici(std::function<void()> opener);
    // "MİKTAR": the quantity window on the current line; in new-line mode its "İptal" removes the line.
    void openQuantityWindow(bool newLine = false);
    // "FİYAT": the price window, for administrators.
    void openPriceWindow();
    // "FİYAT GÖR": the price check window.
    void openPriceCheck();
    // "NAKİT" and "KREDİ KARTI": the payment windows, which post the sale.
    void openCashPayment();
    void openCardPayment();
    // "BEKLET": the basket becomes a parked sale. "BEKLEYEN": the parked-sales window.
    void parkSale();
    void openParkedSales();
    void refreshButtons();
    void focusBarcode();
    void focusQuantity();

    // The basket's lines (the basket owns them).
    Dataset &Tbl_TmpSatis;
    Query Tbl_Stok;
    // The product of a touch button, by its key.
    Query Tbl_Stok_Id;

    QLabel *lb_kullanici = nullptr;
    QLabel *lb_kasa = nullptr;
    QLabel *lb_fisno = nullptr;
    QLabel *lb_tarih = nullptr;
    QLabel *lb_saat = nullptr;
    QLineEdit *Ed_Barkod = nullptr;
    NumberEdit *Ed_Miktar = nullptr;
    QLineEdit *Ed_Toplam = nullptr;
    QLabel *lb_iade = nullptr;
    // Shown while the till has no open shift: sales are not posted until it is opened.
    QLabel *lb_vardiya = nullptr;
    // Says when the server is away: whether the till sells from its local copy, how many
    // of those sales wait to be sent.
    QLabel *lb_baglanti = nullptr;
    DataGrid *grid = nullptr;
    QPushButton *bt_urun_sec = nullptr;
    QPushButton *bt_urun_iade = nullptr;
    QPushButton *bt_urun_iptal = nullptr;
    QPushButton *bt_miktar = nullptr;
    QPushButton *bt_fiyat = nullptr;
    QPushButton *bt_fiyat_gor = nullptr;
    QPushButton *bt_beklet = nullptr;
    QPushButton *bt_bekleyen = nullptr;
    QPushButton *bt_nakit = nullptr;
    QPushButton *bt_kredi_karti = nullptr;
    QPushButton *bt_satis_iptal = nullptr;

private:
    QWidget *buildInfoStrip();
    QWidget *buildEntryArea();
    QWidget *buildBasketArea();
    QWidget *buildBottomBar();
    QPushButton *makeButton(const QString &name, const QString &key);
    // Runs a basket command through the till's error boundary.
    void act(const std::function<void()> &action);
    void connectButton(QPushButton *button, void (SatisEkrani::*command)());
    void tick();
    bool scanSpecial(const QString &code);
    std::optional<BasketProduct> findProduct(const QString &barcode);
    QVariant quantityFromBox() const;
    void notFound();
    void finishScan();
    // The scanned line, the total and the emptied boxes, painted while the line's commit
    // waits for the disk (see Basket::addLine).
    void finishScanWhileStoring();
    void playAlert();
    void showBasket();
    void showDirection(int direction);
    void showShift();
    void showConnection();
    bool hasLines() const;

    AppContext &m_ctx;
    Basket &m_basket;
    QTimer m_clock;
    QSoundEffect *m_alert = nullptr;
    std::function<void()> m_urunSecici;
};

} // namespace kasiva
