#pragma once

#include <QString>

// Where the databases of a data folder lie.
namespace kasiva::datafiles {

QString catalogueFileName(); // "FIRMA.FDB"
QString templateRelativePath(); // "Bos_Data/DATA.FDB"
QString cataloguePath(const QString &dataFolder);
QString templatePath(const QString &dataFolder);

// The company database named by DATA_YOL: the folder, the name and ".Fdb". On a file
// system that tells letter case apart, an existing file with the extension in any
// case (".FDB", ".fdb") is found; without one, the ".Fdb" path is given.
QString companyDatabasePath(const QString &dataFolder, const QString &dataYol);

// The same paths for a server folder ("host:/path") are built without looking at files.
bool isServerFolder(const QString &dataFolder);

} // namespace kasiva::datafiles
