// A till without a screen that goes on when the server goes away, for the test of tills
// whose server is killed and started again. It logs in as the program does (the settings
// in PROGRAM_KLASORU/Ayarlar/Db_Ayar.ini: the server's data folder, the till's number and
// its local copy's folder), then sells through the basket and the till's connection
// service exactly as the sale screen does: every scan and payment runs as an action, so a
// lost server hands the till over to its local copy and the action runs again there; when
// no action can run (the copy is not ready yet) it waits and tries again. After its sales
// it waits until its journal has been sent and it is back on the server.
//
//   kasa_cevrimdisi PROGRAM_KLASORU TOHUM SATIŞ
//
// Standard output, one line per event, flushed at once:
//   HAZIR <till>                                   logged in, local copy refreshed
//   FIS <receipt> <identity> <lines> <sum> <mode>   a sale paid (mode S server, Y local copy)
//   BELIRSIZ <identity> <lines> <sum>              a payment whose commit reached the server
//                                                  as the connection went: the basket was
//                                                  empty when the till came back
//   DURUM <S|K|Y> <ms since the epoch>             the till went to the server, waits, or
//                                                  sells from its copy
//   BITTI <sales>                                  all sales paid and sent
// A fault ends the run with "HATA ..." on standard error and exit code 1.

#include "app_context.h"
#include "app_error.h"
#include "basket.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "kasa_baglantisi.h"
#include "messages.h"
#include "query.h"
#include "satis_kaydi.h"
#include "transaction.h"
#include "user_action.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QWidget>

#include <cstdio>

using namespace kasiva;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fputs(qPrintable(QStringLiteral("HATA ") + why + QLatin1Char('\n')), stderr);
    std::exit(1);
}

// Lets the till's timers and background work run for a while.
void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Runs a till action until it goes through, as a cashier who tries again would. The
// actions are the till's, as those of the sale screen are.
void untilDone(const std::function<void()> &action, Basket &basket)
{
    static QWidget *const till = [] {
        auto *window = new QWidget;
        markTillWindow(window);
        return window;
    }();
    QElapsedTimer timer;
    timer.start();
    while (!runAction(till, action, basket.undo(), true)) {
        if (timer.elapsed() > 400000)
            fail(QStringLiteral("yapılamadı"));
        wait(200);
    }
}

void login(AppContext &context)
{
    if (!context.loadDbSettings())
        fail(QStringLiteral("Db_Ayar.ini okunamadı"));
    context.createDataModules();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        try {
            TFrm_DataModule_Firma &firma = *context.dmFirma;
            firma.IBDatabase.open(ConnectionParams(context.db.dataFolder + QStringLiteral("/FIRMA.FDB"),
                                                   context.db.user, context.db.password));
            firma.Tbl_Firmalar.open();
            firma.Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("TEST"));
            firma.Tbl_Kullanicilar.open();
            firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("kasiyer"));
            context.dm->open(ConnectionParams(context.db.dataFolder + QStringLiteral("/TEST.Fdb"), context.db.user,
                                              context.db.password));
            Basket::of(context).prepare();
            return;
        } catch (const DbError &error) {
            // Started while the server is away: the program waits at its login the same way.
            if (!error.isConnectionLost() || timer.elapsed() > 120000)
                fail(error.message());
            context.dmFirma->IBDatabase.abandon();
            context.dm->IBDatabase.abandon();
            QThread::msleep(300);
        }
    }
}

QList<QString> barcodes(TFrm_DataModule &dm)
{
    QList<QString> found;
    Query products(&dm.Tr_List, QStringLiteral("select BARKOD from STOK order by ID"));
    products.execute();
    while (products.next())
        found << products.value(0).toString();
    return found;
}

Decimal sumOf(const KayitliSatis &satis)
{
    const int column = int(satis.fields.indexOf(QStringLiteral("SATIR_TUTAR")));
    Decimal sum(0, 2);
    for (const QVariantList &row : satis.rows)
        sum += row.at(column).value<Decimal>();
    return sum;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A message would wait for a cashier: it goes to the test's log instead.
    messages::setHandler([](const messages::Message &message) {
        std::fputs(qPrintable(QStringLiteral("ILETI ") + message.text + QLatin1Char('\n')), stderr);
        return false;
    });
    const QStringList args = app.arguments();
    if (args.size() != 4)
        fail(QStringLiteral("kullanım: kasa_cevrimdisi PROGRAM_KLASORU TOHUM SATIŞ"));
    AppContext context(args[1]);
    login(context);
    KasaBaglantisi &baglanti = KasaBaglantisi::of(context);
    Basket &basket = Basket::of(context);
    bool refreshed = false;
    QObject::connect(&baglanti, &KasaBaglantisi::kopyaYenilendi, [&refreshed](bool tamam) { refreshed = tamam; });
    QObject::connect(&baglanti, &KasaBaglantisi::durumDegisti, [&baglanti] {
        const char *mode = baglanti.mod() == KasaBaglantisi::Mod::Sunucu ? "S"
            : baglanti.mod() == KasaBaglantisi::Mod::Yerel               ? "Y"
                                                                         : "K";
        say(QStringLiteral("DURUM %1 %2").arg(QLatin1String(mode)).arg(QDateTime::currentMSecsSinceEpoch()));
    });
    baglanti.baslat();
    // Sells only once a copy is there to hand over to, as a shop's till would after its first start.
    while (!refreshed)
        wait(50);
    const QList<QString> products = barcodes(*context.dm);
    say(QStringLiteral("HAZIR %1").arg(context.db.kasaNo));

    QRandomGenerator random(args[2].toUInt());
    const int sales = args[3].toInt();
    for (int sale = 0; sale < sales; ++sale) {
        const int lines = int(random.bounded(1, 4));
        for (int line = 0; line < lines; ++line) {
            const QString barcode = products.at(int(random.bounded(quint32(products.size()))));
            untilDone(
                [&] {
                    Query product(&context.dm->Tr_List, QStringLiteral("select * from STOK where BARKOD = :B"));
                    product.run({{QStringLiteral("B"), barcode}});
                    if (!product.next())
                        throw AppError(QStringLiteral("ürün yok: ") + barcode);
                    const BasketProduct found = BasketProduct::fromRow(product);
                    product.close();
                    basket.open();
                    basket.addLine(found, QVariant::fromValue(Decimal(int(random.bounded(1, 4)), 0)), found.salePrice);
                },
                basket);
            wait(int(random.bounded(30, 120)));
        }
        const OdemeSekli odeme = random.bounded(2) ? OdemeSekli::nakit() : OdemeSekli::krediKarti();
        std::optional<KayitliSatis> satis;
        QString kimlik;
        untilDone(
            [&] {
                // The basket emptied meanwhile: the payment reached the server as it went away.
                basket.open();
                if (!basket.hasLines() && !kimlik.isEmpty())
                    return;
                // The lines scanned must still be there: a basket that lost them is a fault.
                if (kimlik.isEmpty() && !basket.hasLines())
                    fail(QStringLiteral("taranan satırlar sepetten kayboldu (satış %1)").arg(sale));
                try {
                    satis = basket.post(odeme);
                } catch (...) {
                    kimlik = basket.satisKimligi();
                    throw;
                }
            },
            basket);
        if (satis) {
            say(QStringLiteral("FIS %1 %2 %3 %4 %5")
                    .arg(satis->fisNo, satis->kimlik)
                    .arg(satis->rows.size())
                    .arg(sumOf(*satis).toString())
                    .arg(baglanti.mod() == KasaBaglantisi::Mod::Yerel ? QLatin1Char('Y') : QLatin1Char('S')));
        } else {
            say(QStringLiteral("BELIRSIZ %1").arg(kimlik));
        }
    }
    // Done when everything went to the server and the till is back there.
    QElapsedTimer timer;
    timer.start();
    while (baglanti.mod() != KasaBaglantisi::Mod::Sunucu || baglanti.bekleyen() > 0) {
        if (timer.elapsed() > 400000)
            fail(QStringLiteral("günlük gönderilemedi"));
        wait(100);
    }
    say(QStringLiteral("BITTI %1").arg(sales));
    return 0;
}
