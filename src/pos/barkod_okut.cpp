/*
 * The price-check dialog: Enter in the barcode box builds a query over stok from
 * priceCheckStatement and priceCheckPattern, runs it on the data module's list transaction and
 * shows the first matching product's name, unit and sale price, or a not-found text with a zero
 * price. After each lookup the query is closed and the box emptied and focused for the next scan.
 */
#include "barkod_okut.h"

#include "app_context.h"
#include "datamodul.h"
#include "number_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

QString priceCheckStatement(const QString &text)
{
    const QString select = QStringLiteral("SELECT * from stok ");
    // An empty text has no condition, so the first product the database returns is shown.
    return text.isEmpty() ? select : select + QStringLiteral(" where upper(barkod) LIKE :P");
}

QString priceCheckPattern(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // Only a to z are raised; every other character, Turkish letters included, is left as
        // typed.
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    }
    // The typed text is the parameter: quotes and other characters cannot change the statement.
    return u'%' + upper + u'%';
}

TFrm_Barkod_Okut::TFrm_Barkod_Okut(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_query(&context.dm->Tr_List)
{
    setWindowTitle(QStringLiteral("Fiyat Gör"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("BARKODU OKUTUN"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    ed_barkod = new QLineEdit(this);
    ed_barkod->setFont(big);
    lb_urun = new QLabel(this);
    lb_urun->setFont(big);
    lb_urun->setWordWrap(true);
    lb_urun->setAlignment(Qt::AlignCenter);
    lb_urun->setMinimumHeight(80);
    ed_fiyat = new QLineEdit(this);
    ed_fiyat->setReadOnly(true);
    ed_fiyat->setFocusPolicy(Qt::NoFocus);
    ed_fiyat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ed_fiyat->setStyleSheet(
        QStringLiteral("QLineEdit { background: #d00000; color: white; font-size: 36pt; font-weight: bold; }"));
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    // Without auto-default the button does not become the dialog's default, so Enter in the
    // barcode box looks up and does not close the dialog.
    bt_kapat->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bt_kapat);
    for (QWidget *widget : {static_cast<QWidget *>(heading), static_cast<QWidget *>(ed_barkod),
                            static_cast<QWidget *>(lb_urun), static_cast<QWidget *>(ed_fiyat)})
        layout->addWidget(widget);
    layout->addLayout(bottom);
    resize(520, 360);
    connect(ed_barkod, &QLineEdit::returnPressed, this, &TFrm_Barkod_Okut::lookUp);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::accept);
    ed_barkod->setFocus();
}

void TFrm_Barkod_Okut::lookUp()
{
    const QString text = ed_barkod->text();
    m_query.setSql(priceCheckStatement(text));
    // The parameter exists only in the statement with a condition, so it is set only when there is
    // text.
    if (!text.isEmpty())
        m_query.setParam(QStringLiteral("P"), priceCheckPattern(text));
    m_query.execute();
    const QString money = m_ctx.dm->para_ondalik_format.displayFormat;
    // Only the first matching row is shown when several barcodes contain the text.
    if (m_query.next()) {
        lb_urun->setText(m_query.value(QStringLiteral("STOK_ADI")).toString() + QStringLiteral(" (")
                         + m_query.value(QStringLiteral("BIRIM")).toString() + u')');
        ed_fiyat->setText(numbers::format(m_query.value(QStringLiteral("SATIS_FIYAT")), money));
    } else {
        lb_urun->setText(QStringLiteral("Ürün Bulunamadı !"));
        // A miss shows zero in the same money format as a found price.
        ed_fiyat->setText(numbers::format(Decimal(0, 0), money));
    }
    m_query.close();
    ed_barkod->clear();
    ed_barkod->setFocus();
}

} // namespace kasiva
