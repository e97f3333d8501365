/*
 * Lists closed shifts whose closing date falls in a chosen range, for every till or for one, and
 * previews a chosen closing. The constructor builds the criteria with the range from the first of
 * the current month to today. It then fills the till list and runs the first query. Sorgula keeps
 * its result in m_vardiyalar, whose index matches each grid row, and Yazdir uses the selected row
 * to pick the shift it hands to kapanisYazdir.
 */
#include "kasa_kapanislari.h"

#include "app_context.h"
#include "datamodul.h"
#include "kasa_kapanis.h"
#include "messages.h"
#include "number_format.h"
#include "query.h"
#include "user_action.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kasiva {

namespace {

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

QString moment(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

TFrm_Kasa_Kapanislari::TFrm_Kasa_Kapanislari(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Kasa Kapanışları"), {Enter::MovesOn, Escape::Cancels, /*closeBox=*/true})
    , m_ctx(context)
{
    resize(1000, 560);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("Kasa Kapanışları")));
    auto *criteria = new QHBoxLayout;
    // Goes back day() - 1 days to the first of the month. For example, on the 17th this is
    // addDays(-16).
    ed_ilk = new QDateEdit(QDate::currentDate().addDays(1 - QDate::currentDate().day()), this);
    ed_son = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *edit : {ed_ilk, ed_son}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    cb_kasa = new QComboBox(this);
    criteria->addWidget(new QLabel(QStringLiteral("Kapanış Tarihi :"), this));
    criteria->addWidget(ed_ilk);
    criteria->addWidget(ed_son);
    criteria->addWidget(new QLabel(QStringLiteral("Kasa :"), this));
    criteria->addWidget(cb_kasa);
    criteria->addStretch();
    layout->addLayout(criteria);
    grid = new QTableWidget(0, 8, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Kasa"), QStringLiteral("Açılış"), QStringLiteral("Açan"),
                                     QStringLiteral("Kapanış"), QStringLiteral("Kapatan"), QStringLiteral("Beklenen"),
                                     QStringLiteral("Sayılan"), QStringLiteral("Fark")});
    // Rows cannot be edited and only one can be selected, so currentRow names exactly one shift
    // for Yazdir.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(grid);
    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    bt_yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    layout->addLayout(commandRow({bt_sorgula, bt_yazdir}, bt_kapat));
    connectAction(bt_sorgula, &QPushButton::clicked, this, [this] { Sorgula(); });
    connectAction(bt_yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });
    runAction(this, [this] {
        // The till list is filled first because Sorgula reads the combo's current item.
        fillTills();
        Sorgula();
    });
}

void TFrm_Kasa_Kapanislari::fillTills()
{
    cb_kasa->clear();
    // The first item carries no data, which Sorgula reads as no till filter. Each till item stores
    // its number as data.
    cb_kasa->addItem(QStringLiteral("Tüm Kasalar"));
    Query tills(&m_ctx.dm->Tr_List, QStringLiteral("SELECT DISTINCT KASA_NO FROM KASA_VARDIYA ORDER BY KASA_NO"));
    tills.execute();
    while (tills.next())
        cb_kasa->addItem(QString::number(tills.value(0).toInt()), tills.value(0).toInt());
}

void TFrm_Kasa_Kapanislari::Sorgula()
{
    const QVariant till = cb_kasa->currentData();
    // An invalid QVariant (the "Tüm Kasalar" item) becomes nullopt, so shifts of every till are
    // listed.
    m_vardiyalar = kapanmisVardiyalar(m_ctx.dm->Tr_List, ed_ilk->date(), ed_son->date(),
                                      till.isValid() ? std::optional<int>(till.toInt()) : std::nullopt);
    const QString pattern = m_ctx.dm->para_ondalik_format.displayFormat;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Row i shows m_vardiyalar[i]; Yazdir relies on this to print the selected row.
    grid->setRowCount(int(m_vardiyalar.size()));
    for (int row = 0; row < m_vardiyalar.size(); ++row) {
        const Vardiya &v = m_vardiyalar.at(row);
        grid->setItem(row, 0, cell(QString::number(v.kasaNo)));
        grid->setItem(row, 1, cell(moment(v.acilis)));
        grid->setItem(row, 2, cell(v.acan));
        grid->setItem(row, 3, cell(moment(v.kapanis)));
        grid->setItem(row, 4, cell(v.kapatan));
        grid->setItem(row, 5, cell(numbers::format(v.beklenen(), pattern), right));
        // Counted cash and difference cells stay empty when the shift has no counted amount.
        grid->setItem(row, 6, cell(v.sayilan ? numbers::format(*v.sayilan, pattern) : QString(), right));
        grid->setItem(row, 7, cell(v.fark() ? numbers::format(*v.fark(), pattern) : QString(), right));
    }
    // Selecting the first row lets "Yazdır" work at once after a query.
    if (!m_vardiyalar.isEmpty())
        grid->selectRow(0);
}

void TFrm_Kasa_Kapanislari::Yazdir()
{
    const int row = grid->currentRow();
    // currentRow is -1 when nothing is selected or the list is empty.
    if (row < 0 || row >= m_vardiyalar.size()) {
        messages::information(this, QStringLiteral("Yazdırmak için listeden bir kapanış seçin."));
        return;
    }
    kapanisYazdir(m_ctx, m_vardiyalar.at(row), KapanisCiktisi::Onizleme, this);
}

} // namespace kasiva
