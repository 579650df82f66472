// The rows of an executed sandbox query, read completely when the query runs so that no SQLite
// statement or read transaction stays open while the caller walks them.
#pragma once

#include "db/Backend.h"

namespace sandbox {

class SandboxCursor : public db::Cursor {
public:
    SandboxCursor(QStringList columns, std::vector<std::vector<QVariant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}

    QStringList columns() const override { return m_columns; }
    bool fetch(std::vector<QVariant> &row) override
    {
        if (m_next >= m_rows.size())
            return false;
        row = std::move(m_rows[m_next++]);
        return true;
    }

private:
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_next = 0;
};

} // namespace sandbox
