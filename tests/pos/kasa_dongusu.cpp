// A till without a screen, for the tests and the benchmark of several tills on one
// company database: it opens the database at a connection string (a server's
// "127.0.0.1:/path") as the given till and runs a number of random sales through the
// posting services, the way the sale screen drives them: lines enter the basket one
// by one, each committed at once; a sale is paid cash or by card or split between them,
// or parked; now and
// then a parked sale (any till's) is recalled, completed and paid.
//
//   kasa_dongusu BAĞLANTI KASA TOHUM SATIŞ [--kullanici U] [--sifre P]
//                [--bekletme YÜZDE] [--cagirma YÜZDE] [--satir EN_AZ-EN_ÇOK] [--bekle]
//
// Every line of a sale carries the sale's mark in KULLANICI: "K<till>-<process>-<sale>-<lines>",
// the last field being the number of lines the sale has when it is paid, so that the
// caller can tell from the database alone whether a sale is whole. A recalled sale gets
// a new mark from the till that recalls it. The same seed gives the same sales.
//
// Standard output, one line per event, flushed at once:
//   HAZIR <till> <lines found in the basket>       opened; with --bekle it waits for a line on
//                                                   stdin, and a further line (or the end of
//                                                   stdin) stops it after the sale in hand
//   FIS <receipt> <lines> <sum> <posting ms> <mark> a sale posted
//   BEKLET <mark> <lines> <sum>                     a sale parked
//   CAGIR <parked id> <old mark> <new mark>         a parked sale recalled into this basket
//   BITTI <sales> <lines scanned> <sum scanned>     all sales posted
// A database error ends the run with "HATA ..." on standard error and exit code 1.

#include "app_error.h"
#include "database.h"
#include "datamodul.h"
#include "db_error.h"
#include "decimal.h"
#include "query.h"
#include "satis_kaydi.h"
#include "transaction.h"
#include "vardiya.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include <poll.h>

using namespace kasiva;

namespace {

struct Product {
    QVariant id;
    Decimal price;
};

// Quantities a till meets: pieces and weighed goods, some with a third of a kuruş in the amount.
const Decimal kQuantities[]
    = {Decimal(1, 0), Decimal(2, 0), Decimal(3, 0), Decimal(500, 3), Decimal(1250, 3), Decimal(333, 3)};

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Whether the caller has written again (or closed the pipe), without waiting.
bool stopAsked()
{
    pollfd input {0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

int linesOf(const QString &mark)
{
    return mark.section(QLatin1Char('-'), 3, 3).toInt();
}

class Till {
public:
    Till(TFrm_DataModule &dm, int kasaNo, quint32 seed)
        : m_dm(dm)
        , m_kasaNo(kasaNo)
        , m_random(seed)
    {
    }

    int parkPercent = 10;
    int recallPercent = 10;
    int minLines = 1;
    int maxLines = 5;

    void loadProducts()
    {
        Query rows(&m_dm.Tr_List, QStringLiteral("select ID, SATIS_FIYAT from STOK order by ID"));
        rows.execute();
        while (rows.next())
            m_products.push_back({rows.value(0), rows.value(1).value<Decimal>()});
        rows.close();
        if (m_products.empty())
            throw DbError(QStringLiteral("STOK boş: satılacak ürün yok."));
    }

    // The lines a killed run left in this till's basket: a sale in progress, completed
    // to the number of lines its mark names and paid, as the cashier would on the next start.
    int finishLeftOver()
    {
        Query left(&m_dm.Tr_List,
                   QStringLiteral("select KULLANICI, count(*) from TMP_SATIS where KASA_NO = :KASA "
                                  "group by KULLANICI"));
        left.setParam(QStringLiteral("KASA"), m_kasaNo);
        left.execute();
        QStringList marks;
        int count = 0;
        while (left.next()) {
            marks << left.value(0).toString();
            count += left.value(1).toInt();
        }
        left.close();
        m_dm.quietPoint();
        if (marks.size() > 1)
            throw DbError(QStringLiteral("Sepette birden çok satış var: %1").arg(marks.join(u' ')));
        if (!marks.isEmpty()) {
            for (int line = count; line < linesOf(marks.first()); ++line)
                scan(marks.first());
            post(marks.first(), std::nullopt);
        }
        return count;
    }

    void sell(int sale)
    {
        const int lines = int(m_random.bounded(minLines, maxLines + 1));
        if (int(m_random.bounded(100)) < recallPercent && recall(sale, lines))
            return;
        const QString mark = markOf(sale, lines);
        Decimal sum(0, 2);
        for (int line = 0; line < lines; ++line)
            sum += scan(mark);
        if (int(m_random.bounded(100)) < parkPercent) {
            if (!satisBeklet(m_dm, mark, m_kasaNo))
                throw DbError(QStringLiteral("Bekletilecek satır bulunamadı: %1").arg(mark));
            m_dm.quietPoint();
            say(QStringLiteral("BEKLET %1 %2 %3").arg(mark).arg(lines).arg(sum.toString()));
            return;
        }
        post(mark, sum);
    }

    int posted() const { return m_posted; }
    int scannedLines() const { return m_scannedLines; }
    const Decimal &scannedSum() const { return m_scannedSum; }

private:
    QString markOf(int sale, int lines) const
    {
        return QStringLiteral("K%1-%2-%3-%4")
            .arg(m_kasaNo)
            .arg(QCoreApplication::applicationPid())
            .arg(sale)
            .arg(lines);
    }

    // One scan: a basket line of a random product, committed at once; returns its amount.
    Decimal scan(const QString &mark)
    {
        const Product &product = m_products[m_random.bounded(quint32(m_products.size()))];
        const Decimal quantity = kQuantities[m_random.bounded(quint32(std::size(kQuantities)))];
        const QDateTime now = QDateTime::currentDateTime();
        Query::exec(
            &m_dm.Tr_Satis,
            QStringLiteral("INSERT INTO TMP_SATIS (TARIH, SAAT, EVRAK_NO, STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS, "
                           "KULLANICI, KASA_NO) VALUES (:TARIH, :SAAT, :EVRAK_NO, :STOK_ID, :MIKTAR, :FIYAT, 2, "
                           ":KULLANICI, :KASA)"),
            {{QStringLiteral("TARIH"), now.date()},
             {QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second())},
             {QStringLiteral("EVRAK_NO"), m_dm.pendingReceiptNumber()},
             {QStringLiteral("STOK_ID"), product.id},
             {QStringLiteral("MIKTAR"), QVariant::fromValue(quantity)},
             {QStringLiteral("FIYAT"), QVariant::fromValue(product.price)},
             {QStringLiteral("KULLANICI"), mark},
             {QStringLiteral("KASA"), m_kasaNo}});
        m_dm.Tr_Satis.commitRetaining();
        const Decimal amount = quantity.rescaled(4).multiplied(product.price.rescaled(4)).rescaled(2);
        ++m_scannedLines;
        m_scannedSum += amount;
        return amount;
    }

    // Pays the basket; `expected` is the sum of the lines this run scanned for it, when it
    // scanned them all.
    void post(const QString &mark, const std::optional<Decimal> &expected)
    {
        // Cash, card, or split: a kuruş by card and the rest in cash, when the sale is
        // known to be above two kuruş.
        const int odeme = int(m_random.bounded(1, 4));
        const bool split = odeme == 3 && expected && *expected > Decimal(2, 2);
        const OdemeSekli paid = split ? OdemeSekli::bolunmus(Decimal(1, 2)) : OdemeSekli {std::min(odeme, 2), {}};
        QElapsedTimer timer;
        timer.start();
        const std::optional<KayitliSatis> satis = satisKaydet(m_dm, paid, m_kasaNo);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        m_dm.quietPoint();
        if (!satis)
            throw DbError(QStringLiteral("Sepet boş, satış kaydedilmedi: %1").arg(mark));
        const int amountColumn = int(satis->fields.indexOf(QStringLiteral("SATIR_TUTAR")));
        Decimal sum(0, 2);
        for (const QVariantList &row : satis->rows)
            sum += row.at(amountColumn).value<Decimal>();
        ++m_posted;
        say(QStringLiteral("FIS %1 %2 %3 %4 %5")
                .arg(satis->fisNo)
                .arg(satis->rows.size())
                .arg(sum.toString())
                .arg(ms, 0, 'f', 3)
                .arg(mark));
        if (satis->rows.size() != linesOf(mark) || (expected && !(sum == *expected)))
            throw DbError(QStringLiteral("Kaydedilen satış taranandan farklı: %1 satır %2, beklenen %3 satır %4")
                              .arg(satis->rows.size())
                              .arg(sum.toString())
                              .arg(linesOf(mark))
                              .arg(expected ? expected->toString() : QStringLiteral("?")));
    }

    // Recalls a parked sale, now the oldest, now any, and pays it with a few more lines;
    // false when none is parked or another till took it first.
    bool recall(int sale, int extraLines)
    {
        Query parked(&m_dm.Tr_List, QStringLiteral("select ID, KULLANICI from BEKLET order by ID"));
        parked.execute();
        QList<std::pair<QVariant, QString>> found;
        while (parked.next())
            found.append({parked.value(0), parked.value(1).toString()});
        parked.close();
        m_dm.quietPoint();
        if (found.isEmpty())
            return false;
        const auto &[id, oldMark] = found.at(m_random.bounded(2) ? 0 : int(m_random.bounded(quint32(found.size()))));
        const int added = extraLines - 1;
        const QString mark = markOf(sale, linesOf(oldMark) + added);
        const QDateTime now = QDateTime::currentDateTime();
        const QTime time(now.time().hour(), now.time().minute(), now.time().second());
        if (!bekleyenCagir(m_dm, id, now.date(), time, m_dm.pendingReceiptNumber(), mark, m_kasaNo)) {
            m_dm.quietPoint();
            return false;
        }
        m_dm.quietPoint();
        say(QStringLiteral("CAGIR %1 %2 %3").arg(id.toString(), oldMark, mark));
        for (int line = 0; line < added; ++line)
            scan(mark);
        post(mark, std::nullopt);
        return true;
    }

    TFrm_DataModule &m_dm;
    const int m_kasaNo;
    QRandomGenerator m_random;
    std::vector<Product> m_products;
    int m_posted = 0;
    int m_scannedLines = 0;
    Decimal m_scannedSum {0, 2};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("BAGLANTI"), QStringLiteral("company database"));
    parser.addPositionalArgument(QStringLiteral("KASA"), QStringLiteral("till number"));
    parser.addPositionalArgument(QStringLiteral("TOHUM"), QStringLiteral("random seed"));
    parser.addPositionalArgument(QStringLiteral("SATIS"), QStringLiteral("sales to post"));
    const QCommandLineOption user(QStringLiteral("kullanici"), QStringLiteral("database user"), QStringLiteral("U"),
                                  QStringLiteral("SYSDBA"));
    const QCommandLineOption secret(QStringLiteral("sifre"), QStringLiteral("database password"), QStringLiteral("P"),
                                    QStringLiteral("masterkey"));
    const QCommandLineOption park(QStringLiteral("bekletme"), QStringLiteral("percent of sales parked"),
                                  QStringLiteral("YUZDE"), QStringLiteral("10"));
    const QCommandLineOption recall(QStringLiteral("cagirma"), QStringLiteral("percent of sales recalled"),
                                    QStringLiteral("YUZDE"), QStringLiteral("10"));
    const QCommandLineOption lines(QStringLiteral("satir"), QStringLiteral("lines per sale"),
                                   QStringLiteral("EN_AZ-EN_COK"), QStringLiteral("1-5"));
    const QCommandLineOption wait(QStringLiteral("bekle"), QStringLiteral("start on a line from stdin"));
    parser.addOptions({user, secret, park, recall, lines, wait});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 4)
        parser.showHelp(2);

    const int kasaNo = args.at(1).toInt();
    const int sales = args.at(3).toInt();
    try {
        TFrm_DataModule dm;
        dm.open(ConnectionParams(args.at(0), parser.value(user), parser.value(secret)));
        Till till(dm, kasaNo, args.at(2).toUInt());
        till.parkPercent = parser.value(park).toInt();
        till.recallPercent = parser.value(recall).toInt();
        till.minLines = parser.value(lines).section(u'-', 0, 0).toInt();
        till.maxLines = parser.value(lines).section(u'-', 1, 1).toInt();
        dm.Fis_No();
        till.loadProducts();
        // The cashier opens the till's shift unless it was left open (by a killed run).
        if (!vardiyaAcikMi(dm, kasaNo))
            vardiyaAc(dm, kasaNo, QStringLiteral("Kasa %1").arg(kasaNo), Decimal(0, 2));
        dm.quietPoint();
        say(QStringLiteral("HAZIR %1 %2").arg(kasaNo).arg(till.finishLeftOver()));
        if (parser.isSet(wait)) {
            QTextStream in(stdin);
            in.readLine();
        }
        for (int sale = 0; till.posted() < sales && !(parser.isSet(wait) && stopAsked()); ++sale)
            till.sell(sale);
        say(QStringLiteral("BITTI %1 %2 %3")
                .arg(till.posted())
                .arg(till.scannedLines())
                .arg(till.scannedSum().toString()));
    } catch (const DbError &error) {
        std::fprintf(stderr, "HATA kasa %d: %s\n%s\n", kasaNo, qPrintable(error.message()), qPrintable(error.sql()));
        return 1;
    } catch (const AppError &error) {
        std::fprintf(stderr, "HATA kasa %d: %s\n", kasaNo, qPrintable(error.text()));
        return 1;
    }
    return 0;
}
