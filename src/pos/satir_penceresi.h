#pragma once

#include "decimal.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kasiva {

class AppContext;
class Dataset;
class NumberEdit;

// The common frame of the windows that change the current basket line in place:
// the line's barcode and name on top, number fields bound to the line's columns,
// "Tamam" (F2, or Enter in a field) posts the line and "İptal" (F3) puts it back.
// They have no close box: they are left through their two buttons only.
class SatirPenceresi : public QDialog
{
    Q_OBJECT

public:
    ~SatirPenceresi() override;

    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    SatirPenceresi(AppContext &context, Dataset &basket, const QString &title, QWidget *parent);

    // A number field over a column of the line, in the money format, under its label.
    NumberEdit *addField(const QString &label, const QString &field);
    virtual void Tamam();
    virtual void Iptal() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

    AppContext &m_ctx;
    Dataset &m_basket;

private:
    QVBoxLayout *m_fields = nullptr;
};

} // namespace kasiva
