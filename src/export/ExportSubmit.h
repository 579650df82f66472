// Submitting an export job: the existence check, the creation block, the definition block with its
// binds, the explanation of a failure, the detach, the tree refresh and the trace file. Messages go
// through the interaction seam.
#pragma once

#include "db/Session.h"
#include "export/ExportScript.h"

namespace ui {
class Shell;
}

namespace exportwiz {

struct SubmitOutcome {
    bool ok = false;    // the job was defined and started (also with warnings)
    double handle = -1; // the handle the creation block returned; -1 when none was created
};

// Runs the submission steps for the job `jobName` (as typed) on the session. The shell, when given,
// receives the full refresh request after a success. The trace file is written when a path is set.
SubmitOutcome SubmitJob(const db::SessionPtr &session, const ExportScript &script, const QString &jobName,
                        ui::Shell *shell, const QString &tracePath);

// The message shown when the creation block fails.
QString createFailedMessage(const QString &userUpper, const QString &errorText);

} // namespace exportwiz
