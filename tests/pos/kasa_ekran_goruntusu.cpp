// Draws the closing window (Z) of a demonstration shift and the split payment into PNGs,
// for the README:
//   kasiva_kasa_ekran_goruntusu KLASOR
// writes KLASOR/kasa_kapanis.png and KLASOR/parcali_odeme.png. It makes a demo data folder
// in a temporary place, opens a shift with a float, records a few receipts' payments and
// cash in and out, and shows the closing with a count by note and coin, as the cashier
// sees it; then a sale of 287,35 split into 200,00 by card and the rest in cash.

#include "app_context.h"
#include "application.h"
#include "datamodul.h"
#include "demo_session.h"
#include "formats.h"
#include "kasa_kapanis.h"
#include "number_edit.h"
#include "parcali_odeme.h"
#include "query.h"
#include "transaction.h"
#include "vardiya.h"

#include <QDir>
#include <QSpinBox>
#include <QTest>

using namespace kasiva;

namespace {

void recordReceipts(TFrm_DataModule &dm, const QVariant &shift)
{
    Transaction tr(&dm.IBDatabase, QStringLiteral("odeme"));
    // Kind (1 cash, 2 card), side (2 sale, 1 return) and amount of each receipt's payment.
    const QList<std::tuple<int, int, const char *>> payments {
        {1, 2, "1245.50"}, {1, 2, "386.75"}, {1, 1, "42.00"}, {2, 2, "2310.40"}, {2, 1, "120.00"}};
    for (const auto &[odeme, girisCikis, tutar] : payments)
        Query::exec(&tr,
                    QStringLiteral("insert into FIS_ODEME (KASA_NO, FIS_NO, ODEME, GIRIS_CIKIS, TUTAR, TARIH, SAAT, "
                                   "KULLANICI, VARDIYA_ID) values (1, '000001', :O, :G, :T, current_date, "
                                   "current_time, 'Kasiyer', :V)"),
                    {{QStringLiteral("O"), odeme},
                     {QStringLiteral("G"), girisCikis},
                     {QStringLiteral("T"), QString::fromLatin1(tutar)},
                     {QStringLiteral("V"), shift}});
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
    TFrm_DataModule &dm = *context.dm;
    dm.Para_Ondalik();
    const QVariant shift = vardiyaAc(dm, 1, QStringLiteral("Kasiyer"), Decimal(50000, 2));
    recordReceipts(dm, shift);
    paraGirisCikis(dm, 1, QStringLiteral("Kasiyer"), ParaYonu::Giris, Decimal(10000, 2), QStringLiteral("Bozuk para"));
    paraGirisCikis(dm, 1, QStringLiteral("Kasiyer"), ParaYonu::Cikis, Decimal(25000, 2),
                   QStringLiteral("Ekmekçiye ödeme"));

    const std::optional<Vardiya> vardiya = acikVardiyaRakamlari(dm.Tr_List, 1);
    TFrm_Kasa_Kapanis window(context, TFrm_Kasa_Kapanis::Mod::Kapanis, *vardiya);
    // 1.940,00 TL counted against 1.940,25 expected: the drawer is 25 Kr short.
    const QList<int> counts {4, 5, 9, 5, 6, 5, 5, 0, 0, 0, 0, 0};
    for (int i = 0; i < counts.size(); ++i)
        window.sb_adetler.at(i)->setValue(counts.at(i));
    if (!test::saveWindowPicture(window, output.filePath(QStringLiteral("kasa_kapanis.png"))))
        return 1;

    TFrm_Parcali_Odeme split(Decimal(28735, 2), std::nullopt);
    split.show();
    QTest::keyClicks(split.ed_kart, QStringLiteral("200"));
    return test::saveWindowPicture(split, output.filePath(QStringLiteral("parcali_odeme.png"))) ? 0 : 1;
}
