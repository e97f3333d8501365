// The Excel 97-2003 workbook written by hand, since no library at hand writes one.
//
// The workbook is a stream of BIFF8 records (type, length, at most 8,224 bytes of data)
// kept as the stream "Workbook" of a Compound File. The stream begins with the workbook
// records (fonts, number formats, cell formats, the sheet list with each sheet's offset,
// the table of all texts), then comes one record block per sheet with its cells.
//
// The sheet list needs the sheets' offsets and the text table comes before the sheets,
// so rows go to two temporary files as they are read: the sheets' records, and the text
// table already cut into its SST and CONTINUE records. finish() then writes the
// container header, the workbook records, both files and the container's tables into
// the target. Memory held while writing: the cells of one block of 32 rows, one text
// record (8 KB), the positions of at most 2,048 texts for the EXTSST index and a 64 KB
// copy buffer, whatever the number of rows. Texts are not shared between cells (each
// cell gets its own entry in the text table), so nothing grows with distinct values.

#include "sheet_writer.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <bit>
#include <cmath>

namespace kasiva {

namespace {

enum RecordType : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDate1904 = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kWindow2 = 0x023E,
};

constexpr int kMaxRecordData = 8224;
constexpr int kRowsPerSheet = 65536;
constexpr int kRowsPerBlock = 32;
constexpr int kMaxTextLength = 32767;
constexpr int kMaxExtSstBuckets = 1024;
constexpr quint16 kUtf16Codepage = 1200;

// Cell formats: 0-14 are the style formats every workbook starts with, 15 the default
// cell format, 16 the header row's; the columns' number formats follow.
constexpr quint16 kDefaultXf = 15;
constexpr quint16 kHeaderXf = 16;
constexpr quint16 kFirstColumnXf = 17;
// Font records are numbered 0, 1, 2, 3, 5, ...: index 4 does not exist.
constexpr quint16 kBoldFont = 1;
constexpr quint16 kFirstCustomFormat = 164;

// Compound File constants.
constexpr int kSectorSize = 512;
constexpr int kIdsPerSector = kSectorSize / 4;
constexpr int kHeaderDifatEntries = 109;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Smaller streams would belong in the container's mini stream; the workbook stream is
// padded to this size instead, so that one kind of sector chain serves.
constexpr qint64 kMinStreamSize = 4096;

void put8(QByteArray &out, quint8 value)
{
    out.append(char(value));
}

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

void putDouble(QByteArray &out, double value)
{
    const auto bits = std::bit_cast<quint64>(value);
    put32(out, quint32(bits & 0xFFFFFFFF));
    put32(out, quint32(bits >> 32));
}

QByteArray record(quint16 type, const QByteArray &data)
{
    QByteArray result;
    result.reserve(4 + data.size());
    put16(result, type);
    put16(result, quint16(data.size()));
    result += data;
    return result;
}

bool fitsOneByte(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Characters one byte each when all of them fit, otherwise UTF-16.
void putChars(QByteArray &out, QStringView text, bool wide)
{
    for (QChar c : text) {
        if (wide)
            put16(out, c.unicode());
        else
            put8(out, quint8(c.unicode()));
    }
}

// A string with its length in one byte (short) or two, a flags byte and the characters.
void putString(QByteArray &out, const QString &text, bool shortLength)
{
    const bool wide = !fitsOneByte(text);
    if (shortLength)
        put8(out, quint8(text.size()));
    else
        put16(out, quint16(text.size()));
    put8(out, wide ? 1 : 0);
    putChars(out, text, wide);
}

QByteArray bof(quint16 kind)
{
    QByteArray data;
    put16(data, 0x0600); // BIFF8
    put16(data, kind); // 0x0005 workbook, 0x0010 worksheet
    put16(data, 0x0DBB); // build and year of the writing application, as Excel 97 wrote them
    put16(data, 0x07CC);
    put32(data, 0);
    put32(data, 0x06); // lowest version that reads the file: BIFF8
    return record(kBof, data);
}

QByteArray font(bool bold)
{
    QByteArray data;
    put16(data, 200); // 10 points, in twentieths
    put16(data, 0);
    put16(data, 0x7FFF); // the window text colour
    put16(data, bold ? 700 : 400);
    put16(data, 0);
    put8(data, 0);
    put8(data, 2); // swiss family
    put8(data, 162); // Turkish character set
    put8(data, 0);
    putString(data, QStringLiteral("Arial"), true);
    return record(kFont, data);
}

QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 usedAttributes)
{
    QByteArray data;
    put16(data, fontIndex);
    put16(data, format);
    // Locked; a style format has no parent (0xFFF), a cell format has the Normal style.
    put16(data, style ? 0xFFF5 : 0x0001);
    put8(data, 0x20); // general horizontal, bottom vertical alignment
    put8(data, 0);
    put8(data, 0);
    put8(data, usedAttributes);
    put32(data, 0); // no borders
    put32(data, 0); // no pattern
    put16(data, 0x20C0); // default pattern colours (64, 65)
    return record(kXf, data);
}

QByteArray window1()
{
    QByteArray data;
    put16(data, 0);
    put16(data, 0);
    put16(data, 0x4000);
    put16(data, 0x2000);
    put16(data, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    put16(data, 0); // first sheet active
    put16(data, 0);
    put16(data, 1); // one sheet selected
    put16(data, 0x0258);
    return record(kWindow1, data);
}

QByteArray window2(bool selected)
{
    QByteArray data;
    // Grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet
    // is also selected and shown.
    put16(data, selected ? 0x06B6 : 0x00B6);
    put16(data, 0);
    put16(data, 0);
    put32(data, 0x40);
    put16(data, 0);
    put16(data, 0);
    put32(data, 0);
    return record(kWindow2, data);
}

QByteArray dimensions(quint32 rows, quint16 columns)
{
    QByteArray data;
    put32(data, 0);
    put32(data, rows);
    put16(data, 0);
    put16(data, columns);
    put16(data, 0);
    return record(kDimensions, data);
}

// A format built into every workbook is referred to by its number rather than repeated.
int builtinFormat(const QString &format)
{
    static const QStringList builtins = {QStringLiteral("General"), QStringLiteral("0"), QStringLiteral("0.00"),
                                         QStringLiteral("#,##0"), QStringLiteral("#,##0.00")};
    return int(builtins.indexOf(format));
}

// One entry of the Compound File's directory: 128 bytes.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size,
                          const QByteArray &classId = QByteArray(16, 0))
{
    QByteArray entry;
    QByteArray utf16;
    putChars(utf16, name, true);
    entry += utf16;
    entry += QByteArray(64 - utf16.size(), 0);
    put16(entry, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
    put8(entry, type);
    put8(entry, name.isEmpty() ? 0 : 1); // black in the red-black tree
    put32(entry, kNoStream);
    put32(entry, kNoStream);
    put32(entry, child);
    entry += classId;
    put32(entry, 0);
    entry += QByteArray(16, 0); // creation and change times
    put32(entry, start);
    put32(entry, size);
    put32(entry, 0);
    return entry;
}

class XlsWriter final : public SheetWriter {
public:
    bool open(const QString &path, const QList<SheetColumn> &columns) override;
    bool addRow(const QVariantList &values) override;
    bool finish() override;
    void abort() override;

private:
    struct Sheet {
        qint64 offset = 0; // of its first record in m_cells
        qint64 dimensions = 0; // of its DIMENSIONS record, written when the sheet ends
        int rows = 0;
    };
    // Where a text of the table starts, for the EXTSST index.
    struct TextPlace {
        quint32 offset; // in m_strings
        quint16 recordOffset; // from the start of its record
    };

    bool fail(const QString &text);
    bool write(QIODevice &device, const QByteArray &bytes);
    bool copy(QFile &from);
    bool beginSheet();
    bool endSheet();
    bool writeRow(const QVariantList &values, bool header);
    bool flushBlock();
    bool addText(const QString &text, quint32 *index);
    bool flushTextRecord();
    void noteTextPlace();
    void thinTextPlaces();
    QByteArray workbookRecords() const;
    QByteArray extSst(quint32 tableOffset) const;
    bool writeContainer(const QByteArray &head, const QByteArray &sheetList, const QByteArray &extSstRecord);

    QSaveFile m_file;
    QTemporaryFile m_cells;
    QTemporaryFile m_strings;
    QList<SheetColumn> m_columns;
    QStringList m_customFormats;
    QList<quint16> m_xfFormats; // number format of each column format from kFirstColumnXf
    QList<quint16> m_columnXf;
    QList<Sheet> m_sheets;
    QByteArray m_rowRecords;
    QByteArray m_cellRecords;
    int m_blockRows = 0;
    QByteArray m_textRecord;
    bool m_textTableStarted = false;
    quint32 m_textCount = 0;
    QList<TextPlace> m_textPlaces;
    quint32 m_textPlaceStep = 8;
    bool m_failed = false;
};

bool XlsWriter::fail(const QString &text)
{
    if (!m_failed)
        m_error = text;
    m_failed = true;
    return false;
}

bool XlsWriter::write(QIODevice &device, const QByteArray &bytes)
{
    if (m_failed)
        return false;
    if (device.write(bytes) != bytes.size())
        return fail(QStringLiteral("Dosyaya yazılamadı: %1").arg(device.errorString()));
    return true;
}

bool XlsWriter::open(const QString &path, const QList<SheetColumn> &columns)
{
    m_columns = columns;
    if (columns.isEmpty() || columns.size() > 256)
        return fail(QStringLiteral("Aktarılacak sütun sayısı 1 ile 256 arasında olmalı."));
    for (const SheetColumn &column : columns) {
        const QString format = column.numberFormat();
        if (format.isEmpty()) {
            m_columnXf << kDefaultXf;
            continue;
        }
        int index = builtinFormat(format);
        if (index < 0) {
            if (!m_customFormats.contains(format))
                m_customFormats << format;
            index = kFirstCustomFormat + int(m_customFormats.indexOf(format));
        }
        if (!m_xfFormats.contains(quint16(index)))
            m_xfFormats << quint16(index);
        m_columnXf << quint16(kFirstColumnXf + m_xfFormats.indexOf(quint16(index)));
    }

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    if (!m_cells.open() || !m_strings.open())
        return fail(QStringLiteral("Geçici dosya açılamadı: %1").arg(m_cells.errorString()));
    // The text table's counts are filled in when the last text is known.
    m_textRecord = QByteArray(8, 0);
    return beginSheet();
}

bool XlsWriter::beginSheet()
{
    Sheet sheet;
    sheet.offset = m_cells.pos();
    QByteArray head = bof(0x0010);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).width <= 0)
            continue;
        QByteArray data;
        put16(data, quint16(i));
        put16(data, quint16(i));
        put16(data, quint16(std::min(m_columns.at(i).width + 1, 255) * 256));
        put16(data, kDefaultXf);
        put16(data, 0);
        put16(data, 0);
        head += record(kColInfo, data);
    }
    sheet.dimensions = sheet.offset + head.size();
    head += dimensions(0, 0);
    m_sheets << sheet;
    if (!write(m_cells, head))
        return false;
    return writeRow(captionRow(m_columns), true);
}

bool XlsWriter::addRow(const QVariantList &values)
{
    if (m_failed)
        return false;
    if (m_sheets.constLast().rows == kRowsPerSheet && (!endSheet() || !beginSheet()))
        return false;
    return writeRow(values, false);
}

bool XlsWriter::writeRow(const QVariantList &values, bool header)
{
    Sheet &sheet = m_sheets.last();
    const auto row = quint16(sheet.rows);
    int first = -1;
    int last = -1;
    for (int column = 0; column < m_columns.size() && column < values.size(); ++column) {
        const QVariant &value = values.at(column);
        QByteArray data;
        put16(data, row);
        put16(data, quint16(column));
        if (value.typeId() == QMetaType::QString) {
            // An empty text is an empty cell (a text of no characters would trouble readers).
            if (value.toString().isEmpty())
                continue;
            quint32 index = 0;
            if (!addText(value.toString(), &index))
                return false;
            put16(data, header ? kHeaderXf : kDefaultXf);
            put32(data, index);
            m_cellRecords += record(kLabelSst, data);
        } else {
            const std::optional<double> number = sheetCellNumber(value);
            if (!number)
                continue;
            put16(data, m_columnXf.at(column));
            putDouble(data, *number);
            m_cellRecords += record(kNumber, data);
        }
        if (first < 0)
            first = column;
        last = column;
    }
    if (first >= 0) {
        QByteArray data;
        put16(data, row);
        put16(data, quint16(first));
        put16(data, quint16(last + 1));
        put16(data, 0x00FF); // default height
        put16(data, 0);
        put16(data, 0);
        put32(data, 0x000F0100);
        m_rowRecords += record(kRow, data);
    }
    ++sheet.rows;
    return ++m_blockRows < kRowsPerBlock || flushBlock();
}

// Row records of a block come before its cells, as readers look for them there.
bool XlsWriter::flushBlock()
{
    const bool written = write(m_cells, m_rowRecords + m_cellRecords);
    m_rowRecords.clear();
    m_cellRecords.clear();
    m_blockRows = 0;
    return written;
}

bool XlsWriter::endSheet()
{
    if (!flushBlock() || !write(m_cells, window2(m_sheets.size() == 1) + record(kEof, {})))
        return false;
    const Sheet &sheet = m_sheets.constLast();
    const qint64 end = m_cells.pos();
    if (!m_cells.seek(sheet.dimensions) || !write(m_cells, dimensions(quint32(sheet.rows), quint16(m_columns.size())))
        || !m_cells.seek(end))
        return fail(QStringLiteral("Geçici dosyaya yazılamadı: %1").arg(m_cells.errorString()));
    return true;
}

// Adds a text to the table. A text may run on into CONTINUE records, but its length and
// flags stay in one record with at least its first character; a continued part starts
// with its own flags byte.
bool XlsWriter::addText(const QString &text, quint32 *index)
{
    const QString value = text.left(kMaxTextLength);
    const bool wide = !fitsOneByte(value);
    const int charSize = wide ? 2 : 1;
    if (m_textRecord.size() + 3 + charSize > kMaxRecordData && !flushTextRecord())
        return false;
    if (m_textCount % m_textPlaceStep == 0)
        noteTextPlace();
    put16(m_textRecord, quint16(value.size()));
    put8(m_textRecord, wide ? 1 : 0);
    qsizetype done = 0;
    while (done < value.size()) {
        qsizetype room = (kMaxRecordData - m_textRecord.size()) / charSize;
        if (room == 0) {
            if (!flushTextRecord())
                return false;
            put8(m_textRecord, wide ? 1 : 0);
            continue;
        }
        qsizetype count = std::min(room, value.size() - done);
        // A surrogate pair stays in one record.
        if (count > 1 && done + count < value.size() && value.at(done + count - 1).isHighSurrogate())
            --count;
        putChars(m_textRecord, QStringView(value).mid(done, count), wide);
        done += count;
    }
    *index = m_textCount++;
    return true;
}

bool XlsWriter::flushTextRecord()
{
    const bool written = write(m_strings, record(m_textTableStarted ? kContinue : kSst, m_textRecord));
    m_textTableStarted = true;
    m_textRecord.clear();
    return written;
}

// Every m_textPlaceStep-th text's place; when the list doubles past what one EXTSST
// record holds, every other place is dropped and the step doubles.
void XlsWriter::noteTextPlace()
{
    const auto recordOffset = quint16(4 + m_textRecord.size());
    m_textPlaces << TextPlace {quint32(m_strings.pos()) + recordOffset, recordOffset};
    if (m_textPlaces.size() >= 2 * kMaxExtSstBuckets)
        thinTextPlaces();
}

void XlsWriter::thinTextPlaces()
{
    QList<TextPlace> kept;
    for (qsizetype i = 0; i < m_textPlaces.size(); i += 2)
        kept << m_textPlaces.at(i);
    m_textPlaces = kept;
    m_textPlaceStep *= 2;
}

QByteArray XlsWriter::extSst(quint32 tableOffset) const
{
    QByteArray data;
    put16(data, quint16(m_textPlaceStep));
    for (const TextPlace &place : m_textPlaces) {
        put32(data, tableOffset + place.offset);
        put16(data, place.recordOffset);
        put16(data, 0);
    }
    return record(kExtSst, data);
}

QByteArray XlsWriter::workbookRecords() const
{
    QByteArray head = bof(0x0005);
    QByteArray codepage;
    put16(codepage, kUtf16Codepage);
    head += record(kCodepage, codepage);
    head += window1();
    head += record(kDate1904, QByteArray(2, 0));
    for (int i = 0; i < 5; ++i)
        head += font(i == kBoldFont);
    for (int i = 0; i < m_customFormats.size(); ++i) {
        QByteArray data;
        put16(data, quint16(kFirstCustomFormat + i));
        putString(data, m_customFormats.at(i), false);
        head += record(kFormat, data);
    }
    head += xf(0, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        head += xf(0, 0, true, 0xF4);
    head += xf(0, 0, false, 0x00);
    head += xf(kBoldFont, 0, false, 0x08);
    for (quint16 format : m_xfFormats)
        head += xf(0, format, false, 0x04);
    QByteArray normalStyle;
    put16(normalStyle, 0x8000); // built-in style of cell format 0
    put8(normalStyle, 0); // "Normal"
    put8(normalStyle, 0xFF);
    head += record(kStyle, normalStyle);
    return head;
}

bool XlsWriter::finish()
{
    if (m_failed || !endSheet())
        return false;
    if (!m_textRecord.isEmpty() && !flushTextRecord())
        return false;
    // Every text has its own entry: as many entries as references.
    QByteArray counts;
    put32(counts, m_textCount);
    put32(counts, m_textCount);
    if (!m_strings.seek(4) || !write(m_strings, counts) || !m_strings.seek(m_strings.size()))
        return fail(QStringLiteral("Geçici dosyaya yazılamadı: %1").arg(m_strings.errorString()));
    while (m_textPlaces.size() > kMaxExtSstBuckets)
        thinTextPlaces();

    const QByteArray head = workbookRecords();
    qint64 sheetListSize = 0;
    for (int i = 0; i < m_sheets.size(); ++i)
        sheetListSize += 4 + 8 + sheetName(i).size();
    const auto tableOffset = quint32(head.size() + sheetListSize);
    const QByteArray extSstRecord = extSst(tableOffset);
    const qint64 workbookSize = tableOffset + m_strings.size() + extSstRecord.size() + 4;
    QByteArray sheetList;
    for (int i = 0; i < m_sheets.size(); ++i) {
        QByteArray data;
        put32(data, quint32(workbookSize + m_sheets.at(i).offset));
        put8(data, 0); // visible
        put8(data, 0); // worksheet
        putString(data, sheetName(i), true);
        sheetList += record(kBoundSheet, data);
    }
    Q_ASSERT(sheetList.size() == sheetListSize);
    if (!writeContainer(head, sheetList, extSstRecord))
        return false;
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

// The Compound File: a header sector, the workbook stream's sectors, one directory
// sector, then the allocation table (FAT) and, past 109 FAT sectors, the sectors that
// list the further FAT sectors (DIFAT).
bool XlsWriter::writeContainer(const QByteArray &head, const QByteArray &sheetList, const QByteArray &extSstRecord)
{
    const qint64 contentSize
        = head.size() + sheetList.size() + m_strings.size() + extSstRecord.size() + 4 + m_cells.size();
    const qint64 streamSize = std::max(contentSize, kMinStreamSize);
    if (streamSize > 0x7FFFFFFF)
        return fail(QStringLiteral("Çalışma kitabı 2 GB'ı aşıyor."));
    const auto streamSectors = quint32((streamSize + kSectorSize - 1) / kSectorSize);
    const quint32 directorySector = streamSectors;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > kHeaderDifatEntries
            ? (fatSectors - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
            : 0;
        if (quint64(streamSectors) + 1 + fatSectors + difatSectors <= quint64(fatSectors) * kIdsPerSector)
            break;
        ++fatSectors;
    }
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, 0);
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9); // 512-byte sectors
    put16(header, 6); // 64-byte mini sectors
    header += QByteArray(6, 0);
    put32(header, 0);
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);
    put32(header, quint32(kMinStreamSize));
    put32(header, kEndOfChain); // no mini stream
    put32(header, 0);
    put32(header, difatSectors > 0 ? firstDifat : kEndOfChain);
    put32(header, difatSectors);
    for (quint32 i = 0; i < kHeaderDifatEntries; ++i)
        put32(header, i < fatSectors ? firstFat + i : kFreeSector);
    if (!write(m_file, header) || !write(m_file, head) || !write(m_file, sheetList) || !copy(m_strings)
        || !write(m_file, extSstRecord) || !write(m_file, record(kEof, {})) || !copy(m_cells)
        || !write(m_file, QByteArray(qsizetype(streamSectors) * kSectorSize - contentSize, 0)))
        return false;

    // Excel's class identifier for a workbook.
    const QByteArray workbookClass = QByteArray::fromHex("2008020000000000C000000000000046");
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0, workbookClass);
    directory += directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(streamSize));
    directory += directoryEntry({}, 0, kNoStream, 0, 0);
    directory += directoryEntry({}, 0, kNoStream, 0, 0);
    if (!write(m_file, directory))
        return false;

    QByteArray table;
    table.reserve(kSectorSize);
    for (quint32 sector = 0; sector < fatSectors * kIdsPerSector; ++sector) {
        quint32 next = kFreeSector;
        if (sector + 1 < streamSectors)
            next = sector + 1;
        else if (sector + 1 == streamSectors || sector == directorySector)
            next = kEndOfChain;
        else if (sector >= firstFat && sector < firstDifat)
            next = kFatSector;
        else if (sector >= firstDifat && sector < firstDifat + difatSectors)
            next = kDifatSector;
        put32(table, next);
        if (table.size() == kSectorSize) {
            if (!write(m_file, table))
                return false;
            table.clear();
        }
    }
    for (quint32 i = 0; i < difatSectors; ++i) {
        for (quint32 j = 0; j < kIdsPerSector - 1; ++j) {
            const quint32 fat = kHeaderDifatEntries + i * (kIdsPerSector - 1) + j;
            put32(table, fat < fatSectors ? firstFat + fat : kFreeSector);
        }
        put32(table, i + 1 < difatSectors ? firstDifat + i + 1 : kEndOfChain);
        if (!write(m_file, table))
            return false;
        table.clear();
    }
    return true;
}

bool XlsWriter::copy(QFile &from)
{
    if (!from.flush() || !from.seek(0))
        return fail(QStringLiteral("Geçici dosya okunamadı: %1").arg(from.errorString()));
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(64 * 1024);
        if (buffer.isEmpty())
            return fail(QStringLiteral("Geçici dosya okunamadı: %1").arg(from.errorString()));
        if (!write(m_file, buffer))
            return false;
    }
    return true;
}

void XlsWriter::abort()
{
    m_failed = true;
    // The half-written file is the save file's own temporary one; the target is untouched.
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
}

} // namespace

std::unique_ptr<SheetWriter> SheetWriter::createXls()
{
    return std::make_unique<XlsWriter>();
}

} // namespace kasiva
