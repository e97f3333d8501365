/*
 * Runs one SQL statement in a Transaction through the Firebird object interfaces. setSql turns
 * named parameters into positional SQL. prepare prepares it on first use and caches the output row
 * layout. execute builds an input message from the parameters set so far, then either opens a
 * cursor for a SELECT or runs the statement and keeps any single output row. next fetches each row
 * into one reused buffer, and readRow decodes it into QVariants that value reads. Parameters must
 * be set before execute, and row values are valid only after next has returned true.
 */
#include "query.h"

#include "database.h"
#include "decimal.h"
#include "fb_api.h"
#include "sql_text.h"
#include "transaction.h"
#include "variant_number.h"

#include <QDateTime>

#include <cstring>

namespace kasiva {

namespace {

using Firebird::IMessageMetadata;
using Firebird::ThrowStatusWrapper;

// Firebird character set ids for OCTETS and UTF8: OCTETS columns come back as QByteArray, the
// others as QString.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Blobs are written and read in chunks of this many bytes.
constexpr unsigned kBlobSegment = 32768;

template<typename T>
T readAt(const unsigned char *buffer, unsigned offset)
{
    T value;
    // memcpy reads a field at any offset in the message buffer without alignment or aliasing
    // trouble.
    std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

template<typename T>
void writeAt(unsigned char *buffer, unsigned offset, T value)
{
    std::memcpy(buffer + offset, &value, sizeof value);
}

QVariant scaledInteger(qint64 units, int scale)
{
    // A negative scale means decimal places: NUMERIC(18,4) stores 1,2345 as units 12345 and scale
    // -4, which becomes Decimal(12345, 4).
    if (scale < 0)
        return QVariant::fromValue(Decimal(units, -scale));
    return units >= INT_MIN && units <= INT_MAX ? QVariant(int(units)) : QVariant(qlonglong(units));
}

QDate decodeDate(ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    fb::util()->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    fb::util()->decodeTime(time, &h, &m, &s, &fractions);
    // Firebird time fractions are ten-thousandths of a second, so dividing by 10 gives
    // milliseconds; encodeTime multiplies back.
    return QTime(int(h), int(m), int(s), int(fractions / 10));
}

ISC_DATE encodeDate(const QDate &date)
{
    return fb::util()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
}

ISC_TIME encodeTime(const QTime &time)
{
    return fb::util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()), unsigned(time.second()),
                                  unsigned(time.msec()) * 10);
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

Query::Query(Transaction *transaction, const QString &sql)
    : m_transaction(transaction)
    , m_database(transaction->database())
{
    // The query registers with its database here, and the destructor unregisters it only while
    // m_database is still set.
    m_database->addQuery(this);
    if (!sql.isEmpty())
        setSql(sql);
}

Query::~Query()
{
    releaseHandles();
    if (m_database)
        m_database->removeQuery(this);
}

void Query::setTransaction(Transaction *transaction)
{
    // Only the open cursor is closed; the prepared statement and the parameters stay.
    close();
    m_transaction = transaction;
}

void Query::setSql(const QString &sql)
{
    // The same text keeps the prepared statement and the parameters already set.
    if (sql == m_sql)
        return;
    releaseHandles();
    m_sql = sql;
    const sql::ParsedStatement parsed = sql::parseNamedParameters(sql);
    m_names = parsed.names;
    m_positional = parsed.positional.toUtf8();
    // New SQL discards all parameter values along with the freed statement.
    m_params.clear();
}

const QStringList &Query::paramNames() const
{
    return m_names;
}

bool Query::hasParam(const QString &name) const
{
    return m_names.contains(name.toUpper());
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Stored under the upper-case name, the key buildInput uses when it looks values up through
    // m_names.
    m_params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Query::clearParams()
{
    m_params.clear();
}

void Query::prepare()
{
    if (m_statement)
        return;
    fb::call(m_sql, [&](ThrowStatusWrapper *status) {
        // Prepared with SQL dialect 3 and the metadata fetched at once, in the transaction current
        // at the first call.
        m_statement = m_database->attachment()->prepare(status, m_transaction->handle(), 0, m_positional.constData(), 3,
                                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_type = m_statement->getType(status);
        m_inMeta = m_statement->getInputMetadata(status);
        m_outMeta = m_statement->getOutputMetadata(status);
        const unsigned count = m_outMeta->getCount(status);
        m_columns.clear();
        m_layout.clear();
        // The layout of a row is read once: fetching then touches no metadata interface.
        for (unsigned i = 0; i < count; ++i) {
            // Aliases are upper-cased so that columnIndex and value(name) match any letter case.
            m_columns << QString::fromUtf8(m_outMeta->getAlias(status, i)).toUpper();
            m_layout.push_back({m_outMeta->getType(status, i), m_outMeta->getSubType(status, i),
                                m_outMeta->getScale(status, i), m_outMeta->getCharSet(status, i),
                                m_outMeta->getLength(status, i), m_outMeta->getOffset(status, i),
                                m_outMeta->getNullOffset(status, i)});
        }
        // One output buffer sized to the message is reused by every fetch.
        m_outBuffer = QByteArray(int(m_outMeta->getMessageLength(status)), '\0');
    });
}

QByteArray Query::buildInput(IMessageMetadata **metadata)
{
    return fb::call(m_sql, [&](ThrowStatusWrapper *status) -> QByteArray {
        const unsigned count = m_inMeta->getCount(status);
        *metadata = nullptr;
        if (count == 0)
            return {};

        // Each value is sent in its own type; the server converts it to the column's,
        // so a string that is too long or a number out of range fails there, with its message.
        QVector<QVariant> values(static_cast<qsizetype>(count));
        QVector<QByteArray> texts(static_cast<qsizetype>(count));
        Firebird::IMetadataBuilder *builder = m_inMeta->getBuilder(status);
        for (unsigned i = 0; i < count; ++i) {
            // Positions beyond the known names, and names never set, go as NULL.
            const QVariant value = i < unsigned(m_names.size()) ? m_params.value(m_names.at(int(i))) : QVariant();
            values[int(i)] = value;
            const unsigned declared = m_inMeta->getType(status, i);
            // NULLs, blob parameters and booleans sent to a BOOLEAN parameter keep the type the
            // server declared; every other value is described by its own type.
            if (isNull(value) || declared == SQL_BLOB || (declared == SQL_BOOLEAN && value.typeId() == QMetaType::Bool))
                continue;
            builder->setSubType(status, i, 0);
            builder->setScale(status, i, 0);
            if (value.userType() == qMetaTypeId<Decimal>()) {
                builder->setType(status, i, SQL_INT64);
                builder->setLength(status, i, sizeof(ISC_INT64));
                // A Decimal is sent as its integer units with its scale: 12,50 at scale 2 goes as
                // 1250 with scale -2.
                builder->setScale(status, i, -value.value<Decimal>().scale());
            } else if (isIntegral(value) || value.typeId() == QMetaType::Bool) {
                builder->setType(status, i, SQL_INT64);
                builder->setLength(status, i, sizeof(ISC_INT64));
            } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                builder->setType(status, i, SQL_DOUBLE);
                builder->setLength(status, i, sizeof(double));
            } else if (value.typeId() == QMetaType::QDate) {
                builder->setType(status, i, SQL_TYPE_DATE);
                builder->setLength(status, i, sizeof(ISC_DATE));
            } else if (value.typeId() == QMetaType::QTime) {
                builder->setType(status, i, SQL_TYPE_TIME);
                builder->setLength(status, i, sizeof(ISC_TIME));
            } else if (value.typeId() == QMetaType::QDateTime) {
                builder->setType(status, i, SQL_TIMESTAMP);
                builder->setLength(status, i, sizeof(ISC_TIMESTAMP));
            } else {
                const bool binary = value.typeId() == QMetaType::QByteArray;
                texts[int(i)] = binary ? value.toByteArray() : value.toString().toUtf8();
                builder->setType(status, i, SQL_VARYING);
                builder->setCharSet(status, i, binary ? kCharsetOctets : kCharsetUtf8);
                // The declared length is at least 1, while the length prefix written below may
                // still be 0 for empty text.
                builder->setLength(status, i, unsigned(qMax(1, int(texts[int(i)].size()))));
            }
        }
        IMessageMetadata *meta = builder->getMetadata(status);
        builder->release();
        *metadata = meta;

        QByteArray buffer(int(meta->getMessageLength(status)), '\0');
        auto *data = reinterpret_cast<unsigned char *>(buffer.data());
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &value = values.at(int(i));
            const unsigned offset = meta->getOffset(status, i);
            // The null indicator is -1 for NULL and 0 otherwise; NULL parameters get no data
            // written.
            writeAt<short>(data, meta->getNullOffset(status, i), isNull(value) ? -1 : 0);
            if (isNull(value))
                continue;
            switch (meta->getType(status, i)) {
            case SQL_INT64:
                writeAt<ISC_INT64>(data, offset,
                                   value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().units()
                                                                              : value.toLongLong());
                break;
            case SQL_DOUBLE:
                writeAt<double>(data, offset, value.toDouble());
                break;
            case SQL_BOOLEAN:
                writeAt<unsigned char>(data, offset, value.toBool() ? 1 : 0);
                break;
            case SQL_TYPE_DATE:
                writeAt<ISC_DATE>(data, offset, encodeDate(value.toDate()));
                break;
            case SQL_TYPE_TIME:
                writeAt<ISC_TIME>(data, offset, encodeTime(value.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime moment = value.toDateTime();
                // The date and time parts of the QDateTime are encoded as they stand, with no
                // time-zone conversion.
                writeAt<ISC_TIMESTAMP>(data, offset, {encodeDate(moment.date()), encodeTime(moment.time())});
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes
                    = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                ISC_QUAD id {};
                // Text or bytes are copied into a new blob within the query's transaction, and the
                // blob id goes into the message.
                Firebird::IBlob *blob
                    = m_database->attachment()->createBlob(status, m_transaction->handle(), &id, 0, nullptr);
                for (qsizetype at = 0; at < bytes.size(); at += kBlobSegment)
                    blob->putSegment(status, unsigned(qMin<qsizetype>(kBlobSegment, bytes.size() - at)),
                                     bytes.constData() + at);
                blob->close(status);
                writeAt<ISC_QUAD>(data, offset, id);
                break;
            }
            default: {
                const QByteArray &text = texts.at(int(i));
                // A VARYING value is a two-byte length followed by its bytes.
                writeAt<unsigned short>(data, offset, static_cast<unsigned short>(text.size()));
                std::memcpy(data + offset + sizeof(unsigned short), text.constData(), size_t(text.size()));
                break;
            }
            }
        }
        return buffer;
    });
}

void Query::execute()
{
    // A cursor left from the previous run is closed first; the statement is prepared only on its
    // first run.
    close();
    prepare();
    m_rowsAffected = 0;
    m_pendingRow = false;
    m_row.clear();
    IMessageMetadata *inMeta = nullptr;
    QByteArray input = buildInput(&inMeta);
    auto *inData = reinterpret_cast<unsigned char *>(input.data());
    try {
        fb::call(m_sql, [&](ThrowStatusWrapper *status) {
            Firebird::ITransaction *tra = m_transaction->handle();
            // Only SELECT and SELECT FOR UPDATE open a cursor; all other statements run at once.
            const bool isSelect = m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
            if (isSelect) {
                m_cursor = m_statement->openCursor(status, tra, inMeta, inData, m_outMeta, 0);
            } else {
                // Whatever the statement changes waits in the transaction for its commit.
                m_transaction->noteWrite();
                auto *out = reinterpret_cast<unsigned char *>(m_outBuffer.data());
                const bool hasOutput = m_outMeta->getCount(status) > 0;
                m_statement->execute(status, tra, inMeta, inData, hasOutput ? m_outMeta : nullptr,
                                     hasOutput ? out : nullptr);
                // Reset to 0 above, so a SELECT always reports 0 affected rows.
                m_rowsAffected = int(m_statement->getAffectedRecords(status));
                if (hasOutput) {
                    // The single output row is decoded now, and next hands it out once.
                    readRow(out);
                    m_pendingRow = true;
                }
            }
        });
    } catch (...) {
        if (inMeta)
            inMeta->release();
        throw;
    }
    if (inMeta)
        inMeta->release();
}

bool Query::next()
{
    if (!m_cursor) {
        // A statement with one output row (RETURNING, EXECUTE PROCEDURE) yields it once.
        const bool pending = m_pendingRow;
        m_pendingRow = false;
        return pending;
    }
    auto *out = reinterpret_cast<unsigned char *>(m_outBuffer.data());
    const int result = fb::call(m_sql, [&](ThrowStatusWrapper *status) { return m_cursor->fetchNext(status, out); });
    // Any result other than a row ends the rows: the cursor is closed and value then returns
    // invalid QVariants.
    if (result != Firebird::IStatus::RESULT_OK) {
        close();
        m_row.clear();
        return false;
    }
    readRow(out);
    return true;
}

void Query::readRow(const unsigned char *buffer)
{
    m_row.resize(qsizetype(m_layout.size()));
    for (size_t i = 0; i < m_layout.size(); ++i) {
        const Column &column = m_layout[i];
        QVariant &value = m_row[qsizetype(i)];
        // A non-zero null indicator gives an invalid QVariant.
        if (readAt<short>(buffer, column.nullOffset) != 0) {
            value = QVariant();
            continue;
        }
        const unsigned offset = column.offset;
        const int scale = column.scale;
        const unsigned charset = column.charset;
        switch (column.type) {
        case SQL_SHORT:
            value = scaledInteger(readAt<short>(buffer, offset), scale);
            break;
        case SQL_LONG:
            value = scaledInteger(readAt<ISC_LONG>(buffer, offset), scale);
            break;
        case SQL_INT64:
            value = scaledInteger(readAt<ISC_INT64>(buffer, offset), scale);
            break;
        case SQL_FLOAT:
            value = double(readAt<float>(buffer, offset));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            value = readAt<double>(buffer, offset);
            break;
        case SQL_BOOLEAN:
            value = readAt<unsigned char>(buffer, offset) != 0;
            break;
        case SQL_TYPE_DATE:
            value = decodeDate(readAt<ISC_DATE>(buffer, offset));
            break;
        case SQL_TYPE_TIME:
            value = decodeTime(readAt<ISC_TIME>(buffer, offset));
            break;
        case SQL_TIMESTAMP: {
            const auto stamp = readAt<ISC_TIMESTAMP>(buffer, offset);
            value = QDateTime(decodeDate(stamp.timestamp_date), decodeTime(stamp.timestamp_time));
            break;
        }
        case SQL_TEXT: {
            // CHAR values arrive padded to their full byte length.
            const auto *chars = reinterpret_cast<const char *>(buffer + offset);
            int length = int(column.length);
            if (charset == kCharsetOctets) {
                value = QByteArray(chars, length);
            } else {
                // Trailing blanks are trimmed only for text; OCTETS data keeps its full length.
                while (length > 0 && chars[length - 1] == ' ')
                    --length;
                value = QString::fromUtf8(chars, length);
            }
            break;
        }
        case SQL_VARYING: {
            const auto length = readAt<unsigned short>(buffer, offset);
            const auto *chars = reinterpret_cast<const char *>(buffer + offset + sizeof(unsigned short));
            if (charset == kCharsetOctets)
                value = QByteArray(chars, length);
            else
                value = QString::fromUtf8(chars, length);
            break;
        }
        case SQL_BLOB:
            // Blob subtype 1 is text and becomes a QString; other subtypes become QByteArray.
            value = readBlob(readAt<ISC_QUAD>(buffer, offset), column.subType == 1);
            break;
        default:
            value = QVariant();
            break;
        }
    }
}

QVariant Query::readBlob(ISC_QUAD id, bool text)
{
    return fb::call(m_sql, [&](ThrowStatusWrapper *status) -> QVariant {
        Firebird::IBlob *blob = m_database->attachment()->openBlob(status, m_transaction->handle(), &id, 0, nullptr);
        QByteArray bytes;
        char segment[kBlobSegment];
        unsigned got = 0;
        for (;;) {
            const int result = blob->getSegment(status, sizeof segment, segment, &got);
            // RESULT_SEGMENT means the segment was larger than the buffer and the rest follows;
            // any other result ends the loop.
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
                break;
            bytes.append(segment, int(got));
        }
        blob->close(status);
        if (text)
            return QString::fromUtf8(bytes);
        return bytes;
    });
}

void Query::close()
{
    if (!m_cursor)
        return;
    Firebird::IResultSet *cursor = m_cursor;
    // Cleared before closing, so a throwing close leaves no pointer to a cursor already handled.
    m_cursor = nullptr;
    fb::Status status;
    try {
        cursor->close(&status);
    } catch (const Firebird::FbException &) {
        // The transaction that owned the cursor has ended; only the interface is left.
        cursor->release();
    }
}

void Query::releaseHandles()
{
    // The cursor is closed before its statement is freed.
    close();
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    m_inMeta = m_outMeta = nullptr;
    if (m_statement) {
        fb::Status status;
        try {
            m_statement->free(&status);
        } catch (const Firebird::FbException &) {
            // When free fails, only the interface is released, and the pointer is cleared either
            // way.
            m_statement->release();
        }
        m_statement = nullptr;
    }
}

int Query::columnCount() const
{
    return int(m_columns.size());
}

QString Query::columnName(int column) const
{
    // An out-of-range column gives empty text.
    return m_columns.value(column);
}

int Query::columnIndex(const QString &name) const
{
    // -1 when no column has that name; value then returns an invalid QVariant.
    return int(m_columns.indexOf(name.toUpper()));
}

QVariant Query::value(int column) const
{
    return m_row.value(column);
}

QVariant Query::value(const QString &column) const
{
    return m_row.value(columnIndex(column));
}

int Query::run(const QVariantHash &params)
{
    // The values are added to any parameters set earlier, which stay unless the hash sets the same
    // name.
    for (auto it = params.begin(); it != params.end(); ++it)
        setParam(it.key(), it.value());
    execute();
    return rowsAffected();
}

QVariant Query::scalar(Transaction *transaction, const QString &sql, const QVariantHash &params)
{
    Query query(transaction, sql);
    query.run(params);
    // The first column of the first row, or an invalid QVariant when there is no row; the
    // temporary query closes its cursor on return.
    return query.next() ? query.value(0) : QVariant();
}

int Query::exec(Transaction *transaction, const QString &sql, const QVariantHash &params)
{
    Query query(transaction, sql);
    // Returns the affected row count of a one-off statement.
    return query.run(params);
}

} // namespace kasiva
