#include "fis_yazdir.h"

#include "yerel_kopya.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "islem_kaydi.h"
#include "messages.h"
#include "number_format.h"
#include "query.h"
#include "report_source.h"
#include "satis_kaydi.h"
#include "transaction.h"
#include "variant_number.h"

#include <QFileInfo>

#include <map>

namespace kasiva {

namespace {

const QString kReceipt = QStringLiteral("Satis_Fisi.fr3");

// The columns of a basket line, as the receipt has always read them, from a movement
// row. The movement holds the net price and amount only: the discount is inside them.
const QString kPostedLines = QStringLiteral(
    "SELECT h.ID, h.STOK_ID, h.TARIH, h.SAAT, h.MIKTAR, h.FIYAT, CAST(0 AS NUMERIC(18,4)) AS ISK_ORAN, h.TUTAR, "
    "CAST(0 AS NUMERIC(18,2)) AS ISKONTO, h.TUTAR AS SATIR_TUTAR, h.FIYAT AS SATIR_FIYAT, h.EVRAK_NO, "
    "h.GIRIS_CIKIS, h.ISLEM_YERI, h.KULLANICI, h.ODEME, h.KDV, s.BARKOD, s.BIRIM, s.STOK_ADI "
    "FROM STOK_HAREKET h LEFT JOIN STOK s ON s.ID = h.STOK_ID "
    "WHERE h.EVRAK_NO = :FIS_NO AND h.ISLEM_YERI = 2 ORDER BY h.ID");

const QString kAmountPattern = QStringLiteral(",0.00;-,0.00");

Decimal decimalField(const reports::ReportSource &lines, int row, const QString &field)
{
    const QVariant value = lines.value(row, field);
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    if (value.isNull() || !value.isValid())
        return Decimal(0, 2);
    return Decimal::fromString(value.toString()).value_or(Decimal(0, 2));
}

// "KDV %20", "KDV %1,5": the rate as a shop writes it, without trailing zeros.
QString rateText(const std::optional<Decimal> &rate)
{
    if (!rate)
        return QStringLiteral("KDV oranı yok");
    return QStringLiteral("KDV %") + numbers::format(*rate, QStringLiteral("0.##"));
}

// The payment summary of a receipt: what is given of the payment, and the VAT
// included per rate. Bound anew for every receipt: a binding lasts, and a card receipt
// must not show the last cash sale's change.
std::shared_ptr<reports::MemorySource> paymentSummary(const reports::ReportSource &lines, const FisOdemesi &odeme)
{
    QStringList rates, amounts, vat;
    Decimal total(0, 2);
    for (const KdvToplami &line : kdvToplamlari(lines)) {
        rates << rateText(line.oran);
        amounts << numbers::format(line.tutar, kAmountPattern);
        vat << (line.oran ? numbers::format(line.kdv, kAmountPattern) : QStringLiteral("-"));
        total += line.kdv;
    }
    const auto amount
        = [](const std::optional<Decimal> &value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    auto summary = std::make_shared<reports::MemorySource>(
        QStringList {QStringLiteral("ALINAN"), QStringLiteral("PARA_USTU"), QStringLiteral("KART"),
                     QStringLiteral("NAKIT"), QStringLiteral("KDV_ORANLARI"), QStringLiteral("KDV_DAHIL_TUTARLAR"),
                     QStringLiteral("KDV_TUTARLARI"), QStringLiteral("TOPLAM_KDV"), QStringLiteral("YEREL")});
    // A receipt of the till's own series was taken from its local copy.
    const bool yerel
        = lines.rowCount() > 0 && yerelkopya::yerelFisMi(lines.value(0, QStringLiteral("EVRAK_NO")).toString());
    summary->addRow({amount(odeme.alinan), amount(odeme.paraUstu), amount(odeme.kart), amount(odeme.nakit),
                     rates.join(u'\n'), amounts.join(u'\n'), vat.join(u'\n'), QVariant::fromValue(total),
                     yerel ? QStringLiteral("SUNUCU BAĞLANTISI YOKKEN ALINDI") : QVariant()});
    return summary;
}

// The card and cash parts, when the receipt's payment rows show that both kinds paid.
FisOdemesi withParts(FisOdemesi odeme, const KayitliSatis &satis)
{
    const Decimal kart = satis.odenen(2), nakit = satis.odenen(1);
    if (!kart.isZero() && !nakit.isZero()) {
        odeme.kart = kart;
        odeme.nakit = nakit;
    }
    return odeme;
}

// The payment rows of a closed receipt, as the posting wrote them.
QList<OdemeSatiri> fisOdemeleri(Transaction &tr, const QString &fisNo)
{
    Query query(&tr, QStringLiteral("SELECT ODEME, GIRIS_CIKIS, TUTAR FROM FIS_ODEME WHERE FIS_NO = :FIS_NO"));
    query.setParam(QStringLiteral("FIS_NO"), fisNo);
    query.execute();
    QList<OdemeSatiri> rows;
    while (query.next())
        rows.append({query.value(0).toInt(),
                     query.value(1).toInt(),
                     exactNumber(query.value(2)).value_or(Decimal(0, 2)),
                     {},
                     {},
                     {}});
    return rows;
}

// Binds every channel the receipt reads.
void bindReceipt(TFrm_DataModule_Rapor &rapor, std::shared_ptr<const reports::ReportSource> lines,
                 const FisOdemesi &odeme)
{
    rapor.bindCompany();
    rapor.frxReport.bind(QStringLiteral("Fr_Odeme"), paymentSummary(*lines, odeme));
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), std::move(lines));
}

} // namespace

Decimal dahilKdv(const Decimal &tutar, const Decimal &oran)
{
    return tutar.rescaled(2).multiplied(oran.rescaled(2)).divided(Decimal(10000, 2) + oran.rescaled(2), 2);
}

QList<KdvToplami> kdvToplamlari(const reports::ReportSource &lines)
{
    std::map<Decimal, Decimal> sums;
    std::optional<Decimal> withoutRate;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Decimal amount = decimalField(lines, row, QStringLiteral("SATIR_TUTAR"));
        if (lines.value(row, QStringLiteral("KDV")).isNull())
            withoutRate = withoutRate.value_or(Decimal(0, 2)) + amount;
        else
            sums.try_emplace(decimalField(lines, row, QStringLiteral("KDV")).rescaled(2), 0, 2).first->second += amount;
    }
    QList<KdvToplami> result;
    for (const auto &[oran, tutar] : sums)
        result.append({oran, tutar, dahilKdv(tutar, oran)});
    if (withoutRate)
        result.append({std::nullopt, *withoutRate, Decimal(0, 2)});
    return result;
}

QString sonFisNo(Transaction &tr)
{
    return Query::scalar(&tr, QStringLiteral("SELECT FIRST 1 FIS_NO FROM TANIMLAR ORDER BY ID")).toString();
}

std::shared_ptr<reports::MemorySource> fisSatirlari(Transaction &tr, const QString &fisNo)
{
    Query lines(&tr, kPostedLines);
    lines.setParam(QStringLiteral("FIS_NO"), fisNo);
    lines.execute();
    QStringList fields;
    for (int column = 0; column < lines.columnCount(); ++column)
        fields << lines.columnName(column);
    auto source = std::make_shared<reports::MemorySource>(fields);
    while (lines.next())
        source->addRow(QVariantList(lines.row().cbegin(), lines.row().cend()));
    return source;
}

void fisBas(AppContext &context, std::shared_ptr<const reports::ReportSource> lines, const FisOdemesi &odeme,
            QWidget *parent)
{
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(context);
    bindReceipt(rapor, std::move(lines), odeme);
    const QString path = rapor.templatePath(kReceipt);
    // A missing template prints nothing and says nothing.
    if (rapor.frxReport.loadFromFile(path) || QFileInfo::exists(path))
        rapor.frxReport.print(parent);
}

void fisBas(AppContext &context, const KayitliSatis &satis, const FisOdemesi &odeme, QWidget *parent)
{
    auto lines = std::make_shared<reports::MemorySource>(satis.fields);
    for (const QVariantList &row : satis.rows)
        lines->addRow(row);
    fisBas(context, std::move(lines), withParts(odeme, satis), parent);
}

bool fisYazdir(AppContext &context, const QString &fisNo, QWidget *parent)
{
    Transaction &tr = context.dm->Tr_List;
    std::shared_ptr<reports::MemorySource> lines = fisSatirlari(tr, fisNo);
    if (lines->rowCount() == 0)
        return false;
    KayitliSatis satis;
    satis.odemeler = fisOdemeleri(tr, fisNo);
    fisBas(context, std::move(lines), withParts({}, satis), parent);
    return true;
}

void fisOnizle(AppContext &context, Dataset *basket, const FisOdemesi &odeme, QWidget *parent)
{
    TFrm_DataModule_Rapor &rapor = TFrm_DataModule_Rapor::of(context);
    bindReceipt(rapor, std::make_shared<reports::DatasetSource>(basket), odeme);
    rapor.frxReport.loadFromFile(rapor.templatePath(kReceipt));
    rapor.frxReport.preview(parent);
}

void sonFisiYazdir(AppContext &context, QWidget *parent)
{
    const QString fisNo = sonFisNo(context.dm->Tr_List);
    const std::shared_ptr<reports::MemorySource> lines
        = fisNo.isEmpty() ? nullptr : fisSatirlari(context.dm->Tr_List, fisNo);
    if (!lines || lines->rowCount() == 0) {
        messages::information(parent, QStringLiteral("Yazdırılacak fiş bulunamadı."));
        return;
    }
    // A copy of a receipt can be handed out as a second one: the record shows who printed
    // which, before it goes to the printer.
    {
        Transaction &tr = context.dm->Tr_Tmp;
        TransactionGuard guard(tr);
        Decimal total(0, 2);
        for (int row = 0; row < lines->rowCount(); ++row)
            total += decimalField(*lines, row, QStringLiteral("SATIR_TUTAR"));
        islemKaydet(context, tr, {islemTuru::fisTekrar, {}, {}, QVariant::fromValue(total), fisNo, {}});
        guard.commitFully();
    }
    // The amount received is not stored with a sale, so a cash receipt printed again
    // has no "ALINAN" and "PARA ÜSTÜ" lines.
    KayitliSatis satis;
    satis.odemeler = fisOdemeleri(context.dm->Tr_List, fisNo);
    fisBas(context, lines, withParts({}, satis), parent);
}

} // namespace kasiva
