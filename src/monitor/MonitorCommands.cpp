// Opening job monitors.
#include "monitor/MonitorCommands.h"

#include "connect/JobCatalog.h"
#include "connect/Probes.h"
#include "monitor/TfrmCleanUpJobs.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/NavPayloads.h"
#include "navigator/Navigator.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace monitor {

namespace {

// The monitors of the job in that session, in the frame's child order.
QList<TfrmOraJob *> monitorsOf(const ui::Shell &shell, const db::SessionPtr &session, const QString &owner,
                               const QString &jobName)
{
    QList<TfrmOraJob *> out;
    for (QWidget *w : shell.childWindows())
        if (auto *m = qobject_cast<TfrmOraJob *>(w))
            if (m->session() == session && m->owner() == owner.toUpper() && m->jobName() == jobName.toUpper())
                out << m;
    return out;
}

void bringToFront(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        if (frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
    }
    window->show();
    if (!window->isWindow()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

TfrmOraJob *OpenJobMonitor(ui::Shell &shell, const db::SessionPtr &session, const QString &owner,
                           const QString &captionSuffix, double jobHandle, const QString &jobName)
{
    const QString state = conn::JobState(session, owner, jobName);
    if (state == QLatin1String("COMPLETED") || state == QLatin1String("STOPPED")
        || state == QLatin1String("UNDEFINED")) {
        ui::interaction().message(
            ui::MessageIcon::Warning,
            QStringLiteral("Unable to access the status information for the selected job (Job could be in the "
                           "COMPLETED, STOPPED, or UNDEFINED state). Please, try to refresh Navigation view or open "
                           "the job later."));
        return nullptr;
    }
    for (TfrmOraJob *open : monitorsOf(shell, session, owner, jobName))
        if (open->jobHandle() == jobHandle) {
            bringToFront(open);
            return nullptr;
        }
    auto *monitor = new TfrmOraJob(shell, session, owner, jobName);
    if (!monitor->AttachToJob()) {
        ui::interaction().errorBox(QStringLiteral("Unable to attach to the job: ") + monitor->lastAttachError()
                                   + QStringLiteral(" Perhaps, you are already attached to this job."));
        delete monitor;
        return nullptr;
    }
    try {
        monitor->RefreshJobStatus();
    } catch (...) {
        monitor->close(); // detaches
        throw;
    }
    if (monitor->isClosing())
        return nullptr; // the refresh failed and so did the re-attach the user asked for
    QWidget *frame = shell.addChild(monitor);
    monitor->prepareShow(captionSuffix);
    if (frame)
        frame->resize(800, 500);
    bringToFront(monitor);
    return monitor;
}

double FindMonitorHandle(const ui::Shell &shell, const db::SessionPtr &session, const QString &owner,
                         const QString &jobName)
{
    const QList<TfrmOraJob *> open = monitorsOf(shell, session, owner, jobName);
    return open.isEmpty() ? -1 : open.last()->jobHandle();
}

MonitorCommands::MonitorCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

void MonitorCommands::actOpenJobExecute()
{
    const nav::NavNode *node = m_nav->focusedNode();
    const auto *job = node ? node->as<nav::TPumpNode>() : nullptr;
    if (!job)
        return;
    OpenJobMonitor(m_shell, job->Session, job->Owner, QStringLiteral(" (") + job->Operation + QLatin1Char(')'),
                   FindMonitorHandle(m_shell, job->Session, job->Owner, job->JobName), job->JobName);
}

void MonitorCommands::actDelJobExecute()
{
    const nav::NavNode *node = m_nav->focusedNode();
    const auto *found = node ? node->as<nav::TPumpNode>() : nullptr;
    if (!found)
        return;
    const nav::TPumpNode job = *found; // the tree may be rebuilt while the monitor opens
    ui::Timer &treeTimer = m_nav->refreshTimer().timer();
    treeTimer.stop();
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, QStringLiteral("Are you sure?"))) {
        m_nav->ApplyRefreshTimerRule();
        return;
    }
    const double handle = FindMonitorHandle(m_shell, job.Session, job.Owner, job.JobName);
    TfrmOraJob *monitor = nullptr;
    try {
        monitor = OpenJobMonitor(m_shell, job.Session, job.Owner,
                                 QStringLiteral(" (") + job.Operation + QLatin1Char(')'), handle, job.JobName);
    } catch (...) {
        m_nav->ApplyRefreshTimerRule();
        throw;
    }
    m_nav->ApplyRefreshTimerRule();
    // A monitor of the job that was open already came to the front: the job goes through it.
    const QList<TfrmOraJob *> open = monitorsOf(m_shell, job.Session, job.Owner, job.JobName);
    if (!monitor && handle >= 0 && !open.isEmpty() && open.last()->jobHandle() == handle)
        monitor = open.last();
    if (monitor)
        monitor->bbRemoveClick(false);
}

void MonitorCommands::actCleanUpJobsExecute()
{
    const nav::NavNode *node = m_nav->focusedNode();
    const auto *sessionNode = node ? node->as<nav::TSessNode>() : nullptr;
    if (!sessionNode)
        return;
    const db::SessionPtr session = sessionNode->OraSession;
    QList<LeftoverJob> jobs;
    {
        ui::BusyCursor busy;
        jobs = LeftoverJobs(session, conn::HasRoleOrDba(session, QStringLiteral("EXP_FULL_DATABASE")));
    }
    if (jobs.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Information, cleanup::nothingMessage);
        return;
    }
    TfrmCleanUpJobs dialog(session, jobs, m_shell.frameWidget());
    ui::interaction().exec(dialog);
    if (dialog.removedAny())
        m_shell.requestRefresh(false);
}

} // namespace monitor
