// The sandbox has no Java virtual machine. It knows one Java class, the directory listing class
// the client installs, and runs its method natively: the real folder behind the server path is
// listed into the session's DIRLIST_TESSARO$$ table. Any other class fails as an uncaught Java
// exception does (ORA-29532). File access needs JAVAUSERPRIV or DBA, as the Java permission does.
#pragma once

#include "db/Value.h"
#include "sandbox/plsql/PlsqlValue.h"

#include <functional>
#include <vector>

namespace sandbox {

struct SessionContext;

class JavaRuntime {
public:
    // Runs one SQL statement of the Java code on the calling session.
    using SqlRunner = std::function<void(const QString &sql, const db::BindList &binds)>;

    JavaRuntime(const SessionContext &ctx, SqlRunner sql);

    // Calls the static method named by a call specification ("Class.method( java.lang.String )")
    // of classes owned by owner. Throws DbError: ORA-29540 for a class that does not exist,
    // ORA-29531 for a missing method, ORA-29532 for an uncaught exception.
    void call(const QString &owner, const QString &externalName, const std::vector<plsql::Value> &args);

private:
    // The stored source text of the Java source defining the public class, or empty.
    QString classSource(const QString &owner, const QString &className) const;
    void listDirectory(const QString &directory);

    const SessionContext &m_ctx;
    SqlRunner m_sql;
};

} // namespace sandbox
