/*
 * Builds the WHERE text and named parameters that the till's report statements share, runs such
 * statements into in-memory report sources, and supplies the date-time box, the user drop-down and
 * the criteria dialog that the report windows derive from. hareketKosulu wraps donemKosulu, and
 * both fill the one params hash that the caller later hands to sorguKaynagi or donemliKaynak,
 * which both read through readRows. RaporKriterPenceresi opens with today's range and fills its
 * user box through KullaniciSecimi. On "Raporla" it gathers the boxes into a RaporKriteri, passes
 * it to the subclass's raporla, then closes. raporOnizle loads a template into the report data
 * module's engine and previews it.
 */
#include "rapor_ortak.h"

#include "app_context.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "messages.h"
#include "query.h"
#include "transaction.h"
#include "user_action.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace kasiva {

// An empty alias gives bare column names; alias "H" gives "H.ISLEM_YERI = 2 AND H.TARIH BETWEEN
// ...".
QString hareketKosulu(const RaporKriteri &kriter, const QString &alias, QVariantHash &params)
{
    const QString h = alias.isEmpty() ? QString() : alias + u'.';
    // donemKosulu returns either nothing or text that begins with " AND ", so it can be appended
    // as it stands.
    QString sql = QStringLiteral("%1ISLEM_YERI = 2").arg(h) + donemKosulu(kriter, alias, params);
    // A receipt split between card and cash (3) is among the receipts of either kind.
    if (kriter.odeme) {
        // For example odeme 2 gives "H.ODEME IN (:ODEME, 3)" with ODEME = 2, so both card and
        // split receipts match.
        sql += QStringLiteral(" AND %1ODEME IN (:ODEME, 3)").arg(h);
        params.insert(QStringLiteral("ODEME"), *kriter.odeme);
    }
    return sql;
}

QString donemKosulu(const RaporKriteri &kriter, const QString &alias, QVariantHash &params)
{
    const QString h = alias.isEmpty() ? QString() : alias + u'.';
    QString sql;
    // Both ends are needed; with either one invalid no range condition is added, and every date
    // passes.
    if (kriter.baslangic.isValid() && kriter.bitis.isValid()) {
        // Whole seconds, as the boxes show them: the end second is in the range.
        const QDateTime from = kriter.baslangic.addMSecs(-kriter.baslangic.time().msec());
        const QDateTime to = kriter.bitis.addMSecs(-kriter.bitis.time().msec());
        sql += QStringLiteral(" AND %1TARIH BETWEEN :D1 AND :D2 AND %1TARIH + %1SAAT BETWEEN :P1 AND :P2").arg(h);
        // D1 and D2 are the dates of the truncated ends, so any row that passes the TARIH + SAAT
        // test also passes the date test. For example, 03.05 22:00 to 04.05 08:00 gives D1 03.05
        // and D2 04.05.
        params.insert(QStringLiteral("D1"), from.date());
        params.insert(QStringLiteral("D2"), to.date());
        params.insert(QStringLiteral("P1"), from);
        params.insert(QStringLiteral("P2"), to);
    }
    // The name is compared exactly; an empty name adds no filter.
    if (!kriter.kullanici.isEmpty()) {
        sql += QStringLiteral(" AND %1KULLANICI = :KULLANICI").arg(h);
        params.insert(QStringLiteral("KULLANICI"), kriter.kullanici);
    }
    return sql;
}

namespace {

// Binds every entry of params by its name, reads every row before returning, and closes the query.
// The extra fields are appended to the column names in the same order as the extra values are
// appended to each row, so each row has exactly as many values as there are fields.
std::shared_ptr<reports::MemorySource> readRows(Transaction &tr, const QString &sql, const QVariantHash &params,
                                                const QVariantList &extraValues, const QStringList &extraFields)
{
    Query query(&tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.execute();
    QStringList fields;
    // Field names are upper-cased, so templates see one spelling whatever case the server reports.
    for (int column = 0; column < query.columnCount(); ++column)
        fields << query.columnName(column).toUpper();
    fields << extraFields;
    auto source = std::make_shared<reports::MemorySource>(fields);
    while (query.next()) {
        QVariantList row(query.row().cbegin(), query.row().cend());
        row << extraValues;
        source->addRow(row);
    }
    query.close();
    return source;
}

} // namespace

std::shared_ptr<reports::MemorySource> sorguKaynagi(Transaction &tr, const QString &sql, const QVariantHash &params)
{
    // No extra columns: the rows are exactly the select's.
    return readRows(tr, sql, params, {}, {});
}

std::shared_ptr<reports::MemorySource> donemliKaynak(Transaction &tr, const QString &sql, const QVariantHash &params,
                                                     const RaporKriteri &kriter)
{
    // An end that was not given becomes a null value, never an invalid QDateTime.
    const QVariant ilk = kriter.baslangic.isValid() ? QVariant(kriter.baslangic) : QVariant();
    const QVariant son = kriter.bitis.isValid() ? QVariant(kriter.bitis) : QVariant();
    return readRows(tr, sql, params, {ilk, son}, {QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
}

QStringList kullaniciAdlari(AppContext &ctx)
{
    // Read on the firm data module's transaction, not on the caller's.
    Query query(&ctx.dmFirma->IBTransaction,
                QStringLiteral("SELECT ADI_SOYADI FROM KULLANICI WHERE ADI_SOYADI IS NOT NULL ORDER BY ADI_SOYADI"));
    query.execute();
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // Empty names and repeated names are dropped; the first occurrence is kept, so the name
        // order of the select holds.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

bool raporOnizle(AppContext &ctx, QWidget *parent, const QString &path)
{
    // Only checks that the path is a regular file; on failure the engine is not touched and false
    // is returned.
    if (!QFileInfo(path).isFile()) {
        messages::warning(parent,
                          QStringLiteral("Rapor şablonu bulunamadı:\n%1\n\nŞablon dosyası program klasörünün "
                                         "Rapor klasöründe olmalıdır.")
                              .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The engine belongs to the report data module, so the channels that the caller bound before
    // this call are the ones the preview uses.
    reports::ReportEngine &engine = TFrm_DataModule_Rapor::of(ctx).frxReport;
    engine.loadFromFile(path);
    engine.preview(parent);
    return true;
}

TarihSaatKutusu::TarihSaatKutusu(QWidget *parent, bool dugmeler)
    : QWidget(parent)
    , m_edit(new QDateTimeEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    m_edit->setCalendarPopup(true);
    // The earliest date stands for "empty" and shows as blanks.
    m_edit->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    m_edit->setSpecialValueText(QStringLiteral(" "));
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    // Without buttons the widget holds only the edit; the criteria window builds its end box this
    // way.
    if (!dugmeler)
        return;
    const auto button = [&](const QString &text, const QString &tip, auto action) {
        auto *tool = new QToolButton(this);
        tool->setText(text);
        tool->setToolTip(tip);
        // NoFocus keeps keyboard focus off the buttons, so moving between fields stops only on the
        // edit.
        tool->setFocusPolicy(Qt::NoFocus);
        connect(tool, &QToolButton::clicked, this, action);
        layout->addWidget(tool);
    };
    button(QStringLiteral("X"), QStringLiteral("Temizle"), [this] { clear(); });
    button(QStringLiteral("Şimdi"), QStringLiteral("Şu an"), [this] { setValue(QDateTime::currentDateTime()); });
    button(QStringLiteral("Bugün"), QStringLiteral("Bugün 00:00"),
           [this] { setValue(QDateTime(QDate::currentDate(), QTime(0, 0))); });
}

QDateTime TarihSaatKutusu::value() const
{
    // The minimum date-time reads back as invalid, so a value of exactly 01.01.1900 00:00:00 is
    // indistinguishable from an empty box.
    return m_edit->dateTime() == m_edit->minimumDateTime() ? QDateTime() : m_edit->dateTime();
}

void TarihSaatKutusu::setValue(const QDateTime &value)
{
    // An invalid value is stored as the minimum, which the special value text shows as blank.
    m_edit->setDateTime(value.isValid() ? value : m_edit->minimumDateTime());
}

bool TarihSaatKutusu::eventFilter(QObject *watched, QEvent *event)
{
    // Delete is consumed here and never reaches the edit; every other event goes on to the base
    // filter.
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void bugununAraligi(TarihSaatKutusu *ilk, TarihSaatKutusu *son)
{
    ilk->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    son->setValue(QDateTime::currentDateTime());
}

RaporKriteri gosterilenAralik(const TarihSaatKutusu *ilk, const TarihSaatKutusu *son)
{
    // Only the range is filled; kullanici stays empty and odeme stays unset.
    RaporKriteri kriter;
    kriter.baslangic = ilk->value();
    kriter.bitis = son->value();
    return kriter;
}

KullaniciSecimi::KullaniciSecimi(AppContext &ctx, QComboBox *box)
    : QObject(box)
    , m_box(box)
{
    // Entry 0 is empty and stands for every user; the names follow from index 1.
    box->addItem(QString());
    box->addItems(kullaniciAdlari(ctx));
    box->installEventFilter(this);
}

QString KullaniciSecimi::secili() const
{
    // The empty entry gives an empty string, which donemKosulu treats as no user filter.
    return m_box->currentText();
}

bool KullaniciSecimi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Delete goes back to entry 0, the empty one, instead of editing the text.
        m_box->setCurrentIndex(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

RaporKriterPenceresi::RaporKriterPenceresi(AppContext &context, const QString &title, const QString &secimBasligi,
                                           const QStringList &secenekler, QWidget *parent)
    : KeyedDialog(parent, title, {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ed_ftarih = new TarihSaatKutusu(this);
    // The end box has no buttons; the start box has the default set.
    ed_etarih = new TarihSaatKutusu(this, false);
    cb_kullanici = new QComboBox(this);
    m_secim = new QComboBox(this);
    m_secim->addItems(secenekler);
    form->addRow(QStringLiteral("Başlangıç Tarihi :"), ed_ftarih);
    form->addRow(QStringLiteral("Bitiş Tarihi :"), ed_etarih);
    form->addRow(QStringLiteral("Kullanıcı :"), cb_kullanici);
    form->addRow(secimBasligi, m_secim);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    bt_raporla = new QPushButton(QStringLiteral("Raporla"), this);
    bt_iptal = new QPushButton(QStringLiteral("İptal"), this);
    buttons->addStretch();
    buttons->addWidget(bt_raporla);
    buttons->addWidget(bt_iptal);
    layout->addLayout(buttons);
    setCloseButton(bt_iptal);

    // The range is set before the user list is filled.
    bugununAraligi(ed_ftarih, ed_etarih);
    // m_kullanici stays null unless this block gets as far as the assignment; Raporla treats null
    // as every user.
    runAction(this, [this] { m_kullanici = new KullaniciSecimi(m_ctx, cb_kullanici); });
    connectAction(bt_raporla, &QPushButton::clicked, this, [this] { Raporla(); });
}

void RaporKriterPenceresi::Raporla()
{
    // Whatever happens, the criteria window has done its work.
    const auto closeAfter = qScopeGuard([this] { done(Rejected); });
    RaporKriteri kriter = gosterilenAralik(ed_ftarih, ed_etarih);
    // Returns without a message when either end is empty; the scope guard still closes the window.
    if (!kriter.baslangic.isValid() || !kriter.bitis.isValid())
        return;
    kriter.kullanici = m_kullanici ? m_kullanici->secili() : QString();
    raporla(kriter);
}

} // namespace kasiva
