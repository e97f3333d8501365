#pragma once

#include "decimal.h"
#include "keyed_dialog.h"

class QLabel;
class QVBoxLayout;

namespace kasiva {

class AppContext;
class Basket;
class Dataset;
class NumberEdit;

// The common frame of the windows that change the current basket line in place:
// the line's barcode and name on top, number fields bound to the line's columns,
// "Tamam" (F2, or Enter in a field) writes the line and "İptal" (F3) puts it back.
// They have no close box: they are left through their two buttons only.
class SatirPenceresi : public KeyedDialog {
    Q_OBJECT

public:
    ~SatirPenceresi() override;

    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    SatirPenceresi(AppContext &context, Basket &basket, const QString &title, QWidget *parent);

    // A number field over a column of the line, in the money format, under its label.
    NumberEdit *addField(const QString &label, const QString &field);
    virtual void Tamam();
    virtual void Iptal() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    AppContext &m_ctx;
    Basket &m_sale;
    Dataset &m_basket;

private:
    QVBoxLayout *m_fields = nullptr;
};

} // namespace kasiva
