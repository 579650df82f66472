// The plan of a job's run (internal to the Data Pump files): the lines of its log, each due at a
// share of the run, from what its work did when it started. advance() (JobStore.h) writes them as
// the run reaches them.
#pragma once

#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/datapump/JobStore.h"

namespace sandbox::datapump {

// Sets the job's plan, its data phase (the tables it loads or writes as it runs) and its size.
void planRun(const Site &site, Job &j, const WorkResult &work);

} // namespace sandbox::datapump
