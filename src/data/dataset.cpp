/*
 * Implements Dataset as a buffered cursor over a select. open() runs the kept select, reads the
 * first batch into m_rows and holds the cursor until it runs dry, and a grid pulls further batches
 * through fetchMore. Edits change m_rows, with the row as read kept in m_old. post(), store() and
 * remove() run insert, update and delete statements, built from the update table or set by hand,
 * and each is prepared once in m_statements. Writes return the row as stored, through RETURNING or
 * the refresh statement. Signals from the transaction, the database and a master dataset keep the
 * dataset in step with them.
 */
#include "dataset.h"

#include "database.h"
#include "db_error.h"
#include "query.h"
#include "sql_text.h"
#include "transaction.h"

#include <QScopedValueRollback>

namespace kasiva {

namespace {

// Rows read on open and on each fetchMore: a grid shows the first 256 before the rest are read.
constexpr int kFetchBatch = 256;

// Delimited identifiers are matched case-sensitively, which is why table and column names are
// upper-cased before they reach here.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

} // namespace

Dataset::Dataset(Transaction *transaction, QObject *parent)
    : QAbstractTableModel(parent)
{
    setTransaction(transaction);
}

Dataset::~Dataset() = default;

void Dataset::setTransaction(Transaction *transaction)
{
    // The previous transaction and its database must no longer fetch or close this dataset.
    if (m_transaction) {
        disconnect(m_transaction, nullptr, this, nullptr);
        disconnect(m_transaction->database(), nullptr, this, nullptr);
    }
    Q_ASSERT(transaction);
    m_transaction = transaction;
    // The cursor, the kept select and every cached write statement belong to the old transaction,
    // so all are dropped; the next open prepares them anew.
    closeCursor();
    m_select.reset();
    m_statements.clear();
    // Ending the transaction closes its cursors: read what is left before that.
    connect(m_transaction, &Transaction::aboutToEnd, this, &Dataset::fetchAll);
    // A database that disconnects closes every dataset on it.
    connect(m_transaction->database(), &Database::aboutToClose, this, &Dataset::close);
}

void Dataset::setSelectSql(const QString &sql)
{
    // With an update table, the refresh statement is derived from the select, so it is rebuilt on
    // the next open. A refresh set by hand without an update table is kept.
    m_selectSql = sql;
    if (!m_updateTable.isEmpty())
        m_refreshSql.clear();
}

void Dataset::setUpdateTable(const QString &table, const QStringList &columns)
{
    // A name that sql::isIdentifier rejects throws DbError before it can reach a generated
    // statement.
    if (!sql::isIdentifier(table))
        throw DbError(QStringLiteral("Geçersiz tablo adı: %1").arg(table));
    m_updateTable = table.toUpper();
    m_updateColumns.clear();
    for (const QString &column : columns)
        m_updateColumns << column.toUpper();
    // All four statements are cleared so that the next open builds them for this table; statements
    // set by hand before this call are lost.
    m_insertSql.clear();
    m_updateSql.clear();
    m_deleteSql.clear();
    m_refreshSql.clear();
}

void Dataset::prepareTableStatements()
{
    // Without an update table, the statements stay as set by hand, or empty, and then writes
    // throw.
    if (m_updateTable.isEmpty())
        return;
    // Reads the table's stored columns in field order and leaves out computed columns, which
    // cannot be written. The key is left out too, because it is put first on its own. The list is
    // kept, so the schema is read once per setUpdateTable.
    if (m_updateColumns.isEmpty()) {
        Query columns(m_transaction,
                      QStringLiteral("select trim(f.rdb$field_name) from rdb$relation_fields f "
                                     "join rdb$fields d on d.rdb$field_name = f.rdb$field_source "
                                     "where f.rdb$relation_name = :TABLE_NAME and d.rdb$computed_blr is null "
                                     "order by f.rdb$field_position"));
        columns.setParam(QStringLiteral("TABLE_NAME"), m_updateTable);
        columns.execute();
        while (columns.next()) {
            const QString column = columns.value(0).toString();
            if (column != m_keyField)
                m_updateColumns << column;
        }
        // No column besides the key means the table was not found under that name.
        if (m_updateColumns.isEmpty())
            throw DbError(QStringLiteral("Tablo bulunamadı: %1").arg(m_updateTable));
    }
    const QString table = quoted(m_updateTable);
    const QString key = quoted(m_keyField);
    // Example: table STOK with key ID and columns KOD, ADI gives insert into "STOK" ("ID", "KOD",
    // "ADI") values (:ID, :KOD, :ADI), update "STOK" set "KOD" = :KOD, "ADI" = :ADI where "ID" =
    // :OLD_ID, and delete from "STOK" where "ID" = :OLD_ID.
    QStringList names {key}, values {QLatin1Char(':') + m_keyField}, assignments;
    for (const QString &column : std::as_const(m_updateColumns)) {
        names << quoted(column);
        values << QLatin1Char(':') + column;
        assignments << quoted(column) + QStringLiteral(" = :") + column;
    }
    const QString keyCondition = key + QStringLiteral(" = :OLD_") + m_keyField;
    // RETURNING lists the key and the columns in insert order; written() copies them back into the
    // row by name.
    const QString returning
        = m_returnsStoredRow ? QStringLiteral(" returning ") + names.join(QStringLiteral(", ")) : QString();
    // Only empty statements are built, so one set by hand before open survives.
    if (m_insertSql.isEmpty())
        m_insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
            + returning;
    if (m_updateSql.isEmpty())
        m_updateSql = QStringLiteral("update %1 set %2 where %3")
                          .arg(table, assignments.join(QStringLiteral(", ")), keyCondition)
            + returning;
    if (m_deleteSql.isEmpty())
        m_deleteSql = QStringLiteral("delete from %1 where %2").arg(table, keyCondition);
    // The key condition is qualified with the table name, so a select that joins tables with the
    // same column name still restricts the right one.
    if (m_refreshSql.isEmpty())
        m_refreshSql = sql::addCondition(m_selectSql, table + QLatin1Char('.') + keyCondition);
}

Query &Dataset::prepared(const QString &statement)
{
    // Write and refresh statements are prepared once and run for every row: a scan at
    // the till posts a line and re-reads it without preparing anything.
    auto &query = m_statements[statement];
    // The map is keyed by statement text, so a changed statement gets its own Query while the old
    // one stays cached.
    if (!query)
        query = std::make_unique<Query>(m_transaction, statement);
    // Parameters of the previous run are cleared so that none carry over.
    query->clearParams();
    return *query;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // Names are upper-cased, so setParam and param ignore case.
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::setMaster(Dataset *master, const QString &paramName, const QString &masterField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterParam = paramName.toUpper();
    m_masterField = masterField.toUpper();
    for (auto signal : {&Dataset::afterScroll, &Dataset::afterPost, &Dataset::afterDelete, &Dataset::afterClose})
        connect(master, signal, this, &Dataset::followMaster);
}

void Dataset::followMaster()
{
    // A closed or empty master gives an invalid key.
    const QVariant key
        = m_master && m_master->isOpen() && !m_master->isEmpty() ? m_master->value(m_masterField) : QVariant();
    // Already open on the same valid key: scrolling within one master row costs no query.
    if (isOpen() && m_params.value(m_masterParam) == key && key.isValid())
        return;
    setParam(m_masterParam, key);
    // A closed detail opens only when its master is open; an invalid key still opens it, with a
    // null parameter.
    if (isOpen() || (m_master && m_master->isOpen()))
        open();
}

void Dataset::open()
{
    // close() emits afterClose, which detail datasets follow before this one reopens.
    close();
    // The master parameter is taken from the master's current row on every open, over any value
    // given with setParam.
    if (m_master)
        m_params.insert(m_masterParam,
                        m_master->isOpen() && !m_master->isEmpty() ? m_master->value(m_masterField) : QVariant());
    if (!m_select)
        m_select = std::make_unique<Query>(m_transaction, m_selectSql);
    Query &cursor = *m_select;
    cursor.setSql(m_selectSql);
    cursor.clearParams();
    cursor.run(m_params);
    // Table statements are built after the select has run, on the same transaction.
    prepareTableStatements();

    beginResetModel();
    m_fields.clear();
    m_fieldIndex.clear();
    // Two columns with the same name both stay in m_fields, but only the first gets an index
    // entry.
    for (int i = 0; i < cursor.columnCount(); ++i) {
        m_fields << cursor.columnName(i);
        // The first of two equal names wins, as with barkod.ID before stok.ID.
        if (!m_fieldIndex.contains(m_fields.last()))
            m_fieldIndex.insert(m_fields.last(), i);
    }
    m_cursor = &cursor;
    m_state = State::Browse;
    // Only the first batch is read; the rest arrive through fetchMore.
    fetchRows(kFetchBatch);
    // The first row becomes current, or -1 when there are no rows.
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    Q_EMIT stateChanged(m_state);
    Q_EMIT afterOpen();
    Q_EMIT afterScroll();
}

void Dataset::close()
{
    // A second close() emits nothing.
    if (m_state == State::Inactive)
        return;
    beginResetModel();
    closeCursor();
    // Unposted edits are dropped without a write.
    m_rows.clear();
    m_old.clear();
    m_current = -1;
    m_state = State::Inactive;
    endResetModel();
    Q_EMIT stateChanged(m_state);
    Q_EMIT afterClose();
}

void Dataset::refresh()
{
    // Example: on row 5 with key 42, refresh reopens and returns to key 42. If that row is gone,
    // row 5 stays current, or the last row when fewer remain.
    const QVariant key = isOpen() && !isEmpty() ? value(m_keyField) : QVariant();
    const int row = m_current;
    open();
    if (!key.isValid() || !locate(m_keyField, key))
        setCurrentRow(qMin(row, int(m_rows.size()) - 1));
}

void Dataset::closeCursor()
{
    // The Query is only closed: m_select owns it and keeps it prepared.
    if (m_cursor)
        m_cursor->close();
    m_cursor = nullptr;
}

void Dataset::fetchRows(int limit)
{
    if (!m_cursor)
        return;
    int fetched = 0;
    // A negative limit reads to the end.
    while ((limit < 0 || fetched < limit) && m_cursor->next()) {
        m_rows.append(m_cursor->row());
        ++fetched;
    }
    // Fewer rows than asked means the cursor ran dry, so it is closed and canFetchMore turns
    // false. With exactly limit rows it stays open, and the next fetch that finds nothing closes
    // it.
    if (limit < 0 || fetched < limit)
        closeCursor();
}

bool Dataset::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor != nullptr;
}

void Dataset::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_cursor)
        return;
    const int before = int(m_rows.size());
    QVector<QVector<QVariant>> saved;
    // Rows are appended first and announced afterwards: the view learns the count at once.
    fetchRows(kFetchBatch);
    const int after = int(m_rows.size());
    // A batch that read nothing announces no insert; fetchRows has already closed the cursor.
    if (after > before) {
        saved = m_rows.mid(before);
        m_rows.resize(before);
        beginInsertRows({}, before, after - 1);
        m_rows += saved;
        endInsertRows();
    }
}

void Dataset::fetchAll()
{
    // The loop ends because each fetchMore either reads a full batch or closes the cursor.
    while (m_cursor)
        fetchMore();
}

int Dataset::recordCount()
{
    // Counting forces every row to be read.
    fetchAll();
    return int(m_rows.size());
}

void Dataset::setCurrentRow(int row)
{
    // A move out of range, to the current row, or during a row removal does nothing and emits no
    // afterScroll. Otherwise a pending edit or insert is posted before the cursor moves.
    if (m_removingRow || row < 0 || row >= m_rows.size() || row == m_current)
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = row;
    Q_EMIT afterScroll();
}

void Dataset::first()
{
    setCurrentRow(0);
}

void Dataset::last()
{
    // The last row is known only once every row has been read.
    fetchAll();
    setCurrentRow(int(m_rows.size()) - 1);
}

bool Dataset::next()
{
    // At the end of the rows read so far, one more batch is tried before reporting the end.
    if (m_current + 1 >= m_rows.size())
        fetchMore();
    if (m_current + 1 >= m_rows.size())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

bool Dataset::prior()
{
    if (m_current <= 0)
        return false;
    setCurrentRow(m_current - 1);
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &wanted)
{
    // An unknown field throws rather than counting as not found.
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    // Rows are compared by QVariant equality, and the first match wins.
    fetchAll();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).at(column) == wanted) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString &field) const
{
    // Looked up for every cell a window reads: names as given first, upper-cased only if needed.
    auto found = m_fieldIndex.constFind(field);
    // Field names are kept as the select returned them: "adi" misses at first and then finds
    // "ADI".
    if (found == m_fieldIndex.cend())
        found = m_fieldIndex.constFind(field.toUpper());
    return found == m_fieldIndex.cend() ? -1 : found.value();
}

QVariant Dataset::value(const QString &field) const
{
    return value(m_current, field);
}

QVariant Dataset::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    // A row out of range, such as no current row, gives an invalid QVariant; an unknown field
    // still throws.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(column);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Kayıt düzenleme durumunda değil."));
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    // Only the buffered row changes; nothing reaches the database before post().
    m_rows[m_current][column] = value;
    Q_EMIT dataChanged(index(m_current, column), index(m_current, column));
}

QVariant Dataset::oldValue(const QString &field) const
{
    const int column = fieldIndex(field);
    // During an insert m_old is all nulls, so the current value is returned instead.
    if (m_state == State::Edit && column >= 0 && column < m_old.size())
        return m_old.at(column);
    return value(field);
}

void Dataset::requireBrowse(const char *operation) const
{
    // Only a closed dataset is refused; Edit and Insert pass here.
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Veri kümesi açık değil (%1).").arg(QLatin1String(operation)));
}

void Dataset::setState(State state)
{
    // No signal is emitted when the state does not change.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// A new row goes behind every row of the table: a pending edit is written first, and the
// rows the cursor has not read yet are read, or they would land behind the new one (or,
// for a stored row, be read again as one of the cursor's own).
void Dataset::prepareNewRow(const char *operation)
{
    requireBrowse(operation);
    if (m_state != State::Browse)
        post();
    fetchAll();
}

void Dataset::showAsLast(const QVector<QVariant> &row)
{
    const int at = int(m_rows.size());
    // The row becomes current without afterScroll; callers emit it.
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    m_current = at;
}

void Dataset::append()
{
    prepareNewRow("append");
    showAsLast(newRow());
    // A new row was never read, so its old values, bound to :OLD_ parameters, are all null.
    m_old = QVector<QVariant>(m_fields.size());
    setState(State::Insert);
    Q_EMIT newRecord();
    Q_EMIT afterScroll();
}

QVector<QVariant> Dataset::newRow()
{
    QVector<QVariant> row(m_fields.size());
    const int key = fieldIndex(m_keyField);
    // The key is drawn when the row is made; cancel() does not give the number back.
    if (!m_generator.isEmpty() && key >= 0)
        row[key] = m_transaction->database()->generatorValue(m_generator);
    return row;
}

QVector<QVariant> Dataset::store(const QVariantHash &values)
{
    prepareNewRow("store");
    // The row is written before it is shown, so a write that throws leaves m_rows without it.
    QVector<QVariant> row = newRow();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int column = fieldIndex(it.key());
        if (column < 0)
            throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(it.key()));
        row[column] = it.value();
    }
    return written(m_insertSql, row, QVector<QVariant>(m_fields.size()));
}

void Dataset::appendStored(const QVector<QVariant> &row)
{
    prepareNewRow("appendStored");
    showAsLast(row);
    // No write happens here; afterPost lets detail datasets follow the new current row.
    Q_EMIT afterPost();
    Q_EMIT afterScroll();
}

void Dataset::edit()
{
    requireBrowse("edit");
    // A second edit() during an edit or insert keeps the first m_old.
    if (m_state != State::Browse)
        return;
    if (m_current < 0)
        throw DbError(QStringLiteral("Düzenlenecek kayıt yok."));
    m_old = m_rows.at(m_current);
    setState(State::Edit);
}

void Dataset::bindRowParams(Query &query, const QVector<QVariant> &row, const QVector<QVariant> &old) const
{
    // Each parameter is bound by name: FIELD from the row, OLD_FIELD from the old values, else a
    // dataset parameter, else a column literally named OLD_something. In where "ID" = :OLD_ID, the
    // ID from when the edit began is bound, so a changed key still finds the stored row. Names
    // that match nothing stay unbound.
    for (const QString &name : query.paramNames()) {
        const bool isOld = name.startsWith(QLatin1String("OLD_"));
        const int column = fieldIndex(isOld ? name.mid(4) : name);
        if (column >= 0)
            query.setParam(name, isOld ? old.value(column) : row.value(column));
        else if (m_params.contains(name))
            query.setParam(name, m_params.value(name));
        else if (const int own = fieldIndex(name); own >= 0)
            query.setParam(name, row.value(own)); // a column whose own name starts with OLD_
    }
}

QVector<QVariant> Dataset::readRowByKey(const QVariant &key)
{
    // The empty result tells callers to keep their own row.
    if (m_refreshSql.isEmpty() || !key.isValid())
        return {};
    Query &query = prepared(m_refreshSql);
    // Dataset parameters are bound too, because the refresh statement is the select with the key
    // condition added.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.setParam(QStringLiteral("OLD_") + m_keyField, key);
    query.execute();
    // A row with another column count could not replace the buffered row column for column, so it
    // counts as not found.
    const bool found = query.next() && query.columnCount() == m_fields.size();
    const QVector<QVariant> row = found ? query.row() : QVector<QVariant>();
    // Closed at once, so the cached query can run again.
    query.close();
    return row;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    fetchAll();
    // When written() throws, the row keeps its state and values, and the caller can post again or
    // cancel.
    m_rows[m_current] = written(inserting ? m_insertSql : m_updateSql, m_rows.at(m_current), m_old);
    m_old.clear();
    setState(State::Browse);
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, int(m_fields.size()) - 1));
    Q_EMIT afterPost();
}

// Runs the insert or update statement for a row and returns the row as the database stored it:
// the database fills derived columns, and the grid shows them as stored.
QVector<QVariant> Dataset::written(const QString &statement, QVector<QVariant> row, const QVector<QVariant> &old)
{
    if (statement.isEmpty())
        throw DbError(QStringLiteral("Bu veri kümesine yazılamaz."), m_selectSql);
    Query &query = prepared(statement);
    bindRowParams(query, row, old);
    query.execute();
    // RETURNING yields a row only when one was written; an update that matched nothing falls
    // through to the re-read.
    if (m_returnsStoredRow && query.rowsAffected() > 0 && query.next()) {
        for (int column = 0; column < query.columnCount(); ++column) {
            const int field = fieldIndex(query.columnName(column));
            if (field >= 0)
                row[field] = query.value(column);
        }
        return row;
    }
    // Without a key, as for an insert whose key a trigger gives, nothing is re-read and the row is
    // kept as sent.
    const QVector<QVariant> stored = readRowByKey(row.value(fieldIndex(m_keyField)));
    return stored.isEmpty() ? row : stored;
}

void Dataset::cancel()
{
    // A cancelled insert drops its row; a cancelled edit puts back the values as read.
    if (m_state == State::Insert) {
        removeCurrentFromRows();
        m_old.clear();
        setState(State::Browse);
        Q_EMIT afterScroll();
    } else if (m_state == State::Edit) {
        m_rows[m_current] = m_old;
        m_old.clear();
        setState(State::Browse);
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, int(m_fields.size()) - 1));
    }
}

void Dataset::remove()
{
    requireBrowse("remove");
    // An unposted insert only leaves the buffer, because it was never written.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return;
    if (m_deleteSql.isEmpty())
        throw DbError(QStringLiteral("Bu veri kümesinden silinemez."), m_selectSql);
    fetchAll();
    Query &query = prepared(m_deleteSql);
    // After cancel() the current row holds its values as read, so they serve as both new and old
    // values.
    bindRowParams(query, m_rows.at(m_current), m_rows.at(m_current));
    query.execute();
    // The row leaves the buffer only after the delete succeeded; a delete that throws keeps it.
    removeCurrentFromRows();
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
}

void Dataset::removeCurrentFromRows()
{
    // A view moves its current row away from a row being removed and tells the dataset
    // so while the rows change: the row to remove is the one chosen before.
    const int row = m_current;
    // m_removingRow returns to false when the function ends, also on an exception.
    const QScopedValueRollback removing(m_removingRow, true);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The row that moved up becomes current; after the last row is removed its predecessor does,
    // and -1 when no rows are left.
    m_current = qMin(row, int(m_rows.size()) - 1);
}

void Dataset::refreshRow()
{
    // Only a browsed current row is re-read, and a row the refresh no longer finds stays as it is.
    if (m_state != State::Browse || m_current < 0)
        return;
    const QVector<QVariant> stored = readRowByKey(value(m_keyField));
    if (stored.isEmpty())
        return;
    m_rows[m_current] = stored;
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, int(m_fields.size()) - 1));
}

void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    // Labels are stored under upper-cased names, while headerData looks them up by the column name
    // as the select returned it.
    m_labels.insert(field.toUpper(), label);
}

void Dataset::setEditableFields(const QStringList &fields)
{
    m_editableFields.clear();
    for (const QString &field : fields)
        m_editableFields << field.toUpper();
}

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // An index out of range gives an invalid QVariant.
    return m_rows.value(index.row()).value(index.column());
}

bool Dataset::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A cell edit is written at once: moving to its row posts any other pending edit. A failure
    // cancels this edit and rethrows to the view.
    setCurrentRow(index.row());
    edit();
    try {
        setValue(m_fields.at(index.column()), value);
        post();
    } catch (...) {
        cancel();
        throw;
    }
    return true;
}

Qt::ItemFlags Dataset::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // A column is editable only when an update statement exists, which for a table dataset means
    // after its first open, and the column is named in setEditableFields.
    if (index.isValid() && !m_updateSql.isEmpty() && m_editableFields.contains(m_fields.value(index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString field = m_fields.value(section);
    // A column without a label shows its field name.
    return m_labels.value(field, field);
}

} // namespace kasiva
