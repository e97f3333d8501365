/*
 * Edits one hand-made stock movement in a dialog. The static openers give SingleInstance a
 * preparation step (prepareNew, prepareExisting or prepareCopy), and it runs that step on the
 * built dialog before showing it. Each preparation opens Tbl_Islem inside the dialog's EditSession
 * and, for a new row or a copy, posts the row at once, so the movement exists in that session's
 * transaction before anything is typed. When editing of quantity or price finishes, writeIfChanged
 * and writeRow post the boxes and showRow reads the dataset back. Kaydet checks, writes, commits
 * and announces the movement; Iptal cancels the dataset and rolls the session back.
 */
#include "islem.h"

#include "app_context.h"
#include "app_error.h"
#include "barkod_listesi.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "dataset.h"
#include "edit_session.h"
#include "formats.h"
#include "messages.h"
#include "number_edit.h"
#include "number_format.h"
#include "query.h"
#include "single_instance.h"
#include "transaction.h"
#include "user_action.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace kasiva {

namespace {

// Display pattern showRow hands to numbers::format for TUTAR.
const QString kTutarPattern = QStringLiteral(",0.00 ;-,0.00 ");
// MIKTAR and FIYAT are NUMERIC(18,4).
constexpr int kIntegerDigits = 14;
// 14 integer digits plus 4 decimals make the column's 18 digits, so the boxes take no number the
// column cannot hold.
constexpr int kDecimals = 4;
constexpr int kEvrakNoLength = 20;

const QString kMiktarUyarisi = QStringLiteral("Miktar sıfırdan büyük olmalıdır !");

// Reads a value as a Decimal whether it arrives as one or as text. Null or invalid gives nullopt,
// and so may text that does not parse. Comparing through it lets writeIfChanged match a stored
// Decimal against a box value of the same number.
std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    return Decimal::fromString(value.toString());
}

// Wraps a field name literal as a QString for the dataset and query calls.
QString field(const char *name)
{
    return QLatin1String(name);
}

} // namespace

// Connects both signals with the window as context, so the connections end when the window is
// destroyed. The list is captured by reference and must live at least as long as the window. A
// closed list is skipped, and a read error goes through runAction instead of leaving the signal.
void refreshOnMovements(QWidget *window, AppEvents &events, Dataset &list)
{
    for (auto signal : {&AppEvents::movementRecorded, &AppEvents::movementDeleted}) {
        QObject::connect(&events, signal, window, [window, &list] {
            if (list.isOpen())
                runAction(window, [&list] { list.refresh(); });
        });
    }
}

int etiketAdedi(const QVariant &miktar)
{
    const std::optional<Decimal> quantity = decimalOf(miktar);
    if (!quantity)
        return 1;
    // Decimal rounds half away from zero, which is half up for the positive quantities that count.
    const qint64 copies = quantity->rescaled(0).units();
    // A negative quantity also ends at 1, and one beyond int's range ends at int's maximum.
    return int(std::clamp<qint64>(copies, 1, std::numeric_limits<int>::max()));
}

// The mode is fixed here, before buildControls runs, because buildControls reads it to make an
// Incele dialog read-only.
TFrm_Islem::TFrm_Islem(AppContext &context, QWidget *parent, Mod mod)
    : KeyedDialog(parent, QStringLiteral("Ürün Giriş/Çıkış"), {Enter::MovesOn, Escape::Ignored, false, true})
    , m_ctx(context)
    , m_mod(mod)
    , m_tbl(context.dm->Tbl_Islem)
    , m_session(std::make_unique<EditSession>(context.dm->IBDatabase, QStringLiteral("Tr_Islem"),
                                              std::initializer_list<Dataset *> {&context.dm->Tbl_Islem}))
{
    buildControls();
}

TFrm_Islem::~TFrm_Islem() = default;

// Direction 1 takes the product's ALIS_FIYAT as the starting price, and any other value takes
// SATIS_FIYAT. The call blocks, and the result is true only when Kaydet reached accept().
bool TFrm_Islem::stokGirisCikis(AppContext &context, QWidget *parent, const QVariant &stokId, int girisCikis)
{
    const auto prepare = [&](TFrm_Islem &dialog) { dialog.prepareNew(stokId, girisCikis); };
    return SingleInstance<TFrm_Islem>::openModal(prepare, context, parent, Mod::Yeni) == QDialog::Accepted;
}

// duzenle and incele share prepareExisting. Only the mode differs, and it decides whether the
// boxes can be written.
TFrm_Islem *TFrm_Islem::duzenle(AppContext &context, QWidget *parent, const QVariant &hareketId)
{
    const auto prepare = [&](TFrm_Islem &dialog) { dialog.prepareExisting(hareketId); };
    return SingleInstance<TFrm_Islem>::openPrepared(prepare, context, parent, Mod::Duzenle);
}

TFrm_Islem *TFrm_Islem::incele(AppContext &context, QWidget *parent, const QVariant &hareketId)
{
    const auto prepare = [&](TFrm_Islem &dialog) { dialog.prepareExisting(hareketId); };
    return SingleInstance<TFrm_Islem>::openPrepared(prepare, context, parent, Mod::Incele);
}

// Modal like stokGirisCikis. The copy is a new row, and the source movement is not changed.
bool TFrm_Islem::kopyala(AppContext &context, QWidget *parent, const QVariant &hareketId)
{
    const auto prepare = [&](TFrm_Islem &dialog) { dialog.prepareCopy(hareketId); };
    return SingleInstance<TFrm_Islem>::openModal(prepare, context, parent, Mod::Kopya) == QDialog::Accepted;
}

void TFrm_Islem::buildControls()
{
    lb_barkod = new QLabel(this);
    lb_stok_adi = new QLabel(this);
    lb_stok_adi->setWordWrap(true);
    QFont bold = lb_barkod->font();
    bold.setBold(true);
    lb_barkod->setFont(bold);
    lb_stok_adi->setFont(bold);

    ed_tarih = new QDateEdit(this);
    ed_tarih->setDisplayFormat(formats::kShortDate);
    ed_evrak_no = new QLineEdit(this);
    ed_evrak_no->setMaxLength(kEvrakNoLength);
    ed_miktar = new NumberEdit(this);
    // The pattern is passed as a function, so the box gets the data module's current quantity
    // format rather than a copy taken now.
    ed_miktar->setPattern([this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; });
    ed_miktar->setLimits(kIntegerDigits, kDecimals);
    ed_birim = new QLineEdit(this);
    ed_birim->setReadOnly(true);
    // Unit and amount are display only; NoFocus keeps them out of the focus order that Enter moves
    // along.
    ed_birim->setFocusPolicy(Qt::NoFocus);
    ed_fiyat = new NumberEdit(this);
    ed_fiyat->setPattern([this] { return m_ctx.dm->para_ondalik_format.displayFormat; });
    ed_fiyat->setLimits(kIntegerDigits, kDecimals);
    ed_tutar = new QLineEdit(this);
    ed_tutar->setReadOnly(true);
    ed_tutar->setFocusPolicy(Qt::NoFocus);
    ed_tutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *form = new QFormLayout;
    form->addRow(lb_barkod);
    form->addRow(lb_stok_adi);
    form->addRow(QStringLiteral("Tarih :"), ed_tarih);
    form->addRow(QStringLiteral("Evrak no :"), ed_evrak_no);
    form->addRow(QStringLiteral("Miktar :"), ed_miktar);
    form->addRow(QStringLiteral("Birim:"), ed_birim);
    form->addRow(QStringLiteral("Birim Fiyat :"), ed_fiyat);
    form->addRow(QStringLiteral("Tutar :"), ed_tutar);

    bt_barkod = new QPushButton(QStringLiteral("Barkod Yazdıra Aktar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bt_barkod);
    buttons->addStretch();
    buttons->addLayout(confirmRow(QStringLiteral("Kaydet"), QStringLiteral("İptal")));
    bt_kaydet = confirmButton();
    bt_iptal = cancelButton();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The error boundary gets Tbl_Islem to undo when an action fails.
    const Undo undo {{&m_tbl}, {}};
    // A value the database refuses is not left in its box: after a failed write the boxes
    // show the movement as it still is.
    const auto writing = [this, undo](std::function<void()> write) {
        return [this, undo, write] {
            // runAction returns false on failure; showRow then puts the still-stored values back
            // into the boxes.
            if (!runAction(this, write, undo))
                showRow();
        };
    };
    // Quantity and price are written the moment they change: the amount shown is the database's.
    for (auto [box, name] : {std::pair {ed_miktar, "MIKTAR"}, std::pair {ed_fiyat, "FIYAT"}}) {
        // editingFinished fires on Enter or when the box loses focus, so leaving the box is enough
        // to write it.
        connect(box, &QLineEdit::editingFinished, this,
                writing([this, box, name] { writeIfChanged(box, field(name)); }));
    }
    // Kaydet also runs through writing, so a failed write or commit restores the boxes.
    connect(bt_kaydet, &QPushButton::clicked, this, writing([this] { Kaydet(); }));
    connectAction(
        bt_iptal, &QPushButton::clicked, this, [this] { Iptal(); }, undo);
    connectAction(
        bt_barkod, &QPushButton::clicked, this, [this] { BarkodYazdiraAktar(); }, undo);

    // Incele only shows: Kaydet is disabled and the inputs are read-only. İptal and the label
    // button still work.
    if (m_mod == Mod::Incele) {
        bt_kaydet->setEnabled(false);
        ed_tarih->setReadOnly(true);
        for (QLineEdit *box : {ed_evrak_no, static_cast<QLineEdit *>(ed_miktar), static_cast<QLineEdit *>(ed_fiyat)})
            box->setReadOnly(true);
    }
    setMinimumWidth(420);
}

void TFrm_Islem::appendRow()
{
    // Opened on no row at all: the dataset never reads the movement table.
    m_tbl.setParam(field("ID"), QVariant());
    // Opening with a null ID reads no rows, so the dataset starts with only the row appended next.
    m_tbl.open();
    m_tbl.append();
    // The parameter now holds the new row's ID, so a later re-read of the dataset finds this
    // movement rather than nothing.
    m_tbl.setParam(field("ID"), m_tbl.value(field("ID")));
}

void TFrm_Islem::prepareNew(const QVariant &stokId, int girisCikis)
{
    Query product(&m_session->transaction(), QStringLiteral("select ALIS_FIYAT, SATIS_FIYAT from STOK where ID = :ID"));
    product.setParam(field("ID"), stokId);
    product.execute();
    // A missing product throws before any row is appended, so nothing is posted.
    if (!product.next())
        throw AppError(QStringLiteral("Ürün bulunamadı !"));
    // Column 0 is ALIS_FIYAT (used for direction 1) and column 1 is SATIS_FIYAT.
    const QVariant price = product.value(girisCikis == 1 ? 0 : 1);
    product.close();

    appendRow();
    const QDateTime now = QDateTime::currentDateTime();
    m_tbl.setValue(field("GIRIS_CIKIS"), girisCikis);
    m_tbl.setValue(field("TARIH"), now.date());
    // The time is cut to whole seconds, dropping milliseconds.
    m_tbl.setValue(field("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_tbl.setValue(field("STOK_ID"), stokId);
    // A product without a price starts the movement at 0, not null.
    m_tbl.setValue(field("FIYAT"), price.isNull() ? QVariant::fromValue(Decimal(0, 0)) : price);
    m_tbl.setValue(field("MIKTAR"), QVariant::fromValue(Decimal(0, 0)));
    m_tbl.setValue(field("ISLEM_YERI"), 1);
    m_tbl.setValue(field("KULLANICI"), m_ctx.dmFirma->currentUserFullName());
    // Posted into the session's transaction at once; nothing is committed until Kaydet.
    m_tbl.post();
    showRow();
}

void TFrm_Islem::prepareExisting(const QVariant &hareketId)
{
    m_tbl.setParam(field("ID"), hareketId);
    m_tbl.open();
    if (m_tbl.isEmpty())
        throw AppError(QStringLiteral("Kayıt bulunamadı !"));
    showRow();
}

void TFrm_Islem::prepareCopy(const QVariant &hareketId)
{
    // The source row is read first; its values are copied into a list because closing the dataset
    // drops that row.
    prepareExisting(hareketId);
    const QStringList copied {field("STOK_ID"), field("TARIH"),       field("SAAT"),    field("MIKTAR"),
                              field("FIYAT"),   field("GIRIS_CIKIS"), field("EVRAK_NO")};
    QVariantList values;
    for (const QString &name : copied)
        values << m_tbl.value(name);
    m_tbl.close();
    appendRow();
    for (qsizetype i = 0; i < copied.size(); ++i)
        m_tbl.setValue(copied.at(i), values.at(i));
    // A copy is always a hand-made movement by this user, even of a till's sale line:
    // with the till's payment kind it would count as turnover. Its amount is quantity ×
    // price, as for every hand-made movement, not the till line's discounted amount.
    if (m_tbl.value(field("MIKTAR")).isNull())
        m_tbl.setValue(field("MIKTAR"), QVariant::fromValue(Decimal(0, 0)));
    m_tbl.setValue(field("ISLEM_YERI"), 1);
    m_tbl.setValue(field("ODEME"), QVariant());
    m_tbl.setValue(field("KULLANICI"), m_ctx.dmFirma->currentUserFullName());
    m_tbl.post();
    showRow();
}

void TFrm_Islem::showRow()
{
    lb_barkod->setText(m_tbl.value(field("BARKOD")).toString());
    lb_stok_adi->setText(m_tbl.value(field("STOK_ADI")).toString());
    const QDate date = m_tbl.value(field("TARIH")).toDate();
    // A null date only makes the box show today. The dataset keeps its value until writeRow stores
    // the box's date.
    ed_tarih->setDate(date.isValid() ? date : QDate::currentDate());
    ed_evrak_no->setText(m_tbl.value(field("EVRAK_NO")).toString());
    ed_birim->setText(m_tbl.value(field("BIRIM")).toString());
    for (auto [box, name] : {std::pair {ed_miktar, "MIKTAR"}, std::pair {ed_fiyat, "FIYAT"}}) {
        const std::optional<Decimal> value = decimalOf(m_tbl.value(field(name)));
        if (value)
            box->setValue(*value);
        else
            box->clear();
    }
    ed_tutar->setText(numbers::format(m_tbl.value(field("TUTAR")), kTutarPattern));
}

QVariant TFrm_Islem::boxValue(const NumberEdit *box) const
{
    // An empty box is stored as 0: a movement never carries a null amount.
    const std::optional<Decimal> value = box->value();
    return QVariant::fromValue(value ? *value : Decimal(0, 0));
}

void TFrm_Islem::writeRow()
{
    // The row is opened for editing only from Browse; in any other state the edit already under
    // way is reused.
    if (m_tbl.state() == Dataset::State::Browse)
        m_tbl.edit();
    m_tbl.setValue(field("TARIH"), ed_tarih->date());
    const QString evrakNo = ed_evrak_no->text();
    // An empty document number is stored as null, not as an empty text.
    m_tbl.setValue(field("EVRAK_NO"), evrakNo.isEmpty() ? QVariant() : QVariant(evrakNo));
    m_tbl.setValue(field("MIKTAR"), boxValue(ed_miktar));
    m_tbl.setValue(field("FIYAT"), boxValue(ed_fiyat));
    m_tbl.post();
    showRow();
}

void TFrm_Islem::writeIfChanged(NumberEdit *box, const QString &name)
{
    // Nothing is written in Incele mode or when there is no row to write.
    if (m_mod == Mod::Incele || !m_tbl.isOpen() || m_tbl.isEmpty())
        return;
    // An empty box counts as 0 through boxValue, so leaving an empty box over a stored 0 writes
    // nothing.
    if (decimalOf(m_tbl.value(name)) == decimalOf(boxValue(box)))
        return;
    // Quantity is checked only when it changed; a price change never triggers the quantity
    // warning.
    if (box == ed_miktar && !miktarGecerli())
        return;
    writeRow();
}

bool TFrm_Islem::miktarGecerli()
{
    // The direction (GIRIS_CIKIS) says which way the goods go; the quantity only how many.
    // A quantity of 0 would record a movement of nothing, and one below 0 would move the
    // stock the other way: an exit of -5 would add 5 to the stock on hand.
    const std::optional<Decimal> quantity = ed_miktar->value();
    if (quantity && *quantity > Decimal(0, 0))
        return true;
    // The box shows the stored quantity again before the message takes the focus, so that
    // leaving the box meanwhile does not refuse the same number twice.
    showRow();
    messages::warning(this, kMiktarUyarisi, QStringLiteral("Uyarı"));
    ed_miktar->setFocus();
    ed_miktar->selectAll();
    return false;
}

void TFrm_Islem::Kaydet()
{
    if (m_mod == Mod::Incele)
        return;
    // A movement without a product is not saved; the dialog stays open.
    if (m_tbl.value(field("STOK_ID")).isNull()) {
        messages::information(this, QStringLiteral("Ürün Seçiniz !"), QStringLiteral("Bilgi"));
        return;
    }
    if (!miktarGecerli())
        return;
    writeRow();
    // The commit comes after writeRow, so the values typed last are the ones committed.
    m_session->save();
    // Emitted only after the commit succeeds, because a failed save throws first. Windows hooked
    // up through refreshOnMovements then re-read their lists.
    Q_EMIT m_ctx.events.movementRecorded();
    accept();
}

void TFrm_Islem::Iptal()
{
    // The dataset's pending edit is cancelled before the session rolls back, which removes a row
    // posted by prepareNew or prepareCopy.
    m_tbl.cancel();
    m_session->cancel();
    done(QDialog::Rejected);
}

void TFrm_Islem::BarkodYazdiraAktar()
{
    // The quantity typed last counts, even when its box has not been left yet.
    if (m_mod != Mod::Incele) {
        // If the typed quantity is refused here, the labels are still added using the stored
        // quantity.
        writeIfChanged(ed_miktar, field("MIKTAR"));
        writeIfChanged(ed_fiyat, field("FIYAT"));
    }
    const QVariant stokId = m_tbl.value(field("STOK_ID"));
    if (stokId.isNull()) {
        messages::information(this, QStringLiteral("Ürün Seçiniz !"), QStringLiteral("Bilgi"));
        return;
    }
    // The label row is committed on its own: the movement stays this dialog's to save or
    // to take back with "İptal".
    Transaction labels(&m_ctx.dm->IBDatabase, QStringLiteral("Tr_Barkod_Aktar"));
    // commitFully is reached only when urunEkle returned, so the label row is committed only if it
    // was added.
    TransactionGuard guard(labels);
    barkod_listesi::urunEkle(labels, stokId.toInt(), etiketAdedi(m_tbl.value(field("MIKTAR"))));
    guard.commitFully();
    Dataset &labelList = m_ctx.dm->Tbl_Barkod;
    // The label list is re-read only when it is open and not being edited, so no pending edit in
    // it is dropped.
    if (labelList.isOpen() && labelList.state() == Dataset::State::Browse)
        labelList.refresh();
}

void TFrm_Islem::showEvent(QShowEvent *event)
{
    KeyedDialog::showEvent(event);
    // Focus starts on the date so that Enter walks through the boxes in order; a read-only dialog
    // sets no focus.
    if (m_mod != Mod::Incele)
        ed_tarih->setFocus();
}

} // namespace kasiva
