/*
 * Turns a sheet's cells, or an error message, into bytes and back. The bytes start with "KTO1". An
 * error is then 'E' and one message. Cells are a run of 'C' records, each a row, a column and a
 * text, in ascending key order, closed by 'Z' and the cell count. Every number is a little-endian
 * 32-bit value, and every text is its UTF-8 byte length followed by its bytes. decode walks the
 * bytes with a Cursor; on any mismatch it empties the sheet, puts a reason in *text and returns
 * Garbage.
 */
#include "spreadsheet_wire.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace kasiva::spreadsheet::wire {

namespace {

const QByteArray kMagic = QByteArrayLiteral("KTO1");

void appendNumber(QByteArray &bytes, quint32 number)
{
    const quint32 little = qToLittleEndian(number);
    // The bytes go out in little-endian order whatever the host's order, so Cursor::number reads
    // back the same value.
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

void appendText(QByteArray &bytes, const QByteArray &text)
{
    appendNumber(bytes, quint32(text.size()));
    bytes.append(text);
}

// Reads the bytes front to back; every read is checked against what is left.
class Cursor {
public:
    explicit Cursor(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_at == m_bytes.size(); }
    // Clamped, so skipping past the data leaves the cursor at the end rather than beyond it.
    void skip(qsizetype count) { m_at = std::min(m_at + count, m_bytes.size()); }
    bool tag(char *value)
    {
        if (atEnd())
            return false;
        *value = m_bytes.at(m_at++);
        return true;
    }
    bool number(quint32 *value)
    {
        // With fewer than four bytes left, nothing is read and the cursor does not move.
        if (m_bytes.size() - m_at < qsizetype(sizeof(quint32)))
            return false;
        *value = qFromLittleEndian<quint32>(m_bytes.constData() + m_at);
        m_at += sizeof(quint32);
        return true;
    }
    // A UTF-8 text of at most maxBytes bytes.
    bool text(qsizetype maxBytes, QString *value)
    {
        quint32 length = 0;
        // The stated length is checked against maxBytes and the bytes left before decoding, so a
        // length of 4000000000 fails at once.
        if (!number(&length) || length > maxBytes || m_bytes.size() - m_at < qsizetype(length))
            return false;
        // A leading byte-order mark is part of the text, as the reader sent it.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        *value = utf8.decode(QByteArrayView(m_bytes).sliced(m_at, length));
        m_at += length;
        // The cursor has already moved past invalid UTF-8, but decode then gives up on the whole
        // reply.
        return !utf8.hasError();
    }

private:
    // Held by reference, so the array must outlive the cursor.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

Decoded garbage(SheetCells *sheet, QString *text, const QString &what)
{
    *sheet = SheetCells();
    *text = what;
    return Decoded::Garbage;
}

} // namespace

QByteArray encodeCells(const SheetCells &sheet)
{
    // A key keeps the row in its high 32 bits, so sorting orders cells by row, then column, which
    // is the order decode demands.
    std::vector<quint64> keys(sheet.all().keyBegin(), sheet.all().keyEnd());
    std::sort(keys.begin(), keys.end());
    QByteArray bytes = kMagic;
    for (quint64 key : keys) {
        bytes.append('C');
        appendNumber(bytes, quint32(SheetCells::rowOf(key)));
        appendNumber(bytes, quint32(SheetCells::columnOf(key)));
        appendText(bytes, sheet.all().value(key).toUtf8());
    }
    bytes.append('Z');
    appendNumber(bytes, quint32(keys.size()));
    return bytes;
}

QByteArray encodeError(const QString &message)
{
    QByteArray text = message.toUtf8();
    if (text.size() > kMaxMessageBytes) {
        // Cut on a character's first byte, so the message stays UTF-8.
        qsizetype end = kMaxMessageBytes;
        // Continuation bytes have top bits 10; stepping back over them lands on a lead byte, so a
        // character split by the cut is dropped whole.
        while (end > 0 && (quint8(text.at(end)) & 0xC0) == 0x80)
            --end;
        text.truncate(end);
    }
    QByteArray bytes = kMagic;
    bytes.append('E');
    appendText(bytes, text);
    return bytes;
}

Decoded decode(const QByteArray &bytes, SheetCells *sheet, QString *text)
{
    *sheet = SheetCells();
    if (!bytes.startsWith(kMagic))
        return garbage(sheet, text, QStringLiteral("yanıtın başı tanınmıyor"));
    Cursor cursor(bytes);
    cursor.skip(kMagic.size());
    char tag = 0;
    if (!cursor.tag(&tag))
        return garbage(sheet, text, QStringLiteral("yanıt eksik"));
    if (tag == 'E') {
        // An empty message, or bytes after it, make the reply garbage.
        if (!cursor.text(kMaxMessageBytes, text) || text->isEmpty() || !cursor.atEnd())
            return garbage(sheet, text, QStringLiteral("hata iletisi bozuk"));
        return Decoded::Error;
    }
    // Each cell lies within the largest sheet any format has and comes after the one before,
    // so none comes twice.
    quint64 previous = 0;
    quint32 count = 0;
    while (tag == 'C') {
        quint32 row = 0;
        quint32 column = 0;
        QString value;
        // One UTF-16 unit takes at most three UTF-8 bytes, so kMaxCellText units fit in three
        // times as many bytes.
        if (!cursor.number(&row) || !cursor.number(&column) || !cursor.text(qsizetype(kMaxCellText) * 3, &value))
            return garbage(sheet, text, QStringLiteral("hücre %1 bozuk").arg(count + 1));
        if (row < 1 || row > quint32(kXlsxLimits.rows) || column < 1 || column > quint32(kXlsxLimits.columns)
            || value.isEmpty() || value.size() > kMaxCellText)
            return garbage(
                sheet, text,
                QStringLiteral("hücre %1 geçersiz (satır %2, sütun %3)").arg(count + 1).arg(row).arg(column));
        const quint64 key = SheetCells::key(int(row), int(column));
        // Keys must rise strictly: row 2 column 5 after itself, or row 1 after row 2, is refused.
        // Key (1,1) exceeds the starting 0.
        if (key <= previous)
            return garbage(sheet, text,
                           QStringLiteral("hücre %1 sırasız (satır %2, sütun %3)").arg(count + 1).arg(row).arg(column));
        previous = key;
        sheet->set(int(row), int(column), value);
        ++count;
        if (!cursor.tag(&tag))
            return garbage(sheet, text, QStringLiteral("yanıt eksik"));
    }
    quint32 stated = 0;
    // Any tag other than 'Z' after the cells, 'E' included, fails here, as does a count that
    // differs or trailing bytes.
    if (tag != 'Z' || !cursor.number(&stated) || stated != count || !cursor.atEnd())
        return garbage(sheet, text, QStringLiteral("yanıtın sonu bozuk"));
    return Decoded::Cells;
}

} // namespace kasiva::spreadsheet::wire
