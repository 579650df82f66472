// A script of several statements, each ended by ';', run in order. Plain SQL is sent without its
// ';'; a PL/SQL unit (CREATE PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE, Java sources, anonymous
// blocks) keeps it.
#pragma once

#include "db/Session.h"

namespace db {

class Script {
public:
    explicit Script(SessionPtr session, const QString &sql = QString());
    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }
    // Runs the statements of sqltext::splitScript in order; queries are run and their rows
    // discarded. Stops at the first failing statement and throws its error.
    void execute();

private:
    SessionPtr m_session;
    QString m_sql;
};

} // namespace db
