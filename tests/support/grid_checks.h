#pragma once

#include "data_grid.h"
#include "dataset.h"

#include <QFontMetrics>
#include <QStringList>
#include <QStyle>

namespace kasiva::test {

// The first value of these fields that its column in the grid cuts short, as a line for a
// failed test; empty when every loaded row shows whole. A cell's text takes its width plus
// the margins the view draws around it.
inline QString valueCutShort(const DataGrid &grid, Dataset &dataset, const QStringList &fields)
{
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (const QString &field : fields) {
        const int column = dataset.fieldIndex(field);
        for (int row = 0; row < dataset.recordCount(); ++row) {
            const QString text = dataset.value(row, field).toString();
            const int needed = grid.fontMetrics().horizontalAdvance(text) + margins;
            if (grid.columnWidth(column) < needed)
                return QStringLiteral("%1 \"%2\": %3 wide, needs %4")
                    .arg(field, text)
                    .arg(grid.columnWidth(column))
                    .arg(needed);
        }
    }
    return {};
}

} // namespace kasiva::test
