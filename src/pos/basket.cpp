#include "basket.h"

#include "app_context.h"
#include "app_error.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "islem_kaydi.h"
#include "number_format.h"
#include "variant_number.h"

namespace kasiva {

namespace {

// Every statement of the basket reads and writes this till's lines only.
const QString kSums
    = QStringLiteral("Select Sum(Tutar) AS Tutar,sum(iskonto) as iskonto,sum(satir_tutar) as toplam From TMP_SATIS "
                     "where KASA_NO = :KASA");
const QString kDeleteLines = QStringLiteral("Delete From TMP_SATIS where KASA_NO = :KASA");

// The basket's amounts, quantities and prices are exact (Decimal, or a whole number); an
// empty amount counts as zero.
Decimal sumOf(const QVariant &value)
{
    return exactNumber(value).value_or(Decimal(0, 2));
}

Decimal decimalOf(const QVariant &value)
{
    return exactNumber(value).value_or(Decimal(0, 0));
}

// A price or rate in a record's note, as a shop writes it: "12,5".
QString priceText(const QVariant &value)
{
    const auto number = exactNumber(value);
    return number ? numbers::format(*number, QStringLiteral("0.####")) : QStringLiteral("-");
}

} // namespace

namespace {

template<typename Row>
BasketProduct productOf(const Row &row)
{
    return {row.value(QStringLiteral("ID")), row.value(QStringLiteral("SATIS_FIYAT")),
            row.value(QStringLiteral("STOK_ADI")), row.value(QStringLiteral("BIRIM")),
            row.value(QStringLiteral("BARKOD"))};
}

} // namespace

BasketProduct BasketProduct::fromRow(const Query &row)
{
    return productOf(row);
}

BasketProduct BasketProduct::fromRow(const Dataset &row)
{
    return productOf(row);
}

void checkLineFits(const Decimal &quantity, const Decimal &price, const Decimal &rate)
{
    try {
        if (!Decimal::fits(quantity, 18, 4) || !Decimal::fits(price, 18, 4) || !Decimal::fits(rate, 18, 4))
            throw DecimalOverflow("column");
        const Decimal amount = quantity.rescaled(4).multiplied(price.rescaled(4)).rescaled(2);
        const Decimal discount = amount.multiplied(rate.rescaled(4)).divided(Decimal(100, 0), 2);
        if (!quantity.isZero())
            (amount - discount).divided(quantity.rescaled(4), 6);
    } catch (const std::overflow_error &) {
        throw AppError(QStringLiteral("Girilen miktar ya da fiyat çok büyük: satır tutarı hesaplanamaz. "
                                      "Satır yazılmadı; miktarı ve fiyatı denetleyin."));
    }
}

Basket::Basket(AppContext &context)
    : QObject(&context)
    , Tbl_TmpSatis(&context.dm->Tr_Satis)
    , m_ctx(context)
    , m_sums(&context.dm->Tr_Satis, kSums)
{
    Tbl_TmpSatis.setSelectSql(
        QStringLiteral("SELECT tmp_satis.*, stok.barkod, stok.birim, stok.stok_adi from tmp_satis "
                       "LEFT join stok on (tmp_satis.stok_id = stok.id) "
                       "where tmp_satis.kasa_no = :KASA"));
    Tbl_TmpSatis.setParam(QStringLiteral("KASA"), context.db.kasaNo);
    m_sums.setParam(QStringLiteral("KASA"), context.db.kasaNo);
    Tbl_TmpSatis.setUpdateTable(QStringLiteral("TMP_SATIS"));
    // A scan is one round trip: the trigger gives the key and the amounts, and the insert
    // returns them; the product's name, unit and barcode come with the scan.
    Tbl_TmpSatis.setReturnsStoredRow(true);
    // Whenever the lines are read again (after a sale, a failed write's undo, a discount),
    // the totals are those of the lines read.
    connect(&Tbl_TmpSatis, &Dataset::afterOpen, this, &Basket::sumLines);
    // A basket that could not be read again (the connection lost) shows no lines, and
    // then no totals either: never an amount the grid does not hold.
    connect(&Tbl_TmpSatis, &Dataset::afterClose, this, &Basket::sumLines);
    m_clock = QDateTime::currentDateTime();
}

Basket::~Basket() = default;

Basket &Basket::of(AppContext &context)
{
    return context.companyObject<Basket>();
}

void Basket::prepare()
{
    setDirection(2);
    TFrm_DataModule &dm = *m_ctx.dm;
    dm.Tbl_Tanimlar.open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    open();
    Toplam();
    setReceiptNumber(dm.Fis_No());
}

void Basket::open()
{
    if (!Tbl_TmpSatis.isOpen())
        Tbl_TmpSatis.open();
}

bool Basket::hasLines() const
{
    return Tbl_TmpSatis.isOpen() && !Tbl_TmpSatis.isEmpty();
}

void Basket::setDirection(int direction)
{
    if (m_direction == direction)
        return;
    m_direction = direction;
    Q_EMIT directionChanged(direction);
}

void Basket::setReceiptNumber(const QString &number)
{
    m_receiptNumber = number;
    Q_EMIT receiptNumberChanged(number);
}

void Basket::Toplam()
{
    m_sums.execute();
    const bool found = m_sums.next();
    m_gross = found ? sumOf(m_sums.value(0)) : Decimal(0, 2);
    m_discount = found ? sumOf(m_sums.value(1)) : Decimal(0, 2);
    m_net = found ? sumOf(m_sums.value(2)) : Decimal(0, 2);
    m_sums.close();
    Q_EMIT changed();
}

void Basket::sumLines()
{
    m_gross = m_discount = m_net = Decimal(0, 2);
    for (int row = 0; row < Tbl_TmpSatis.rowCount(); ++row)
        addToTotals(row);
    Q_EMIT changed();
}

void Basket::addToTotals(int row)
{
    m_gross += sumOf(Tbl_TmpSatis.value(row, QStringLiteral("TUTAR")));
    m_discount += sumOf(Tbl_TmpSatis.value(row, QStringLiteral("ISKONTO")));
    m_net += sumOf(Tbl_TmpSatis.value(row, QStringLiteral("SATIR_TUTAR")));
}

void Basket::addLine(const BasketProduct &product, const QVariant &quantity, const QVariant &price,
                     const std::function<void()> &whileStoring)
{
    m_satisKimligi.clear();
    m_uncertainRow = -1;
    checkLineFits(decimalOf(quantity), decimalOf(price));
    open();
    const QTime now = m_clock.time();
    const QVector<QVariant> stored = Tbl_TmpSatis.store({
        {QStringLiteral("TARIH"), m_clock.date()},
        {QStringLiteral("SAAT"), QTime(now.hour(), now.minute(), now.second())},
        {QStringLiteral("EVRAK_NO"), m_receiptNumber},
        {QStringLiteral("STOK_ID"), product.id},
        {QStringLiteral("MIKTAR"), quantity},
        {QStringLiteral("FIYAT"), price},
        {QStringLiteral("GIRIS_CIKIS"), m_direction},
        {QStringLiteral("KULLANICI"), m_ctx.dmFirma->currentUserFullName()},
        {QStringLiteral("KASA_NO"), m_ctx.db.kasaNo},
        {QStringLiteral("BARKOD"), product.barcode},
        {QStringLiteral("BIRIM"), product.unit},
        {QStringLiteral("STOK_ADI"), product.name},
    });
    // The line is shown, and its amounts as the database stored them added to the totals,
    // while its commit waits for the disk.
    m_ctx.dm->Tr_Satis.commitRetainingWhile([&] {
        Tbl_TmpSatis.appendStored(stored);
        m_uncertainRow = Tbl_TmpSatis.currentRow();
        addToTotals(m_uncertainRow);
        Q_EMIT changed();
        if (whileStoring)
            whileStoring();
    });
    m_uncertainRow = -1;
}

void Basket::writeCurrentLine()
{
    m_satisKimligi.clear();
    checkLineFits(decimalOf(Tbl_TmpSatis.value(QStringLiteral("MIKTAR"))),
                  decimalOf(Tbl_TmpSatis.value(QStringLiteral("FIYAT"))),
                  decimalOf(Tbl_TmpSatis.value(QStringLiteral("ISK_ORAN"))));
    const QVariant oldPrice = Tbl_TmpSatis.oldValue(QStringLiteral("FIYAT"));
    const Decimal oldAmount = sumOf(Tbl_TmpSatis.oldValue(QStringLiteral("SATIR_TUTAR")));
    const bool priceChanged = decimalOf(oldPrice) != decimalOf(Tbl_TmpSatis.value(QStringLiteral("FIYAT")));
    TransactionGuard guard(m_ctx.dm->Tr_Satis);
    Tbl_TmpSatis.post();
    // A price typed at the till is an override the owner sees: what the line's amount
    // became, from which price to which.
    if (priceChanged)
        record(islemTuru::fiyat,
               QVariant::fromValue(sumOf(Tbl_TmpSatis.value(QStringLiteral("SATIR_TUTAR"))) - oldAmount),
               QStringLiteral("eski %1, yeni %2")
                   .arg(priceText(oldPrice), priceText(Tbl_TmpSatis.value(QStringLiteral("FIYAT")))));
    guard.commit();
    // The basket holds the line as the database stored it: the sums need no query.
    sumLines();
}

void Basket::removeCurrentLine()
{
    m_satisKimligi.clear();
    if (!hasLines())
        return;
    TransactionGuard guard(m_ctx.dm->Tr_Satis);
    record(islemTuru::urunIptal, Tbl_TmpSatis.value(QStringLiteral("SATIR_TUTAR")));
    Tbl_TmpSatis.remove();
    guard.commit();
    sumLines();
}

void Basket::record(const QString &kind, const QVariant &amount, const QString &note)
{
    islemKaydet(m_ctx, m_ctx.dm->Tr_Satis,
                {kind, Tbl_TmpSatis.value(QStringLiteral("STOK_ID")), Tbl_TmpSatis.value(QStringLiteral("MIKTAR")),
                 amount, Tbl_TmpSatis.value(QStringLiteral("EVRAK_NO")), note});
}

void Basket::deleteLines()
{
    Transaction &tr = m_ctx.dm->Tr_Satis;
    TransactionGuard guard(tr);
    const QVariantHash till {{QStringLiteral("KASA"), m_ctx.db.kasaNo}};
    // What the cancelled sale held, as the database holds it, recorded with its deletion.
    Query &held = tr.kept(QStringLiteral("SELECT COUNT(*), SUM(SATIR_TUTAR) FROM TMP_SATIS WHERE KASA_NO = :KASA"));
    held.run(till);
    const int lines = held.next() ? held.value(0).toInt() : 0;
    const QVariant amount = lines > 0 ? held.value(1) : QVariant();
    held.close();
    if (Query::exec(&tr, kDeleteLines, till) > 0)
        islemKaydet(m_ctx, tr,
                    {islemTuru::satisIptal, {}, {}, amount, m_receiptNumber, QStringLiteral("%1 satır").arg(lines)});
    guard.commit();
}

void Basket::clear()
{
    m_satisKimligi.clear();
    deleteLines();
    reload();
}

void Basket::setDiscountRate(const QVariant &rate)
{
    m_satisKimligi.clear();
    if (Tbl_TmpSatis.state() != Dataset::State::Browse)
        Tbl_TmpSatis.post();
    for (int row = 0; row < Tbl_TmpSatis.rowCount(); ++row)
        checkLineFits(decimalOf(Tbl_TmpSatis.value(row, QStringLiteral("MIKTAR"))),
                      decimalOf(Tbl_TmpSatis.value(row, QStringLiteral("FIYAT"))), decimalOf(rate));
    // One statement for the whole basket: every line has the same discount or none changes.
    Transaction &tr = m_ctx.dm->Tr_Satis;
    TransactionGuard guard(tr);
    Query::exec(&tr, QStringLiteral("UPDATE TMP_SATIS SET ISK_ORAN=:ORAN WHERE KASA_NO = :KASA"),
                {{QStringLiteral("ORAN"), rate}, {QStringLiteral("KASA"), m_ctx.db.kasaNo}});
    // The discount the sale now has, recorded with the change that gives it.
    const QVariant given
        = Query::scalar(&tr, QStringLiteral("SELECT SUM(ISKONTO) FROM TMP_SATIS WHERE KASA_NO = :KASA"),
                        {{QStringLiteral("KASA"), m_ctx.db.kasaNo}});
    islemKaydet(m_ctx, tr,
                {islemTuru::indirim,
                 {},
                 {},
                 given,
                 m_receiptNumber,
                 rate.isNull() ? QStringLiteral("indirim kaldırıldı") : QStringLiteral("%%1").arg(priceText(rate))});
    guard.commit();
    Tbl_TmpSatis.refresh();
}

std::optional<KayitliSatis> Basket::post(const OdemeSekli &odeme)
{
    if (Tbl_TmpSatis.state() != Dataset::State::Browse)
        Tbl_TmpSatis.post();
    // The same lines paid again after a failure keep their identity: see satisKimligi().
    if (m_satisKimligi.isEmpty())
        m_satisKimligi = yeniSatisKimligi(m_ctx.db.kasaNo);
    std::optional<KayitliSatis> satis;
    try {
        satis = satisKaydet(*m_ctx.dm, odeme, m_ctx.db.kasaNo, m_satisKimligi);
    } catch (const DbError &error) {
        // Without a connection the lines stay as shown, for the till to carry elsewhere.
        if (!error.isConnectionLost())
            showStoredLines();
        throw;
    } catch (...) {
        showStoredLines();
        throw;
    }
    m_satisKimligi.clear();
    reload();
    // The lines on the screen were taken by another window or till: nothing was paid.
    if (!satis)
        throw AppError(QStringLiteral("Sepette bu kasanın kaydedilecek satırı kalmamış: satırlar başka bir pencerede "
                                      "ya da kasada kaydedilmiş veya bekletilmiş. Ödeme kaydedilmedi."));
    return satis;
}

bool Basket::park()
{
    m_satisKimligi.clear();
    if (Tbl_TmpSatis.state() != Dataset::State::Browse)
        Tbl_TmpSatis.post();
    const bool parked = satisBeklet(*m_ctx.dm, m_ctx.dmFirma->currentUserFullName(), m_ctx.db.kasaNo);
    reload();
    return parked;
}

bool Basket::recall(const QVariant &bekletId)
{
    m_satisKimligi.clear();
    const QTime time(m_clock.time().hour(), m_clock.time().minute(), m_clock.time().second());
    const bool recalled = bekleyenCagir(*m_ctx.dm, bekletId, m_clock.date(), time, m_receiptNumber,
                                        m_ctx.dmFirma->currentUserFullName(), m_ctx.db.kasaNo);
    if (recalled)
        reload();
    return recalled;
}

void Basket::reload()
{
    m_ctx.dm->quietPoint();
    Tbl_TmpSatis.close();
    Tbl_TmpSatis.open();
    setReceiptNumber(m_ctx.dm->pendingReceiptNumber());
}

void Basket::reattached()
{
    m_uncertainRow = -1;
    Tbl_TmpSatis.close();
    Tbl_TmpSatis.open();
    Toplam();
    setReceiptNumber(m_ctx.dm->Fis_No());
}

void Basket::showStoredLines()
{
    // Nothing was posted: the lines are shown as the database holds them. When it cannot be
    // read either, the basket stays closed, empty and without totals, until the next action
    // reads it; the posting's own error is the one the cashier is told.
    try {
        Tbl_TmpSatis.open();
    } catch (const DbError &) {
        Tbl_TmpSatis.close();
    }
}

void Basket::close()
{
    setDirection(0);
}

Undo Basket::undo()
{
    return Undo {{&Tbl_TmpSatis}, {&m_ctx.dm->Tr_Satis}};
}

} // namespace kasiva
