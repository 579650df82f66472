// A PL/SQL block (or any non-query statement) with named parameters. Setting new text finds its
// binds, skipping string literals, quoted identifiers and comments, and resets the parameters to
// NULL text inputs; callers then set each parameter's type, direction and value. One object may run
// many times with changed inputs. Text inputs hold up to 32767 bytes (UTF-8); BLOB and CLOB inputs
// have no such limit.
#pragma once

#include "db/Session.h"

namespace db {

class PlSqlBlock {
public:
    explicit PlSqlBlock(SessionPtr session, const QString &sql = QString());

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    // True when the text holds the bind :name (case ignored).
    bool hasParam(const QString &name) const;
    // The parameter named (case ignored, with or without ':'); throws DbError when the text has no
    // such bind.
    Param &param(const QString &name);
    const ParamList &params() const { return m_params; }

    // Sends the text with every parameter (out parameters as NULL) and copies the values of out
    // and in/out parameters back. A longer text input fails with ORA-01460 before anything is sent.
    void execute();

private:
    Param *find(const QString &name);
    const Param *find(const QString &name) const;

    SessionPtr m_session;
    QString m_sql;
    ParamList m_params;
};

} // namespace db
