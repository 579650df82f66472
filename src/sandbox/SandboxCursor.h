// The rows of an executed sandbox query. SandboxCursor holds rows read completely when the query
// ran, so that no SQLite statement or read transaction stays open while the caller walks them (the
// caller may be on another thread, or run DDL meanwhile); they are kept column by column, a value
// once for each run of rows that repeat it. StreamingCursor steps its own statement as
// it is fetched, for callers that read big results through while they hold the connection (a Data
// Pump job reading a table): memory stays flat whatever the number of rows.
#pragma once

#include "db/Backend.h"
#include "sandbox/storage/SqliteStmt.h"

#include <functional>
#include <memory>

namespace sandbox {

class SandboxCursor : public db::Cursor {
public:
    SandboxCursor(QStringList columns, ResultValues values) : m_columns(std::move(columns)), m_values(std::move(values))
    {}

    QStringList columns() const override { return m_columns; }
    bool fetch(std::vector<QVariant> &row) override
    {
        if (m_next >= m_values.rowCount())
            return false;
        m_values.read(m_next++, row);
        return true;
    }

private:
    QStringList m_columns;
    ResultValues m_values;
    size_t m_next = 0;
};

class StreamingCursor : public db::Cursor {
public:
    // Turns SQLite's errors met while stepping into the caller's errors (ORA- texts).
    using ErrorMapper = std::function<void(const SqliteError &)>;

    // stmt is bound and not stepped yet; keepAlive holds what the statement's connection needs
    // (a link's connection) until the cursor goes.
    StreamingCursor(std::unique_ptr<SqliteStmt> stmt, ErrorMapper mapError, std::shared_ptr<void> keepAlive = {})
        : m_stmt(std::move(stmt)), m_mapError(std::move(mapError)), m_keepAlive(std::move(keepAlive))
    {
        for (int c = 0; c < m_stmt->columnCount(); ++c)
            m_columns << m_stmt->columnName(c);
    }

    QStringList columns() const override { return m_columns; }
    bool fetch(std::vector<QVariant> &row) override
    {
        if (!m_stmt)
            return false;
        try {
            if (!m_stmt->step()) {
                m_stmt.reset(); // the statement ends: its read transaction with it
                return false;
            }
        } catch (const SqliteError &e) {
            m_stmt.reset();
            m_mapError(e);
            throw;
        }
        const size_t n = size_t(m_columns.size());
        row.resize(n);
        for (size_t c = 0; c < n; ++c)
            row[c] = m_stmt->value(int(c));
        return true;
    }

private:
    std::unique_ptr<SqliteStmt> m_stmt;
    ErrorMapper m_mapError;
    std::shared_ptr<void> m_keepAlive;
    QStringList m_columns;
};

} // namespace sandbox
