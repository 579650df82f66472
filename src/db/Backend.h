// What a backend provides to the data layer: a way to open a connection for a server text, and the
// connection's few primitive operations. Nothing above src/db includes this header: windows and
// services use Session, Query, PlSqlBlock, StoredProc and Script.
#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

enum class ConnectMode { Normal, SysDba };

struct ConnectParams {
    QString userName;
    QString password;
    QString server;
    ConnectMode mode = ConnectMode::Normal;
    bool direct = false; // host:port:SID given, no alias lookup
};

// A row source of an executed query. Rows are fetched one at a time to the end. A cursor may
// outlive its connection (a query left open across a disconnect): the data layer never fetches from
// it then, but destroying it must stay safe.
class Cursor {
public:
    virtual ~Cursor() = default;
    // Column names in the server's order, upper-case as Oracle reports them unless quoted.
    virtual QStringList columns() const = 0;
    // Fills row with the next row's values (QString, double, qint64 or invalid for NULL);
    // false at the end.
    virtual bool fetch(std::vector<QVariant> &row) = 0;
};

// One open connection. Every call may throw DbError with the server's text.
class Connection {
public:
    virtual ~Connection() = default;

    // Dotted server version such as "11.2.0.4.0".
    virtual QString serverVersion() = 0;
    // User name as the server reports it (SYS for a SYSDBA session).
    virtual QString userName() = 0;

    // Runs a query (SELECT or WITH) with named text binds.
    virtual std::unique_ptr<Cursor> query(const QString &sql, const BindList &binds) = 0;
    // Runs one statement that is not a query: a PL/SQL block with in/out parameters, DML or DDL.
    // Out and in/out parameters receive their values.
    virtual void execute(const QString &sql, ParamList &params) = 0;
    // Describes a stored procedure (optionally package.procedure or schema-qualified): its
    // parameters, in order. Throws DbError when it does not exist or may not be executed.
    virtual ParamList describeProcedure(const QString &name) = 0;

    virtual void close() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual QString name() const = 0;
    // True when this backend serves the server text (for example "SANDBOX-10.2").
    virtual bool accepts(const QString &server) const = 0;
    virtual std::shared_ptr<Connection> connect(const ConnectParams &params) = 0;
};

} // namespace db
