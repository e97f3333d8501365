// Helper of tst_aktarim_kaza: imports a spreadsheet into the company database named on
// the command line, as the import window does. With --yarida it stops once half the
// rows are written (still uncommitted), says so and waits to be killed.

#include "database.h"
#include "spreadsheet_reader.h"
#include "urun_aktarimi.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

using namespace kasiva;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    Database db;
    db.open(ConnectionParams(args[1], args[2]));
    SpreadsheetReader sheet;
    QString error;
    if (!sheet.open(args[3], &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    urun_aktarimi::Ayarlar ayarlar;
    ayarlar.kolonlar = {1, 2, 3, 4, 5, 6};
    ayarlar.ilkSatir = 1;
    ayarlar.sonSatir = args[4].toInt();
    const bool yarida = args[5] == QLatin1String("--yarida");
    const urun_aktarimi::Sonuc sonuc = urun_aktarimi::aktar(db, sheet, ayarlar, [yarida](int yazilan, int toplam) {
        if (yarida && yazilan >= toplam / 2 && yazilan < toplam) {
            QTextStream(stdout) << "YARI " << yazilan << Qt::endl;
            for (;;)
                QThread::sleep(60);
        }
        return true;
    });
    QTextStream(stdout) << "BITTI " << sonuc.eklenen << Qt::endl;
    return 0;
}
