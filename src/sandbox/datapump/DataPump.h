// DBMS_DATAPUMP of the sandbox: Data Pump jobs that live in the database, not in a process.
//
// A job is a row of the catalogue (its definition, state and progress as one JSON document) plus
// its master table in the owner's schema. A running job is brought up to date by whichever session
// looks at it next: its progress is a function of the time it has been running, so a job started by
// one process goes on after that process ends and is finished by any later one that opens the
// database. The time a job runs comes from the database's speed setting (see jobSeconds()).
//
// DataPumpPackage is one session's view: the handles it holds, the calls with Oracle's validation
// rules and error codes, and GET_STATUS building the ku$ objects of the release the database plays.
#pragma once

#include "db/Backend.h"
#include "sandbox/plsql/PlsqlValue.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <map>
#include <vector>

struct sqlite3;

namespace sandbox {

struct SessionContext;
class SqliteDb;

namespace DataPumpJobs {

// Catalogue tables for jobs and attachments (called when a database folder is opened).
void createSchema(SqliteDb &db);
// Brings every running job of the database up to now: progress, log lines, state changes, the end.
// Cheap when nothing runs; callers need not hold a transaction.
void advanceAll(SqliteDb &db, const QString &databaseName, bool windows);
// Seconds a job of that database runs from START_JOB to its end: the "JobSeconds" key of the
// [DataPump] group in <database folder>/sandbox.ini, 15 when unset; 0 finishes jobs at once.
double jobSeconds(const QString &databaseName);
void setJobSeconds(const QString &databaseName, double seconds);
// Registers ora_datapump_longop(detail, item) on a session's SQLite connection: what a running
// job (its datapump_jobs.detail) reports in V$SESSION_LONGOPS, by item: 'SOFAR' and 'TOTALWORK'
// (megabytes), 'START' (the start time), 'ELAPSED' and 'REMAINING' (seconds).
void registerFunctions(sqlite3 *db);

} // namespace DataPumpJobs

class DataPumpPackage {
public:
    // runQuery runs a query of the sandbox's own SQL as the session (filter expressions, the rows
    // a job exports, a source database over a link).
    using QueryRunner = std::function<std::unique_ptr<db::Cursor>(const QString &sql)>;

    DataPumpPackage(const SessionContext &ctx, QueryRunner runQuery);
    // Detaches every handle the session still holds, as the end of a session does.
    ~DataPumpPackage();

    // True for DBMS_DATAPUMP.<routine> names this package provides.
    static bool provides(const QString &routine);
    // OPEN and ATTACH are functions; GET_STATUS is both a procedure and a function.
    static bool isFunction(const QString &routine);
    static bool isProcedure(const QString &routine);
    // The package's numeric constants ("DBMS_DATAPUMP.KU$_STATUS_WIP" is 1).
    static std::optional<double> constant(const QString &name);
    // The formal parameter names (upper case, in order) on the release the database plays.
    QStringList formals(const QString &routine) const;
    // Runs a routine with its arguments in formal order; OUT arguments are updated and flagged.
    plsql::Value call(const QString &routine, std::vector<plsql::Value> &args, std::vector<bool> &changed);
    // Detaches every handle the session holds (the session is ending).
    void detachAll();

private:
    struct Handle {
        QString owner;
        QString job;
    };

    // Polls (without holding the database) until the handle's job has news or ends, or the
    // timeout passes.
    void waitUntil(int handle, double timeoutSeconds, bool forMessages);

    const SessionContext &m_ctx;
    QueryRunner m_query;
    QString m_sessionKey; // this session among all sessions of all processes
    std::map<int, Handle> m_handles;
    int m_nextHandle = 1;
    QStringList m_lastOpenError; // detail lines of the last failed OPEN or ATTACH (GET_STATUS with a NULL handle)

    friend class DataPumpCall;
};

} // namespace sandbox
