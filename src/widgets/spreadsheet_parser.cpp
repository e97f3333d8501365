/*
 * Reads the first worksheet of an .xls, an .xlsx or a CSV/text file into SheetCells as text, keyed
 * by 1-based row and column. parseFile picks the reader by the file's first eight bytes, or by its
 * extension when neither workbook signature matches. The .xls reader uses FreeXL; the .xlsx reader
 * takes the relationship, workbook, sheet, shared-string and style entries out of the archive with
 * libzip and parses them with QXmlStreamReader; the CSV reader guesses its separator and encoding.
 * Every cell goes through a Builder that enforces the format's row, column and text-length limits.
 * Any failure sets the error text and leaves the sheet empty.
 */
#include "spreadsheet_parser.h"

#include "formats.h"
#include "win1254.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
// libzip rather than QuaZip: a plain C library with no tie to a Qt version, and the
// reader only needs to take three or four named entries out of the archive.
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kasiva::spreadsheet {

namespace {

// Puts the path, with the platform's separators, into %1 of the text.
QString fileMessage(const QString &text, const QString &path)
{
    return text.arg(QDir::toNativeSeparators(path));
}

// error may be null. The result is always false, so a reader can return failWith(...) directly.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString dateTimeText(const QDate &date, const QTime &time)
{
    return formats::dateText(date) + u' ' + formats::timeText(time);
}

// ---- .xls ----

struct FreeXlHandle {
    // Closes the workbook on every way out of readXls, the early error returns included.
    const void *handle = nullptr;
    ~FreeXlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// FreeXL gives dates as "2024-12-31", "2024-12-31 23:59:59" and "23:59:59".
QString freeXlDateText(const char *text, unsigned char type)
{
    // Time cells are returned as FreeXL wrote them. A date whose first ten characters are no ISO
    // date is also returned as written. For a date and time, the characters from index 11 are read
    // as HH:mm:ss.
    const QString value = QString::fromUtf8(text);
    if (type == FREEXL_CELL_TIME)
        return value;
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    if (!date.isValid())
        return value;
    if (type == FREEXL_CELL_DATE)
        return formats::dateText(date);
    return dateTimeText(date, QTime::fromString(value.mid(11), QStringLiteral("HH:mm:ss")));
}

// ---- .xlsx ----

// What one entry of the archive may inflate to. Real sheets compress ten to thirty times;
// a deflate bomb a thousand times: the ratio is only looked at beyond a megabyte.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t(256) << 20;
// With these caps, an entry that states 10 MB inflated from 40 KB has a ratio of 10485760 / 40960
// = 256, which is over 200, so it is refused. An entry of 900 KB is never ratio-checked, and any
// entry over 256 MB is refused.
constexpr zip_uint64_t kRatioCheckedFrom = zip_uint64_t(1) << 20;
constexpr zip_uint64_t kMaxEntryRatio = 200;

// The archive is opened read-only and let go with zip_discard. refused is kept across calls, so
// readXlsx can ask for several entries and check once afterwards.
struct ZipArchive {
    zip_t *archive = nullptr;
    // Why an entry was refused; empty while none was.
    QString refused;
    ~ZipArchive()
    {
        if (archive)
            zip_discard(archive);
    }

    // The entry's bytes; nullopt when there is no such entry, it cannot be read or it would
    // inflate beyond the caps above (then with the reason in refused). No more than the
    // size the archive states is ever read, so an entry that lies about it cannot run on.
    std::optional<QByteArray> entry(const QString &name)
    {
        // Names are matched without regard to case.
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
        zip_stat_t stat;
        // Both sizes must be known, because the caps below are judged on them before anything is
        // inflated.
        if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_COMP_SIZE))
            return std::nullopt;
        const bool tooBig = stat.size > kMaxEntryBytes;
        const bool bomb
            = stat.size > kRatioCheckedFrom && stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > kMaxEntryRatio;
        if (tooBig || bomb) {
            refused = QStringLiteral("%1 bölümü açıldığında %2 MB tutuyor (sıkıştırılmışı %3 KB); en çok %4 MB "
                                     "ve sıkıştırılmışının %5 katı olabilir")
                          .arg(name)
                          .arg(stat.size >> 20)
                          .arg(stat.comp_size >> 10)
                          .arg(kMaxEntryBytes >> 20)
                          .arg(kMaxEntryRatio);
            return std::nullopt;
        }
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!file)
            return std::nullopt;
        // The buffer has exactly the stated size, and a short read is treated as a failure, so no
        // partly filled buffer is returned.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size))
            return std::nullopt;
        return bytes;
    }
};

// The targets of a part's relationships by their identifiers and, for the types looked
// for, by type ("sharedStrings", "styles", "officeDocument"), as archive paths.
struct Relationships {
    QHash<QString, QString> byId;
    QHash<QString, QString> byType;
};

// External targets are skipped. The type key is the last segment of the Type URI. A later
// relationship with the same id or type replaces an earlier one.
Relationships readRelationships(const QByteArray &xml, const QString &baseFolder)
{
    Relationships result;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString target = attributes.value(QLatin1String("Target")).toString();
        // Targets are relative to the part's folder, or to the package when they start with "/".
        const QString path = QDir::cleanPath(target.startsWith(u'/')    ? target.mid(1)
                                                 : baseFolder.isEmpty() ? target
                                                                        : baseFolder + u'/' + target);
        const QString type = attributes.value(QLatin1String("Type")).toString();
        result.byId.insert(attributes.value(QLatin1String("Id")).toString(), path);
        result.byType.insert(type.mid(type.lastIndexOf(u'/') + 1), path);
    }
    return result;
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // "xl/workbook.xml" gives "xl"; a part with no slash lies at the package root and gives an
    // empty folder.
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsOf(const QString &part)
{
    const QString folder = folderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; "workbook.xml" gives
    // "_rels/workbook.xml.rels".
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/")
        + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
}

// The text of a string item (<si>, <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader &reader)
{
    // The reader must stand on the item's start element. Its name is kept so that the loop ends at
    // the matching end element. The <t> texts of all runs are joined in order.
    const QString item = reader.name().toString();
    QString text;
    int phonetic = 0;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement()) {
            // The counter skips <t> elements nested anywhere inside phonetic runs.
            if (reader.name() == u"rPh")
                ++phonetic;
            else if (reader.name() == u"t" && phonetic == 0)
                text += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.name() == u"rPh")
                --phonetic;
            else if (reader.name() == item)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // A string's position in the list is the index that cells of type "s" give in their <v>.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
            strings << readStringItem(reader);
    }
    return strings;
}

enum class NumberKind { Number, Date, DateTime, Time };

// What a number format shows: letters of dates and times outside quoted text, escaped
// characters and [colour] / [$-locale] parts.
NumberKind formatKind(const QString &code)
{
    // Examples: "dd.mm.yyyy hh:mm" leaves d, y and h, so DateTime. In "[Red]0.00" the bracketed
    // part is skipped, so Number. "mm:ss" has s, so Time. The character after \, _ or * is
    // skipped.
    QString letters;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u';') {
            break; // the first section decides
        } else {
            letters += c.toLower();
        }
    }
    if (letters.contains(QStringLiteral("general")))
        return NumberKind::Number;
    const bool time = letters.contains(u'h') || letters.contains(u's');
    // An "m" counts as a date only when no hour or second is present, because next to them it
    // reads as minutes.
    const bool date = letters.contains(u'd') || letters.contains(u'y') || (letters.contains(u'm') && !time);
    if (date && time)
        return NumberKind::DateTime;
    if (date)
        return NumberKind::Date;
    return time ? NumberKind::Time : NumberKind::Number;
}

// Used for format ids that the styles part does not define. Any id outside these ranges reads as a
// plain number.
NumberKind builtinFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if (id == 22)
        return NumberKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Number;
}

// The kind of number each cell format (the s attribute of a cell) shows.
QList<NumberKind> readCellFormats(const QByteArray &xml)
{
    QHash<int, QString> codes;
    QList<int> formatIds;
    QXmlStreamReader reader(xml);
    bool inCellFormats = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // numFmt codes are collected wherever they appear, but an xf counts only inside cellXfs,
        // so its position in the list matches a cell's s attribute.
        if (reader.isStartElement()) {
            if (reader.name() == u"numFmt")
                codes.insert(reader.attributes().value(QLatin1String("numFmtId")).toInt(),
                             reader.attributes().value(QLatin1String("formatCode")).toString());
            else if (reader.name() == u"cellXfs")
                inCellFormats = true;
            else if (inCellFormats && reader.name() == u"xf")
                formatIds << reader.attributes().value(QLatin1String("numFmtId")).toInt();
        } else if (reader.isEndElement() && reader.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    QList<NumberKind> kinds;
    for (int id : std::as_const(formatIds))
        kinds << (codes.contains(id) ? formatKind(codes.value(id)) : builtinFormatKind(id));
    return kinds;
}

// The last day a spreadsheet date can be: 31.12.9999.
constexpr double kLastSerialDay = 2958465;

// A serial of 1.5 as DateTime reads one day after day zero, at 12:00:00. A fraction that rounds up
// to 86400 seconds carries over into the next day, with time 00:00:00.
QString serialText(double serial, NumberKind kind, bool date1904)
{
    static const QDate dayZero(1899, 12, 30);
    static const QDate dayZero1904(1904, 1, 1);
    // A serial no date can have (negative, past year 9999, not a number) reads as the number.
    if (kind == NumberKind::Number || !(serial >= 0 && serial < kLastSerialDay + 1))
        return numberText(serial);
    const double days = std::floor(serial);
    const auto seconds = qint64(std::llround((serial - days) * 86400.0));
    const QDate date = (date1904 ? dayZero1904 : dayZero).addDays(qint64(days) + seconds / 86400);
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    switch (kind) {
    case NumberKind::Date:
        return formats::dateText(date);
    case NumberKind::Time:
        return formats::timeText(time);
    default:
        return dateTimeText(date, time);
    }
}

// A cell reference ("BC12") split into its column letters and row digits.
struct Reference {
    QStringView letters;
    QStringView digits;
};

Reference splitReference(QStringView reference)
{
    // Only the letters A to Z count, in either case: "BC12" splits into "BC" and "12", and "12"
    // into "" and "12".
    qsizetype letters = 0;
    while (letters < reference.size() && reference.at(letters).toUpper() >= u'A'
           && reference.at(letters).toUpper() <= u'Z')
        ++letters;
    return {reference.left(letters), reference.mid(letters)};
}

// "BC" -> 55 (column A = 1); any column past the limit reads as limit + 1, so that no
// number of letters can overflow.
int columnNumber(QStringView letters, int limit)
{
    int column = 0;
    for (QChar c : letters) {
        // "BC": B gives 2, then C gives 2 × 26 + 3 = 55. The limit is checked after every letter,
        // so a long run of letters cannot overflow. No letters give 0.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
        if (column > limit)
            return limit + 1;
    }
    return column;
}

// "12" -> 12; 0 for a text that is no row number, limit + 1 for one past the limit.
int rowNumber(QStringView digits, int limit)
{
    // A row of 0, like limit + 1, lies outside the sheet, so put refuses such a cell.
    if (digits.isEmpty())
        return 0;
    int row = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        row = row * 10 + (c.unicode() - u'0');
        if (row > limit)
            return limit + 1;
    }
    return row;
}

// Collects the cells, refusing those past the format's limits.
class Builder {
public:
    // Neither the sheet nor the error text is owned. Both must outlive the Builder.
    Builder(SheetCells *sheet, SheetLimits limits, const QString &path, QString *error)
        : m_sheet(sheet)
        , m_limits(limits)
        , m_path(path)
        , m_error(error)
    {
    }

    // False, with the message set, when the cell lies outside the sheet or its text is
    // longer than a cell holds. The texts are the row and column as the file wrote them.
    bool put(int row, int column, const QString &text, QStringView rowText = {}, QStringView columnText = {})
    {
        // An empty cell is dropped before any bounds check, so an empty cell past the limits is no
        // error.
        if (text.isEmpty())
            return true;
        // Callers clamp counted positions to limit + 1 so that they reach this refusal instead of
        // growing without bound.
        if (row < 1 || row > m_limits.rows || column < 1 || column > m_limits.columns) {
            return failWith(m_error,
                            fileMessage(QStringLiteral("Çalışma kitabı okunamadı: %1"), m_path)
                                + QStringLiteral("\n(hücre sayfanın sınırları dışında: satır %1, sütun %2; "
                                                 "bir sayfa en çok %3 satır ve %4 sütun olabilir)")
                                      .arg(shown(rowText, row), shown(columnText, column))
                                      .arg(m_limits.rows)
                                      .arg(m_limits.columns));
        }
        if (text.size() > kMaxCellText)
            return failWith(m_error,
                            fileMessage(QStringLiteral("Çalışma kitabı okunamadı: %1"), m_path)
                                + QStringLiteral("\n(hücre çok uzun: satır %1, sütun %2; bir hücre en çok %3 "
                                                 "karakter olabilir)")
                                      .arg(row)
                                      .arg(column)
                                      .arg(kMaxCellText));
        m_sheet->set(row, column, text);
        return true;
    }

    SheetLimits limits() const { return m_limits; }

private:
    // The file's own text of a row or column, cut short, or the number read.
    static QString shown(QStringView text, int number)
    {
        // Without the file's own text the number that was read is shown. Longer texts are cut to
        // 20 characters and an ellipsis.
        if (text.isEmpty())
            return QString::number(number);
        return text.size() > 20 ? text.left(20).toString() + u'…' : text.toString();
    }

    SheetCells *m_sheet;
    SheetLimits m_limits;
    QString m_path;
    QString *m_error;
};

// ---- .csv ----

// Windows-1254 to Unicode, as Turkish Excel saves CSV.
QString fromWindows1254(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    // Each byte becomes one character through win1254Harfi, so the text has exactly as many
    // characters as the file has bytes.
    for (char byte : bytes)
        text += QChar(win1254Harfi(quint8(byte)));
    return text;
}

QChar csvSeparator(const QString &text)
{
    // Only the first line, outside quotes, is counted. "a,b;c" has one of each, and a tie or a
    // line with neither yields ';'.
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
    }
    return commas > semicolons ? u',' : u';';
}

bool readXls(const QString &path, SheetCells *sheet, QString *error)
{
    const QString unreadable = fileMessage(QStringLiteral("Çalışma kitabı okunamadı: %1"), path);
    FreeXlHandle book;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &book.handle);
    if (opened != FREEXL_OK || !book.handle)
        return failWith(error, unreadable + QStringLiteral("\n(FreeXL hata kodu %1)").arg(opened));
    unsigned int value = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return failWith(error, fileMessage(QStringLiteral("Şifreli çalışma kitabı okunamaz: %1"), path));
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        return failWith(error, fileMessage(QStringLiteral("Çalışma kitabında sayfa yok: %1"), path));
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Only the first worksheet is selected and read.
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        return failWith(error, unreadable);
    Builder cells(sheet, kXlsLimits, path, error);
    // A sheet said to be larger than the format allows is refused before its cells are asked for.
    if (rows > unsigned(kXlsLimits.rows) || columns > kXlsLimits.columns)
        return cells.put(int(std::min<unsigned>(rows, kXlsLimits.rows + 1)), int(columns), QStringLiteral("?"),
                         QString::number(rows), QString::number(columns));
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            // One unreadable cell fails the whole read.
            if (freexl_get_cell_value(book.handle, row, column, &cell) != FREEXL_OK)
                return failWith(error, unreadable);
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = freeXlDateText(cell.value.text_value, cell.type);
                break;
            // Other cell types, blank ones among them, leave the text empty, and put skips it.
            default:
                break;
            }
            // FreeXL counts from 0; the sheet counts from 1.
            if (!cells.put(int(row) + 1, int(column) + 1, text))
                return false;
        }
    }
    return true;
}

bool readXlsx(const QString &path, SheetCells *sheet, QString *error)
{
    const QString unreadable = fileMessage(QStringLiteral("Çalışma kitabı okunamadı: %1"), path);
    ZipArchive zip;
    int zipError = 0;
    // On failure the archive is null and zipError holds the code, which is turned into libzip's
    // own text.
    zip.archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!zip.archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, zipError);
        const QString reason = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        return failWith(error, unreadable + QStringLiteral("\n(") + reason + u')');
    }
    // A refused entry also comes back as nullopt, so refused is checked before any part is
    // reported missing.
    const auto refused = [&] { return failWith(error, unreadable + QStringLiteral("\n(") + zip.refused + u')'); };

    // The package names its workbook part; the workbook names its sheets in tab order.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // The package's relationships may name the workbook part. Without them, or without an
    // officeDocument entry, the usual path is kept.
    if (const auto rels = zip.entry(QStringLiteral("_rels/.rels")))
        workbookPart = readRelationships(*rels, {}).byType.value(QStringLiteral("officeDocument"), workbookPart);
    const std::optional<QByteArray> workbook = zip.entry(workbookPart);
    const std::optional<QByteArray> workbookRels = zip.entry(relationshipsOf(workbookPart));
    if (!zip.refused.isEmpty())
        return refused();
    if (!workbook || !workbookRels)
        return failWith(error, unreadable + QStringLiteral("\n(çalışma kitabı bölümü yok)"));
    const Relationships parts = readRelationships(*workbookRels, folderOf(workbookPart));

    QString firstSheetId;
    bool date1904 = false;
    QXmlStreamReader reader(*workbook);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"workbookPr") {
            const auto value = reader.attributes().value(QLatin1String("date1904"));
            // When set, serials count from the 1904 day zero in serialText.
            date1904 = value == u"1" || value == u"true";
        } else if (reader.name() == u"sheet" && firstSheetId.isEmpty()) {
            // The sheet's relationship id is its id attribute in any namespace. Only the first
            // sheet in document order is used.
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    firstSheetId = attribute.value().toString();
            }
        }
    }
    const std::optional<QByteArray> sheetXml = zip.entry(parts.byId.value(firstSheetId));
    if (!zip.refused.isEmpty())
        return refused();
    // A missing id and a missing sheet entry are both reported as no sheet.
    if (firstSheetId.isEmpty() || !sheetXml)
        return failWith(error, fileMessage(QStringLiteral("Çalışma kitabında sayfa yok: %1"), path));

    QStringList strings;
    // Shared strings and styles are optional. Without them, cells of type "s" stay empty and every
    // number reads as a plain number.
    if (const auto xml = zip.entry(parts.byType.value(QStringLiteral("sharedStrings"))))
        strings = readSharedStrings(*xml);
    QList<NumberKind> cellFormats;
    if (const auto xml = zip.entry(parts.byType.value(QStringLiteral("styles"))))
        cellFormats = readCellFormats(*xml);
    if (!zip.refused.isEmpty())
        return refused();

    Builder builder(sheet, kXlsxLimits, path, error);
    const SheetLimits limits = builder.limits();
    QXmlStreamReader cells(*sheetXml);
    int row = 0;
    QStringView rowText;
    QString rowAttribute;
    int column = 0;
    while (!cells.atEnd()) {
        if (cells.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (cells.name() == u"row") {
            rowAttribute = cells.attributes().value(QLatin1String("r")).toString();
            rowText = rowAttribute;
            // A row with no r attribute follows the previous one, clamped to limit + 1 so that it
            // cannot overflow and put refuses it.
            row = rowAttribute.isEmpty() ? std::min(row + 1, limits.rows + 1) : rowNumber(rowAttribute, limits.rows);
            column = 0;
            continue;
        }
        if (cells.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = cells.attributes();
        // A cell's own reference, where it has one, places it; else it follows the one before.
        const QString reference = attributes.value(QLatin1String("r")).toString();
        const Reference parts = splitReference(reference);
        // Digits in the cell's reference override the row; without them, the cell takes the row of
        // the enclosing element.
        const int cellRow = parts.digits.isEmpty() ? row : rowNumber(parts.digits, limits.rows);
        const QStringView cellRowText = parts.digits.isEmpty() ? rowText : parts.digits;
        // A reference without letters places the cell in the column after the previous cell,
        // clamped like the row.
        column = parts.letters.isEmpty() ? std::min(column + 1, limits.columns + 1)
                                         : columnNumber(parts.letters, limits.columns);
        const QString type = attributes.value(QLatin1String("t")).toString();
        // A missing s attribute reads as 0 and takes the kind of the first cell format. An index
        // with no format reads as Number.
        const NumberKind kind = cellFormats.value(attributes.value(QLatin1String("s")).toInt(), NumberKind::Number);
        QString value;
        QString inlineText;
        // Only <v> and <is> are kept. Every other child, a formula among them, is skipped, so a
        // formula cell shows its cached value.
        while (cells.readNext() != QXmlStreamReader::Invalid && !cells.atEnd()) {
            if (cells.isEndElement() && cells.name() == u"c")
                break;
            if (!cells.isStartElement())
                continue;
            if (cells.name() == u"v")
                value = cells.readElementText();
            else if (cells.name() == u"is")
                inlineText = readStringItem(cells);
            else
                cells.skipCurrentElement();
        }
        QString text;
        if (type == u"s") {
            bool ok = false;
            // A shared-string index that is not a number or lies outside the list leaves the cell
            // empty.
            const int index = value.toInt(&ok);
            if (ok && index >= 0 && index < strings.size())
                text = strings.at(index);
        } else if (type == u"inlineStr") {
            text = inlineText;
        } else if (type == u"d") {
            const QDateTime when = QDateTime::fromString(value, Qt::ISODate);
            // An ISO date-time at midnight shows as a date only. An unparsable one stays as
            // written.
            text = !when.isValid()           ? value
                : when.time() == QTime(0, 0) ? formats::dateText(when.date())
                                             : dateTimeText(when.date(), when.time());
        } else if (type == u"str" || type == u"b" || type == u"e") {
            // Formula strings, booleans and errors are kept as the file wrote them.
            text = value;
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A value that is no number is kept as written.
            text = ok ? serialText(number, kind, date1904) : value;
        }
        if (!builder.put(cellRow, column, text, cellRowText, parts.letters))
            return false;
    }
    // An XML error fails the read even after cells were put. parseFile then empties the sheet.
    if (cells.hasError())
        return failWith(error, unreadable + QStringLiteral("\n(") + cells.errorString() + u')');
    return true;
}

bool readCsv(const QString &path, SheetCells *sheet, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, fileMessage(QStringLiteral("Dosya açılamadı: %1\n"), path) + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failWith(error, fileMessage(QStringLiteral("Dosya okunamadı: %1\n"), path) + file.errorString());
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // If any byte sequence is invalid UTF-8, the whole file is read again as Windows-1254.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromWindows1254(bytes);
    bytes.clear();

    // CSV files are held to the .xlsx limits.
    Builder cells(sheet, kXlsxLimits, path, error);
    const QChar separator = csvSeparator(text);
    int row = 1;
    int column = 1;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    bool rowHasContent = false;
    // The column advances even past the limit, clamped to limit + 1, so a later non-empty field
    // there is refused by put.
    const auto endField = [&] {
        const bool kept = cells.put(row, column, field);
        field.clear();
        fieldStarted = false;
        column = std::min(column + 1, cells.limits().columns + 1);
        return kept;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes gives one quote. A single quote only ends quoting, and
            // what follows is added to the same field: "ab"c reads abc.
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == u'"' && !fieldStarted) {
            // Only a quote that opens a field quotes it; one further in (5" Tabak) is text.
            quoted = true;
            fieldStarted = true;
            rowHasContent = true;
        } else if (c == separator) {
            if (!endField())
                return false;
            rowHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one line break, and so does a lone CR. Breaks inside quotes stay in
            // the field.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            if (!endField())
                return false;
            row = std::min(row + 1, cells.limits().rows + 1);
            column = 1;
            rowHasContent = false;
        } else {
            field += c;
            fieldStarted = true;
            rowHasContent = true;
        }
        // A field longer than a cell holds is refused as it grows, not once it has eaten the file.
        if (field.size() > kMaxCellText && !cells.put(row, column, field))
            return false;
    }
    // A last line without a line break still ends its field. A file that ends with a break adds no
    // further row.
    if (rowHasContent)
        return endField();
    return true;
}

} // namespace

void SheetCells::set(int row, int column, const QString &text)
{
    // Empty texts are not stored. m_rows and m_columns grow to the largest row and column that
    // were given text.
    if (text.isEmpty())
        return;
    m_cells.insert(key(row, column), text);
    m_rows = std::max(m_rows, row);
    m_columns = std::max(m_columns, column);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == std::trunc(value)) {
        // Whole numbers print without decimals. Below 9.2e18 they fit a qint64; larger ones are
        // printed in fixed notation with no decimals.
        if (std::abs(value) < 9.2e18)
            return QString::number(qint64(value));
        return QString::number(value, 'f', 0);
    }
    // Rounded to 15 significant digits, so that 0.1 + 0.2 reads 0,3 as the sheet shows it.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // The text uses a decimal comma and no grouping: 1234.5 gives "1234,5".
    return QString::number(shown, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

bool parseFile(const QString &path, SheetCells *sheet, QString *error)
{
    *sheet = SheetCells();
    if (!QFileInfo::exists(path))
        return failWith(error, fileMessage(QStringLiteral("Dosya bulunamadı: %1"), path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, fileMessage(QStringLiteral("Dosya açılamadı: %1\n"), path) + file.errorString());
    // Only the first eight bytes are read; the signature decides the reader ahead of the
    // extension.
    const QByteArray magic = file.read(8);
    file.close();
    bool read = false;
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        read = readXls(path, sheet, error);
    else if (magic.startsWith(QByteArrayLiteral("PK\x03\x04")))
        read = readXlsx(path, sheet, error);
    else if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
             || path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        read = readCsv(path, sheet, error);
    else
        return failWith(
            error, fileMessage(QStringLiteral("Dosya bir Excel çalışma kitabı ya da CSV dosyası değil: %1"), path));
    // Cells put before a failure are discarded, so callers never see a partly read sheet.
    if (!read)
        *sheet = SheetCells();
    return read;
}

} // namespace kasiva::spreadsheet
