// One prepared SQLite statement of the sandbox: binds, steps and column values. Values are QString,
// qint64, double, QByteArray or an invalid QVariant for NULL.
#pragma once

#include "sandbox/storage/SqliteError.h"

#include <QVariant>
#include <string>
#include <vector>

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

// The rows a statement gave, kept column by column as runs of equal values: a column that repeats
// a value from one row to the next (the constants and codes of the dictionary views) holds it once
// per run, not once per row, and equal texts share their data. Values are those value() gives.
class ResultValues {
public:
    explicit ResultValues(int columns) : m_columns(size_t(columns)) {}
    // Adds the statement's current row after the rows kept.
    void append(const SqliteStmt &stmt);
    size_t rowCount() const { return m_rowCount; }
    // Fills row with the values of the row at index; reading the rows in order costs least.
    void read(size_t index, std::vector<QVariant> &row);

private:
    struct Run {
        size_t firstRow;
        QVariant value;
    };
    struct Column {
        int type = 0;      // SQLite's type of the last run's value; 0 while there is none
        std::string bytes; // that value as SQLite gave it (text, bytes or the number's bytes)
        std::vector<Run> runs;
        size_t current = 0; // the run read last
    };
    std::vector<Column> m_columns;
    size_t m_rowCount = 0;
};

} // namespace sandbox
