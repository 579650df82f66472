// One prepared SQLite statement of the sandbox: binds, steps and column values. Values are QString,
// qint64, double, QByteArray or an invalid QVariant for NULL.
#pragma once

#include "sandbox/storage/SqliteError.h"

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sandbox {

class SqliteStmt {
public:
    SqliteStmt(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt &) = delete;
    SqliteStmt &operator=(const SqliteStmt &) = delete;

    void reset();                                          // also clears the bindings
    void bind(int index, const QVariant &value);           // 1-based
    void bind(const QString &name, const QVariant &value); // ":name"; ignored when absent
    // Text (UTF-8) and bytes bound where they lie, without a copy: they must stay until the
    // statement is stepped and reset.
    void bindText(int index, const char *utf8, qsizetype size);
    void bindBytes(int index, const char *data, qsizetype size);
    int paramCount() const;
    QString paramName(int index) const; // 1-based, with its ':' prefix
    bool step();                        // true while a row is available; throws SqliteError
    int columnCount() const;
    QString columnName(int index) const;
    QVariant value(int index) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
};

} // namespace sandbox
