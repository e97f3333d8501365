/*
 * Creates the database files a data folder needs from SQL scripts built into the program's
 * resources, and makes new company databases as copies of the template. Each refusal or failure is
 * thrown as DbError with a Turkish message rather than returned.
 */
#include "data_folder.h"

#include "data_files.h"
#include "database.h"
#include "db_error.h"
#include "query.h"
#include "schema_migration.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kasiva::setup {

namespace {

QString readResource(const QString &name)
{
    // Scripts are read from the Qt resource tree as UTF-8. A missing resource throws instead of
    // giving empty text.
    QFile file(QStringLiteral(":/kasiva/db/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Kurulum betiği bulunamadı: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

void refuseExisting(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("\"%1\" dosyası zaten var. Var olan veriler korunmak için "
                                     "kurulum yapılmadı; boş bir klasör seçin.")
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString catalogueScript()
{
    return readResource(QStringLiteral("catalogue.sql"));
}

QString companyScript()
{
    return readResource(QStringLiteral("company.sql"));
}

void createDatabase(const ConnectionParams &params, const QString &script, const CreateOptions &options)
{
    // The file is created first, then opened again to run the script, and then closed.
    Database::create(params, options);
    Database database;
    database.open(params);
    database.executeScript(script);
    database.close();
}

void createDataFolder(const QString &folder, const CreateOptions &options)
{
    const QString catalogue = datafiles::cataloguePath(folder);
    const QString templ = datafiles::templatePath(folder);
    // Both files are checked before anything is created, so a folder holding either one is left
    // untouched.
    refuseExisting(catalogue);
    refuseExisting(templ);
    // The template lives in a subfolder that may not exist yet, and mkpath creates every missing
    // level.
    if (!QDir().mkpath(QFileInfo(templ).absolutePath()))
        throw DbError(QStringLiteral("\"%1\" klasörü oluşturulamadı.")
                          .arg(QDir::toNativeSeparators(QFileInfo(templ).absolutePath())));
    createDatabase(ConnectionParams {catalogue}, catalogueScript(), options);
    createDatabase(ConnectionParams {templ}, companyScript(), options);
}

QString copyTemplate(const QString &folder, const QString &dataYol)
{
    const QString target = datafiles::companyDatabasePath(folder, dataYol);
    refuseExisting(target);
    const QString source = datafiles::templatePath(folder);
    // QFile::copy does not overwrite a file, and the target was already refused above if it
    // existed. A failure here throws with both paths in the message.
    if (!QFile::copy(source, target))
        throw DbError(QStringLiteral("\"%1\" dosyası \"%2\" olarak kopyalanamadı.")
                          .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
    // A copied file keeps the template's read-only bits if it had them; the company writes to it.
    QFile::setPermissions(
        target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return target;
}

void writeSettingsRow(Transaction &transaction)
{
    Query::exec(&transaction, settingsRowStatement());
}

void writeSettingsRow(const ConnectionParams &params)
{
    Database database;
    database.open(params);
    // The row is written in one named transaction on a connection opened just for it, and then
    // committed fully.
    Transaction transaction(&database, QStringLiteral("Tr_Tanim"));
    TransactionGuard guard(transaction);
    writeSettingsRow(transaction);
    guard.commitFully();
}

} // namespace kasiva::setup
