// Draws the administration windows over the demonstration data into PNG files, for
// the README:  kasiva_yonetim_goruntuleri KLASOR
// gives KLASOR/kullanici_bilgisi.png, firma_bilgisi.png, ayarlar.png and islem_kaydi.png.

#include "app_context.h"
#include "application.h"
#include "ayarlar.h"
#include "database.h"
#include "datamodul.h"
#include "decimal.h"
#include "demo_session.h"
#include "firma.h"
#include "islem_kaydi.h"
#include "islem_kaydi_listesi.h"
#include "kullanici.h"
#include "query.h"
#include "transaction.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kasiva;

namespace {

// A morning at the till as the record of voids keeps it.
void recordSomeVoids(AppContext &context)
{
    // Wraps the parsed Decimal in a QVariant so the money fields of each IslemKaydi below can take
    // it.
    const auto money = [](const char *text) { return QVariant::fromValue(*Decimal::fromString(QLatin1String(text))); };
    Transaction &tr = context.dm->Tr_Tmp;
    TransactionGuard guard(tr);
    // The smallest STOK ID gives the two product-level records a product from the demo data; the
    // other records leave the product empty.
    const QVariant stok = Query::scalar(&tr, QStringLiteral("select min(ID) from STOK"));
    // Six records of different islemTuru kinds, some with empty fields, so the window shows a mix
    // of fully and partly filled rows; all are written through the one guarded transaction.
    for (const IslemKaydi &kayit :
         {IslemKaydi {islemTuru::urunIptal, stok, money("2"), money("24.00"), QStringLiteral("000012"), {}},
          IslemKaydi {islemTuru::fiyat, stok, money("1"), money("-1.50"), QStringLiteral("000013"),
                      QStringLiteral("12,00 yerine 10,50")},
          IslemKaydi {islemTuru::indirim, {}, {}, money("5.00"), QStringLiteral("000014"), QStringLiteral("%5")},
          IslemKaydi {islemTuru::satisIptal, {}, {}, money("86.75"), {}, {}},
          IslemKaydi {islemTuru::cekmece, {}, {}, {}, {}, {}},
          IslemKaydi {islemTuru::fisTekrar, {}, {}, money("41.20"), QStringLiteral("000015"), {}}})
        islemKaydet(context, tr, kayit);
    // Commits once, after every record is written, so the voids window opened below can read them.
    guard.commitFully();
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // The first argument is the output folder; with none given, the pictures are written to the
    // current directory.
    const QDir output(app.arguments().value(1, QStringLiteral(".")));
    test::DemoSession demo;
    AppContext &context = demo.context();

    // Each step below is written as `result && saved`, so the call runs even after an earlier
    // failure and every picture is still attempted; any single false makes the program exit with
    // 1.
    bool saved = true;
    {
        TFrm_Kullanici users(context);
        saved = test::saveWindowPicture(users, output.filePath(QStringLiteral("kullanici_bilgisi.png"))) && saved;
        // The second picture is taken after bt_degistir is clicked, and Vazgec is called before
        // the window goes out of scope.
        users.bt_degistir->click();
        saved = test::saveWindowPicture(users, output.filePath(QStringLiteral("kullanici_tanimlari.png"))) && saved;
        users.Vazgec();
    }
    {
        TFrm_Firma companies(context);
        // This window is shown and waited on before the click; a failed wait counts like a failed
        // save.
        companies.show();
        saved = QTest::qWaitForWindowExposed(&companies) && saved;
        companies.bt_degistir->click();
        saved = test::saveWindowPicture(companies, output.filePath(QStringLiteral("firma_bilgisi.png"))) && saved;
        companies.Vazgec();
    }
    {
        TFrm_Ayarlar settings(context);
        saved = test::saveWindowPicture(settings, output.filePath(QStringLiteral("ayarlar.png"))) && saved;
    }
    {
        // The records must be committed before the window is built and Sorgula runs, or the
        // picture would show an empty list.
        recordSomeVoids(context);
        TFrm_Islem_Kaydi voids(context);
        voids.Sorgula();
        saved = test::saveWindowPicture(voids, output.filePath(QStringLiteral("islem_kaydi.png"))) && saved;
    }
    return saved ? 0 : 1;
}
