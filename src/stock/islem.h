#pragma once

#include "decimal.h"
#include "keyed_dialog.h"

#include <QObject>
#include <QVariant>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class AppEvents;
class Dataset;
class EditSession;
class NumberEdit;
template<typename Window>
class SingleInstance;

// Reads `list` of `window` again, if it is open, after every movement recorded or deleted
// anywhere (the in/out dialog wherever it was opened, the movement list): a list of stock
// on hand beside the movement windows shows the new sums at once.
void refreshOnMovements(QWidget *window, AppEvents &events, Dataset &list);

// The number of label copies a movement's quantity gives: rounded half up, at least 1.
int etiketAdedi(const QVariant &miktar);

// "Ürün Giriş/Çıkış": one hand-made stock movement (a row of STOK_HAREKET) in its own
// edit session over the data module's Tbl_Islem, so that "İptal" undoes only this
// dialog's work. Quantity and price are written the moment they change, so that the
// database computes the amount shown; "Kaydet" commits, "İptal" rolls back. A quantity
// of 0 or below (or none) is refused with a message, both when typed and on "Kaydet". Only one
// dialog exists at a time (SingleInstance<TFrm_Islem>); it stays on top and is left through
// its buttons.
//
// How other windows open it:
//   - the product list's "Stok Giriş" / "Stok Çıkış" on the selected product:
//       TFrm_Islem::stokGirisCikis(context, this, productId, 1 /* giriş */ or 2 /* çıkış */);
//     modal; true when the movement was saved.
//   - the movement list: duzenle() and incele() (not modal; nullptr when a dialog is
//     open already), kopyala() (modal; true when saved).
// Run them through the caller's error boundary (runAction / connectAction): a database
// error while the movement is prepared throws, and nothing stays written.
class TFrm_Islem : public KeyedDialog {
    Q_OBJECT

public:
    enum class Mod { Yeni, Duzenle, Kopya, Incele };

    static bool stokGirisCikis(AppContext &context, QWidget *parent, const QVariant &stokId, int girisCikis);
    static TFrm_Islem *duzenle(AppContext &context, QWidget *parent, const QVariant &hareketId);
    static TFrm_Islem *incele(AppContext &context, QWidget *parent, const QVariant &hareketId);
    static bool kopyala(AppContext &context, QWidget *parent, const QVariant &hareketId);

    ~TFrm_Islem() override;

    Mod mod() const { return m_mod; }
    Dataset &Tbl_Islem() const { return m_tbl; }

    // "Kaydet": writes the row and commits it.
    void Kaydet();
    // "İptal": drops everything not saved and closes.
    void Iptal();
    // "Barkod Yazdıra Aktar": the product goes on the label list, committed on its own.
    void BarkodYazdiraAktar();

    QLabel *lb_barkod = nullptr;
    QLabel *lb_stok_adi = nullptr;
    QDateEdit *ed_tarih = nullptr;
    QLineEdit *ed_evrak_no = nullptr;
    NumberEdit *ed_miktar = nullptr;
    QLineEdit *ed_birim = nullptr;
    NumberEdit *ed_fiyat = nullptr;
    QLineEdit *ed_tutar = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_iptal = nullptr;
    QPushButton *bt_barkod = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class SingleInstance<TFrm_Islem>;
    TFrm_Islem(AppContext &context, QWidget *parent, Mod mod);
    void buildControls();
    void prepareNew(const QVariant &stokId, int girisCikis);
    void prepareExisting(const QVariant &hareketId);
    void prepareCopy(const QVariant &hareketId);
    void appendRow();
    void showRow();
    // Writes what the boxes hold into the open transaction and shows the stored row.
    void writeRow();
    void writeIfChanged(NumberEdit *box, const QString &field);
    // Whether "Miktar :" holds a quantity above 0; otherwise says so, shows the stored
    // quantity again and returns false, and nothing is written.
    bool miktarGecerli();
    QVariant boxValue(const NumberEdit *box) const;

    AppContext &m_ctx;
    Mod m_mod;
    Dataset &m_tbl;
    std::unique_ptr<EditSession> m_session;
};

} // namespace kasiva
