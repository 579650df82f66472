// The sandbox has no Java virtual machine. It knows the two Java classes the client installs and
// runs their methods natively: the directory listing class lists the real folder behind a server
// path into the session's DIRLIST_TESSARO$$ table; the file time class gives a file's modification
// time. Any other class fails as an uncaught Java exception does (ORA-29532). File access needs
// JAVAUSERPRIV or DBA, as the Java permission does.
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

    // Calls the static method named by a call specification ("Class.method( java.lang.String )",
    // "... return java.sql.Timestamp" for a function) of classes owned by owner, and gives the
    // function's value converted to its PL/SQL type (returnType; empty for a procedure). Throws
    // DbError: ORA-29540 for a class that does not exist, ORA-29531 for a missing method, ORA-29532
    // for an uncaught exception.
    plsql::Value call(const QString &owner, const QString &externalName, const QString &returnType,
                      const std::vector<plsql::Value> &args);

private:
    // The stored source text of the Java source defining the public class, or empty.
    QString classSource(const QString &owner, const QString &className) const;
    // Throws what Java's security manager throws when the session's user may not read the path.
    void checkRead(const QString &path) const;
    void listDirectory(const QString &directory);
    plsql::Value fileModified(const QString &directory, const QString &name) const;

    const SessionContext &m_ctx;
    SqlRunner m_sql;
};

} // namespace sandbox
