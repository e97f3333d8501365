#pragma once

#include "fis_yazdir.h"
#include "keyed_dialog.h"
#include "satis_kaydi.h"

class QCheckBox;
class QHBoxLayout;
class QPushButton;

namespace kasiva {

class AppContext;
class Basket;

// What the cash and the card payment windows share: the bottom bar with "Yazdır"
// (F5), the print box, "Tamam" (F2) and "İptal" (F3), the print setting in
// Ayarlar/Yazdir.ini (read on showing, written on every close), the posting of the
// sale with the window's payment kind and the receipt.
class OdemePenceresi : public KeyedDialog {
    Q_OBJECT

public:
    ~OdemePenceresi() override;

    QPushButton *bt_yazdir = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;
    QCheckBox *cb_yazdir = nullptr;

    // "Tamam": posts the sale and closes; on a database error the window stays open.
    // The receipt is printed from the posted movements, after the commit.
    void Tamam();
    // "Yazdır": the receipt of the basket as it is now, in the preview.
    void Yazdir();
    // Every close, whatever causes it, writes the print setting.
    void done(int result) override;

protected:
    OdemePenceresi(AppContext &context, Basket &basket, int odeme, QWidget *parent);

    // The bottom bar; the left side takes the window's own buttons before "Yazdır".
    QHBoxLayout *buildBottomBar(const QList<QPushButton *> &leftButtons = {});
    // A button pressed by mouse or touch only (the quick amounts), or by its key when given.
    QPushButton *makeButton(const QString &name, int key = 0);

    void showEvent(QShowEvent *event) override;
    // How the sale is paid: wholly by the window's payment kind unless the window splits it.
    virtual OdemeSekli odemeSekli() const { return {m_odeme, std::nullopt}; }
    // What the receipt shows of the payment beyond its lines; nothing for a card payment.
    virtual FisOdemesi fisOdemesi() const { return {}; }

    AppContext &m_ctx;
    Basket &m_basket;

private:
    int m_odeme;
};

} // namespace kasiva
