#pragma once

#include "dataset.h"
#include "decimal.h"
#include "query.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSoundEffect;

namespace kasiva {

class AppContext;
class DataGrid;
class NumberEdit;

// The sale screen: the basket of the sale in progress (TMP_SATIS), the barcode and
// quantity boxes, the total, and the buttons that act on the basket. Every line is
// committed the moment it is written, so a crash never loses a scanned line.
class SatisEkrani : public QWidget
{
    Q_OBJECT

public:
    explicit SatisEkrani(AppContext &context, QWidget *parent = nullptr);

    // First showing: transactions, number formats, total and the pending receipt number.
    void prepare();
    // The closing step of the main window: an unpaid basket still open is discarded.
    void closingStep();

    // The sale direction of new lines: 2 sale, 1 return (0 once the window closes).
    int saleDirection() const { return m_direction; }

    // Enter in the barcode box.
    void scan();
    // Adds the product with this key as a line, as a touch button does.
    bool UrunEkle(const QVariant &productId);
    void Toplam();
    void toggleReturnMode();
    void removeCurrentLine();
    void cancelSale();
    void openPicker();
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
    // After the basket was emptied or filled by another transaction (posting, parking,
    // recall): reads it again, with the total and the pending receipt number.
    void reloadBasket();
    void refreshButtons();
    void focusBarcode();
    void focusQuantity();

    // Sums of the basket from the last Toplam: gross, discount and net.
    const Decimal &grossTotal() const { return m_gross; }
    const Decimal &discountTotal() const { return m_discount; }
    const Decimal &netTotal() const { return m_net; }

    Dataset Tbl_TmpSatis;
    Query Tbl_Toplam;
    Query Tbl_Stok;

    QLabel *lb_kullanici = nullptr;
    QLabel *lb_fisno = nullptr;
    QLabel *lb_tarih = nullptr;
    QLabel *lb_saat = nullptr;
    QLineEdit *Ed_Barkod = nullptr;
    NumberEdit *Ed_Miktar = nullptr;
    QLineEdit *Ed_Toplam = nullptr;
    QLabel *lb_iade = nullptr;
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

Q_SIGNALS:
    // A basket line was added, changed or removed and the total recomputed.
    void basketChanged();

private:
    struct Product
    {
        QVariant id;
        QVariant salePrice;
    };

    QWidget *buildInfoStrip();
    QWidget *buildEntryArea();
    QWidget *buildBasketArea();
    QWidget *buildBottomBar();
    QPushButton *makeButton(const QString &name, const QString &key);
    void setupBasket();
    void tick();
    void afterBasketWrite();
    void openBasket();
    bool scanSpecial(const QString &code);
    std::optional<Product> findProduct(const QString &barcode);
    void addLine(const Product &product, const QVariant &quantity, const QVariant &price, const QString &barcode);
    QVariant quantityFromBox() const;
    void notFound();
    void finishScan();
    void playAlert();
    void updateFooter();
    bool hasLines() const;
    // "Delete From TMP_SATIS" through the sum query, committed in its transaction.
    void deleteBasket();

    AppContext &m_ctx;
    int m_direction = 2;
    Decimal m_gross;
    Decimal m_discount;
    Decimal m_net;
    QTimer m_clock;
    QSoundEffect *m_alert = nullptr;
};

} // namespace kasiva
