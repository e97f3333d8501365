/*
 * Lists the record of voids and overrides at the tills. islemKaydiSorgusu turns criteria into a
 * list statement and a count-and-sum statement, which share one WHERE clause and one parameter
 * hash. The dialog reads its boxes through kriter() and opens Tbl_Islem_Kaydi with the list
 * statement. It then runs the second statement to fill the grid's footer. Every name in
 * kParametreler is bound on each query, and any name the criteria left out is bound as a null.
 */
#include "islem_kaydi_listesi.h"

#include "app_context.h"
#include "data_grid.h"
#include "datamodul.h"
#include "decimal.h"
#include "formats.h"
#include "grid_export.h"
#include "islem_kaydi.h"
#include "number_format.h"
#include "query.h"
#include "rapor_ortak.h"
#include "user_action.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The kinds of the record, as the tills write them.
const QStringList kTurler {islemTuru::urunIptal, islemTuru::satisIptal, islemTuru::fiyat,
                           islemTuru::indirim,   islemTuru::cekmece,    islemTuru::fisTekrar};

// Every parameter the statement may carry: one the criteria leave out is set to NULL.
const QStringList kParametreler {QStringLiteral("ILK"), QStringLiteral("SON"), QStringLiteral("KASA"),
                                 QStringLiteral("KULLANICI"), QStringLiteral("TUR")};

// This FROM clause is shared by both statements. The left outer join keeps records whose STOK_ID
// matches no product; their STOK_ADI is then null.
const QString kKosulsuz = QStringLiteral("from ISLEM_KAYDI k left outer join STOK s on s.ID = k.STOK_ID");

QString zamanText(const QVariant &value)
{
    return value.toDateTime().toString(formats::kShortDate + QLatin1Char(' ') + formats::kLongTime);
}

} // namespace

IslemKaydiSorgusu islemKaydiSorgusu(const IslemKaydiKriteri &kriter)
{
    IslemKaydiSorgusu sorgu;
    QStringList conditions;
    // Each condition and its value are added together, so params holds exactly the names the SQL
    // uses.
    const auto add = [&](const QString &condition, const QString &param, const QVariant &value) {
        conditions << condition;
        sorgu.params.insert(param, value);
    };
    // Each end on its own, both on the ZAMAN index. The records carry fractions of a
    // second: the last second given is taken whole.
    if (kriter.baslangic.isValid()) {
        QDateTime ilk = kriter.baslangic;
        // Milliseconds are dropped: 10:15:30.400 becomes 10:15:30.000.
        ilk.setTime(QTime(ilk.time().hour(), ilk.time().minute(), ilk.time().second()));
        add(QStringLiteral("k.ZAMAN >= :ILK"), QStringLiteral("ILK"), ilk);
    }
    if (kriter.bitis.isValid()) {
        QDateTime son = kriter.bitis;
        son.setTime(QTime(son.time().hour(), son.time().minute(), son.time().second()));
        // An end of 18:00:59.800 becomes "< 18:01:00.000", so the whole of second 18:00:59 is
        // included.
        add(QStringLiteral("k.ZAMAN < :SON"), QStringLiteral("SON"), son.addSecs(1));
    }
    // Any value the optional holds adds the condition, 0 included.
    if (kriter.kasaNo)
        add(QStringLiteral("k.KASA_NO = :KASA"), QStringLiteral("KASA"), *kriter.kasaNo);
    // An empty user or kind adds no condition. cb_tur's empty first item therefore means all
    // kinds.
    if (!kriter.kullanici.isEmpty())
        add(QStringLiteral("k.KULLANICI = :KULLANICI"), QStringLiteral("KULLANICI"), kriter.kullanici);
    if (!kriter.tur.isEmpty())
        add(QStringLiteral("k.TUR = :TUR"), QStringLiteral("TUR"), kriter.tur);
    // With no conditions, both statements read the whole record.
    const QString where
        = conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sorgu.sql = QStringLiteral("select k.ID, k.ZAMAN, k.KASA_NO, k.KULLANICI, k.TUR, s.STOK_ADI, k.MIKTAR, k.TUTAR, "
                               "k.FIS_NO, k.ACIKLAMA ")
        + kKosulsuz + where + QStringLiteral(" order by k.ZAMAN, k.ID");
    // The aggregate returns a single row, so it needs no ORDER BY. When nothing matches, the count
    // is 0 and the sum is null.
    sorgu.toplamSql = QStringLiteral("select count(*), sum(k.TUTAR) ") + kKosulsuz + where;
    return sorgu;
}

TFrm_Islem_Kaydi::TFrm_Islem_Kaydi(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("İşlem Kaydı"), {Enter::Default, Escape::Cancels, true})
    , Tbl_Islem_Kaydi(&context.dm->Tr_List)
    , m_ctx(context)
{
    const CellText money = patternText([this] { return m_ctx.dm->para_ondalik_format.displayFormat; });
    const CellText quantity = patternText([this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; });
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    grid = new DataGrid(this);
    grid->setDataset(&Tbl_Islem_Kaydi,
                     {{QStringLiteral("ZAMAN"), QStringLiteral("Zaman"), zamanText, left, 135},
                      {QStringLiteral("KASA_NO"), QStringLiteral("Kasa"), {}, right, 45},
                      {QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), {}, left, 130},
                      {QStringLiteral("TUR"), QStringLiteral("Tür"), {}, left, 95},
                      {QStringLiteral("STOK_ADI"), QStringLiteral("Ürün"), {}, left, 0},
                      {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), quantity, right, 75},
                      {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), money, right, 85},
                      {QStringLiteral("FIS_NO"), QStringLiteral("Fiş No"), {}, left, 70},
                      {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), {}, left, 0}});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFitColumns(true);

    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    bt_excele_aktar = new QPushButton(QStringLiteral("Excel'e Aktar >>"), this);
    bt_kapat = new QPushButton(QStringLiteral("KAPAT"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("İşlem Kaydı"), 4));
    layout->addWidget(buildCriteria());
    layout->addWidget(grid, 1);
    layout->addLayout(commandRow({bt_sorgula, bt_excele_aktar}, bt_kapat));

    connectAction(bt_sorgula, &QPushButton::clicked, this, [this] { Sorgula(); });
    connectAction(bt_excele_aktar, &QPushButton::clicked, this, [this] { exportGrid(this, grid); });
    resize(1000, 560);
}

TFrm_Islem_Kaydi::~TFrm_Islem_Kaydi() = default;

QWidget *TFrm_Islem_Kaydi::buildCriteria()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    ed_ilk = new TarihSaatKutusu(box, false);
    ed_son = new TarihSaatKutusu(box, false);
    bugununAraligi(ed_ilk, ed_son);
    ed_kasa = new QLineEdit(box);
    // The validator limits typed input to 1 through 32767. An empty box fails to parse in kriter()
    // and leaves kasaNo empty.
    ed_kasa->setValidator(new QIntValidator(1, 32767, ed_kasa));
    ed_kasa->setFixedWidth(50);
    cb_kullanici = new QComboBox(box);
    cb_kullanici->setMinimumWidth(160);
    m_kullanici = new KullaniciSecimi(m_ctx, cb_kullanici);
    cb_tur = new QComboBox(box);
    // The empty item at index 0 is the one eventFilter returns to when Delete is pressed.
    cb_tur->addItem(QString());
    cb_tur->addItems(kTurler);
    cb_tur->setMinimumWidth(120);
    cb_tur->installEventFilter(this);

    row->addWidget(new QLabel(QStringLiteral("Tarih Aralığı :"), box));
    row->addWidget(ed_ilk);
    row->addWidget(ed_son);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Kasa :"), box));
    row->addWidget(ed_kasa);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Kullanıcı :"), box));
    row->addWidget(cb_kullanici);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Tür :"), box));
    row->addWidget(cb_tur);
    row->addStretch(1);
    return box;
}

IslemKaydiKriteri TFrm_Islem_Kaydi::kriter() const
{
    IslemKaydiKriteri kriter;
    kriter.baslangic = ed_ilk->value();
    kriter.bitis = ed_son->value();
    bool ok = false;
    // Text that fails to parse, such as an empty box, means any till.
    const int kasa = ed_kasa->text().trimmed().toInt(&ok);
    if (ok)
        kriter.kasaNo = kasa;
    kriter.kullanici = m_kullanici->secili();
    kriter.tur = cb_tur->currentText();
    return kriter;
}

void TFrm_Islem_Kaydi::Sorgula()
{
    const IslemKaydiSorgusu sorgu = islemKaydiSorgusu(kriter());
    Tbl_Islem_Kaydi.close();
    Tbl_Islem_Kaydi.setSelectSql(sorgu.sql);
    // All five names are bound, so any name missing from sorgu.params is set to an invalid
    // QVariant.
    for (const QString &name : kParametreler)
        Tbl_Islem_Kaydi.setParam(name, sorgu.params.value(name));
    Tbl_Islem_Kaydi.open();
    showTotals(sorgu);
}

void TFrm_Islem_Kaydi::showTotals(const IslemKaydiSorgusu &sorgu)
{
    // Counted by the database: the grid reads its rows as they are scrolled to.
    Query toplam(&m_ctx.dm->Tr_List, sorgu.toplamSql);
    // The same params hash is used as for the list, so the count and sum cover exactly the listed
    // rows.
    toplam.run(sorgu.params);
    toplam.next();
    // An invalid sum is shown as a two-decimal zero.
    const QVariant sum = toplam.value(1);
    grid->setFooterText(QStringLiteral("ZAMAN"), QStringLiteral("Kayıt : %1").arg(toplam.value(0).toLongLong()));
    grid->setFooterText(QStringLiteral("TUTAR"),
                        numbers::format(sum.isValid() ? sum.value<Decimal>() : Decimal(0, 2),
                                        m_ctx.dm->para_ondalik_format.displayFormat));
}

bool TFrm_Islem_Kaydi::eventFilter(QObject *watched, QEvent *event)
{
    // Delete empties the kind, as it empties the user.
    if (watched == cb_tur && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cb_tur->setCurrentIndex(0);
        // The key event is consumed, so the combo does not handle it as well.
        return true;
    }
    return KeyedDialog::eventFilter(watched, event);
}

} // namespace kasiva
