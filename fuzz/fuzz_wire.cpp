// The main program's side of the pipe: whatever the reader program writes is either
// refused or read as cells that encode back to exactly the same bytes.
#include "spreadsheet_wire.h"

using namespace kasiva::spreadsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SheetCells sheet;
    QString text;
    switch (wire::decode(bytes, &sheet, &text)) {
    case wire::Decoded::Cells:
        if (wire::encodeCells(sheet) != bytes)
            std::abort();
        break;
    case wire::Decoded::Error:
        if (text.isEmpty() || wire::encodeError(text) != bytes)
            std::abort();
        break;
    case wire::Decoded::Garbage:
        if (sheet.size() != 0 || text.isEmpty())
            std::abort();
        break;
    }
    return 0;
}
