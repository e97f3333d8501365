#pragma once

#include <QDateTime>
#include <QString>

namespace kasiva {

class Transaction;

namespace setup {

// A shop's own start: its first company and the administrator who logs in to it. Nobody
// outside the demonstration gets a password that others know, so the administrator's
// password is the shop's own and long enough not to be guessed at the till.
struct FirstCompany {
    QString code;
    QString title;
    QString adminName;
    QString adminPassword;
};

constexpr int kMinPasswordLength = 8;

// Why a password typed twice is refused ("" when it is accepted).
QString passwordProblem(const QString &password, const QString &repeated);
// Why a first company cannot be made ("" when it can): a code, an administrator's name
// and an acceptable password.
QString firstCompanyProblem(const FirstCompany &company, const QString &repeatedPassword);

// The name of a new company's database: the moment it is made ("2024_14_05_09").
QString companyDatabaseName(const QDateTime &when);

// A user of the catalogue with every right; only an administrator's right differs.
void addUser(Transaction &catalogue, const QString &name, const QString &password, bool administrator,
             const QString &fullName, const QString &role);

// Adds the company (its database copied from the folder's template, with its settings
// row) and its administrator to a data folder just made. Refuses (DbError with the
// reason) before anything is written when the company is not acceptable.
void createFirstCompany(const QString &folder, const FirstCompany &company);

// A new data folder with its first company: nothing is created when the company is refused.
void createShop(const QString &folder, const FirstCompany &company);

} // namespace setup
} // namespace kasiva
