// Submitting an export job: the shared submission with the export's wording and a full refresh of
// the tree afterwards.
#pragma once

#include "export/ExportScript.h"
#include "wizard/JobSubmit.h"

namespace exportwiz {

using wizard::createFailedMessage;
using wizard::SubmitOutcome;

inline SubmitOutcome SubmitJob(const db::SessionPtr &session, const ExportScript &script, const QString &jobName,
                               ui::Shell *shell, const QString &tracePath)
{
    return wizard::SubmitJob(session, {script.create, script.define, script.defineShown, script.binds}, jobName,
                             {QStringLiteral("export"), true}, shell, tracePath);
}

} // namespace exportwiz
