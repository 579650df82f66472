// Cuts SQL*Plus-style input into units: SQL statements ended by ';' at the end of a line (or a line
// holding only '/'), PL/SQL blocks and units ended by a line holding only '/', and the tool's own
// commands (VARIABLE, EXIT, ...). Knows nothing about running them.
#pragma once

#include <QString>
#include <vector>

namespace tools {

struct SqlPlusUnit {
    enum Kind { Sql, PlSql, Command };
    Kind kind = Sql;
    QString text; // SQL without its ';'; PL/SQL as written; a command line as written
    int line = 0; // first line of the unit, from 1
};

class SqlPlusSplitter {
public:
    // Feeds one line (without its line end); complete units are appended to out.
    void addLine(const QString &line, std::vector<SqlPlusUnit> &out);
    // Ends the input: a pending unterminated unit is returned as it stands.
    void finish(std::vector<SqlPlusUnit> &out);

    static std::vector<SqlPlusUnit> split(const QString &text);

private:
    void flush(std::vector<SqlPlusUnit> &out);

    QString m_buffer;
    int m_startLine = 0;
    int m_lineNo = 0;
    bool m_plsql = false;
};

} // namespace tools
