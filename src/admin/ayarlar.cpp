/*
 * Shows and saves the company-wide settings row of TANIMLAR: the price and quantity decimals, the
 * receipt counter and the default VAT rate. The constructor builds the controls first and then
 * fills them from the data module's Tbl_Tanimlar. Kaydet checks the boxes in a fixed order and
 * refuses the first bad value with a message, putting focus on that box. It then writes the row in
 * its own transaction, updating the lowest-ID row or inserting row 1 when the table is empty.
 * After the commit it rereads Tbl_Tanimlar and calls the data module's Para_Ondalik,
 * Miktar_Ondalik and Fis_No.
 */
#include "ayarlar.h"

#include "app_context.h"
#include "datamodul.h"
#include "kdv_orani_kutusu.h"
#include "messages.h"
#include "query.h"
#include "transaction.h"
#include "user_action.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The refusal texts in Kaydet spell out 6, 4 and six digits, so they must change together with
// these three bounds.
constexpr int kParaEnFazla = 6;
constexpr int kMiktarEnFazla = 4;
constexpr int kFisNoHane = 6;

// QIntValidator still lets intermediate text such as an empty box stand, so decimalsOf checks the
// range again before anything is saved.
QComboBox *decimalsBox(int maximum, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Typing a value must not add it to the list of choices, which stays exactly 0..maximum.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int decimals = 0; decimals <= maximum; ++decimals)
        box->addItem(QString::number(decimals));
    box->setValidator(new QIntValidator(0, maximum, box));
    return box;
}

// The box's number when it lies in 0..maximum, otherwise -1.
int decimalsOf(const QComboBox *box, int maximum)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 3 " reads as 3, while empty text or "abc" fails toInt
    // and gives -1.
    const int value = box->currentText().trimmed().toInt(&ok);
    return ok && value >= 0 && value <= maximum ? value : -1;
}

} // namespace

QString fisNoSayaci(const QString &text)
{
    // The pattern is anchored, so text like "12a" fails instead of matching its digits, and empty
    // text is refused here even though the edit box's validator lets it through.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(text).hasMatch())
        return {};
    // The text holds at most six digits at this point, so padding never cuts anything off: "7"
    // becomes "000007".
    return text.rightJustified(kFisNoHane, u'0');
}

TFrm_Ayarlar::TFrm_Ayarlar(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ayarlar"), {Enter::MovesOn, Escape::Ignored, /*closeBox=*/false})
    , m_ctx(context)
{
    buildControls();
    // loadValues writes into the boxes that buildControls creates, so the two calls must run in
    // this order.
    runAction(this, [this] { loadValues(); });
}

void TFrm_Ayarlar::buildControls()
{
    cb_miktar = decimalsBox(kMiktarEnFazla, this);
    cb_fiyat = decimalsBox(kParaEnFazla, this);
    ed_fis_no = new QLineEdit(this);
    // The length limit and the validator keep typed text inside what fisNoSayaci accepts, except
    // for an empty box.
    ed_fis_no->setMaxLength(kFisNoHane);
    ed_fis_no->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), ed_fis_no));

    auto *rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("Miktar Ondalık Hane :"), this), 0, 0);
    rows->addWidget(cb_miktar, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Fiyat Ondalık Hane :"), this), 1, 0);
    rows->addWidget(cb_fiyat, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("Fiş No :"), this), 2, 0);
    rows->addWidget(ed_fis_no, 2, 1);
    cb_kdv = new KdvOraniKutusu(this);
    cb_kdv->setObjectName(QStringLiteral("cb_kdv"));
    rows->addWidget(new QLabel(QStringLiteral("Varsayılan KDV Oranı :"), this), 3, 0);
    rows->addWidget(cb_kdv, 3, 1);
    bt_kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal"), this);
    QPushButton *kaydet = bt_kaydet;
    QPushButton *iptal = bt_iptal;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addStretch();
    layout->addLayout(buttons);
    // With autoDefault off, a button that has focus does not become the default, so Enter does not
    // click it.
    for (QPushButton *button : {kaydet, iptal})
        button->setAutoDefault(false);
    // Tab order starts at the price box, where focus is placed at the end of this method, even
    // though the quantity row comes first on screen.
    QWidget::setTabOrder(cb_fiyat, cb_miktar);
    QWidget::setTabOrder(cb_miktar, ed_fis_no);
    QWidget::setTabOrder(ed_fis_no, cb_kdv);
    QWidget::setTabOrder(cb_kdv, kaydet);
    QWidget::setTabOrder(kaydet, iptal);
    connectAction(kaydet, &QPushButton::clicked, this, [this] {
        if (Kaydet())
            accept();
    });
    connectAction(iptal, &QPushButton::clicked, this, [this] {
        Iptal();
        // The frame ignores reject() (Esc and the close box do nothing here); İptal closes.
        done(Rejected);
    });
    setFixedSize(300, 190);
    cb_fiyat->setFocus();
}

void TFrm_Ayarlar::loadValues()
{
    Dataset &tanim = m_ctx.dm->Tbl_Tanimlar;
    if (!tanim.isOpen())
        tanim.open();
    cb_miktar->setEditText(tanim.value(QStringLiteral("MIKTAR_ONDALIK")).toString());
    cb_fiyat->setEditText(tanim.value(QStringLiteral("PARA_ONDALIK")).toString());
    ed_fis_no->setText(tanim.value(QStringLiteral("FIS_NO")).toString());
    // A null VARIANT value reaches the box as it is, so an unset default rate shows as empty.
    cb_kdv->setValue(tanim.value(QStringLiteral("VARSAYILAN_KDV")));
}

bool TFrm_Ayarlar::refused(const QString &text, QWidget *focus)
{
    messages::information(this, text, QStringLiteral("Bilgi"));
    focus->setFocus();
    return false;
}

bool TFrm_Ayarlar::Kaydet()
{
    // The checks run in tab order, so the box that gets focus is the first wrong one the user
    // would reach.
    const int para = decimalsOf(cb_fiyat, kParaEnFazla);
    if (para < 0)
        return refused(QStringLiteral("Fiyat ondalık hane 0 ile 6 arasında olmalıdır."), cb_fiyat);
    const int miktar = decimalsOf(cb_miktar, kMiktarEnFazla);
    if (miktar < 0)
        return refused(QStringLiteral("Miktar ondalık hane 0 ile 4 arasında olmalıdır."), cb_miktar);
    const QString fisNo = fisNoSayaci(ed_fis_no->text());
    if (fisNo.isEmpty())
        return refused(QStringLiteral("Fiş No en fazla 6 rakamdan oluşmalıdır."), ed_fis_no);
    const std::optional<Decimal> kdv = cb_kdv->rate();
    // An empty rate box is allowed and is saved as null; only text that rate() cannot read as a
    // rate is refused.
    if (!kdv && !cb_kdv->isEmpty())
        return refused(QStringLiteral("Varsayılan KDV oranı 0 ile 100 arasında bir sayı olmalıdır (en fazla iki "
                                      "ondalık)."),
                       cb_kdv);

    TFrm_DataModule &dm = *m_ctx.dm;
    {
        // The window's own transaction: a sale posting holds the counter only briefly.
        Transaction tr(&dm.IBDatabase, QStringLiteral("Tr_Ayarlar"));
        // The lock wait is bounded by the data module's receipt lock time, so a save that meets a
        // sale holding the row waits at most that long.
        tr.setLockTimeout(TFrm_DataModule::kReceiptLockSeconds);
        TransactionGuard guard(tr);
        // One set of values serves both the update and the fallback insert, which use the same
        // parameter names.
        const QVariantHash values {{QStringLiteral("PARA"), para},
                                   {QStringLiteral("MIKTAR"), miktar},
                                   {QStringLiteral("FIS_NO"), fisNo},
                                   {QStringLiteral("KDV"), kdv ? QVariant::fromValue(*kdv) : QVariant()}};
        // One settings row for all tills: the first, as the till writes it.
        const int updated
            = Query::exec(&tr,
                          QStringLiteral("update TANIMLAR set PARA_ONDALIK = :PARA, MIKTAR_ONDALIK = :MIKTAR, "
                                         "FIS_NO = :FIS_NO, VARSAYILAN_KDV = :KDV "
                                         "where ID = (select min(ID) from TANIMLAR)"),
                          values);
        // The update touches no row only when TANIMLAR is empty, because min(ID) is then null; the
        // first row is then created with ID 1.
        if (updated == 0)
            Query::exec(
                &tr,
                QStringLiteral("insert into TANIMLAR (ID, PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO, VARSAYILAN_KDV) "
                               "values (1, :PARA, :MIKTAR, :FIS_NO, :KDV)"),
                values);
        // The commit happens inside this block, before Tbl_Tanimlar is reread below.
        guard.commitFully();
    }
    Dataset &tanim = dm.Tbl_Tanimlar;
    // The dataset is refreshed when it is already open, or opened otherwise, so that it holds the
    // saved values before the data module's three calls read the settings again.
    if (tanim.isOpen())
        tanim.refresh();
    else
        tanim.open();
    tanim.first();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    dm.Fis_No();
    return true;
}

void TFrm_Ayarlar::Iptal()
{
    // Nothing was written: the boxes alone held the changes.
}

} // namespace kasiva
