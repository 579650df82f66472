// DBMS_DATAPUMP on the sandbox: the job lifecycle (define, start, watch, stop and restart, remove),
// the job views and master tables, the monitor's status block and the client's error-text block on
// 10.1 and 11.2, the error families of the package's calls, and a job stepped through its run by the
// sandbox clock.
#include "SandboxTestSupport.h"
#include "TestHelpers.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "monitor/JobServices.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QFile>
#include <QThread>
#include <QtTest>

using namespace sandboxtest;

namespace {

QString dumpFolder(const QString &database = QStringLiteral("SANDBOX"))
{
    // One flag chooses both the server-side path and the platform argument that hostPath receives,
    // so the two cannot disagree.
    const bool windows = database == QLatin1String("SANDBOX-10.2");
    return sandbox::SandboxPaths::hostPath(
        database, windows ? QStringLiteral("C:\\DP\\") : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), windows);
}

// Runs a block; binds named in floats are numbers, outs are read back as text.
struct BlockRun {
    // The session the block executes in. Every bind and the execution go through this one
    // connection.
    db::SessionPtr session;
    // The PL/SQL text as executed, with its binds written as :name.
    QString text;
    // In-binds, keyed by bind name without the colon. Only values whose QVariant type is Double
    // are bound as numbers.
    QMap<QString, QVariant> in;
    // Names of the out-binds. The name alone decides each bind's type in run(), so numeric outs
    // must start with 'n' or be exactly "h".
    QStringList outs;
    // Filled by run() with the text of every out-bind after a successful execution. It is left
    // untouched when execute() throws.
    QMap<QString, QString> result;

    // Binds every in-value, types every out-bind by its name, executes, then copies each out-bind
    // back as text. A db::DbError from execute() is not caught here; callers such as callError and
    // openAndAttachErrors catch it themselves. Numbers come back as text, so a percent reads "100"
    // and a restart count reads "1".
    void run()
    {
        db::PlSqlBlock b(session, text);
        for (auto it = in.begin(); it != in.end(); ++it) {
            db::Param &p = b.param(it.key());
            // Handles are doubles, so they bind as numbers here. A QString, or any other
            // non-Double variant such as an int, goes in through setString as text.
            if (it.value().typeId() == QMetaType::Double) {
                p.type = db::ParamType::Float;
                p.setFloat(it.value().toDouble());
            } else {
                p.setString(it.value().toString());
            }
        }
        for (const QString &o : outs) {
            db::Param &p = b.param(o);
            p.direction = db::ParamDirection::Out;
            // This is a naming rule rather than a declared type. For example, "npct" and
            // "nrestarts" become Float outs preset to -1, while "state", "msg" and "p1".."p32"
            // stay text binds.
            if (o.startsWith(QLatin1Char('n')) || o == QLatin1String("h")) {
                p.type = db::ParamType::Float;
                p.setFloat(-1);
            } else if (o == QLatin1String("pLog") || o == QLatin1String("pErr")) {
                p.type = db::ParamType::Clob;
            }
        }
        // Outputs are read only after a successful execution. If this line throws, result keeps
        // its earlier contents.
        b.execute();
        // The loop runs over outs again rather than over the binds, so result holds exactly the
        // requested names.
        for (const QString &o : outs)
            result[o] = b.param(o).asString();
    }
};

// Opens a Data Pump job and returns its handle as a double. The definition text is pasted into the
// same block after OPEN and can use hd, so calls like add_file or even start_job run before the
// handle is handed back. If any of them fails, the whole block raises and no handle is returned.
// An empty name passes NULL, which lets the package choose a default job name such as
// SYS_IMPORT_FULL_01.
double openJob(const db::SessionPtr &s, const QString &operation, const QString &mode, const QString &name,
               const QString &definition = QString())
{
    // Placeholders: %1 is the operation, %2 the mode, %3 the quoted name or NULL, and %4 the
    // definition. The name is placed between single quotes exactly as given.
    BlockRun r{
        s,
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open(operation => '%1', job_mode => '%2', "
                       "job_name => %3);\n%4\n  :h := hd;\nend;")
            .arg(operation, mode,
                 name.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + name + QLatin1Char('\''), definition),
        {},
        {QStringLiteral("h")},
        {}};
    r.run();
    // "h" is a Float out by BlockRun's naming rule, so its text converts back to the numeric
    // handle.
    return r.result[QStringLiteral("h")].toDouble();
}

void call(const db::SessionPtr &s, double handle, const QString &statement)
{
    BlockRun r{s,
               QStringLiteral("declare hd number;\nbegin\n  hd := :h;\n  %1\nend;").arg(statement),
               {{QStringLiteral("h"), handle}},
               {},
               {}};
    r.run();
}

// Turns a failing call into its message text and returns an empty string when the call succeeds.
// Only db::DbError is caught; any other exception propagates.
QString callError(const db::SessionPtr &s, double handle, const QString &statement)
{
    try {
        call(s, handle, statement);
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

// Looks the job up under the session's own server user as owner. After a job is removed, the tests
// expect it to read "UNDEFINED".
QString jobState(const db::SessionPtr &s, const QString &job)
{
    return conn::JobState(s, s->serverUserName(), job);
}

// The monitor's status block for a server version: the 10.1 layout with 23 values, the 10.2
// layout with 32, then the work-in-progress and error text.
QString statusBlock(bool layout101)
{
    // The 32 fields of the 10.2 layout, bound in order as :p1..:p32. In statusAndErrorBlocks,
    // field(20) is jd.log_file, field(26) js.total_bytes, field(30) js.state and field(32)
    // js.restart_count.
    static const char *fields102[] = {
        "jd.job_name",    "jd.guid",           "jd.operation",      "jd.job_mode",    "jd.remote_link",
        "jd.owner",       "jd.platform",       "jd.exp_platform",   "jd.global_name", "jd.exp_global_name",
        "jd.instance",    "jd.db_version",     "jd.exp_db_version", "jd.scn",         "jd.creator_privs",
        "jd.start_time",  "jd.exp_start_time", "jd.term_reason",    "jd.max_degree",  "jd.log_file",
        "jd.sql_file",    "js.job_name",       "js.operation",      "js.job_mode",    "js.bytes_processed",
        "js.total_bytes", "js.percent_done",   "js.degree",         "js.error_count", "js.state",
        "js.phase",       "js.restart_count"};
    // The 23 fields of the 10.1 layout, which has no platform, global-name, SCN or export-side
    // fields. Counting in order, field(8) is jd.db_version, field(12) jd.log_file, field(19)
    // js.degree and field(21) js.state.
    static const char *fields101[] = {
        "jd.job_name", "jd.guid",        "jd.operation",     "jd.job_mode",   "jd.remote_link",     "jd.owner",
        "jd.instance", "jd.db_version",  "jd.creator_privs", "jd.start_time", "jd.max_degree",      "jd.log_file",
        "jd.sql_file", "js.job_name",    "js.operation",     "js.job_mode",   "js.bytes_processed", "js.percent_done",
        "js.degree",   "js.error_count", "js.state",         "js.phase",      "js.restart_count"};
    // The fixed head reads the status once, with timeout 0, asking for error, job status,
    // work-in-progress and job description together. It then splits the description and status
    // records out and clears both entry collections and both texts before the binds are assigned.
    QStringList lines = {
        "Declare",
        "  hd number;",
        "  ind number;",
        "  job_state VARCHAR2(30);",
        "  le ku$_LogEntry;",
        "  lm ku$_LogEntry;",
        "  js ku$_JobStatus;",
        "  jd ku$_JobDesc;",
        "  sts ku$_Status;",
        "  errMsg clob;",
        "  logMsg clob;",
        "Begin",
        "  hd := :handle;",
        "  dbms_datapump.get_status(hd, dbms_datapump.ku$_status_job_error+dbms_datapump.ku$_status_job_status+"
        "dbms_datapump.ku$_status_wip+dbms_datapump.KU$_STATUS_JOB_DESC,0,job_state,sts);",
        "  jd := sts.job_description;",
        "  js := sts.job_status;",
        "  le := null; errMsg := null;",
        "  lm := null; logMsg := null;"};
    // n is incremented before use, so the first field becomes :p1 and the last becomes :p23 or
    // :p32.
    int n = 0;
    if (layout101)
        for (const char *f : fields101)
            lines << QStringLiteral("  :p%1 := %2;").arg(++n).arg(QLatin1String(f));
    else
        for (const char *f : fields102)
            lines << (n == 8 ? QStringLiteral("  :p%1  := %2;") : QStringLiteral("  :p%1 := %2;"))
                         .arg(++n)
                         .arg(QLatin1String(f));
    // The tail fills :pLog from the work-in-progress entries and :pErr from the error entries,
    // each only when its mask bit is set. Entries are joined with no separator, so two errors run
    // together as "ORA-39004: invalid stateORA-39016: ...". When neither bit is set, both outs
    // stay null.
    lines << QStringList{"  if (bitand(sts.mask,dbms_datapump.ku$_status_wip) != 0)",
                         "  then",
                         "    lm := sts.wip;",
                         "  end if;",
                         "if lm is not null",
                         "    then",
                         "      ind := lm.FIRST;",
                         "      while ind is not null loop",
                         "        logMsg := logMsg||lm(ind).LogText;",
                         "        ind := lm.NEXT(ind);",
                         "      end loop;",
                         "    end if;",
                         " :pLog := logMsg;",
                         "  if (bitand(sts.mask,dbms_datapump.ku$_status_job_error) != 0)",
                         "  then",
                         "    le := sts.error;",
                         "  end if;",
                         "if le is not null",
                         "    then",
                         "      ind := le.FIRST;",
                         "      while ind is not null loop",
                         "        errMsg := errMsg||le(ind).LogText;",
                         "        ind := le.NEXT(ind);",
                         "      end loop;",
                         "    end if;",
                         " :pErr := errMsg;",
                         "end;"};
    // Lines are joined with newlines only, so the line numbers of the generated block follow this
    // list.
    return lines.join(QLatin1Char('\n'));
}

// The ATTACH block used by attach(). It takes the job name and owner as :jName and :jOwner and
// returns the new handle through :outHandle.
QString attachBlock()
{
    return QStringLiteral(
        "DECLARE\n  hd  NUMBER;\nBEGIN\n  hd := DBMS_DATAPUMP.ATTACH( job_name => :jName, job_owner => :jOwner );\n"
        "  :outHandle := hd; \nEND;");
}

// Attaches the session to an existing job and returns the new handle. A refused attach, such as a
// second attach from the same session (ORA-31636), leaves this function as a db::DbError.
double attach(const db::SessionPtr &s, const QString &owner, const QString &job)
{
    db::PlSqlBlock b(s, attachBlock());
    b.param(QStringLiteral("jName")).setString(job);
    b.param(QStringLiteral("jOwner")).setString(owner);
    db::Param &out = b.param(QStringLiteral("outHandle"));
    out.direction = db::ParamDirection::Out;
    // The out-bind is numeric and preset to -1 before execution.
    out.type = db::ParamType::Float;
    out.setFloat(-1);
    b.execute();
    return b.param(QStringLiteral("outHandle")).asFloat();
}

// The definition text for an export's files, with %1 as the base name. For example,
// exportFiles.arg("watched") adds watched.dmp as the dump file and watched.log as the log file,
// both in DATA_PUMP_DIR. The tests later find these files under dumpFolder().
const QString exportFiles = QStringLiteral(
    "  dbms_datapump.add_file(hd, '%1.dmp', 'DATA_PUMP_DIR');\n"
    "  dbms_datapump.add_file(hd, '%1.log', 'DATA_PUMP_DIR', NULL, dbms_datapump.ku$_file_type_log_file);");

} // namespace

// QtTest runs each private slot as a test function. Each *_data slot supplies the rows for the
// test function of the same name, and init() runs before each test function.
class tst_DataPump : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void jobRunsToTheEndWhileWatched();
    void stopKeepingTheMasterThenRestart();
    void removeAndDetachRules();
    void jobStepsWithTheClock_data();
    void jobStepsWithTheClock();
    void statusAndErrorBlocks_data();
    void statusAndErrorBlocks();
    void masterTableOn101();
    void errors_data();
    void errors();
    void openAndAttachErrors_data();
    void openAndAttachErrors();

private:
    // Logged on once in initTestCase and shared by the tests that work on the default SANDBOX
    // database. Tests on other databases or for other users open their own sessions.
    db::SessionPtr m_scott;
};

void tst_DataPump::initTestCase()
{
    // The temporary root is set up before the shared session is opened.
    useTemporaryRoot();
    m_scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
}

// Every test starts with a run time of 0 on all four databases, so a longer run set by one test
// does not leak into the next. With 0, a job started in stopKeepingTheMasterThenRestart already
// reports COMPLETED on its first status call.
void tst_DataPump::init()
{
    for (const char *db : {"SANDBOX", "SANDBOX-10.1", "SANDBOX-10.2", "SANDBOX-12.1"})
        sandbox::DataPumpJobs::setJobSeconds(QString::fromLatin1(db), 0);
}

// Follows one export job from definition to completion. The job is defined, started, written to
// and detached in SCOTT's session. A second user with the export role then attaches and polls
// until the end. Finally the job must have left the views, dropped its master table and
// invalidated the watcher's handle, and the log and dump files must exist on the host.
void tst_DataPump::jobRunsToTheEndWhileWatched()
{
    // 1.5 seconds keeps the job EXECUTING through the detach, the view query and the attach that
    // follow, while keeping the watch loop short.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 1.5);
    const double h = openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("SCHEMA"), QStringLiteral("WATCHED"),
                             exportFiles.arg(QStringLiteral("watched")));
    // A positive handle shows the open block, including both add_file calls, succeeded.
    QVERIFY(h > 0);
    QCOMPARE(jobState(m_scott, QStringLiteral("WATCHED")), QStringLiteral("DEFINING"));
    // While the job is defined, its master table exists in the owner's schema under the job's
    // name.
    QCOMPARE(rows(m_scott, QStringLiteral("select object_type from user_objects where object_name = 'WATCHED'")),
             QStringList{QStringLiteral("TABLE")});
    call(m_scott, h, QStringLiteral("dbms_datapump.start_job(hd);"));
    // The entry written here appears in the log file as ";;; started by the test", which is
    // checked at the end.
    call(m_scott, h, QStringLiteral("dbms_datapump.log_entry(hd, 'started by the test');"));
    // Detaching does not stop a started job: the view then shows it executing with no attached
    // sessions.
    call(m_scott, h, QStringLiteral("dbms_datapump.detach(hd);"));
    QCOMPARE(rows(m_scott,
                  QStringLiteral("select state, attached_sessions from user_datapump_jobs where job_name = 'WATCHED'")),
             QStringList{QStringLiteral("EXECUTING|0")});

    // Another session of another user with the export role watches it to the end.
    db::SessionPtr admin = logon(QStringLiteral("PUMP_ADMIN"), QStringLiteral("pump"));
    // The admin user sees SCOTT's job in the DBA view, and it is the only job there.
    QCOMPARE(rows(admin, QStringLiteral("select owner_name, job_name, operation, job_mode from dba_datapump_jobs")),
             QStringList{QStringLiteral("SCOTT|WATCHED|EXPORT|SCHEMA")});
    // Attaching by owner and name gives the admin session its own handle, separate from SCOTT's
    // detached one.
    const double watcher = attach(admin, QStringLiteral("SCOTT"), QStringLiteral("WATCHED"));
    // The loop polls with a -1 timeout until the job reaches COMPLETED or STOPPED. pct keeps the
    // largest percent_done among the status entries that pass the mask test. n only counts
    // iterations and is not returned. :npct is numeric because of its 'n' prefix.
    BlockRun watch{
        admin,
        QStringLiteral("declare hd number; sts ku$_Status; js varchar2(30); n number := 0; pct number := 0;\n"
                       "begin\n  hd := :h; js := 'x';\n"
                       "  while js not in ('COMPLETED', 'STOPPED') loop\n"
                       "    dbms_datapump.get_status(hd, 15, -1, js, sts);\n"
                       "    if bitand(sts.mask, 4) != 0 and sts.job_status.percent_done > pct then pct := "
                       "sts.job_status.percent_done; end if;\n"
                       "    n := n + 1;\n  end loop;\n  :state := js; :npct := pct;\nend;"),
        {{QStringLiteral("h"), watcher}},
        {QStringLiteral("state"), QStringLiteral("npct")},
        {}};
    watch.run();
    // The loop ended on completion, not on a stop.
    QCOMPARE(watch.result[QStringLiteral("state")], QStringLiteral("COMPLETED"));
    // 100 shows the largest percent seen reached the full run.
    QCOMPARE(watch.result[QStringLiteral("npct")], QStringLiteral("100"));
    // A finished job leaves the views and its master table goes; the handle is gone too.
    QVERIFY(rows(m_scott, QStringLiteral("select job_name from user_datapump_jobs")).isEmpty());
    QVERIFY(
        rows(m_scott, QStringLiteral("select object_name from user_objects where object_name = 'WATCHED'")).isEmpty());
    // The watcher's handle is no longer valid once the job has ended, so even a detach through it
    // fails with ORA-31623.
    QVERIFY(
        callError(admin, watcher, QStringLiteral("dbms_datapump.detach(hd);")).startsWith(QLatin1String("ORA-31623")));

    // The host path comes from dumpFolder(). The dump path written inside the log, checked below,
    // is the server's Unix path.
    QFile log(dumpFolder() + QStringLiteral("/watched.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // One line each for the start, the test's own log entry, an exported table, the dump file's
    // server path and the successful end.
    for (const char *line :
         {"Starting \"SCOTT\".\"WATCHED\":", ";;; started by the test", ". . exported \"SCOTT\".\"EMP\"",
          "  /u01/app/oracle/admin/orcl/dpdump/watched.dmp", "Job \"SCOTT\".\"WATCHED\" successfully completed at "})
        QVERIFY2(text.contains(QLatin1String(line)), line);
    QVERIFY(QFile::exists(dumpFolder() + QStringLiteral("/watched.dmp")));
}

// Stops a running table-mode export immediately while keeping its master table, then reattaches
// and restarts it. The restart must run to completion, count one restart and log both the stop and
// the restart. The name filter must still apply after the restart.
void tst_DataPump::stopKeepingTheMasterThenRestart()
{
    // A 60-second run keeps the job executing until the immediate stop.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    const double h =
        openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("TABLE"), QStringLiteral("PAUSED"),
                exportFiles.arg(QStringLiteral("paused"))
                    + QStringLiteral("\n  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP'',''DEPT''');"));
    call(m_scott, h, QStringLiteral("dbms_datapump.start_job(hd);"));
    QCOMPARE(jobState(m_scott, QStringLiteral("PAUSED")), QStringLiteral("EXECUTING"));
    call(m_scott, h,
         QStringLiteral("dbms_datapump.stop_job ( handle => hd, immediate => 1, keep_master => 1, delay => 0);"));
    // With keep_master set, the stopped job stays defined as NOT RUNNING instead of being removed.
    QCOMPARE(jobState(m_scott, QStringLiteral("PAUSED")), QStringLiteral("NOT RUNNING"));
    QVERIFY(
        callError(m_scott, h, QStringLiteral("dbms_datapump.start_job(hd);")).startsWith(QLatin1String("ORA-31623")));

    const double again = attach(m_scott, QStringLiteral("SCOTT"), QStringLiteral("PAUSED"));
    QVERIFY(again > 0);
    // Reattaching to a stopped job brings it to IDLING, ready for START_JOB.
    QCOMPARE(jobState(m_scott, QStringLiteral("PAUSED")), QStringLiteral("IDLING"));
    // Attaching twice from one session is refused.
    try {
        attach(m_scott, QStringLiteral("SCOTT"), QStringLiteral("PAUSED"));
        QFAIL("attached twice");
    } catch (const db::DbError &e) {
        QVERIFY(e.message().startsWith(
            QLatin1String("ORA-31636: session is already attached to job PAUSED for user SCOTT")));
    }
    // With a run time of 0, the restarted job is done before the status call, so a timeout of 0
    // already reports COMPLETED.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    call(m_scott, again, QStringLiteral("dbms_datapump.start_job ( handle => hd );"));
    // The handle is bound straight into GET_STATUS. The restart count is read as nrestarts so that
    // BlockRun binds it as a number.
    BlockRun status{m_scott,
                    QStringLiteral("declare sts ku$_Status; js varchar2(30);\nbegin\n"
                                   "  dbms_datapump.get_status(:h, 4, 0, js, sts);\n  :state := js; :nrestarts := "
                                   "sts.job_status.restart_count;\nend;"),
                    {{QStringLiteral("h"), again}},
                    {QStringLiteral("state"), QStringLiteral("nrestarts")},
                    {}};
    status.run();
    QCOMPARE(status.result[QStringLiteral("state")], QStringLiteral("COMPLETED"));
    QCOMPARE(status.result[QStringLiteral("nrestarts")], QStringLiteral("1"));
    // A completed job is removed, even though its master was kept across the stop.
    QCOMPARE(jobState(m_scott, QStringLiteral("PAUSED")), QStringLiteral("UNDEFINED"));
    QFile log(dumpFolder() + QStringLiteral("/paused.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QLatin1String("Job \"SCOTT\".\"PAUSED\" stopped by user request at ")));
    QVERIFY(text.contains(QLatin1String("Job \"SCOTT\".\"PAUSED\" restarted at ")));
    QVERIFY(text.contains(QLatin1String(". . exported \"SCOTT\".\"DEPT\"")));
    QVERIFY(!text.contains(QLatin1String(". . exported \"SCOTT\".\"BONUS\"")));
}

// Each row opens its own job name, so master tables and log files of different rows do not
// collide.
void tst_DataPump::jobStepsWithTheClock_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("minPercent");
    QTest::addColumn<int>("maxPercent");

    // A 60-second job, with the sandbox clock stopped at its start and moved on by hand. Percent
    // done counts the data, which moves in the middle part of the run.
    QTest::newRow("no time passed") << "CLOCKED_NONE" << 0 << "EXECUTING" << 0 << 0;
    // Half of the 60-second run only bounds the percent within 1..99, because data moves only in
    // the middle part of the run.
    QTest::newRow("half the run time") << "CLOCKED_HALF" << 30 << "EXECUTING" << 1 << 99;
    // 61 seconds is past the 60-second run, so the job must report COMPLETED at 100 percent.
    QTest::newRow("past the run time") << "CLOCKED_DONE" << 61 << "COMPLETED" << 100 << 100;
}

// Freezes the sandbox clock, starts a 60-second export, moves the clock by the row's seconds and
// reads the state and percent with one GET_STATUS call. A job still running is stopped without
// keeping its master, so every row ends with the job removed.
void tst_DataPump::jobStepsWithTheClock()
{
    QFETCH(QString, job);
    QFETCH(int, seconds);
    QFETCH(QString, state);
    QFETCH(int, minPercent);
    QFETCH(int, maxPercent);
    sandbox::Clock::set(QDateTime::currentDateTime());
    // The guard resets the clock on every exit, including the early return of a failed QCOMPARE,
    // so a frozen clock never reaches later tests.
    const auto wallClockAgain = qScopeGuard([] { sandbox::Clock::reset(); });
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    // The job name is used in upper case for the job and in lower case for the file names. For
    // example, CLOCKED_HALF writes clocked_half.dmp and clocked_half.log.
    const double h =
        openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("SCHEMA"), job, exportFiles.arg(job.toLower()));
    call(m_scott, h, QStringLiteral("dbms_datapump.start_job(hd);"));

    // Advance takes milliseconds: the "half the run time" row moves the clock by 30000.
    sandbox::Clock::advance(qint64(seconds) * 1000);
    BlockRun status{m_scott,
                    QStringLiteral("declare sts ku$_Status; js varchar2(30);\nbegin\n"
                                   "  dbms_datapump.get_status(:h, 4, 0, js, sts);\n"
                                   "  :state := js; :npct := sts.job_status.percent_done;\nend;"),
                    {{QStringLiteral("h"), h}},
                    {QStringLiteral("state"), QStringLiteral("npct")},
                    {}};
    status.run();
    QCOMPARE(status.result[QStringLiteral("state")], state);
    const int percent = status.result[QStringLiteral("npct")].toInt();
    // The percent is parsed from the text out-bind. It is printed if it falls outside the row's
    // range.
    QVERIFY2(percent >= minPercent && percent <= maxPercent, qPrintable(QString::number(percent)));
    // Only a running job is still in the views to compare and needs stopping. A completed one has
    // already removed itself.
    if (state != QLatin1String("COMPLETED")) {
        QCOMPARE(jobState(m_scott, job), state);
        call(m_scott, h,
             QStringLiteral("dbms_datapump.stop_job(handle => hd, immediate => 1, keep_master => 0, delay => 0);"));
    }
    QCOMPARE(jobState(m_scott, job), QStringLiteral("UNDEFINED"));
}

// Covers how jobs leave the system: an immediate stop without the master, an orderly stop through
// STOP PENDING, a detach from a defining job with and without another holder, and default names
// numbered per operation and mode.
void tst_DataPump::removeAndDetachRules()
{
    // Removing a running job: stop without keeping the master drops it and its dump files.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    const double h = openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("SCHEMA"), QStringLiteral("GONE"),
                             exportFiles.arg(QStringLiteral("gone")));
    call(m_scott, h, QStringLiteral("dbms_datapump.start_job(hd);"));
    // The dump file already exists on the host once START_JOB returns, so its deletion below is
    // observable.
    QVERIFY(QFile::exists(dumpFolder() + QStringLiteral("/gone.dmp")));
    call(m_scott, h,
         QStringLiteral("dbms_datapump.stop_job ( handle => hd, immediate => 1, keep_master => 0, delay => 0);"));
    QCOMPARE(jobState(m_scott, QStringLiteral("GONE")), QStringLiteral("UNDEFINED"));
    // Stopping without keep_master drops the master table with the job.
    QVERIFY(rows(m_scott, QStringLiteral("select object_name from user_objects where object_name = 'GONE'")).isEmpty());
    QVERIFY(!QFile::exists(dumpFolder() + QStringLiteral("/gone.dmp")));

    // An orderly stop passes through STOP PENDING.
    const double orderly = openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("SCHEMA"),
                                   QStringLiteral("ORDERLY"), exportFiles.arg(QStringLiteral("orderly")));
    call(m_scott, orderly, QStringLiteral("dbms_datapump.start_job(hd);"));
    // Positional arguments are immediate 0 and keep_master 1: an orderly stop that keeps the
    // master table.
    call(m_scott, orderly, QStringLiteral("dbms_datapump.stop_job(hd, 0, 1);"));
    QCOMPARE(jobState(m_scott, QStringLiteral("ORDERLY")), QStringLiteral("STOP PENDING"));
    // The move from STOP PENDING to NOT RUNNING happens after the call returns, so the state is
    // polled for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(jobState(m_scott, QStringLiteral("ORDERLY")), QStringLiteral("NOT RUNNING"), 5000);
    // The stopped job is removed here by reattaching and stopping immediately without the master.
    call(m_scott, attach(m_scott, QStringLiteral("SCOTT"), QStringLiteral("ORDERLY")),
         QStringLiteral("dbms_datapump.stop_job(hd, 1, 0, 0);"));

    // Detaching from a DEFINING job that nobody else holds removes it; with another holder it stays.
    const double defining = openJob(m_scott, QStringLiteral("IMPORT"), QStringLiteral("FULL"), QString());
    const QString name = rows(m_scott, QStringLiteral("select job_name from user_datapump_jobs")).value(0);
    QCOMPARE(name, QStringLiteral("SYS_IMPORT_FULL_01"));
    db::SessionPtr second = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    // A second session of the same user holds the job, so SCOTT's detach does not remove it.
    const double other = attach(second, QStringLiteral("SCOTT"), name);
    call(m_scott, defining, QStringLiteral("dbms_datapump.detach(hd);"));
    QCOMPARE(jobState(m_scott, name), QStringLiteral("DEFINING"));
    // Disconnecting the last holder removes the defining job, just as an explicit detach would.
    second->disconnect(); // the end of a session detaches it
    QCOMPARE(jobState(m_scott, name), QStringLiteral("UNDEFINED"));
    Q_UNUSED(other);

    // Default names count up per operation and mode.
    const double a = openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("TABLE"), QString());
    const double b = openJob(m_scott, QStringLiteral("EXPORT"), QStringLiteral("TABLE"), QString());
    QCOMPARE(rows(m_scott, QStringLiteral("select job_name from user_datapump_jobs order by job_name")),
             (QStringList{QStringLiteral("SYS_EXPORT_TABLE_01"), QStringLiteral("SYS_EXPORT_TABLE_02")}));
    call(m_scott, a, QStringLiteral("dbms_datapump.detach(hd);"));
    // Both ways of leaving a defining job are used: a detach for a, and a plain STOP_JOB with only
    // the handle for b. After both, the view is empty.
    call(m_scott, b, QStringLiteral("dbms_datapump.stop_job(hd);"));
    QVERIFY(rows(m_scott, QStringLiteral("select job_name from user_datapump_jobs")).isEmpty());
}

// The same job is read with the 10.1 layout on the 10.1 database and with the 10.2 layout on
// SANDBOX.
void tst_DataPump::statusAndErrorBlocks_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("layout101");
    QTest::newRow("10.1") << QStringLiteral("SANDBOX-10.1") << true;
    QTest::newRow("11.2") << QStringLiteral("SANDBOX") << false;
}

// Starts an export on the given database, writes a log entry and provokes a failed call. It then
// reads everything back through the monitor's status block, checking the description and status
// fields position by position, the log text and the error text. Last, it fetches the client's
// error text by handle and by attaching under the job's name.
void tst_DataPump::statusAndErrorBlocks()
{
    QFETCH(QString, database);
    QFETCH(bool, layout101);
    sandbox::DataPumpJobs::setJobSeconds(database, 60);
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), database);
    // Removing '-' and '.' from the database name gives names like STATUS_SANDBOX101 for
    // SANDBOX-10.1 and STATUS_SANDBOX for SANDBOX.
    const QString job = QStringLiteral("STATUS_") + QString(database).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const double h =
        openJob(s, QStringLiteral("EXPORT"), QStringLiteral("SCHEMA"), job, exportFiles.arg(job.toLower()));
    // With the run time set to 60 above, the job is still EXECUTING when set_parameter is tried.
    // That state is what makes the call fail.
    call(s, h, QStringLiteral("dbms_datapump.start_job(hd);"));
    call(s, h, QStringLiteral("dbms_datapump.log_entry(hd, 'hello from the test');"));
    // A failed call leaves its detail for the job's error entries.
    QVERIFY(callError(s, h, QStringLiteral("dbms_datapump.set_parameter(hd, 'ESTIMATE', 'GUESS');"))
                .startsWith(QLatin1String("ORA-39004: invalid state")));

    // The handle is bound as :handle, the name the status block assigns to hd.
    BlockRun status{s, statusBlock(layout101), {{QStringLiteral("handle"), h}}, {}, {}};
    // The count must match the layout's field list, or binds would be missing or unknown.
    const int count = layout101 ? 23 : 32;
    for (int i = 1; i <= count; ++i)
        status.outs << QStringLiteral("p%1").arg(i);
    // pLog and pErr are added after the numbered fields and become CLOB binds by name.
    status.outs << QStringLiteral("pLog") << QStringLiteral("pErr");
    status.run();
    // field(n) gives the text of :pn. Numeric fields such as the degree therefore compare as
    // strings, for example "1".
    auto field = [&](int n) { return status.result[QStringLiteral("p%1").arg(n)]; };
    const QString logPath =
        layout101 ? QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/") + job.toLower() + QStringLiteral(".log")
                  : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/") + job.toLower() + QStringLiteral(".log");
    if (layout101) {
        QCOMPARE(field(1), job);
        QCOMPARE(field(3), QStringLiteral("EXPORT"));
        QCOMPARE(field(4), QStringLiteral("SCHEMA"));
        QCOMPARE(field(6), QStringLiteral("SCOTT"));
        QCOMPARE(field(8), QStringLiteral("10.1.0.5.0"));
        QCOMPARE(field(12), logPath);
        QCOMPARE(field(14), job);
        QCOMPARE(field(21), QStringLiteral("EXECUTING"));
        QCOMPARE(field(19), QStringLiteral("1"));
    } else {
        QCOMPARE(field(1), job);
        // The GUID is read as text and must be 32 characters long.
        QCOMPARE(field(2).size(), 32);
        QCOMPARE(field(3), QStringLiteral("EXPORT"));
        QCOMPARE(field(6), QStringLiteral("SCOTT"));
        QCOMPARE(field(7), QStringLiteral("Linux x86 64-bit"));
        QCOMPARE(field(9), QStringLiteral("SANDBOX"));
        QCOMPARE(field(12), QStringLiteral("11.2.0.4.0"));
        QCOMPARE(field(20), logPath);
        // This job has no SQL file, so jd.sql_file reads as empty.
        QVERIFY(field(21).isEmpty());
        QCOMPARE(field(22), job);
        // Only total_bytes being positive is checked, because the exact value depends on the
        // sandbox data.
        QVERIFY(field(26).toDouble() > 0);
        QCOMPARE(field(28), QStringLiteral("1"));
        QCOMPARE(field(30), QStringLiteral("EXECUTING"));
        QCOMPARE(field(32), QStringLiteral("0"));
    }
    // The entry written with log_entry comes back among the work-in-progress lines.
    QVERIFY(status.result[QStringLiteral("pLog")].contains(QLatin1String("hello from the test")));
    // The failed set_parameter left its ORA-39004 line and its ORA-39016 detail as error entries.
    QVERIFY(status.result[QStringLiteral("pErr")].startsWith(QLatin1String("ORA-39004: invalid state")));
    QVERIFY(status.result[QStringLiteral("pErr")].contains(
        QLatin1String("ORA-39016: Operation not supported when job is in EXECUTING state.")));

    // The client's error text block, by handle and by attaching with the job's name.
    QVERIFY(callError(s, h, QStringLiteral("dbms_datapump.metadata_filter(hd, 'NAME_EXPR', 'LIKE ''E%''');"))
                .startsWith(QLatin1String("ORA-39004")));
    // After the second failure, the fetch by handle returns the error entries joined with no
    // separator.
    QCOMPARE(
        monitor::FetchJobErrorText(s, QStringLiteral("SCOTT"), job, h),
        QStringLiteral("ORA-39004: invalid stateORA-39016: Operation not supported when job is in EXECUTING state."));
    // The test expects a second fetch by the same handle to no longer return the entries, but the
    // shared privilege hint instead.
    QCOMPARE(monitor::FetchJobErrorText(s, QStringLiteral("SCOTT"), job, h), testsupport::expectedPrivilegeHint);
    db::SessionPtr other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), database);
    // A different session passes -1 as the handle, and the fetch is expected to return the same
    // hint.
    QCOMPARE(monitor::FetchJobErrorText(other, QStringLiteral("SCOTT"), job, -1), testsupport::expectedPrivilegeHint);
    // The immediate stop without the master removes the job, so it does not remain into later
    // tests.
    call(s, h, QStringLiteral("dbms_datapump.stop_job(hd, 1, 0, 0);"));
}

// Defines a SQL_FILE job on the 10.1 database and reads back from its master table, queried under
// the job's name, the directories and file names that add_file stored. Detaching from the
// still-defining job then removes it.
void tst_DataPump::masterTableOn101()
{
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("SANDBOX-10.1"));
    const double h = openJob(
        s, QStringLiteral("SQL_FILE"), QStringLiteral("FULL"), QStringLiteral("DDL_ONLY"),
        QStringLiteral(
            "  dbms_datapump.add_file(hd, 'ddl.sql', 'DATA_PUMP_DIR', NULL, dbms_datapump.ku$_file_type_sql_file);\n"
            "  dbms_datapump.add_file(hd, 'ddl.log', 'DATA_PUMP_DIR', NULL, 3);"));
    // The master table is queried by parameter name through :par, and only the value_t column is
    // read.
    const QString sql = QStringLiteral("select * from SCOTT.DDL_ONLY \nwhere name = :par ");
    auto value = [&](const QString &par) {
        // value(0) yields an empty string when no row matches, so a missing parameter shows up as
        // a failed comparison, not a crash.
        return rows(s, sql, QStringLiteral("par=") + par, {QStringLiteral("value_t")}).value(0);
    };
    QCOMPARE(value(QStringLiteral("LOG_FILE_DIRECTORY")), QStringLiteral("DATA_PUMP_DIR"));
    QCOMPARE(value(QStringLiteral("LOG_FILE_NAME")), QStringLiteral("ddl.log"));
    QCOMPARE(value(QStringLiteral("SQL_FILE_DIRECTORY")), QStringLiteral("DATA_PUMP_DIR"));
    QCOMPARE(value(QStringLiteral("SQL_FILE_NAME")), QStringLiteral("ddl.sql"));
    call(s, h, QStringLiteral("dbms_datapump.detach(hd);"));
    // Nothing else holds this defining job, so the detach above removes it.
    QCOMPARE(jobState(s, QStringLiteral("DDL_ONLY")), QStringLiteral("UNDEFINED"));
}

// Each row opens a job for the given user and database, runs the setup calls, then makes one call
// and states what must happen. An empty error means the call must succeed. An empty detail means
// the job's error entries are not checked.
void tst_DataPump::errors_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("before"); // calls that succeed first
    QTest::addColumn<QString>("call");   // the failing call
    QTest::addColumn<QString>("error");  // first line of the exception
    QTest::addColumn<QString>("detail"); // what the job's error entries add (empty: nothing checked)

    // %JOB% is replaced in errors() by the job name in lower case, so each row gets its own dump
    // file.
    const QString dump = QStringLiteral("dbms_datapump.add_file(hd, '%JOB%.dmp', 'DATA_PUMP_DIR');");
    QTest::newRow("unknown parameter") << "SANDBOX"
                                       << "SCOTT"
                                       << "EXPORT"
                                       << "SCHEMA"
                                       << ""
                                       << "dbms_datapump.set_parameter(hd, 'NOPE', 1);"
                                       << "ORA-39001: invalid argument value"
                                       << "ORA-39049: invalid parameter name NOPE";
    QTest::newRow("11g parameter on 10.2") << "SANDBOX-10.2"
                                           << "SCOTT"
                                           << "EXPORT"
                                           << "SCHEMA"
                                           << ""
                                           << "dbms_datapump.set_parameter(hd, 'ENCRYPTION', 'ALL');"
                                           << "ORA-39001: invalid argument value"
                                           << "ORA-39049: invalid parameter name ENCRYPTION";
    QTest::newRow("12.1 parameter on 11.2") << "SANDBOX"
                                            << "SCOTT"
                                            << "EXPORT"
                                            << "SCHEMA"
                                            << ""
                                            << "dbms_datapump.set_parameter(hd, 'COMPRESSION_ALGORITHM', 'LOW');"
                                            << "ORA-39001: invalid argument value"
                                            << "ORA-39049: invalid parameter name COMPRESSION_ALGORITHM";
    QTest::newRow("import parameter on export")
        << "SANDBOX"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA"
        << ""
        << "dbms_datapump.set_parameter(hd, 'TABLE_EXISTS_ACTION', 'SKIP');"
        << "ORA-39005: inconsistent arguments"
        << "ORA-39208: Parameter TABLE_EXISTS_ACTION is invalid for EXPORT jobs.";
    QTest::newRow("bad value") << "SANDBOX"
                               << "SCOTT"
                               << "EXPORT"
                               << "SCHEMA"
                               << ""
                               << "dbms_datapump.set_parameter(hd, 'COMPRESSION', 'SOME');"
                               << "ORA-39001: invalid argument value"
                               << "ORA-39207: Value SOME is invalid for parameter COMPRESSION.";
    QTest::newRow("number for text") << "SANDBOX"
                                     << "SCOTT"
                                     << "EXPORT"
                                     << "SCHEMA"
                                     << ""
                                     << "dbms_datapump.set_parameter(hd, 'ESTIMATE', 1);"
                                     << "ORA-39001: invalid argument value"
                                     << "ORA-39207: Value 1 is invalid for parameter ESTIMATE.";
    QTest::newRow("twice") << "SANDBOX"
                           << "SCOTT"
                           << "EXPORT"
                           << "SCHEMA"
                           << "dbms_datapump.set_parameter(hd, 'ESTIMATE', 'BLOCKS');"
                           << "dbms_datapump.set_parameter(hd, 'ESTIMATE', 'STATISTICS');"
                           << "ORA-39001: invalid argument value"
                           << "ORA-39051: parameter ESTIMATE specified multiple times";
    // An empty error marks an expected success: the same algorithm that 11.2 rejects is accepted
    // on 12.1.
    QTest::newRow("12.1 algorithm for an 11.2 dump")
        << "SANDBOX-12.1"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA"
        << ""
        << "dbms_datapump.set_parameter(hd, 'COMPRESSION_ALGORITHM', 'LOW');"
        << ""
        << "";
    QTest::newRow("flashback clash")
        << "SANDBOX"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA"
        << "dbms_datapump.set_parameter(hd, 'FLASHBACK_SCN', 100);"
        << "dbms_datapump.set_parameter(hd, 'FLASHBACK_TIME', 'SYSDATE');"
        << "ORA-39001: invalid argument value"
        << "ORA-39050: parameter FLASHBACK_TIME is incompatible with parameter FLASHBACK_SCN";
    QTest::newRow("unknown filter") << "SANDBOX"
                                    << "SCOTT"
                                    << "EXPORT"
                                    << "SCHEMA"
                                    << ""
                                    << "dbms_datapump.metadata_filter(hd, 'INCLUDE_NAME_EXPR', 'LIKE ''E%''');"
                                    << "ORA-39001: invalid argument value"
                                    << "ORA-39036: invalid metadata filter name INCLUDE_NAME_EXPR";
    // The setup call narrows the table-mode job to one schema, and then the name filter on 10.1 is
    // expected to succeed.
    QTest::newRow("name filter on 10.1") << "SANDBOX-10.1"
                                         << "SCOTT"
                                         << "EXPORT"
                                         << "TABLE"
                                         << "dbms_datapump.metadata_filter(hd, 'SCHEMA_EXPR', 'IN (''SCOTT'')');"
                                         << "dbms_datapump.metadata_filter(hd, 'INCLUDE_NAME_EXPR', 'IN (''EMP'')');"
                                         << ""
                                         << "";
    // Path filters of an export pick paths of the mode's *_EXPORT_OBJECTS view: some, not all.
    // Kinds the database holds no objects of are valid paths all the same.
    const QString noTypes = QStringLiteral("either identifies all object types or no object types.");
    // Rows with a null detail must succeed. The others expect ORA-39001 and an ORA-39041 line
    // naming the filter. For example, "unknown path" expects 'ORA-39041: Filter
    // "INCLUDE_PATH_EXPR" either identifies all object types or no object types.'
    const struct {
        const char *tag, *database, *user, *mode, *call, *detail;
    } pathRows[] = {
        {"unknown path", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'IN (''BOGUS'')');", "INCLUDE_PATH_EXPR"},
        {"unknown path in a list", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_LIST', '''NO_SUCH_KIND''');", "EXCLUDE_PATH_LIST"},
        {"full mode path in schema mode", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', '= ''DATABASE_EXPORT/SCHEMA/TABLE''');",
         "EXCLUDE_PATH_EXPR"},
        {"tablespace in schema mode", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'IN (''TABLESPACE'')');", "INCLUDE_PATH_EXPR"},
        {"table path in table mode", "SANDBOX", "SCOTT", "TABLE",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', '= ''SCHEMA_EXPORT/TABLE''');", "EXCLUDE_PATH_EXPR"},
        {"every path excluded", "SANDBOX", "PUMP_ADMIN", "FULL",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', 'LIKE ''%''');", "EXCLUDE_PATH_EXPR"},
        {"views as tables before 12c", "SANDBOX-11.2", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', '= ''VIEWS_AS_TABLES/TABLE''');", "INCLUDE_PATH_EXPR"},
        {"job kind accepted", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', 'IN (''JOB'')');", nullptr},
        {"materialized view path accepted", "SANDBOX", "PUMP_ADMIN", "FULL",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_LIST', '''DATABASE_EXPORT/SCHEMA/MATERIALIZED_VIEW''');",
         nullptr},
        {"views as tables in 12c", "SANDBOX-12.1", "SCOTT", "TABLE",
         "dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', '= ''TABLE_EXPORT/VIEWS_AS_TABLES/TABLE''');",
         nullptr},
        {"index by its full path", "SANDBOX", "SCOTT", "SCHEMA",
         "dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'LIKE ''SCHEMA_EXPORT/TABLE/INDEX''');", nullptr},
    };
    // Each path row becomes one test row, with the operation fixed to EXPORT and no setup calls.
    for (const auto &r : pathRows)
        QTest::newRow(r.tag)
            << r.database << r.user << "EXPORT" << r.mode << "" << r.call
            << (r.detail ? QStringLiteral("ORA-39001: invalid argument value") : QString())
            << (r.detail ? QStringLiteral("ORA-39041: Filter \"%1\" %2").arg(QLatin1String(r.detail), noTypes)
                         : QString());
    QTest::newRow("schema filter in full mode") << "SANDBOX"
                                                << "PUMP_ADMIN"
                                                << "EXPORT"
                                                << "FULL"
                                                << ""
                                                << "dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');"
                                                << "ORA-39005: inconsistent arguments"
                                                << "ORA-39208: Parameter SCHEMA_LIST is invalid for FULL jobs.";
    QTest::newRow("other schema") << "SANDBOX"
                                  << "SCOTT"
                                  << "EXPORT"
                                  << "SCHEMA"
                                  << ""
                                  << "dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');"
                                  << "ORA-31631: privileges are required"
                                  << "ORA-39109: Unprivileged users may not operate upon other users' schemas";
    QTest::newRow("badly formed list") << "SANDBOX"
                                       << "SCOTT"
                                       << "EXPORT"
                                       << "SCHEMA"
                                       << ""
                                       << "dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT'' OR 1=1');"
                                       << "ORA-39001: invalid argument value"
                                       << "ORA-39071: Value for SCHEMA_LIST is badly formed.";
    QTest::newRow("two schemas in table mode")
        << "SANDBOX"
        << "PUMP_ADMIN"
        << "EXPORT"
        << "TABLE"
        << ""
        << "dbms_datapump.metadata_filter(hd, 'SCHEMA_EXPR', 'IN (''SCOTT'', ''HR'')');"
        << "ORA-39001: invalid argument value"
        << "ORA-39040: Schema expression \"IN ('SCOTT', 'HR')\" must identify exactly one schema.";
    QTest::newRow("data filter twice") << "SANDBOX"
                                       << "SCOTT"
                                       << "EXPORT"
                                       << "SCHEMA"
                                       << "dbms_datapump.data_filter(hd, 'INCLUDE_ROWS', 0);"
                                       << "dbms_datapump.data_filter(hd, 'INCLUDE_ROWS', 1);"
                                       << "ORA-39001: invalid argument value"
                                       << "ORA-39035: Data filter INCLUDE_ROWS has already been specified.";
    QTest::newRow("data filter schema without table") << "SANDBOX"
                                                      << "SCOTT"
                                                      << "EXPORT"
                                                      << "SCHEMA"
                                                      << ""
                                                      << "dbms_datapump.data_filter(hd, 'SAMPLE', 30, NULL, 'SCOTT');"
                                                      << "ORA-39005: inconsistent arguments"
                                                      << "";
    QTest::newRow("remap on export") << "SANDBOX"
                                     << "SCOTT"
                                     << "EXPORT"
                                     << "SCHEMA"
                                     << ""
                                     << "dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'HR');"
                                     << "ORA-39002: invalid operation"
                                     << "";
    QTest::newRow("bad remap") << "SANDBOX"
                               << "SCOTT"
                               << "IMPORT"
                               << "SCHEMA"
                               << ""
                               << "dbms_datapump.metadata_remap(hd, 'REMAP_COLOUR', 'RED', 'BLUE');"
                               << "ORA-39001: invalid argument value"
                               << "ORA-39045: invalid metadata remap name REMAP_COLOUR";
    QTest::newRow("remap into another schema") << "SANDBOX"
                                               << "SCOTT"
                                               << "IMPORT"
                                               << "SCHEMA"
                                               << ""
                                               << "dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'HR', 'BLAKE');"
                                               << "ORA-31631: privileges are required"
                                               << "";
    QTest::newRow("bad transform") << "SANDBOX"
                                   << "SCOTT"
                                   << "IMPORT"
                                   << "SCHEMA"
                                   << ""
                                   << "dbms_datapump.metadata_transform(hd, 'INMEMORY', 1);"
                                   << "ORA-39001: invalid argument value"
                                   << "ORA-39042: invalid transform name INMEMORY";
    QTest::newRow("transform on 12.1") << "SANDBOX-12.1"
                                       << "SCOTT"
                                       << "IMPORT"
                                       << "SCHEMA"
                                       << ""
                                       << "dbms_datapump.metadata_transform(hd, 'INMEMORY', 1);"
                                       << ""
                                       << "";
    QTest::newRow("dump file exists")
        << "SANDBOX"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA"
        << ""
        << "dbms_datapump.add_file(hd, 'sample.txt', 'DATA_PUMP_DIR');"
        << "ORA-39001: invalid argument value"
        << "ORA-31641: unable to create dump file \"/u01/app/oracle/admin/orcl/dpdump/sample.txt\"";
    QTest::newRow("dump file missing")
        << "SANDBOX"
        << "SCOTT"
        << "IMPORT"
        << "SCHEMA"
        << ""
        << "dbms_datapump.add_file(hd, 'nothing.dmp', 'DATA_PUMP_DIR');"
        << "ORA-39001: invalid argument value"
        << "ORA-31640: unable to open dump file \"/u01/app/oracle/admin/orcl/dpdump/nothing.dmp\" for read";
    QTest::newRow("dump file missing on Windows")
        << "SANDBOX-10.2"
        << "SCOTT"
        << "IMPORT"
        << "SCHEMA"
        << ""
        << "dbms_datapump.add_file(hd, 'nothing.dmp', 'DATA_PUMP_DIR');"
        << "ORA-39001: invalid argument value"
        << "ORA-31640: unable to open dump file \"C:\\DP\\nothing.dmp\" for read";
    QTest::newRow("log directory missing") << "SANDBOX"
                                           << "SCOTT"
                                           << "EXPORT"
                                           << "SCHEMA"
                                           << ""
                                           << "dbms_datapump.add_file(hd, 'e.log', 'NO_SUCH_DIR', NULL, 3);"
                                           << "ORA-39002: invalid operation"
                                           << "ORA-39070: Unable to open the log file.";
    QTest::newRow("directory not granted") << "SANDBOX"
                                           << "HR"
                                           << "EXPORT"
                                           << "SCHEMA"
                                           << ""
                                           << "dbms_datapump.add_file(hd, 'hr.dmp', 'DATA_PUMP_DIR');"
                                           << "ORA-39001: invalid argument value"
                                           << "ORA-39087: directory name DATA_PUMP_DIR is invalid";
    QTest::newRow("no directory") << "SANDBOX"
                                  << "SCOTT"
                                  << "EXPORT"
                                  << "SCHEMA"
                                  << ""
                                  << "dbms_datapump.add_file(hd, 'e.dmp', NULL);"
                                  << "ORA-31631: privileges are required"
                                  << "";
    QTest::newRow("no dump file") << "SANDBOX"
                                  << "SCOTT"
                                  << "EXPORT"
                                  << "SCHEMA"
                                  << ""
                                  << "dbms_datapump.start_job(hd);"
                                  << "ORA-39004: invalid state"
                                  << "ORA-39053: parameter or attribute DUMPFILE must be defined for a EXPORT job";
    // The setup adds the dump file, so the start fails only because no tablespaces were named.
    QTest::newRow("tablespace job without tablespaces") << "SANDBOX"
                                                        << "SCOTT"
                                                        << "EXPORT"
                                                        << "TABLESPACE" << dump << "dbms_datapump.start_job(hd);"
                                                        << "ORA-39004: invalid state"
                                                        << "";
    // The setup block itself starts the job. With the run time reset to 0 by init, the row expects
    // the handle to be detached by the time the filter call runs.
    QTest::newRow("definition after the end")
        << "SANDBOX"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA" << dump + "dbms_datapump.start_job(hd);"
        << "dbms_datapump.data_filter(hd, 'INCLUDE_ROWS', 0);"
        << "ORA-31623: a job is not attached to this session via the specified handle"
        << "";
    // On 10.2, the start succeeds with an information-only error, and its detail explains how the
    // dump file set was stored.
    QTest::newRow("success with information")
        << "SANDBOX-10.2"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA" << dump + "dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'secret');"
        << "dbms_datapump.start_job(hd);"
        << "ORA-31627: API call succeeded but more information is available"
        << "ORA-39173: Encrypted data has been stored unencrypted in dump file set.";
    QTest::newRow("parallel on SQL_FILE") << "SANDBOX"
                                          << "PUMP_ADMIN"
                                          << "SQL_FILE"
                                          << "FULL"
                                          << ""
                                          << "dbms_datapump.set_parallel(hd, 4);"
                                          << "ORA-39002: invalid operation"
                                          << "";
    // hd + 100 refers to no attached job, so any number other than the open handle is refused the
    // same way.
    QTest::newRow("unknown handle") << "SANDBOX"
                                    << "SCOTT"
                                    << "EXPORT"
                                    << "SCHEMA"
                                    << ""
                                    << "dbms_datapump.detach(hd + 100);"
                                    << "ORA-31623: a job is not attached to this session via the specified handle"
                                    << "";
    // This call does not use the handle at all. The opened job only serves the cleanup and the
    // explanation step.
    QTest::newRow("dump file info of a missing file")
        << "SANDBOX"
        << "SCOTT"
        << "EXPORT"
        << "SCHEMA"
        << ""
        << "declare t ku$_dumpfile_info; ft number; begin dbms_datapump.get_dumpfile_info('none.dmp', 'DATA_PUMP_DIR', "
           "t, ft); end;"
        << "ORA-39211: unable to retrieve dumpfile information as specified"
        << "";
}

// Logs on as the row's user, opens a job named after the row and makes the failing call. It checks
// the first message line and both ORA-06512 frames, the job's error entries, and that the client's
// explanation starts with the raw message. Every job opened here is stopped at the end.
void tst_DataPump::errors()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, operation);
    QFETCH(QString, mode);
    QFETCH(QString, before);
    QFETCH(QString, call);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    static const QMap<QString, QString> passwords = {{QStringLiteral("SCOTT"), QStringLiteral("tiger")},
                                                     {QStringLiteral("HR"), QStringLiteral("hr")},
                                                     {QStringLiteral("PUMP_ADMIN"), QStringLiteral("pump")}};
    db::SessionPtr s = logon(user, passwords[user], database);
    // Upper case, spaces turned into underscores, then cut to 30 characters. "unknown parameter"
    // gives ERR_UNKNOWN_PARAMETER, and "12.1 algorithm for an 11.2 dump" gives
    // ERR_12.1_ALGORITHM_FOR_AN_11.2.
    const QString job = QStringLiteral("ERR_%1")
                            .arg(QTest::currentDataTag())
                            .toUpper()
                            .replace(QLatin1Char(' '), QLatin1Char('_'))
                            .left(30);
    // The setup calls run inside the OPEN block. For example, the tablespace row adds
    // err_tablespace_job_without_tab.dmp, the lower-cased 30-character job name.
    const double h = openJob(s, operation, mode, job, QString(before).replace(QLatin1String("%JOB%"), job.toLower()));
    const QString message = callError(s, h, call);
    if (error.isEmpty()) {
        // A row expecting success must leave callError with an empty message.
        QCOMPARE(message, QString());
    } else {
        // Only the first line of the message is compared. The lines after it are the package's own
        // frames.
        QCOMPARE(message.section(QLatin1Char('\n'), 0, 0), error);
        QVERIFY2(message.contains(QLatin1String("ORA-06512: at \"SYS.DBMS_DATAPUMP\", line ")), qPrintable(message));
        QVERIFY2(message.endsWith(QLatin1String("ORA-06512: at line 4")), qPrintable(message));
    }
    if (!detail.isEmpty()) {
        const QString entries = monitor::FetchJobErrorText(s, user, job, h);
        // The entries begin with the same line the exception started with, followed by the detail.
        QVERIFY2(entries.startsWith(error), qPrintable(entries));
        QVERIFY2(entries.contains(detail), qPrintable(entries));
    }
    // The explanation of the client reaches its branch for the code.
    if (!error.isEmpty()) {
        const QString explained = monitor::ExplainDataPumpError(message, s, user, job, h);
        // The explanation keeps the original message intact and appends its own text after a
        // carriage return.
        QVERIFY(explained.startsWith(message + QLatin1Char('\r')));
    }
    // ::call is needed because the local QString named call hides the helper. Rows whose handle is
    // already detached make this stop fail, so its error is ignored.
    try {
        ::call(s, h, QStringLiteral("dbms_datapump.stop_job(hd, 1, 0, 0);"));
    } catch (const db::DbError &) {
    }
}

// Each row runs a bare block as the given user. The error is the first line of the exception. The
// detail must also appear among the error entries that GET_STATUS returns for a NULL handle.
void tst_DataPump::openAndAttachErrors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("error");  // first line
    QTest::addColumn<QString>("detail"); // from GET_STATUS with a NULL handle

    // Arguments are positional after operation and mode. The "version too new" row passes the
    // version as the fifth one, and "name in use" passes the job name as the fourth.
    const QString open = QStringLiteral("declare h number; begin h := dbms_datapump.open(%1); end;");
    QTest::newRow("bad operation") << "SCOTT" << open.arg(QStringLiteral("'COPY', 'SCHEMA'"))
                                   << "ORA-39001: invalid argument value"
                                   << "ORA-39019: invalid operation type COPY";
    QTest::newRow("export without mode") << "SCOTT" << open.arg(QStringLiteral("'EXPORT', NULL"))
                                         << "ORA-39001: invalid argument value"
                                         << "ORA-31665: mode can only be defaulted for IMPORT and SQL_FILE operations";
    QTest::newRow("full without role") << "SCOTT" << open.arg(QStringLiteral("'EXPORT', 'FULL'"))
                                       << "ORA-31631: privileges are required"
                                       << "";
    QTest::newRow("version too new") << "SCOTT" << open.arg(QStringLiteral("'EXPORT', 'SCHEMA', NULL, NULL, '12.1'"))
                                     << "ORA-39001: invalid argument value"
                                     << "ORA-39021: Database compatibility version 12.1 is not supported.";
    QTest::newRow("name in use") << "SCOTT" << open.arg(QStringLiteral("'EXPORT', 'SCHEMA', NULL, 'EMP'"))
                                 << "ORA-31634: job already exists"
                                 << "";
    // The job cannot be created because its master table cannot be made. The detail names the
    // table the default job name would have produced.
    QTest::newRow("no master table") << "BASIC_USER" << open.arg(QStringLiteral("'EXPORT', 'SCHEMA'"))
                                     << "ORA-31626: job does not exist"
                                     << "ORA-31633: unable to create master table \"BASIC_USER.SYS_EXPORT_SCHEMA_01\"";
    QTest::newRow("attach to nothing")
        << "SCOTT" << QStringLiteral("declare h number; begin h := dbms_datapump.attach('NOBODY', 'SCOTT'); end;")
        << "ORA-31626: job does not exist"
        << "";
    QTest::newRow("attach to another user's job")
        << "SCOTT" << QStringLiteral("declare h number; begin h := dbms_datapump.attach('X', 'HR'); end;")
        << "ORA-31631: privileges are required"
        << "";
    // The block does not compile for this user, so the first line is the compiler's position line,
    // not an ORA error from the package.
    QTest::newRow("package not granted") << "NO_PUMP" << open.arg(QStringLiteral("'EXPORT', 'SCHEMA'"))
                                         << "ORA-06550: line 1, column 30:"
                                         << "";
}

// Runs the row's block and compares the first line of its error. It then reads the session's error
// entries with a NULL handle and joins them with '|'. If the block unexpectedly succeeds, message
// stays empty and the first comparison fails.
void tst_DataPump::openAndAttachErrors()
{
    QFETCH(QString, user);
    QFETCH(QString, block);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    static const QMap<QString, QString> passwords = {{QStringLiteral("SCOTT"), QStringLiteral("tiger")},
                                                     {QStringLiteral("BASIC_USER"), QStringLiteral("basic")},
                                                     {QStringLiteral("NO_PUMP"), QStringLiteral("nopump")}};
    db::SessionPtr s = logon(user, passwords[user]);
    QString message;
    try {
        BlockRun{s, block, {}, {}, {}}.run();
    } catch (const db::DbError &e) {
        message = e.message();
    }
    QCOMPARE(message.section(QLatin1Char('\n'), 0, 0), error);
    // The same undeclared package would make the status block fail to compile, so this row ends
    // after checking the compiler's reason.
    if (user == QLatin1String("NO_PUMP")) {
        QVERIFY(message.contains(QLatin1String("PLS-00201: identifier 'DBMS_DATAPUMP' must be declared")));
        return;
    }
    // The entries are joined with '|' so that the first entry can be matched exactly. The row's
    // error followed by '|' must be at the start.
    BlockRun status{
        s,
        QStringLiteral(
            "declare sts ku$_Status; js varchar2(30); le ku$_LogEntry; i number; m varchar2(4000);\n"
            "begin\n  dbms_datapump.get_status(NULL, 8, 0, js, sts);\n"
            "  if bitand(sts.mask, 8) != 0 then le := sts.error; i := le.FIRST;\n"
            "    while i is not null loop m := m || le(i).LogText || '|'; i := le.NEXT(i); end loop; end if;\n"
            "  :msg := m;\nend;"),
        {},
        {QStringLiteral("msg")},
        {}};
    status.run();
    QVERIFY2(status.result[QStringLiteral("msg")].startsWith(error + QLatin1Char('|')),
             qPrintable(status.result[QStringLiteral("msg")]));
    // Rows with an empty detail check only the first entry.
    if (!detail.isEmpty())
        QVERIFY2(status.result[QStringLiteral("msg")].contains(detail),
                 qPrintable(status.result[QStringLiteral("msg")]));
}

// A main without a GUI application runs all test functions. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_DataPump)
#include "tst_datapump.moc"
