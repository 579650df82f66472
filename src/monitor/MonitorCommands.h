// Opening job monitors: the one way every command and wizard opens one, the handle an open monitor
// holds, and the main window's "Open Oracle Pump Job" and "Remove Oracle Pump Job".
#pragma once

#include "db/Session.h"

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
}

namespace monitor {

class TfrmOraJob;

// Opens the monitor of a job: none (after telling the user) when the job has finished or cannot be
// attached to, none when a monitor of the job holding that handle is open already (it comes to the
// front). Otherwise the new monitor, attached, refreshed and shown in the frame.
TfrmOraJob *OpenJobMonitor(ui::Shell &shell, const db::SessionPtr &session, const QString &owner,
                           const QString &captionSuffix, double jobHandle, const QString &jobName);
// The handle held by the last open monitor of the job in that session, or -1.
double FindMonitorHandle(const ui::Shell &shell, const db::SessionPtr &session, const QString &owner,
                         const QString &jobName);

class MonitorCommands : public QObject {
    Q_OBJECT
public:
    MonitorCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Open Oracle Pump Job (also a double click on a job node): the focused job's monitor.
    void actOpenJobExecute();
    // Remove Oracle Pump Job: asks once, opens the job's monitor (or brings an open one forward) and
    // removes the job through it.
    void actDelJobExecute();
    // Clean Up Jobs on a session node: the jobs that stopped or failed and that no session is attached
    // to (every user's with the full export role), in a dialog where the user removes some.
    void actCleanUpJobsExecute();

private:
    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

} // namespace monitor
