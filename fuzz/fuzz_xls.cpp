// .xls workbooks through FreeXL. FreeXL is Debian's library and crashes on crafted files
// (the program survives that by reading in kasiva-tablo-okuyucu); run this fuzzer in
// libFuzzer's fork mode (-fork=1 -ignore_crashes=1) so that such a crash is saved as an
// artifact and fuzzing goes on; see README.md for telling FreeXL's faults from ours.
#include "fuzz_file.h"
#include "spreadsheet_wire.h"

using namespace kasiva::spreadsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SheetCells sheet = parsedWithinLimits(fuzzFile("xls", data, size), kXlsLimits);
    // What the reader would send is read back as the same cells.
    SheetCells back;
    QString text;
    if (wire::decode(wire::encodeCells(sheet), &back, &text) != wire::Decoded::Cells || back.all() != sheet.all())
        std::abort();
    return 0;
}
