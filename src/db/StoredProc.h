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

    void prepare(); // throws DbError
    bool isPrepared() const { return m_prepared; }
    Param &param(const QString &name); // after prepare; case ignored
    const ParamList &params() const { return m_params; }
    void execute();  // prepares first when needed

private:
    SessionPtr m_session;
    QString m_name;
    ParamList m_params;
    bool m_prepared = false;
};

} // namespace db
