/*
 * Prepares a machine's Firebird server for networked tills: setUpServer runs the steps in order
 * and builds a report for the person at the machine. It rewrites RemoteBindAddress in
 * firebird.conf, chowns the data folder to the server account and reads the SYSDBA password. It
 * then creates or resets the program's database user with a fresh random password and grants it
 * rights in the catalogue, the template and every company the catalogue lists. The settings file
 * holding that password is written last, restricted to root and the program group.
 */
#include "server_setup.h"

#include "data_files.h"
#include "database.h"
#include "db_error.h"
#include "ini_file.h"
#include "query.h"
#include "transaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace kasiva::setup {

namespace {

QString environment(const char *name, const QString &fallback)
{
    return qEnvironmentVariable(name, fallback);
}

QString readText(const QString &path, const QString &missing)
{
    // The whole file is decoded as UTF-8; missing carries a %1 that receives the native path when
    // the file cannot be opened.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(missing.arg(QDir::toNativeSeparators(path)));
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // Truncates before writing, so the file holds only text; a failed open or a negative write
    // count throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw DbError(QStringLiteral("\"%1\" yazılamadı.").arg(QDir::toNativeSeparators(path)));
}

QString quoted(const QString &identifier)
{
    // Wraps identifier in double quotes and doubles any quote inside, so a name like a"b becomes
    // "a""b" and stands in a statement exactly as spelled.
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList names(Transaction &transaction, const QString &sql)
{
    QStringList result;
    Query query(&transaction, sql);
    query.execute();
    // Each first-column value is trimmed, since Firebird's system tables keep names in
    // blank-padded CHAR columns.
    while (query.next())
        result << query.value(0).toString().trimmed();
    return result;
}

// The server's account owns the data folder: it opens the files and makes new companies' databases there.
void handToServer(const QString &folder, const QString &account)
{
    const passwd *owner = getpwnam(account.toLocal8Bit().constData());
    if (!owner)
        throw DbError(
            QStringLiteral("\"%1\" sistem kullanıcısı yok: firebird3.0-server paketi kurulu mu?").arg(account));
    auto give = [owner](const QString &path) {
        if (::chown(QFile::encodeName(path).constData(), owner->pw_uid, owner->pw_gid) != 0)
            throw DbError(QStringLiteral("\"%1\" sunucuya verilemedi (chown).").arg(QDir::toNativeSeparators(path)));
    };
    // The folder itself goes first, then every entry below it, hidden ones included; the first
    // failing chown throws and leaves entries already done with the new owner.
    give(folder);
    QDirIterator files(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        give(files.next());
}

gid_t programGroup(const QString &name)
{
    // An existing group is used as is; only when none exists is groupadd --system run, waited for
    // up to 30 seconds and required to exit with 0.
    if (const group *found = getgrnam(name.toLocal8Bit().constData()))
        return found->gr_gid;
    QProcess groupadd;
    groupadd.start(QStringLiteral("groupadd"), {QStringLiteral("--system"), name});
    if (!groupadd.waitForFinished(30000) || groupadd.exitCode() != 0)
        throw DbError(QStringLiteral("\"%1\" grubu oluşturulamadı: %2")
                          .arg(name, QString::fromLocal8Bit(groupadd.readAllStandardError()).trimmed()));
    const group *made = getgrnam(name.toLocal8Bit().constData());
    if (!made)
        throw DbError(QStringLiteral("\"%1\" grubu bulunamadı.").arg(name));
    return made->gr_gid;
}

// The settings holding the password: made root's and the group's (0640) before a byte is written.
void writeProgramSettings(const ServerSetup &setup, const QString &dataFolder, const QString &password)
{
    const gid_t groupId = programGroup(setup.group);
    QDir().mkpath(setup.settingsDir);
    const QString path = QDir(setup.settingsDir).filePath(QStringLiteral("Db_Ayar.ini"));
    constexpr auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile file(path);
    // An empty file is created first so that its mode (owner read and write plus group read, 0640)
    // and its owner (root and the group) are set before the password is written into it.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    auto protect = [&] {
        return QFile::setPermissions(path, mode) && ::chown(QFile::encodeName(path).constData(), 0, groupId) == 0;
    };
    if (!protect())
        throw DbError(QStringLiteral("\"%1\" korunamadı.").arg(QDir::toNativeSeparators(path)));
    IniFile ini(path);
    ini.load();
    const QString section = QStringLiteral("DB_YOL");
    ini.setValue(section, QStringLiteral("Veri Tabani Yol"), dataFolder);
    ini.setValue(section, QStringLiteral("Kullanici"), setup.user);
    ini.setValue(section, QStringLiteral("Sifre"), password);
    // Protection is applied again after saving so the file ends with mode 0640 and owner root.
    if (!ini.save() || !protect())
        throw DbError(QStringLiteral("\"%1\" yazılamadı.").arg(QDir::toNativeSeparators(path)));
}

void grantIn(const QString &path, const QString &sysdba, const QString &user)
{
    Database database;
    // Each database is opened as SYSDBA with the password read from the server's password file,
    // the grants are made by grantProgramUser, and the connection is closed.
    database.open(ConnectionParams(path, QStringLiteral("SYSDBA"), sysdba));
    grantProgramUser(database, user);
    database.close();
}

} // namespace

ServerSetup ServerSetup::fromEnvironment()
{
    // Starts from the defaults; address, dataFolder, user and serverAccount are never taken from
    // the environment.
    ServerSetup setup;
    setup.firebirdConf = environment("KASIVA_FIREBIRD_CONF", setup.firebirdConf);
    setup.sysdbaPasswordFile = environment("KASIVA_SYSDBA_SIFRE_DOSYASI", setup.sysdbaPasswordFile);
    setup.settingsDir = environment("KASIVA_SISTEM_AYAR", setup.settingsDir);
    setup.host = environment("KASIVA_SUNUCU", setup.host);
    setup.group = environment("KASIVA_GRUP", setup.group);
    return setup;
}

QString withBindAddress(const QString &conf, const QString &address)
{
    // setting matches a RemoteBindAddress line whether commented with # or not, while active
    // matches only one in force. MultilineOption makes ^ and $ match at each line, and . stops at
    // the line end.
    static const QRegularExpression setting(QStringLiteral("^[ \\t]*#?[ \\t]*RemoteBindAddress[ \\t]*=.*$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression active(QStringLiteral("^[ \\t]*RemoteBindAddress[ \\t]*=.*$"),
                                           QRegularExpression::MultilineOption);
    QString text = conf;
    // With an empty address, every active line becomes #RemoteBindAddress = and lines already
    // commented stay as they are.
    if (address.isEmpty())
        return text.replace(active, QStringLiteral("#RemoteBindAddress ="));
    const QString line = QStringLiteral("RemoteBindAddress = ") + address;
    // The first line that names the setting, commented or not, takes the address; the others go.
    const QRegularExpressionMatch first = setting.match(text);
    // With no such line at all, the setting is appended on a new line, adding a newline first only
    // when the text is non-empty and does not end with one.
    if (!first.hasMatch())
        return text + (text.endsWith(QLatin1Char('\n')) || text.isEmpty() ? QString() : QStringLiteral("\n")) + line
            + QLatin1Char('\n');
    // Example: with address A, a text holding #RemoteBindAddress = and later RemoteBindAddress = B
    // gets RemoteBindAddress = A in place of the first line and #RemoteBindAddress = in place of
    // the second.
    QString after = text.mid(first.capturedEnd());
    after.replace(active, QStringLiteral("#RemoteBindAddress ="));
    return text.left(first.capturedStart()) + line + after;
}

QString sysdbaPassword(const QString &passwordFileText)
{
    static const QRegularExpression entry(
        QStringLiteral("^[ \\t]*ISC_PASSWORD[ \\t]*=[ \\t]*\"?([^\"\\n]*)\"?[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // The first ISC_PASSWORD line wins; spaces around = and the surrounding quotes are dropped, so
    // ISC_PASSWORD = "abc" gives abc, and no matching line gives an empty string.
    return entry.match(passwordFileText).captured(1);
}

QString newDatabasePassword()
{
    // The alphabet has 57 characters and leaves out I, O, l, 0 and 1; each of the 24 characters is
    // drawn with the system random generator, bounded to the alphabet's size.
    static const QLatin1StringView alphabet("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size()))));
    return password;
}

void grantProgramUser(Database &database, const QString &user)
{
    Transaction transaction(&database, QStringLiteral("Tr_Tanim"));
    const QString to = QStringLiteral(" TO USER ") + quoted(user);
    QStringList grants;
    // Names are collected first in the transaction, and a null system flag counts as a user
    // object. RDB$RELATIONS also lists views, so they get ALL too; procedures and functions inside
    // packages are skipped.
    for (const QString &table : names(transaction,
                                      QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS "
                                                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        grants << QStringLiteral("GRANT ALL ON ") + quoted(table) + to;
    for (const QString &procedure :
         names(transaction,
               QStringLiteral("select RDB$PROCEDURE_NAME from RDB$PROCEDURES where "
                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null")))
        grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + quoted(procedure) + to;
    for (const QString &function :
         names(transaction,
               QStringLiteral("select RDB$FUNCTION_NAME from RDB$FUNCTIONS where "
                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null")))
        grants << QStringLiteral("GRANT EXECUTE ON FUNCTION ") + quoted(function) + to;
    for (const QString &generator : names(transaction,
                                          QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS "
                                                         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        grants << QStringLiteral("GRANT USAGE ON SEQUENCE ") + quoted(generator) + to;
    for (const QString &exception : names(transaction,
                                          QStringLiteral("select RDB$EXCEPTION_NAME from RDB$EXCEPTIONS "
                                                         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        grants << QStringLiteral("GRANT USAGE ON EXCEPTION ") + quoted(exception) + to;
    // An upgrade of the schema at login changes tables, procedures and the rest as this user.
    for (const char *kind : {"TABLE", "VIEW", "PROCEDURE", "FUNCTION", "SEQUENCE", "EXCEPTION", "DOMAIN"}) {
        // For each of the seven kinds, CREATE, ALTER ANY and DROP ANY are added, 21 statements in
        // all.
        const QString object = QString::fromLatin1(kind);
        grants << QStringLiteral("GRANT CREATE ") + object + to << QStringLiteral("GRANT ALTER ANY ") + object + to
               << QStringLiteral("GRANT DROP ANY ") + object + to;
    }
    grants << QStringLiteral("GRANT ALTER DATABASE") + to;
    // The guard is set only after all names are read; every grant then runs in the one transaction
    // and is committed together.
    TransactionGuard guard(transaction);
    for (const QString &grant : grants)
        Query::exec(&transaction, grant);
    guard.commitFully();
}

QStringList setUpServer(const ServerSetup &setup)
{
    QStringList report;
    // A missing firebird.conf throws before anything on the machine is changed.
    const QString conf = readText(setup.firebirdConf,
                                  QStringLiteral("Firebird sunucusunun ayar dosyası okunamadı: %1 "
                                                 "(firebird3.0-server paketi kurulu mu?)"));
    const QString changed = withBindAddress(conf, setup.address);
    // The file is written, and a restart asked for, only when the bind address actually changes
    // the text.
    if (changed != conf)
        writeText(setup.firebirdConf, changed);
    report << (setup.address.isEmpty()
                   ? QStringLiteral(
                         "Firebird sunucusu bu makinenin bütün ağ adreslerinde dinleyecek (%1 içinde "
                         "RemoteBindAddress yok); makinenin yalnızca dükkân ağına açık olduğundan emin olun.")
                         .arg(setup.firebirdConf)
                   : QStringLiteral("Firebird sunucusu yalnızca %1 adresinde dinleyecek (RemoteBindAddress, %2).")
                         .arg(setup.address, setup.firebirdConf));
    if (changed != conf)
        report << QStringLiteral("Ayarın geçerli olması için sunucuyu yeniden başlatın: systemctl restart firebird3.0");

    handToServer(setup.dataFolder, setup.serverAccount);
    report << QStringLiteral("Veri klasörü sunucuya verildi (sahibi %1): %2")
                  .arg(setup.serverAccount, QDir::toNativeSeparators(setup.dataFolder));

    const QString sysdba = sysdbaPassword(
        readText(setup.sysdbaPasswordFile, QStringLiteral("Sunucu yöneticisinin (SYSDBA) şifresi okunamadı: %1")));
    const QString serverFolder = setup.host + QLatin1Char(':') + setup.dataFolder;
    const QString password = newDatabasePassword();
    {
        Database catalogue;
        catalogue.open(ConnectionParams(datafiles::cataloguePath(serverFolder), QStringLiteral("SYSDBA"), sysdba));
        Transaction transaction(&catalogue, QStringLiteral("Tr_Tanim"));
        TransactionGuard guard(transaction);
        // CREATE OR ALTER makes a rerun set a new password for an existing user instead of
        // failing; the password is put in the statement as is, which its letter-and-digit alphabet
        // allows.
        Query::exec(&transaction,
                    QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(quoted(setup.user), password));
        guard.commitFully();
        // Grants in the catalogue run after the user is committed, and the company list is read
        // afterwards in its own Tr_List transaction.
        grantProgramUser(catalogue, setup.user);
        Transaction reading(&catalogue, QStringLiteral("Tr_List"));
        const QStringList companies
            = names(reading, QStringLiteral("select DATA_YOL from FIRMA_TANIM where DATA_YOL is not null"));
        catalogue.close();
        // Each database found as the login finds it, by its file in the folder.
        grantIn(setup.host + QLatin1Char(':') + datafiles::templatePath(setup.dataFolder), sysdba, setup.user);
        // Each DATA_YOL names a company database inside the folder, reached through host like the
        // template.
        for (const QString &company : companies)
            grantIn(setup.host + QLatin1Char(':') + datafiles::companyDatabasePath(setup.dataFolder, company), sysdba,
                    setup.user);
    }
    // The tills' settings use the listening address when one was given, otherwise host; with the
    // defaults this is localhost:/var/lib/kasiva/veri.
    const QString tillFolder
        = (setup.address.isEmpty() ? setup.host : setup.address) + QLatin1Char(':') + setup.dataFolder;
    writeProgramSettings(setup, tillFolder, password);
    const QString settings = QDir(setup.settingsDir).filePath(QStringLiteral("Db_Ayar.ini"));
    report << QStringLiteral("Programın veritabanı kullanıcısı %1 oluşturuldu; şifresi %2 dosyasında (yalnızca root ve "
                             "%3 grubu okuyabilir): sudo cat %2")
                  .arg(setup.user, settings, setup.group);
    report << QStringLiteral("Bu makinede Kasiva'yı kullanacak kişileri %1 grubuna ekleyin: sudo adduser KULLANICI %1")
                  .arg(setup.group);
    // Without an address, the message shows the placeholder ADRES, for the person to replace with
    // this machine's address.
    report << QStringLiteral("Her kasada ilk kurulum penceresinde sunucu olarak \"%1\", kullanıcı %2 ve bu şifreyi "
                             "yazın.")
                  .arg((setup.address.isEmpty() ? QStringLiteral("ADRES") : setup.address) + QLatin1Char(':')
                           + setup.dataFolder,
                       setup.user);
    return report;
}

} // namespace kasiva::setup
