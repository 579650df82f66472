// Data Pump jobs of the sandbox pace their work: an import loads its rows (an export writes them) in
// slices as its run time advances (the sandbox clock, stepped by hand), reports what it has moved in
// GET_STATUS, stops at the end of a slice, and goes on from there after ATTACH and START_JOB
// without moving a row twice.
#include "SandboxTestSupport.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace sandboxtest;

namespace {

constexpr int kSourceRows = 9000;

// Runs a statement that has no binds, passing an empty parameter list; used for the DDL and DML
// that build the source table, users and pre-existing targets.
void execute(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

// Runs a block with number binds in; outs named n... come back as numbers, the others as text.
QMap<QString, QString> runBlock(const db::SessionPtr &s, const QString &text, const QMap<QString, double> &in,
                                const QStringList &outs)
{
    db::PlSqlBlock b(s, text);
    for (auto it = in.begin(); it != in.end(); ++it) {
        db::Param &p = b.param(it.key());
        p.type = db::ParamType::Float;
        p.setFloat(it.value());
    }
    for (const QString &o : outs) {
        db::Param &p = b.param(o);
        p.direction = db::ParamDirection::Out;
        if (o.startsWith(QLatin1Char('n'))) {
            p.type = db::ParamType::Float;
            p.setFloat(-1);
        }
    }
    b.execute();
    QMap<QString, QString> result;
    for (const QString &o : outs)
        result[o] = b.param(o).asString();
    return result;
}

// Starts a table-mode export of the source table into <job>.dmp.
double startExport(const db::SessionPtr &s, const QString &job)
{
    // The multi-argument arg fills %1 with the job name and %2 with its lower-cased form, so job
    // PACE writes pace.dmp and pace.log. File type 3 on the second add_file makes it the log file.
    // The two filters narrow the table-mode job to SCOTT.PACE.
    return runBlock(s,
                    QStringLiteral("declare hd number;\nbegin\n"
                                   "  hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, '%1');\n"
                                   "  dbms_datapump.add_file(hd, '%2.dmp', 'DATA_PUMP_DIR');\n"
                                   "  dbms_datapump.add_file(hd, '%2.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                                   "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''PACE''');\n"
                                   "  dbms_datapump.start_job(hd);\n  :nh := hd;\nend;")
                        .arg(job, job.toLower()),
                    {}, {QStringLiteral("nh")})
        .value(QStringLiteral("nh"))
        .toDouble();
}

// Starts a table-mode import of the table in the dump files <dump>.dmp into a new user's schema,
// after the statements of setup; parameters: more calls that define the job.
double startImport(const db::SessionPtr &s, const QString &job, const QString &target, const QStringList &dumps,
                   const QStringList &setup = {}, const QString &parameters = QString())
{
    // Builds one add_file line per dump name. The caller's extra calls follow the dump files
    // inside the %4 slot, ahead of the log file. A name such as pace_more%U passes through
    // unchanged, because %U is not a numbered marker.
    QString files;
    for (const QString &dump : dumps)
        files += QStringLiteral("  dbms_datapump.add_file(hd, '%1.dmp', 'DATA_PUMP_DIR');\n").arg(dump);
    files += parameters;
    // The target user is created on every call, so each test must pass a target name not used
    // before; the REMAP_SCHEMA below sends SCOTT's table into this schema.
    execute(s, QStringLiteral("create user %1 identified by copy quota unlimited on users").arg(target));
    // Setup runs after the user exists, so it can create and fill tables in the target schema
    // before the import starts.
    for (const QString &statement : setup)
        execute(s, statement);
    return runBlock(s,
                    QStringLiteral("declare hd number;\nbegin\n"
                                   "  hd := dbms_datapump.open('IMPORT', 'TABLE', NULL, '%1');\n"
                                   "%4"
                                   "  dbms_datapump.add_file(hd, '%2.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                                   "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%3');\n"
                                   "  dbms_datapump.start_job(hd);\n  :nh := hd;\nend;")
                        .arg(job, job.toLower(), target, files),
                    {}, {QStringLiteral("nh")})
        .value(QStringLiteral("nh"))
        .toDouble();
}

// The job status and its first worker's, as GET_STATUS reports them.
QMap<QString, QString> status(const db::SessionPtr &s, double handle)
{
    // Mask 4 asks only for job status, and timeout 0 returns at once. When the worker list is
    // null, the worker outs fall back to NULL and 0, so callers can read them in any phase. Only
    // the first worker is reported.
    return runBlock(
        s,
        QStringLiteral("declare sts ku$_Status; js varchar2(30); w ku$_WorkerStatusList1120;\nbegin\n"
                       "  dbms_datapump.get_status(:h, 4, 0, js, sts);\n"
                       "  :state := js; :npct := sts.job_status.percent_done;\n"
                       "  :nbytes := sts.job_status.bytes_processed; :ntotal := sts.job_status.total_bytes;\n"
                       "  w := sts.job_status.worker_status_list;\n"
                       "  :wname := NULL; :nwrows := 0; :nwobjects := 0;\n"
                       "  if w is not null then\n"
                       "    :wname := w(1).name; :nwrows := w(1).completed_rows;\n"
                       "    :nwobjects := w(1).completed_objects;\n  end if;\nend;"),
        {{QStringLiteral("h"), handle}},
        {QStringLiteral("state"), QStringLiteral("npct"), QStringLiteral("nbytes"), QStringLiteral("ntotal"),
         QStringLiteral("wname"), QStringLiteral("nwrows"), QStringLiteral("nwobjects")});
}

int loadedRows(const db::SessionPtr &s, const QString &owner)
{
    // Count of rows in owner.PACE, read from the first cell that rows() returns.
    return rows(s, QStringLiteral("select count(*) from %1.PACE").arg(owner)).value(0).toInt();
}

// Rows of the source missing from the copy and rows of the copy not in the source.
QString differences(const db::SessionPtr &s, const QString &owner)
{
    // MINUS compares sets, so duplicate rows vanish from both counts: "0/0" alone does not rule
    // out a row moved twice. Callers pair it with a row count or a primary key.
    const QString missing =
        rows(s,
             QStringLiteral("select count(*) from (select * from SCOTT.PACE minus select * from %1.PACE)").arg(owner))
            .value(0);
    const QString extra =
        rows(s,
             QStringLiteral("select count(*) from (select * from %1.PACE minus select * from SCOTT.PACE)").arg(owner))
            .value(0);
    return missing + QLatin1Char('/') + extra;
}

// The log line of the table moved whole ("exported" or "imported") in a schema.
QRegularExpression movedAll(const QString &verb, const QString &owner)
{
    // The first arg call fills %1 (verb) and %2 (owner); the second fills the remaining %3 with
    // 9000. The owner is not regex-escaped, which holds for the letter and underscore names used
    // here.
    return QRegularExpression(
        QStringLiteral("\\. \\. %1 \"%2\"\\.\"PACE\" +[0-9.]+ KB +%3 rows").arg(verb, owner).arg(kSourceRows));
}

QString logText(const QString &job)
{
    // Reads <job>.log from the sandbox's dump directory on the host. A file that cannot be opened
    // yields an empty string, so the contains checks fail instead of the test crashing.
    QFile f(sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                            QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false)
            + QLatin1Char('/') + job.toLower() + QStringLiteral(".log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_DataPumpPace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importLoadsAsItRuns();
    void stopThenRestart_data();
    void stopThenRestart();
    void keysHoldAcrossSlices_data();
    void keysHoldAcrossSlices();
    void outOfDumpSpace();
    void parallelOnARunningJob();

private:
    // One SYSTEM session, opened in initTestCase and shared by every test; the jobs belong to
    // SYSTEM, hence attach(..., 'SYSTEM').
    db::SessionPtr m_system;
};

void tst_DataPumpPace::initTestCase()
{
    useTemporaryRoot();
    // With zero job seconds a job runs to its end without the clock moving, so the source export
    // below completes before any test starts; the restarts in the tests set zero again for the
    // same reason.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    m_system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // A table of distinct rows (some with NULLs), doubled up past a few slices, then exported.
    execute(m_system, QStringLiteral("create table SCOTT.PACE (id number, name varchar2(30), amount number(10,2), "
                                     "note varchar2(40))"));
    // Seed row id 1 with a NULL note. In the doublings, nvl turns copies of it into 'n-', so only
    // id 1, and later its top-up copy id 8193, keep NULL.
    execute(m_system, QStringLiteral("insert into SCOTT.PACE values (1, 'row', 0.25, NULL)"));
    // n takes 1, 2, 4, ..., 4096: 13 passes, each adding n to ids 1..n's copies. Rows go 1 → 2 →
    // ... → 8192, with ids 1..8192 all distinct.
    for (int n = 1; n < 8192; n *= 2)
        execute(m_system, QStringLiteral("insert into SCOTT.PACE select id + %1, name || '+', amount + %1 / 4, "
                                         "nvl(note, 'n') || '-' from SCOTT.PACE")
                              .arg(n));
    // Tops up to 9000 with ids 8193..9000, copies of ids 1..808 (9000 - 8192 = 808) that differ
    // only in id.
    execute(m_system, QStringLiteral("insert into SCOTT.PACE select id + 8192, name, amount, note from SCOTT.PACE "
                                     "where id <= %1")
                          .arg(kSourceRows - 8192));
    QCOMPARE(loadedRows(m_system, QStringLiteral("SCOTT")), kSourceRows);
    // Job PACE writes pace.dmp, the dump that startImport reads as "pace".
    startExport(m_system, QStringLiteral("PACE"));
}

void tst_DataPumpPace::init()
{
    // Pins the sandbox clock to now so it moves only through Clock::advance, and makes each job
    // last 60 paced seconds.
    sandbox::Clock::set(QDateTime::currentDateTime());
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
}

void tst_DataPumpPace::cleanup()
{
    // Undoes init so later tests and jobs run unpaced against the real clock.
    sandbox::Clock::reset();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

void tst_DataPumpPace::importLoadsAsItRuns()
{
    // A 60-second import: the metadata takes the first 40 % of the run, the rows the next 50 %, in
    // slices of 2,000 rows; each look loads the slices whose time has passed.
    struct Step {
        int seconds;
        int rows;
        const char *state;
    };
    // Traced on 60 s: metadata ends at 24 s, rows run 24-54 s, 2000 of 9000 rows take 6.67 s, so
    // slices end at 30.7, 37.3, 44, 50.7 and 54 s. That gives 2000 at 34 s, 4000 at 43 s and 6000
    // at 50 s; at 20 s nothing is loaded.
    const Step steps[] = {{0, 0, "EXECUTING"},     {20, 0, "EXECUTING"},    {34, 2000, "EXECUTING"},
                          {43, 4000, "EXECUTING"}, {50, 6000, "EXECUTING"}, {61, kSourceRows, "COMPLETED"}};
    const double h =
        startImport(m_system, QStringLiteral("PACED"), QStringLiteral("PACE_PACED"), {QStringLiteral("pace")});
    // at keeps the elapsed seconds, so each step advances only the difference, in milliseconds.
    int at = 0;
    // Start below any real value so the first look passes the non-decreasing check.
    double lastBytes = -1;
    int lastPercent = -1;
    for (const Step &step : steps) {
        sandbox::Clock::advance(qint64(step.seconds - at) * 1000);
        at = step.seconds;
        const QMap<QString, QString> st = status(m_system, h);
        const QString where = QStringLiteral("at %1 s").arg(step.seconds);
        QCOMPARE(st[QStringLiteral("state")], QString::fromLatin1(step.state));
        // Counts the target table itself, not the reported figures, so it checks that the slices
        // are really committed.
        QVERIFY2(loadedRows(m_system, QStringLiteral("PACE_PACED")) == step.rows, qPrintable(where));
        const double bytes = st[QStringLiteral("nbytes")].toDouble();
        const int percent = st[QStringLiteral("npct")].toInt();
        // Bytes and percent must never fall between looks, including the 0 s and 20 s looks in the
        // metadata phase where neither moves.
        QVERIFY2(bytes >= lastBytes && percent >= lastPercent, qPrintable(where));
        QVERIFY2(bytes <= st[QStringLiteral("ntotal")].toDouble(), qPrintable(where));
        // Only partly loaded steps must show strict progress and stay under 100 %. 0 s and 20 s
        // have no rows yet, and 61 s is complete.
        if (step.rows > 0 && step.rows < kSourceRows) {
            // The worker reports the table it loads and the rows it has loaded of it.
            QVERIFY2(bytes > lastBytes && percent > lastPercent && percent < 100, qPrintable(where));
            QCOMPARE(st[QStringLiteral("wname")], QStringLiteral("PACE"));
            QCOMPARE(st[QStringLiteral("nwrows")].toInt(), step.rows);
            // Zero completed objects: the table counts as an object only once all of its rows are
            // in.
            QCOMPARE(st[QStringLiteral("nwobjects")].toInt(), 0);
        }
        lastBytes = bytes;
        lastPercent = percent;
    }
    // The last step, at 61 s, must report the job fully done.
    QCOMPARE(lastPercent, 100);
    // With the count of 9000 checked at 61 s, "0/0" shows every source row arrived exactly once.
    QCOMPARE(differences(m_system, QStringLiteral("PACE_PACED")), QStringLiteral("0/0"));
    QVERIFY(
        logText(QStringLiteral("PACED")).contains(movedAll(QStringLiteral("imported"), QStringLiteral("PACE_PACED"))));
}

void tst_DataPumpPace::stopThenRestart_data()
{
    QTest::addColumn<QString>("operation");
    // Passed straight into stop_job's immediate argument: 0 is orderly, 1 immediate.
    QTest::addColumn<int>("immediate");
    QTest::addColumn<int>("rowsAtStop");
    // Stopped 34 s into a 60-second run, when one slice is moved and the second in hand: an
    // orderly stop (taking effect a second later) finishes that slice, an immediate one gives it up.
    QTest::newRow("import, orderly stop") << "IMPORT" << 0 << 4000;
    // At 34 s the first slice (ending 30.7 s) is done and the second (ending 37.3 s) in hand. The
    // orderly stop lets it finish (4000); the immediate one drops it (2000).
    QTest::newRow("import, immediate stop") << "IMPORT" << 1 << 2000;
    QTest::newRow("export, orderly stop") << "EXPORT" << 0 << 4000;
    QTest::newRow("export, immediate stop") << "EXPORT" << 1 << 2000;
}

void tst_DataPumpPace::stopThenRestart()
{
    QFETCH(QString, operation);
    QFETCH(int, immediate);
    QFETCH(int, rowsAtStop);
    const bool exporting = operation == QLatin1String("EXPORT");
    // Names such as PACE_IMP_NOW or PACE_EXP_LATER keep each data row's job, log and target user
    // distinct.
    const QString job = QStringLiteral("PACE_%1_%2")
                            .arg(operation.left(3), immediate ? QStringLiteral("NOW") : QStringLiteral("LATER"));
    const QString target = job + QStringLiteral("_COPY");
    // An export rereads SCOTT.PACE into <job>.dmp; an import reads pace.dmp into the target.
    const double h =
        exporting ? startExport(m_system, job) : startImport(m_system, job, target, {QStringLiteral("pace")});
    sandbox::Clock::advance(34000);
    // keep_master 1 keeps the job's master table so it can be attached and restarted; delay 0.
    runBlock(m_system, QStringLiteral("begin dbms_datapump.stop_job(:h, %1, 1, 0); end;").arg(immediate),
             {{QStringLiteral("h"), h}}, {});
    // Brings the clock to 36 s, past the orderly stop's one-second delay, so both kinds have taken
    // effect.
    sandbox::Clock::advance(2000);
    QCOMPARE(conn::JobState(m_system, QStringLiteral("SYSTEM"), job), QStringLiteral("NOT RUNNING"));

    // Attached again, the stopped job reports what it has moved; restarted, it moves the rest.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    // Attaching gives a fresh handle to the stopped job; the old one is not used again.
    const double again =
        runBlock(m_system, QStringLiteral("begin :nh := dbms_datapump.attach('%1', 'SYSTEM'); end;").arg(job), {},
                 {QStringLiteral("nh")})
            .value(QStringLiteral("nh"))
            .toDouble();
    const QMap<QString, QString> stopped = status(m_system, again);
    QCOMPARE(stopped.value(QStringLiteral("state")), QStringLiteral("IDLING"));
    // Bytes moved over total bytes must sit within 0.02 of the row share: 4000/9000 ≈ 0.444 or
    // 2000/9000 ≈ 0.222.
    const double share =
        stopped.value(QStringLiteral("nbytes")).toDouble() / stopped.value(QStringLiteral("ntotal")).toDouble();
    QVERIFY2(std::abs(share - double(rowsAtStop) / kSourceRows) < 0.02, qPrintable(QString::number(share)));
    // Only an import has a target table yet; an export's target user is created later by the check
    // import.
    if (!exporting)
        QCOMPARE(loadedRows(m_system, target), rowsAtStop);
    // Zero job seconds are set, so the restart runs the rest at once and the next status reads
    // COMPLETED.
    runBlock(m_system, QStringLiteral("begin dbms_datapump.start_job(:h); end;"), {{QStringLiteral("h"), again}}, {});
    QCOMPARE(status(m_system, again).value(QStringLiteral("state")), QStringLiteral("COMPLETED"));
    const QString log = logText(job);
    QVERIFY(log.contains(QStringLiteral("stopped by user request")));
    QVERIFY(log.contains(QStringLiteral("restarted at")));
    // An export logs the source owner SCOTT, an import the remapped target.
    QVERIFY2(log.contains(movedAll(exporting ? QStringLiteral("exported") : QStringLiteral("imported"),
                                   exporting ? QStringLiteral("SCOTT") : target)),
             qPrintable(log));

    // The result is whole and holds no row twice: an export's set imports as the source.
    if (exporting)
        startImport(m_system, job + QStringLiteral("_CHECK"), target, {job.toLower()});
    // The full count plus "0/0" proves no slice was moved twice across the stop.
    QCOMPARE(loadedRows(m_system, target), kSourceRows);
    QCOMPARE(differences(m_system, target), QStringLiteral("0/0"));
}

void tst_DataPumpPace::keysHoldAcrossSlices_data()
{
    // Handed unquoted to set_parameter 'DATA_OPTIONS'. Ids 5000 and 8999 fall in slices 4001-6000
    // and 8001-9000.
    QTest::addColumn<int>("dataOptions");
    // The table is there with two of the source's rows (ids 5000 and 8999, in the third and the
    // last slice), keyed on ID; the import appends.
    QTest::newRow("a repeated key fails the load whole") << 0;
    QTest::newRow("skipped constraint errors leave the rows out") << 1;
}

void tst_DataPumpPace::keysHoldAcrossSlices()
{
    QFETCH(int, dataOptions);
    const QString job = QStringLiteral("PACE_KEYS_%1").arg(dataOptions);
    const QString target = job + QStringLiteral("_COPY");
    // The two rows placed in the target before the import; the ordered comparison below reuses
    // this filter against SCOTT.PACE.
    const QString there = QStringLiteral("where id in (5000, 8999)");
    // Setup creates the target table with a primary key and seeds the two clashing rows. The
    // parameters make the import append to it instead of skipping the existing table.
    const double h = startImport(
        m_system, job, target, {QStringLiteral("pace")},
        {QStringLiteral("create table %1.PACE (id number constraint pace_key primary key, name varchar2(30), "
                        "amount number(10,2), note varchar2(40))")
             .arg(target),
         QStringLiteral("insert into %1.PACE select * from SCOTT.PACE %2").arg(target, there)},
        QStringLiteral("  dbms_datapump.set_parameter(hd, 'TABLE_EXISTS_ACTION', 'APPEND');\n"
                       "  dbms_datapump.set_parameter(hd, 'DATA_OPTIONS', %1);\n")
            .arg(dataOptions));
    // 61 s is past the end of the 60-second run, so every slice has had its turn.
    sandbox::Clock::advance(61000);
    QCOMPARE(status(m_system, h).value(QStringLiteral("state")), QStringLiteral("COMPLETED"));
    const QString log = logText(job);
    if (dataOptions == 0) {
        // The slices loaded before the clash are gone again: the table holds its own two rows.
        const QString own = QStringLiteral("select * from %1.PACE");
        // Ordered full-row comparison: exactly the two seeded rows remain, so slices one and two,
        // loaded before the clash in slice three, were removed.
        QCOMPARE(rows(m_system, own.arg(target) + QStringLiteral(" order by id")),
                 rows(m_system,
                      own.arg(QStringLiteral("SCOTT")) + QLatin1Char(' ') + there + QStringLiteral(" order by id")));
        QVERIFY2(
            log.contains(QStringLiteral("ORA-31693: Table data object \"%1\".\"PACE\" failed to load/unload and is "
                                        "being skipped due to error:\nORA-00001: unique constraint (%1.PACE_KEY) "
                                        "violated")
                             .arg(target)),
            qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral(". . imported")), qPrintable(log));
    } else {
        // The primary key forbids repeated ids, so "0/0" here means the 2 seeded plus 8998
        // appended rows make up the source exactly.
        QCOMPARE(differences(m_system, target), QStringLiteral("0/0"));
        QVERIFY2(log.contains(QRegularExpression(
                     QStringLiteral("\\. \\. imported \"%1\"\\.\"PACE\" +[0-9.]+ KB +%2 out of %3 rows\n"
                                    "2 row\\(s\\) were rejected with the following error:\n"
                                    "ORA-00001: unique constraint \\(%1\\.PACE_KEY\\) violated\n")
                         .arg(target)
                         .arg(kSourceRows - 2)
                         .arg(kSourceRows))),
                 qPrintable(log));
    }
}

void tst_DataPumpPace::outOfDumpSpace()
{
    // One 100 KB file and no %U: the rows outgrow the set while the job runs.
    const double h =
        runBlock(m_system,
                 QStringLiteral("declare hd number;\nbegin\n"
                                "  hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, 'PACE_FULL');\n"
                                "  dbms_datapump.add_file(hd, 'pace_full.dmp', 'DATA_PUMP_DIR', '100K');\n"
                                "  dbms_datapump.add_file(hd, 'pace_full.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                                "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''PACE''');\n"
                                "  dbms_datapump.start_job(hd);\n  :nh := hd;\nend;"),
                 {}, {QStringLiteral("nh")})
            .value(QStringLiteral("nh"))
            .toDouble();
    // Advances past the end so the rows outgrow the file while the job runs.
    sandbox::Clock::advance(61000);
    // The attached session sees the job stop, with the error; the job waits, restartable.
    const QMap<QString, QString> full =
        runBlock(m_system,
                 QStringLiteral("declare sts ku$_Status; js varchar2(30); e ku$_LogEntry;\nbegin\n"
                                "  dbms_datapump.get_status(:h, 12, 0, js, sts);\n  :state := js; :err := NULL;\n"
                                "  e := sts.error;\n  if e is not null then :err := e(e.first).LogText; end if;\n"
                                "end;"),
                 {{QStringLiteral("h"), h}}, {QStringLiteral("state"), QStringLiteral("err")});
    // An attached session sees STOPPED, while the job catalog below reports NOT RUNNING for the
    // same job.
    QCOMPARE(full.value(QStringLiteral("state")), QStringLiteral("STOPPED"));
    QVERIFY2(
        full.value(QStringLiteral("err")).startsWith(QLatin1String("ORA-39095: Dump file space has been exhausted")),
        qPrintable(full.value(QStringLiteral("err"))));
    QCOMPARE(conn::JobState(m_system, QStringLiteral("SYSTEM"), QStringLiteral("PACE_FULL")),
             QStringLiteral("NOT RUNNING"));
    QString log = logText(QStringLiteral("PACE_FULL"));
    QVERIFY(log.contains(QLatin1String("ORA-39095: Dump file space has been exhausted")));
    QVERIFY(log.contains(QLatin1String("Job \"SYSTEM\".\"PACE_FULL\" stopped due to fatal error at ")));
    // No table line is logged because the table's data never finished.
    QVERIFY(!log.contains(QLatin1String(". . exported")));

    // Attached, given more files (a %U template of the same size) and restarted, it completes into them.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    // Attach, add the %U file template and restart in one block; at zero job seconds the export
    // runs to its end at once.
    const double again = runBlock(m_system,
                                  QStringLiteral("begin :nh := dbms_datapump.attach('PACE_FULL', 'SYSTEM');\n"
                                                 "  dbms_datapump.add_file(:nh, 'pace_more%U.dmp', 'DATA_PUMP_DIR');\n"
                                                 "  dbms_datapump.start_job(:nh);\nend;"),
                                  {}, {QStringLiteral("nh")})
                             .value(QStringLiteral("nh"))
                             .toDouble();
    QCOMPARE(status(m_system, again).value(QStringLiteral("state")), QStringLiteral("COMPLETED"));
    log = logText(QStringLiteral("PACE_FULL"));
    QVERIFY2(log.contains(movedAll(QStringLiteral("exported"), QStringLiteral("SCOTT"))), qPrintable(log));
    // %U expands to two digits, so pace_more0 matches the first generated file, pace_more01; the
    // log must list both the full file and the new ones.
    QVERIFY2(log.contains(QLatin1String("/pace_full.dmp\n")) && log.contains(QLatin1String("/pace_more0")),
             qPrintable(log));
    // Both names are given, the template included, so the import reads the whole set spread over
    // the two kinds of file.
    startImport(m_system, QStringLiteral("PACE_FULL_CHECK"), QStringLiteral("PACE_FULL_COPY"),
                {QStringLiteral("pace_full"), QStringLiteral("pace_more%U")});
    QCOMPARE(loadedRows(m_system, QStringLiteral("PACE_FULL_COPY")), kSourceRows);
    QCOMPARE(differences(m_system, QStringLiteral("PACE_FULL_COPY")), QStringLiteral("0/0"));
}

void tst_DataPumpPace::parallelOnARunningJob()
{
    // The degree set on a running job is the one it reports, with a worker for each.
    const double h = startExport(m_system, QStringLiteral("PACE_PARALLEL"));
    // Ten seconds in, the job is still running when the degree is changed.
    sandbox::Clock::advance(10000);
    // set_parallel and get_status run in the same block, so the status reflects the new degree at
    // once.
    const QMap<QString, QString> st = runBlock(
        m_system,
        QStringLiteral("declare sts ku$_Status; js varchar2(30);\nbegin\n  dbms_datapump.set_parallel(:h, 3);\n"
                       "  dbms_datapump.get_status(:h, 4, 0, js, sts);\n  :ndegree := sts.job_status.degree;\n"
                       "  :nworkers := sts.job_status.worker_status_list.count;\nend;"),
        {{QStringLiteral("h"), h}}, {QStringLiteral("ndegree"), QStringLiteral("nworkers")});
    QCOMPARE(st.value(QStringLiteral("ndegree")).toInt(), 3);
    QCOMPARE(st.value(QStringLiteral("nworkers")).toInt(), 3);
    // The dictionary view must agree with GET_STATUS on the degree.
    QCOMPARE(rows(m_system, QStringLiteral("select degree from dba_datapump_jobs where job_name = 'PACE_PARALLEL'")),
             QStringList{QStringLiteral("3")});
    // Immediate stop with keep_master 0 drops the master table, so no restartable PACE_PARALLEL
    // job remains.
    runBlock(m_system, QStringLiteral("begin dbms_datapump.stop_job(:h, 1, 0, 0); end;"), {{QStringLiteral("h"), h}},
             {});
}

// Test main without a GUI application; the moc include supplies the slot metadata for the class
// declared in this .cpp.
QTEST_GUILESS_MAIN(tst_DataPumpPace)
#include "tst_datapumppace.moc"
