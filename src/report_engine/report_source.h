#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace kasiva {
class Dataset;
}

namespace kasiva::reports {

// What a report reads from one of its data channels: named fields over rows, and
// the row the caller stands on (the company list is bound on the current company).
// Field names are matched without regard to case.
class ReportSource {
public:
    virtual ~ReportSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
    virtual int currentRow() const { return 0; }

    bool hasField(const QString &field) const;
};

// Rows held in memory: test fixtures and the designer's sample data.
class MemorySource : public ReportSource {
public:
    MemorySource() = default;
    explicit MemorySource(const QStringList &fields, const QList<QVariantList> &rows = {});

    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values);
    void setCurrentRow(int row) { m_current = row; }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    int currentRow() const override { return m_current; }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = 0;
};

// A report channel over one of the program's datasets: reads its rows and current
// row as they are at the moment the report is laid out. A dataset that has been
// destroyed reads as empty.
class DatasetSource : public ReportSource {
public:
    explicit DatasetSource(Dataset *dataset);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    int currentRow() const override;

private:
    QPointer<Dataset> m_dataset;
};

} // namespace kasiva::reports
