// A thin owner of one SQLite connection and its prepared statements. Every SQLite call of the
// sandbox goes through here, so busy handling, WAL set-up and error texts live in one place.
// Errors surface as SqliteError carrying SQLite's message; callers turn them into ORA- errors.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sandbox {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    int code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// One prepared statement. Reset on every exec; values are QString, qint64, double, QByteArray or
// invalid for NULL.
class SqliteStmt {
public:
    SqliteStmt(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt &) = delete;
    SqliteStmt &operator=(const SqliteStmt &) = delete;

    void reset();
    void bind(int index, const QVariant &value);           // 1-based
    void bind(const QString &name, const QVariant &value); // ":name"; ignored when absent
    int paramCount() const;
    QString paramName(int index) const; // 1-based, with its ':' prefix
    bool step();                         // true while a row is available
    int columnCount() const;
    QString columnName(int index) const;
    QVariant value(int index) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
};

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

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb &db);
    ~SqliteTransaction();
    void commit();

private:
    SqliteDb &m_db;
    bool m_open = true;
};

} // namespace sandbox
