#pragma once

#include <QString>

namespace kasiva {

struct ConnectionParams;
struct CreateOptions;
class Transaction;

// Builds a data folder: the company catalogue FIRMA.FDB and the empty company
// template Bos_Data/DATA.FDB, each created and filled from its DDL script.
namespace setup {

QString catalogueScript();
QString companyScript();

// Creates both databases; refuses (DbError with a Turkish message) when either file exists.
void createDataFolder(const QString &folder, const CreateOptions &options);

// Creates one empty database from a script (used for the files above and by tests).
void createDatabase(const ConnectionParams &params, const QString &script, const CreateOptions &options);

// A new company database as a file copy of the folder's template, as the company
// window does; refuses to overwrite. Returns the new file's path.
QString copyTemplate(const QString &folder, const QString &dataYol);

// The settings row a new company starts with (money 2 and quantity 3 decimals, no default
// VAT rate), written in `transaction` unless the database has one: the demo company and
// every company the company window makes start alike, whatever template they came from.
void writeSettingsRow(Transaction &transaction);
// The same on a company database of its own, committed.
void writeSettingsRow(const ConnectionParams &params);

} // namespace setup
} // namespace kasiva
