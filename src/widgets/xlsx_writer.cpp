// The Office Open XML workbook, through libxlsxwriter in its constant-memory mode: each
// row goes to the library's temporary file as soon as the next one starts, and texts
// are written into their cells rather than into a shared table, so memory stays flat
// however many rows the grid has.

#include "sheet_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cmath>

namespace kasiva {

namespace {

constexpr int kRowsPerSheet = 1048576;
constexpr int kMaxTextLength = 32767;

class XlsxWriter final : public SheetWriter {
public:
    ~XlsxWriter() override;

    bool open(const QString &path, const QList<SheetColumn> &columns) override;
    bool addRow(const QVariantList &values) override;
    bool finish() override;
    void abort() override;

private:
    bool fail(const QString &text);
    bool check(lxw_error error);
    bool createTemporary();
    bool beginSheet();
    bool writeRow(const QVariantList &values, lxw_format *textFormat);
    bool closeBook();

    QString m_target;
    // The library writes to a file of its own beside the target, renamed over the
    // target once whole, so that a failed export leaves an existing file as it was.
    QString m_temporary;
    QList<SheetColumn> m_columns;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    QList<lxw_format *> m_columnFormats;
    int m_sheetCount = 0;
    int m_row = 0;
    bool m_failed = false;
};

XlsxWriter::~XlsxWriter()
{
    if (m_book)
        abort();
}

bool XlsxWriter::fail(const QString &text)
{
    if (!m_failed)
        m_error = text;
    m_failed = true;
    return false;
}

bool XlsxWriter::check(lxw_error error)
{
    if (error == LXW_NO_ERROR)
        return true;
    return fail(QString::fromUtf8(lxw_strerror(error)));
}

// The file the library writes, beside the target. It is made here, under a new name,
// with the permissions any document gets (read and write for all, less the user's
// umask) or those of the file it will replace, as the .xls export's files have: the
// library rewrites it in place, so the finished workbook keeps them.
bool XlsxWriter::createTemporary()
{
    constexpr auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileInfo target(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile file(target.absolutePath() + QStringLiteral("/.kasiva-")
                   + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".xlsx"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, everyone)) {
            m_temporary = file.fileName();
            if (target.exists())
                file.setPermissions(target.permissions());
            return true;
        }
        if (!file.exists())
            return fail(file.errorString());
    }
    return fail(QStringLiteral("Geçici dosya oluşturulamadı."));
}

bool XlsxWriter::open(const QString &path, const QList<SheetColumn> &columns)
{
    m_target = path;
    m_columns = columns;
    if (columns.isEmpty() || columns.size() > LXW_COL_MAX)
        return fail(QStringLiteral("Aktarılacak sütun yok ya da çok fazla."));
    if (!createTemporary())
        return false;

    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(m_temporary).constData(), &options);
    if (!m_book) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Çalışma kitabı oluşturulamadı."));
    }
    m_header = workbook_add_format(m_book);
    format_set_bold(m_header);
    for (const SheetColumn &column : columns) {
        const QString numberFormat = column.numberFormat();
        lxw_format *format = nullptr;
        if (!numberFormat.isEmpty()) {
            format = workbook_add_format(m_book);
            format_set_num_format(format, numberFormat.toUtf8().constData());
        }
        m_columnFormats << format;
    }
    return beginSheet();
}

bool XlsxWriter::beginSheet()
{
    m_sheet = workbook_add_worksheet(m_book, sheetName(m_sheetCount++).toUtf8().constData());
    if (!m_sheet)
        return fail(QStringLiteral("Çalışma sayfası eklenemedi."));
    m_row = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).width > 0
            && !check(worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), m_columns.at(i).width + 1, nullptr)))
            return false;
    }
    return writeRow(captionRow(m_columns), m_header);
}

bool XlsxWriter::addRow(const QVariantList &values)
{
    if (m_failed)
        return false;
    if (m_row == kRowsPerSheet && !beginSheet())
        return false;
    return writeRow(values, nullptr);
}

bool XlsxWriter::writeRow(const QVariantList &values, lxw_format *textFormat)
{
    const auto row = lxw_row_t(m_row++);
    for (int column = 0; column < m_columns.size() && column < values.size(); ++column) {
        const QVariant &value = values.at(column);
        const auto col = lxw_col_t(column);
        lxw_error error = LXW_NO_ERROR;
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().isEmpty())
                continue;
            // Written as a string, so that a text beginning with "=" stays text.
            const QByteArray text = value.toString().left(kMaxTextLength).toUtf8();
            error = worksheet_write_string(m_sheet, row, col, text.constData(), textFormat);
        } else {
            const std::optional<double> number = sheetCellNumber(value);
            if (number)
                error = worksheet_write_number(m_sheet, row, col, *number, m_columnFormats.at(column));
        }
        if (!check(error))
            return false;
    }
    return true;
}

bool XlsxWriter::closeBook()
{
    const lxw_error error = workbook_close(m_book);
    m_book = nullptr;
    return check(error);
}

bool XlsxWriter::finish()
{
    if (m_failed) {
        abort();
        return false;
    }
    if (!closeBook()) {
        QFile::remove(m_temporary);
        return false;
    }
    if (QFile::exists(m_target) && !QFile::remove(m_target)) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Var olan dosya değiştirilemedi."));
    }
    if (!QFile::rename(m_temporary, m_target)) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Dosya yerine konamadı."));
    }
    return true;
}

void XlsxWriter::abort()
{
    m_failed = true;
    // Closing is the library's only way to release a workbook with its temporary files.
    if (m_book) {
        workbook_close(m_book);
        m_book = nullptr;
    }
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

} // namespace

std::unique_ptr<SheetWriter> SheetWriter::createXlsx()
{
    return std::make_unique<XlsxWriter>();
}

} // namespace kasiva
