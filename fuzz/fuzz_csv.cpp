// CSV files: any bytes end in cells or a message, within the sheet's limits.
#include "fuzz_file.h"
#include "spreadsheet_parser.h"

using namespace kasiva::spreadsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SheetCells sheet;
    QString error;
    if (parseFile(fuzzFile("csv", data, size), &sheet, &error)) {
        if (sheet.rowCount() > kXlsxLimits.rows || sheet.columnCount() > kXlsxLimits.columns)
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
