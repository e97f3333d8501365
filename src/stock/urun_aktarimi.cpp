#include "urun_aktarimi.h"

#include "app_error.h"
#include "database.h"
#include "db_error.h"
#include "query.h"
#include "spreadsheet_reader.h"
#include "transaction.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QVariant>

#include <vector>

namespace kasiva::urun_aktarimi {

const QString kEkleSql = QStringLiteral(
    "insert into STOK (KATEGORI_ID, BARKOD, STOK_ADI, BIRIM, KDV, ALIS_FIYAT, SATIS_FIYAT) "
    "values (:KATEGORI_ID, :BARKOD, :STOK_ADI, :BIRIM, :KDV, :ALIS_FIYAT, :SATIS_FIYAT)");

namespace {

const QString kHicbiri = QStringLiteral(" Hiçbir ürün aktarılmadı.");

constexpr std::array<Alan, kAlanSayisi> kAlanlar{Alan::Barkod, Alan::StokAdi,   Alan::Birim,
                                                 Alan::Kdv,    Alan::AlisFiyat, Alan::SatisFiyat};

// Where each field goes: the STOK column and, for text, its length; for numbers,
// the digits the column holds before and after the separator.
struct Hedef
{
    QString kolon;
    int uzunluk = 0;
    int tamBasamak = 0;
    int ondalik = 0;
};

Hedef hedefi(Alan alan)
{
    switch (alan) {
    case Alan::Barkod:
        return {QStringLiteral("BARKOD"), 30};
    case Alan::StokAdi:
        return {QStringLiteral("STOK_ADI"), 100};
    case Alan::Birim:
        return {QStringLiteral("BIRIM"), 20};
    case Alan::Kdv:
        // Kept as text, but the sale lines take it as their NUMERIC(5,2) rate.
        return {QStringLiteral("KDV"), 10, 3, 2};
    case Alan::AlisFiyat:
        return {QStringLiteral("ALIS_FIYAT"), 0, 14, 4};
    case Alan::SatisFiyat:
        return {QStringLiteral("SATIS_FIYAT"), 0, 14, 4};
    }
    return {};
}

bool sayisal(Alan alan)
{
    return hedefi(alan).tamBasamak > 0;
}

// "E" for column 5, "AA" for 27: the letters the spreadsheet shows above the column.
QString kolonHarfi(int kolon)
{
    QString harfler;
    for (; kolon > 0; kolon = (kolon - 1) / 26)
        harfler.prepend(QChar(u'A' + (kolon - 1) % 26));
    return harfler;
}

QString hucreAdi(int satir, int kolon)
{
    const QString sayi = QString::number(satir);
    return QStringLiteral("Satır ") + sayi + QStringLiteral(", kolon ") + QString::number(kolon) + QStringLiteral(" (")
        + kolonHarfi(kolon) + sayi + u')';
}

// The rate as the product list shows it and the database reads it for a sale line's
// rate (KDV_ORANI): "18", "1,5", without trailing zeros.
QString kdvMetni(const Decimal &oran)
{
    QString metin = oran.toString();
    if (metin.contains(u'.')) {
        while (metin.endsWith(u'0'))
            metin.chop(1);
        if (metin.endsWith(u'.'))
            metin.chop(1);
    }
    return metin.replace(u'.', u',');
}

// "%18" and "18 %" as price lists write rates.
QString yuzdesiz(QString metin)
{
    if (metin.startsWith(u'%'))
        metin.remove(0, 1);
    else if (metin.endsWith(u'%'))
        metin.chop(1);
    return metin.trimmed();
}

// A barcode a spreadsheet showed in exponent form ("8,69E+12") has lost its digits.
bool ustelSayi(const QString &metin)
{
    static const QRegularExpression ustel(QStringLiteral("^[+-]?\\d+([.,]\\d*)?[eE][+-]?\\d+$"));
    return ustel.match(metin).hasMatch();
}

// One product's values by field, and the sheet row they came from.
struct Satir
{
    int satir = 0;
    std::array<QVariant, kAlanSayisi> degerler;
};

// The value of a cell for its field; throws AppError naming the cell when it cannot be stored.
QVariant hucreDegeri(Alan alan, const QString &hucre, int satir, int kolon)
{
    const QString metin = hucre.trimmed();
    if (metin.isEmpty())
        return {};
    const Hedef hedef = hedefi(alan);
    const QString yer = hucreAdi(satir, kolon) + QStringLiteral(", ") + alanAdi(alan) + QStringLiteral(": \"")
        + metin + QStringLiteral("\" ");
    if (sayisal(alan)) {
        const auto sayi = turkceSayi(alan == Alan::Kdv ? yuzdesiz(metin) : metin, hedef.tamBasamak, hedef.ondalik);
        if (!sayi)
            throw AppError(yer + QStringLiteral("bir sayı olarak okunamadı (örnek: 1.234,50).") + kHicbiri);
        if (alan != Alan::Kdv)
            return QVariant::fromValue(*sayi);
        // A rate the sale lines could not take would be read there as 0 without a word.
        if (sayi->isNegative() || Decimal(100, 0) < *sayi)
            throw AppError(yer + QStringLiteral("KDV oranı 0 ile 100 arasında olmalıdır.") + kHicbiri);
        return kdvMetni(*sayi);
    }
    if (alan == Alan::Barkod && ustelSayi(metin))
        throw AppError(yer + QStringLiteral("üstel sayı olarak yazılmış; barkodun basamakları kaybolmuş. "
                                            "Barkod kolonunu metin ya da sayı (0 ondalık) olarak biçimlendirip "
                                            "dosyayı yeniden kaydediniz.") + kHicbiri);
    if (metin.size() > hedef.uzunluk)
        throw AppError(yer + QStringLiteral("en çok %1 karakter olabilir.").arg(hedef.uzunluk) + kHicbiri);
    return metin;
}

// Reads every row of the range before anything is written, so that a bad cell is
// reported at once and the database is never touched by an import that cannot finish.
std::vector<Satir> satirlariOku(const SpreadsheetReader &sayfa, const Ayarlar &ayarlar, int *bosSatir)
{
    std::vector<Satir> satirlar;
    satirlar.reserve(size_t(std::max(0, std::min(ayarlar.sonSatir, sayfa.rowCount()) - ayarlar.ilkSatir + 1)));
    for (int satir = ayarlar.ilkSatir; satir <= ayarlar.sonSatir; ++satir) {
        Satir urun{satir, {}};
        bool bos = true;
        for (Alan alan : kAlanlar) {
            const int kolon = ayarlar.kolon(alan);
            if (kolon == kAktarilmaz)
                continue;
            QVariant &deger = urun.degerler[size_t(alan)];
            deger = hucreDegeri(alan, sayfa.cell(satir, kolon), satir, kolon);
            bos = bos && deger.isNull();
        }
        // A blank line between blocks, or the range running past the last product:
        // such a row would make a product with no name, barcode or price.
        if (bos)
            ++*bosSatir;
        else
            satirlar.push_back(std::move(urun));
    }
    return satirlar;
}

} // namespace

QString alanAdi(Alan alan)
{
    switch (alan) {
    case Alan::Barkod:
        return QStringLiteral("Barkod");
    case Alan::StokAdi:
        return QStringLiteral("Ürün Adı");
    case Alan::Birim:
        return QStringLiteral("Birim");
    case Alan::Kdv:
        return QStringLiteral("Kdv");
    case Alan::AlisFiyat:
        return QStringLiteral("Alış Fiyatı");
    case Alan::SatisFiyat:
        return QStringLiteral("Satış Fiyatı");
    }
    return {};
}

QString ayarHatasi(const Ayarlar &ayarlar)
{
    bool kolonVar = false;
    for (Alan alan : kAlanlar) {
        const int kolon = ayarlar.kolon(alan);
        if (kolon == 0 || kolon < kAktarilmaz)
            return QStringLiteral("%1 kolon numarası %2 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak "
                                  "kolonlar -1 olur.")
                .arg(alanAdi(alan))
                .arg(kolon);
        kolonVar = kolonVar || kolon != kAktarilmaz;
    }
    if (!kolonVar)
        return QStringLiteral("Aktarılacak en az bir kolon numarası giriniz.");
    if (ayarlar.ilkSatir < 1)
        return QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !");
    if (ayarlar.ilkSatir > ayarlar.sonSatir)
        return QStringLiteral("Başlangıç satırı (%1) bitiş satırından (%2) sonra olamaz.")
            .arg(ayarlar.ilkSatir)
            .arg(ayarlar.sonSatir);
    return {};
}

QString sayfaHatasi(const Ayarlar &ayarlar, const SpreadsheetReader &sayfa)
{
    for (Alan alan : kAlanlar) {
        const int kolon = ayarlar.kolon(alan);
        if (kolon > sayfa.columnCount())
            return QStringLiteral("%1 kolon numarası %2 (%3), sayfanın son kolonu ise %4 (%5).")
                .arg(alanAdi(alan))
                .arg(kolon)
                .arg(kolonHarfi(kolon))
                .arg(sayfa.columnCount())
                .arg(sayfa.columnCount() > 0 ? kolonHarfi(sayfa.columnCount()) : QStringLiteral("-"));
    }
    if (ayarlar.ilkSatir > sayfa.rowCount())
        return QStringLiteral("Başlangıç satırı %1, sayfanın son satırı ise %2.")
            .arg(ayarlar.ilkSatir)
            .arg(sayfa.rowCount());
    return {};
}

std::optional<Decimal> turkceSayi(const QString &text, int integerDigits, int decimals)
{
    // Grouping only in threes, so that "12.5" (a decimal point, not a Turkish number)
    // is refused instead of read as 125.
    static const QRegularExpression bicim(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    QString metin = text.trimmed();
    metin.remove(QChar(0x00A0));
    const auto eslesme = bicim.match(metin);
    if (!eslesme.hasMatch())
        return std::nullopt;
    QString tam = eslesme.captured(2).remove(u'.');
    while (tam.size() > 1 && tam.startsWith(u'0'))
        tam.remove(0, 1);
    if (tam.size() > integerDigits)
        return std::nullopt;
    QString kesir = eslesme.captured(3);
    // Rounded half away from zero on the digits themselves, so that no binary fraction enters.
    const bool yukari = kesir.size() > decimals && kesir.at(decimals) >= u'5';
    kesir = kesir.left(decimals).leftJustified(decimals, u'0');
    qint64 birim = QString(tam + kesir).toLongLong();
    if (yukari)
        ++birim;
    if (!Decimal::fits(Decimal(birim, decimals), integerDigits + decimals, decimals))
        return std::nullopt;
    return Decimal(eslesme.captured(1) == u"-" ? -birim : birim, decimals);
}

Sonuc aktar(Database &database, const SpreadsheetReader &sayfa, const Ayarlar &ayarlar, const Ilerleme &ilerleme)
{
    for (const QString &hata : {ayarHatasi(ayarlar), sayfaHatasi(ayarlar, sayfa)}) {
        if (!hata.isEmpty())
            throw AppError(hata);
    }
    Sonuc sonuc;
    const std::vector<Satir> satirlar = satirlariOku(sayfa, ayarlar, &sonuc.bosSatir);
    const int toplam = int(satirlar.size());

    // Its own transaction: the import settles only its own rows, whatever other windows
    // have pending, and its rollback leaves no product of it behind.
    Transaction tr(&database, QStringLiteral("Tr_Aktarim"));
    TransactionGuard guard(tr);
    Query ekle(&tr, kEkleSql);
    ekle.setParam(QStringLiteral("KATEGORI_ID"), ayarlar.kategoriId);
    std::array<QString, kAlanSayisi> parametreler;
    for (Alan alan : kAlanlar)
        parametreler[size_t(alan)] = hedefi(alan).kolon;
    QElapsedTimer sonBildirim;
    sonBildirim.start();
    for (int i = 0; i < toplam; ++i) {
        // A progress dialog repaints at most every tenth of a second.
        if (ilerleme && sonBildirim.elapsed() >= 100) {
            sonBildirim.restart();
            if (!ilerleme(i, toplam)) {
                sonuc.iptal = true;
                return sonuc;
            }
        }
        const Satir &urun = satirlar[size_t(i)];
        for (Alan alan : kAlanlar)
            ekle.setParam(parametreler[size_t(alan)], urun.degerler[size_t(alan)]);
        try {
            ekle.execute();
        } catch (const DbError &hata) {
            throw AppError(QStringLiteral("Satır %1 yazılamadı; hiçbir ürün aktarılmadı.\n").arg(urun.satir) + hata.userText(),
                           hata.message());
        }
    }
    if (ilerleme && !ilerleme(toplam, toplam)) {
        sonuc.iptal = true;
        return sonuc;
    }
    guard.commitFully();
    sonuc.eklenen = toplam;
    return sonuc;
}

} // namespace kasiva::urun_aktarimi
