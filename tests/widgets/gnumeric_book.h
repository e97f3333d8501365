#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Spreadsheet files as another program reads and writes them: ssconvert (Gnumeric) opens
// what the program writes and makes the workbooks the program reads.
namespace kasiva::test {

// ssconvert's path; empty when Gnumeric is not installed.
QString ssconvert();

// Converts between spreadsheet files, the kinds told by the names' extensions (or by
// an exporter such as "Gnumeric_XmlIO:sax:0"); ssconvert's messages go to *log.
bool convertSpreadsheet(const QString &from, const QString &to, QString *log, const QString &exporter = {});

struct GnumericCell {
    int valueType = 0; // 40 number, 60 text; 0 for an empty cell or a formula
    QString text; // the value as stored: "1234.5", "45366", "ğüş"
    QString format; // the number format shown: "#,##0.00", "dd.mm.yyyy", "General"
};

struct GnumericSheet {
    QString name;
    int lastRow = 0; // 1-based, the last row holding a cell

    // 1-based, as the sheet numbers rows and columns.
    GnumericCell cell(int row, int column) const;

    struct StyleRegion {
        int firstRow, firstColumn, lastRow, lastColumn; // 0-based, as Gnumeric keeps them
        QString format;
    };
    QHash<quint64, GnumericCell> cells;
    QList<StyleRegion> styles;
};

struct GnumericBook {
    QList<GnumericSheet> sheets;
    QString log; // what ssconvert said while reading the file
    bool ok = false;
};

// Opens a workbook with ssconvert and returns its sheets as Gnumeric keeps them.
GnumericBook readWithGnumeric(const QString &path);

} // namespace kasiva::test
