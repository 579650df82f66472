// Jobs left behind: a job that stopped, failed or lost its session keeps its master table (and its
// entry in the job views, NOT RUNNING or DEFINING) until someone removes it. Listing such jobs with the
// size of their master tables, and removing one: attached and stopped without keeping its master
// table, or, when it can no longer be attached, its master table dropped.
#pragma once

#include "db/Session.h"

#include <QList>
#include <QString>

namespace monitor {

struct LeftoverJob {
    QString owner;
    QString jobName;
    QString operation;
    QString jobMode;
    QString state;
    qint64 masterBytes = -1; // the master table's segments; -1 when the catalogue shows none
    bool operator==(const LeftoverJob &) const = default;
};

// The query of the jobs no session is attached to in the NOT RUNNING or DEFINING state: the session
// user's own from USER_DATAPUMP_JOBS, or every user's from DBA_DATAPUMP_JOBS.
QString leftoverJobsQuery(bool everyUser);
QList<LeftoverJob> LeftoverJobs(const db::SessionPtr &session, bool everyUser);

// "DROP TABLE "OWNER"."JOB" PURGE".
QString dropMasterTableStatement(const QString &owner, const QString &jobName);

enum class CleanupResult { Removed, MasterDropped, Failed };
struct CleanupOutcome {
    CleanupResult result = CleanupResult::Failed;
    QString text; // what the result column shows
};

// Removes the job: attach and STOP_JOB with keep_master => 0; when the attach fails, the master table is
// dropped instead. Never throws: a failure is the outcome's text.
CleanupOutcome RemoveLeftoverJob(const db::SessionPtr &session, const LeftoverJob &job);

// "12.0 KB", "3.5 MB" ...; empty for an unknown size.
QString sizeText(qint64 bytes);

} // namespace monitor
