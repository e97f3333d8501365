#include "spreadsheet_reader.h"

#include "formats.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
// libzip rather than QuaZip: a plain C library with no tie to a Qt version, and the
// reader only needs to take three or four named entries out of the archive.
#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace kasiva {

namespace {

QString fileMessage(const QString &text, const QString &path)
{
    return text.arg(QDir::toNativeSeparators(path));
}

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

struct FreeXlHandle
{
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

struct ZipArchive
{
    zip_t *archive = nullptr;
    ~ZipArchive()
    {
        if (archive)
            zip_discard(archive);
    }

    // The entry's bytes; nullopt when there is no such entry or it cannot be read.
    std::optional<QByteArray> entry(const QString &name) const
    {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
        zip_stat_t stat;
        if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(1) << 30)
            return std::nullopt;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!file)
            return std::nullopt;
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
struct Relationships
{
    QHash<QString, QString> byId;
    QHash<QString, QString> byType;
};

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
        const QString path = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1)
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
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsOf(const QString &part)
{
    const QString folder = folderOf(part);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/")
        + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
}

// The text of a string item (<si>, <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader &reader)
{
    const QString item = reader.name().toString();
    QString text;
    int phonetic = 0;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement()) {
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
            break;   // the first section decides
        } else {
            letters += c.toLower();
        }
    }
    if (letters.contains(QStringLiteral("general")))
        return NumberKind::Number;
    const bool time = letters.contains(u'h') || letters.contains(u's');
    const bool date = letters.contains(u'd') || letters.contains(u'y') || (letters.contains(u'm') && !time);
    if (date && time)
        return NumberKind::DateTime;
    if (date)
        return NumberKind::Date;
    return time ? NumberKind::Time : NumberKind::Number;
}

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

QString serialText(double serial, NumberKind kind, bool date1904)
{
    static const QDate dayZero(1899, 12, 30);
    static const QDate dayZero1904(1904, 1, 1);
    if (kind == NumberKind::Number || serial < 0)
        return SpreadsheetReader::numberText(serial);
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

// "BC12" -> column 55 (1-based); 0 when the reference has no letters.
int referenceColumn(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
    }
    return column;
}

// ---- .csv ----

// Windows-1254 to Unicode: Latin-1 but for 0x80-0x9F and six Turkish letters.
QString fromWindows1254(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = quint8(byte);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0)
            c = high[b - 0x80];
        else if (b == 0xD0)
            c = u'Ğ';
        else if (b == 0xDD)
            c = u'İ';
        else if (b == 0xDE)
            c = u'Ş';
        else if (b == 0xF0)
            c = u'ğ';
        else if (b == 0xFD)
            c = u'ı';
        else if (b == 0xFE)
            c = u'ş';
        text += QChar(c);
    }
    return text;
}

QChar csvSeparator(const QString &text)
{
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

} // namespace

QString SpreadsheetReader::numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == std::trunc(value)) {
        if (std::abs(value) < 9.2e18)
            return QString::number(qint64(value));
        return QString::number(value, 'f', 0);
    }
    // Rounded to 15 significant digits, so that 0.1 + 0.2 reads 0,3 as the sheet shows it.
    const double shown = QString::number(value, 'g', 15).toDouble();
    return QString::number(shown, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

bool SpreadsheetReader::open(const QString &path, QString *error)
{
    m_rows.clear();
    m_columns = 0;
    if (!QFileInfo::exists(path))
        return failWith(error, fileMessage(QStringLiteral("Dosya bulunamadı: %1"), path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, fileMessage(QStringLiteral("Dosya açılamadı: %1\n"), path) + file.errorString());
    const QByteArray magic = file.read(8);
    file.close();
    bool read = false;
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        read = readXls(path, error);
    else if (magic.startsWith(QByteArrayLiteral("PK\x03\x04")))
        read = readXlsx(path, error);
    else if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
             || path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        read = readCsv(path, error);
    else
        return failWith(
            error, fileMessage(QStringLiteral("Dosya bir Excel çalışma kitabı ya da CSV dosyası değil: %1"), path));
    if (!read) {
        m_rows.clear();
        return false;
    }
    trim();
    return true;
}

QString SpreadsheetReader::cell(int row, int column) const
{
    if (row < 1 || row > m_rows.size())
        return {};
    return m_rows.at(row - 1).value(column - 1);
}

void SpreadsheetReader::setCell(int row, int column, const QString &text)
{
    if (text.isEmpty() || row < 1 || column < 1)
        return;
    while (m_rows.size() < row)
        m_rows.append(QStringList());
    QStringList &cells = m_rows[row - 1];
    while (cells.size() < column)
        cells.append(QString());
    cells[column - 1] = text;
}

// Drops empty rows at the end and counts the columns in use.
void SpreadsheetReader::trim()
{
    m_columns = 0;
    for (QStringList &cells : m_rows) {
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        m_columns = std::max(m_columns, int(cells.size()));
    }
    while (!m_rows.isEmpty() && m_rows.constLast().isEmpty())
        m_rows.removeLast();
}

bool SpreadsheetReader::readXls(const QString &path, QString *error)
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
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        return failWith(error, unreadable);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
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
            default:
                break;
            }
            setCell(int(row) + 1, int(column) + 1, text);
        }
    }
    return true;
}

bool SpreadsheetReader::readXlsx(const QString &path, QString *error)
{
    const QString unreadable = fileMessage(QStringLiteral("Çalışma kitabı okunamadı: %1"), path);
    ZipArchive zip;
    int zipError = 0;
    zip.archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!zip.archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, zipError);
        const QString reason = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        return failWith(error, unreadable + QStringLiteral("\n(") + reason + u')');
    }

    // The package names its workbook part; the workbook names its sheets in tab order.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const auto rels = zip.entry(QStringLiteral("_rels/.rels")))
        workbookPart = readRelationships(*rels, {}).byType.value(QStringLiteral("officeDocument"), workbookPart);
    const std::optional<QByteArray> workbook = zip.entry(workbookPart);
    const std::optional<QByteArray> workbookRels = zip.entry(relationshipsOf(workbookPart));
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
            date1904 = value == u"1" || value == u"true";
        } else if (reader.name() == u"sheet" && firstSheetId.isEmpty()) {
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    firstSheetId = attribute.value().toString();
            }
        }
    }
    const std::optional<QByteArray> sheet = zip.entry(parts.byId.value(firstSheetId));
    if (firstSheetId.isEmpty() || !sheet)
        return failWith(error, fileMessage(QStringLiteral("Çalışma kitabında sayfa yok: %1"), path));

    QStringList strings;
    if (const auto xml = zip.entry(parts.byType.value(QStringLiteral("sharedStrings"))))
        strings = readSharedStrings(*xml);
    QList<NumberKind> cellFormats;
    if (const auto xml = zip.entry(parts.byType.value(QStringLiteral("styles"))))
        cellFormats = readCellFormats(*xml);

    QXmlStreamReader cells(*sheet);
    int row = 0;
    int column = 0;
    while (!cells.atEnd()) {
        if (cells.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (cells.name() == u"row") {
            const auto number = cells.attributes().value(QLatin1String("r"));
            row = number.isEmpty() ? row + 1 : number.toInt();
            column = 0;
            continue;
        }
        if (cells.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = cells.attributes();
        const int referenced = referenceColumn(attributes.value(QLatin1String("r")));
        column = referenced > 0 ? referenced : column + 1;
        const QString type = attributes.value(QLatin1String("t")).toString();
        const NumberKind kind = cellFormats.value(attributes.value(QLatin1String("s")).toInt(), NumberKind::Number);
        QString value;
        QString inlineText;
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
            const int index = value.toInt(&ok);
            if (ok && index >= 0 && index < strings.size())
                text = strings.at(index);
        } else if (type == u"inlineStr") {
            text = inlineText;
        } else if (type == u"d") {
            const QDateTime when = QDateTime::fromString(value, Qt::ISODate);
            text = !when.isValid() ? value
                   : when.time() == QTime(0, 0) ? formats::dateText(when.date())
                                                : dateTimeText(when.date(), when.time());
        } else if (type == u"str" || type == u"b" || type == u"e") {
            text = value;
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            text = ok ? serialText(number, kind, date1904) : value;
        }
        setCell(row, column, text);
    }
    if (cells.hasError())
        return failWith(error, unreadable + QStringLiteral("\n(") + cells.errorString() + u')');
    return true;
}

bool SpreadsheetReader::readCsv(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, fileMessage(QStringLiteral("Dosya açılamadı: %1\n"), path) + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failWith(error, fileMessage(QStringLiteral("Dosya okunamadı: %1\n"), path) + file.errorString());
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromWindows1254(bytes);

    const QChar separator = csvSeparator(text);
    int row = 1;
    int column = 1;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    bool rowHasContent = false;
    const auto endField = [&] {
        setCell(row, column, field);
        field.clear();
        fieldStarted = false;
        ++column;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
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
            endField();
            rowHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            ++row;
            column = 1;
            rowHasContent = false;
        } else {
            field += c;
            fieldStarted = true;
            rowHasContent = true;
        }
    }
    if (rowHasContent)
        endField();
    return true;
}

} // namespace kasiva
