/*
 * Shows and edits one product card over the data module's Tbl_Stok_Kart. The entry points Yeni,
 * Kopyala, Duzenle and Incele all go through runCard. runCard points the dataset at a single-row
 * select, opens an EditSession, lets a prepare function place the first row and runs the card
 * modally. Afterwards, or on an exception, it puts the dataset's select and ID parameter back.
 * showRow copies the current row into the controls and writeRow copies them back and posts.
 * Yeni_Urun posts the typed row and appends another, so one session may hold several uncommitted
 * rows. Kaydet checks every row for taken barcodes and unreadable VAT rates before committing;
 * Iptal takes the whole session back.
 */
#include "stok_kart.h"

#include "app_context.h"
#include "app_error.h"
#include "birim.h"
#include "datamodul.h"
#include "dataset.h"
#include "edit_session.h"
#include "fiyat_siniri.h"
#include "kategori.h"
#include "kdv_orani_kutusu.h"
#include "messages.h"
#include "number_edit.h"
#include "query.h"
#include "resim_kutusu.h"
#include "urun_barkodu.h"
#include "user_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

namespace kasiva {

namespace {

// The card reads and writes only its own rows: never the whole table, whose pictures
// alone may be megabytes. A new product's card opens with no row read at all.
const QString kKartSorgusu = QStringLiteral("select * from stok where ID = :ID");
// runCard sets this as the dataset's refresh statement; it binds the row's key under OLD_ID rather
// than ID.
const QString kKartYenileme = QStringLiteral("select * from stok where ID = :OLD_ID");

// Column widths of STOK.
constexpr int kBarkodUzunluk = 30;
constexpr int kStokAdiUzunluk = 100;

// An empty box is stored as NULL, never as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An emptied NumberEdit has no value and is stored as NULL, not 0.
QVariant decimalOrNull(const NumberEdit *edit)
{
    const auto value = edit->value();
    return value ? QVariant::fromValue(*value) : QVariant();
}

// NULL clears the box, so a missing price or quantity shows blank rather than 0.
void showDecimal(NumberEdit *edit, const QVariant &value)
{
    if (value.isNull())
        edit->clear();
    else
        edit->setValue(value.value<Decimal>());
}

// Runs the card over Tbl_Stok_Kart in an edit session of its own. `prepare` puts the
// card's first row in place; it returns false when there is nothing to show.
bool runCard(AppContext &context, TFrm_Stok_Kart::Mod mod, QWidget *parent,
             const std::function<bool(Dataset &, Transaction &)> &prepare)
{
    Dataset &tbl = context.dm->Tbl_Stok_Kart;
    // The dataset belongs to the data module and other windows use it with their own statement and
    // ID, so both are saved here to be put back.
    const QString homeSelect = tbl.selectSql();
    const QVariant homeId = tbl.param(QStringLiteral("ID"));
    // Rows posted by prepare and by the card belong to this session's transaction until save() or
    // cancel().
    EditSession session(context.dm->IBDatabase, QStringLiteral("Tr_Stok_Kart"), {&tbl});
    tbl.setSelectSql(kKartSorgusu);
    tbl.setRefreshSql(kKartYenileme);
    bool saved = false;
    try {
        // When prepare returns false no card is made and saved stays false, so the caller reports
        // nothing as saved.
        if (prepare(tbl, session.transaction())) {
            TFrm_Stok_Kart card(context, session, mod, parent);
            saved = card.exec() == QDialog::Accepted;
        }
    } catch (...) {
        tbl.close();
        tbl.setSelectSql(homeSelect);
        tbl.setParam(QStringLiteral("ID"), homeId);
        throw;
    }
    // The dataset goes back, closed, as other windows of the data module know it.
    tbl.close();
    tbl.setSelectSql(homeSelect);
    tbl.setParam(QStringLiteral("ID"), homeId);
    return saved;
}

bool openOn(Dataset &tbl, int stokId, QWidget *parent)
{
    // One row at most comes back, since the select matches on ID.
    tbl.setParam(QStringLiteral("ID"), stokId);
    tbl.open();
    if (!tbl.isEmpty())
        return true;
    // Deleted by another window or till since the list was read.
    messages::information(parent, QStringLiteral("Kayıt bulunumadı !"), QStringLiteral("Bilgi"));
    return false;
}

// The rate a new product starts with ("Ayarlar"), as STOK.KDV keeps it; null when none is set.
QVariant varsayilanKdv(Transaction &transaction)
{
    // Takes the first TANIMLAR row by ID. The result is null when the table has no row or the
    // column is null.
    const QVariant rate
        = Query::scalar(&transaction, QStringLiteral("select first 1 VARSAYILAN_KDV from TANIMLAR order by ID"));
    // Turned into the same text form, from kdvOraniMetni, that writeRow stores, so a new row's
    // rate reads the same as a saved one.
    return rate.isNull() ? QVariant() : QVariant(kdvOraniMetni(rate.value<Decimal>()));
}

// A new product row, stored at once: empty but for the default VAT rate.
void appendEmpty(Dataset &tbl, Transaction &transaction)
{
    const QVariant rate = varsayilanKdv(transaction);
    // Posting at once gives the card a current, stored row to show and edit. It stays uncommitted
    // in the session until Kaydet.
    tbl.append();
    tbl.setValue(QStringLiteral("KDV"), rate);
    tbl.post();
}

} // namespace

bool TFrm_Stok_Kart::Yeni(AppContext &context, QWidget *parent)
{
    return runCard(context, Mod::Normal, parent, [](Dataset &tbl, Transaction &transaction) {
        // A NULL ID matches no row in SQL, so the dataset opens empty and only the appended row is
        // in it.
        tbl.setParam(QStringLiteral("ID"), QVariant());
        tbl.open();
        appendEmpty(tbl, transaction);
        return true;
    });
}

bool TFrm_Stok_Kart::Kopyala(AppContext &context, int stokId, QWidget *parent)
{
    return runCard(context, Mod::Normal, parent, [stokId, parent](Dataset &tbl, Transaction &transaction) {
        // The source row is read in the session's own transaction, not through the dataset, so the
        // dataset can open empty for the copy.
        Query source(&transaction, kKartSorgusu);
        source.setParam(QStringLiteral("ID"), stokId);
        source.execute();
        if (!source.next()) {
            messages::information(parent, QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Bilgi"));
            return false;
        }
        // Every column but the key, picture, barcode, VAT rate and quick-sale mark included.
        tbl.setParam(QStringLiteral("ID"), QVariant());
        tbl.open();
        tbl.append();
        // Columns are matched by name; a source column the card's dataset lacks is skipped by
        // hasField.
        for (int column = 0; column < source.columnCount(); ++column) {
            const QString name = source.columnName(column);
            if (name != QStringLiteral("ID") && tbl.hasField(name))
                tbl.setValue(name, source.value(column));
        }
        // Posted at once, like a new row, so the copy is an ordinary stored row of the session;
        // its key comes from the insert, not from the source.
        tbl.post();
        return true;
    });
}

bool TFrm_Stok_Kart::Duzenle(AppContext &context, int stokId, QWidget *parent)
{
    return runCard(context, Mod::Normal, parent,
                   [stokId, parent](Dataset &tbl, Transaction &) { return openOn(tbl, stokId, parent); });
}

void TFrm_Stok_Kart::Incele(AppContext &context, int stokId, QWidget *parent)
{
    // Opens in Incele mode; the result is dropped because a view-only card never saves.
    runCard(context, Mod::Incele, parent,
            [stokId, parent](Dataset &tbl, Transaction &) { return openOn(tbl, stokId, parent); });
}

// Esc is ignored, so only "İptal" or "Kaydet" ends the card and the session is always either
// committed or cancelled.
TFrm_Stok_Kart::TFrm_Stok_Kart(AppContext &context, EditSession &session, Mod mod, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Ürün Kartı"), {Enter::MovesOn, Escape::Ignored})
    , m_ctx(context)
    , m_session(session)
    , m_tbl(context.dm->Tbl_Stok_Kart)
    , m_mod(mod)
{
    buildControls();
    // fillChoices runs first because showRow selects the group by key and the unit by text among
    // the filled entries.
    runAction(this, [this] {
        fillChoices();
        showRow();
    });
    if (m_mod == Mod::Incele)
        setViewOnly();
}

TFrm_Stok_Kart::~TFrm_Stok_Kart() = default;

void TFrm_Stok_Kart::buildControls()
{
    ed_barkod = new QLineEdit(this);
    ed_barkod->setObjectName(QStringLiteral("ed_barkod"));
    ed_barkod->setMaxLength(kBarkodUzunluk);
    bt_otomatik_barkod = new QPushButton(QStringLiteral("Otomatik Barkod Oluştur"), this);
    bt_otomatik_barkod->setObjectName(QStringLiteral("bt_otomatik_barkod"));
    // Not auto-default, so giving this button focus does not make it the dialog's default button.
    bt_otomatik_barkod->setAutoDefault(false);
    ed_stok_adi = new QLineEdit(this);
    ed_stok_adi->setObjectName(QStringLiteral("ed_stok_adi"));
    ed_stok_adi->setMaxLength(kStokAdiUzunluk);
    cb_kategori = new QComboBox(this);
    cb_kategori->setObjectName(QStringLiteral("cb_kategori"));
    bt_kategori = new QPushButton(QStringLiteral("..."), this);
    bt_kategori->setObjectName(QStringLiteral("bt_kategori"));
    cb_birim = new QComboBox(this);
    cb_birim->setObjectName(QStringLiteral("cb_birim"));
    bt_birim = new QPushButton(QStringLiteral("..."), this);
    bt_birim->setObjectName(QStringLiteral("bt_birim"));
    for (QPushButton *button : {bt_kategori, bt_birim}) {
        button->setAutoDefault(false);
        button->setFixedWidth(32);
    }
    for (QComboBox *combo : {cb_kategori, cb_birim}) {
        combo->setMinimumContentsLength(20);
        // The filter lets Delete empty either choice (see eventFilter).
        combo->installEventFilter(this);
    }

    // The formats are read each time a box draws its pattern, so a changed company format shows
    // without rebuilding the card.
    const auto money = [this] { return m_ctx.dm->para_ondalik_format.displayFormat; };
    const auto quantity = [this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; };
    const auto numberBox = [this](const char *name, std::function<QString()> pattern) {
        auto *edit = new NumberEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setPattern(std::move(pattern));
        // NUMERIC(18,4) of STOK, held as every price is (fiyat_siniri.h).
        edit->setLimits(kFiyatTamBasamak, kFiyatOndalik);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };
    ed_alis_fiyat = numberBox("ed_alis_fiyat", money);
    ed_satis_fiyat = numberBox("ed_satis_fiyat", money);
    ed_minimum = numberBox("ed_minimum", quantity);
    ed_maksimum = numberBox("ed_maksimum", quantity);
    cb_kdv = new KdvOraniKutusu(this);
    cb_kdv->setObjectName(QStringLiteral("cb_kdv"));
    cb_kdv->setMinimumContentsLength(6);
    cb_kdv->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb_kisayol = new QCheckBox(QStringLiteral("Satış ekranındaki hızlı satış butonlarına ekle"), this);
    cb_kisayol->setObjectName(QStringLiteral("cb_kisayol"));
    im_resim = new ResimKutusu(this);

    const auto withButton = [this](QWidget *field, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Barkod Kodu :"), withButton(ed_barkod, bt_otomatik_barkod));
    form->addRow(QStringLiteral("Ürün Adı :"), ed_stok_adi);
    form->addRow(QStringLiteral("Kategori"), withButton(cb_kategori, bt_kategori));
    form->addRow(QStringLiteral("Birim :"), withButton(cb_birim, bt_birim));
    form->addRow(QStringLiteral("Alış Fiyatı :"), ed_alis_fiyat);
    form->addRow(QStringLiteral("Satış Fiyatı :"), ed_satis_fiyat);
    // A narrow box: a rate has at most six characters ("%100,5" reads as well).
    auto *kdvRow = new QHBoxLayout;
    kdvRow->setContentsMargins(0, 0, 0, 0);
    kdvRow->addWidget(cb_kdv);
    kdvRow->addWidget(new QLabel(QStringLiteral("%"), this));
    kdvRow->addStretch();
    form->addRow(QStringLiteral("KDV Oranı :"), kdvRow);
    form->addRow(QStringLiteral("Minimum Miktar :"), ed_minimum);
    form->addRow(QStringLiteral("Maksimum Miktar :"), ed_maksimum);
    form->addRow(cb_kisayol);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(im_resim, 2);

    bt_yeni = new QPushButton(QStringLiteral("Yeni"), this);
    bt_yeni->setObjectName(QStringLiteral("bt_yeni"));
    bt_yeni->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(bt_yeni);
    bottom->addStretch();
    bottom->addLayout(confirmRow(QStringLiteral("Kaydet"), QStringLiteral("İptal")));
    bt_kaydet = confirmButton();
    bt_kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    bt_iptal = cancelButton();
    bt_iptal->setObjectName(QStringLiteral("bt_iptal"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // A failed write leaves the card open with what was typed; the session keeps the rows
    // written before, until "Kaydet" commits them or "İptal" takes them back.
    const Undo undo {{&m_tbl}, {}};
    connectAction(
        bt_otomatik_barkod, &QPushButton::clicked, this, [this] { Otomatik_Barkod(); }, undo);
    connectAction(
        bt_yeni, &QPushButton::clicked, this, [this] { Yeni_Urun(); }, undo);
    // Kategoriler and Birimler go without the undo, as neither writes a row of the card.
    connectAction(bt_kategori, &QPushButton::clicked, this, [this] { Kategoriler(); });
    connectAction(bt_birim, &QPushButton::clicked, this, [this] { Birimler(); });
    connectAction(
        bt_kaydet, &QPushButton::clicked, this, [this] { Kaydet(); }, undo);
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, undo);
    resize(760, 420);
}

void TFrm_Stok_Kart::fillChoices()
{
    // The lists are read in the list transaction, not the card's, so they show committed groups
    // and units.
    Transaction *list = &m_ctx.dm->Tr_List;
    const QVariant group = cb_kategori->currentData();
    cb_kategori->clear();
    Query groups(list, QStringLiteral("select ID, KATEGORI from KATEGORI order by KATEGORI"));
    groups.execute();
    while (groups.next())
        cb_kategori->addItem(groups.value(1).toString(), groups.value(0));
    // An invalid key (nothing chosen yet) or a key no longer listed leaves no entry chosen. For
    // example, if group 7 was chosen and was deleted meanwhile, findData gives -1.
    cb_kategori->setCurrentIndex(group.isValid() ? cb_kategori->findData(group) : -1);

    const QString unit = cb_birim->currentText();
    cb_birim->clear();
    Query units(list, QStringLiteral("select distinct BIRIM from BIRIM where BIRIM is not null order by BIRIM"));
    units.execute();
    while (units.next())
        cb_birim->addItem(units.value(0).toString());
    // The unit is kept by its text; findText gives -1 when it is gone, leaving none chosen.
    cb_birim->setCurrentIndex(cb_birim->findText(unit));
}

void TFrm_Stok_Kart::showRow()
{
    ed_barkod->setText(m_tbl.value(QStringLiteral("BARKOD")).toString());
    ed_stok_adi->setText(m_tbl.value(QStringLiteral("STOK_ADI")).toString());
    const QVariant group = m_tbl.value(QStringLiteral("KATEGORI_ID"));
    // A NULL group shows no choice; otherwise the entry is found by its key from the KATEGORI
    // query.
    cb_kategori->setCurrentIndex(group.isNull() ? -1 : cb_kategori->findData(group.toInt()));
    // BIRIM holds the unit's name; a name no longer among the units still shows.
    const QString unit = m_tbl.value(QStringLiteral("BIRIM")).toString();
    // Adding the missing name keeps a stored unit unchanged when writeRow writes the row back.
    if (!unit.isEmpty() && cb_birim->findText(unit) < 0)
        cb_birim->addItem(unit);
    cb_birim->setCurrentIndex(unit.isEmpty() ? -1 : cb_birim->findText(unit));
    showDecimal(ed_alis_fiyat, m_tbl.value(QStringLiteral("ALIS_FIYAT")));
    showDecimal(ed_satis_fiyat, m_tbl.value(QStringLiteral("SATIS_FIYAT")));
    showDecimal(ed_minimum, m_tbl.value(QStringLiteral("MINIMUM")));
    showDecimal(ed_maksimum, m_tbl.value(QStringLiteral("MAKSIMUM")));
    cb_kdv->setValue(m_tbl.value(QStringLiteral("KDV")));
    // Only 1 checks the box; NULL or any other value shows it unchecked.
    cb_kisayol->setChecked(m_tbl.value(QStringLiteral("KISAYOL")).toInt() == 1);
    im_resim->setJpeg(m_tbl.value(QStringLiteral("RESIM")).toByteArray());
}

void TFrm_Stok_Kart::writeRow()
{
    // A row already being inserted or edited is written as it is; only a browsed row must enter
    // edit first.
    if (m_tbl.state() == Dataset::State::Browse)
        m_tbl.edit();
    m_tbl.setValue(QStringLiteral("BARKOD"), textOrNull(ed_barkod->text()));
    m_tbl.setValue(QStringLiteral("STOK_ADI"), textOrNull(ed_stok_adi->text()));
    // No chosen entry (-1) writes NULL, matching how showRow shows a NULL group.
    m_tbl.setValue(QStringLiteral("KATEGORI_ID"),
                   cb_kategori->currentIndex() < 0 ? QVariant() : QVariant(cb_kategori->currentData().toInt()));
    m_tbl.setValue(QStringLiteral("BIRIM"),
                   cb_birim->currentIndex() < 0 ? QVariant() : textOrNull(cb_birim->currentText()));
    m_tbl.setValue(QStringLiteral("ALIS_FIYAT"), decimalOrNull(ed_alis_fiyat));
    m_tbl.setValue(QStringLiteral("SATIS_FIYAT"), decimalOrNull(ed_satis_fiyat));
    m_tbl.setValue(QStringLiteral("MINIMUM"), decimalOrNull(ed_minimum));
    m_tbl.setValue(QStringLiteral("MAKSIMUM"), decimalOrNull(ed_maksimum));
    // A rate in the one form the import writes too; a text that cannot be read is kept as
    // typed, for "Kaydet" to refuse.
    const std::optional<Decimal> rate = cb_kdv->rate();
    m_tbl.setValue(QStringLiteral("KDV"), rate ? QVariant(kdvOraniMetni(*rate)) : textOrNull(cb_kdv->text()));
    m_tbl.setValue(QStringLiteral("KISAYOL"), cb_kisayol->isChecked() ? 1 : 0);
    // An empty picture is stored as NULL, not as an empty blob.
    m_tbl.setValue(QStringLiteral("RESIM"), im_resim->jpeg().isEmpty() ? QVariant() : QVariant(im_resim->jpeg()));
    // A refused post throws out of the command; the text stays in the boxes for another try.
    m_tbl.post();
}

void TFrm_Stok_Kart::Kaydet()
{
    if (m_mod == Mod::Incele)
        return;
    // The row is written first, so the checks below see what was just typed as well as the rows
    // posted earlier by "Yeni".
    writeRow();
    // Checked in the card's transaction: the card's own rows, saved or not, count as well,
    // so two new products of one card cannot share a barcode either.
    if (const int row = urun_barkodu::rowWithTakenBarcode(&m_session.transaction(), m_tbl); row >= 0) {
        // The offending row may be an earlier product of this card, so it is made current and
        // shown before the message.
        m_tbl.setCurrentRow(row);
        showRow();
        messages::information(this, QStringLiteral("Ürün Barkod Kodu Mevcut !"), QStringLiteral("Bilgi"));
        ed_barkod->setFocus();
        return;
    }
    // A product without a rate would be sold without VAT.
    if (const int row = rowWithoutRate(); row >= 0) {
        m_tbl.setCurrentRow(row);
        showRow();
        messages::warning(
            this,
            cb_kdv->isEmpty()
                ? QStringLiteral("KDV oranı girilmeden ürün kaydedilemez !")
                : QStringLiteral("KDV oranı 0 ile 100 arasında, en fazla iki ondalıklı bir sayı olmalıdır !"),
            QStringLiteral("Uyarı"));
        cb_kdv->setFocus();
        return;
    }
    // Only after both checks pass over every row is the session committed; accept() then makes
    // runCard return true.
    m_session.save();
    accept();
    // Whoever opened the card, an open product list shows the product as saved.
    Q_EMIT m_ctx.events.productsChanged();
}

void TFrm_Stok_Kart::Iptal()
{
    // An unposted insert or edit is cancelled first; cancel() on the session then takes back every
    // row this card posted.
    if (m_tbl.state() != Dataset::State::Browse && m_tbl.isOpen())
        m_tbl.cancel();
    m_session.cancel();
    Q_EMIT m_ctx.events.productEditCancelled();
    // Esc and the close box do not leave the card (reject() ignores them); İptal does.
    done(QDialog::Rejected);
}

void TFrm_Stok_Kart::Yeni_Urun()
{
    if (m_mod == Mod::Incele)
        return;
    // What is typed is kept (stored, uncommitted) with the card's other rows.
    writeRow();
    appendEmpty(m_tbl, m_session.transaction());
    showRow();
    ed_barkod->setFocus();
}

int TFrm_Stok_Kart::rowWithoutRate() const
{
    // Every row of the session is checked, not only the one shown. The first row whose KDV text
    // kdvOraniOku does not read is returned, or -1 when every rate reads.
    for (int row = 0; row < m_tbl.rowCount(); ++row) {
        if (!kdvOraniOku(m_tbl.value(row, QStringLiteral("KDV")).toString()))
            return row;
    }
    return -1;
}

void TFrm_Stok_Kart::Otomatik_Barkod()
{
    if (m_mod == Mod::Incele)
        return;
    // The code is drawn in the card's transaction. It only fills the box and is stored at the next
    // writeRow.
    const QString code = urun_barkodu::draw(&m_session.transaction());
    if (code.isEmpty())
        throw AppError(QStringLiteral("Kullanılmayan bir barkod bulunamadı."));
    ed_barkod->setText(code);
}

void TFrm_Stok_Kart::Kategoriler()
{
    TFrm_Kategori window(m_ctx, this);
    window.kategoriSec(cb_kategori->currentData());
    // The lists are refilled whatever the window returns, since groups may have been changed
    // before it was cancelled; fillChoices keeps the present choice where it still exists.
    const bool saved = window.exec() == QDialog::Accepted;
    // The groups may have changed either way; after "Kaydet" the chosen one is taken.
    fillChoices();
    if (saved)
        cb_kategori->setCurrentIndex(window.secilenId().isNull() ? -1
                                                                 : cb_kategori->findData(window.secilenId().toInt()));
}

void TFrm_Stok_Kart::Birimler()
{
    TFrm_Birim window(m_ctx, this);
    // No chosen unit is passed as an empty string.
    window.birimSec(cb_birim->currentIndex() < 0 ? QString() : cb_birim->currentText());
    const bool saved = window.exec() == QDialog::Accepted;
    fillChoices();
    if (saved)
        cb_birim->setCurrentIndex(cb_birim->findText(window.secilenBirim()));
}

void TFrm_Stok_Kart::setViewOnly()
{
    // "İptal" stays enabled: with Esc ignored it is the only way out of a view-only card.
    for (QWidget *widget : std::initializer_list<QWidget *> {
             ed_barkod, bt_otomatik_barkod, ed_stok_adi, cb_kategori, bt_kategori, cb_birim, bt_birim, ed_alis_fiyat,
             ed_satis_fiyat, cb_kdv, ed_minimum, ed_maksimum, cb_kisayol, bt_yeni, bt_kaydet})
        widget->setEnabled(false);
    im_resim->setReadOnly(true);
}

bool TFrm_Stok_Kart::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cb_kategori || watched == cb_birim) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The key press is consumed, so the combo box does not handle Delete itself.
        static_cast<QComboBox *>(watched)->setCurrentIndex(-1);
        return true;
    }
    return KeyedDialog::eventFilter(watched, event);
}

void TFrm_Stok_Kart::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // Focus is set after the base show. A view-only card puts it on "İptal", its one enabled
    // button.
    if (m_mod == Mod::Normal)
        ed_barkod->setFocus();
    else
        bt_iptal->setFocus();
}

} // namespace kasiva
