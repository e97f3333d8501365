// .xlsx workbooks. An input starting with "PK" is the archive itself (libzip, the inflate
// caps); any other input is the sheet, shared strings and styles parts, split at NUL
// bytes, stored in a well-formed archive, so that the XML readers get past the zip's checks.
#include "fuzz_file.h"

#include <QList>

#include <zip.h>

using namespace kasiva::spreadsheet;

namespace {

const char *const kContentTypes
    = R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const char *const kPackageRels
    = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char *const kWorkbook
    = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const char *const kWorkbookRels
    = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// libzip reads the bytes only at zip_close: they must live until then.
void add(zip_t *archive, const char *name, const QByteArray &bytes)
{
    // Both the source and the add are checked after the add runs, so a failure at either step
    // aborts the harness rather than being blamed on the parser.
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    if (!source || index < 0)
        std::abort();
    // Stored entries keep every part byte for byte in the archive, with no compression in between.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
}

QString packaged(const uint8_t *data, size_t size)
{
    // Called without data, fuzzFile empties this process's file and returns its name; zip_open
    // then truncates it again.
    const QString path = fuzzFile("xlsx", nullptr, 0);
    // For example, "A\0B" gives sheet "A", shared strings "B" and empty styles, because value()
    // returns an empty array for a missing part; anything after a third NUL is dropped.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    // These arrays live until the function returns, so they are still valid at zip_close, as add
    // requires.
    const QByteArray contentTypes(kContentTypes), packageRels(kPackageRels), workbook(kWorkbook),
        workbookRels(kWorkbookRels), sheet(parts.value(0)), strings(parts.value(1)), styles(parts.value(2));
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!archive)
        std::abort();
    add(archive, "[Content_Types].xml", contentTypes);
    add(archive, "_rels/.rels", packageRels);
    add(archive, "xl/workbook.xml", workbook);
    add(archive, "xl/_rels/workbook.xml.rels", workbookRels);
    add(archive, "xl/worksheets/sheet1.xml", sheet);
    add(archive, "xl/sharedStrings.xml", strings);
    add(archive, "xl/styles.xml", styles);
    // zip_close is the point where the parts are read and written, so a failure here is a harness
    // fault and aborts.
    if (zip_close(archive) != 0)
        std::abort();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The size check guards the two byte reads: an input like "PK…" goes to the parser unchanged,
    // while "<worksheet…" is packaged into an archive first.
    const bool archive = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const QString path = archive ? fuzzFile("xlsx", data, size) : packaged(data, size);
    // The returned cells are not used; only the limit and error checks matter for this format.
    parsedWithinLimits(path, kXlsxLimits);
    return 0;
}
