// Questions about Data Pump jobs asked of the job catalogue views (USER_DATAPUMP_JOBS for the
// session user's own jobs, DBA_DATAPUMP_JOBS for other owners'). Stateless: each call takes its
// session; owner and job name are compared upper-cased.
#pragma once

#include "db/Session.h"

#include <QString>

namespace conn {

// The job's icon in the shared image list for a state text (case ignored); 91 for unknown states.
int JobStateImageIndex(const QString &state);

// The state of a job, "UNDEFINED" when it has no row or an empty state. Query failures propagate.
QString JobState(const db::SessionPtr &session, const QString &owner, const QString &jobName);
// The job's operation; a DbError "Unable to retrieve job operation." when there is none.
QString JobOperation(const db::SessionPtr &session, const QString &owner, const QString &jobName);
// False also when the query fails.
bool JobExists(const db::SessionPtr &session, const QString &owner, const QString &jobName);

} // namespace conn
