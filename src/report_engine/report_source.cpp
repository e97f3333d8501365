/*
 * Adapts row data to the report source interface. MemorySource holds a list of column names and
 * rows of values, and matches names case-insensitively. DatasetSource wraps a Dataset pointer: it
 * upper-cases field names before lookup and reports no fields, no rows and null values when the
 * pointer is null.
 */
#include "report_source.h"

#include "dataset.h"
#include "transaction.h" // dataset.h keeps a QPointer to the incomplete Transaction

namespace kasiva::reports {

bool ReportSource::hasField(const QString &field) const
{
    // The check is case-insensitive and works through whatever fieldNames the subclass returns.
    return fieldNames().contains(field, Qt::CaseInsensitive);
}

MemorySource::MemorySource(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields)
    , m_rows(rows)
{
}

void MemorySource::setFields(const QStringList &fields)
{
    m_fields = fields;
}

void MemorySource::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

QVariant MemorySource::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    qsizetype column = -1;
    // A linear search runs on every call, and the first matching name wins when names repeat.
    for (qsizetype index = 0; index < m_fields.size() && column < 0; ++index) {
        if (m_fields.at(index).compare(field, Qt::CaseInsensitive) == 0)
            column = index;
    }
    const QVariantList &values = m_rows.at(row);
    // Rows shorter than the field list, and unknown fields, both give a null QVariant.
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

DatasetSource::DatasetSource(Dataset *dataset)
    : m_dataset(dataset)
{
}

QStringList DatasetSource::fieldNames() const
{
    return m_dataset ? m_dataset->fieldNames() : QStringList();
}

int DatasetSource::rowCount() const
{
    // The dataset reads its rows on demand; a report needs all of them.
    return m_dataset && m_dataset->isOpen() ? m_dataset->recordCount() : 0;
}

QVariant DatasetSource::value(int row, const QString &field) const
{
    return m_dataset ? m_dataset->value(row, field.toUpper()) : QVariant();
}

int DatasetSource::currentRow() const
{
    // A negative current row, such as -1, is reported as 0.
    return m_dataset ? qMax(0, m_dataset->currentRow()) : 0;
}

} // namespace kasiva::reports
