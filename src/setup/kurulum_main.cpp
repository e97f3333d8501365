// kasiva-kurulum: prepares a data folder for Kasiva.
//
//   kasiva-kurulum KLASOR           the company catalogue and the empty company template
//   kasiva-kurulum KLASOR --ornek   the same, plus the demonstration company DEMO

#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "demo_data.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

void say(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

int usage()
{
    say(stderr,
        QStringLiteral("Kullanım: kasiva-kurulum KLASOR [--ornek]\n"
                       "  KLASOR   FIRMA.FDB ve Bos_Data/DATA.FDB dosyalarının oluşturulacağı veri klasörü\n"
                       "  --ornek  DEMO firmasını, admin ve kasiyer kullanıcılarını ve örnek ürünleri de ekler"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // No window is shown: the demonstration's pictures are drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool demo = arguments.removeAll(QStringLiteral("--ornek")) > 0;
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-')))
        return usage();

    const QString folder = QDir(arguments.first()).absolutePath();
    try {
        kasiva::setup::createDataFolder(folder, kasiva::CreateOptions {});
        if (demo)
            kasiva::setup::createDemo(folder);
    } catch (const kasiva::DbError &error) {
        say(stderr, QStringLiteral("Kurulum yapılamadı: ") + error.message());
        return 1;
    }
    say(stdout, QStringLiteral("Veri klasörü hazır: ") + QDir::toNativeSeparators(folder));
    if (demo)
        say(stdout, QStringLiteral("Örnek firma: DEMO; kullanıcılar: admin / admin (yönetici), kasiyer / kasiyer"));
    return 0;
}
