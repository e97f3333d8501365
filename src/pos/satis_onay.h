#pragma once

#include "decimal.h"
#include "odeme_penceresi.h"

class QLabel;
class QLineEdit;

namespace kasiva {

class NumberEdit;

// "Ödeme Al" for cash: the basket's gross total, discount and net total, the net
// total in dollars and euros, the amount received with its quick-amount buttons and
// the change. "Tamam" posts the sale with payment kind 1, or split between card and
// cash through "Parçalı Ödeme" (F6): then the amount received and the change are those
// of the cash part.
class TFrm_Satis_Onay : public OdemePenceresi {
    Q_OBJECT

public:
    TFrm_Satis_Onay(AppContext &context, Basket &basket, QWidget *parent = nullptr);

    // Dollar and euro totals of the net total at the stored rates; a rate or a net
    // total of 0 leaves its field as it was.
    void GKur();
    // "İndirim": the discount window, for administrators.
    void Indirim();
    // "Günlük Kur Girişi": the rates window, which updates this window's totals when confirmed.
    void KurGirisi();
    // "Parçalı Ödeme": part of the total by card, the rest in cash.
    void ParcaliOdeme();
    // The card part of a split payment; none while the sale is paid wholly in cash.
    const std::optional<Decimal> &kartParcasi() const { return m_kart; }

    const Decimal &netTotal() const;
    const Decimal &grossTotal() const;
    // Shows the basket's sums (again after the discount window changed them).
    void showTotals();

    QLineEdit *ed_aratoplam = nullptr;
    QLineEdit *ed_indirim = nullptr;
    QLineEdit *Ed_Toplam = nullptr;
    NumberEdit *Ed_Alinan = nullptr;
    QLineEdit *Ed_ParaUstu = nullptr;
    QLineEdit *ed_usd = nullptr;
    QLineEdit *ed_euro = nullptr;
    QPushButton *bt_indirim = nullptr;
    QPushButton *bt_kur = nullptr;
    QPushButton *bt_parcali = nullptr;
    QLabel *lb_parcali = nullptr;
    QList<QPushButton *> quickButtons;

protected:
    void showEvent(QShowEvent *event) override;
    OdemeSekli odemeSekli() const override;
    // The amount received and the change, when an amount received was typed, and the
    // parts of a split payment.
    FisOdemesi fisOdemesi() const override;

private:
    QWidget *buildTotals();
    QWidget *buildQuickButtons();
    QWidget *buildRates();
    void addToReceived(const Decimal &amount);
    void receivedChanged();
    // What the amount received pays: the cash part of a split, otherwise the net total.
    Decimal cashDue() const;
    void showSplit();

    // The change as Ed_ParaUstu shows it; none until the amount received changes.
    std::optional<Decimal> m_change;
    std::optional<Decimal> m_kart;
};

} // namespace kasiva
