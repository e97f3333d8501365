// CSV files: any bytes end in cells or a message, within the sheet's limits.
#include "fuzz_file.h"

using namespace kasiva::spreadsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    parsedWithinLimits(fuzzFile("csv", data, size), kXlsxLimits);
    return 0;
}
