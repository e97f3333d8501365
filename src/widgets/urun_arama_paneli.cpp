/*
 * Builds a product search form and turns it into a query. kriter() reads the boxes, the group
 * combo and the order buttons into criteria. urunAramaSorgusu turns those criteria into a
 * statement on the panel's base (m_taban), and urunAramaAc opens it on the list given by setListe.
 * The constructor builds the controls and then loads the groups from kategori through the given
 * transaction. Sorgula runs under runAction and emits sorgulandi only on success. An event filter
 * makes Delete on the group combo or an order button clear that choice.
 */
#include "urun_arama_paneli.h"

#include "dataset.h"
#include "db_error.h"
#include "query.h"
#include "user_action.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace kasiva {

UrunAramaPaneli::UrunAramaPaneli(Transaction *listTransaction, UrunAramaTabani taban,
                                 const UrunAramaPaneliEtiketleri &etiketler, QWidget *parent)
    : QWidget(parent)
    , m_transaction(listTransaction)
    , m_taban(std::move(taban))
{
    buildControls(etiketler);
    // Must follow buildControls because it fills cb_grup; on this first call the empty combo has
    // invalid currentData, so no group starts chosen.
    Grup_Yenile();
}

void UrunAramaPaneli::buildControls(const UrunAramaPaneliEtiketleri &etiketler)
{
    ed_barkod = new QLineEdit(this);
    ed_barkod->setObjectName(QStringLiteral("ed_barkod"));
    // These limits (30 and 100) are below kAraMetinUzunlugu (250), so typed text is never turned
    // into a NULL parameter for being too long.
    ed_barkod->setMaxLength(kAraBarkodUzunlugu);
    ed_stok_adi = new QLineEdit(this);
    ed_stok_adi->setObjectName(QStringLiteral("ed_stok_adi"));
    ed_stok_adi->setMaxLength(kAraStokAdiUzunlugu);
    cb_grup = new QComboBox(this);
    cb_grup->setObjectName(QStringLiteral("cb_grup"));
    cb_grup->setMinimumContentsLength(20);
    cb_grup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lb_grup = new QLabel(etiketler.grup, this);
    lb_grup->setBuddy(cb_grup);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Barkod"), this), 0, 0);
    fields->addWidget(ed_barkod, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Ürün Adı "), this), 1, 0);
    fields->addWidget(ed_stok_adi, 1, 1);
    fields->addWidget(lb_grup, 2, 0);
    fields->addWidget(cb_grup, 2, 1);
    cb_kdv_orani_olmayanlar = new QCheckBox(QStringLiteral("KDV oranı olmayanlar"), this);
    cb_kdv_orani_olmayanlar->setObjectName(QStringLiteral("cb_kdv_orani_olmayanlar"));
    cb_kdv_orani_olmayanlar->hide();
    fields->addWidget(cb_kdv_orani_olmayanlar, 3, 1);

    auto *order = new QGroupBox(QStringLiteral("Sıralama"), this);
    rb_barkod = new QRadioButton(etiketler.barkodSirasi, order);
    rb_barkod->setObjectName(QStringLiteral("rb_barkod"));
    rb_urun_adi = new QRadioButton(QStringLiteral("Ürün Adına Göre"), order);
    rb_urun_adi->setObjectName(QStringLiteral("rb_urun_adi"));
    m_sira = new QButtonGroup(this);
    // The button ids are the UrunSirasi values, so kriter() converts checkedId directly; -1, when
    // none is checked, becomes Yok.
    m_sira->addButton(rb_barkod, int(UrunSirasi::Barkod));
    m_sira->addButton(rb_urun_adi, int(UrunSirasi::UrunAdi));
    rb_barkod->setChecked(true);
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(rb_barkod);
    orderLayout->addWidget(rb_urun_adi);

    bt_sorgula = new QPushButton(etiketler.sorgula, this);
    bt_sorgula->setObjectName(QStringLiteral("bt_sorgula"));
    // Not auto-default, so the button does not become the one Enter presses when it takes focus in
    // a dialog.
    bt_sorgula->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields, 1);
    layout->addWidget(order);
    layout->addWidget(bt_sorgula);

    // The line edits are not filtered, so Delete still edits text there.
    for (QWidget *widget :
         {static_cast<QWidget *>(cb_grup), static_cast<QWidget *>(rb_barkod), static_cast<QWidget *>(rb_urun_adi)})
        widget->installEventFilter(this);
    connect(bt_sorgula, &QPushButton::clicked, this, &UrunAramaPaneli::Sorgula);
}

void UrunAramaPaneli::setKdvSecimi(bool shown)
{
    cb_kdv_orani_olmayanlar->setVisible(shown);
    // Hiding also unchecks the box, so a hidden box never adds the no-rate condition to kriter().
    if (!shown)
        cb_kdv_orani_olmayanlar->setChecked(false);
}

void UrunAramaPaneli::Grup_Yenile()
{
    // The chosen group is remembered by its ID; after reloading, findData returns -1 if that ID is
    // gone, leaving no group chosen.
    const QVariant chosen = cb_grup->currentData();
    cb_grup->clear();
    Query groups(m_transaction, QStringLiteral("select * from kategori"));
    groups.execute();
    while (groups.next())
        cb_grup->addItem(groups.value(QStringLiteral("KATEGORI")).toString(), groups.value(QStringLiteral("ID")));
    cb_grup->setCurrentIndex(chosen.isValid() ? cb_grup->findData(chosen) : -1);
}

UrunAramaKriteri UrunAramaPaneli::kriter() const
{
    UrunAramaKriteri kriter;
    // Typed as it is: the statement builder upper-cases it by Turkish rules.
    kriter.barkod = ed_barkod->text();
    kriter.stokAdi = ed_stok_adi->text();
    // Index -1 means no group, so grupId stays empty and no group condition is added.
    if (cb_grup->currentIndex() >= 0)
        kriter.grupId = cb_grup->currentData().toInt();
    const int order = m_sira->checkedId();
    kriter.sira = order < 0 ? UrunSirasi::Yok : UrunSirasi(order);
    kriter.kdvOraniOlmayanlar = cb_kdv_orani_olmayanlar->isChecked();
    return kriter;
}

void UrunAramaPaneli::runQuery(Dataset &list)
{
    urunAramaAc(list, sorgu());
}

void UrunAramaPaneli::Sorgula()
{
    // m_liste is a QPointer, so a list that has been destroyed reads as null here.
    if (!m_liste)
        return;
    // runAction catches and shows any error; sorgulandi is emitted only when the list actually
    // opened.
    if (runAction(this, [this] { runQuery(*m_liste); }))
        Q_EMIT sorgulandi();
}

void UrunAramaPaneli::clearOrder()
{
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    m_sira->setExclusive(false);
    rb_barkod->setChecked(false);
    rb_urun_adi->setChecked(false);
    m_sira->setExclusive(true);
}

bool UrunAramaPaneli::eventFilter(QObject *watched, QEvent *event)
{
    // Everything but a Delete key press goes to the base filter unchanged.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
        return QWidget::eventFilter(watched, event);
    if (watched == cb_grup)
        cb_grup->setCurrentIndex(-1);
    else
        clearOrder();
    // Consumes Delete so the combo or button does not also handle it.
    return true;
}

} // namespace kasiva
