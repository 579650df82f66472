// Questions about Data Pump jobs asked of the job catalogue views, detaching from a job handle, and
// turning a failed Data Pump call into a readable message. Stateless: each call takes its session.
#pragma once

#include "db/Session.h"

#include <QString>

namespace nav {
class TPumpNode;
}

namespace monitor {

// The job's icon in the shared image list for a state text (case ignored); 91 for unknown states.
int JobStateImageIndex(const QString &state);

// The state of a job, "UNDEFINED" when it has no row or an empty state. Query failures propagate.
QString JobState(const db::SessionPtr &session, const QString &owner, const QString &jobName);
QString NodeJobState(const nav::TPumpNode &node);
// The job's operation; a DbError "Unable to retrieve job operation." when there is none.
QString JobOperation(const db::SessionPtr &session, const QString &owner, const QString &jobName);
// False also when the query fails.
bool JobExists(const db::SessionPtr &session, const QString &owner, const QString &jobName);
// Detaches from the handle; never fails.
void DetachJob(const db::SessionPtr &session, double handle);
// The job's error log entries, concatenated; the privilege hint when there are none or the block fails.
QString FetchJobErrorText(const db::SessionPtr &session, const QString &owner, const QString &jobName, double handle);
// The error text extended by cause, the job's error entries and action for the known Data Pump codes.
QString ExplainDataPumpError(const QString &errorText, const db::SessionPtr &session, const QString &owner,
                             const QString &jobName, double handle);

// The text of the block FetchJobErrorText runs, for a handle (negative: attach by name).
QString jobErrorBlock(double handle);
// The hint used when no error entries could be read.
QString privilegeHint();

} // namespace monitor
