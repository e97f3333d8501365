#pragma once

#include "data_grid.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// "Excel'e Aktar": a grid's rows written to a workbook, every row of its result under its
// visible columns and captions, the values as the grid formats them.
namespace kasiva {

// One column of an exported sheet: the model column it shows, its caption and the form of
// its cells. Numbers and dates are written as numbers with a number format, so that the
// sheet computes with them; everything else as the text the grid shows.
struct SheetColumn {
    enum Kind { Text, Number, Date, DateTime };

    int modelColumn = 0;
    QString caption;
    Kind kind = Text;
    int decimals = 0; // Number: digits after the decimal separator
    bool grouping = false; // Number: thousands grouped
    int width = 0; // in characters; 0 keeps the sheet's default width
    CellText text; // Text: the text a value shows; empty: the value's own text

    // The number format of the column's cells in the sheet: "#,##0.00", "0",
    // "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss"; empty for text (the sheet's General format).
    QString numberFormat() const;
};

// The visible columns of a grid in the order it shows them, each captioned as its header.
// Kind, decimals and grouping come from the first loaded rows (up to 200) as the grid's
// delegate shows them: a column of numbers whose shown text reads back as the same number
// is a Number column with as many decimals as the text shows, grouped when a shown value
// of 1000 or more has a thousands separator (or, with no such value, when it shows
// decimals, as money and quantities do); QDate values make a Date column and QDateTime
// values a DateTime one; anything else, or numbers shown as words, is Text through the
// delegate's text.
QList<SheetColumn> sheetColumns(const QTableView *grid);

// Rows written so far out of all rows (while a list still reads its rows, total is 0 and
// done the rows read so far); returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

enum class ExportResult { Written, Cancelled, Failed };

// Writes every row of the model, fetching the rows it has not loaded yet, under the
// columns: an Office Open XML workbook when the path ends in ".xlsx", otherwise an
// Excel 97-2003 workbook. A sheet holds at most 65,536 rows (1,048,576 in .xlsx), the
// header row included; further rows go on to "Sayfa2", "Sayfa3" and so on, each with the
// header row again. A cancelled or failed export leaves no new file and an existing
// file at the path as it was; on failure *error says why, in Turkish.
ExportResult writeSpreadsheet(const QString &path, QAbstractItemModel *model, const QList<SheetColumn> &columns,
                              QString *error = nullptr, const ExportProgress &progress = {});

// Writes the grid to the file: its columns as sheetColumns() reads them, a progress
// window that can cancel over grids of more than 5,000 rows, and a message when the
// file cannot be written. True when the file was written.
bool exportGridToFile(QWidget *parent, QTableView *grid, const QString &path);

// The command itself: asks for the file name (default extension "xls", the filters
// "Microsoft Excel Belgesi (*.xls)" and "Excel Çalışma Kitabı (*.xlsx)"), then writes
// the grid as exportGridToFile() does. Cancelling the file dialog does nothing.
void exportGrid(QWidget *parent, QTableView *grid);

} // namespace kasiva
