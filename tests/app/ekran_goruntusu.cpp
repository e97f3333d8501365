// Draws the main window over the demonstration data into a PNG, for the README:
//   kasiva_ekran_goruntusu CIKTI.png
// It makes a demo data folder in a temporary place, logs in as admin, scans a few
// products and saves the window as the cashier sees it.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "database.h"
#include "datamodul.h"
#include "demo_session.h"
#include "query.h"
#include "satis_ekrani.h"
#include "transaction.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace kasiva;

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const QString output = app.arguments().value(1, QStringLiteral("ana_pencere.png"));
    test::DemoSession demo;
    AppContext &context = demo.context();

    QStringList codes;
    {
        Transaction tr(&context.dm->IBDatabase, QStringLiteral("read"));
        Query query(&tr, QStringLiteral("select first 4 BARKOD from STOK where char_length(BARKOD) = 13 order by ID"));
        query.execute();
        while (query.next())
            codes << query.value(0).toString();
    }

    auto *window = new TFrm_Ana_Form(context);
    window->setGeometry(0, 0, 1366, 768);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    SatisEkrani *screen = window->satisEkrani();
    for (const QString &code : std::as_const(codes)) {
        screen->Ed_Barkod->setText(code);
        QTest::keyClick(screen->Ed_Barkod, Qt::Key_Return);
    }
    screen->Ed_Barkod->setText(QStringLiteral("8691234"));
    QTest::qWait(1200);
    const bool saved = window->grab().save(output);
    // The demo basket is left as it is: the folder goes away with this program.
    window->hide();
    delete window;
    return saved ? 0 : 1;
}
