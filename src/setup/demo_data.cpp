/*
 * Fills a fresh data folder with a demonstration shop. The catalogue gets one company entry and
 * two users. A company database copied from the template then gets units, product groups,
 * products, a scale-barcode rule, exchange rates and the settings row. Each of the two databases
 * is written in a single transaction that is committed at the end. Products come from a fixed
 * table, and those shown on touch buttons also get a generated picture.
 */
#include "demo_data.h"

#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "decimal.h"
#include "ean13.h"
#include "first_company.h"
#include "query.h"
#include "transaction.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVariantHash>

namespace kasiva::setup {

namespace {

// One row of the product table. Prices are decimal text, parsed into Decimal values before they
// are bound.
struct DemoProduct {
    const char16_t *name;
    const char16_t *group;
    const char16_t *unit;
    const char *purchase;
    const char *sale;
    bool touchButton;
    // Products sold by scale barcode keep just the product-code digits as their barcode.
    const char *scaleCode = nullptr;
};

// Scale products carry a five-digit code and the KG unit; all others get a generated EAN-13
// barcode in fillCompany, numbered in table order.
const DemoProduct kProducts[] = {
    {u"Su 0,5 L", u"İçecek", u"ADET", "2.50", "5.00", true},
    {u"Maden Suyu 200 ml", u"İçecek", u"ADET", "4.00", "7.50", true},
    {u"Ayran 250 ml", u"İçecek", u"ADET", "6.00", "10.00", true},
    {u"Kola 1 L", u"İçecek", u"ADET", "18.00", "27.50", false},
    {u"Çay 500 g", u"İçecek", u"PAKET", "95.00", "129.90", false},
    {u"Türk Kahvesi 100 g", u"İçecek", u"PAKET", "42.00", "59.90", false},
    {u"Simit", u"Fırın", u"ADET", "4.00", "7.00", true},
    {u"Ekmek", u"Fırın", u"ADET", "6.50", "10.00", true},
    {u"Poğaça", u"Fırın", u"ADET", "8.00", "12.50", true},
    {u"Çikolatalı Gofret", u"Atıştırmalık", u"ADET", "5.50", "9.00", false},
    {u"Patates Cipsi", u"Atıştırmalık", u"PAKET", "16.00", "24.90", false},
    {u"Leblebi 200 g", u"Atıştırmalık", u"PAKET", "22.00", "34.50", false},
    {u"Beyaz Peynir", u"Şarküteri", u"KG", "210.00", "289.00", false, "00001"},
    {u"Kaşar Peyniri", u"Şarküteri", u"KG", "260.00", "349.00", false, "00002"},
    {u"Sucuk", u"Şarküteri", u"KG", "380.00", "499.00", false, "00003"},
    {u"Domates", u"Manav", u"KG", "18.00", "29.90", true, "00011"},
    {u"Salatalık", u"Manav", u"KG", "14.00", "24.90", true, "00012"},
    {u"Elma", u"Manav", u"KG", "16.00", "27.50", false, "00013"},
    {u"Bulaşık Deterjanı 750 ml", u"Temizlik", u"ADET", "38.00", "54.90", false},
    {u"Sabun", u"Temizlik", u"ADET", "12.00", "19.90", false},
    {u"Islak Mendil", u"Temizlik", u"PAKET", "15.00", "22.50", false},
};

// VAT rate by group, as a shop's products carry them: basic foods 1 %, other foods and
// drinks 10 %, everything else 20 %. Written as the card writes the rate, as text.
QString vatRate(const QString &group)
{
    if (group == u"Fırın" || group == u"Manav" || group == u"Şarküteri")
        return QStringLiteral("1");
    if (group == u"İçecek" || group == u"Atıştırmalık")
        return QStringLiteral("10");
    return QStringLiteral("20");
}

// The touch buttons show a picture above the product's name: the demonstration draws one
// for each of its button products, a tile in the colour of the product's group with the
// name on it, so the till looks as a shop's would. Stored as JPEG, as the product card stores
// pictures. The picture box on a button is about 86 x 73 points; the tile has that shape.
QColor tileColour(const QString &group)
{
    static const QColor kColours[] = {QColor(0x1e, 0x88, 0xe5), QColor(0xe6, 0x7e, 0x22), QColor(0x43, 0xa0, 0x47),
                                      QColor(0x8e, 0x24, 0xaa), QColor(0xd8, 0x1b, 0x60), QColor(0x00, 0x89, 0x7b)};
    // The group name's hash picks one of six colours, so all products of one group share a tile
    // colour; two groups can land on the same one.
    return kColours[qHash(group) % std::size(kColours)];
}

QByteArray productTile(const QString &name, const QString &group)
{
    // The tile has the 86 x 73 shape of the button's picture box, at three times that size.
    QImage tile(258, 219, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = tileColour(group);
    painter.setPen(Qt::NoPen);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile.rect()).adjusted(6, 6, -6, -6), 24, 24);
    // Clipping to the rounded shape keeps the lighter circle, which is drawn partly off the
    // corner, inside the tile.
    painter.setClipPath(shape);
    painter.fillPath(shape, colour);
    painter.setBrush(colour.lighter(125));
    painter.drawEllipse(QPointF(tile.width() - 40, 40), 70, 70);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tile.rect().adjusted(18, 18, -18, -18), Qt::AlignCenter | Qt::TextWordWrap, name);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The tile is saved as JPEG at quality 88 into a byte array, which is bound straight to the
    // RESIM column.
    tile.save(&buffer, "JPG", 88);
    return jpeg;
}

void exec(Transaction &transaction, const QString &sql, const QVariantHash &params = {})
{
    Query::exec(&transaction, sql, params);
}

QVariant decimal(const char *text)
{
    // Callers pass only this file's literal decimal texts, and the parse result is dereferenced
    // directly.
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(text)));
}

void fillCatalogue(const QString &folder)
{
    Database catalogue;
    catalogue.open(ConnectionParams {datafiles::cataloguePath(folder)});
    Transaction transaction(&catalogue, QStringLiteral("demo"));
    TransactionGuard guard(transaction);
    // DATA_YOL "DEMO" is the same name createDemo gives copyTemplate, so this catalogue entry
    // matches the company database made next.
    exec(transaction,
         QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, "
                        "TELEFON_1, VERGI_DAIRESI, VERGI_NO, DATA_YOL) values (:KOD, :UNVAN, :ADRES1, :ADRES2, "
                        ":POSTA, :ILCE, :IL, :TEL, :VD, :VN, :YOL)"),
         {{QStringLiteral("KOD"), QStringLiteral("DEMO")},
          {QStringLiteral("UNVAN"), QStringLiteral("Demo Market Gıda Ltd. Şti.")},
          {QStringLiteral("ADRES1"), QStringLiteral("Atatürk Cad. No: 12")},
          {QStringLiteral("ADRES2"), QStringLiteral("Çarşı Mah.")},
          {QStringLiteral("POSTA"), QStringLiteral("06000")},
          {QStringLiteral("ILCE"), QStringLiteral("Çankaya")},
          {QStringLiteral("IL"), QStringLiteral("Ankara")},
          {QStringLiteral("TEL"), QStringLiteral("0312 000 00 00")},
          {QStringLiteral("VD"), QStringLiteral("Çankaya")},
          {QStringLiteral("VN"), QStringLiteral("1234567890")},
          {QStringLiteral("YOL"), QStringLiteral("DEMO")}});
    addUser(transaction, QStringLiteral("admin"), QStringLiteral("admin"), true, QStringLiteral("Yönetici"),
            QStringLiteral("Mağaza Müdürü"));
    addUser(transaction, QStringLiteral("kasiyer"), QStringLiteral("kasiyer"), false, QStringLiteral("Kasiyer"),
            QStringLiteral("Kasiyer"));
    guard.commitFully();
}

// Looks up a group's key, adding the group the first time it is named.
QVariant groupId(Transaction &transaction, const QString &name)
{
    // The select runs first, so repeated groups reuse one key. Only the first product of a group
    // inserts the group and takes its ID from the returning clause.
    const QVariantHash params {{QStringLiteral("AD"), name}};
    const QVariant existing
        = Query::scalar(&transaction, QStringLiteral("select ID from KATEGORI where KATEGORI = :AD"), params);
    if (existing.isValid())
        return existing;
    return Query::scalar(&transaction, QStringLiteral("insert into KATEGORI (KATEGORI) values (:AD) returning ID"),
                         params);
}

void fillCompany(const QString &path)
{
    Database company;
    company.open(ConnectionParams {path});
    Transaction transaction(&company, QStringLiteral("demo"));
    TransactionGuard guard(transaction);
    for (const char16_t *unit : {u"ADET", u"KG", u"PAKET", u"LT"})
        exec(transaction, QStringLiteral("insert into BIRIM (BIRIM) values (:AD)"),
             {{QStringLiteral("AD"), QString::fromUtf16(unit)}});

    // Only products without a scale code use up a serial. The first such product builds
    // "869123450001" and the second "869123450002", and each is passed to ean13::complete.
    int serial = 1;
    for (const DemoProduct &product : kProducts) {
        const QString barcode = product.scaleCode
            ? QString::fromLatin1(product.scaleCode)
            : ean13::complete(QStringLiteral("86912345%1").arg(serial++, 4, 10, QLatin1Char('0')));
        // Stock limits are fixed at 5 and 100 for every product. Only touch-button products get
        // KISAYOL 1 and a picture; the rest bind a null RESIM.
        exec(transaction,
             QStringLiteral(
                 "insert into STOK (STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KATEGORI_ID, "
                 "KDV, MINIMUM, MAKSIMUM, KISAYOL, RESIM) values (:AD, :BARKOD, :BIRIM, :ALIS, :SATIS, :GRUP, "
                 ":KDV, 5, 100, :KISAYOL, :RESIM)"),
             {{QStringLiteral("AD"), QString::fromUtf16(product.name)},
              {QStringLiteral("BARKOD"), barcode},
              {QStringLiteral("BIRIM"), QString::fromUtf16(product.unit)},
              {QStringLiteral("ALIS"), decimal(product.purchase)},
              {QStringLiteral("SATIS"), decimal(product.sale)},
              {QStringLiteral("GRUP"), groupId(transaction, QString::fromUtf16(product.group))},
              {QStringLiteral("KDV"), vatRate(QString::fromUtf16(product.group))},
              {QStringLiteral("KISAYOL"), product.touchButton ? 1 : 0},
              {QStringLiteral("RESIM"),
               product.touchButton
                   ? QVariant(productTile(QString::fromUtf16(product.name), QString::fromUtf16(product.group)))
                   : QVariant()}});
    }
    // Scale labels: flag 27, then 5 product digits, 5 quantity digits with 3 decimals, a check digit.
    exec(transaction,
         QStringLiteral("insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, "
                        "FM_UZUNLUK, ONDALIK_UZUNLUK) values (27, 1, 5, 5, 3)"));
    exec(transaction, QStringLiteral("insert into KUR (USD, EURO) values (:USD, :EURO)"),
         {{QStringLiteral("USD"), decimal("34.250000")}, {QStringLiteral("EURO"), decimal("37.100000")}});
    // The settings row goes in the same transaction, so it is committed together with the rest of
    // the demo company.
    writeSettingsRow(transaction);
    guard.commitFully();
}

} // namespace

void createDemo(const QString &folder)
{
    // The catalogue is filled first. Then the DEMO company database is copied from the template
    // and filled, and copyTemplate throws if that file already exists.
    fillCatalogue(folder);
    fillCompany(copyTemplate(folder, QStringLiteral("DEMO")));
}

} // namespace kasiva::setup
