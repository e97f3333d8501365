#pragma once

#include <QString>
#include <QStringList>

namespace kasiva {

class Database;

// The Firebird server of a shop's main machine, set up for the tills of the shop's
// network: where it listens, the program's own database user with a password of its own
// (instead of the server administrator's), that password kept where only root and the
// program's users read it, and the data folder handed to the server.
namespace setup {

struct ServerSetup {
    QString firebirdConf = QStringLiteral("/etc/firebird/3.0/firebird.conf");
    QString sysdbaPasswordFile = QStringLiteral("/etc/firebird/3.0/SYSDBA.password");
    QString settingsDir = QStringLiteral("/etc/kasiva");
    // How this machine reaches its own server.
    QString host = QStringLiteral("localhost");
    // RemoteBindAddress; empty: every address of the machine.
    QString address;
    QString dataFolder = QStringLiteral("/var/lib/kasiva/veri");
    QString user = QStringLiteral("KASIVA");
    // The system group whose members may read the settings with the password.
    QString group = QStringLiteral("kasiva");
    QString serverAccount = QStringLiteral("firebird");

    // The paths from KASIVA_FIREBIRD_CONF, KASIVA_SYSDBA_SIFRE_DOSYASI, KASIVA_SISTEM_AYAR,
    // KASIVA_SUNUCU and KASIVA_GRUP when set, so that a trial leaves the machine's own alone.
    static ServerSetup fromEnvironment();
};

// firebird.conf with RemoteBindAddress set to address (every other line as it was), or
// with no RemoteBindAddress in force when address is empty.
QString withBindAddress(const QString &conf, const QString &address);
// The server administrator's password from the text of SYSDBA.password (ISC_PASSWORD=...).
QString sysdbaPassword(const QString &passwordFileText);
// A fresh password for the program's database user: letters and digits only, so that it
// can stand in a statement and an INI file as it is.
QString newDatabasePassword();
// Gives user every right the program needs in the database it is attached to as the
// server's administrator: reading and writing every table, running every procedure and
// function, drawing from every generator, and changing the schema at an upgrade.
void grantProgramUser(Database &database, const QString &user);

// Does all of it; returns what to tell the person at the machine, line by line. Throws
// DbError with the reason when a step fails.
QStringList setUpServer(const ServerSetup &setup);

} // namespace setup
} // namespace kasiva
