#include "fis_yazdir.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_rapor.h"
#include "messages.h"
#include "query.h"
#include "report_source.h"
#include "satis_kaydi.h"

#include <QFileInfo>

namespace kasiva {

namespace {

const QString kReceipt = QStringLiteral("Satis_Fisi.fr3");

// The columns of a basket line, as the receipt has always read them, from a movement
// row. The movement holds the net price and amount only: the discount is inside them.
const QString kPostedLines = QStringLiteral(
    "SELECT h.ID, h.STOK_ID, h.TARIH, h.SAAT, h.MIKTAR, h.FIYAT, CAST(0 AS NUMERIC(18,4)) AS ISK_ORAN, h.TUTAR, "
    "CAST(0 AS NUMERIC(18,2)) AS ISKONTO, h.TUTAR AS SATIR_TUTAR, h.FIYAT AS SATIR_FIYAT, h.EVRAK_NO, "
    "h.GIRIS_CIKIS, h.ISLEM_YERI, h.KULLANICI, h.ODEME, s.BARKOD, s.BIRIM, s.STOK_ADI "
    "FROM STOK_HAREKET h LEFT JOIN STOK s ON s.ID = h.STOK_ID "
    "WHERE h.EVRAK_NO = :FIS_NO AND h.ISLEM_YERI = 2 ORDER BY h.ID");

// Binds every channel the receipt reads. Fr_Odeme is unbound when there is no cash to
// show: a binding lasts, and a card receipt must not show the last cash sale's change.
void bindReceipt(TFrm_DataModule_Rapor &rapor, std::shared_ptr<const reports::ReportSource> lines,
                 const std::optional<NakitOdeme> &nakit)
{
    rapor.bindCompany();
    rapor.frxReport.bind(QStringLiteral("Fr_Rapor"), std::move(lines));
    if (!nakit) {
        rapor.frxReport.unbind(QStringLiteral("Fr_Odeme"));
        return;
    }
    auto cash = std::make_shared<reports::MemorySource>(QStringList{QStringLiteral("ALINAN"), QStringLiteral("PARA_USTU")});
    cash->addRow({QVariant::fromValue(nakit->alinan),
                  nakit->paraUstu ? QVariant::fromValue(*nakit->paraUstu) : QVariant()});
    rapor.frxReport.bind(QStringLiteral("Fr_Odeme"), std::move(cash));
}

} // namespace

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

void fisBas(AppContext &context, std::shared_ptr<const reports::ReportSource> lines,
            const std::optional<NakitOdeme> &nakit, QWidget *parent)
{
    TFrm_DataModule_Rapor &rapor = *context.dmRapor;
    bindReceipt(rapor, std::move(lines), nakit);
    const QString path = rapor.templatePath(kReceipt);
    // A missing template prints nothing and says nothing.
    if (rapor.frxReport.loadFromFile(path) || QFileInfo::exists(path))
        rapor.frxReport.print(parent);
}

void fisBas(AppContext &context, const KayitliSatis &satis, const std::optional<NakitOdeme> &nakit, QWidget *parent)
{
    auto lines = std::make_shared<reports::MemorySource>(satis.fields);
    for (const QVariantList &row : satis.rows)
        lines->addRow(row);
    fisBas(context, std::move(lines), nakit, parent);
}

bool fisYazdir(AppContext &context, const QString &fisNo, const std::optional<NakitOdeme> &nakit, QWidget *parent)
{
    std::shared_ptr<reports::MemorySource> lines = fisSatirlari(context.dm->Tr_List, fisNo);
    if (lines->rowCount() == 0)
        return false;
    fisBas(context, std::move(lines), nakit, parent);
    return true;
}

void fisOnizle(AppContext &context, Dataset *basket, const std::optional<NakitOdeme> &nakit, QWidget *parent)
{
    TFrm_DataModule_Rapor &rapor = *context.dmRapor;
    bindReceipt(rapor, std::make_shared<reports::DatasetSource>(basket), nakit);
    rapor.frxReport.loadFromFile(rapor.templatePath(kReceipt));
    rapor.frxReport.preview(parent);
}

void sonFisiYazdir(AppContext &context, QWidget *parent)
{
    const QString fisNo = sonFisNo(context.dm->Tr_List);
    // The amount received is not stored with a sale, so a cash receipt printed again
    // has no "ALINAN" and "PARA ÜSTÜ" lines.
    if (fisNo.isEmpty() || !fisYazdir(context, fisNo, std::nullopt, parent))
        messages::information(parent, QStringLiteral("Yazdırılacak fiş bulunamadı."));
}

} // namespace kasiva
