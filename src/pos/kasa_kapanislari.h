#pragma once

#include "keyed_dialog.h"
#include "vardiya.h"

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace kasiva {

class AppContext;

// "Kasa Kapanışları" (administrators): the closed shifts of a range of closing days, of
// every till or one, last closed first: the till, when and by whom it was opened and
// closed, the cash expected, counted and the difference. "Yazdır" shows the selected
// closing again through Rapor/Kasa_Kapanis.fr3.
class TFrm_Kasa_Kapanislari : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Kasa_Kapanislari(AppContext &context, QWidget *parent = nullptr);

    void Sorgula();
    void Yazdir();

    const QList<Vardiya> &vardiyalar() const { return m_vardiyalar; }

    QDateEdit *ed_ilk = nullptr;
    QDateEdit *ed_son = nullptr;
    QComboBox *cb_kasa = nullptr; // "Tüm Kasalar", then each till number that has shifts
    QPushButton *bt_sorgula = nullptr;
    QPushButton *bt_yazdir = nullptr;
    QPushButton *bt_kapat = nullptr;
    QTableWidget *grid = nullptr;

private:
    void fillTills();

    AppContext &m_ctx;
    QList<Vardiya> m_vardiyalar;
};

} // namespace kasiva
