#pragma once

#include "query.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;

// "Fiyat Gör": name, unit and sale price of a scanned or typed barcode, without
// touching the basket.
class TFrm_Barkod_Okut : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Barkod_Okut(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *ed_barkod = nullptr;
    QLabel *lb_urun = nullptr;
    QLineEdit *ed_fiyat = nullptr;
    QPushButton *bt_kapat = nullptr;

    // Enter in the barcode field.
    void lookUp();

private:
    AppContext &m_ctx;
    Query m_query;
};

// The statement of the price check: every product when the text is empty, else those
// whose barcode contains the text (letters a to z compared as capitals).
QString priceCheckStatement(const QString &text);
QString priceCheckPattern(const QString &text);

} // namespace kasiva
