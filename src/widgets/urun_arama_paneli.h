#pragma once

#include "urun_arama.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kasiva {

class Dataset;
class Transaction;

// The captions that differ between the windows showing the panel: the product list and
// the price and bulk updates say "Kategori" and "Barkod Koduna  Göre" (two blanks); the
// picker says "Grup Adı", "Barkod Koduna Göre" and "Sorgula" over "(F5)".
struct UrunAramaPaneliEtiketleri {
    QString grup = QStringLiteral("Kategori");
    QString barkodSirasi = QStringLiteral("Barkod Koduna  Göre");
    QString sorgula = QStringLiteral("Sorgula");
};

// The product search panel: barcode and name parts, a group and the order, and
// "Sorgula", which lists the matching products in the window's list. The groups are
// read when the panel is made, through the window's list transaction. Delete on the
// group or on the order clears it.
class UrunAramaPaneli : public QWidget {
    Q_OBJECT

public:
    explicit UrunAramaPaneli(Transaction *listTransaction, UrunAramaTabani taban = {},
                             const UrunAramaPaneliEtiketleri &etiketler = {}, QWidget *parent = nullptr);

    QLineEdit *ed_barkod = nullptr;
    QLineEdit *ed_stok_adi = nullptr;
    QLabel *lb_grup = nullptr;
    QComboBox *cb_grup = nullptr;
    QRadioButton *rb_barkod = nullptr;
    QRadioButton *rb_urun_adi = nullptr;
    QPushButton *bt_sorgula = nullptr;
    // "KDV oranı olmayanlar": shown only in windows that offer it (setKdvSecimi).
    QCheckBox *cb_kdv_orani_olmayanlar = nullptr;

    // Offers the choice of products without a VAT rate.
    void setKdvSecimi(bool shown);
    // The list that "Sorgula" fills; without one "Sorgula" does nothing.
    void setListe(Dataset *list) { m_liste = list; }
    Dataset *liste() const { return m_liste; }
    const UrunAramaTabani &taban() const { return m_taban; }
    void setTaban(const UrunAramaTabani &taban) { m_taban = taban; }

    // The criteria as the boxes show them at this moment.
    UrunAramaKriteri kriter() const;
    UrunAramaSorgusu sorgu() const { return urunAramaSorgusu(kriter(), m_taban); }
    // Lists the matching products in the list; a database error is thrown and leaves it closed.
    void runQuery(Dataset &list);
    // "Sorgula" (the picker's F5 too): lists into the panel's list. A database error is shown
    // in the program's error box and leaves the list closed.
    void Sorgula();
    // Reads the groups again, keeping the chosen one while it still exists.
    void Grup_Yenile();

Q_SIGNALS:
    // The list was opened by "Sorgula".
    void sorgulandi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(const UrunAramaPaneliEtiketleri &etiketler);
    void clearOrder();

    Transaction *m_transaction;
    UrunAramaTabani m_taban;
    QPointer<Dataset> m_liste;
    QButtonGroup *m_sira = nullptr;
};

} // namespace kasiva
