/*
 * Times the product list and the product card through their real windows against bare statements
 * on the same data, printing one median line per figure. runUrunler makes a fresh writable copy
 * and builds one Olcum on it, which holds the program context and a shown list window for all
 * figures. The figures run in a fixed order: the filtered list, the full list, opening cards, then
 * saving new cards. Every figure alternates window and floor within each run, so both see the same
 * cache state.
 */
#include "urunler_bench.h"

#include "app_context.h"
#include "database.h"
#include "datamodul.h"
#include "kdv_orani_kutusu.h"
#include "number_edit.h"
#include "ortak.h"
#include "query.h"
#include "stok_kart.h"
#include "stok_liste.h"
#include "transaction.h"
#include "urun_arama_paneli.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <vector>

namespace kasiva::bench {

namespace {

// Runs per list figure; the printed value is the median of these.
constexpr int kListRuns = 9;
// Runs per card figure; saveCard also expects exactly this many saved products.
constexpr int kCardRuns = 50;

double millis(const QElapsedTimer &timer)
{
    // Nanoseconds are converted so that sub-millisecond timings keep their fractions.
    return double(timer.nsecsElapsed()) / 1e6;
}

void line(const QString &name, const std::vector<double> &times, const std::vector<double> &floors)
{
    // Window and floor are reduced to medians separately; a ratio above 1 means the window is
    // slower than its bare statement.
    const double value = percentile(times, 0.5);
    const double floor = percentile(floors, 0.5);
    say(QStringLiteral("%1 ms=%2 floor_ms=%3 ratio=%4").arg(name, ms(value), ms(floor), ratio(value / floor)));
}

// Runs `open` (which shows a modal card) and, once the card's loop runs, `onCard` on it.
template<typename Open, typename OnCard>
void withCard(Open open, OnCard onCard)
{
    // With interval 0 the timer fires on every pass of the modal card's own event loop; open()
    // blocks until the card closes, so onCard must close the card or open never returns.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // While the active modal widget is not a visible card, the poll keeps waiting; it stops on
        // the first hit, so onCard runs once.
        auto *card = qobject_cast<TFrm_Stok_Kart *>(QApplication::activeModalWidget());
        if (!card || !card->isVisible())
            return;
        poll.stop();
        onCard(*card);
    });
    poll.start();
    open();
    poll.stop();
}

class Olcum {
public:
    // m_programDir is declared before m_ctx, so it is constructed first and its path is valid
    // here.
    explicit Olcum(const QString &database)
        : m_ctx(m_programDir.path())
    {
        m_ctx.createDataModules();
        m_ctx.dm->open(ConnectionParams(database));
        m_ctx.dm->Para_Ondalik();
        m_ctx.dm->Miktar_Ondalik();
        m_list = std::make_unique<TFrm_Stok_Liste>(m_ctx, std::function<void()>());
        m_list->show();
        // Lets the shown window finish its pending events before any timing starts.
        QApplication::processEvents();
    }

    void list(const QString &name, const QString &namePart)
    {
        UrunAramaPaneli &panel = *m_list->panel;
        panel.ed_barkod->clear();
        panel.ed_stok_adi->setText(namePart);
        panel.rb_barkod->setChecked(true);
        // The panel's statement and parameters are taken once, so the floor runs exactly what the
        // button runs.
        const UrunAramaSorgusu sorgu = panel.sorgu();
        std::vector<double> times, floors;
        int rows = 0, bareRows = 0;
        for (int run = 0; run < kListRuns; ++run) {
            // Closing the table first makes each click reopen and re-read it instead of finding it
            // open.
            m_list->Tbl_Stok_Liste.close();
            QElapsedTimer timer;
            timer.start();
            panel.bt_sorgula->click();
            // Reading every row makes the window's figure cover the same work as the floor's loop.
            m_list->Tbl_Stok_Liste.fetchAll();
            QApplication::processEvents();
            times.push_back(millis(timer));
            rows = m_list->Tbl_Stok_Liste.rowCount();

            timer.restart();
            Query bare(&m_ctx.dm->Tr_List, sorgu.sql);
            for (auto it = sorgu.params.cbegin(); it != sorgu.params.cend(); ++it)
                bare.setParam(it.key(), it.value());
            bare.execute();
            bareRows = 0;
            while (bare.next())
                ++bareRows;
            floors.push_back(millis(timer));
        }
        // Only the last run's row counts are compared; a mismatch stops the bench.
        if (rows != bareRows)
            throw std::runtime_error("liste ile sorgu farklı satır sayısı verdi");
        say(QStringLiteral("  %1: %2 satır").arg(name).arg(rows));
        line(name, times, floors);
    }

    void openCard()
    {
        // A fixed seed gives the same products on every bench run; bounded(1, kProducts + 1)
        // yields keys 1 to kProducts inclusive.
        QRandomGenerator random(4242);
        std::vector<double> times, floors;
        for (int run = 0; run < kCardRuns; ++run) {
            const int id = random.bounded(1, kProducts + 1);
            QElapsedTimer timer;
            timer.start();
            double shown = 0;
            withCard([&] { TFrm_Stok_Kart::Duzenle(m_ctx, id, nullptr); },
                     [&](TFrm_Stok_Kart &card) {
                         // The clock stops when the card is first seen visible, before the barcode
                         // check.
                         shown = millis(timer);
                         if (card.ed_barkod->text() != barcodeOf(id))
                             throw std::runtime_error("kart başka ürünü gösterdi");
                         // Cancelling closes the card so Duzenle returns and the next run can
                         // start.
                         card.bt_iptal->click();
                     });
            times.push_back(shown);

            timer.restart();
            Transaction tr(&m_ctx.dm->IBDatabase, QStringLiteral("floor"));
            for (const QString &sql :
                 {QStringLiteral("select * from stok where ID = :ID"),
                  QStringLiteral("select ID, KATEGORI from KATEGORI order by KATEGORI"),
                  QStringLiteral("select distinct BIRIM from BIRIM where BIRIM is not null order by BIRIM")}) {
                Query query(&tr, sql);
                // Only the product statement has an :ID parameter.
                if (query.hasParam(QStringLiteral("ID")))
                    query.setParam(QStringLiteral("ID"), id);
                query.execute();
                while (query.next()) { }
            }
            // The floor only reads, so its transaction is rolled back.
            tr.rollback();
            floors.push_back(millis(timer));
        }
        line(QStringLiteral("kart_ac"), times, floors);
    }

    void saveCard()
    {
        std::vector<double> times, floors;
        for (int run = 0; run < kCardRuns; ++run) {
            QElapsedTimer timer;
            withCard([&] { TFrm_Stok_Kart::Yeni(m_ctx, nullptr); },
                     [&](TFrm_Stok_Kart &card) {
                         // Run 7 gives barcode 8691000000007: the prefix plus the run padded to
                         // nine digits.
                         card.ed_barkod->setText(QStringLiteral("8691%1").arg(run, 9, 10, QLatin1Char('0')));
                         card.ed_stok_adi->setText(QStringLiteral("Ölçüm ürünü %1").arg(run));
                         card.ed_alis_fiyat->setValue(Decimal(1250, 2));
                         card.ed_satis_fiyat->setValue(Decimal(1999, 2));
                         card.cb_kdv->setValue(QStringLiteral("20"));
                         // The clock starts after the fields are filled, so only the save and the
                         // card's closing are timed, up to withCard's return.
                         timer.start();
                         card.bt_kaydet->click();
                     });
            times.push_back(millis(timer));

            timer.restart();
            Transaction tr(&m_ctx.dm->IBDatabase, QStringLiteral("floor"));
            // Floor rows use prefix 8692, so the check below counts only products the card saved.
            const QString barcode = QStringLiteral("8692%1").arg(run, 9, 10, QLatin1Char('0'));
            Query::exec(
                &tr,
                QStringLiteral("insert into STOK (STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KISAYOL) "
                               "values (:AD, :BARKOD, 12.5, 19.99, 0)"),
                {{QStringLiteral("AD"), QStringLiteral("Taban %1").arg(run)}, {QStringLiteral("BARKOD"), barcode}});
            // The barcode count's result is discarded; only its cost belongs to the floor.
            Query::scalar(&tr, QStringLiteral("select count(*) from stok where BARKOD = :BARKOD"),
                          {{QStringLiteral("BARKOD"), barcode}});
            tr.commit();
            floors.push_back(millis(timer));
        }
        Transaction check(&m_ctx.dm->IBDatabase, QStringLiteral("check"), Transaction::Mode::ReadOnly);
        const int saved
            = Query::scalar(&check, QStringLiteral("select count(*) from STOK where BARKOD starting with '8691'"))
                  .toInt();
        // Any card that did not save, or a duplicate, makes the count differ from kCardRuns.
        if (saved != kCardRuns)
            throw std::runtime_error("kart ürünleri kaydetmedi");
        line(QStringLiteral("kart_kaydet"), times, floors);
    }

private:
    QTemporaryDir m_programDir;
    AppContext m_ctx;
    std::unique_ptr<TFrm_Stok_Liste> m_list;
};

} // namespace

int runUrunler(const QString &folder)
{
    const QString company = prepareFolder(folder);
    say(QStringLiteral("Kopya hazırlanıyor ..."));
    const WritableCopies copies(company, QDir(folder).filePath(QStringLiteral("urunler-is")),
                                QStringLiteral("URUNLER_TABAN.Fdb"));
    // Each bench run works on a new copy, so earlier saved products cannot affect the save check.
    const QString copy = copies.fresh(QStringLiteral("URUNLER.Fdb"));
    Olcum olcum(copy);
    olcum.list(QStringLiteral("liste_filtre"), QStringLiteral("ürün 4242"));
    olcum.list(QStringLiteral("liste_tum"), QString());
    olcum.openCard();
    olcum.saveCard();
    return 0;
}

} // namespace kasiva::bench
