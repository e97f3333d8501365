/*
 * Reads spreadsheets as Gnumeric sees them. ssconvert converts the file to Gnumeric XML in a
 * temporary folder. readWithGnumeric then walks that XML with a stream reader and collects sheets,
 * style regions and cells into a GnumericBook. GnumericSheet::cell looks a cell up by 1-based
 * position and, when the cell has no format of its own, takes the format of the first style region
 * that covers it.
 */
#include "gnumeric_book.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace kasiva::test {

namespace {

quint64 cellKey(int row, int column)
{
    // Row in the high 32 bits, column in the low: row 1, column 2 gives 4294967298.
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace

QString ssconvert()
{
    return QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
}

bool convertSpreadsheet(const QString &from, const QString &to, QString *log, const QString &exporter)
{
    QProcess process;
    QStringList arguments;
    if (!exporter.isEmpty())
        arguments << QStringLiteral("-T") << exporter;
    arguments << from << to;
    // The C locale: numbers with "." whatever the machine's settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(ssconvert(), arguments);
    // Waits up to five minutes; if ssconvert is missing the process never starts and this returns
    // false.
    const bool finished = process.waitForFinished(300000);
    if (log)
        *log = QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput()).trimmed();
    // Success needs a finish in time, a normal exit with code 0 and the output file present.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && QFile::exists(to);
}

GnumericCell GnumericSheet::cell(int row, int column) const
{
    // Keys are 0-based, so cell(2, 3) reads the key of row 1, column 2; a missing cell gives an
    // empty GnumericCell.
    GnumericCell result = cells.value(cellKey(row - 1, column - 1));
    for (const StyleRegion &region : styles) {
        if (row - 1 >= region.firstRow && row - 1 <= region.lastRow && column - 1 >= region.firstColumn
            && column - 1 <= region.lastColumn) {
            if (result.format.isEmpty())
                result.format = region.format;
            // Only the first region holding the cell counts, even when the cell keeps its own
            // format.
            break;
        }
    }
    return result;
}

GnumericBook readWithGnumeric(const QString &path)
{
    GnumericBook book;
    QTemporaryDir dir;
    const QString xmlPath = dir.filePath(QStringLiteral("book.xml"));
    // On a failed conversion or open, the book comes back with ok false and, here, ssconvert's
    // log.
    if (!convertSpreadsheet(path, xmlPath, &book.log, QStringLiteral("Gnumeric_XmlIO:sax:0")))
        return book;
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return book;
    QXmlStreamReader xml(&file);
    GnumericSheet *sheet = nullptr;
    GnumericSheet::StyleRegion *region = nullptr;
    QStringList open; // names of the open elements
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Elements read with readElementText are never pushed below, since that call consumes
            // their end tag too.
            open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const QString parent = open.isEmpty() ? QString() : open.constLast();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("Sheet")) {
            book.sheets.append(GnumericSheet());
            sheet = &book.sheets.last();
            // Reset so a Style in this sheet never lands in the previous sheet's last region.
            region = nullptr;
        } else if (sheet && name == QLatin1String("Name") && parent == QLatin1String("Sheet")) {
            sheet->name = xml.readElementText();
            continue;
        } else if (sheet && name == QLatin1String("StyleRegion")) {
            sheet->styles.append({attributes.value(QLatin1String("startRow")).toInt(),
                                  attributes.value(QLatin1String("startCol")).toInt(),
                                  attributes.value(QLatin1String("endRow")).toInt(),
                                  attributes.value(QLatin1String("endCol")).toInt(), QString()});
            region = &sheet->styles.last();
        } else if (region && name == QLatin1String("Style") && parent == QLatin1String("StyleRegion")) {
            region->format = attributes.value(QLatin1String("Format")).toString();
        } else if (sheet && name == QLatin1String("Cell")) {
            const int row = attributes.value(QLatin1String("Row")).toInt();
            const int column = attributes.value(QLatin1String("Col")).toInt();
            GnumericCell cell;
            cell.valueType = attributes.value(QLatin1String("ValueType")).toInt();
            cell.format = attributes.value(QLatin1String("ValueFormat")).toString();
            cell.text = xml.readElementText();
            sheet->cells.insert(cellKey(row, column), cell);
            // Gnumeric's rows are 0-based: a cell in row 3 makes lastRow at least 4.
            sheet->lastRow = std::max(sheet->lastRow, row + 1);
            continue;
        }
        open << name;
    }
    book.ok = !xml.hasError();
    return book;
}

} // namespace kasiva::test
