#pragma once

#include "grid_export.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace kasiva {

// A workbook written row by row: every sheet starts with a bold header row of the
// columns' captions, and a full sheet continues on the next one ("Sayfa1", "Sayfa2").
class SheetWriter {
public:
    virtual ~SheetWriter() = default;

    // Starts the file; false, with errorString(), when it cannot be created.
    virtual bool open(const QString &path, const QList<SheetColumn> &columns) = 0;
    // One row, a value per column: invalid for an empty cell, QString for text (never a
    // formula, whatever it starts with), double for a number in the column's format,
    // QDate or QDateTime for a date.
    virtual bool addRow(const QVariantList &values) = 0;
    // Completes the file; false, with errorString(), when it could not be written whole.
    virtual bool finish() = 0;
    // Gives up: nothing of this file is left, and a file the path named stays as it was.
    virtual void abort() = 0;

    const QString &errorString() const { return m_error; }

    // An .xlsx writer when the path ends so, otherwise the Excel 97-2003 one.
    static std::unique_ptr<SheetWriter> forPath(const QString &path);
    static std::unique_ptr<SheetWriter> createXls();
    static std::unique_ptr<SheetWriter> createXlsx();

    static QString sheetName(int index) { return QStringLiteral("Sayfa%1").arg(index + 1); }
    // The header row every sheet starts with.
    static QVariantList captionRow(const QList<SheetColumn> &columns)
    {
        QVariantList captions;
        for (const SheetColumn &column : columns)
            captions << column.caption;
        return captions;
    }

protected:
    QString m_error;
};

// The sheet's day number of a date (1 = 1 January 1900, as both workbook formats count
// from 1900); nullopt for dates before 1 March 1900, which those formats count wrongly.
std::optional<double> sheetDateNumber(const QDateTime &when);

// The number a cell holds for a date, a date and time or a finite double; nullopt for
// anything else (the cell is left empty).
std::optional<double> sheetCellNumber(const QVariant &value);

} // namespace kasiva
