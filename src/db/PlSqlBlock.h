// A PL/SQL block (or any non-query statement) with named parameters. Setting new text finds its
// binds, skipping string literals, quoted identifiers and comments, and resets the parameters to
// text inputs; callers then set each parameter's type, direction and value. One object may run many
// times with changed inputs.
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

    void execute();

private:
    SessionPtr m_session;
    QString m_sql;
    ParamList m_params;
};

} // namespace db
