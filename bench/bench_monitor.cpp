// Job monitors on a practice server: one status refresh of a running export (the status block and
// the inspectors filled; goal under 5 ms), and the processor time of 20 monitors left open on
// running jobs with the 2-second automatic refresh (goal under 5 % of one core). Runs offscreen with
// a temporary TESSARO_SANDBOX_DIR.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "db/PlSqlBlock.h"
#include "monitor/JobServices.h"
#include "monitor/MonitorCommands.h"
#include "monitor/TfrmOraJob.h"
#include "sandbox/datapump/DataPump.h"
#include "ui/RecordingInteraction.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The frame the monitors live in: children only listed.
class BenchShell : public ui::Shell {
public:
    QWidget *frameWidget() override { return nullptr; }
    QAction *action(const QString &) const override { return nullptr; }
    void requestRefresh(bool) override {}
    // Each child is recorded, and it drops out of the list again when it is destroyed, so children
    // holds only windows that still exist; the end of main closes them from this list.
    QWidget *addChild(QWidget *child) override
    {
        children << child;
        QObject::connect(child, &QObject::destroyed, [this, child] { children.removeAll(child); });
        return child;
    }
    QList<QWidget *> childWindows() const override { return children; }
    void addWindowEntry(QWidget *) override {}
    void removeWindowEntry(QWidget *) override {}
    // The shell's own opener is never used here and returns null; main opens monitors through
    // monitor::OpenJobMonitor with this shell instead.
    QWidget *OpenJobMonitor(const db::SessionPtr &, const QString &, const QString &, double, const QString &) override
    {
        return nullptr;
    }
    // Reports true while current is below total: 3 of 10 gives true, 10 of 10 gives false.
    bool ShowProgress(int current, int total, const QString &, bool) override { return current < total; }
    void setStatusText(const QString &) override {}
    QList<QWidget *> children;
};

// Starts a schema export named by job and detaches, so the job keeps running after the block ends
// while the session goes on with other work.
void startExport(const db::SessionPtr &s, const QString &job)
{
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                        "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
                        "  dbms_datapump.add_file(hd, :job || '.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    // The one :job bind serves all three places it appears in the block.
    b.param("job").setString(job);
    b.execute();
}

// std::clock counts processor time of the whole process, not wall time, so idle waiting in the
// event loop adds nothing.
double processorSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TemporarySandbox sandboxDir;
    BenchShell shell;
    ui::setShell(&shell);
    ui::RecordingInteraction quiet;
    ui::setInteraction(&quiet);
    // Set before any export starts, so every job started below gets the 3,600-second setting.
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 3600);
    const db::SessionPtr scott = bench::logon("SCOTT", "tiger");

    // One refresh, median of 51.
    startExport(scott, "REFRESHED");
    monitor::TfrmOraJob *one = monitor::OpenJobMonitor(shell, scott, "SCOTT", " (EXPORT)", -1, "REFRESHED");
    if (!one) {
        std::fprintf(stderr, "the monitor did not open\n");
        return 1;
    }
    one->bbRefreshSwitch()->click(); // off: only the refreshes measured here
    std::vector<double> ms;
    // With 51 samples, the median is the 26th value in sorted order; nsecsElapsed divided by 1e6
    // gives milliseconds.
    for (int i = 0; i < 51; ++i) {
        QElapsedTimer t;
        t.start();
        one->bbRefreshClick();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    bool met = bench::printFigure("one status refresh (status block and inspectors)", bench::median(ms), "ms",
                                  int(ms.size()), bench::below(5));
    one->close();

    // Twenty monitors refreshing every 2 seconds for 20 seconds.
    std::vector<db::SessionPtr> sessions;
    // Each monitor gets its own session, kept alive in sessions for as long as the monitors run.
    for (int i = 0; i < 20; ++i) {
        sessions.push_back(bench::logon("SCOTT", "tiger"));
        const QString job = QStringLiteral("WATCHED_%1").arg(i);
        startExport(sessions.back(), job);
        if (!monitor::OpenJobMonitor(shell, sessions.back(), "SCOTT", " (EXPORT)", -1, job)) {
            std::fprintf(stderr, "monitor %d did not open\n", i);
            return 1;
        }
    }
    // Three windows of 20 seconds each.
    std::vector<double> shares;
    for (int run = 0; run < 3; ++run) {
        const double cpuBefore = processorSeconds();
        QElapsedTimer wall;
        wall.start();
        // Only a running event loop lets the monitors' refresh timers fire; the single-shot timer
        // quits it after 20,000 ms.
        QEventLoop window;
        QTimer::singleShot(20000, &window, &QEventLoop::quit);
        window.exec();
        // Processor seconds over wall seconds as a percentage: 0.4 s of processor time in a 20 s
        // window gives 2 % of one core.
        shares.push_back(100.0 * (processorSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9));
    }
    met &= bench::printFigure("20 monitors, 2-second refresh, 20 s", bench::median(shares), "% of one core",
                              int(shares.size()), bench::below(5));
    // Iterates over a copy, because a closed window that is destroyed removes itself from children
    // during the loop.
    for (QWidget *w : QList<QWidget *>(shell.children))
        w->close();
    ui::setInteraction(nullptr);
    ui::setShell(nullptr);
    // Exits with 0 only when both figures met their goals.
    return met ? 0 : 1;
}
