// Helper of tst_satis_kaza: posts sales in a loop on the company database named on the
// command line until it is killed. Each sale's lines carry "pid-sale-lines" as the
// cashier, so that the test can tell the sales apart afterwards. Every other sale is
// split between card and cash.

#include "database.h"
#include "datamodul.h"
#include "query.h"
#include "satis_kaydi.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

using namespace kasiva;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TFrm_DataModule dm;
    dm.open(ConnectionParams(args[1], args[2]));
    dm.startTransactions();
    dm.Fis_No();
    // A sale that a killed run left in the basket is paid first, as the till would.
    satisKaydet(dm, OdemeSekli::nakit(), 1);
    QTextStream(stdout) << "HAZIR" << Qt::endl;
    const qint64 pid = QCoreApplication::applicationPid();
    QRandomGenerator random {quint32(pid)};
    for (int sale = 0;; ++sale) {
        const int lines = random.bounded(1, 4);
        {
            // The sale's lines enter the basket together, so a basket always holds whole sales.
            TransactionGuard guard(dm.Tr_Satis);
            for (int i = 0; i < lines; ++i)
                Query::exec(
                    &dm.Tr_Satis,
                    QStringLiteral("INSERT INTO TMP_SATIS (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, EVRAK_NO, "
                                   "GIRIS_CIKIS, KULLANICI) VALUES ((SELECT FIRST 1 ID FROM STOK), CURRENT_DATE, "
                                   "CURRENT_TIME, :M, 2.5, :E, 2, :K)"),
                    {{QStringLiteral("M"), i + 1},
                     {QStringLiteral("E"), dm.pendingReceiptNumber()},
                     {QStringLiteral("K"), QStringLiteral("%1-%2-%3").arg(pid).arg(sale).arg(lines)}});
            guard.commit();
        }
        // Every other sale is split: 1,00 by card, the rest in cash.
        satisKaydet(dm, sale % 2 ? OdemeSekli::bolunmus(Decimal(100, 2)) : OdemeSekli::nakit(), 1);
    }
}
