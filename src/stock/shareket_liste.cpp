/*
 * Turns movement criteria into SQL and runs the window that lists stock movements. kriter reads
 * the window's boxes into a HareketKriteri, and hareketSorgusu turns that into SQL text plus named
 * parameters. The base window's Sorgula then sets every name in kHareketParametreleri on
 * Tbl_Stok_Liste and opens it. Edit, copy and view hand the selected ID to TFrm_Islem. Delete
 * commits in its own transaction and then emits movementDeleted, and a movementRecorded event
 * re-reads the list while it is open.
 */
#include "shareket_liste.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "formats.h"
#include "islem.h"
#include "messages.h"
#include "query.h"
#include "single_instance.h"
#include "transaction.h"
#include "urun_arama.h"
#include "user_action.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kasiva {

namespace {

// The outer joins keep a movement whose product or group row is missing; its product and group
// columns are then NULL.
const QString kHareketTemelSorgu = QStringLiteral(
    "SELECT stok_hareket.*, stok.stok_adi, stok.barkod, stok.birim, kategori.kategori from stok_hareket "
    "left outer join stok on (stok_hareket.stok_id = stok.id) "
    "left outer join kategori on (stok.kategori_id = kategori.id)");

// Every parameter the statement may carry: one not used by a query is set to NULL.
const QStringList kHareketParametreleri {
    QStringLiteral("EVRAK_NO"),    QStringLiteral("FTARIH"),     QStringLiteral("ETARIH"),
    QStringLiteral("GIRIS_CIKIS"), QStringLiteral("ISLEM_YERI"), QStringLiteral("KULLANICI"),
    QStringLiteral("URUN_KODU"),   QStringLiteral("URUN_ADI"),   QStringLiteral("GRUP_ID"),
    QStringLiteral("ODEME"),       QStringLiteral("STOK_ID")};

// Maps a stored code to its text by 1-based position. With the payment texts, 3 gives "PARÇALI",
// while NULL, 0 or 4 give empty text.
QString codeText(const QVariant &value, const QStringList &texts)
{
    if (value.isNull())
        return {};
    const int code = value.toInt();
    return code >= 1 && code <= texts.size() ? texts.at(code - 1) : QString();
}

// Returns nullopt when nothing is chosen (index −1) or when the chosen entry carries a null code,
// such as "Tümü". Either way, no condition is added for that box.
std::optional<int> chosenCode(const QComboBox *box)
{
    const QVariant code = box->currentData();
    if (box->currentIndex() < 0 || code.isNull() || !code.isValid())
        return std::nullopt;
    return code.toInt();
}

// Items keep the given order, so an entry's index is its position in the list.
QComboBox *codeBox(const QList<std::pair<QString, QVariant>> &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const auto &[text, code] : items)
        box->addItem(text, code);
    return box;
}

} // namespace

HareketSorgusu hareketSorgusu(const HareketKriteri &kriter)
{
    HareketSorgusu sorgu;
    QStringList conditions;
    // Keeps each condition and its parameter together, so a parameter is only set when its
    // condition is used.
    const auto add = [&](const QString &condition, const QString &param, const QVariant &value) {
        conditions << condition;
        sorgu.params.insert(param, value);
    };
    // Text criteria go through metinKosuluEkle, which adds to the same conditions and parameters.
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok_hareket.evrak_no"), QStringLiteral("EVRAK_NO"),
                    kriter.evrakNo);
    // Each end on its own, so that either alone limits the list; both use the TARIH index.
    if (kriter.ftarih)
        add(QStringLiteral("stok_hareket.tarih >= :FTARIH"), QStringLiteral("FTARIH"), *kriter.ftarih);
    if (kriter.etarih)
        add(QStringLiteral("stok_hareket.tarih <= :ETARIH"), QStringLiteral("ETARIH"), *kriter.etarih);
    if (kriter.girisCikis)
        add(QStringLiteral("stok_hareket.giris_cikis = :GIRIS_CIKIS"), QStringLiteral("GIRIS_CIKIS"),
            *kriter.girisCikis);
    if (kriter.islemYeri)
        add(QStringLiteral("stok_hareket.islem_yeri = :ISLEM_YERI"), QStringLiteral("ISLEM_YERI"), *kriter.islemYeri);
    if (!kriter.kullanici.isEmpty())
        add(QStringLiteral("stok_hareket.kullanici = :KULLANICI"), QStringLiteral("KULLANICI"), kriter.kullanici);
    // kriter() sets either stokId or the barcode and name texts, never both, so a product is
    // matched by its key or by text.
    if (!kriter.stokId.isNull() && kriter.stokId.isValid())
        add(QStringLiteral("stok_hareket.stok_id = :STOK_ID"), QStringLiteral("STOK_ID"), kriter.stokId);
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok.barkod"), QStringLiteral("URUN_KODU"),
                    kriter.urunKodu);
    metinKosuluEkle(conditions, sorgu.params, QStringLiteral("stok.stok_adi"), QStringLiteral("URUN_ADI"),
                    kriter.urunAdi);
    // A movement whose product row is missing has a NULL kategori_id, so it never matches a group.
    if (kriter.grupId)
        add(QStringLiteral("stok.kategori_id = :GRUP_ID"), QStringLiteral("GRUP_ID"), *kriter.grupId);
    if (kriter.odeme)
        add(QStringLiteral("stok_hareket.odeme = :ODEME"), QStringLiteral("ODEME"), *kriter.odeme);
    sorgu.sql = kHareketTemelSorgu;
    // With no criteria set there is no where clause, and every movement is listed. With only a
    // start date and "Ürün Çıkış", the statement ends in "where stok_hareket.tarih >= :FTARIH and
    // stok_hareket.giris_cikis = :GIRIS_CIKIS", and only FTARIH and GIRIS_CIKIS get values here.
    if (!conditions.isEmpty())
        sorgu.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Ordering by ID lists movements in the order they were recorded.
    sorgu.sql += QStringLiteral(" order by stok_hareket.id");
    return sorgu;
}

TFrm_Stok_Hareket::TFrm_Stok_Hareket(AppContext &context, QWidget *parent)
    : SorguPenceresi(context, QStringLiteral("Ürün Hareket Listesi"), kHareketParametreleri, parent)
{
    // The boxes are created inside build() through buildCriteria, so they must exist before
    // fillChoices fills them.
    buildControls();
    fillChoices();
    // A movement saved in the in/out dialog, from here or from the product list, shows at once.
    connect(&m_ctx.events, &AppEvents::movementRecorded, this, [this] {
        // A window that has not been queried yet stays empty.
        if (Tbl_Stok_Liste.isOpen())
            runAction(this, [this] { requery(); });
    });
}

TFrm_Stok_Hareket::~TFrm_Stok_Hareket() = default;

TFrm_Stok_Hareket *TFrm_Stok_Hareket::urunHareketleri(AppContext &context, QWidget *parent, const QVariant &stokId,
                                                      const QString &barkod, const QString &stokAdi)
{
    // An open list is reused, and whatever it holds in its other criteria boxes still applies.
    TFrm_Stok_Hareket *window = SingleInstance<TFrm_Stok_Hareket>::current();
    if (!window)
        window = SingleInstance<TFrm_Stok_Hareket>::open(context, parent);
    window->raise();
    window->activateWindow();
    window->ed_urun_kodu->setText(barkod);
    window->ed_urun_adi->setText(stokAdi);
    // The barcode and name are kept with the key so that kriter() can tell whether the boxes still
    // show this product.
    window->m_stokId = stokId;
    window->m_stokBarkod = barkod;
    window->m_stokAdi = stokAdi;
    window->Sorgula();
    return window;
}

QWidget *TFrm_Stok_Hareket::buildCriteria()
{
    auto *box = new QWidget(this);
    cb_giris_cikis = codeBox(
        {{QStringLiteral("Ürün Giriş"), 1}, {QStringLiteral("Ürün Çıkış"), 2}, {QStringLiteral("Tümü"), QVariant()}},
        box);
    // Index 2 is "Tümü", whose null code adds no condition.
    cb_giris_cikis->setCurrentIndex(2);
    cb_islem_yeri = codeBox(
        {{QStringLiteral("Giriş/Çıkış"), 1}, {QStringLiteral("Kasiva"), 2}, {QStringLiteral("Tümü"), QVariant()}}, box);
    cb_islem_yeri->setCurrentIndex(2);
    ed_evrak_no = new QLineEdit(box);
    ed_evrak_no->setMaxLength(kAraEvrakNoUzunlugu);
    cb_kullanici = new QComboBox(box);
    ed_ftarih = tarihKutusu(box);
    ed_etarih = tarihKutusu(box);
    ed_urun_kodu = new QLineEdit(box);
    ed_urun_kodu->setMaxLength(kAraBarkodUzunlugu);
    ed_urun_adi = new QLineEdit(box);
    ed_urun_adi->setMaxLength(kAraStokAdiUzunlugu);
    cb_kategori = new QComboBox(box);
    // No empty entry: a payment kind once chosen stays in force while the window is open.
    cb_odeme = codeBox(
        {{QStringLiteral("NAKİT"), 1}, {QStringLiteral("KREDİ KARTI"), 2}, {QStringLiteral("PARÇALI"), 3}}, box);
    // Index −1 leaves no payment kind chosen, so payment adds no condition until one is picked.
    cb_odeme->setCurrentIndex(-1);

    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Giriş/Çıkış"), box), 0, 0);
    layout->addWidget(cb_giris_cikis, 0, 1);
    layout->addWidget(cb_islem_yeri, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Evrak No /Kullanıcı"), box), 1, 0);
    layout->addWidget(ed_evrak_no, 1, 1);
    layout->addWidget(cb_kullanici, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), box), 2, 0);
    layout->addWidget(ed_ftarih, 2, 1);
    layout->addWidget(ed_etarih, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Barkod / Ürün Adı "), box), 3, 0);
    layout->addWidget(ed_urun_kodu, 3, 1);
    layout->addWidget(ed_urun_adi, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Kategori"), box), 4, 0);
    layout->addWidget(cb_kategori, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Ödeme"), box), 5, 0);
    layout->addWidget(cb_odeme, 5, 1);
    return box;
}

void TFrm_Stok_Hareket::buildControls()
{
    const CellText quantity = quantityText();
    const CellText money = moneyText();
    // Tutar uses its own fixed two-decimal pattern, not the configured money format used by Birim
    // Fiyat.
    const auto amount = patternText([] { return QStringLiteral(",0.00 ;-,0.00 "); });
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList places {QStringLiteral("Giris/Çıkış"), QStringLiteral("Kasiva")};
    const QStringList kinds {QStringLiteral("Ürün Giriş"), QStringLiteral("Ürün Çıkış")};
    // 3: a receipt split between card and cash.
    const QStringList payments {QStringLiteral("NAKİT"), QStringLiteral("KREDİ KARTI"), QStringLiteral("PARÇALI")};
    // Widths for what the columns hold: a whole EAN-13, a product's name, a user's full name.
    const QList<QPushButton *> commands
        = build(QStringLiteral("ÜRÜN HAREKET LİSTESİ"),
                {{QStringLiteral("ISLEM_YERI"), QStringLiteral("İşlem Yeri"),
                  [places](const QVariant &v) { return codeText(v, places); }, left, 80},
                 {QStringLiteral("GIRIS_CIKIS"), QStringLiteral("Giriş/Çıkış"),
                  [kinds](const QVariant &v) { return codeText(v, kinds); }, left, 85},
                 {QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No"), {}, left, 80},
                 {QStringLiteral("TARIH"), QStringLiteral("Evrak Tarihi"),
                  [](const QVariant &v) { return formats::dateText(v.toDate()); }, left, 85},
                 {QStringLiteral("SAAT"), QStringLiteral("Saat"),
                  [](const QVariant &v) { return formats::timeText(v.toTime()); }, left, 65},
                 {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), {}, left, 120},
                 {QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), {}, left, 240},
                 {QStringLiteral("GIRIS"), QStringLiteral("Giriş Miktarı"), quantity, right, 95},
                 {QStringLiteral("CIKIS"), QStringLiteral("Çıkış Miktarı"), quantity, right, 95},
                 {QStringLiteral("BIRIM"), QStringLiteral("Birim"), {}, left, 60},
                 {QStringLiteral("ODEME"), QStringLiteral("Ödeme"),
                  [payments](const QVariant &v) { return codeText(v, payments); }, left, 90},
                 {QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı Adı"), {}, left, 120},
                 {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), quantity, right, 80},
                 {QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), money, right, 90},
                 {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), amount, right, 95}},
                {QStringLiteral("Düzenle"), QStringLiteral("Kopyala"), QStringLiteral("İncele"), QStringLiteral("Sil")},
                {1100, 640});
    // build returns the command buttons in the order of their captions.
    bt_duzenle = commands.at(0);
    bt_kopyala = commands.at(1);
    bt_incele = commands.at(2);
    bt_sil = commands.at(3);
    connectAction(bt_duzenle, &QPushButton::clicked, this, [this] { Duzenle(); });
    connectAction(bt_kopyala, &QPushButton::clicked, this, [this] { Kopyala(); });
    connectAction(bt_incele, &QPushButton::clicked, this, [this] { Incele(); });
    connectAction(bt_sil, &QPushButton::clicked, this, [this] { Sil(); });
}

void TFrm_Stok_Hareket::fillChoices()
{
    runAction(this, [this] {
        cb_kullanici->clear();
        // Users are read through the company module's transaction, while groups come through the
        // list transaction in fillGroups.
        Query users(&m_ctx.dmFirma->IBTransaction,
                    QStringLiteral("select ADI_SOYADI from kullanici order by ADI_SOYADI"));
        users.execute();
        while (users.next())
            cb_kullanici->addItem(users.value(0).toString());
        // No user is preselected, so the user box adds no condition at first.
        cb_kullanici->setCurrentIndex(-1);
        fillGroups(cb_kategori);
    });
}

HareketKriteri TFrm_Stok_Hareket::kriter() const
{
    HareketKriteri kriter;
    kriter.evrakNo = ed_evrak_no->text();
    kriter.ftarih = kutudakiTarih(ed_ftarih);
    kriter.etarih = kutudakiTarih(ed_etarih);
    kriter.girisCikis = chosenCode(cb_giris_cikis);
    kriter.islemYeri = chosenCode(cb_islem_yeri);
    // Index −1 leaves kullanici empty, so it adds no condition.
    if (cb_kullanici->currentIndex() >= 0)
        kriter.kullanici = cb_kullanici->currentText();
    kriter.grupId = chosenCode(cb_kategori);
    kriter.odeme = chosenCode(cb_odeme);
    // The product the stock count asked for is found by its key, so that no product whose
    // barcode or name merely contains its own appears; once the boxes are edited they count.
    if (!m_stokId.isNull() && ed_urun_kodu->text() == m_stokBarkod && ed_urun_adi->text() == m_stokAdi) {
        // m_stokId is not cleared when the boxes change. Typing the same barcode and name back
        // makes the key count again.
        kriter.stokId = m_stokId;
    } else {
        kriter.urunKodu = ed_urun_kodu->text();
        kriter.urunAdi = ed_urun_adi->text();
    }
    return kriter;
}

ListeSorgusu TFrm_Stok_Hareket::sorgu() const
{
    return hareketSorgusu(kriter());
}

void TFrm_Stok_Hareket::requery()
{
    // The current movement's ID is taken before the refresh so that the cursor can be placed back
    // on it.
    const QVariant id = chosenId();
    Tbl_Stok_Liste.refresh();
    if (id.isValid())
        Tbl_Stok_Liste.locate(QStringLiteral("ID"), id);
}

bool TFrm_Stok_Hareket::isAdministrator()
{
    // Non-administrators get a warning and false. Duzenle, Kopyala and Sil check this, but Incele
    // does not.
    if (m_ctx.dmFirma->isAdministrator())
        return true;
    messages::warning(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Uyarı"));
    return false;
}

void TFrm_Stok_Hareket::Duzenle()
{
    if (!isAdministrator())
        return;
    const QVariant id = chosenId();
    // Nothing happens when no row is selected or when an in/out dialog is already open.
    if (!id.isValid() || SingleInstance<TFrm_Islem>::isOpen())
        return;
    TFrm_Islem::duzenle(m_ctx, this, id);
}

void TFrm_Stok_Hareket::Kopyala()
{
    if (!isAdministrator() || !Tbl_Stok_Liste.isOpen())
        return;
    if (Tbl_Stok_Liste.isEmpty()) {
        messages::information(this, QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Bilgi"));
        return;
    }
    if (TFrm_Islem::kopyala(m_ctx, this, chosenId()))
        return; // the save has re-read the list already
    // Re-reads the list here only when kopyala returned false.
    requery();
}

void TFrm_Stok_Hareket::Incele()
{
    const QVariant id = chosenId();
    if (!id.isValid() || SingleInstance<TFrm_Islem>::isOpen())
        return;
    TFrm_Islem::incele(m_ctx, this, id);
}

void TFrm_Stok_Hareket::Sil()
{
    if (!isAdministrator() || !Tbl_Stok_Liste.isOpen())
        return;
    if (Tbl_Stok_Liste.isEmpty()) {
        messages::information(this, QStringLiteral("Silinecek kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    // "No" is the default button, so pressing Enter does not delete.
    if (!messages::question(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                            messages::Kind::Warning, messages::Default::No))
        return;
    // The list reads in a read-only transaction; the delete is committed on its own at once.
    Transaction tr(&m_ctx.dm->IBDatabase, QStringLiteral("Tr_Hareket_Sil"));
    TransactionGuard guard(tr);
    // Only the selected movement, found by its ID, is deleted.
    Query::exec(&tr, QStringLiteral("delete from stok_hareket where ID = :ID"), {{QStringLiteral("ID"), chosenId()}});
    guard.commitFully();
    // The list is re-read after the commit, so the deleted row is gone before other windows are
    // told through movementDeleted.
    requery();
    Q_EMIT m_ctx.events.movementDeleted();
}

} // namespace kasiva
