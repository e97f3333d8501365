/*
 * Builds database paths inside a data folder, joining names with exactly one slash. For the
 * company database it looks for an existing file whose extension differs only in letter case.
 */
#include "data_files.h"

#include "database.h"

#include <QDir>
#include <QFileInfo>

namespace kasiva::datafiles {

namespace {

QString joined(const QString &folder, const QString &relative)
{
    // An empty folder gives a root path: "FIRMA.FDB" becomes "/FIRMA.FDB".
    if (folder.isEmpty())
        return QLatin1Char('/') + relative;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + relative;
    return folder + QLatin1Char('/') + relative;
}

} // namespace

QString catalogueFileName()
{
    return QStringLiteral("FIRMA.FDB");
}

QString templateRelativePath()
{
    return QStringLiteral("Bos_Data/DATA.FDB");
}

QString cataloguePath(const QString &dataFolder)
{
    return joined(dataFolder, catalogueFileName());
}

QString templatePath(const QString &dataFolder)
{
    return joined(dataFolder, templateRelativePath());
}

bool isServerFolder(const QString &dataFolder)
{
    return ConnectionParams {dataFolder}.isRemote();
}

QString companyDatabasePath(const QString &dataFolder, const QString &dataYol)
{
    const QString preferred = joined(dataFolder, dataYol + QStringLiteral(".Fdb"));
    // A server folder cannot be listed here, so its path is given without any lookup.
    if (isServerFolder(dataFolder) || QFileInfo::exists(preferred))
        return preferred;
    const QDir folder(dataFolder);
    const QStringList candidates = folder.entryList({dataYol + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : candidates) {
        // The name part must match DATA_YOL exactly, and only the extension may differ in case:
        // with DATA_YOL "X", "X.FDB" is taken but "x.fdb" is not.
        if (name.compare(dataYol + QStringLiteral(".fdb"), Qt::CaseInsensitive) == 0 && name.startsWith(dataYol))
            return folder.filePath(name);
    }
    return preferred;
}

} // namespace kasiva::datafiles
