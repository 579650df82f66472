// SQLite connection and statement wrappers of the sandbox.
#include "sandbox/SqliteDb.h"

#include <sqlite3.h>

namespace sandbox {

namespace {
constexpr int busyTimeoutMs = 30000;
}

SqliteStmt::~SqliteStmt()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStmt::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStmt::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray u = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        SqliteDb::fail(m_db, rc);
}

void SqliteStmt::bind(const QString &name, const QVariant &value)
{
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
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, index)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

SqliteDb::SqliteDb(const QString &path, bool create)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 0);
    // Double-quoted names are names, never string literals.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; "
                        "PRAGMA foreign_keys=OFF;"));
}

SqliteDb::~SqliteDb()
{
    m_cache.clear();
    sqlite3_close_v2(m_db);
}

void SqliteDb::fail(sqlite3 *db, int rc)
{
    throw SqliteError(rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void SqliteDb::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString message = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw SqliteError(rc, message);
    }
}

std::unique_ptr<SqliteStmt> SqliteDb::prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return std::make_unique<SqliteStmt>(m_db, stmt);
}

SqliteStmt &SqliteDb::cached(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end())
        it = m_cache.insert(sql, std::shared_ptr<SqliteStmt>(prepare(sql).release()));
    (*it)->reset();
    return **it;
}

QVariant SqliteDb::scalar(const QString &sql, const std::vector<QVariant> &args)
{
    SqliteStmt &stmt = cached(sql);
    for (size_t i = 0; i < args.size(); ++i)
        stmt.bind(int(i) + 1, args[i]);
    QVariant result;
    if (stmt.step())
        result = stmt.value(0);
    stmt.reset();
    return result;
}

std::vector<std::vector<QVariant>> SqliteDb::rows(const QString &sql, const std::vector<QVariant> &args)
{
    SqliteStmt &stmt = cached(sql);
    for (size_t i = 0; i < args.size(); ++i)
        stmt.bind(int(i) + 1, args[i]);
    std::vector<std::vector<QVariant>> out;
    while (stmt.step()) {
        std::vector<QVariant> row;
        for (int c = 0; c < stmt.columnCount(); ++c)
            row.push_back(stmt.value(c));
        out.push_back(std::move(row));
    }
    stmt.reset();
    return out;
}

qint64 SqliteDb::changes() const
{
    return sqlite3_changes64(m_db);
}

SqliteTransaction::SqliteTransaction(SqliteDb &db) : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
        }
    }
}

void SqliteTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace sandbox
