#pragma once

#include "transaction.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <unordered_map>

namespace kasiva {

class Query;

// The program's unit of data access: the rows of a select statement with a current
// row, written back through insert / update / delete statements and re-read through
// a refresh statement, because the database computes some columns. Write statements
// take :FIELD for the row's values and :OLD_FIELD for the values it was read with.
// It is also a table model, so a grid shows it directly.
class Dataset : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Dataset(Transaction *transaction, QObject *parent = nullptr);
    ~Dataset() override;

    Transaction *transaction() const { return m_transaction; }
    void setTransaction(Transaction *transaction);

    void setSelectSql(const QString &sql);
    const QString &selectSql() const { return m_selectSql; }
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setUpdateSql(const QString &sql) { m_updateSql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString &sql) { m_refreshSql = sql; }
    const QString &insertSql() const { return m_insertSql; }
    const QString &updateSql() const { return m_updateSql; }
    const QString &deleteSql() const { return m_deleteSql; }
    const QString &refreshSql() const { return m_refreshSql; }

    // Writes go to one table: insert of the key and the columns, update of the
    // columns where the key equals :OLD_key, delete of that row, and a refresh that
    // is the select restricted to that key. Without columns, every stored column of
    // the table is written (read from the schema when the dataset opens).
    void setUpdateTable(const QString &table, const QStringList &columns = {});
    void setKeyField(const QString &field) { m_keyField = field.toUpper(); }
    const QString &keyField() const { return m_keyField; }
    // A new row takes the generator's next value into the key field.
    void setGenerator(const QString &generator) { m_generator = generator; }
    // Table writes return the stored row (RETURNING key and columns), which replaces the
    // row in one round trip instead of a re-read through the refresh statement. Without
    // a generator, the table's trigger gives a new row its key.
    void setReturnsStoredRow(bool returns) { m_returnsStoredRow = returns; }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    // Detail rows follow the master's current row: :paramName is the master's masterField.
    void setMaster(Dataset *master, const QString &paramName, const QString &masterField = QStringLiteral("ID"));

    void open();
    void close();
    // Reads the rows again and returns to the row with the same key where it still exists.
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int recordCount();
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void last();
    bool next();
    bool prior();
    bool locate(const QString &field, const QVariant &value);

    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    QVariant value(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    // The current row's value as it was when its edit began; its value outside an edit.
    QVariant oldValue(const QString &field) const;

    void append();
    // A new record in one go: store() writes these field values and returns the row as the
    // database stored it, without showing it; appendStored() then shows that row as the last
    // and current one. A record the database refuses never appears, and the caller can show
    // the row while its write is being committed.
    QVector<QVariant> store(const QVariantHash &values);
    void appendStored(const QVector<QVariant> &row);
    void edit();
    void post();
    void cancel();
    void remove();
    // Re-reads the current row through the refresh statement.
    void refreshRow();

    // Grid face.
    void setDisplayLabel(const QString &field, const QString &label);
    void setEditableFields(const QStringList &fields);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    void fetchAll();

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void newRecord();
    void afterPost();
    void afterDelete();
    void afterScroll();
    void stateChanged(kasiva::Dataset::State state);

private:
    void setState(State state);
    void requireBrowse(const char *operation) const;
    void fetchRows(int limit);
    void closeCursor();
    void removeCurrentFromRows();
    void prepareTableStatements();
    void bindRowParams(Query &query, const QVector<QVariant> &row, const QVector<QVariant> &old) const;
    QVector<QVariant> readRowByKey(const QVariant &key);
    QVector<QVariant> written(const QString &statement, QVector<QVariant> row, const QVector<QVariant> &old);
    QVector<QVariant> newRow();
    void prepareNewRow(const char *operation);
    void showAsLast(const QVector<QVariant> &row);
    Query &prepared(const QString &statement);
    void followMaster();

    QPointer<Transaction> m_transaction;
    QString m_selectSql;
    QString m_insertSql;
    QString m_updateSql;
    QString m_deleteSql;
    QString m_refreshSql;
    QString m_updateTable;
    QStringList m_updateColumns;
    QString m_keyField = QStringLiteral("ID");
    QString m_generator;
    bool m_returnsStoredRow = false;
    QHash<QString, QVariant> m_params;
    QPointer<Dataset> m_master;
    QString m_masterParam;
    QString m_masterField;

    State m_state = State::Inactive;
    // The select stays prepared across reopenings: the till reopens its basket after
    // every sale. m_cursor is the select while rows are left to read.
    std::unique_ptr<Query> m_select;
    Query *m_cursor = nullptr;
    std::unordered_map<QString, std::unique_ptr<Query>> m_statements;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_old;
    int m_current = -1;
    // Set while a row leaves m_rows: a view's move of its current row then is not a scroll.
    bool m_removingRow = false;
    QHash<QString, QString> m_labels;
    QStringList m_editableFields;
};

} // namespace kasiva
