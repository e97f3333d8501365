#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The parsing half of the spreadsheet reader. It runs in the reader program
// (kasiva-tablo-okuyucu) and in the fuzzers, never in the main program: the .xls library
// can crash on a crafted file, and a file from outside must not end the program.
namespace kasiva::spreadsheet {

// The largest sheets each format can hold; a reference beyond them is refused, so a tiny
// file cannot ask for a sheet of billions of cells. CSV files are held to Excel's own
// limits, as Excel opens them.
struct SheetLimits {
    int rows;
    int columns;
};
inline constexpr SheetLimits kXlsxLimits {1048576, 16384};
inline constexpr SheetLimits kXlsLimits {65536, 256};
// The longest text a cell can hold, in UTF-16 units, as in Excel.
inline constexpr int kMaxCellText = 32767;

// The non-empty cells of a sheet, kept sparse: a cell far out costs what a cell near costs.
class SheetCells {
public:
    QString cell(int row, int column) const { return m_cells.value(key(row, column)); }
    // The last row and column that hold a non-empty cell; 0 for an empty sheet.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    qsizetype size() const { return m_cells.size(); }
    const QHash<quint64, QString> &all() const { return m_cells; }

    // Empty texts are not kept; the caller has checked row and column against its limits.
    void set(int row, int column, const QString &text);

    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    static int rowOf(quint64 key) { return int(key >> 32); }
    static int columnOf(quint64 key) { return int(key & 0xFFFFFFFFu); }

private:
    QHash<quint64, QString> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

// Reads the first sheet of a .xls, .xlsx or CSV file in this process. False, with a
// Turkish message in *error, when the file is missing, unreadable, of another kind or
// beyond the limits above.
bool parseFile(const QString &path, SheetCells *sheet, QString *error);

// A number's text as the import reads it (see SpreadsheetReader).
QString numberText(double value);

} // namespace kasiva::spreadsheet
