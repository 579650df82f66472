// The pre-flight checks' catalogue questions answered on a session: dictionary queries, the
// directory's file test and the dump file header, each run when a check asks. Works the same on
// the practice server and through the client library, on every release from 10.1.
#pragma once

#include "db/Session.h"
#include "wizard/Preflight.h"

namespace wizard {

// The exact query texts.
namespace preflightsql {
inline const QString directoryPrivileges =
    QStringLiteral("select distinct privilege from all_tab_privs where table_schema = 'SYS' and table_name = :dir "
                   "and privilege in ('READ', 'WRITE') and (grantee in (user, 'PUBLIC') or grantee in (select role "
                   "from session_roles))");
inline const QString pingLink = QStringLiteral("select 1 from dual@%1");
inline const QString remoteVersion = QStringLiteral("select banner from v$version@%1");
inline const QString schemaExists = QStringLiteral("select count(1) from all_users where username = :schema");
inline const QString jobExists = QStringLiteral("select count(1) from user_datapump_jobs where job_name = :job");
inline const QString defaultTablespace = QStringLiteral("select default_tablespace from user_users");
inline const QString quota = QStringLiteral("select bytes, max_bytes from user_ts_quotas where tablespace_name = :tbs");
inline const QString freeSpace =
    QStringLiteral("select nvl(sum(bytes), 0) from user_free_space where tablespace_name = :tbs");
} // namespace preflightsql

// Answers on the session; every answer may throw the database's error.
PreflightQuestions SessionPreflightQuestions(const db::SessionPtr &session);

// The release a dump file's header items name ("File Version 3.1" gives "11.2"; without a known
// file version, "Database Version 11.02.00.04.00" gives "11.2"); empty when neither is there.
QString DumpReleaseOf(const QString &headerItems);
// The release in a V$VERSION banner ("... Release 10.2.0.4.0 - 64bi" gives "10.2.0.4.0"); empty
// when the text names none.
QString BannerRelease(const QString &banner);

} // namespace wizard
