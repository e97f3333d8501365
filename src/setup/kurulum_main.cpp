// kasiva-kurulum: prepares a data folder for Kasiva.
//
//   kasiva-kurulum KLASOR --firma KOD [--unvan UNVAN] --yonetici AD [--sifre-dosyasi DOSYA]
//       the company catalogue, the empty company template, the first company and its
//       administrator; the password is read from the file or from the standard input
//       (asked twice on a terminal), never from the command line, where others see it
//   kasiva-kurulum KLASOR --ornek
//       the catalogue and template, plus the demonstration company DEMO (admin / admin)
//   kasiva-kurulum --sunucu [--adres ADRES] [KLASOR] [the options above]
//       sets up the Firebird server of the shop's main machine (server_setup.h)

#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "demo_data.h"
#include "first_company.h"
#include "server_setup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace kasiva;

namespace {

void say(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

int usage()
{
    say(stderr,
        QStringLiteral(
            "Kullanım: kasiva-kurulum KLASOR --firma KOD [--unvan UNVAN] --yonetici AD [--sifre-dosyasi DOSYA]\n"
            "          kasiva-kurulum KLASOR --ornek\n"
            "          kasiva-kurulum --sunucu [--adres ADRES] [KLASOR] [--firma ... --yonetici ...]\n"
            "  KLASOR           FIRMA.FDB ve Bos_Data/DATA.FDB dosyalarının oluşturulacağı veri klasörü\n"
            "  --firma KOD      ilk firmanın kodu (--unvan ile ünvanı)\n"
            "  --yonetici AD    ilk firmanın yöneticisinin kullanıcı adı; şifresi (en az 8 karakter)\n"
            "                   --sifre-dosyasi ile verilen dosyanın ilk satırından ya da standart\n"
            "                   girişten okunur (terminalde iki kez sorulur)\n"
            "  --ornek          DEMO firmasını, admin / admin ve kasiyer / kasiyer kullanıcılarını ve\n"
            "                   örnek ürünleri ekler (yalnızca denemek için)\n"
            "  --sunucu         ana makinenin Firebird sunucusunu dükkân ağı için kurar: dinleme adresi\n"
            "                   (--adres; verilmezse bütün adresler), programın kendi veritabanı kullanıcısı\n"
            "                   KASIVA ve şifresi (/etc/kasiva/Db_Ayar.ini, yalnızca root ve kasiva grubu\n"
            "                   okur), veri klasörü (varsayılan /var/lib/kasiva/veri) sunucuya verilir"));
    return 2;
}

// Takes "--name VALUE" out of the arguments; false when the option is there without a value.
bool takeOption(QStringList &arguments, const QString &name, QString &value)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= arguments.size())
        return false;
    value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return true;
}

QString readHiddenLine(const char *prompt)
{
    std::fputs(prompt, stderr);
    termios saved {};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return QString::fromStdString(line);
}

// The administrator's password and its repetition: the file's first line, a line of the
// standard input, or asked twice on a terminal.
std::pair<QString, QString> readPassword(const QString &passwordFile)
{
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Şifre dosyası okunamadı: %1").arg(passwordFile));
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        return {line, line};
    }
    if (!isatty(STDIN_FILENO)) {
        const QString line = readHiddenLine("");
        return {line, line};
    }
    const QString first = readHiddenLine("Yönetici şifresi: ");
    return {first, readHiddenLine("Yönetici şifresi (tekrar): ")};
}

struct Request {
    QString folder;
    bool demo = false;
    bool server = false;
    QString address;
    setup::FirstCompany company;
    QString passwordFile;
};

// What the command line asks for; false (after the usage) when it cannot be read.
bool parse(QStringList arguments, Request &request)
{
    request.demo = arguments.removeAll(QStringLiteral("--ornek")) > 0;
    request.server = arguments.removeAll(QStringLiteral("--sunucu")) > 0;
    if (!takeOption(arguments, QStringLiteral("--adres"), request.address)
        || !takeOption(arguments, QStringLiteral("--firma"), request.company.code)
        || !takeOption(arguments, QStringLiteral("--unvan"), request.company.title)
        || !takeOption(arguments, QStringLiteral("--yonetici"), request.company.adminName)
        || !takeOption(arguments, QStringLiteral("--sifre-dosyasi"), request.passwordFile))
        return false;
    if (request.server && arguments.isEmpty())
        arguments << setup::ServerSetup().dataFolder;
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-')))
        return false;
    if (request.demo && !request.company.adminName.isEmpty())
        return false;
    request.folder = QDir(arguments.first()).absolutePath();
    return true;
}

bool wantsNewFolder(const Request &request)
{
    return !request.server || !QFile::exists(QDir(request.folder).filePath(QStringLiteral("FIRMA.FDB")));
}

void makeFolder(Request &request)
{
    if (request.demo) {
        setup::createDataFolder(request.folder, CreateOptions {});
        setup::createDemo(request.folder);
        say(stdout, QStringLiteral("Veri klasörü hazır: ") + QDir::toNativeSeparators(request.folder));
        say(stdout, QStringLiteral("Örnek firma: DEMO; kullanıcılar: admin / admin (yönetici), kasiyer / kasiyer"));
        return;
    }
    if (request.company.adminName.isEmpty() || request.company.code.isEmpty())
        throw DbError(QStringLiteral("Veri klasörünün ilk firması ve yöneticisi verilmedi: --firma KOD ve "
                                     "--yonetici AD seçeneklerini yazın (yalnızca denemek için: --ornek)."));
    const auto [password, repeated] = readPassword(request.passwordFile);
    request.company.adminPassword = password;
    const QString problem = setup::firstCompanyProblem(request.company, repeated);
    if (!problem.isEmpty())
        throw DbError(problem);
    setup::createShop(request.folder, request.company);
    say(stdout, QStringLiteral("Veri klasörü hazır: ") + QDir::toNativeSeparators(request.folder));
    say(stdout, QStringLiteral("Firma: %1; yönetici: %2").arg(request.company.code, request.company.adminName));
}

} // namespace

int main(int argc, char *argv[])
{
    // No window is shown: the demonstration's pictures are drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Request request;
    if (!parse(app.arguments().mid(1), request))
        return usage();
    try {
        if (wantsNewFolder(request))
            makeFolder(request);
        if (request.server) {
            setup::ServerSetup server = setup::ServerSetup::fromEnvironment();
            server.dataFolder = request.folder;
            server.address = request.address;
            for (const QString &line : setup::setUpServer(server))
                say(stdout, line);
        }
    } catch (const DbError &error) {
        say(stderr, QStringLiteral("Kurulum yapılamadı: ") + error.message());
        return 1;
    }
    return 0;
}
