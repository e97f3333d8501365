#include "sorgu_penceresi.h"

#include "app_context.h"
#include "datamodul.h"
#include "formats.h"
#include "grid_export.h"
#include "query.h"
#include "user_action.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kasiva {

namespace {

// The earliest date a date box takes stands for "no date".
const QDate kNoDate(1900, 1, 1);

// A date box that may be empty: the earliest date stands for "no date" and shows blank.
// An empty box takes a typed date all the same (dd.MM.yyyy, the dots typed or not), and
// its calendar opens at today rather than at the empty date's month.
class TarihKutusu : public QDateEdit {
public:
    explicit TarihKutusu(QWidget *parent)
        : QDateEdit(parent)
    {
        setDisplayFormat(formats::kShortDate);
        setMinimumDate(kNoDate);
        setSpecialValueText(QStringLiteral(" "));
        setCalendarPopup(true);
        setDate(kNoDate);
        calendarWidget()->window()->installEventFilter(this);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit();
        // The blank of an empty box has no day, month or year to type into: typing starts
        // from today's date, the day first.
        if (digit && date() == kNoDate) {
            setDate(QDate::currentDate());
            setSelectedSection(DaySection);
        }
        // A full day or month moves on to the next part by itself; the dot typed after it
        // then belongs to that step, not to a second one.
        const bool separator
            = text == QStringLiteral(".") || text == QStringLiteral(",") || text == QStringLiteral("/");
        if (separator && m_movedOn) {
            m_movedOn = false;
            event->accept();
            return;
        }
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        m_movedOn = digit && currentSection() != before;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && date() == kNoDate && watched == calendarWidget()->window()) {
            // Shown at today, chosen there; the box itself stays empty until a day is picked.
            const QDate today = QDate::currentDate();
            QCalendarWidget *calendar = calendarWidget();
            const QSignalBlocker quiet(calendar);
            calendar->setSelectedDate(today);
            calendar->setCurrentPage(today.year(), today.month());
        }
        return QDateEdit::eventFilter(watched, event);
    }

private:
    bool m_movedOn = false;
};

} // namespace

QDateEdit *tarihKutusu(QWidget *parent)
{
    return new TarihKutusu(parent);
}

bool tarihBos(const QDateEdit *box)
{
    return box->date() == kNoDate;
}

void tarihTemizle(QDateEdit *box)
{
    box->setDate(kNoDate);
}

std::optional<QDate> kutudakiTarih(const QDateEdit *box)
{
    if (tarihBos(box))
        return std::nullopt;
    return box->date();
}

SorguPenceresi::SorguPenceresi(AppContext &context, const QString &title, QStringList parametreler, QWidget *parent)
    : KeyedDialog(parent, title, {Enter::Default, Escape::Cancels, true})
    , Tbl_Stok_Liste(&context.dm->Tr_List)
    , m_ctx(context)
    , m_parametreler(std::move(parametreler))
{
}

SorguPenceresi::~SorguPenceresi() = default;

QList<QPushButton *> SorguPenceresi::build(const QString &heading, const QList<GridColumn> &columns,
                                           const QStringList &commands, QSize size)
{
    QLabel *header = KeyedDialog::heading(heading, 4);

    grid = new DataGrid(this);
    grid->setDataset(&Tbl_Stok_Liste, columns);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    QList<QPushButton *> own;
    for (const QString &caption : commands)
        own << new QPushButton(caption, this);
    bt_excele_aktar = new QPushButton(QStringLiteral("Excel'e Aktar >>"), this);
    bt_kapat = new QPushButton(QStringLiteral("KAPAT"), this);
    QHBoxLayout *buttons
        = commandRow(QList<QPushButton *> {bt_sorgula} + own + QList<QPushButton *> {bt_excele_aktar}, bt_kapat);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(buildCriteria());
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connectAction(bt_sorgula, &QPushButton::clicked, this, [this] { Sorgula(); });
    connectAction(bt_excele_aktar, &QPushButton::clicked, this, [this] { exportGrid(this, grid); });
    resize(size);
    return own;
}

void SorguPenceresi::Sorgula()
{
    const ListeSorgusu built = sorgu();
    Tbl_Stok_Liste.close();
    Tbl_Stok_Liste.setSelectSql(built.sql);
    for (const QString &name : m_parametreler)
        Tbl_Stok_Liste.setParam(name, built.params.value(name));
    Tbl_Stok_Liste.open();
}

CellText SorguPenceresi::quantityText() const
{
    return patternText([this] { return m_ctx.dm->miktar_ondalik_format.displayFormat; });
}

CellText SorguPenceresi::moneyText() const
{
    return patternText([this] { return m_ctx.dm->para_ondalik_format.displayFormat; });
}

QVariant SorguPenceresi::chosenId() const
{
    if (!Tbl_Stok_Liste.isOpen() || Tbl_Stok_Liste.isEmpty() || Tbl_Stok_Liste.currentRow() < 0)
        return {};
    return Tbl_Stok_Liste.value(QStringLiteral("ID"));
}

void SorguPenceresi::fillGroups(QComboBox *box)
{
    box->clear();
    Query groups(&m_ctx.dm->Tr_List, QStringLiteral("select ID, KATEGORI from kategori"));
    groups.execute();
    while (groups.next())
        box->addItem(groups.value(1).toString(), groups.value(0));
    box->setCurrentIndex(-1);
}

bool SorguPenceresi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (auto *box = qobject_cast<QComboBox *>(watched)) {
            box->setCurrentIndex(-1);
            return true;
        }
        if (auto *box = qobject_cast<QDateEdit *>(watched)) {
            tarihTemizle(box);
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}

} // namespace kasiva
