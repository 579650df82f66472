// Clean Up Jobs (on the practice server directly, and through the client library backend): which jobs are offered (stopped or failed, no session attached; every user's with the
// full export role, a running or attached job never), removal after confirmation with a result per
// job, nothing removed on No, and removal under a failing server call at each step.
#include "AppFixture.h"
#include "FakeShell.h"
#include "TreeFixture.h"
#include "FaultLoop.h"
#include "SandboxTestSupport.h"

#include "connect/JobCatalog.h"
#include "db/BackendRegistry.h"
#include "db/PlSqlBlock.h"
#include "db/oci/OciBackend.h"
#include "monitor/MonitorCommands.h"
#include "monitor/TfrmCleanUpJobs.h"
#include "navigator/Navigator.h"
#include "sandbox/datapump/DataPump.h"

#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using monitor::CleanupResult;
using monitor::LeftoverJob;

namespace {

// A schema export of the session user, started and then stopped with its master table kept: a job
// that waits NOT RUNNING with no session attached.
void stoppedJob(const db::SessionPtr &s, const QString &job)
{
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                        "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
                        "  dbms_datapump.start_job(hd);\n"
                        "  dbms_datapump.stop_job(hd, 1, 1, 0);\nend;");
    b.param("job").setString(job);
    b.execute();
}

// A job that runs, detached.
void runningJob(const db::SessionPtr &s, const QString &job)
{
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                        "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
                        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.param("job").setString(job);
    b.execute();
}

// Attaches the session to a job and keeps the handle.
void attach(const db::SessionPtr &s, const QString &job)
{
    db::PlSqlBlock b(s, "declare hd number; begin hd := dbms_datapump.attach(:job, user); end;");
    b.param("job").setString(job);
    b.execute();
}

QStringList names(const QList<LeftoverJob> &jobs)
{
    QStringList out;
    for (const LeftoverJob &j : jobs)
        out << j.owner + '.' + j.jobName + ' ' + j.operation + ' ' + j.jobMode + ' ' + j.state;
    return out;
}

QStringList column(QTreeWidget *tree, int c)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(c);
    return out;
}

struct Commands : testsupport::TreeFixture {
    monitor::MonitorCommands commands{shell, &navigator};
};

} // namespace

class tst_CleanUpJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void offeredJobs();
    void removeAfterConfirmation();
    void removalUnderFaults();
};

void tst_CleanUpJobs::initTestCase()
{
    // TESSARO_TEST_BACKEND=oci: every session goes through the client library backend and its stand-in.
    if (qgetenv("TESSARO_TEST_BACKEND") == "oci") {
        sandboxtest::pointAtTemporaryRoot();
        db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
    } else {
        sandboxtest::useTemporaryRoot();
    }
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    db::ParamList none;
    system->connection().execute("grant read, write on directory DATA_PUMP_DIR to hr", none);
    system->disconnect();
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600); // started jobs keep running
}

// SCOTT sees his own stopped job only; SYSTEM (full export role) also HR's. The running job and the
// stopped job a session is attached to are never offered. Master tables carry their sizes.
void tst_CleanUpJobs::offeredJobs()
{
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger");
    const db::SessionPtr hr = sandboxtest::logon("HR", "hr");
    stoppedJob(scott, "LEFT_SCOTT");
    stoppedJob(hr, "LEFT_HR");
    runningJob(scott, "RUNS_SCOTT");
    stoppedJob(scott, "WATCHED_SCOTT");
    const db::SessionPtr watcher = sandboxtest::logon("SCOTT", "tiger");
    attach(watcher, "WATCHED_SCOTT");

    const QList<LeftoverJob> own = monitor::LeftoverJobs(scott, false);
    QCOMPARE(names(own), QStringList{"SCOTT.LEFT_SCOTT EXPORT SCHEMA NOT RUNNING"});
    QVERIFY(own.constFirst().masterBytes > 0);
    const QList<LeftoverJob> every = monitor::LeftoverJobs(sandboxtest::logon("SYSTEM", "manager"), true);
    QCOMPARE(names(every),
             (QStringList{"HR.LEFT_HR EXPORT SCHEMA NOT RUNNING", "SCOTT.LEFT_SCOTT EXPORT SCHEMA NOT RUNNING"}));
    QCOMPARE(every.constLast(), own.constFirst());
    watcher->disconnect();
}

// Through the command on a session node: No removes nothing; Yes removes the ticked job (the job and
// its master table are gone, the other stays), the row shows the result and the tree is refreshed.
// With nothing left over the command only says so.
void tst_CleanUpJobs::removeAfterConfirmation()
{
    AppFixture app;
    Commands c;
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger");
    stoppedJob(scott, "GONE_SOON");
    c.navigator.focus(c.navigator.AddSessionNode(system));

    QStringList shownJobs, results;
    bool removeEnabledBeforeTick = true;
    app.ui.answerNext<monitor::TfrmCleanUpJobs>([&](monitor::TfrmCleanUpJobs &d) {
        shownJobs = column(d.tlJobs(), 1);
        removeEnabledBeforeTick = d.bRemove()->isEnabled();
        const int row = shownJobs.indexOf("GONE_SOON");
        d.tlJobs()->topLevelItem(row)->setCheckState(0, Qt::Checked);
        app.ui.yesNoAnswers = {false};
        d.bRemove()->click(); // No: nothing happens
        results << column(d.tlJobs(), 6).at(row);
        app.ui.yesNoAnswers = {true};
        d.bRemove()->click();
        results << column(d.tlJobs(), 6).at(row);
        return int(QDialog::Accepted);
    });
    c.commands.actCleanUpJobsExecute();
    QCOMPARE(app.ui.pendingAnswers(), 0);
    QVERIFY(shownJobs.contains("GONE_SOON"));
    QVERIFY(shownJobs.contains("LEFT_HR"));
    QVERIFY(!removeEnabledBeforeTick);
    QCOMPARE(results, (QStringList{"", "Removed"}));
    QCOMPARE(app.ui.messageTexts(),
             (QStringList{monitor::cleanup::confirmQuestion.arg(1), monitor::cleanup::confirmQuestion.arg(1)}));
    QVERIFY(!conn::JobExists(scott, "SCOTT", "GONE_SOON"));
    QCOMPARE(sandboxtest::rows(scott, "select table_name from user_tables where table_name = 'GONE_SOON'"),
             QStringList());
    QVERIFY(conn::JobExists(system, "HR", "LEFT_HR"));
    QCOMPARE(c.shell.refreshRequests, QList<bool>{false});

    // A user with nothing left over.
    Commands other;
    app.ui.clear();
    other.navigator.focus(other.navigator.AddSessionNode(sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2")));
    other.commands.actCleanUpJobsExecute();
    QCOMPARE(app.ui.count("dialog"), 0);
    QCOMPARE(app.ui.messageTexts(), QStringList{monitor::cleanup::nothingMessage});
}

// Each server call of a removal failing in turn: a failed attach drops the master table instead; a
// failed drop or stop leaves the job there and says why; the run without a fault removes the job.
void tst_CleanUpJobs::removalUnderFaults()
{
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger");
    QList<CleanupResult> seen;
    testsupport::faultLoop([&](testsupport::FaultRun &run) {
        const QString job = QStringLiteral("FAULTY_%1").arg(run.call);
        stoppedJob(scott, job);
        const QList<LeftoverJob> jobs = monitor::LeftoverJobs(scott, false);
        const auto found =
            std::find_if(jobs.begin(), jobs.end(), [&](const LeftoverJob &j) { return j.jobName == job; });
        QVERIFY(found != jobs.end());
        db::FaultInjection::install(testsupport::idlePlan());
        const db::SessionPtr s = sandboxtest::logon("SCOTT", "tiger");
        run.install();
        const monitor::CleanupOutcome outcome = monitor::RemoveLeftoverJob(s, *found);
        run.noteFault();
        db::FaultInjection::uninstall();
        const bool exists = conn::JobExists(scott, "SCOTT", job);
        QVERIFY2(outcome.result == CleanupResult::Failed ? exists : !exists,
                 qPrintable(run.context() + ": " + outcome.text));
        if (outcome.result != CleanupResult::Removed)
            QVERIFY2(outcome.text.contains("ORA-"), qPrintable(run.context() + ": " + outcome.text));
        seen << outcome.result;
        if (exists)
            monitor::RemoveLeftoverJob(scott, *found);
    });
    // The attach failed (the master table went instead), the stop failed, and the clean run.
    QVERIFY(seen.contains(CleanupResult::MasterDropped));
    QVERIFY(seen.contains(CleanupResult::Failed));
    QCOMPARE(seen.constLast(), CleanupResult::Removed);
}

QTEST_MAIN(tst_CleanUpJobs)
#include "tst_cleanupjobs.moc"
