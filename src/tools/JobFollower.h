// Following a Data Pump job through a handle the session holds: the job monitor's status block run
// on the handle, a line for each change of state or progress and every new log and error message,
// until the job has ended. The wait between two reads is a function a test may replace.
#pragma once

#include "db/Session.h"
#include "monitor/StatusBlock.h"

#include <QTextStream>
#include <functional>

namespace tools {

// One run of the monitor's status block on the handle. Database errors propagate.
monitor::JobStatus readJobStatus(const db::SessionPtr &session, double handle, monitor::StatusLayout layout);

// Waits the given number of seconds (the program's timers, so through the clock seam).
void waitSeconds(double seconds);

struct FollowOutcome {
    QString state;      // the last state read: COMPLETED, STOPPED, ... ; empty when none was read
    int errorCount = 0; // the job's error count at its end
    QString failure;    // the error that ended the following (the server's text), empty when none
    QString log;        // the log messages read, one per line
    QString errors;     // the error messages read, one per line
    qint64 bytes = -1;  // the bytes processed at the last read; -1 when not reported
    bool completed() const { return failure.isEmpty() && state == QLatin1String("COMPLETED"); }
};

// The states after which a job does no more work for the handle: it completed, stopped or is gone.
bool isEndState(const QString &state);

// The line printed for a status read: "State: EXECUTING, 40% done" with ", 2 errors" when there are any.
QString statusLine(const monitor::JobStatus &status, monitor::StatusLayout layout);

// Reads the job's status every `intervalSeconds` (waiting with `wait` between reads) and prints to
// `out` the status line whenever it changes and every log and error line as it arrives, until the
// job reaches an end state or a read fails.
FollowOutcome followJob(const db::SessionPtr &session, double handle, monitor::StatusLayout layout,
                        double intervalSeconds, QTextStream &out,
                        const std::function<void(double)> &wait = waitSeconds);

} // namespace tools
