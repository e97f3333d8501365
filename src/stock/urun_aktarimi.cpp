#include "urun_aktarimi.h"

#include "app_error.h"
#include "database.h"
#include "db_error.h"
#include "fiyat_siniri.h"
#include "kdv_orani_kutusu.h"
#include "query.h"
#include "spreadsheet_reader.h"
#include "transaction.h"
#include "win1254.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QVariant>

#include <vector>

namespace kasiva::urun_aktarimi {

const QString kEkleSql
    = QStringLiteral("insert into STOK (KATEGORI_ID, BARKOD, STOK_ADI, BIRIM, KDV, ALIS_FIYAT, SATIS_FIYAT) "
                     "values (:KATEGORI_ID, :BARKOD, :STOK_ADI, :BIRIM, :KDV, :ALIS_FIYAT, :SATIS_FIYAT)");

// The barcode compared by the database, as the product card's check for a barcode in
// use does, through the barcode index; a field not imported, or a cell left empty, is
// bound NULL and keeps what the product had. Every product carrying the barcode is
// updated, also the copies an older import may have left.
const QString kGuncelleSql = QStringLiteral(
    "update STOK set KATEGORI_ID = :KATEGORI_ID, STOK_ADI = coalesce(:STOK_ADI, STOK_ADI), "
    "BIRIM = coalesce(:BIRIM, BIRIM), KDV = coalesce(:KDV, KDV), ALIS_FIYAT = coalesce(:ALIS_FIYAT, ALIS_FIYAT), "
    "SATIS_FIYAT = coalesce(:SATIS_FIYAT, SATIS_FIYAT) where BARKOD = :BARKOD");

namespace {

const QString kHicbiri = QStringLiteral(" Hiçbir ürün aktarılmadı.");

constexpr std::array<Alan, kAlanSayisi> kAlanlar {Alan::Barkod, Alan::StokAdi,   Alan::Birim,
                                                  Alan::Kdv,    Alan::AlisFiyat, Alan::SatisFiyat};

// Where each field goes: the STOK column and, for text, its length; for numbers,
// the digits the column holds before and after the separator.
struct Hedef {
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
        return {QStringLiteral("ALIS_FIYAT"), 0, kFiyatTamBasamak, kFiyatOndalik};
    case Alan::SatisFiyat:
        return {QStringLiteral("SATIS_FIYAT"), 0, kFiyatTamBasamak, kFiyatOndalik};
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

// The first control character of a text (a line broken inside a cell, a tab, a code
// pasted from a terminal): the card's boxes never let one in, and a name with one prints
// as a broken line on receipts and labels. 0 when there is none.
char16_t kontrolKarakteri(const QString &metin)
{
    for (const QChar c : metin) {
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    }
    return 0;
}

// The text as a message can show it: control characters become "?".
QString gorunurMetin(QString metin)
{
    for (QChar &c : metin) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return metin;
}

// One product's values by field, and the sheet row they came from.
struct Satir {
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
        + gorunurMetin(metin) + QStringLiteral("\" ");
    if (sayisal(alan)) {
        const QString sayiMetni = alan == Alan::Kdv ? yuzdesiz(metin) : metin;
        bool ikiAnlamli = false;
        const auto sayi = hucreSayisi(sayiMetni, hedef.tamBasamak, hedef.ondalik, &ikiAnlamli);
        if (ikiAnlamli)
            throw AppError(yer
                           + QStringLiteral("hem %1 hem %2 olarak okunabilir; sayıyı binlik ayırıcısız ya da "
                                            "ondalık virgülle yazınız.")
                                 .arg(QString(sayiMetni).remove(u'.'), QString(sayiMetni).replace(u'.', u','))
                           + kHicbiri);
        if (!sayi)
            throw AppError(yer + QStringLiteral("bir sayı olarak okunamadı (örnek: 1.234,50).") + kHicbiri);
        if (alan != Alan::Kdv) {
            if (sayi->isNegative())
                throw AppError(yer + QStringLiteral("fiyat eksi olamaz.") + kHicbiri);
            return QVariant::fromValue(*sayi);
        }
        // A rate the sale lines could not take would be read there as 0 without a word.
        if (sayi->isNegative() || Decimal(100, 0) < *sayi)
            throw AppError(yer + QStringLiteral("KDV oranı 0 ile 100 arasında olmalıdır.") + kHicbiri);
        return kdvOraniMetni(*sayi);
    }
    if (alan == Alan::Barkod && ustelSayi(metin))
        throw AppError(yer
                       + QStringLiteral("üstel sayı olarak yazılmış; barkodun basamakları kaybolmuş. "
                                        "Barkod kolonunu metin ya da sayı (0 ondalık) olarak biçimlendirip "
                                        "dosyayı yeniden kaydediniz.")
                       + kHicbiri);
    if (const char16_t kontrol = kontrolKarakteri(metin))
        throw AppError(yer + QStringLiteral("bir kontrol karakteri içeriyor (kod %1).").arg(int(kontrol)) + kHicbiri);
    if (const QString disarida = win1254DisiKarakterler(metin); !disarida.isEmpty())
        throw AppError(yer + QStringLiteral("veri tabanında saklanamayan karakter içeriyor: \"%1\".").arg(disarida)
                       + kHicbiri);
    if (metin.size() > hedef.uzunluk)
        throw AppError(yer + QStringLiteral("en çok %1 karakter olabilir.").arg(hedef.uzunluk) + kHicbiri);
    return metin;
}

// Reads every row of the range before anything is written, so that a bad cell or a
// barcode given twice is reported at once and the database is never touched by an
// import that cannot finish.
std::vector<Satir> satirlariOku(const SpreadsheetReader &sayfa, const Ayarlar &ayarlar, int *atlanan)
{
    const int sonSatir = std::min(ayarlar.sonSatir, sayfa.rowCount());
    std::vector<Satir> satirlar;
    satirlar.reserve(size_t(std::max(0, sonSatir - ayarlar.ilkSatir + 1)));
    // The first row of each barcode, compared as texts: the cells are trimmed, and the
    // database, which ignores trailing spaces and tells capitals from small letters,
    // finds the same barcodes equal.
    QHash<QString, int> barkodSatiri;
    const int barkodKolonu = ayarlar.kolon(Alan::Barkod);
    for (int satir = ayarlar.ilkSatir; satir <= sonSatir; ++satir) {
        const QVariant barkod = hucreDegeri(Alan::Barkod, sayfa.cell(satir, barkodKolonu), satir, barkodKolonu);
        // A blank line between blocks, a subtotal, a note: the product it would make
        // could never be found again by the next import of the list.
        if (barkod.isNull()) {
            ++*atlanan;
            continue;
        }
        if (const auto onceki = barkodSatiri.constFind(barkod.toString()); onceki != barkodSatiri.cend())
            throw AppError(QStringLiteral("Barkod \"%1\" sayfada iki kez var: satır %2 ve satır %3 (kolon %4). "
                                          "Bir barkod bir kez aktarılır.")
                               .arg(barkod.toString(), QString::number(onceki.value()), QString::number(satir),
                                    kolonHarfi(barkodKolonu))
                           + kHicbiri);
        barkodSatiri.insert(barkod.toString(), satir);
        Satir urun {satir, {}};
        urun.degerler[size_t(Alan::Barkod)] = barkod;
        for (Alan alan : kAlanlar) {
            const int kolon = ayarlar.kolon(alan);
            if (alan != Alan::Barkod && kolon != kAktarilmaz)
                urun.degerler[size_t(alan)] = hucreDegeri(alan, sayfa.cell(satir, kolon), satir, kolon);
        }
        satirlar.push_back(std::move(urun));
    }
    return satirlar;
}

// Binds one row's values to a statement that names every field.
void bagla(Query &sorgu, const Satir &urun)
{
    for (Alan alan : kAlanlar)
        sorgu.setParam(hedefi(alan).kolon, urun.degerler[size_t(alan)]);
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
    for (Alan alan : kAlanlar) {
        const int kolon = ayarlar.kolon(alan);
        if (kolon == 0 || kolon < kAktarilmaz)
            return QStringLiteral("%1 kolon numarası %2 olamaz: kolonlar 1'den (A) başlar, aktarılmayacak "
                                  "kolonlar -1 olur.")
                .arg(alanAdi(alan))
                .arg(kolon);
    }
    if (ayarlar.kolon(Alan::Barkod) == kAktarilmaz)
        return QStringLiteral("Barkod kolon numarasını giriniz: ürünler barkodlarıyla eşleştirilir; barkodu "
                              "kayıtlı ürün güncellenir, olmayan eklenir.");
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

std::optional<Decimal> hucreSayisi(const QString &text, int integerDigits, int decimals, bool *ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    // Plain digits are tried first, so that "1.234" is seen as a decimal point before
    // it is seen as grouping; "1.234,5" and "1.234.567" then fall back to grouping.
    static const QRegularExpression bicim(QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:\\.\\d{3})+)(?:([.,])(\\d+))?$"));
    static const QRegularExpression grupBasi(QStringLiteral("^[1-9]\\d{0,2}$"));
    QString metin = text.trimmed();
    metin.remove(QChar(0x00A0));
    const auto eslesme = bicim.match(metin);
    if (!eslesme.hasMatch())
        return std::nullopt;
    const QString butun = eslesme.captured(2);
    const bool noktaOndalik = eslesme.captured(3) == u".";
    QString kesir = eslesme.captured(4);
    // Grouping and a decimal point at once ("1.234.5") is no way of writing a number.
    if (noktaOndalik && butun.contains(u'.'))
        return std::nullopt;
    if (noktaOndalik && kesir.size() == 3 && grupBasi.match(butun).hasMatch()) {
        if (ambiguous)
            *ambiguous = true;
        return std::nullopt;
    }
    QString tam = QString(butun).remove(u'.');
    while (tam.size() > 1 && tam.startsWith(u'0'))
        tam.remove(0, 1);
    if (tam.size() > integerDigits)
        return std::nullopt;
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
    const std::vector<Satir> satirlar = satirlariOku(sayfa, ayarlar, &sonuc.atlanan);
    const int toplam = int(satirlar.size());

    // Its own transaction: the import settles only its own rows, whatever other windows
    // have pending, and its rollback leaves no product of it behind.
    Transaction tr(&database, QStringLiteral("Tr_Aktarim"));
    TransactionGuard guard(tr);
    // The update finds the product as well: a row whose barcode is already in use costs
    // one statement, a new one two, each prepared once.
    Query guncelle(&tr, kGuncelleSql);
    Query ekle(&tr, kEkleSql);
    guncelle.setParam(QStringLiteral("KATEGORI_ID"), ayarlar.kategoriId);
    ekle.setParam(QStringLiteral("KATEGORI_ID"), ayarlar.kategoriId);
    QElapsedTimer sonBildirim;
    sonBildirim.start();
    int eklenen = 0;
    int guncellenen = 0;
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
        try {
            bagla(guncelle, urun);
            guncelle.execute();
            if (const int bulunan = guncelle.rowsAffected(); bulunan > 0) {
                guncellenen += bulunan;
                continue;
            }
            bagla(ekle, urun);
            ekle.execute();
            ++eklenen;
        } catch (const DbError &hata) {
            throw AppError(QStringLiteral("Satır %1 yazılamadı; hiçbir ürün aktarılmadı.\n").arg(urun.satir)
                               + hata.userText(),
                           hata.message());
        }
    }
    if (ilerleme && !ilerleme(toplam, toplam)) {
        sonuc.iptal = true;
        return sonuc;
    }
    guard.commitFully();
    sonuc.eklenen = eklenen;
    sonuc.guncellenen = guncellenen;
    return sonuc;
}

} // namespace kasiva::urun_aktarimi
