// Prepared statements of the sandbox.
#include "sandbox/storage/SqliteStmt.h"

#include "sandbox/storage/SqliteDb.h"

#include <sqlite3.h>

#include <cstring>

namespace sandbox {

SqliteStmt::~SqliteStmt()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStmt::reset()
{
    // sqlite3_clear_bindings sets every parameter back to NULL, so a reused statement never keeps
    // a value from its previous run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStmt::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An invalid QVariant and a null one both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        // Bool binds as the integer 0 or 1, and every integer type binds as a 64-bit integer.
        case QMetaType::Bool: rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_stmt, index, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // SQLite converts the UTF-16 text itself, without a copy of ours in between.
            const QString &text = *static_cast<const QString *>(value.constData());
            // The length is in bytes: size() counts UTF-16 units of two bytes each, so "abc"
            // passes 6. SQLITE_TRANSIENT makes SQLite keep its own copy.
            rc = sqlite3_bind_text64(m_stmt, index, reinterpret_cast<const char *>(text.utf16()),
                                     sqlite3_uint64(text.size()) * 2, SQLITE_TRANSIENT, SQLITE_UTF16);
            break;
        }
        default: {
            // Any other type binds as the UTF-8 text of its QVariant string form.
            const QByteArray u = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        SqliteDb::fail(m_db, rc);
}

void SqliteStmt::bindText(int index, const char *utf8, qsizetype size)
{
    // SQLITE_STATIC makes SQLite use the caller's buffer without copying it. The buffer must stay
    // valid until the statement is reset or the parameter is bound again.
    const int rc = sqlite3_bind_text64(m_stmt, index, utf8, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        SqliteDb::fail(m_db, rc);
}

void SqliteStmt::bindBytes(int index, const char *data, qsizetype size)
{
    // A zero-length blob is bound explicitly, because a null data pointer would make
    // sqlite3_bind_blob64 bind NULL instead of an empty value.
    const int rc = size == 0 ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                             : sqlite3_bind_blob64(m_stmt, index, data, sqlite3_uint64(size), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        SqliteDb::fail(m_db, rc);
}

void SqliteStmt::bind(const QString &name, const QVariant &value)
{
    // The name includes its prefix character, for example ":id". An unknown name gives index 0,
    // and the value is then dropped without an error.
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index > 0)
        bind(index, value);
}

int SqliteStmt::paramCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString SqliteStmt::paramName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
}

bool SqliteStmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The code is saved before the reset, so the statement can run again, and fail() still reads
    // the connection's message.
    const int code = rc;
    sqlite3_reset(m_stmt);
    SqliteDb::fail(m_db, code);
}

int SqliteStmt::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStmt::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

QVariant SqliteStmt::value(int index) const
{
    // The storage type of the value picks the QVariant type: integers always come back as qint64,
    // and text is decoded from UTF-8.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, index)));
    }
    case SQLITE_NULL: return QVariant();
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

// Each column is stored as runs. A new Run starts only when a row's value differs from the
// previous row's in type or raw bytes. For example, the values 7, 7, 9 give runs that start at
// rows 0 and 2.
void ResultValues::append(const SqliteStmt &stmt)
{
    sqlite3_stmt *h = stmt.handle();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int index = int(c);
        const int type = sqlite3_column_type(h, index);
        qint64 integer = 0;
        double real = 0;
        const char *p = nullptr;
        size_t size = 0;
        switch (type) {
        case SQLITE_INTEGER:
            integer = sqlite3_column_int64(h, index);
            // Integers and doubles are compared through their in-memory bytes.
            p = reinterpret_cast<const char *>(&integer);
            size = sizeof integer;
            break;
        case SQLITE_FLOAT:
            real = sqlite3_column_double(h, index);
            p = reinterpret_cast<const char *>(&real);
            size = sizeof real;
            break;
        case SQLITE_TEXT:
            p = reinterpret_cast<const char *>(sqlite3_column_text(h, index));
            size = size_t(sqlite3_column_bytes(h, index));
            break;
        case SQLITE_BLOB:
            p = static_cast<const char *>(sqlite3_column_blob(h, index));
            size = size_t(sqlite3_column_bytes(h, index));
            break;
        // NULL leaves p null and size 0, so consecutive NULLs continue one run.
        default: break;
        }
        Column &column = m_columns[c];
        if (column.type == type && column.bytes.size() == size
            && (size == 0 || std::memcmp(column.bytes.data(), p, size) == 0))
            continue; // the run goes on
        column.type = type;
        // A copy of the bytes is kept because SQLite's pointers become invalid at the next step.
        column.bytes.assign(p ? p : "", size);
        column.runs.push_back(Run{m_rowCount, stmt.value(index)});
    }
    ++m_rowCount;
}

void ResultValues::read(size_t index, std::vector<QVariant> &row)
{
    row.resize(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        // current is a cursor into the runs. Moving backwards restarts it at the first run, while
        // reading forward only moves it ahead, so reading rows in order stays cheap.
        if (column.runs[column.current].firstRow > index)
            column.current = 0;
        // With runs starting at rows 0 and 2, index 1 stays on run 0 and index 3 moves the cursor
        // to run 1.
        while (column.current + 1 < column.runs.size() && column.runs[column.current + 1].firstRow <= index)
            ++column.current;
        row[c] = column.runs[column.current].value;
    }
}

} // namespace sandbox
