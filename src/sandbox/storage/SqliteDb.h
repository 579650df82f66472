// A thin owner of one SQLite connection and its cached statements. Every SQLite connection of the
// sandbox is opened here, so busy handling, WAL set-up and the double-quote rule live in one place.
// Errors surface as SqliteError carrying SQLite's message; callers turn them into ORA- errors.
#pragma once

#include "sandbox/storage/SqliteError.h"
#include "sandbox/storage/SqliteStmt.h"
#include "sandbox/storage/SqliteTransaction.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;

namespace sandbox {

class SqliteDb {
public:
    // Opens (creating when asked) the file in WAL mode with a busy timeout; ":memory:" for tests.
    explicit SqliteDb(const QString &path, bool create = true);
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    sqlite3 *handle() const { return m_db; }
    void exec(const QString &sql); // one or more statements, no results
    std::unique_ptr<SqliteStmt> prepare(const QString &sql);
    // A statement kept for the connection's lifetime, keyed by its text; reset before return.
    SqliteStmt &cached(const QString &sql);
    // Runs a query and returns the first column of the first row (invalid when no row).
    QVariant scalar(const QString &sql, const std::vector<QVariant> &args = {});
    std::vector<std::vector<QVariant>> rows(const QString &sql, const std::vector<QVariant> &args = {});
    qint64 changes() const;

    [[noreturn]] static void fail(sqlite3 *db, int rc);

private:
    sqlite3 *m_db = nullptr;
    QHash<QString, std::shared_ptr<SqliteStmt>> m_cache;
};

} // namespace sandbox
