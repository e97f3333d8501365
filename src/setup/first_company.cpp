/*
 * Checks and creates a shop's first company: passwordProblem and firstCompanyProblem return an
 * empty string when input is accepted, or the message to show. createShop validates the company,
 * makes the data folder, then calls createFirstCompany. That function validates again and copies
 * the template database under a time-based name. In one catalogue transaction it then records the
 * company and adds its administrator through addUser.
 */
#include "first_company.h"

#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "db_error.h"
#include "password.h"
#include "query.h"
#include "transaction.h"

#include <QFile>

namespace kasiva::setup {

QString passwordProblem(const QString &password, const QString &repeated)
{
    // Length is checked before equality, so a short password reports its length even when the two
    // entries also differ.
    if (password.size() < kMinPasswordLength)
        return QStringLiteral("Yönetici şifresi en az %1 karakter olmalıdır.").arg(kMinPasswordLength);
    if (password != repeated)
        return QStringLiteral("Yönetici şifresi iki kez aynı yazılmadı. Şifreyi iki kutuya da aynı yazın.");
    return {};
}

QString firstCompanyProblem(const FirstCompany &company, const QString &repeatedPassword)
{
    // A blank or whitespace-only code or name is refused; the code is checked first, so only its
    // message appears when both are blank.
    if (company.code.trimmed().isEmpty())
        return QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.");
    if (company.adminName.trimmed().isEmpty())
        return QStringLiteral("Yöneticinin kullanıcı adı boş bırakılamaz.");
    return passwordProblem(company.adminPassword, repeatedPassword);
}

QString companyDatabaseName(const QDateTime &when)
{
    // Only year, hour, minute and second appear: 14:05:09 in any year gives that year followed by
    // _14_05_09.
    return when.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

void addUser(Transaction &catalogue, const QString &name, const QString &password, bool administrator,
             const QString &fullName, const QString &role)
{
    // Rights are stored as the strings True and False. A non-administrator gets only INCELE set,
    // while add, delete and change follow administrator, like YONETICI.
    const QString yes = QStringLiteral("True");
    const QString adminRight = administrator ? yes : QStringLiteral("False");
    Query::exec(&catalogue,
                QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, "
                               "ADI_SOYADI, GOREVI) values (:AD, :SIFRE, :YETKI, :YETKI, :YETKI, 'True', :YONETICI, "
                               ":ADSOYAD, :GOREV)"),
                {{QStringLiteral("AD"), name},
                 {QStringLiteral("SIFRE"), password::hash(password)},
                 {QStringLiteral("YETKI"), adminRight},
                 {QStringLiteral("YONETICI"), adminRight},
                 {QStringLiteral("ADSOYAD"), fullName},
                 {QStringLiteral("GOREV"), role}});
}

void createFirstCompany(const QString &folder, const FirstCompany &company)
{
    // The password is passed as its own repetition, so only the code, the name and the length can
    // refuse it here.
    const QString problem = firstCompanyProblem(company, company.adminPassword);
    if (!problem.isEmpty())
        throw DbError(problem);
    // The same time-based name is both the file copied from the template and the DATA_YOL recorded
    // in the catalogue.
    const QString dataYol = companyDatabaseName(QDateTime::currentDateTime());
    const QString path = copyTemplate(folder, dataYol);
    // Only steps after the copy are inside the try: if the settings row, the catalogue row or the
    // user fails, the copied file is deleted before the error is rethrown.
    try {
        writeSettingsRow(ConnectionParams {path});
        Database catalogue;
        catalogue.open(ConnectionParams {datafiles::cataloguePath(folder)});
        Transaction transaction(&catalogue, QStringLiteral("Tr_Tanim"));
        TransactionGuard guard(transaction);
        Query::exec(
            &transaction,
            QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) values (:KOD, :UNVAN, :YOL)"),
            {{QStringLiteral("KOD"), company.code.trimmed()},
             {QStringLiteral("UNVAN"), company.title.trimmed()},
             {QStringLiteral("YOL"), dataYol}});
        addUser(transaction, company.adminName.trimmed(), company.adminPassword, true, QStringLiteral("Yönetici"),
                QStringLiteral("Yönetici"));
        guard.commitFully();
    } catch (const DbError &) {
        // A company database the catalogue does not name would only be in the way.
        QFile::remove(path);
        throw;
    }
}

void createShop(const QString &folder, const FirstCompany &company)
{
    // Validated before createDataFolder, so a refused company leaves no folder behind.
    const QString problem = firstCompanyProblem(company, company.adminPassword);
    if (!problem.isEmpty())
        throw DbError(problem);
    createDataFolder(folder, CreateOptions {});
    createFirstCompany(folder, company);
}

} // namespace kasiva::setup
