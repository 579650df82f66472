// Detaching from a job handle and turning a failed Data Pump call into a readable message with the
// job's own error entries. Stateless: each call takes its session. The job catalogue questions
// (state, operation, existence) are in connect/JobCatalog.h.
#pragma once

#include "db/Session.h"

#include <QString>

namespace monitor {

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
