// Helper of tst_yedek: logs in to the company TEST as the program does and restores a
// backup into it. Once the restore reaches the named step (recorded, not yet run) it
// says so and waits to be killed.
//
// geri_yukle_sureci <data folder> <catalogue> <company database> <user> <password> <backup> <step>

#include "app_context.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "yedek.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

using namespace kasiva;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 8)
        return 2;
    AppContext context(QCoreApplication::applicationDirPath());
    context.db.dataFolder = args[1];
    context.db.user = args[4];
    context.db.password = args[5];
    context.createDataModules();
    TFrm_DataModule_Firma &firma = *context.dmFirma;
    firma.IBDatabase.open(ConnectionParams(args[2], args[4], args[5]));
    firma.Tbl_Firmalar.open();
    firma.Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("TEST"));
    context.dm->open(ConnectionParams(args[3], args[4], args[5]));
    const QString stop = args[7];
    const yedek::StepHook hook = [&stop](const QString &step) {
        if (step != stop)
            return;
        QTextStream(stdout) << "DUR " << step << Qt::endl;
        for (;;)
            QThread::sleep(60);
    };
    bool closed = false;
    const yedek::Hazirlik hazirlik = yedek::prepareRestore(context, args[6], {}, hook);
    QTextStream(stdout) << "BITTI " << yedek::switchRestore(context, hazirlik, closed, hook) << Qt::endl;
    return 0;
}
