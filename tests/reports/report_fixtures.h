/*
 * Builds in-memory sources for the report tests: a one-row company record and a receipt basket
 * whose amounts are parsed from text as Decimals. It also has helpers that turn a template name
 * into a path and read the placed text items back from a laid-out page. All basket rows share one
 * receipt number, date, time, cashier and payment. Each row's net SATIR_TUTAR is worked out from
 * its gross amount and its discount.
 */
#pragma once

#include "decimal.h"
#include "report_engine.h"
#include "report_source.h"

#include <QDate>
#include <QTime>

#include <memory>

// Small rows for the report tests: a company record and a sale basket, with the
// columns the program hands to the receipt.
namespace kasiva::reports::fixtures {

// The meta type is registered before the value is wrapped. The parsed result is dereferenced
// without a check, so every text passed in must be a number that Decimal::fromString accepts,
// written with a dot before the decimals.
inline QVariant dec(const char *text)
{
    Decimal::registerMetaType();
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(text)));
}

// Only the title can be changed; the other seven columns are fixed.
inline std::shared_ptr<MemorySource> company(const QString &title = QStringLiteral("Demo Market Gıda Ltd. Şti."))
{
    return std::make_shared<MemorySource>(
        QStringList {QStringLiteral("UNVANI"), QStringLiteral("ADRES_1"), QStringLiteral("ADRES_2"),
                     QStringLiteral("ILCE"), QStringLiteral("IL"), QStringLiteral("TELEFON_1"),
                     QStringLiteral("VERGI_DAIRESI"), QStringLiteral("VERGI_NO")},
        QList<QVariantList> {{title, QStringLiteral("Atatürk Cad. No: 12"), QStringLiteral("Çarşı Mah."),
                              QStringLiteral("Çankaya"), QStringLiteral("Ankara"), QStringLiteral("0312 000 00 00"),
                              QStringLiteral("Çankaya"), QStringLiteral("1234567890")}});
}

// Amounts stay as text until basket() parses them with dec().
struct BasketLine {
    QString name;
    const char *quantity;
    const char *unit;
    const char *price;
    const char *gross;
    const char *discount;
    int direction = 2; // GIRIS_CIKIS: 2 sale, 1 return
};

inline std::shared_ptr<MemorySource> basket(const QList<BasketLine> &lines)
{
    auto source = std::make_shared<MemorySource>(QStringList {
        QStringLiteral("STOK_ADI"), QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"), QStringLiteral("FIYAT"),
        QStringLiteral("TUTAR"), QStringLiteral("ISKONTO"), QStringLiteral("SATIR_TUTAR"), QStringLiteral("EVRAK_NO"),
        QStringLiteral("TARIH"), QStringLiteral("SAAT"), QStringLiteral("KULLANICI"), QStringLiteral("ODEME"),
        QStringLiteral("GIRIS_CIKIS")});
    for (const BasketLine &line : lines) {
        const Decimal gross = dec(line.gross).value<Decimal>();
        const Decimal discount = dec(line.discount).value<Decimal>();
        // Both amounts are rescaled to two decimals so their units are hundredths before they are
        // subtracted. For example, 419.30 − 14.92 gives 41930 − 1492 = 40438 units, which is
        // 404.38.
        const Decimal net(gross.rescaled(2).units() - discount.rescaled(2).units(), 2);
        source->addRow({line.name, dec(line.quantity), QString::fromLatin1(line.unit), dec(line.price), dec(line.gross),
                        dec(line.discount), QVariant::fromValue(net), QStringLiteral("000042"), QDate(2024, 12, 12),
                        QTime(14, 35, 10), QStringLiteral("Kasiyer"), 1, line.direction});
    }
    return source;
}

// Three lines whose net total is 1.187,68.
inline std::shared_ptr<MemorySource> threeLineBasket()
{
    // The line nets are 259.80, 523.50 and 404.38.
    return basket({{QStringLiteral("Çay 500 g"), "2", "PAKET", "129.90", "259.80", "0"},
                   {QStringLiteral("Kaşar Peyniri"), "1.500", "KG", "349.00", "523.50", "0"},
                   {QStringLiteral("Türk Kahvesi 100 g"), "7", "PAKET", "59.90", "419.30", "14.92"}});
}

inline QString templatePath(const QString &name)
{
    // KASIVA_TEMPLATE_DIR must be a string literal, because it is joined to the slash at compile
    // time.
    return QStringLiteral(KASIVA_TEMPLATE_DIR "/") + name;
}

// Returns text items in the order they were placed; items of other kinds are skipped.
inline QStringList texts(const ReportPage &page)
{
    QStringList result;
    for (const PlacedItem &item : page.items) {
        if (item.kind == ItemKind::Text)
            result << item.text;
    }
    return result;
}

// Returns the first exact match as a pointer into page.items, so it is only valid while that page
// is alive and unchanged; gives nullptr when nothing matches.
inline const PlacedItem *findText(const ReportPage &page, const QString &text)
{
    for (const PlacedItem &item : page.items) {
        if (item.kind == ItemKind::Text && item.text == text)
            return &item;
    }
    return nullptr;
}

} // namespace kasiva::reports::fixtures
