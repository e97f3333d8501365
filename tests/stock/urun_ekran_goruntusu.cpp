// Draws the product list and the product card over the demonstration data into PNGs,
// for the README:
//   kasiva_urun_ekran_goruntusu KLASOR
// writes KLASOR/urun_listesi.png and KLASOR/urun_karti.png. It makes a demo data folder
// in a temporary place, records some stock in and out so that the list has stock on
// hand to show, and opens the windows as an administrator sees them.

#include "app_context.h"
#include "application.h"
#include "database.h"
#include "datamodul.h"
#include "demo_session.h"
#include "formats.h"
#include "query.h"
#include "stok_kart.h"
#include "stok_liste.h"
#include "transaction.h"
#include "urun_arama_paneli.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace kasiva;

namespace {

void recordStock(Database &company)
{
    Transaction tr(&company, QStringLiteral("stok"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, "
                               "ISLEM_YERI, KULLANICI) select ID, current_date, current_time, "
                               "mod(ID * 37, 90) + 24, ALIS_FIYAT, 1, 1, 'Yönetici' from STOK"));
    Query::exec(&tr,
                QStringLiteral("insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, "
                               "ISLEM_YERI, KULLANICI) select ID, current_date, current_time, "
                               "mod(ID * 13, 20) + 2.25, SATIS_FIYAT, 2, 2, 'Kasiyer' from STOK"));
    tr.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const QDir output(app.arguments().value(1, QStringLiteral(".")));
    formats::applyProcessFormats();
    test::DemoSession demo;
    AppContext &context = demo.context();
    recordStock(context.dm->IBDatabase);
    context.dm->Para_Ondalik();
    context.dm->Miktar_Ondalik();

    TFrm_Stok_Liste list(context, {});
    list.resize(1100, 640);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return 1;
    list.panel->rb_urun_adi->setChecked(true);
    list.panel->bt_sorgula->click();
    list.Tbl_Stok_Liste.locate(QStringLiteral("STOK_ADI"), QStringLiteral("Simit"));
    QTest::qWait(300);
    bool saved = list.grab().save(output.filePath(QStringLiteral("urun_listesi.png")));

    // The card of a touch-button product, with the picture the demonstration drew.
    const int simit = list.Tbl_Stok_Liste.value(QStringLiteral("ID")).toInt();
    QTimer::singleShot(400, &app, [&] {
        auto *card = qobject_cast<TFrm_Stok_Kart *>(QApplication::activeModalWidget());
        if (!card)
            return;
        saved = card->grab().save(output.filePath(QStringLiteral("urun_karti.png"))) && saved;
        card->bt_iptal->click();
    });
    TFrm_Stok_Kart::Duzenle(context, simit, &list);
    list.hide();
    return saved ? 0 : 1;
}
