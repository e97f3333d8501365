#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kasiva {

// The cells of a spreadsheet's first worksheet, each value as text, for the spreadsheet
// import. Reads Excel 97-2003 workbooks (.xls, through FreeXL), Office Open XML
// workbooks (.xlsx) and CSV files; the kind is told by the file's first bytes, and a file
// that is neither workbook is read as CSV when its name ends in .csv or .txt.
//
// The text of a value:
// - a text as it stands;
// - a whole number with all its digits: 8690000000011, -42;
// - any other number with at most 15 significant digits, as spreadsheets show them,
//   "," before the decimals, no thousands separator, no exponent: 1234,5  0,000125;
// - a date as 31.12.2024, a date with a time as 31.12.2024 23:59:59, a time as 23:59:59
//   (told by the cell's number format);
// - a true / false cell as 1 / 0, an error cell as its code (#N/A);
// - a formula as its last computed value where the file keeps one (.xlsx; FreeXL leaves
//   .xls formula cells empty).
// A CSV file is read as UTF-8 (a byte-order mark is skipped; a file that is not valid
// UTF-8 is read as Windows-1254, as Turkish Excel saves CSV), its separator being ";" or
// "," — whichever the first line has more of, ";" on a tie — with fields in double quotes
// holding separators, line breaks and doubled quotes; its cells are texts as they stand,
// numbers too, with the separators the file wrote ("130.54", "1.234,56"): which cells are
// numbers, and how such a text is read, is the import's to say per field.
class SpreadsheetReader
{
public:
    // Reads the whole first sheet. False, with a Turkish message in *error, when the file
    // is missing, unreadable or of another kind.
    bool open(const QString &path, QString *error = nullptr);

    // The cell at a 1-based row and column (column A = 1); empty outside the sheet.
    QString cell(int row, int column) const;
    // The last row and column that hold a non-empty cell; 0 for an empty sheet.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }

    // A number's text as described above.
    static QString numberText(double value);

private:
    bool readXls(const QString &path, QString *error);
    bool readXlsx(const QString &path, QString *error);
    bool readCsv(const QString &path, QString *error);
    void setCell(int row, int column, const QString &text);
    void trim();

    QList<QStringList> m_rows;
    int m_columns = 0;
};

} // namespace kasiva
