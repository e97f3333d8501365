#pragma once

#include "spreadsheet_parser.h"

#include <QByteArray>
#include <QString>

// What the reader program (kasiva-tablo-okuyucu) writes on its standard output and the
// main program reads back. The main program trusts none of it: a reader that crashed half
// way or was made to misbehave by a file must give garbage, never wrong cells.
//
// "KTO1", then either one error
//   'E' length message (UTF-8)
// or the cells in ascending order of row, then column, each
//   'C' row column length text (UTF-8, not empty)
// ended by
//   'Z' number-of-cells
// and nothing after. Numbers are 32-bit unsigned, little-endian.
namespace kasiva::spreadsheet::wire {

// The longest error message a reader may send, in bytes.
inline constexpr int kMaxMessageBytes = 8192;

QByteArray encodeCells(const SheetCells &sheet);
QByteArray encodeError(const QString &message);

enum class Decoded { Cells, Error, Garbage };

// Cells: *sheet holds them. Error: *text holds the reader's message. Garbage: *text
// says, in Turkish, what was wrong with the bytes.
Decoded decode(const QByteArray &bytes, SheetCells *sheet, QString *text);

} // namespace kasiva::spreadsheet::wire
