// Runs SQL*Plus units on a session through the data layer's public classes, so it works with any
// backend: queries print a header line and tab-separated rows, PL/SQL blocks print the binds they
// use as name=value, errors print their full text. Bind variables are declared with VARIABLE
// (NUMBER, VARCHAR2(n), CLOB, BLOB) or set from outside; undeclared binds are text.
#pragma once

#include "db/Session.h"
#include "db/Value.h"
#include "tools/SqlPlusSplitter.h"

#include <QMap>
#include <QTextStream>

namespace tools {

class SqlRunner {
public:
    SqlRunner(db::SessionPtr session, QTextStream &out);

    // Sets a bind's value (text; converted for declared NUMBER binds).
    void setBind(const QString &name, const QString &value);
    // Runs one unit; false when it failed (its error has been printed). EXIT ends the run.
    bool run(const SqlPlusUnit &unit);
    bool exitRequested() const { return m_exit; }
    int failures() const { return m_failures; }

private:
    struct Variable {
        db::ParamType type = db::ParamType::Text;
        QVariant value; // QString, double or QByteArray; invalid = NULL
    };

    bool command(const QString &text);
    void query(const QString &sql);
    void statement(const QString &sql, bool printBinds);
    Variable &variable(const QString &name);
    static QString text(const Variable &v);

    db::SessionPtr m_session;
    QTextStream &m_out;
    QMap<QString, Variable> m_vars; // upper-case names
    bool m_exit = false;
    int m_failures = 0;
};

} // namespace tools
