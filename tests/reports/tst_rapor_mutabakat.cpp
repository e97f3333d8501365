// The till's reports over real postings: a day of sales posted through satisKaydet,
// laid out through the shipped templates, against sums read straight from
// STOK_HAREKET; the date-range report's cost against ORTALAMA_FIYAT for every
// pricing basis; and the report windows' message for a missing template.

#include "app_context.h"
#include "cikti_tasarla.h"
#include "data_grid.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "decimal.h"
#include "gun_sonu.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "number_format.h"
#include "query.h"
#include "rapor_islem.h"
#include "raporlar.h"
#include "report_designer.h"
#include "report_engine.h"
#include "report_windows.h"
#include "satis_kaydi.h"
#include "template_editor.h"
#include "test_databases.h"
#include "till_fixture.h"
#include "transaction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <map>
#include <optional>

using namespace kasiva;
using namespace kasiva::reports;

namespace {

// The day every posting and report centres on; postDay also posts on the day before and the day
// after, so the reports' date bounds are tried on both sides.
const QDate kGun(2026, 3, 10);

// One till line as sell writes it into TMP_SATIS: product ID, then quantity, unit price and line
// discount as decimal text, and the direction.
struct Satir {
    int stok;
    const char *miktar;
    const char *fiyat;
    // Line discount rate as text, parsed by dec; "0" when a line has none.
    const char *iskonto = "0";
    int yon = 2; // 2 sale, 1 return
};

// Dereferences the optional that fromString returns, so every text passed must be a valid number;
// only literals in this file are passed.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A SQL SUM over no rows comes back null; it is read as zero at two decimals so it adds and
// compares like any other money amount.
Decimal amountOf(const QVariant &value)
{
    return value.isNull() ? Decimal(0, 2) : value.value<Decimal>();
}

// A sum's text as the templates show money (two decimals).
QString money(const Decimal &value)
{
    // With default options the text is what the templates print for a "money" field, so a sum can
    // be looked up among the laid-out texts.
    LayoutOptions options;
    return formatReportValue(QVariant::fromValue(value), QStringLiteral("money"), options);
}

// Gathers the text of every text item placed in the given band on every page, in page order;
// repeats are kept, so count() can tell how many times a total was printed.
QStringList textsOf(const LayoutResult &layout, BandKind band)
{
    QStringList texts;
    for (const ReportPage &page : layout.pages) {
        for (const PlacedItem &item : page.items) {
            if (item.kind == ItemKind::Text && item.band == band)
                texts << item.text;
        }
    }
    return texts;
}

// Builds whole-day criteria from midnight of `from` to 23:59:59 of `to`, both ends inclusive as
// BETWEEN treats them. An empty user means all users and no payment kind means all kinds;
// gun(kGun, kGun) takes the sales at 00:00:00 and 23:59:59 but not the one at 00:15 the next day.
RaporKriteri gun(const QDate &from, const QDate &to, const QString &kullanici = {}, std::optional<int> odeme = {})
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59)), kullanici, odeme};
}

} // namespace

// Each slot starts from a cleared company with fresh products and an open shift (init), posts
// through the till or straight into STOK_HAREKET, and checks the reports and windows against sums
// the helpers read directly from the movements.
class TestRaporMutabakat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void reportsAddUpToTheMovements();
    void costMatchesTheProcedure_data();
    void costMatchesTheProcedure();
    void missingTemplateIsSaid();
    void endOfDayWindowShowsTheDay();
    void reportWindowsClose_data();
    void reportWindowsClose();
    void templateWindowListsAndBinds();
    void designerKeepsUnsavedWorkUnlessToldTo_data();
    void designerKeepsUnsavedWorkUnlessToldTo();
    void installedTemplatesAndTheUsersCopies();

private:
    QVariant direct(const QString &sql, const RaporKriteri &kriter);
    // Posts the lines paid by the kind, or split when `kart` is given: that much by card.
    void sell(const QDate &date, const QTime &time, const QString &user, int odeme, const QList<Satir> &lines,
              std::optional<Decimal> kart = {});
    // Posts the fixed day of sales the report tests use; its split sales add to m_splitCard, which
    // init has cleared.
    void postDay();
    // Lays out a shipped template with the given sources bound by name, plus the company table.
    LayoutResult layOut(const QString &file,
                        const QList<std::pair<QString, std::shared_ptr<const ReportSource>>> &bound);
    // The cost of the till's net quantities per day in the range, on the procedure's own unit costs.
    std::map<QDate, std::optional<Decimal>> expectedCost(const RaporKriteri &kriter, int fiyat);

    // Owns the logged-in program; m_dm points into its context and is only valid while this lives.
    std::unique_ptr<test::LoggedIn> m_program;
    TFrm_DataModule *m_dm = nullptr;
    // The card parts of the split sales posted, per cashier.
    std::map<QString, Decimal> m_splitCard;
};

void TestRaporMutabakat::initTestCase()
{
    // Registers Decimal so QVariant can carry it in query parameters and report values; done once
    // for all slots.
    Decimal::registerMetaType();
    test::LoggedIn::prepareCatalogue();
}

void TestRaporMutabakat::init()
{
    // The previous program is dropped before the company data is cleared and a new one logs in, so
    // no open program holds the old data.
    m_program.reset();
    test::TestDatabases::instance().clearCompany();
    m_program = std::make_unique<test::LoggedIn>();
    m_dm = m_program->context().dm;
    // All fixture rows go in one transaction, committed before the shift opens.
    Transaction tr(&m_dm->IBDatabase, QStringLiteral("hazirlik"));
    // Two VAT rates; the cost test adds stock-in movements of its own.
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(1, 'Elma', '8690000000011', 8.40, 12.50, '10')"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(2, 'Deterjan', '8690000000028', 5.10, 7.99, '20')"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(3, 'Kağıt Havlu', '8690000000035', 2.85, 4.35, '20')"));
    // Product 4 has no purchase price, the case of a product with no cost on its card.
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(4, 'Ekmek', '8690000000042', NULL, 10.00, '10')"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(5, 'Süt', '8690000000059', 7.00, 9.90, '10')"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, ALIS_FIYAT, SATIS_FIYAT, KDV) values "
                               "(6, 'Yumurta', '8690000000066', 3.00, 4.00, '10')"));
    // Two decimals for money and three for quantities, the same as layOut gives the report engine.
    Query::exec(&tr,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000000')"));
    tr.commit();
    test::openShift(m_dm->IBDatabase);
    // The card parts are kept per test, so each test's expected cash and card sums start from
    // zero.
    m_splitCard.clear();
}

QVariant TestRaporMutabakat::direct(const QString &sql, const RaporKriteri &kriter)
{
    // Straight from the movements, on a transaction of its own, without the reports' TARIH filter.
    Transaction tr(&m_dm->IBDatabase, QStringLiteral("dogrudan"), Transaction::Mode::ReadOnly);
    // P1 and P2 are the criterion's start and end; TARIH + SAAT joins each row's date and time so
    // a sale at 23:59:59 compares as one instant against them.
    QVariantHash params {{QStringLiteral("P1"), kriter.baslangic}, {QStringLiteral("P2"), kriter.bitis}};
    // ISLEM_YERI 2 selects the till movements, those satisKaydet posts; the cost test writes its
    // stock-in with 1.
    QString where = QStringLiteral("ISLEM_YERI = 2 AND TARIH + SAAT BETWEEN :P1 AND :P2");
    if (!kriter.kullanici.isEmpty()) {
        where += QStringLiteral(" AND KULLANICI = :K");
        params.insert(QStringLiteral("K"), kriter.kullanici);
    }
    if (kriter.odeme) {
        where += QStringLiteral(" AND ODEME = :O");
        params.insert(QStringLiteral("O"), *kriter.odeme);
    }
    // Every `$W` in the SQL is replaced by the where clause, so one query can repeat the filter in
    // each UNION branch; the parameters are bound once by name.
    return Query::scalar(&tr, QString(sql).replace(QStringLiteral("$W"), where), params);
}

void TestRaporMutabakat::sell(const QDate &date, const QTime &time, const QString &user, int odeme,
                              const QList<Satir> &lines, std::optional<Decimal> kart)
{
    // Every line goes into TMP_SATIS on the sale transaction with the same date, time, user and
    // till 1, before satisKaydet turns the pending lines into one receipt.
    for (const Satir &line : lines)
        Query::exec(&m_dm->Tr_Satis,
                    QStringLiteral("INSERT INTO TMP_SATIS (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, "
                                   "KULLANICI, KASA_NO) VALUES (:S, :T, :H, :M, :F, :I, :Y, :K, 1)"),
                    {{QStringLiteral("S"), line.stok},
                     {QStringLiteral("T"), date},
                     {QStringLiteral("H"), time},
                     {QStringLiteral("M"), QVariant::fromValue(dec(line.miktar))},
                     {QStringLiteral("F"), QVariant::fromValue(dec(line.fiyat))},
                     {QStringLiteral("I"), QVariant::fromValue(dec(line.iskonto))},
                     {QStringLiteral("Y"), line.yon},
                     {QStringLiteral("K"), user}});
    // The payment kind and the optional card part go in together; with kart set the receipt is
    // split and the rest of its total counts as cash, as the end-of-day checks assume.
    QVERIFY(satisKaydet(*m_dm, {odeme, kart}, 1));
    // Accumulates the card part per cashier, starting from zero at two decimals on a user's first
    // split; after postDay Kasiyer Kişi holds 30 and Yönetici Kişi 10.
    if (kart)
        m_splitCard.try_emplace(user, 0, 2).first->second += *kart;
}

// Cash and card, returns, line discounts, two users, VAT 10 and 20, a sale at the last
// second of the day and one after midnight, and one the day before.
void TestRaporMutabakat::postDay()
{
    const QString a = QStringLiteral("Yönetici Kişi");
    const QString b = QStringLiteral("Kasiyer Kişi");
    // One second before the day starts, so outside it; the next receipt at 00:00:00 is the first
    // instant inside.
    sell(kGun.addDays(-1), QTime(23, 59, 59), a, 1, {{1, "1", "12.50"}});
    sell(kGun, QTime(0, 0, 0), b, 2, {{3, "1", "4.35"}});
    sell(kGun, QTime(9, 12, 5), a, 1, {{1, "2", "12.50"}, {2, "1", "7.99", "10"}});
    sell(kGun, QTime(11, 30, 40), b, 2, {{3, "3", "4.35"}, {1, "1.5", "12.50", "5"}, {4, "2", "10.00"}});
    sell(kGun, QTime(14, 2, 0), a, 2, {{2, "1", "7.99", "0", 1}, {5, "0.755", "9.90", "3"}});
    sell(kGun, QTime(18, 45, 13), b, 1, {{3, "2", "4.35", "0", 1}, {1, "1", "12.50", "12.5"}, {6, "30", "4.00", "7"}});
    sell(kGun, QTime(23, 59, 59), a, 1, {{2, "3", "7.99", "33.3333"}});
    // Split between card and cash: one of sales only, one with a returned line.
    sell(kGun, QTime(16, 10, 0), b, 1, {{1, "2", "12.50"}, {6, "5", "4.00"}}, dec("30"));
    // 4 × 12.50 = 50.00 sold and a 9.90 return; 10 by card, so 40.00 of the sales and the whole
    // return count as cash.
    sell(kGun, QTime(20, 0, 0), a, 1, {{1, "4", "12.50"}, {5, "1", "9.90", "0", 1}}, dec("10"));
    // Fifteen minutes after midnight, so it belongs to the next day in the date-range report. Of
    // all receipts, 16 lines fall on the day itself.
    sell(kGun.addDays(1), QTime(0, 15, 0), a, 1, {{2, "2", "7.99"}, {1, "1", "12.50", "0", 1}});
}

LayoutResult TestRaporMutabakat::layOut(const QString &file,
                                        const QList<std::pair<QString, std::shared_ptr<const ReportSource>>> &bound)
{
    ReportEngine engine;
    // Two money and three quantity decimals, as TANIMLAR was set in init.
    engine.setNumberFormats(2, 3);
    // Templates are read from the shipped template folder, not the program's; if loading fails an
    // empty LayoutResult comes back.
    if (!engine.loadFromFile(QStringLiteral(KASIVA_TEMPLATE_DIR "/") + file))
        return {};
    for (const auto &[name, source] : bound)
        engine.bind(name, source);
    // The company table is bound under both names, so a template referring to either finds it.
    engine.bind(QStringLiteral("Fr_Firma"), &m_program->context().dmFirma->Tbl_Firmalar);
    engine.bind(QStringLiteral("F1"), &m_program->context().dmFirma->Tbl_Firmalar);
    // prepare lays out the pages; callers require its issues list to be empty.
    return engine.prepare();
}

std::map<QDate, std::optional<Decimal>> TestRaporMutabakat::expectedCost(const RaporKriteri &kriter, int fiyat)
{
    // Two reads on one read-only transaction: the procedure's unit cost per product for the given
    // basis, then every till movement's net quantity in the range, multiplied by that cost and
    // summed per day.
    Transaction tr(&m_dm->IBDatabase, QStringLiteral("beklenen"), Transaction::Mode::ReadOnly);
    std::map<int, Decimal> unit;
    Query costs(&tr, QStringLiteral("SELECT STOKID, ORTBIRIMFIYAT FROM ORTALAMA_FIYAT(:F)"));
    // The basis is passed as its number's text.
    costs.setParam(QStringLiteral("F"), QString::number(fiyat));
    costs.execute();
    while (costs.next())
        unit[costs.value(0).toInt()] = costs.value(1).value<Decimal>();
    std::map<QDate, std::optional<Decimal>> result;
    Query moves(&tr,
                QStringLiteral("SELECT TARIH, STOK_ID, CIKIS - GIRIS FROM STOK_HAREKET "
                               "WHERE ISLEM_YERI = 2 AND TARIH + SAAT BETWEEN :P1 AND :P2"));
    moves.setParam(QStringLiteral("P1"), kriter.baslangic);
    moves.setParam(QStringLiteral("P2"), kriter.bitis);
    moves.execute();
    while (moves.next()) {
        // The day's entry is made before the skip below, so a day whose movements all lack a unit
        // cost stays an empty optional rather than zero; the report's null MALIYET is compared
        // against exactly that.
        std::optional<Decimal> &day = result[moves.value(0).toDate()];
        const auto found = unit.find(moves.value(1).toInt());
        // Movements with no product, or of a product absent from the procedure's output, such as
        // product 99 which has no STOK row, add nothing.
        if (moves.value(1).isNull() || found == unit.end())
            continue;
        const Decimal cost = moves.value(2).value<Decimal>().multiplied(found->second);
        // The first cost sets the day and later ones add; returns make CIKIS − GIRIS negative and
        // lower it, so 2.5 sold and 1 returned of one product cost 1.5 × its unit cost.
        day = day ? *day + cost : cost;
    }
    return result;
}

void TestRaporMutabakat::reportsAddUpToTheMovements()
{
    postDay();
    const RaporKriteri day = gun(kGun, kGun);
    const QString sums = QStringLiteral("SELECT SUM(CIKIS_TUTAR) FROM STOK_HAREKET WHERE $W");
    const QString returns = QStringLiteral("SELECT SUM(GIRIS_TUTAR) FROM STOK_HAREKET WHERE $W");
    const Decimal sold = amountOf(direct(sums, day));
    const Decimal returned = amountOf(direct(returns, day));
    // Both totals must be non-zero, or the checks below could pass on an empty day.
    QVERIFY(!sold.isZero() && !returned.isZero());

    // Detailed sales report: every till line of the day, the last second included.
    const auto detail = satisDetayRaporu(m_dm->Tr_List, day);
    // One report row per till line of the day, counted straight from the movements; postDay puts
    // 16 lines on the day, the 00:00:00 and 23:59:59 receipts included.
    QCOMPARE(detail->rowCount(), direct(QStringLiteral("SELECT COUNT(*) FROM STOK_HAREKET WHERE $W"), day).toInt());
    QCOMPARE(detail->rowCount(), 16);
    const LayoutResult detailLayout = layOut(QStringLiteral("RpHS2.fr3"), {{QStringLiteral("R1"), detail}});
    QVERIFY2(detailLayout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(detailLayout.issues)));
    const QStringList detailSummary = textsOf(detailLayout, BandKind::Summary);
    // The summary band must print both the day's sales and its returns as money text.
    QVERIFY2(detailSummary.contains(money(sold)) && detailSummary.contains(money(returned)),
             qPrintable(detailSummary.join(u'|')));

    // Each user's and each payment kind's share, filtered by the report, adds up to the day.
    Decimal byUsers(0, 2);
    for (const QString &user : {QStringLiteral("Yönetici Kişi"), QStringLiteral("Kasiyer Kişi")}) {
        const RaporKriteri own = gun(kGun, kGun, user);
        const auto rows = satisDetayRaporu(m_dm->Tr_List, own);
        Decimal net(0, 2);
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->value(row, QStringLiteral("KULLANICI")).toString(), user);
            // A row's net is its CIRO less its IADE.
            net += amountOf(rows->value(row, QStringLiteral("CIRO")))
                - amountOf(rows->value(row, QStringLiteral("IADE")));
        }
        // Compared with the movements filtered by the same user.
        QCOMPARE(net, amountOf(direct(sums, own)) - amountOf(direct(returns, own)));
        byUsers += net;
    }
    // The two users made every posting of the day, so their nets add up to the day's net.
    QCOMPARE(byUsers, sold - returned);
    // A payment kind's lines are those of its receipts and of the split ones, which both
    // kinds paid: the split receipts count under each kind.
    const auto netOf = [&](const RaporKriteri &kriter) {
        return amountOf(direct(sums, kriter)) - amountOf(direct(returns, kriter));
    };
    // Payment kind 3 selects the split receipts' movements.
    const Decimal splitNet = netOf(gun(kGun, kGun, {}, 3));
    QVERIFY(!splitNet.isZero());
    Decimal byKinds(0, 2);
    for (int odeme : {1, 2}) {
        const RaporKriteri kind = gun(kGun, kGun, {}, odeme);
        const auto rows = satisDetayRaporu(m_dm->Tr_List, kind);
        Decimal net(0, 2);
        for (int row = 0; row < rows->rowCount(); ++row)
            net += amountOf(rows->value(row, QStringLiteral("CIRO")))
                - amountOf(rows->value(row, QStringLiteral("IADE")));
        // Each kind's report holds its own receipts plus the split ones, so cash + card = (cash +
        // card + split) + split: the day's net plus one more split net, which the next check sums.
        QCOMPARE(net, netOf(kind) + splitNet);
        byKinds += net;
    }
    QCOMPARE(byKinds, sold - returned + splitNet);

    // End of day: the per-user list, the overall list and the VAT list each add up to the day.
    const auto endOfDay = gunSonuRaporu(m_dm->Tr_List, day);
    // Rows are grouped by BOLUM, summing SATIS and IADE per section; try_emplace starts each new
    // section at zero.
    std::map<QString, std::pair<Decimal, Decimal>> sections;
    for (int row = 0; row < endOfDay->rowCount(); ++row) {
        auto &[s, r]
            = sections
                  .try_emplace(endOfDay->value(row, QStringLiteral("BOLUM")).toString(), Decimal(0, 2), Decimal(0, 2))
                  .first->second;
        s += amountOf(endOfDay->value(row, QStringLiteral("SATIS")));
        r += amountOf(endOfDay->value(row, QStringLiteral("IADE")));
    }
    // Three sections, each listing the whole day once, so each totals the day's sales and returns.
    QCOMPARE(int(sections.size()), 3);
    for (const auto &[name, totals] : sections) {
        QVERIFY2(totals.first == sold && totals.second == returned, qPrintable(name));
    }
    // Each row's net is its sales less its returns. A user's cash (or card) on one day is what
    // the movements hold for that user and kind, with the card part of the user's split
    // sales as card and their rest (and their returned lines) as cash; the overall rows are
    // those of every user.
    int kindRowsChecked = 0;
    // The overall rows have no user, so their card part is every cashier's split card part: 30 +
    // 10 = 40.00.
    Decimal splitCardOfDay(0, 2);
    for (const auto &[user, part] : m_splitCard)
        splitCardOfDay += part;
    for (int row = 0; row < endOfDay->rowCount(); ++row) {
        const Decimal satis = amountOf(endOfDay->value(row, QStringLiteral("SATIS")));
        const Decimal iade = amountOf(endOfDay->value(row, QStringLiteral("IADE")));
        QCOMPARE(amountOf(endOfDay->value(row, QStringLiteral("NET"))), satis - iade);
        const QString section = endOfDay->value(row, QStringLiteral("BOLUM")).toString();
        // Only the per-user and overall sections carry a payment kind per row; the VAT section is
        // skipped here.
        if (section != QStringLiteral("Kullanıcılara Göre") && section != QStringLiteral("Genel Toplam"))
            continue;
        const QString kind = endOfDay->value(row, QStringLiteral("ACIKLAMA")).toString();
        QVERIFY2(kind == QStringLiteral("NAKİT") || kind == QStringLiteral("KKARTI"), qPrintable(kind));
        const QString user = endOfDay->value(row, QStringLiteral("KULLANICI")).toString();
        const bool cash = kind == QStringLiteral("NAKİT");
        const RaporKriteri own = gun(kGun, kGun, user, cash ? 1 : 2);
        const RaporKriteri split = gun(kGun, kGun, user, 3);
        // An empty user takes the day's whole card part; for a user with no split sale try_emplace
        // adds and reads zero.
        const Decimal card = user.isEmpty() ? splitCardOfDay : m_splitCard.try_emplace(user, 0, 2).first->second;
        // Worked for Kasiyer Kişi: the cash row is the cash receipts' sales plus the split
        // receipt's 45.00 less its 30 card part; the card row is the card receipts' sales plus 30.
        QCOMPARE(satis, amountOf(direct(sums, own)) + (cash ? amountOf(direct(sums, split)) - card : card));
        // Returned lines of split receipts count entirely as cash, so the card row's returns are
        // only those of card receipts.
        QCOMPARE(iade, amountOf(direct(returns, own)) + (cash ? amountOf(direct(returns, split)) : Decimal(0, 2)));
        // Checked against the distinct user and kind pairs below, a split receipt counting under
        // both kinds: each user has cash, card and a split receipt on the day, so four pairs, plus
        // two overall rows.
        ++kindRowsChecked;
    }
    // Both kinds for each user who sold, and both overall.
    QCOMPARE(kindRowsChecked,
             int(direct(QStringLiteral("SELECT COUNT(*) FROM (SELECT KULLANICI, ODEME FROM STOK_HAREKET WHERE $W "
                                       "AND ODEME IN (1, 2) UNION SELECT KULLANICI, 1 FROM STOK_HAREKET WHERE $W "
                                       "AND ODEME = 3 UNION SELECT KULLANICI, 2 FROM STOK_HAREKET WHERE $W "
                                       "AND ODEME = 3)"),
                        day)
                     .toInt())
                 + 2);
    // VAT per rate: the rates the lines were made with, the VAT contained in each rate's net.
    QVariantHash params;
    // gunSonuKdvSorgusu returns the SQL and fills params, which are then bound one by one on a
    // query of the report transaction.
    Query rates(&m_dm->Tr_List, gunSonuKdvSorgusu(day, params));
    for (auto it = params.begin(); it != params.end(); ++it)
        rates.setParam(it.key(), it.value());
    rates.execute();
    int rateRows = 0;
    while (rates.next()) {
        ++rateRows;
        const Decimal rate = rates.value(QStringLiteral("KDV")).value<Decimal>();
        const Decimal net = rates.value(QStringLiteral("NET")).value<Decimal>();
        QVERIFY(rate == dec("10") || rate == dec("20"));
        // The rate is written into the SQL as text to select the lines made at that VAT rate.
        QCOMPARE(net,
                 amountOf(direct(QStringLiteral("SELECT SUM(CIKIS_TUTAR) - SUM(GIRIS_TUTAR) FROM STOK_HAREKET "
                                                "WHERE $W AND KDV = %1")
                                     .arg(rate.toString()),
                                 day)));
        // The VAT contained in a gross amount: a net of 110.00 at rate 10 holds 110.00 × 10 / 110
        // = 10.00, rounded to two decimals.
        QCOMPARE(rates.value(QStringLiteral("KDV_TUTARI")).value<Decimal>(),
                 net.multiplied(rate).divided(rate + dec("100"), 2));
    }
    rates.close();
    // The products carry only rates 10 and 20.
    QCOMPARE(rateRows, 2);
    const LayoutResult endLayout = layOut(QStringLiteral("Gun_Sonu.fr3"), {{QStringLiteral("Fr_Rapor"), endOfDay}});
    QVERIFY2(endLayout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(endLayout.issues)));
    // Each of the three sections ends in a group footer with the day's totals, so each total is
    // printed three times.
    const QStringList footers = textsOf(endLayout, BandKind::GroupFooter);
    QCOMPARE(footers.count(money(sold)), 3);
    QCOMPARE(footers.count(money(returned)), 3);

    // Date range over the day and the next: one row a day, the sale after midnight on its own day.
    const RaporKriteri twoDays = gun(kGun, kGun.addDays(1));
    // Two days priced by Fiyatlama::OrtalamaAlis; the expected cost below is read from the
    // procedure with basis 1.
    const auto range = tarihAraligiRaporu(m_dm->Tr_List, twoDays, Fiyatlama::OrtalamaAlis);
    // One row per day with till movements; the second day has only the 00:15 receipt.
    QCOMPARE(range->rowCount(), 2);
    QCOMPARE(range->value(0, QStringLiteral("TARIH")).toDate(), kGun);
    QCOMPARE(amountOf(range->value(0, QStringLiteral("CIRO"))), sold);
    QCOMPARE(amountOf(range->value(0, QStringLiteral("IADE"))), returned);
    const RaporKriteri next = gun(kGun.addDays(1), kGun.addDays(1));
    QCOMPARE(amountOf(range->value(1, QStringLiteral("CIRO"))), amountOf(direct(sums, next)));
    const auto cost = expectedCost(twoDays, 1);
    // Costs can carry more decimals than money, so both sides are rescaled to eight places before
    // comparing.
    QCOMPARE(range->value(0, QStringLiteral("MALIYET")).value<Decimal>().rescaled(8), cost.at(kGun)->rescaled(8));
    const LayoutResult rangeLayout = layOut(QStringLiteral("Rp1.fr3"), {{QStringLiteral("Fr_Rapor"), range}});
    QVERIFY2(rangeLayout.issues.isEmpty(), qPrintable(ReportEngine::describeIssues(rangeLayout.issues)));
    const Decimal allSold = amountOf(direct(sums, twoDays));
    // The summary prints the sales total across both days.
    QVERIFY(textsOf(rangeLayout, BandKind::Summary).contains(money(allSold)));

    // The period printed is the one asked for, not the first and last day that had sales.
    const RaporKriteri wider {
        QDateTime(kGun.addDays(-3), QTime(8, 30)), QDateTime(kGun.addDays(2), QTime(18, 0)), {}, {}};
    // The range runs from three days before the day at 08:30 to two days after at 18:00, bounds no
    // sale falls on; the header must print those bounds, not the first and last sale.
    const QString period = QStringLiteral("Dönem: 07.03.2026 08:30 - 12.03.2026 18:00");
    const LayoutResult widerRange
        = layOut(QStringLiteral("Rp1.fr3"),
                 {{QStringLiteral("Fr_Rapor"), tarihAraligiRaporu(m_dm->Tr_List, wider, Fiyatlama::OrtalamaAlis)}});
    QVERIFY2(textsOf(widerRange, BandKind::ReportHeader).contains(period),
             qPrintable(textsOf(widerRange, BandKind::ReportHeader).join(u'|')));
    const LayoutResult widerDetail
        = layOut(QStringLiteral("RpHS2.fr3"), {{QStringLiteral("R1"), satisDetayRaporu(m_dm->Tr_List, wider)}});
    // The detail template prints the requested period the same way as the range template.
    QVERIFY2(textsOf(widerDetail, BandKind::ReportHeader).contains(period),
             qPrintable(textsOf(widerDetail, BandKind::ReportHeader).join(u'|')));
}

void TestRaporMutabakat::costMatchesTheProcedure_data()
{
    QTest::addColumn<int>("fiyat");
    // One data row per pricing basis 1 to 5, named by fiyatlamaAdlari at index fiyat − 1, so that
    // list needs at least five names.
    for (int fiyat = 1; fiyat <= 5; ++fiyat)
        QTest::newRow(qPrintable(fiyatlamaAdlari().at(fiyat - 1))) << fiyat;
}

void TestRaporMutabakat::costMatchesTheProcedure()
{
    QFETCH(int, fiyat);
    // Movements are written straight into STOK_HAREKET on one transaction, not through the till,
    // so rows and prices are exactly as given.
    Transaction tr(&m_dm->IBDatabase, QStringLiteral("hareketler"));
    // `where` is 1 for stock-in by hand and 2 for the till; every row is by the same cashier with
    // payment kind 1.
    const auto move = [&](int stok, const QDate &date, const char *time, const char *quantity, const QVariant &price,
                          int direction, int where) {
        Query::exec(
            &tr,
            QStringLiteral("INSERT INTO STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, ISLEM_YERI, "
                           "KULLANICI, ODEME) VALUES (:S, :T, :H, :M, :F, :Y, :W, 'Kasiyer Kişi', 1)"),
            {{QStringLiteral("S"), stok},
             {QStringLiteral("T"), date},
             {QStringLiteral("H"), QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss"))},
             {QStringLiteral("M"), QVariant::fromValue(dec(quantity))},
             {QStringLiteral("F"), price},
             {QStringLiteral("Y"), direction},
             {QStringLiteral("W"), where}});
    };
    const auto price = [](const char *text) { return QVariant::fromValue(dec(text)); };
    // Stock-in by hand: 1 a weighted average that does not end (87,766 / 9), the latest
    // being the later of two on one day; 2 and 3 none (the card's price, then none at all);
    // 5 quantities that cancel out, and a stock-in with no price; 6 one priced stock-in.
    move(1, kGun.addDays(-5), "10:00:00", "3", price("9.10"), 1, 1);
    move(1, kGun.addDays(-3), "09:00:00", "4", price("9.95"), 1, 1);
    move(1, kGun.addDays(-3), "08:00:00", "2", price("10.333"), 1, 1);
    move(5, kGun.addDays(-2), "12:00:00", "2", price("6.00"), 1, 1);
    move(5, kGun.addDays(-1), "12:00:00", "-2", price("6.50"), 1, 1);
    // A null price: stock-in with no price.
    move(5, kGun.addDays(-1), "13:00:00", "4", QVariant(), 1, 1);
    move(6, kGun, "07:00:00", "100", price("2.7777"), 1, 1);
    // Till movements: sales and returns of every kind of product, one of a product since
    // deleted, and a day whose only sale has no cost.
    move(1, kGun, "10:00:00", "2.5", price("12.50"), 2, 2);
    move(1, kGun, "11:00:00", "1", price("12.50"), 1, 2);
    move(2, kGun, "11:00:00", "3", price("7.99"), 2, 2);
    move(3, kGun, "12:00:00", "7", price("4.35"), 2, 2);
    move(4, kGun, "12:30:00", "1", price("10.00"), 2, 2);
    move(5, kGun, "13:00:00", "0.333", price("9.90"), 2, 2);
    move(6, kGun, "14:00:00", "12", price("4.00"), 2, 2);
    // Product 99 has no STOK row: a sale of a product since deleted.
    move(99, kGun, "15:00:00", "1", price("50.00"), 2, 2);
    move(1, kGun.addDays(1), "09:00:00", "4", price("12.50"), 2, 2);
    move(5, kGun.addDays(1), "09:30:00", "1", price("9.90"), 1, 2);
    // The only movement on the third day: a sale with no cost, so that day's MALIYET is null.
    move(99, kGun.addDays(2), "10:00:00", "2", price("50.00"), 2, 2);
    // Product 3 is removed after its movements are written, so its till sale refers to a product
    // no longer in STOK.
    Query::exec(&tr, QStringLiteral("DELETE FROM STOK WHERE ID = 3"));
    tr.commit();

    const RaporKriteri range = gun(kGun, kGun.addDays(2));
    // Fiyatlama(fiyat) turns the data row's number into the basis; the same number goes to the
    // procedure in expectedCost.
    const auto rows = tarihAraligiRaporu(m_dm->Tr_List, range, Fiyatlama(fiyat));
    const auto expected = expectedCost(range, fiyat);
    // Three days with till movements: the day, the next and the one after.
    QCOMPARE(rows->rowCount(), 3);
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QDate date = rows->value(row, QStringLiteral("TARIH")).toDate();
        const QVariant cost = rows->value(row, QStringLiteral("MALIYET"));
        // at() requires each report day to have an expected entry, so the report must list no day
        // without till movements.
        const std::optional<Decimal> &want = expected.at(date);
        // A null cost must line up with a day with no costed movement, and a present cost with one
        // that has.
        QVERIFY2(cost.isNull() == !want.has_value(), qPrintable(date.toString()));
        if (want)
            QCOMPARE(cost.value<Decimal>().rescaled(8), want->rescaled(8));
    }
    QVERIFY(rows->value(2, QStringLiteral("MALIYET")).isNull());
    // Third day: 2 × 50.00 = 100.00 of sales with no cost.
    QCOMPARE(amountOf(rows->value(2, QStringLiteral("CIRO"))), dec("100.00"));
}

void TestRaporMutabakat::missingTemplateIsSaid()
{
    // The program folder of the test has no Rapor folder.
    test::MessageRecorder recorder;
    // Raporla must look for Rp1.fr3 and report in exactly one message that the template was not
    // found.
    TFrm_Rapor_Islem window(m_program->context());
    window.bt_raporla->click();
    QCOMPARE(recorder.messages().size(), 1);
    QVERIFY2(recorder.texts().first().startsWith(QStringLiteral("Rapor şablonu bulunamadı")),
             qPrintable(recorder.texts().first()));
    QVERIFY(recorder.texts().first().contains(QStringLiteral("Rp1.fr3")));
}

void TestRaporMutabakat::endOfDayWindowShowsTheDay()
{
    postDay();
    TFrm_Gun_Sonu window(m_program->context());
    // The window's own date fields cover the whole day, the same span as gun(kGun, kGun) below.
    window.ed_ilk->setValue(QDateTime(kGun, QTime(0, 0)));
    window.ed_son->setValue(QDateTime(kGun, QTime(23, 59, 59)));
    window.bt_sorgula->click();
    const RaporKriteri day = gun(kGun, kGun);
    const Decimal sold = amountOf(direct(QStringLiteral("SELECT SUM(CIKIS_TUTAR) FROM STOK_HAREKET WHERE $W"), day));
    const Decimal returned
        = amountOf(direct(QStringLiteral("SELECT SUM(GIRIS_TUTAR) FROM STOK_HAREKET WHERE $W"), day));
    // Footers are compared as the window formats money, with the data module's display format.
    const QString pattern = m_dm->para_ondalik_format.displayFormat;
    // All three grids total the whole day, so each footer shows the same sales and returns.
    for (DataGrid *grid : {window.grid_kullanici, window.grid_genel, window.grid_kdv}) {
        QCOMPARE(grid->footerText(QStringLiteral("CIKIS_TUTAR")), numbers::format(sold, pattern));
        QCOMPARE(grid->footerText(QStringLiteral("GIRIS_TUTAR")), numbers::format(returned, pattern));
    }
    // Two users with cash and card each on one day; both kinds overall; the two VAT rates.
    QCOMPARE(window.Qry_Kullanici.rowCount(), 4);
    QCOMPARE(window.Qry_Genel.rowCount(), 2);
    QCOMPARE(window.Qry_Kdv.rowCount(), 2);
    // Both ends cleared: every day's till movements.
    window.ed_ilk->clear();
    window.bt_sorgula->click();
    // The general list grows from two rows to four once the other days' movements are included.
    QCOMPARE(window.Qry_Genel.rowCount(), 4);

    // At the window's own size every column can be read: the grids have no horizontal scroll bar.
    window.show();
    // Column geometry is compared only once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (DataGrid *grid : {window.grid_kullanici, window.grid_genel, window.grid_kdv}) {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            // A visible column's right edge in viewport coordinates must not pass the viewport's
            // width, or reading it would need scrolling.
            const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
            QVERIFY2(
                right <= grid->viewport()->width(),
                qPrintable(QStringLiteral("%1: \"%2\" ends at %3 of %4")
                               .arg(grid->objectName(), grid->model()->headerData(column, Qt::Horizontal).toString())
                               .arg(right)
                               .arg(grid->viewport()->width())));
        }
    }
}

void TestRaporMutabakat::reportWindowsClose_data()
{
    // Window 0 is the end-of-day window, 1 Raporlar, 2 Rapor İşlemi, 3 Çıktı Tasarla, in the order
    // of the names and of the branches in reportWindowsClose.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("way");
    const QStringList names {QStringLiteral("Gün Sonu"), QStringLiteral("Raporlar"), QStringLiteral("Rapor İşlemi"),
                             QStringLiteral("Çıktı Tasarla")};
    // Three ways per window, its cancel button, Esc and close(): twelve rows, then two more.
    for (int window = 0; window < names.size(); ++window) {
        for (const QString &way : {QStringLiteral("düğme"), QStringLiteral("Esc"), QStringLiteral("kapatma kutusu")})
            QTest::addRow("%s, %s", qPrintable(names[window]), qPrintable(way)) << window << way;
    }
    // "Raporla" without a start date reports nothing and closes the criteria window all the same.
    QTest::addRow("Raporlar, boş tarihle Raporla") << 1 << QStringLiteral("Raporla");
    // Only windows 1 and 2 get a start date and a Raporla button, so the "Raporla" way uses only
    // those.
    QTest::addRow("Rapor İşlemi, boş tarihle Raporla") << 2 << QStringLiteral("Raporla");
}

void TestRaporMutabakat::reportWindowsClose()
{
    QFETCH(int, window);
    QFETCH(QString, way);
    // dialog owns whichever window is made; cancel, report and start point into it and stay null
    // where a window has none.
    std::unique_ptr<KeyedDialog> dialog;
    QPushButton *cancel = nullptr;
    QPushButton *report = nullptr;
    TarihSaatKutusu *start = nullptr;
    if (window == 0) {
        auto *w = new TFrm_Gun_Sonu(m_program->context());
        cancel = w->bt_kapat;
        dialog.reset(w);
    } else if (window == 1) {
        auto *w = new TFrm_Raporlar(m_program->context(), TFrm_Raporlar::kDetayliSatis);
        cancel = w->bt_iptal;
        report = w->bt_raporla;
        start = w->ed_ftarih;
        dialog.reset(w);
    } else if (window == 2) {
        auto *w = new TFrm_Rapor_Islem(m_program->context());
        cancel = w->bt_iptal;
        report = w->bt_raporla;
        start = w->ed_ftarih;
        dialog.reset(w);
    } else {
        auto *w = new TFrm_Cikti_Tasarla(m_program->context(), TFrm_Cikti_Tasarla::Mod::Rapor);
        cancel = w->bt_kapat;
        dialog.reset(w);
    }
    // The recorder exists before showing, so any message box raised while closing is caught.
    test::MessageRecorder recorder;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    if (way == QStringLiteral("düğme")) {
        cancel->click();
    } else if (way == QStringLiteral("Esc")) {
        // Esc goes to the widget with focus, as a user's key press would, or to the dialog when
        // none has focus.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), Qt::Key_Escape);
    } else if (way == QStringLiteral("kapatma kutusu")) {
        dialog->close();
    } else {
        start->clear();
        report->click();
    }
    // QTRY_VERIFY polls, since closing may finish only after events are processed.
    QTRY_VERIFY(!dialog->isVisible());
    // No way of closing may raise a message, Raporla with an empty start date included.
    QVERIFY(recorder.messages().isEmpty());
}

void TestRaporMutabakat::templateWindowListsAndBinds()
{
    // Empty template files in the program's own Rapor folder; their contents do not matter for
    // listing.
    const QDir program(m_program->programDir().path());
    QVERIFY(program.mkpath(QStringLiteral("Rapor/Barkod")));
    for (const QString &name : {QStringLiteral("Rapor/Rp1.fr3"), QStringLiteral("Rapor/Satis_Fisi.fr3"),
                                QStringLiteral("Rapor/Barkod/10.fr3"), QStringLiteral("Rapor/Barkod/2.fr3"),
                                QStringLiteral("Rapor/Barkod/1.fr3"), QStringLiteral("Rapor/Barkod/not.txt")}) {
        QFile file(program.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto listed = [](const TFrm_Cikti_Tasarla &window) {
        QStringList names;
        for (int row = 0; row < window.lb_dosyalar->count(); ++row)
            names << window.lb_dosyalar->item(row)->text();
        return names;
    };
    int bound = 0;
    // Label mode lists the Barkod subfolder; the last argument is called when the label list is
    // bound, counted in `bound`.
    TFrm_Cikti_Tasarla labels(m_program->context(), TFrm_Cikti_Tasarla::Mod::Etiket, nullptr, [&] { ++bound; });
    // Names sort by number, 1, 2, 10, not as text, and not.txt is left out; the first is selected.
    QCOMPARE(listed(labels),
             (QStringList {QStringLiteral("1.fr3"), QStringLiteral("2.fr3"), QStringLiteral("10.fr3")}));
    QCOMPARE(labels.selectedFile(), program.filePath(QStringLiteral("Rapor/Barkod/1.fr3")));
    // Many folders before "Rapor", as in a shop's program folder that has seen some years.
    for (int folder = 0; folder < 60; ++folder)
        QVERIFY(program.mkpath(QStringLiteral("Arsiv_%1").arg(folder, 2, 10, QLatin1Char('0'))));
    // Sixty folders Arsiv_00 to Arsiv_59 now sort before Rapor; report mode lists only the .fr3
    // files directly in Rapor, not those in Barkod.
    TFrm_Cikti_Tasarla reports(m_program->context(), TFrm_Cikti_Tasarla::Mod::Rapor);
    QCOMPARE(listed(reports), (QStringList {QStringLiteral("Rp1.fr3"), QStringLiteral("Satis_Fisi.fr3")}));

    // The folder tree shows where the list comes from: its folder is chosen and in sight, also
    // when its parents are read only after the window is shown.
    reports.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reports));
    QTreeView *tree = reports.tv_klasor;
    // The tree's current index must be the Rapor folder.
    QCOMPARE(tree->model()->data(tree->currentIndex(), QFileSystemModel::FilePathRole).toString(),
             program.filePath(QStringLiteral("Rapor")));
    // Polled until its row is inside the visible area, since the file system model fills the tree
    // in after the window is shown.
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));

    // A folder without templates: the label list is bound first, then the message says why nothing shows.
    test::MessageRecorder recorder;
    // Ayarlar is not created here and holds no templates, so the list is empty.
    labels.setFolder(program.filePath(QStringLiteral("Ayarlar")));
    QCOMPARE(labels.lb_dosyalar->count(), 0);
    // Printing with nothing listed still binds the label list once, then shows one not-found
    // message.
    labels.bt_yazdir->click();
    QCOMPARE(bound, 1);
    QCOMPARE(recorder.messages().size(), 1);
    QVERIFY(recorder.texts().first().startsWith(QStringLiteral("Rapor şablonu bulunamadı")));
}

void TestRaporMutabakat::designerKeepsUnsavedWorkUnlessToldTo_data()
{
    // The program's message boxes know Evet and Hayır only; Esc answers Hayır. Closing the
    // designer over unsaved changes must not lose them on one Hayır (or one Esc).
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // Each list is the answers in order: one Evet saves and closes; Hayır then Evet closes without
    // saving; Hayır twice leaves the designer open and unsaved.
    QTest::newRow("kaydet") << QList<bool> {true} << true << true;
    QTest::newRow("kaydetmeden kapat") << QList<bool> {false, true} << true << false;
    QTest::newRow("vazgeç") << QList<bool> {false, false} << false << false;
}

void TestRaporMutabakat::designerKeepsUnsavedWorkUnlessToldTo()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    // A fresh copy of the shipped template in the program folder, made writable by the owner so
    // saving can succeed whatever permissions the copy kept.
    const QString path = QDir(m_program->programDir().path()).filePath(QStringLiteral("Rp1.fr3"));
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Rp1.fr3"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The designer works on the data module's shared engine, loaded from that copy.
    ReportEngine &engine = TFrm_DataModule_Rapor::of(m_program->context()).frxReport;
    QVERIFY(engine.loadFromFile(path));
    ReportDesigner designer(&engine);
    designer.show();
    // The appended marker makes the designer's text differ from the file; the file is searched for
    // it after closing.
    designer.editor()->appendPlainText(QStringLiteral("<!-- henüz kaydedilmedi -->"));

    test::MessageRecorder recorder;
    // Answers are queued before the close so each message box gets them in order.
    for (bool answer : std::as_const(answers))
        recorder.queueAnswer(answer);
    designer.findChild<QAction *>(QStringLiteral("kapat"))->trigger();
    // One message per queued answer: the close asks exactly as many times as the row expects.
    QCOMPARE(recorder.messages().size(), answers.size());
    QCOMPARE(designer.isVisible(), !closed);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the marker only if the designer saved.
    QCOMPARE(file.readAll().contains("henüz kaydedilmedi"), saved);
}

void TestRaporMutabakat::installedTemplatesAndTheUsersCopies()
{
    // An installed program: <prefix>/bin, its templates in <prefix>/share/kasiva/Rapor, the
    // user's own copies in ~/.local/share/kasiva/Rapor.
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QDir installed(root.filePath(QStringLiteral("usr/share/kasiva/Rapor")));
    const QDir own(root.filePath(QStringLiteral("ev/.local/share/kasiva/Rapor")));
    QVERIFY(root.mkpath(QStringLiteral("usr/bin")) && installed.mkpath(QStringLiteral("."))
            && own.mkpath(QStringLiteral(".")));
    // Rp1.fr3 is only installed, Satis_Fisi.fr3 is in both places, Ozel.fr3 only in the user's
    // folder.
    QVERIFY(QFile::copy(QStringLiteral(KASIVA_TEMPLATE_DIR "/Rp1.fr3"), installed.filePath(QStringLiteral("Rp1.fr3"))));
    for (const QString &path :
         {installed.filePath(QStringLiteral("Satis_Fisi.fr3")), own.filePath(QStringLiteral("Satis_Fisi.fr3")),
          own.filePath(QStringLiteral("Ozel.fr3"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The variables are set only while the AppContext is made, so it takes its folders from them
    // and later tests see the environment unchanged.
    qputenv("KASIVA_KURULU", "1");
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("ev/.local/share")).toUtf8());
    AppContext context(root.filePath(QStringLiteral("usr/bin")));
    qunsetenv("KASIVA_KURULU");
    qunsetenv("XDG_DATA_HOME");

    // The list holds the installed templates and the user's own; the user's copy is the one opened.
    TFrm_Cikti_Tasarla window(context, TFrm_Cikti_Tasarla::Mod::Rapor);
    // The window's folder is the installed one.
    QCOMPARE(window.folder(), installed.path());
    QStringList names;
    for (int row = 0; row < window.lb_dosyalar->count(); ++row)
        names << window.lb_dosyalar->item(row)->text();
    // The list is both folders' templates sorted by name, with Satis_Fisi.fr3 listed once.
    QCOMPARE(names,
             (QStringList {QStringLiteral("Ozel.fr3"), QStringLiteral("Rp1.fr3"), QStringLiteral("Satis_Fisi.fr3")}));
    // Row 2, Satis_Fisi.fr3, resolves to the user's copy, which shadows the installed file; row 1,
    // Rp1.fr3, exists only installed.
    window.lb_dosyalar->setCurrentRow(2);
    QCOMPARE(window.selectedFile(), own.filePath(QStringLiteral("Satis_Fisi.fr3")));
    window.lb_dosyalar->setCurrentRow(1);
    QCOMPARE(window.selectedFile(), installed.filePath(QStringLiteral("Rp1.fr3")));

    // The designer opened on an installed template saves the user's copy and leaves the installed one.
    installReportWindows();
    // runModal runs Tasarla and acts on the ReportDesigner it opens: appends a marker, triggers
    // kaydet, then accepts.
    const auto run = test::runModal<ReportDesigner>(
        [&] { window.Tasarla(); },
        [](ReportDesigner &designer) {
            designer.editor()->appendPlainText(QStringLiteral("<!-- dükkânın kendi şablonu -->"));
            designer.findChild<QAction *>(QStringLiteral("kaydet"))->trigger();
            designer.accept();
        });
    // The designer must have opened and finished.
    QVERIFY(run.ok());
    QFile copy(own.filePath(QStringLiteral("Rp1.fr3")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().contains("dükkânın kendi şablonu"));
    QFile original(installed.filePath(QStringLiteral("Rp1.fr3")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY(!original.readAll().contains("dükkânın kendi şablonu"));
    // After the save, reportFile resolves Rp1.fr3 to the user's copy.
    QCOMPARE(context.reportFile(QStringLiteral("Rp1.fr3")), copy.fileName());
}

// QTEST_MAIN builds the application and runs every private slot in order, each data-driven one
// once per data row.
QTEST_MAIN(TestRaporMutabakat)
#include "tst_rapor_mutabakat.moc"
