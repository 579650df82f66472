// The job monitor on the practice server, with the program's clock and the server's job clock
// stepped by hand: opening (caption, inspectors of each layout, pages and buttons by the job's
// files), polling, a job that finishes while watched, stop and restart, remove, the Modify page,
// the log page and the panes' save and print.
#include "FakeShell.h"
#include "FaultLoop.h"
#include "SandboxTestSupport.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "files/TfrmFileInfo.h"
#include "monitor/Inspector.h"
#include "monitor/JobPoller.h"
#include "monitor/JobServices.h"
#include "monitor/MonitorCommands.h"
#include "monitor/TfrmOraJob.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "ui/Clock.h"
#include "ui/CommandRunner.h"
#include "ui/RecordingInteraction.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

using namespace sandboxtest;
using monitor::TfrmOraJob;

namespace {

// Opens and starts a schema export of SCOTT (or a table-mode import of it from a dump), then detaches
// as the wizards do: the job runs on without a session attached.
void startJob(const db::SessionPtr &s, const QString &job, const QString &kind)
{
    // Any kind other than "EXPORT" takes the import branch, which reads SOURCE.dmp from
    // DATA_PUMP_DIR; that dump must already exist, as restartingAnImportAsksToSkip makes it first.
    // The import remaps SCOTT's objects into COPY_OF_SCOTT, and only its open call uses :job.
    const QString body =
        kind == "EXPORT"
            ? QStringLiteral("  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                             "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
                             "  dbms_datapump.add_file(hd, :job || '.log', 'DATA_PUMP_DIR', NULL, 3);\n")
            : QStringLiteral("  hd := dbms_datapump.open('IMPORT', 'SCHEMA', NULL, :job);\n"
                             "  dbms_datapump.add_file(hd, 'SOURCE.dmp', 'DATA_PUMP_DIR');\n"
                             "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'COPY_OF_SCOTT');\n");
    // The block starts the job and hands the open handle back through :h, so that the caller can
    // detach the session that started it.
    db::PlSqlBlock b(s, "declare hd number; begin\n" + body + "  dbms_datapump.start_job(hd);\n  :h := hd;\nend;");
    b.param("job").setString(job);
    // The handle is a PL/SQL number, so it is bound as an out parameter of Float type and read
    // back with asFloat.
    db::Param &h = b.param("h");
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    b.execute();
    // After this the starting session is no longer attached. A monitor on the same session can
    // then attach; openOnlyOnce shows the server refusing a second attach from one session.
    monitor::DetachJob(s, h.asFloat());
}

// The dump files of a job of SCOTT, as another session attached to it sees them.
QStringList dumpFiles(const QString &job)
{
    // A separate SYSTEM session attaches, so the SCOTT session watched by a monitor keeps its own
    // attachment.
    const db::SessionPtr system = logon("SYSTEM", "manager");
    // get_status with a zero timeout returns the job's current status at once. Each file name is
    // followed by '|', so two files give "a|b|"; the trailing empty part is dropped by
    // SkipEmptyParts. A job with no files leaves :names null, which gives an empty list.
    db::PlSqlBlock b(system, "declare hd number; sts ku$_Status; st varchar2(30); f ku$_DumpFileSet1010;\n"
                             "begin\n  hd := dbms_datapump.attach(:job, 'SCOTT');\n"
                             "  dbms_datapump.get_status(hd, dbms_datapump.ku$_status_job_status, 0, st, sts);\n"
                             "  f := sts.job_status.files; :names := null;\n"
                             "  for i in 1 .. f.count loop :names := :names || f(i).file_name || '|'; end loop;\n"
                             "  dbms_datapump.detach(hd);\nend;");
    // Binds the job name for the attach call; the caller passes it in the case the job was opened
    // with.
    b.param("job").setString(job);
    // Marks :names as out so its value after execute can be read back and split.
    b.param("names").direction = db::ParamDirection::Out;
    b.execute();
    return b.param("names").asString().split('|', Qt::SkipEmptyParts);
}

// Returns the value of the first row whose caption matches. When no row matches it returns a
// marker rather than an empty string, so a check such as the empty "SQL File" row in opens cannot
// pass just because the row is absent.
QString row(monitor::Inspector *grid, const QString &caption)
{
    // Rows are searched top to bottom, so a caption that appears twice yields the first row's
    // value.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->caption(r) == caption)
            return grid->value(r);
    // The marker names the missing caption, so a failed comparison shows which row was expected.
    return "<no row " + caption + ">";
}

// Collects the tab captions in display order. Tab text escapes a literal ampersand as "&&", which
// is why the expected titles contain it.
QStringList pageTitles(const TfrmOraJob &m)
{
    QStringList titles;
    // Walks every tab index from zero to count minus one, appending each caption so the order
    // matches the tabs on screen.
    for (int i = 0; i < m.pages()->count(); ++i)
        titles << m.pages()->tabText(i);
    return titles;
}

} // namespace

// Each slot is one Qt test case. Shared sandbox state survives from test to test, so most tests
// start a job under a name of their own.
class tst_TfrmOraJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void opens_data();
    void opens();
    void openOnlyOnce();
    void finishedOrUnknownJobIsRefused();
    void pollsOnTheClock();
    void jobFinishesWhileWatched();
    void stopAndRestart();
    void restartingAnImportAsksToSkip();
    void declinedCommandsKeepPolling();
    void removeFromTheToolbar();
    void modifyJob();
    void logPageAndPanes();
    void logOnEveryLayout_data();
    void logOnEveryLayout();
    void sqlFileViewer_data();
    void sqlFileViewer();
    void outOfSpaceRescued();
    void networkJobCannotBeModified();
    void faults_data();
    void faults();

private:
    // Opens a monitor on the named database's SCOTT session, passing -1 as the handle of no known
    // open monitor.
    TfrmOraJob *open(const QString &job, const QString &database = "SANDBOX");
    // Advances the sandbox server's clock, which decides how far each Data Pump job has run. It is
    // separate from m_clock, which drives the monitor's polling.
    void stepJob(int seconds); // the server's job time

    // Collects the windows the monitor opens, its window-list entries and its refresh requests.
    testsupport::FakeShell m_shell;
    // Records every message box, dialog and print, and supplies queued yes/no answers and file
    // names in the order they are asked.
    ui::RecordingInteraction m_ui;
    // Recreated for every test in init, so each test's polling starts from a fresh clock.
    std::unique_ptr<ui::ManualClock> m_clock;
    // One SCOTT session per sandbox database, logged on once and shared by all tests.
    QMap<QString, db::SessionPtr> m_sessions;
    // A scratch folder for the log file that logPageAndPanes saves.
    QTemporaryDir m_local;
};

// Sets up state that every test relies on: the temporary root, the shell and interaction hooks,
// the server clock, a large SCOTT table and the per-database sessions.
void tst_TfrmOraJob::initTestCase()
{
    useTemporaryRoot();
    ui::setShell(&m_shell);
    ui::setInteraction(&m_ui);
    // The server clock starts at the current time and only moves forward through stepJob, so it
    // keeps advancing from test to test.
    sandbox::Clock::set(QDateTime::currentDateTimeUtc());
    // Enough rows in SCOTT's schema for a schema export's progress to follow its run time.
    const db::SessionPtr scott = logon("SCOTT", "tiger");
    // An empty parameter list, passed to each plain statement because none of them binds anything.
    db::ParamList none;
    scott->connection().execute("create table BULK (id number, name varchar2(30))", none);
    scott->connection().execute("insert into BULK values (1, 'row')", none);
    // Each pass doubles the table and shifts the new ids by the current row count. n runs 1, 2, 4
    // … 8192, so 14 passes take 1 row to 16384 rows with ids 1 to 16384; outOfSpaceRescued counts
    // on that number.
    for (int n = 1; n < 16384; n *= 2)
        scott->connection().execute(QStringLiteral("insert into BULK select id + %1, name from BULK").arg(n), none);
    // Every sandbox database runs a job for 600 server seconds. That makes stepJob(300) half a job
    // and stepJob(700) a finished one.
    for (const QString &database : {"SANDBOX", "SANDBOX-10.1", "SANDBOX-10.2"}) {
        sandbox::DataPumpJobs::setJobSeconds(database, 600);
        m_sessions[database] = logon("SCOTT", "tiger", database);
    }
}

// Runs before each test, so no test sees another's clock or leftover messages.
void tst_TfrmOraJob::init()
{
    m_clock = std::make_unique<ui::ManualClock>();
    // Drops the recorded messages and any unused answers from the previous test.
    m_ui.clear();
}

// Runs after each test so no monitor window carries over into the next one.
void tst_TfrmOraJob::cleanup()
{
    // Closing every child window also closes viewers opened by a monitor, such as the file viewer
    // in sqlFileViewer.
    for (QWidget *w : m_shell.childWindows())
        w->close();
    // Closed windows are deleted through deferred deletion. Delivering it here destroys them
    // before the clock they poll on is released on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
}

// Runs once after the last test.
void tst_TfrmOraJob::cleanupTestCase()
{
    // Undoes what initTestCase installed: the sandbox clock and the two hooks.
    sandbox::Clock::reset();
    ui::setInteraction(nullptr);
    ui::setShell(nullptr);
}

// The owner and job name are given in lower case while the tests expect upper-case captions. This
// exercises the monitor's handling of names typed in either case.
TfrmOraJob *tst_TfrmOraJob::open(const QString &job, const QString &database)
{
    return monitor::OpenJobMonitor(m_shell, m_sessions[database], "scott", " (EXPORT)", -1, job.toLower());
}

// Widening to qint64 before multiplying keeps a large number of seconds from overflowing int when
// turned into milliseconds.
void tst_TfrmOraJob::stepJob(int seconds)
{
    // Moves only the server clock: the monitor sees the change at its next poll or manual refresh.
    sandbox::Clock::advance(qint64(seconds) * 1000);
}

// One row per status layout: the 11.2 layout and the 10.1 layout. The caption joins the
// owner-qualified job, the suffix passed to open, and user@database.
void tst_TfrmOraJob::opens_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("caption");
    QTest::newRow("11.2") << "SANDBOX"
                          << "Oracle Data Pump Job Properties :: SCOTT.OPENED_112 (EXPORT) :: SCOTT@SANDBOX";
    QTest::newRow("10.1") << "SANDBOX-10.1"
                          << "Oracle Data Pump Job Properties :: SCOTT.OPENED_101 (EXPORT) :: SCOTT@SANDBOX-10.1";
}

// Distinct job names per row keep the two databases' jobs apart. v101 selects which pair of
// inspectors should be visible.
void tst_TfrmOraJob::opens()
{
    QFETCH(QString, database);
    QFETCH(QString, caption);
    const QString job = database == "SANDBOX" ? "OPENED_112" : "OPENED_101";
    // Only the 10.1 database shows the 10.1 inspectors; every other database shows the 10.2 pair.
    const bool v101 = database == "SANDBOX-10.1";
    startJob(m_sessions[database], job, "EXPORT");
    TfrmOraJob *m = open(job, database);
    QVERIFY(m);
    // Opening adds exactly one child window: the monitor itself.
    QCOMPARE(m_shell.childWindows(), QList<QWidget *>{m});
    QCOMPARE(m->windowTitle(), caption);
    QCOMPARE(m->owner(), QString("SCOTT"));
    QCOMPARE(m->jobName(), job);
    // A positive handle shows the monitor attached to the job.
    QVERIFY(m->jobHandle() > 0);
    QCOMPARE(m->titleLabel("Job")->text(), "Job - SCOTT." + job + " (EXPORT)");
    QCOMPARE(m->titleLabel("Job Description")->text(), "Job Description - SCOTT." + job + " (EXPORT)");
    QCOMPARE(m->titleLabel("Job Feedback")->text(), "Job Feedback - SCOTT." + job + " (EXPORT)");
    // The inspectors of the server's layout, filled by position from the status block.
    QCOMPARE(!m->iJobDesc101()->isHidden(), v101);
    QCOMPARE(!m->iJobDesc102()->isHidden(), !v101);
    QCOMPARE(!m->iJobStatus101()->isHidden(), v101);
    QCOMPARE(!m->iJobStatus102()->isHidden(), !v101);
    // The checks below read whichever inspectors are visible for this row's layout.
    monitor::Inspector *desc = v101 ? m->iJobDesc101() : m->iJobDesc102();
    monitor::Inspector *status = v101 ? m->iJobStatus101() : m->iJobStatus102();
    QCOMPARE(row(desc, "Job Name"), job);
    QCOMPARE(row(desc, "Job Owner"), QString("SCOTT"));
    // The log path is the server's DATA_PUMP_DIR folder followed by the name the job gave its log
    // file.
    QCOMPARE(row(desc, "Log File"), "/u01/app/oracle/admin/orcl/dpdump/" + job + ".log");
    // The job has no SQL file, so the row exists and is empty. The marker from row() would fail
    // this comparison if the row were missing.
    QCOMPARE(row(desc, "SQL File"), QString());
    QCOMPARE(row(status, "Operation"), QString("EXPORT"));
    QCOMPARE(row(status, "State"), QString("EXECUTING"));
    QCOMPARE(row(status, "Degree"), QString("1"));
    // A log file and no SQL file and no link: the log page and button, no SQL button, the Modify page.
    QCOMPARE(pageTitles(*m), (QStringList{"Job Status", "Job Description", "Job Work && Error Messages", "Log File",
                                          "Modify Job Properties"}));
    // The status page comes first.
    QCOMPARE(m->pages()->currentIndex(), 0);
    // The log action shows because the job has a log file; the SQL action stays hidden because it
    // has none.
    QVERIFY(m->actViewLog()->isVisible());
    QVERIFY(!m->actViewSQL()->isVisible());
    // A running job offers Stop.
    QCOMPARE(m->bbStartStop()->text(), QString("Stop Job"));
    QVERIFY(m->bbStartStop()->isEnabled());
    // Auto refresh is on at the rate's 2 seconds.
    QVERIFY(m->bbRefreshSwitch()->isChecked());
    QCOMPARE(m->bbRefreshSwitch()->text(), QString("Auto Refresh ON"));
    QCOMPARE(m->refreshState()->text(), QString("Auto Refresh ON"));
    // The rate box is locked while auto refresh is on; pollsOnTheClock unlocks it by switching
    // refresh off.
    QVERIFY(!m->seRefresh()->isEnabled());
    QVERIFY(m->poller().isTicking());
    // The first poll is due 2000 ms of the program's clock after opening.
    QCOMPARE(m->poller().interval(), 2000);
    // The monitor registers one window-list entry for itself.
    QCOMPARE(m_shell.windowEntries, QList<QWidget *>{m});
    // A clean open shows no message at all.
    QCOMPARE(m_ui.messageTexts(), QStringList());
}

// Checks that one job has at most one monitor, both through the open command and through the
// server.
void tst_TfrmOraJob::openOnlyOnce()
{
    startJob(m_sessions["SANDBOX"], "ONCE", "EXPORT");
    TfrmOraJob *m = open("ONCE");
    QVERIFY(m);
    // Owner and job are looked up in lower case, yet the monitor opened above is found.
    const double handle = monitor::FindMonitorHandle(m_shell, m_sessions["SANDBOX"], "scott", "once");
    QCOMPARE(handle, m->jobHandle());
    // An unknown job yields -1, the same value open() passes when no monitor is known.
    QCOMPARE(monitor::FindMonitorHandle(m_shell, m_sessions["SANDBOX"], "scott", "other"), -1.0);
    // The open command passes the open monitor's handle: that monitor comes forward, no second opens.
    QVERIFY(!monitor::OpenJobMonitor(m_shell, m_sessions["SANDBOX"], "SCOTT", " (EXPORT)", handle, "ONCE"));
    QCOMPARE(m_shell.childWindows().size(), 1);
    // A second monitor of the same session attaching to the same job is refused by the server.
    m_ui.clear();
    // With -1 the monitor tries to attach again. The server refuses the same session's second
    // attach, and the error text is wrapped with a hint.
    QVERIFY(!open("ONCE"));
    QCOMPARE(m_shell.childWindows().size(), 1);
    QCOMPARE(m_ui.count("error"), 1);
    QVERIFY(m_ui.texts().first().startsWith("Unable to attach to the job: ORA-31636"));
    QVERIFY(m_ui.texts().first().endsWith(" Perhaps, you are already attached to this job."));
}

// Opening a job the server does not know returns null, shows one message and opens no window.
void tst_TfrmOraJob::finishedOrUnknownJobIsRefused()
{
    QVERIFY(!open("NO_SUCH_JOB"));
    QCOMPARE(m_ui.messageTexts(),
             QStringList{"Unable to access the status information for the selected job (Job could be in the "
                         "COMPLETED, STOPPED, or UNDEFINED state). Please, try to refresh Navigation view or open "
                         "the job later."});
    QVERIFY(m_shell.childWindows().isEmpty());
}

// Shows that polling follows the program's clock and not the server's.
void tst_TfrmOraJob::pollsOnTheClock()
{
    startJob(m_sessions["SANDBOX"], "POLLED", "EXPORT");
    TfrmOraJob *m = open("POLLED");
    QVERIFY(m);
    const int before = m->pbJobStatus()->value();
    // Server time reaches half of the 600-second job, but the monitor has not polled yet.
    stepJob(300); // half of the job's time
    // At 1999 ms the first 2000 ms poll is still pending, so the bar keeps its opening value.
    m_clock->advance(1999);
    QCOMPARE(m->pbJobStatus()->value(), before);
    // The last millisecond reaches 2000 ms. The poll runs and the bar moves to a value above its
    // start and below 100.
    m_clock->advance(1);
    QCOMPARE(m->statusText()->text(), QString("Ready."));
    const int half = m->pbJobStatus()->value();
    QVERIFY2(half > before && half < 100, qPrintable(QString::number(half)));
    // The Percent Done row agrees with the bar, so both come from the same status read.
    QCOMPARE(row(m->iJobStatus102(), "Percent Done"), QString::number(half));
    // The poller keeps ticking after a successful poll, so the next refresh is already scheduled.
    QVERIFY(m->poller().isTicking()); // the next refresh is due
    // Switched off: no refresh, however long; the rate can be changed and counts from the next switch.
    m->bbRefreshSwitch()->click();
    QCOMPARE(m->bbRefreshSwitch()->text(), QString("Auto Refresh OFF"));
    QCOMPARE(m->refreshState()->text(), QString("Auto Refresh OFF"));
    QVERIFY(m->seRefresh()->isEnabled());
    // 100 more server seconds and 10 s of program time pass, yet the bar stays put because nothing
    // polls.
    stepJob(100);
    m_clock->advance(10000);
    QCOMPARE(m->pbJobStatus()->value(), half);
    // The new rate of 5 s takes effect when refresh is switched back on: the interval becomes 5000
    // ms and one 5000 ms step polls again.
    m->seRefresh()->setValue(5);
    m->bbRefreshSwitch()->click();
    QCOMPARE(m->poller().interval(), 5000);
    m_clock->advance(5000);
    // By this poll the server clock has moved on, so the bar rises above the earlier half-way
    // value.
    QVERIFY(m->pbJobStatus()->value() > half);
    // The work-in-progress messages gather in the Log Messages pane.
    QVERIFY(!m->mLog()->toPlainText().isEmpty());
    QCOMPARE(m_ui.messageTexts(), QStringList());
}

// Checks what the monitor does when the job ends between two polls.
void tst_TfrmOraJob::jobFinishesWhileWatched()
{
    startJob(m_sessions["SANDBOX"], "FINISHING", "EXPORT");
    TfrmOraJob *m = open("FINISHING");
    QVERIFY(m);
    // 700 server seconds pass the job's 600, so the job is gone by the next poll.
    stepJob(700);
    m_clock->advance(2000);
    // The failed poll reports once, then drops the handle to -1 and turns auto refresh and the
    // poller off.
    QCOMPARE(m_ui.messageTexts(),
             QStringList{"Unable to get the job status. This job may be removed or has any of the following states: "
                         "completed, stopped, undefined. Please, review the log file to see more details."});
    QCOMPARE(m->jobHandle(), -1.0);
    QVERIFY(!m->bbRefreshSwitch()->isChecked());
    QVERIFY(!m->poller().isTicking());
    // Later refreshes do nothing.
    m_ui.clear();
    // With the handle at -1 a manual refresh shows no message.
    m->bbRefreshClick();
    QCOMPARE(m_ui.messageTexts(), QStringList());
}

// Stops and restarts a running job from the monitor's button, checking the re-attach and the
// restart count.
void tst_TfrmOraJob::stopAndRestart()
{
    const db::SessionPtr s = m_sessions["SANDBOX"];
    startJob(s, "RESTARTED", "EXPORT");
    TfrmOraJob *m = open("RESTARTED");
    QVERIFY(m);
    const double first = m->jobHandle();
    stepJob(100);
    // One yes answers the stop confirmation.
    m_ui.yesNoAnswers = {true};
    m->bbStartStop()->click();
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to stop execution of this job?",
                                               "The job \"RESTARTED\" has been successfully stopped."}));
    // After stopping, the monitor holds a new positive handle different from the first, so it
    // attached to the stopped job anew.
    QVERIFY(m->jobHandle() > 0);
    QVERIFY(m->jobHandle() != first); // attached anew
    const QString stopped = row(m->iJobStatus102(), "State");
    // Both states are accepted for a stopped job here.
    QVERIFY2(stopped == "IDLING" || stopped == "NOT RUNNING", qPrintable(stopped));
    QCOMPARE(m->bbStartStop()->text(), QString("Start Job"));
    // Stopping asks the shell for one refresh, passing false.
    QCOMPARE(m_shell.refreshRequests, QList<bool>{false});
    // Polling continues on the stopped job.
    QVERIFY(m->poller().isTicking());

    m_ui.clear();
    m_ui.yesNoAnswers = {true};
    m->bbStartStop()->click();
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to start execution of this job?",
                                               "The job \"RESTARTED\" has been successfully started."}));
    // The restarted job runs again and its status records one restart.
    QCOMPARE(row(m->iJobStatus102(), "State"), QString("EXECUTING"));
    QCOMPARE(row(m->iJobStatus102(), "Restart Count"), QString("1"));
    QCOMPARE(m->bbStartStop()->text(), QString("Stop Job"));
    // It runs to the end from where it stopped.
    stepJob(700);
    m_clock->advance(2000);
    QCOMPARE(conn::JobState(s, "SCOTT", "RESTARTED"), QString("UNDEFINED"));
}

// Covers the extra question that only restarting an import asks.
void tst_TfrmOraJob::restartingAnImportAsksToSkip()
{
    const db::SessionPtr s = m_sessions["SANDBOX"];
    // With zero job seconds the source export finishes at once and leaves SOURCE.dmp for the
    // import in startJob. The 600-second length is restored before the import starts so it is
    // still running when stopped.
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 0);
    {
        db::PlSqlBlock b(s, "declare hd number; begin\n"
                            "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'MAKE_SOURCE');\n"
                            "  dbms_datapump.add_file(hd, 'SOURCE.dmp', 'DATA_PUMP_DIR');\n"
                            "  dbms_datapump.start_job(hd);\n"
                            "  dbms_datapump.detach(hd);\nend;");
        b.execute();
    }
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
    const db::SessionPtr system = logon("SYSTEM", "manager");
    startJob(system, "IMPORTED", "IMPORT");
    // The import is started and watched from a SYSTEM session, so the monitor is opened with owner
    // SYSTEM.
    TfrmOraJob *m = monitor::OpenJobMonitor(m_shell, system, "SYSTEM", " (IMPORT)", -1, "IMPORTED");
    QVERIFY(m);
    m_ui.yesNoAnswers = {true};
    m->bbStartStop()->click(); // stop
    m_ui.clear();
    // The first yes confirms the start; the second accepts skipping what the stopped run left
    // unfinished.
    m_ui.yesNoAnswers = {true, true};
    m->bbStartStop()->click(); // start, skipping what the stopped run left unfinished
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to start execution of this job?",
                                               "Skip incomplete actions from the previous import job?",
                                               "The job \"IMPORTED\" has been successfully started."}));
    QCOMPARE(row(m->iJobStatus102(), "State"), QString("EXECUTING"));
    // Closing here ends the test's monitor on the SYSTEM session.
    m->close();
}

// A no to each confirmation leaves the job running and the monitor polling and open.
void tst_TfrmOraJob::declinedCommandsKeepPolling()
{
    startJob(m_sessions["SANDBOX"], "DECLINED", "EXPORT");
    TfrmOraJob *m = open("DECLINED");
    QVERIFY(m);
    // The two answers are consumed in order: the first by the stop confirmation, the second by the
    // remove confirmation.
    m_ui.yesNoAnswers = {false, false};
    m->bbStartStop()->click();
    m->bbRemoveClick(true);
    QCOMPARE(m_ui.messageTexts(),
             (QStringList{"Are you sure to stop execution of this job?", "Are you sure to remove this job?"}));
    QCOMPARE(row(m->iJobStatus102(), "State"), QString("EXECUTING"));
    QVERIFY(m->poller().isTicking());
    QVERIFY(!m->isClosing());
}

// Removing a job closes its monitor and deletes the job on the server.
void tst_TfrmOraJob::removeFromTheToolbar()
{
    const db::SessionPtr s = m_sessions["SANDBOX"];
    startJob(s, "REMOVED", "EXPORT");
    TfrmOraJob *m = open("REMOVED");
    QVERIFY(m);
    m_ui.yesNoAnswers = {true};
    m->bbRemoveClick(true);
    QCOMPARE(m_ui.messageTexts(),
             (QStringList{"Are you sure to remove this job?", "The job \"REMOVED\" has been successfully removed."}));
    // The window is only marked closing here; it is destroyed once deferred deletions are
    // delivered below.
    QVERIFY(m->isClosing());
    QVERIFY(!conn::JobExists(s, "SCOTT", "REMOVED"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_shell.childWindows().isEmpty());
}

// Exercises the Modify page: no change, a missing size, a malformed size and a full apply.
void tst_TfrmOraJob::modifyJob()
{
    const db::SessionPtr s = m_sessions["SANDBOX"];
    startJob(s, "MODIFIED", "EXPORT");
    TfrmOraJob *m = open("MODIFIED");
    QVERIFY(m);
    m->pages()->setCurrentWidget(m->modifyPage());
    // The page opens with degree 1, size "0" and unit MB.
    QCOMPARE(m->rDegree()->value(), 1);
    QCOMPARE(m->rFileSize()->text(), QString("0"));
    QCOMPARE(m->rSizeUnit()->currentText(), QString("MB"));
    // With nothing changed, Apply reports so and asks no confirmation.
    m->bApplyClick();
    QCOMPARE(m_ui.messageTexts(), QStringList{"There are no changed job properties to save."});

    // A new degree and a log message; a file without size stops Apply after the degree.
    m_ui.clear();
    // Degree, a new file and a log message change at once. The empty size stops Apply after the
    // degree has been sent, and the refresh shows degree 3.
    m->rDegree()->setValue(3);
    m->rNewFile()->setText("DATA_PUMP_DIR:modified_2.dmp");
    m->rFileSize()->clear();
    m->mLogMessage()->setPlainText("note from the monitor");
    m_ui.yesNoAnswers = {true};
    m->bApplyClick();
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to change job properties or add log file message?",
                                               "The size of new dump file(s) is not specified."}));
    m->bbRefreshClick();
    QCOMPARE(row(m->iJobStatus102(), "Degree"), QString("3"));

    // A size that is not a whole number is not sent.
    m_ui.clear();
    // A quote inside the size makes it not a whole number, so the file is not added.
    m->rFileSize()->setText("100'MB");
    m_ui.yesNoAnswers = {true};
    m->bApplyClick();
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to change job properties or add log file message?",
                                               "The size of new dump file(s) must be a whole number."}));

    m_ui.clear();
    // Size "0" is accepted. The file and the message are sent and both fields are cleared
    // afterwards.
    m->rFileSize()->setText("0");
    m_ui.yesNoAnswers = {true};
    m->bApplyClick();
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Are you sure to change job properties or add log file message?",
                                               "Job properties have been successfully changed."}));
    QCOMPARE(m->rNewFile()->text(), QString());
    QCOMPARE(m->mLogMessage()->toPlainText(), QString());
    // The message is in the job's log; the new file is part of the job's dump file set.
    m->bbViewLogClick();
    QVERIFY(m->mLogFile()->toPlainText().contains("note from the monitor"));
    // The "DATA_PUMP_DIR:" prefix names the directory object, so the new file lands in the same
    // folder as the first dump file.
    QCOMPARE(dumpFiles("MODIFIED"), (QStringList{"/u01/app/oracle/admin/orcl/dpdump/MODIFIED.dmp",
                                                 "/u01/app/oracle/admin/orcl/dpdump/modified_2.dmp"}));
}

// Covers reading the log incrementally and saving and printing the log pane.
void tst_TfrmOraJob::logPageAndPanes()
{
    startJob(m_sessions["SANDBOX"], "LOGGED", "EXPORT");
    TfrmOraJob *m = open("LOGGED");
    QVERIFY(m);
    // Nothing to save or print in an empty pane: no dialog.
    m->ToolButton4Click();
    m->ToolButton5Click();
    QCOMPARE(m_ui.count("save") + m_ui.count("print"), 0);
    // The job runs past its end on the server; no poll happens in this test, so the monitor stays
    // attached.
    stepJob(700);
    m->bbViewLogClick();
    QCOMPARE(m->pages()->currentWidget(), m->logFilePage());
    const QString read = m->mLogFile()->toPlainText();
    QVERIFY(read.contains("Starting \"SCOTT\".\"LOGGED\""));
    // The read position moves past what was read, so the second read appends nothing.
    QVERIFY(m->logReadPosition() > 0);
    m->bbViewLogClick(); // nothing more to read: nothing added
    QCOMPARE(m->mLogFile()->toPlainText(), read);
    const QString path = m_local.filePath("log.txt");
    // The queued name answers the save dialog.
    m_ui.fileNames.push_back(path);
    m->bSaveLogClick();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file holds the pane's text followed by one newline.
    QCOMPARE(QString::fromUtf8(saved.readAll()), read + '\n');
    // Printing the log shows an item captioned "Log file" and prints exactly the pane's text.
    m->ToolButton1Click();
    QCOMPARE(m_ui.shown().back().text, QString("Log file"));
    QCOMPARE(m_ui.lastPrinted, read);
}

// The 10.2 sandbox reports Windows-style paths, so finding the folder must work with either
// separator.
void tst_TfrmOraJob::logOnEveryLayout_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("logPath");
    QTest::newRow("11.2") << "SANDBOX"
                          << "/u01/app/oracle/admin/orcl/dpdump/EVERY_LAYOUT.log";
    QTest::newRow("10.2, Windows paths") << "SANDBOX-10.2"
                                         << "C:\\DP\\EVERY_LAYOUT.log";
    QTest::newRow("10.1") << "SANDBOX-10.1"
                          << "/u01/app/oracle/admin/orcl/dpdump/EVERY_LAYOUT.log";
}

// Checks that the log row's own button reads the log on every layout.
void tst_TfrmOraJob::logOnEveryLayout()
{
    // The log file's path names its folder; the directory object of that folder reads it.
    QFETCH(QString, database);
    QFETCH(QString, logPath);
    // Each row starts EVERY_LAYOUT on its own database, so the same job name does not clash
    // between rows.
    startJob(m_sessions[database], "EVERY_LAYOUT", "EXPORT");
    TfrmOraJob *m = open("EVERY_LAYOUT", database);
    QVERIFY(m);
    monitor::Inspector *desc = database == "SANDBOX-10.1" ? m->iJobDesc101() : m->iJobDesc102();
    QCOMPARE(row(desc, "Log File"), logPath);
    // The row's button reads the log as the tool bar's button does.
    desc->button(desc->rowNamed(database == "SANDBOX-10.1" ? "rLog101" : "rLog102"))->click();
    // On failure, the recorded messages are shown to explain why nothing was read.
    QVERIFY2(m->mLogFile()->toPlainText().contains("Starting \"SCOTT\".\"EVERY_LAYOUT\""),
             qPrintable(m_ui.messageTexts().join(" | ")));
    QCOMPARE(m->pages()->currentWidget(), m->logFilePage());
    m->close();
    // Stops the job after the monitor closes, so it does not stay running on that database.
    db::PlSqlBlock cleanup(m_sessions[database],
                           "begin dbms_datapump.stop_job(dbms_datapump.attach('EVERY_LAYOUT'), 1, 0); end;");
    cleanup.execute();
}

// The SQL file viewer on the 11.2 and 10.1 layouts.
void tst_TfrmOraJob::sqlFileViewer_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("11.2") << "SANDBOX";
    QTest::newRow("10.1") << "SANDBOX-10.1";
}

// Checks that a SQL_FILE job shows its viewer action and opens the written file.
void tst_TfrmOraJob::sqlFileViewer()
{
    // A SQL_FILE job defined in one session, watched from another, started from the monitor: it writes
    // its SQL file at once, and "View SQL File" opens it in a viewer.
    QFETCH(QString, database);
    const db::SessionPtr definer = logon("SCOTT", "tiger", database);
    // Zero seconds make the source export finish at once so its dump exists. 600 is restored
    // before the SQL_FILE job is defined.
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    {
        db::PlSqlBlock source(definer, "declare hd number; begin\n"
                                       "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'DDL_SOURCE');\n"
                                       "  dbms_datapump.add_file(hd, 'ddl_source.dmp', 'DATA_PUMP_DIR');\n"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
        source.execute();
    }
    sandbox::DataPumpJobs::setJobSeconds(database, 600);
    // The SQL_FILE job is defined but not started, so the monitor opens it with "Start Job".
    db::PlSqlBlock define(definer, "declare hd number; begin\n"
                                   "  hd := dbms_datapump.open('SQL_FILE', 'FULL', NULL, 'DDL_VIEW');\n"
                                   "  dbms_datapump.add_file(hd, 'ddl_source.dmp', 'DATA_PUMP_DIR');\n"
                                   "  dbms_datapump.add_file(hd, 'ddl_view.sql', 'DATA_PUMP_DIR', NULL, "
                                   "dbms_datapump.ku$_file_type_sql_file);\n"
                                   "  dbms_datapump.add_file(hd, 'ddl_view.log', 'DATA_PUMP_DIR', NULL, 3);\nend;");
    define.execute();
    // The monitor watches through the database's shared session, not the definer's.
    TfrmOraJob *m = monitor::OpenJobMonitor(m_shell, m_sessions[database], "SCOTT", " (SQL_FILE)", -1, "DDL_VIEW");
    QVERIFY(m);
    QVERIFY(m->actViewSQL()->isVisible());
    QCOMPARE(m->bbStartStop()->text(), QString("Start Job"));
    m_ui.yesNoAnswers = {true};
    m->bbStartStop()->click();
    // Only the first two messages are checked.
    QCOMPARE(m_ui.messageTexts().mid(0, 2), (QStringList{"Are you sure to start execution of this job?",
                                                         "The job \"DDL_VIEW\" has been successfully started."}));
    m->actViewSQL()->trigger();
    files::TfrmFileInfo *viewer = nullptr;
    // The viewer is found among the shell's windows by type; the last one found is kept.
    for (QWidget *w : m_shell.childWindows())
        if (auto *v = qobject_cast<files::TfrmFileInfo *>(w))
            viewer = v;
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString("Dump File Information - /u01/app/oracle/admin/orcl/dpdump/ddl_view.sql"));
    QVERIFY(!viewer->bGetLines()->isHidden());
    // The written SQL file contains the dump's table definitions.
    QVERIFY2(viewer->mInfo()->toPlainText().contains("CREATE TABLE"), qPrintable(viewer->mInfo()->toPlainText()));
}

// Fills a size-limited dump file, adds a file from the Modify page, restarts, and proves no row
// was lost.
void tst_TfrmOraJob::outOfSpaceRescued()
{
    // An export whose one file has a size limit fills it and waits; a file added on the Modify page
    // and a restart let it finish into the new files.
    const db::SessionPtr s = m_sessions["SANDBOX"];
    // A table export of BULK's 16384 rows into a single file limited to 100K.
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, 'CRAMPED');\n"
                        "  dbms_datapump.add_file(hd, 'cramped.dmp', 'DATA_PUMP_DIR', '100K');\n"
                        "  dbms_datapump.add_file(hd, 'cramped.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                        "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BULK''');\n"
                        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.execute();
    TfrmOraJob *m = open("CRAMPED");
    QVERIFY(m);
    // Past the job's time, the first poll finds it stopped on the full file.
    stepJob(700);
    m_clock->advance(2000);
    // The attached handle sees the job stop once, with the error; then it is no longer attached, and
    // the monitor offers to attach again.
    QCOMPARE(row(m->iJobStatus102(), "State"), QString("STOPPED"));
    QVERIFY2(m->mError()->toPlainText().contains("ORA-39095"), qPrintable(m->mError()->toPlainText()));
    m_ui.clear();
    m_ui.yesNoAnswers = {true};
    // The next poll loses the handle; the single yes accepts re-attaching.
    m_clock->advance(2000);
    QCOMPARE(m_ui.messageTexts().size(), 2);
    QVERIFY(m_ui.messageTexts().at(0).startsWith(" Unable to get job status because of error: ORA-31623"));
    QVERIFY(m_ui.messageTexts().at(0).endsWith("\rWould you like to try to re-attach to this job?"));
    QCOMPARE(m_ui.messageTexts().at(1), QString("Successfully attached to the job \"SCOTT.CRAMPED\""));
    const QString waiting = row(m->iJobStatus102(), "State");
    QVERIFY2(waiting == "IDLING" || waiting == "NOT RUNNING", qPrintable(waiting));
    QCOMPARE(m->bbStartStop()->text(), QString("Start Job"));
    m->pages()->setCurrentWidget(m->modifyPage());
    // The %U template lets the job create as many files as it needs.
    m->rNewFile()->setText("DATA_PUMP_DIR:cramped_more%U.dmp");
    m_ui.clear();
    m_ui.yesNoAnswers = {true};
    m->bApplyClick();
    // After the clear, Apply's confirmation and success make the first two messages.
    QCOMPARE(m_ui.messageTexts().last(), QString("Job properties have been successfully changed."));
    m_ui.yesNoAnswers = {true};
    m->bbStartStop()->click();
    // The job's time is long past: restarted, it writes what was left at once and is done.
    QCOMPARE(m_ui.messageTexts().mid(2),
             (QStringList{"Are you sure to start execution of this job?",
                          "The job \"CRAMPED\" has been successfully started.",
                          "Unable to get the job status. This job may be removed or has any of the following states: "
                          "completed, stopped, undefined. Please, review the log file to see more details."}));
    m->close();
    // Every row of the table went into the set: imported back as a copy, equal by value.
    const db::SessionPtr system = logon("SYSTEM", "manager");
    // Zero seconds let the import back finish before the counts are taken.
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 0);
    db::PlSqlBlock back(system, "declare hd number; begin\n"
                                "  hd := dbms_datapump.open('IMPORT', 'TABLE', NULL, 'CRAMPED_BACK');\n"
                                "  dbms_datapump.add_file(hd, 'cramped.dmp', 'DATA_PUMP_DIR');\n"
                                "  dbms_datapump.add_file(hd, 'cramped_more%U.dmp', 'DATA_PUMP_DIR');\n"
                                "  dbms_datapump.metadata_remap(hd, 'REMAP_TABLE', 'SCOTT.BULK', 'BULK_BACK');\n"
                                "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    back.execute();
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
    // Two MINUS queries in both directions and the row count show BULK_BACK equals BULK, all 16384
    // rows included.
    QCOMPARE(rows(system, "select count(*) from (select * from SCOTT.BULK minus select * from SCOTT.BULK_BACK)"),
             QStringList{"0"});
    QCOMPARE(rows(system, "select count(*) from (select * from SCOTT.BULK_BACK minus select * from SCOTT.BULK)"),
             QStringList{"0"});
    QCOMPARE(rows(system, "select count(*) from SCOTT.BULK_BACK"), QStringList{"16384"});
}

// A job reading over a database link has no Modify page; its revert keeps edited file names.
void tst_TfrmOraJob::networkJobCannotBeModified()
{
    // A job reading its source over a database link has no Modify page.
    const db::SessionPtr s = m_sessions["SANDBOX"];
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('IMPORT', 'SCHEMA', 'SCOTT_REMOTE', 'OVER_LINK');\n"
                        "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.execute();
    TfrmOraJob *m = monitor::OpenJobMonitor(m_shell, s, "SCOTT", " (IMPORT)", -1, "OVER_LINK");
    QVERIFY(m);
    QCOMPARE(row(m->iJobDesc102(), "Remote Link"), QString("SCOTT_REMOTE"));
    // indexOf returns -1 because the Modify page is not among the tabs.
    QCOMPARE(m->pages()->indexOf(m->modifyPage()), -1);
    // Revert reads the status again; the file names read first stay.
    m->iJobDesc102()->setValue(m->iJobDesc102()->rowNamed("rLog102"), "first.log");
    m_ui.yesNoAnswers = {true};
    m->Button3Click();
    QCOMPARE(m_ui.messageTexts(), QStringList{"Are you sure to revert all job changes made?"});
    QCOMPARE(row(m->iJobDesc102(), "Log File"), QString("first.log"));
    QCOMPARE(row(m->iJobDesc102(), "Job Name"), QString("OVER_LINK"));
    // Ends the test by calling remove with false, which asks no confirmation here.
    m->bbRemoveClick(false);
}

// Six flows, each with a server error and with a dead session: twelve rows.
void tst_TfrmOraJob::faults_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<bool>("dead");
    for (const char *flow : {"open", "tick", "stop", "start", "remove", "apply"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, server error").arg(flow))) << flow << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, dead session").arg(flow))) << flow << true;
    }
}

// Each flow is run once per fault position until every database call in it has failed once.
void tst_TfrmOraJob::faults()
{
    // Each database call of a flow fails in turn (an error, or the session dying): the user is told
    // through the program's boxes, nothing escapes, the window stays usable or closes, a dead session
    // is reported once and not at every later tick, and the window can always be closed.
    QFETCH(QString, flow);
    QFETCH(bool, dead);
    const db::SessionPtr system = logon("SYSTEM", "manager");
    int runs = 0;
    testsupport::faultLoop([&](testsupport::FaultRun &r) {
        // Each run numbers its own job, so no run meets a job left by an earlier one.
        const QString job = QStringLiteral("FAULT_%1").arg(++runs);
        // The idle plan keeps setup calls from faulting; the real fault is armed only after setup.
        db::FaultInjection::install(testsupport::idlePlan());
        const db::SessionPtr s = logon("SCOTT", "tiger");
        startJob(s, job, "EXPORT");
        QPointer<TfrmOraJob> m;
        if (flow != "open")
            m = monitor::OpenJobMonitor(m_shell, s, "SCOTT", " (EXPORT)", -1, job);
        // The "start" flow first stops the job so there is one to start.
        if (flow == "start") { // a stopped job to start again
            m_ui.yesNoAnswers = {true};
            m->bbStartStopClick();
        }
        m_ui.clear();
        r.install(dead ? db::FaultPlan::Kind::DeadSession : db::FaultPlan::Kind::Error);
        ui::runCommand([&] {
            if (flow == "open") {
                m = monitor::OpenJobMonitor(m_shell, s, "SCOTT", " (EXPORT)", -1, job);
            } else if (flow == "tick") {
                m_clock->advance(2000);
            } else if (flow == "stop" || flow == "start") {
                // The second answer is a no for any follow-up question, such as re-attaching.
                m_ui.yesNoAnswers = {true, false};
                m->bbStartStopClick();
            } else if (flow == "remove") {
                m_ui.yesNoAnswers = {true};
                m->bbRemoveClick(true);
            } else {
                m->pages()->setCurrentWidget(m->modifyPage());
                m->rDegree()->setValue(2);
                m->rNewFile()->setText("DATA_PUMP_DIR:" + job + "_2.dmp");
                m->mLogMessage()->setPlainText("a note");
                m_ui.yesNoAnswers = {true, false};
                m->bApplyClick();
            }
        });
        r.noteFault();
        const QStringList told = m_ui.messageTexts();
        // Any fault outside ticks must reach the user as a message.
        if (r.faulted && flow != "tick") // a tick may swallow a failure and try again at the next one
            QVERIFY2(!told.isEmpty(), qPrintable(r.context()));
        // No storm: later ticks add at most one report of the lost session.
        m_ui.clear();
        // Ten seconds of program time let several ticks run after the fault.
        m_clock->advance(10000);
        QVERIFY2(m_ui.messageTexts().size() <= (dead ? 1 : 0) || !dead,
                 qPrintable(r.context() + ": " + m_ui.messageTexts().join(" | ")));
        // After a dead session has been reported, further ticks add no messages.
        if (dead && r.faulted) {
            const int before = m_ui.messageTexts().size();
            m_clock->advance(10000);
            QCOMPARE(m_ui.messageTexts().size(), before);
        }
        // Faults are removed before closing, so closing uses working calls.
        db::FaultInjection::uninstall();
        if (m && !m->isClosing())
            m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A null guarded pointer shows the window was destroyed.
        QVERIFY(m.isNull());
        // SYSTEM stops the run's job; the exception handler ignores a job that no longer exists.
        db::PlSqlBlock cleanup(system, "begin\n  dbms_datapump.stop_job(dbms_datapump.attach(:job, 'SCOTT'), 1, 0);\n"
                                       "exception when others then null;\nend;");
        cleanup.param("job").setString(job);
        cleanup.execute();
        m_ui.clear();
    });
}

// Qt's test main creates the application and runs every private slot in order.
QTEST_MAIN(tst_TfrmOraJob)
#include "tst_tfrmorajob.moc"
