#pragma once

#include "spreadsheet_parser.h"

#include <QString>

namespace kasiva {

// The cells of a spreadsheet's first worksheet, each value as text, for the spreadsheet
// import. Reads Excel 97-2003 workbooks (.xls, through FreeXL), Office Open XML
// workbooks (.xlsx) and CSV files; the kind is told by the file's first bytes, and a file
// that is neither workbook is read as CSV when its name ends in .csv or .txt.
//
// The file is parsed by a program of its own, kasiva-tablo-okuyucu beside this one, under
// limits of memory, processor time, waiting time and output: a crafted file may crash the
// .xls library or ask for gigabytes, and that must cost a message, not this program.
// Cells are kept sparse; a reference past the format's limits (1048576 rows and 16384
// columns for .xlsx and CSV, 65536 and 256 for .xls) is refused with its row and column.
//
// The text of a value:
// - a text as it stands;
// - a whole number with all its digits: 8690000000011, -42;
// - any other number with at most 15 significant digits, as spreadsheets show them,
//   "," before the decimals, no thousands separator, no exponent: 1234,5  0,000125;
// - a date as 31.12.2024, a date with a time as 31.12.2024 23:59:59, a time as 23:59:59
//   (told by the cell's number format); a date serial past the year 9999 as its number;
// - a true / false cell as 1 / 0, an error cell as its code (#N/A);
// - a formula as its last computed value where the file keeps one (.xlsx; FreeXL leaves
//   .xls formula cells empty).
// A CSV file is read as UTF-8 (a byte-order mark is skipped; a file that is not valid
// UTF-8 is read as Windows-1254, as Turkish Excel saves CSV), its separator being ";" or
// "," — whichever the first line has more of, ";" on a tie — with fields in double quotes
// holding separators, line breaks and doubled quotes; its cells are texts as they stand,
// numbers too, with the separators the file wrote ("130.54", "1.234,56"): which cells are
// numbers, and how such a text is read, is the import's to say per field.
class SpreadsheetReader {
public:
    // What the reader program may use. The defaults suit any sheet a shop imports.
    struct Limits {
        // Empty: kasiva-tablo-okuyucu beside this program, else in the build folder.
        QString program;
        qint64 memoryBytes = qint64(1) << 30;
        int cpuSeconds = 60;
        int waitMilliseconds = 120000;
        qint64 outputBytes = qint64(256) << 20;
    };

    // Reads the whole first sheet. False, with a Turkish message in *error, when the file
    // is missing, unreadable or of another kind, or when reading it crashed or ran past a
    // limit ("Dosya okunamadı: " the file, then the reason).
    bool open(const QString &path, QString *error = nullptr);

    // The cell at a 1-based row and column (column A = 1); empty outside the sheet.
    QString cell(int row, int column) const { return m_cells.cell(row, column); }
    // The last row and column that hold a non-empty cell; 0 for an empty sheet.
    int rowCount() const { return m_cells.rowCount(); }
    int columnCount() const { return m_cells.columnCount(); }

    void setLimits(const Limits &limits) { m_limits = limits; }

    // A number's text as described above.
    static QString numberText(double value) { return spreadsheet::numberText(value); }

private:
    spreadsheet::SheetCells m_cells;
    Limits m_limits;
};

} // namespace kasiva
