#pragma once

#include <QString>

namespace kasiva {

struct ConnectionParams;
struct CreateOptions;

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

} // namespace setup
} // namespace kasiva
