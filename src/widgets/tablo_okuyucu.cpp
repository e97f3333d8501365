// kasiva-tablo-okuyucu: reads the first sheet of one spreadsheet file and writes its cells
// on standard output (spreadsheet_wire.h). The main program runs it for every file it
// imports, under limits of memory and time, so that a file that crashes or exhausts the
// reader ends this process only.
//
// Exit codes: 0 cells written, 2 the file could not be read (the message written),
// 3 out of memory, 1 the output could not be written, 64 wrong use.

#include "spreadsheet_parser.h"
#include "spreadsheet_wire.h"

#include <QFile>

#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

constexpr int kUnreadable = 2;
constexpr int kOutOfMemory = 3;
constexpr int kUsage = 64;

bool writeAll(const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return kUsage;
    using namespace kasiva::spreadsheet;
    try {
        SheetCells sheet;
        QString error;
        const bool read = parseFile(QFile::decodeName(argv[1]), &sheet, &error);
        const QByteArray output = read ? wire::encodeCells(sheet) : wire::encodeError(error);
        sheet = SheetCells();
        if (!writeAll(output))
            return 1;
        return read ? 0 : kUnreadable;
    } catch (const std::bad_alloc &) {
        // The memory limit the main program set was reached; it says so.
        return kOutOfMemory;
    }
}
