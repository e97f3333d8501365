#pragma once

#include "spreadsheet_parser.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

// The parser reads files by name (FreeXL and libzip open paths): each input is written to
// a file of this process in /dev/shm, named with the extension the parser looks at.
inline QString fuzzFile(const char *extension, const uint8_t *data, size_t size)
{
    const QString path = QStringLiteral("/dev/shm/kasiva-fuzz-%1.%2").arg(getpid()).arg(QLatin1String(extension));
    FILE *file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// What every format's parser must do with any bytes: give cells within the format's limits
// (returned for further checks), or refuse the file with a message. Anything else aborts,
// which the fuzzer reports.
inline kasiva::spreadsheet::SheetCells parsedWithinLimits(const QString &path,
                                                          const kasiva::spreadsheet::SheetLimits &limits)
{
    kasiva::spreadsheet::SheetCells sheet;
    QString error;
    if (kasiva::spreadsheet::parseFile(path, &sheet, &error)) {
        if (sheet.rowCount() > limits.rows || sheet.columnCount() > limits.columns)
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return sheet;
}
