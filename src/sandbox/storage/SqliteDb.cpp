// The SQLite connections of the sandbox: opening in WAL mode, plain execution and cached statements.
#include "sandbox/storage/SqliteDb.h"

#include <sqlite3.h>

namespace sandbox {

namespace {
// A connection that finds the database locked keeps retrying for up to 30 seconds before the call
// fails with SQLITE_BUSY.
constexpr int busyTimeoutMs = 30000;
}

SqliteDb::SqliteDb(const QString &path, bool create)
{
    // SQLITE_OPEN_NOMUTEX opens the connection without its own mutex, so one SqliteDb must not be
    // used from two threads at once. Without create, a missing file is an error instead of a new
    // empty database.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails. That handle carries the message
        // and still has to be closed. A null handle means SQLite could not allocate one.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // With extended codes off, SqliteError carries primary codes such as SQLITE_CONSTRAINT rather
    // than their extended variants.
    sqlite3_extended_result_codes(m_db, 0);
    // Double-quoted names are names, never string literals.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // WAL lets readers run alongside the single writer. With foreign_keys off, SQLite itself never
    // enforces references between tables.
    exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; "
                        "PRAGMA foreign_keys=OFF;"));
}

SqliteDb::~SqliteDb()
{
    // The cache is cleared first so every cached statement is finalized before the close. If any
    // were still open, sqlite3_close_v2 would only defer closing the connection.
    m_cache.clear();
    sqlite3_close_v2(m_db);
}

void SqliteDb::fail(sqlite3 *db, int rc)
{
    // With a handle, the text is the connection's latest error message. Without one, only SQLite's
    // generic text for the code is available.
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
    // The persistent flag suits statements that live in the cache. The unparsed tail is dropped,
    // so only the first statement of sql is prepared.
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
    // Arguments bind by position: args[0] goes to ?1, args[1] to ?2.
    for (size_t i = 0; i < args.size(); ++i)
        stmt.bind(int(i) + 1, args[i]);
    QVariant result;
    if (stmt.step())
        result = stmt.value(0);
    // The reset after the first row ends the read, so the statement holds no lock or snapshot
    // between calls.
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
    // Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes64(m_db);
}

} // namespace sandbox
