#pragma once

#include "keyed_dialog.h"
#include "vardiya.h"

class QLineEdit;
class QSpinBox;

namespace kasiva {

class AppContext;
class NumberEdit;

// How a shift's report leaves the program: on the default printer without a dialog
// (the closing), or in the preview (X, a closing printed again).
enum class KapanisCiktisi { Yazici, Onizleme };

// Prints a shift through Rapor/Kasa_Kapanis.fr3: Fr_Rapor is one row of its figures
// (the template's comment names the fields), Fr_Firma the company. A missing template
// is said in a message.
void kapanisYazdir(AppContext &context, const Vardiya &vardiya, KapanisCiktisi cikti, QWidget *parent);

// "X Raporu" and "Kasa Kapanış" (Z): the till's open shift so far, the float, cash
// sales and returns, cash put in and taken out, the cash expected in the drawer and the
// card total. X only shows them ("Yazdır" previews them). Z also takes the cash counted,
// typed or as a count by note and coin (which then fills it), shows the difference as
// it is typed, and "Tamam" closes the shift with its figures summed again at that
// moment and prints it.
class TFrm_Kasa_Kapanis : public KeyedDialog {
    Q_OBJECT

public:
    enum class Mod { XRaporu, Kapanis };

    TFrm_Kasa_Kapanis(AppContext &context, Mod mod, const Vardiya &vardiya, QWidget *parent = nullptr);

    // The menu command: the window over the till's open shift, or the message when the
    // till has none (or, to close, when its basket holds a sale).
    static void Ac(AppContext &context, Mod mod, QWidget *parent);

    void Tamam();
    void Yazdir();

    const Vardiya &vardiya() const { return m_vardiya; }

    QLineEdit *ed_acilis = nullptr;
    QLineEdit *ed_nakit_satis = nullptr;
    QLineEdit *ed_nakit_iade = nullptr;
    QLineEdit *ed_para_giris = nullptr;
    QLineEdit *ed_para_cikis = nullptr;
    QLineEdit *ed_beklenen = nullptr;
    QLineEdit *ed_kart_toplam = nullptr;
    // Closing only (null in X):
    QList<QSpinBox *> sb_adetler; // one per kupurler(), in that order
    NumberEdit *ed_sayilan = nullptr;
    QLineEdit *ed_fark = nullptr;
    QPushButton *bt_yazdir = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

private:
    QWidget *buildFigures();
    QWidget *buildCount();
    void showFigures();
    void countChanged();
    void countedChanged();
    QList<int> counts() const;

    AppContext &m_ctx;
    Mod m_mod;
    Vardiya m_vardiya;
};

} // namespace kasiva
