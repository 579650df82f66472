// A call of a stored procedure with named parameters. prepare() describes the procedure and fails
// when it is missing or not executable; execute() runs it with the parameters' values.
#pragma once

#include "db/Session.h"

namespace db {

class StoredProc {
public:
    explicit StoredProc(SessionPtr session, const QString &name = QString());

    void setName(const QString &name);
    const QString &name() const { return m_name; }

    // Describes the procedure and takes its parameters, in order, all NULL. Throws DbError when the
    // procedure is missing or may not be executed.
    void prepare();
    bool isPrepared() const { return m_prepared; }
    Param &param(const QString &name); // prepares first when needed; case ignored
    const ParamList &params() const { return m_params; }
    // Runs the call text below as a PL/SQL block (prepares first when needed); out and in/out
    // parameters receive their values.
    void execute();

    // "begin NAME(P1 => :P1, P2 => :P2); end;", or "begin NAME; end;" without parameters.
    static QString callText(const QString &name, const ParamList &params);

private:
    SessionPtr m_session;
    QString m_name;
    ParamList m_params;
    bool m_prepared = false;
};

} // namespace db
