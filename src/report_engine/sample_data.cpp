/*
 * Builds in-memory sample rows for each report channel and, for a template, picks per channel the
 * source that knows most of the fields it reads. Each generator fills a MemorySource with rows in
 * the same order as its field list, holding amounts and quantities as Decimal values of a fixed
 * scale. sampleSourcesFor maps a canonical channel name to its sample sets. sampleSources walks
 * every band and group of a template to collect the dataset fields its expressions name. It then
 * scores the bound source and the sample sets by how many of those fields each lacks.
 */
#include "sample_data.h"

#include "decimal.h"
#include "ean13.h"
#include "expression.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

namespace kasiva::reports {

namespace {

// Wraps the double as a Decimal of `scale` places: 2 for amounts, 3 for quantities and 4 for unit
// prices below. Decimal's meta type is registered in sampleSourcesFor before any generator runs.
QVariant money(double value, int scale = 2)
{
    return QVariant::fromValue(Decimal::fromDouble(value, scale));
}

struct SampleProduct {
    int id;
    const char16_t *name;
    const char16_t *unit;
    double purchase;
    double sale;
};

// Rows are picked by array index, which is one less than the product id: index 3 is id 4.
const SampleProduct kProducts[] = {
    {1, u"Çay 500 g", u"PAKET", 95.00, 129.90},
    {2, u"Beyaz Peynir", u"KG", 210.00, 289.00},
    {3, u"Simit", u"ADET", 4.00, 7.00},
    {4, u"Türk Kahvesi 100 g", u"PAKET", 42.00, 59.90},
    {5, u"Bulaşık Deterjanı 750 ml", u"ADET", 38.00, 54.90},
    {6, u"Ayran 250 ml", u"ADET", 6.00, 10.00},
    {7, u"Domates", u"KG", 18.00, 29.90},
    {8, u"Ekmek", u"ADET", 6.50, 10.00},
    {9, u"Kaşar Peyniri", u"KG", 260.00, 349.00},
    {10, u"Çikolatalı Gofret", u"ADET", 5.50, 9.00},
};

QString barcodeOf(const SampleProduct &product)
{
    // Zero-pads the id to four digits after the fixed prefix, giving twelve digits for
    // ean13::complete; id 7 makes the string end in 0007.
    return ean13::complete(QStringLiteral("86912345%1").arg(product.id, 4, 10, QLatin1Char('0')));
}

// An empty source with the fields named in `fields`, separated by commas.
std::shared_ptr<MemorySource> sourceWithFields(QStringView fields)
{
    // Names are taken exactly as written between commas, with no trimming, so the lists below
    // carry no spaces.
    QStringList names;
    for (QStringView name : fields.split(u','))
        names << name.toString();
    return std::make_shared<MemorySource>(names);
}

std::shared_ptr<MemorySource> basket()
{
    auto source = sourceWithFields(u"ID,STOK_ID,TARIH,SAAT,MIKTAR,FIYAT,ISK_ORAN,TUTAR,ISKONTO,SATIR_TUTAR,SATIR_FIYAT,"
                                   u"EVRAK_NO,GIRIS_CIKIS,ISLEM_YERI,KULLANICI,ODEME,BARKOD,BIRIM,STOK_ADI");
    // Each line names a kProducts index, a quantity and a discount percentage.
    const struct {
        int product;
        double quantity;
        double discountRate;
    } lines[] = {{0, 2, 0}, {1, 0.75, 0}, {2, 5, 0}, {3, 1, 10}, {4, 1, 0}};
    int id = 1;
    for (const auto &line : lines) {
        const SampleProduct &product = kProducts[line.product];
        // Amounts round to cents at each step. For the coffee line (index 3, 1 × 59,90, 10 %),
        // gross is 59,90, discount is round(599)/100 = 5,99 and net is 53,91. The five nets add up
        // to 620,36, the total that cashPayment splits.
        const double gross = qRound64(line.quantity * product.sale * 100) / 100.0;
        const double discount = qRound64(gross * line.discountRate) / 100.0;
        const double net = gross - discount;
        // Values follow the field list order. ISK_ORAN stays null on lines without a discount, and
        // SATIR_FIYAT is the net divided by the quantity at four places.
        source->addRow({id, product.id, QDate(2024, 12, 12), QTime(14, 35, 10), money(line.quantity, 3),
                        money(product.sale), line.discountRate > 0 ? money(line.discountRate) : QVariant(),
                        money(gross), money(discount), money(net), money(net / line.quantity, 4),
                        QStringLiteral("000128"), 2, 2, QStringLiteral("Kasiyer"), 1, barcodeOf(product),
                        QString::fromUtf16(product.unit), QString::fromUtf16(product.name)});
        ++id;
    }
    return source;
}

std::shared_ptr<MemorySource> dateRange()
{
    auto source = std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("MALIYET"),
                                                              QStringLiteral("CIRO"), QStringLiteral("IADE"),
                                                              QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
    const QDate first(2024, 12, 2);
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(first.addDays(11), QTime(23, 59, 59));
    // Covers twelve calendar days from 2 December. The one whose dayOfWeek is 7 (the 8th) is
    // skipped, leaving 11 rows, each carrying the same ILK_TRH and SON_TRH span.
    for (int day = 0; day < 12; ++day) {
        if (first.addDays(day).dayOfWeek() == 7)
            continue;
        // Day 0 gives 4200 and day 1 gives 4200 + 733 + 0,45 = 4933,45; MALIYET is 71 % of the
        // turnover.
        const double turnover = 4200 + (day * 733) % 2900 + (day % 3) * 0.45;
        // Returns fall only on days 1, 5 and 9, as 119,80, 179,70 and 59,90.
        const double returns = day % 4 == 1 ? 59.90 * (1 + day % 3) : 0;
        source->addRow({first.addDays(day), money(turnover * 0.71), money(turnover), money(returns), from, to});
    }
    return source;
}

// The end-of-day rows as the Gün Sonu window hands them: per user and payment kind, the same
// overall, then per VAT rate, each part adding up to the same day (sales 5.430,75, returns 59,90).
std::shared_ptr<MemorySource> endOfDay()
{
    auto source = sourceWithFields(u"BOLUM,TARIH,KULLANICI,ACIKLAMA,SATIS,IADE,NET,KDV_TUTARI,ILK_TRH,SON_TRH");
    const QDate day(2024, 12, 12);
    const QDateTime from(day, QTime(0, 0));
    const QDateTime to(day, QTime(21, 30));
    // NET is derived as sold minus returned, and the two date-range fields are the same on every
    // row.
    const auto add = [&](const QString &part, const QVariant &date, const QVariant &user, const QString &what,
                         double sold, double returned, const QVariant &vat) {
        source->addRow({part, date, user, what, money(sold), money(returned), money(sold - returned), vat, from, to});
    };
    const QString users = QStringLiteral("Kullanıcılara Göre");
    // The two users' NAKİT rows add up to the overall 2850,40, and their KKARTI rows to 2580,35.
    add(users, day, QStringLiteral("Kasiyer"), QStringLiteral("NAKİT"), 2310.40, 59.90, {});
    add(users, day, QStringLiteral("Kasiyer"), QStringLiteral("KKARTI"), 1905.35, 0, {});
    add(users, day, QStringLiteral("Yönetici"), QStringLiteral("NAKİT"), 540.00, 0, {});
    add(users, day, QStringLiteral("Yönetici"), QStringLiteral("KKARTI"), 675.00, 0, {});
    const QString all = QStringLiteral("Genel Toplam");
    add(all, day, {}, QStringLiteral("NAKİT"), 2850.40, 59.90, {});
    add(all, day, {}, QStringLiteral("KKARTI"), 2580.35, 0, {});
    const QString rates = QStringLiteral("KDV Oranlarına Göre (KDV dahil)");
    // The per-rate rows have no date or user and are the only ones with a VAT amount. Their sales,
    // 4212,85 + 1217,90, also make 5430,75.
    add(rates, {}, {}, QStringLiteral("%1 KDV"), 4212.85, 59.90, money(41.12));
    add(rates, {}, {}, QStringLiteral("%20 KDV"), 1217.90, 0, money(202.98));
    return source;
}

std::shared_ptr<MemorySource> company()
{
    // One row whose values line up with the field names; FIRMA_LOGO is a null QVariant, so the
    // sample holds no picture.
    return std::make_shared<MemorySource>(QStringList {QStringLiteral("ID"),
                                                       QStringLiteral("FIRMA_KODU"),
                                                       QStringLiteral("UNVANI"),
                                                       QStringLiteral("ADRES_1"),
                                                       QStringLiteral("ADRES_2"),
                                                       QStringLiteral("POSTA_KODU"),
                                                       QStringLiteral("ILCE"),
                                                       QStringLiteral("IL"),
                                                       QStringLiteral("TELEFON_1"),
                                                       QStringLiteral("TELEFON_2"),
                                                       QStringLiteral("FAKS"),
                                                       QStringLiteral("GSM"),
                                                       QStringLiteral("VERGI_DAIRESI"),
                                                       QStringLiteral("VERGI_NO"),
                                                       QStringLiteral("WEB_ADRESI"),
                                                       QStringLiteral("EMAIL_ADRESI"),
                                                       QStringLiteral("OZEL_ALAN_1"),
                                                       QStringLiteral("OZEL_ALAN_2"),
                                                       QStringLiteral("OZEL_ALAN_3"),
                                                       QStringLiteral("OZEL_ALAN_4"),
                                                       QStringLiteral("DATA_YOL"),
                                                       QStringLiteral("NOTLAR"),
                                                       QStringLiteral("FIRMA_LOGO")},
                                          QList<QVariantList> {{1,
                                                                QStringLiteral("DEMO"),
                                                                QStringLiteral("Demo Market Gıda Ltd. Şti."),
                                                                QStringLiteral("Atatürk Cad. No: 12"),
                                                                QStringLiteral("Çarşı Mah."),
                                                                QStringLiteral("06000"),
                                                                QStringLiteral("Çankaya"),
                                                                QStringLiteral("Ankara"),
                                                                QStringLiteral("0312 000 00 00"),
                                                                QString(),
                                                                QString(),
                                                                QString(),
                                                                QStringLiteral("Çankaya"),
                                                                QStringLiteral("1234567890"),
                                                                QString(),
                                                                QString(),
                                                                QString(),
                                                                QString(),
                                                                QString(),
                                                                QString(),
                                                                QStringLiteral("DEMO"),
                                                                QString(),
                                                                QVariant()}});
}

std::shared_ptr<MemorySource> movements()
{
    auto source
        = sourceWithFields(u"ID,STOK_ID,TARIH,SAAT,MIKTAR,FIYAT,TUTAR,GIRIS_CIKIS,GIRIS,CIKIS,GIRIS_TUTAR,CIKIS_TUTAR,"
                           u"EVRAK_NO,ISLEM_YERI,KULLANICI,ODEME,CIRO,IADE,BARKOD,STOK_ADI,ILK_TRH,SON_TRH");
    const QDateTime from(QDate(2024, 12, 10), QTime(0, 0));
    const QDateTime to(QDate(2024, 12, 12), QTime(23, 59, 59));
    // id is pre-incremented per line, so the first row has ID 101. Receipts run from 121 to 147,
    // one per sale, written as six digits.
    int id = 100;
    int receipt = 120;
    const QStringList users {QStringLiteral("Kasiyer"), QStringLiteral("Yönetici")};
    for (int day = 0; day < 3; ++day) {
        const QDate date(2024, 12, 10 + day);
        QTime time(9, 5 + day * 3, 0);
        for (int sale = 0; sale < 9; ++sale) {
            ++receipt;
            // Each sale has 2 to 4 lines. Over nine sales, (sale + day) % 3 cycles three times,
            // giving 27 lines a day and 81 rows in all.
            const int lineCount = 2 + (sale + day) % 3;
            for (int line = 0; line < lineCount; ++line) {
                // The product index steps by three per sale, moves one further per line and per
                // day, and wraps at the size of kProducts.
                const SampleProduct &product = kProducts[(sale * 3 + line + day) % std::size(kProducts)];
                const bool weighed = QString::fromUtf16(product.unit) == QLatin1String("KG");
                // Products sold by KG get 0,25 to 1,00 in quarter steps; the others get 1 to 3
                // pieces.
                const double quantity = weighed ? 0.25 * (1 + (sale + line) % 4) : 1 + (sale + line) % 3;
                // The first line of the sixth sale of each day is a return. It gets GIRIS_CIKIS 1
                // instead of 2, and its quantity and amount go into the GIRIS, GIRIS_TUTAR and
                // IADE columns, with the opposite columns zero.
                const bool isReturn = sale == 5 && line == 0;
                const double amount = qRound64(quantity * product.sale * 100) / 100.0;
                const QVariant zero = money(0);
                // Sales 0 to 3 and 8 go to Kasiyer and sales 4 to 7 to Yönetici. Every sale with
                // sale % 3 == 2 has ODEME 2, the rest 1.
                source->addRow({++id,
                                product.id,
                                date,
                                time,
                                money(quantity, 3),
                                money(product.sale),
                                money(amount),
                                isReturn ? 1 : 2,
                                isReturn ? money(quantity, 3) : money(0, 3),
                                isReturn ? money(0, 3) : money(quantity, 3),
                                isReturn ? money(amount) : zero,
                                isReturn ? zero : money(amount),
                                QStringLiteral("%1").arg(receipt, 6, 10, QLatin1Char('0')),
                                2,
                                users[(sale / 4) % 2],
                                sale % 3 == 2 ? 2 : 1,
                                isReturn ? zero : money(amount),
                                isReturn ? money(amount) : zero,
                                barcodeOf(product),
                                QString::fromUtf16(product.name),
                                from,
                                to});
            }
            // After each sale the clock moves 37 minutes plus 95 seconds per sale index; the days
            // start at 09:05, 09:08 and 09:11.
            time = time.addSecs(37 * 60 + sale * 95);
        }
    }
    return source;
}

std::shared_ptr<MemorySource> labels()
{
    auto source = sourceWithFields(
        u"ID,STOK_KART_ID,BASIM_ADEDI,OZELALAN1,OZELALAN2,OZELALAN3,STOK_ADI,BARKOD,BIRIM,ALIS_FIYAT,SATIS_FIYAT,KDV,"
        u"KATEGORI_ID,MINIMUM,MAKSIMUM,KISAYOL,RESIM,TARTI_AGIRLIK,TARTI_TUTARI,TARTI_BARKODU,TARTI_NOTU");
    // BASIM_ADEDI per row, so a label report taking it as its copies field asks for 2, 1 and 3
    // copies of the first three products.
    const int copies[] = {2, 1, 3};
    for (int index = 0; index < 3; ++index) {
        const SampleProduct &product = kProducts[index];
        // What the label window adds for a weighed label: 750 g in a scale barcode of flag 27,
        // five product digits and five weight digits with three decimals.
        const QString scaleCode = ean13::complete(
            QStringLiteral("27%1%2").arg(product.id, 5, 10, QLatin1Char('0')).arg(750, 5, 10, QLatin1Char('0')));
        // TARTI_TUTARI is the sale price times 0,750 at two places, matching the 750 written into
        // the scale code and the TARTI_AGIRLIK text.
        const Decimal total = Decimal::fromDouble(product.sale, 2).multiplied(Decimal(750, 3), 2);
        source->addRow({index + 1,
                        product.id,
                        copies[index],
                        QStringLiteral("Yerli üretim"),
                        QString(),
                        QString(),
                        QString::fromUtf16(product.name),
                        barcodeOf(product),
                        QString::fromUtf16(product.unit),
                        money(product.purchase),
                        money(product.sale),
                        QStringLiteral("10"),
                        1,
                        money(0, 3),
                        money(0, 3),
                        0,
                        QVariant(),
                        QStringLiteral("0,750"),
                        QVariant::fromValue(total),
                        scaleCode,
                        QString()});
    }
    return source;
}

std::shared_ptr<MemorySource> settings()
{
    // The values 2 and 3 match the scales money() uses above for amounts and quantities, and
    // FIS_NO matches the basket's EVRAK_NO.
    return std::make_shared<MemorySource>(QStringList {QStringLiteral("ID"), QStringLiteral("PARA_ONDALIK"),
                                                       QStringLiteral("MIKTAR_ONDALIK"), QStringLiteral("FIS_NO")},
                                          QList<QVariantList> {{1, 2, 3, QStringLiteral("000128")}});
}

// The receipt's payment summary for the sample basket, whose net total is 620,36: paid
// 400,00 by card and 220,36 in cash, 300,00 received, and the VAT included per rate as the
// till writes it (food at 1 %, the detergent at 20 %); taken on the server (YEREL empty).
std::shared_ptr<MemorySource> cashPayment()
{
    // Checks out against the basket: 400,00 + 220,36 = 620,36, change is 300,00 − 220,36 = 79,64,
    // and the VAT amounts give 5,60 + 9,15 = 14,75. Each per-rate text holds one line per rate.
    return std::make_shared<MemorySource>(
        QStringList {QStringLiteral("ALINAN"), QStringLiteral("PARA_USTU"), QStringLiteral("KART"),
                     QStringLiteral("NAKIT"), QStringLiteral("KDV_ORANLARI"), QStringLiteral("KDV_DAHIL_TUTARLAR"),
                     QStringLiteral("KDV_TUTARLARI"), QStringLiteral("TOPLAM_KDV"), QStringLiteral("YEREL")},
        QList<QVariantList> {{money(300), money(79.64), money(400), money(220.36), QStringLiteral("KDV %1\nKDV %20"),
                              QStringLiteral("565,46\n54,90"), QStringLiteral("5,60\n9,15"), money(14.75),
                              QVariant()}});
}

void collectFields(const QString &text, QHash<QString, QSet<QString>> &fields)
{
    // Only expressions that name both a dataset and a field count; plain text and expressions
    // without a dataset add nothing.
    for (const TextPart &part : parseText(text).parts) {
        if (part.expression && !part.expression->dataset.isEmpty() && !part.expression->field.isEmpty())
            fields[part.expression->dataset].insert(part.expression->field);
    }
}

void collectFields(const ReportBand &band, QHash<QString, QSet<QString>> &fields)
{
    collectFields(band.printIf, fields);
    for (const ReportItem &item : band.items) {
        collectFields(item.printIf, fields);
        collectFields(item.content, fields);
        // The barcode type can itself be an expression, so the fields it reads count too.
        if (item.kind == ItemKind::Barcode)
            collectFields(item.barcodeType, fields);
        // Charts name their category and series fields directly rather than through expressions,
        // so those fields are added under the chart's dataset.
        if (item.kind == ItemKind::Chart && !item.chartDataset.isEmpty()) {
            fields[item.chartDataset].insert(item.chartCategory);
            for (const ChartSeries &series : item.series)
                fields[item.chartDataset].insert(series.field);
        }
    }
}

void collectFields(const std::optional<ReportBand> &band, QHash<QString, QSet<QString>> &fields)
{
    if (band)
        collectFields(*band, fields);
}

} // namespace

QList<std::shared_ptr<MemorySource>> sampleSourcesFor(const QString &channel)
{
    // Registration comes first so that the Decimal values the generators build go into QVariants
    // as a known meta type.
    Decimal::registerMetaType();
    // The channel name is canonicalised before the comparisons; a name with no sample set gets an
    // empty list.
    const QString name = canonicalDatasetName(channel);
    if (name == QLatin1String("Fr_Rapor"))
        return {basket(), dateRange(), endOfDay()};
    if (name == QLatin1String("Fr_Firma") || name == QLatin1String("F1"))
        return {company()};
    if (name == QLatin1String("R1"))
        return {movements()};
    if (name == QLatin1String("Fr_FU"))
        return {labels()};
    if (name == QLatin1String("Fr_FT"))
        return {settings()};
    if (name == QLatin1String("Fr_Odeme"))
        return {cashPayment()};
    return {};
}

SourceMap sampleSources(const ReportTemplate &report, const SourceMap &bound)
{
    QHash<QString, QSet<QString>> fields;
    // Fields are gathered from every band the template can print, including the group expressions,
    // plus the label copies field.
    for (const auto *band : {&report.reportHeader, &report.pageHeader, &report.detail, &report.pageFooter})
        collectFields(*band, fields);
    for (const ReportBand &band : report.summaries)
        collectFields(band, fields);
    for (const ReportGroup &group : report.groups) {
        collectFields(group.by, fields);
        collectFields(group.header, fields);
        collectFields(group.footer, fields);
    }
    if (report.isLabelReport() && !report.copiesField.isEmpty())
        fields[report.labelDataset].insert(report.copiesField);

    SourceMap sources;
    for (const QString &channel : reportDatasetNames()) {
        QList<std::shared_ptr<const ReportSource>> candidates;
        // The bound source goes in first, so on a tie in missing fields it is kept over any
        // sample.
        if (bound.contains(channel))
            candidates.append(bound.value(channel));
        for (const auto &sample : sampleSourcesFor(channel))
            candidates.append(sample);
        std::shared_ptr<const ReportSource> best;
        qsizetype bestMissing = 0;
        for (const auto &candidate : std::as_const(candidates)) {
            qsizetype missing = 0;
            // A channel the template reads no field from scores 0 for every candidate, so the
            // bound source is taken, or else the first sample.
            for (const QString &field : fields.value(channel)) {
                if (!candidate->hasField(field))
                    ++missing;
            }
            // Only strictly fewer missing fields replace the current best. For example, bound
            // date-range rows lacking STOK_ADI and MIKTAR score 2 and lose to the basket, which
            // scores 0.
            if (!best || missing < bestMissing) {
                best = candidate;
                bestMissing = missing;
            }
        }
        // A channel with neither a bound source nor a sample set is left out of the map.
        if (best)
            sources.insert(channel, best);
    }
    return sources;
}

} // namespace kasiva::reports
