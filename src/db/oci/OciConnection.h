// One session with an Oracle server through the client library: logon (normal or SYSDBA), queries
// with named text binds, statements and PL/SQL blocks with in, out and in/out parameters of text,
// float, BLOB and CLOB, and the description of stored procedures. Calls are serialised, so threads
// may share a connection.
#pragma once

#include "db/Backend.h"
#include "db/oci/OciHandles.h"

#include <memory>

namespace oci {

class OciConnection : public db::Connection {
public:
    // Loads the client library when needed, attaches and logs on. Throws db::DbError with the
    // loader's message or the server's ORA- text.
    static std::shared_ptr<OciConnection> open(const db::ConnectParams &params);
    ~OciConnection() override;

    QString serverVersion() override;
    QString userName() override;
    std::unique_ptr<db::Cursor> query(const QString &sql, const db::BindList &binds) override;
    void execute(const QString &sql, db::ParamList &params) override;
    db::ParamList describeProcedure(const QString &name) override;
    void close() override;

private:
    OciConnection() = default;
    void checkOpen() const;
    // The top-level description of an object (following synonyms) in describe, as its ptype and
    // param; false when the server does not know the name.
    bool describeObject(const QString &name, Handle describe, ub1 *ptype, Handle *param);
    db::ParamList arguments(Handle procedure);

    std::shared_ptr<OciHandles> m_handles;
    QString m_version;
    QString m_user;
};

} // namespace oci
