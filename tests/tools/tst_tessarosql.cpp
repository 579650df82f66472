// The SQL runner: how SQL*Plus input is cut into units, and the tessaro-sql program run as a second
// process on the same database folder as this test (output format, binds, errors, exit status,
// the recreate flag).
#include "SandboxTestSupport.h"

#include "db/BackendRegistry.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "tools/SqlPlusSplitter.h"
#include "tools/SqlRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace sandboxtest;

namespace {

// A server that answers every PL/SQL block by giving each NUMBER bind its value plus one and each
// other bind its type name followed by its old value; it records what it was sent.
class EchoConnection : public db::Connection {
public:
    QString serverVersion() override { return QStringLiteral("11.2.0.4.0"); }
    QString userName() override { return QStringLiteral("ECHO"); }
    std::unique_ptr<db::Cursor> query(const QString &, const db::BindList &) override
    {
        // Every query fails with this error. blockBinds sends only commands and PL/SQL blocks, and
        // its expected output can only come from execute below.
        throw db::DbError(QStringLiteral("ORA-00900: invalid SQL statement"));
    }
    // Changes each parameter in place, and that is how values flow back to the runner. Trace from
    // blockBinds: n bound "41" and declared number arrives as Float, so it goes out as 42. The
    // clob c with an empty old value comes back as "clob:". The undeclared t comes back as
    // "text:". The type test is on ParamType::Float, so any non-Float type other than Clob gets
    // the "text:" prefix.
    void execute(const QString &, db::ParamList &params) override
    {
        for (db::Param &p : params) {
            if (p.type == db::ParamType::Float)
                p.setFloat(p.asFloat() + 1);
            else
                p.setString((p.type == db::ParamType::Clob ? QStringLiteral("clob:") : QStringLiteral("text:"))
                            + p.asString());
        }
    }
    // Returns no parameters for any name.
    db::ParamList describeProcedure(const QString &) override { return {}; }
    void close() override {}
};

// Registered by blockBinds and removed by it again, so that a session whose server is ECHO
// connects here and not to a real backend.
class EchoBackend : public db::Backend {
public:
    QString name() const override { return QStringLiteral("echo"); }
    // Exact, case-sensitive match: only the server string "ECHO" selects this backend.
    bool accepts(const QString &server) const override { return server == QLatin1String("ECHO"); }
    // Each connect returns a new EchoConnection. EchoConnection holds no members, so connections
    // share no state.
    std::shared_ptr<db::Connection> connect(const db::ConnectParams &) override
    {
        return std::make_shared<EchoConnection>();
    }
};

} // namespace

// Runs most cases against the tessaro-sql program as a child process, feeding SQL on standard
// input and comparing standard output and exit status. blockBinds and the splitter cases call the
// library classes directly.
class tst_TessaroSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void splitter_data();
    void splitter();
    void blockBinds();
    void program_data();
    void program();
    void secondProcessSharesTheDatabase();
    void processesSeedOneDatabaseTogether();
    void statementsFromFile();
    void recreateFlag();
    void dataPumpJobOutlivesItsProcess();
    void dataPumpStopRestartAndRemove();
    void dataPumpErrorFamilies_data();
    void dataPumpErrorFamilies();
    void dataPumpMovesData();
    void dataPumpRestartMovesEachRowOnce_data();
    void dataPumpRestartMovesEachRowOnce();

private:
    // Starts m_program with args, writes input, and returns its exit code with standard output in
    // output. Returns -1 if it does not finish within a minute.
    int runTool(const QStringList &args, const QString &input, QString &output);
    // Temporary root chosen in initTestCase. Script files and the RECREATE flag are written under
    // it, and recreateFlag expects the tool's database folders to sit there too.
    QString m_root;
    QString m_program;
};

// Runs once before all other slots, so every test may rely on m_root and m_program being set.
void tst_TessaroSql::initTestCase()
{
    m_root = useTemporaryRoot().path();
    // If the variable is unset the path becomes "/tessaro-sql", and the check below fails,
    // printing that path.
    m_program = qEnvironmentVariable("TESSARO_PROGRAM_DIR") + QStringLiteral("/tessaro-sql");
    QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
}

// Standard error is never read, so every expected text in these tests, error lines included, comes
// from standard output.
int tst_TessaroSql::runTool(const QStringList &args, const QString &input, QString &output)
{
    QProcess p;
    p.setProgram(m_program);
    p.setArguments(args);
    p.start();
    p.write(input.toUtf8());
    // Closing the write channel gives the tool end of input. Without it, a script that does not
    // end in exit would leave the tool waiting and the wait would time out.
    p.closeWriteChannel();
    // On timeout output is left as it was, so a caller reusing the same string would still hold
    // the previous run's text. The QProcess destructor kills the still-running child on return.
    if (!p.waitForFinished(60000))
        return -1;
    output = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}

// Each case gives raw input and the units the splitter must return. A unit is written as its kind
// letter, a colon and its text.
void tst_TessaroSql::splitter_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("units"); // kind letter (S, P, C), ':' and the text

    QTest::newRow("two statements") << "select 1 from dual;\nselect 2 from dual;\n"
                                    << QStringList{"S:select 1 from dual", "S:select 2 from dual"};
    // The terminating semicolon may stand on a line of its own. The unit keeps the inner newlines
    // and indentation but drops that last line.
    QTest::newRow("statement over lines") << "select *\n  from dual\n;\n" << QStringList{"S:select *\n  from dual"};
    QTest::newRow("semicolon inside a literal") << "select 'a;\nb;' from dual;\n"
                                                << QStringList{"S:select 'a;\nb;' from dual"};
    // The bracket-delimited literal hides both the apostrophe and the semicolon, so the first
    // statement ends only at the semicolon after dual.
    QTest::newRow("q-quoted literal") << "select q'[it's; ok]' from dual;\nselect 2 from dual;\n"
                                      << QStringList{"S:select q'[it's; ok]' from dual", "S:select 2 from dual"};
    // A slash alone on a line ends the buffered statement just as a semicolon would.
    QTest::newRow("slash runs the buffer") << "select 1 from dual\n/\n" << QStringList{"S:select 1 from dual"};
    // Inside a block the semicolons do not end the unit, and the block text keeps its final "end;"
    // while SQL units lose their semicolon. Only the slash ends the block.
    QTest::newRow("block ended by slash") << "begin\n  :x := 1;\nend;\n/\nselect 1 from dual;\n"
                                          << QStringList{"P:begin\n  :x := 1;\nend;", "S:select 1 from dual"};
    QTest::newRow("declare block") << "declare\n  n number;\nbegin\n  null;\nend;\n/\n"
                                   << QStringList{"P:declare\n  n number;\nbegin\n  null;\nend;"};
    // A create or replace procedure is treated as a block, not as a plain statement, because of
    // its body.
    QTest::newRow("procedure unit") << "create or replace procedure p as\nbegin\n  null;\nend;\n/\n"
                                    << QStringList{"P:create or replace procedure p as\nbegin\n  null;\nend;"};
    // Lines starting with -- or REM produce no unit. Tool commands such as variable and exit need
    // no semicolon and become C units.
    QTest::newRow("commands and comments")
        << "-- a comment\nvariable n number\nREM remark\nselect :n from dual;\nexit\n"
        << QStringList{"C:variable n number", "S:select :n from dual", "C:exit"};
    // Input ending without a terminator still yields its last statement.
    QTest::newRow("unterminated at the end") << "select 1 from dual" << QStringList{"S:select 1 from dual"};
    // A comment after the terminator on the same line adds nothing to the unit and starts no new
    // one.
    QTest::newRow("comment after the semicolon") << "select 1 from dual; -- done\n"
                                                 << QStringList{"S:select 1 from dual"};
}

void tst_TessaroSql::splitter()
{
    QFETCH(QString, input);
    QFETCH(QStringList, units);
    QStringList actual;
    for (const tools::SqlPlusUnit &u : tools::SqlPlusSplitter::split(input)) {
        // Any kind other than Sql or PlSql is written as C, so the expected lists use exactly
        // three letters.
        const char kind = u.kind == tools::SqlPlusUnit::Sql ? 'S' : u.kind == tools::SqlPlusUnit::PlSql ? 'P' : 'C';
        actual << QString(QLatin1Char(kind)) + QLatin1Char(':') + u.text;
    }
    QCOMPARE(actual, units);
}

// Drives SqlRunner directly over EchoConnection, showing which binds a block sends, with which
// types, and how the runner prints their values afterwards.
void tst_TessaroSql::blockBinds()
{
    // The registry is shared by the whole process. The backend is removed at the end so later
    // tests do not find it.
    db::BackendRegistry::add(std::make_shared<EchoBackend>());
    db::SessionPtr s = db::Session::create();
    s->setUserName(QStringLiteral("u"));
    s->setPassword(QStringLiteral("p"));
    s->setServer(QStringLiteral("ECHO"));
    s->connect();
    QString output;
    QTextStream out(&output);
    tools::SqlRunner runner(s, out);
    // Set before the variable command declares n. The declaration only gives it the number type
    // and keeps the value 41, which the echo then turns into 42.
    runner.setBind(QStringLiteral("n"), QStringLiteral("41"));
    // First block: n 41→42, c ""→"clob:", and t, undeclared, comes back as "text:". Second block:
    // n keeps 42 from the first block and becomes 43, so bind values persist between units.
    for (const tools::SqlPlusUnit &u : tools::SqlPlusSplitter::split(
             QStringLiteral("variable n number\nvariable c clob\nbegin\n  :n := :n + 1; :c := :t;\nend;\n/\n"
                            "begin :n := 0; end;\n/\n")))
        runner.run(u);
    // QTextStream buffers its writes. Without the flush, output could still be missing the
    // runner's lines when compared.
    out.flush();
    // Every bind the block uses, in the order of first use; an undeclared bind is text.
    QCOMPARE(output, QStringLiteral("n=42\nc=clob:\nt=text:\nn=43\n"));
    QCOMPARE(runner.failures(), 0);
    db::BackendRegistry::remove(QStringLiteral("echo"));
}

// Each case is one run of the tool: its arguments, standard input, exact standard output and exit
// status.
void tst_TessaroSql::program_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");

    // Results are a header line of column names and then one line per row, with fields separated
    // by tabs and no other decoration.
    QTest::newRow("query") << QStringList{"scott/tiger@SANDBOX"}
                           << "select deptno, dname from dept where deptno < 30 order by 1;\n"
                           << "DEPTNO\tDNAME\n10\tACCOUNTING\n20\tRESEARCH\n"
                           << 0;
    // A null prints as an empty field (SMITH's COMM), and whole numbers print without decimals.
    // The expression header is upper case with the spaces of "sal / 2" removed.
    QTest::newRow("null and numbers")
        << QStringList{"scott/tiger@SANDBOX"}
        << "select ename, comm, sal / 2 from emp where empno in (7369, 7499) order by 1;\n"
        << "ENAME\tCOMM\tSAL/2\nALLEN\t300\t800\nSMITH\t\t400\n"
        << 0;
    // --bind takes name=value as one argument, so a value may contain spaces.
    QTest::newRow("bind from the command line") << QStringList{"scott/tiger@SANDBOX", "--bind", "priv=CREATE TABLE"}
                                                << "select count(1) from session_privs where privilege = :priv;\n"
                                                << "COUNT(1)\n1\n"
                                                << 0;
    // A bind that was neither declared nor given with --bind is sent as null, so the where clause
    // holds and the count is 1.
    QTest::newRow("undeclared bind is null text")
        << QStringList{"scott/tiger@SANDBOX"} << "select count(1) from dual where :x is null;\n"
        << "COUNT(1)\n1\n"
        << 0;
    // A failing statement prints its error line and the tool goes on. The next statement prints
    // header "1" and value 1. Any failure makes the exit status 1.
    QTest::newRow("error and status") << QStringList{"scott/tiger@SANDBOX"}
                                      << "select * from nosuch;\nselect 1 from dual;\n"
                                      << "ORA-00942: table or view does not exist\n1\n1\n"
                                      << 1;
    // A failed logon prints the error and exits with 1 without reading any statements.
    QTest::newRow("wrong password") << QStringList{"scott/lion@SANDBOX"} << ""
                                    << "ORA-01017: invalid username/password; logon denied\n"
                                    << 1;
    QTest::newRow("sys needs sysdba") << QStringList{"sys/change_on_install@SANDBOX"} << ""
                                      << "ORA-28009: connection as SYS should be as SYSDBA or SYSOPER\n"
                                      << 1;
    // "as sysdba" comes as two separate arguments. The lower-case "sandbox" still finds the
    // database, so the connect identifier is matched without regard to case.
    QTest::newRow("as sysdba") << QStringList{"sys/change_on_install@sandbox", "as", "sysdba"}
                               << "select user from dual;\n"
                               << "USER\nSYS\n"
                               << 0;
    // A connect identifier the tool cannot map to a database ends the run with this error and
    // status 1.
    QTest::newRow("unknown database") << QStringList{"scott/tiger@SANDBOX-0.1"} << ""
                                      << "ORA-12154: TNS:could not resolve the connect identifier specified\n"
                                      << 1;
    QTest::newRow("version") << QStringList{"--version"} << ""
                             << "tessaro-sql " TESSARO_VERSION "\n"
                             << 0;
    // With --version present the wrong password and the failing statement have no effect: only the
    // version line is printed and the status is 0.
    QTest::newRow("version instead of connecting")
        << QStringList{"scott/lion@SANDBOX", "--version"} << "select * from nosuch;\n"
        << "tessaro-sql " TESSARO_VERSION "\n"
        << 0;
    // exit ends the run before the next statement, so the failing select never runs and the output
    // stays empty.
    QTest::newRow("exit stops") << QStringList{"scott/tiger@SANDBOX"} << "exit\nselect * from nosuch;\n"
                                << "" << 0;
    // The --bind value "7" is sent as a number because of the declaration, so n + 1 gives 8 and
    // the header is N+1.
    QTest::newRow("variable declared as number")
        << QStringList{"hr/hr@SANDBOX", "--bind", "n=7"}
        << "variable n number\ncreate table nums (n number);\ninsert into nums values (:n);\nselect n + 1 from nums;\n"
        << "N+1\n8\n"
        << 0;
    // The row generator inserts 1, 2 and 3, so the sum is 6 and the count 3. The second query
    // checks that EMP's primary key index is listed with its column.
    QTest::newRow("row generator and the index dictionary")
        << QStringList{"scott/tiger@SANDBOX"}
        << "create table gen (n number);\ninsert into gen select level from dual connect by level <= 3;\n"
           "select sum(n), count(*) from gen;\n"
           "select index_name, column_name from user_ind_columns where table_name = 'EMP';\n"
        << "SUM(N)\tCOUNT(*)\n6\t3\nINDEX_NAME\tCOLUMN_NAME\nPK_EMP\tEMPNO\n"
        << 0;
}

// Compares the whole output text before the status, so a wrong status is only reported once the
// output matches.
void tst_TessaroSql::program()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(int, status);
    QString actual;
    const int code = runTool(args, input, actual);
    QCOMPARE(actual, output);
    QCOMPARE(code, status);
}

// Shows both directions between this process's session and the tool's process on one database: the
// tool reads a directory created here, and this session then reads the one the tool created.
void tst_TessaroSql::secondProcessSharesTheDatabase()
{
    // logon opens a session inside this test process, on the same SANDBOX database the tool opens.
    db::SessionPtr system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    db::ParamList none;
    system->connection().execute(QStringLiteral("create or replace directory FROM_TEST as '/u01/from_test/'"), none);
    QString out;
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")},
                     QStringLiteral("select directory_path from all_directories where directory_name = 'FROM_TEST';\n"
                                    "create or replace directory FROM_TOOL as '/u01/from_tool/';\n"),
                     out),
             0);
    QCOMPARE(out, QStringLiteral("DIRECTORY_PATH\n/u01/from_test/\n"));
    QCOMPARE(
        rows(system, QStringLiteral("select directory_path from all_directories where directory_name = 'FROM_TOOL'")),
        QStringList{QStringLiteral("/u01/from_tool/")});
}

void tst_TessaroSql::processesSeedOneDatabaseTogether()
{
    // Three processes open a database that does not exist yet: one seeds it, all use it.
    QList<QProcess *> processes;
    for (int i = 0; i < 3; ++i) {
        // Parented to the test object, so a process not reached by the delete loop is destroyed
        // along with the test object.
        auto *p = new QProcess(this);
        p->setProgram(m_program);
        p->setArguments({QStringLiteral("scott/tiger@SANDBOX-11.1")});
        p->start();
        p->write("select count(*) from emp;\n");
        p->closeWriteChannel();
        processes << p;
    }
    for (QProcess *p : processes) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()), QStringLiteral("COUNT(*)\n14\n"));
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }
}

// A script path given after the connect string is read instead of standard input. The input is
// empty here and the statement spans two lines in the file.
void tst_TessaroSql::statementsFromFile()
{
    const QString file = m_root + QStringLiteral("/script.sql");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("select count(*) from emp\n where deptno = 10;\n");
    f.close();
    QString out;
    // Department 10 has three employees in the seeded data, hence the expected count of 3.
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX"), file}, QString(), out), 0);
    QCOMPARE(out, QStringLiteral("COUNT(*)\n3\n"));
}

// Uses its own database name, so clearing it through the flag leaves the SANDBOX database of the
// other tests alone.
void tst_TessaroSql::recreateFlag()
{
    QString out;
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX-12.1")},
                     QStringLiteral("create or replace directory SHORT_LIVED as '/u01/x/';\n"), out),
             0);
    const QString check =
        QStringLiteral("select count(*) from all_directories where directory_name = 'SHORT_LIVED';\n");
    // A second run still sees the directory, so the database persists between runs until the flag
    // is present.
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX-12.1")}, check, out), 0);
    QCOMPARE(out, QStringLiteral("COUNT(*)\n1\n"));
    // An empty file named RECREATE in the database folder is the whole signal. Its content is
    // never read.
    QFile flag(m_root + QStringLiteral("/SANDBOX-12.1/RECREATE"));
    QVERIFY(flag.open(QIODevice::WriteOnly));
    flag.close();
    // After the flag the directory is gone and the flag file has been deleted, so only the next
    // run after creating it starts afresh.
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX-12.1")}, check, out), 0);
    QCOMPARE(out, QStringLiteral("COUNT(*)\n0\n"));
    QVERIFY(!QFile::exists(flag.fileName()));
}

// A job defined and started by one process goes on after that process ends; a second process
// attaches and watches it with GET_STATUS until it completes.
void tst_TessaroSql::dataPumpJobOutlivesItsProcess()
{
    // Each data pump test sets this value for SANDBOX before its runs and sets it back to 0 at its
    // end. Here it lets the first run still report the job as EXECUTING after detaching.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 2);
    QString out;
    // Opens a schema export named NIGHTLY with a dump file and a second file, starts it and
    // detaches. The query in the same run must see it still executing.
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")},
                     QStringLiteral("declare\n  hd number;\nbegin\n"
                                    "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'NIGHTLY', 'COMPATIBLE');\n"
                                    "  dbms_datapump.add_file(hd, 'nightly.dmp', 'DATA_PUMP_DIR');\n"
                                    "  dbms_datapump.add_file(hd, 'nightly.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                                    "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n"
                                    "select job_name, state from user_datapump_jobs;\n"),
                     out),
             0);
    QCOMPARE(out, QStringLiteral("JOB_NAME\tSTATE\nNIGHTLY\tEXECUTING\n"));
    // The attach uses job name and owner. The loop calls GET_STATUS until the state is COMPLETED
    // or STOPPED. The tool then prints the declared bind as "state=..." after the block.
    const QString watcher = QStringLiteral("variable state varchar2(30)\n"
                                           "declare\n  hd number; sts ku$_Status; js varchar2(30);\nbegin\n"
                                           "  hd := dbms_datapump.attach('NIGHTLY', 'SCOTT');\n  js := 'x';\n"
                                           "  while js not in ('COMPLETED', 'STOPPED') loop\n"
                                           "    dbms_datapump.get_status(hd, dbms_datapump.ku$_status_wip + "
                                           "dbms_datapump.ku$_status_job_status, -1, js, sts);\n"
                                           "  end loop;\n  :state := js;\nend;\n/\n"
                                           "select count(*) from user_datapump_jobs;\n");
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")}, watcher, out), 0);
    // After completion the job no longer appears in user_datapump_jobs, hence the count of 0.
    QCOMPARE(out, QStringLiteral("state=COMPLETED\nCOUNT(*)\n0\n"));
    // hostPath turns the directory path seen inside the database into a path on this machine, so
    // the test can read the log the job wrote.
    QFile log(sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                              QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false)
              + QStringLiteral("/nightly.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Job \"SCOTT\".\"NIGHTLY\" successfully completed at "));
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

// Stop keeping the master table, restart from another process, remove: each step in its own run
// of the tool.
void tst_TessaroSql::dataPumpStopRestartAndRemove()
{
    // The start and drop runs use 60, while the restart run uses 0 and expects COMPLETED from a
    // single GET_STATUS call with no wait loop.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    QString out;
    // Template arguments are %1 the job name, %2 the dump file name without extension, and %3 the
    // keep_master value passed to stop_job. The job is stopped immediately after it starts.
    const QString start =
        QStringLiteral("declare\n  hd number;\nbegin\n"
                       "  hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, '%1', 'COMPATIBLE');\n"
                       "  dbms_datapump.add_file(hd, '%2.dmp', 'DATA_PUMP_DIR');\n"
                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n"
                       "  dbms_datapump.start_job(hd);\n"
                       "  dbms_datapump.stop_job(hd, immediate => 1, keep_master => %3, delay => 0);\nend;\n/\n"
                       "select state from user_datapump_jobs where job_name = '%1';\n");
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")},
                     start.arg(QStringLiteral("KEPT"), QStringLiteral("kept"), QStringLiteral("1")), out),
             0);
    // With keep_master 1 the stopped job is still listed, as NOT RUNNING.
    QCOMPARE(out, QStringLiteral("STATE\nNOT RUNNING\n"));

    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    // Attaches in one block and restarts in a later one through the declared h, so the handle must
    // survive between blocks of one run. Binds print in order of first use: h after the first
    // block, then h and state after the second.
    const QString restart = QStringLiteral(
        "variable state varchar2(30)\n"
        "variable h number\n"
        "begin :h := dbms_datapump.attach('KEPT', 'SCOTT'); end;\n/\n"
        "select state, attached_sessions from user_datapump_jobs where job_name = 'KEPT';\n"
        "declare sts ku$_Status; js varchar2(30);\nbegin\n"
        "  dbms_datapump.start_job(:h);\n  dbms_datapump.get_status(:h, 4, 0, js, sts);\n  :state := js;\nend;\n/\n"
        "select count(*) from user_datapump_jobs;\n");
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")}, restart, out), 0);
    // After the attach the job shows as IDLING with one attached session. The restart completes
    // it, after which no job is listed.
    QCOMPARE(out, QStringLiteral("h=1\nSTATE\tATTACHED_SESSIONS\nIDLING\t1\nh=1\nstate=COMPLETED\nCOUNT(*)\n0\n"));

    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")},
                     start.arg(QStringLiteral("DROPPED"), QStringLiteral("dropped"), QStringLiteral("0")), out),
             0);
    // With keep_master 0 the stopped job is not listed at all, so only the header line is printed.
    QCOMPARE(out, QStringLiteral("STATE\n"));
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")},
                     QStringLiteral("select count(*) from user_objects where object_name in ('KEPT', 'DROPPED');\n"),
                     out),
             0);
    // Neither job name is left as an object of SCOTT, whether it was completed after a restart or
    // dropped when stopped.
    QCOMPARE(out, QStringLiteral("COUNT(*)\n0\n"));
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

// Each row reaches one error of the data pump API through the same four-block script built in
// dataPumpErrorFamilies.
void tst_TessaroSql::dataPumpErrorFamilies_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("open");   // arguments of OPEN
    QTest::addColumn<QString>("call");   // run with the handle in hd
    QTest::addColumn<QString>("error");  // the error the tool prints
    QTest::addColumn<QString>("detail"); // an error entry GET_STATUS gives afterwards

    QTest::newRow("39001") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "dbms_datapump.set_parameter(hd, 'NOPE', 1);"
                           << "ORA-39001: invalid argument value"
                           << "ORA-39049: invalid parameter name NOPE";
    QTest::newRow("39002") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'A', 'B');"
                           << "ORA-39002: invalid operation"
                           << "ORA-39002: invalid operation";
    QTest::newRow("39004") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "dbms_datapump.add_file(hd, 'fam.dmp', 'DATA_PUMP_DIR', NULL, 1, 1); "
                              "dbms_datapump.start_job(hd); dbms_datapump.start_job(hd);"
                           << "ORA-39004: invalid state"
                           << "ORA-39016: Operation not supported when job is in EXECUTING state.";
    QTest::newRow("39005") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "dbms_datapump.set_parameter(hd, 'REUSE_DATAFILES', 1);"
                           << "ORA-39005: inconsistent arguments"
                           << "ORA-39208: Parameter REUSE_DATAFILES is invalid for EXPORT jobs.";
    // Adding 7 to a valid handle gives a handle that is not attached to the session.
    QTest::newRow("31623") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "dbms_datapump.detach(hd + 7);"
                           << "ORA-31623: a job is not attached to this session via the specified handle"
                           << "";
    // The call does nothing for this user, so the expected error comes from the open, GET_STATUS
    // or stop_job blocks of the script.
    QTest::newRow("31626") << "basic_user/basic"
                           << "'EXPORT', 'SCHEMA'"
                           << "null;"
                           << "ORA-31626: job does not exist"
                           << "";
    // This user string already has an '@', so the run goes to SANDBOX-10.2 rather than SANDBOX.
    QTest::newRow("31627")
        << "scott/tiger@SANDBOX-10.2"
        << "'EXPORT', 'SCHEMA'"
        << "dbms_datapump.add_file(hd, 'fam627.dmp', 'DATA_PUMP_DIR', NULL, 1, 1); "
           "dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'pw'); dbms_datapump.start_job(hd);"
        << "ORA-31627: API call succeeded but more information is available"
        << "ORA-39173: Encrypted data has been stored unencrypted in dump file set.";
    QTest::newRow("31631") << "scott/tiger"
                           << "'EXPORT', 'FULL'"
                           << "null;"
                           << "ORA-31631: privileges are required"
                           << "";
    QTest::newRow("31634") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA', NULL, 'DEPT'"
                           << "null;"
                           << "ORA-31634: job already exists"
                           << "";
    // The call is a nested block asking for the file information of a dump file that is not there.
    QTest::newRow("39211") << "scott/tiger"
                           << "'EXPORT', 'SCHEMA'"
                           << "declare t ku$_dumpfile_info; ft number; begin "
                              "dbms_datapump.get_dumpfile_info('none.dmp', 'DATA_PUMP_DIR', t, ft); end;"
                           << "ORA-39211: unable to retrieve dumpfile information as specified"
                           << "";
    // The detail names the missing dump file by its path inside the database, not by its host
    // path.
    QTest::newRow("file")
        << "scott/tiger"
        << "'IMPORT', 'SCHEMA'"
        << "dbms_datapump.add_file(hd, 'none.dmp', 'DATA_PUMP_DIR');"
        << "ORA-39001: invalid argument value"
        << "ORA-31640: unable to open dump file \"/u01/app/oracle/admin/orcl/dpdump/none.dmp\" for read";
}

// Each error family of DBMS_DATAPUMP as a user of the tool meets it: the error text, then the
// detail from the job's error entries.
void tst_TessaroSql::dataPumpErrorFamilies()
{
    QFETCH(QString, user);
    QFETCH(QString, open);
    QFETCH(QString, call);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    // Block one saves the handle from OPEN in h. Block two copies it to hd for the call. Block
    // three requests status with value 8 and tests the same bit of the mask, then joins every
    // LogText of the error entries into m, each followed by '|'. Block four stops the job.
    const QString script =
        QStringLiteral("variable h number\nvariable m varchar2(4000)\n"
                       "begin :h := dbms_datapump.open(%1); end;\n/\n"
                       "declare hd number; begin hd := :h; %2 end;\n/\n"
                       "declare sts ku$_Status; js varchar2(30); le ku$_LogEntry; i number;\nbegin\n"
                       "  dbms_datapump.get_status(:h, 8, 0, js, sts);\n"
                       "  if bitand(sts.mask, 8) != 0 then le := sts.error; i := le.FIRST;\n"
                       "    while i is not null loop :m := :m || le(i).LogText || '|'; i := le.NEXT(i); end loop;\n"
                       "  end if;\nend;\n/\n"
                       "begin dbms_datapump.stop_job(:h, 1, 0, 0); end;\n/\n")
            .arg(open, call);
    QString out;
    // A user with no '@' is sent to SANDBOX. The run must exit with 1, since at least one block
    // fails.
    QCOMPARE(runTool({user.contains(QLatin1Char('@')) ? user : user + QStringLiteral("@SANDBOX")}, script, out), 1);
    const QStringList lines = out.split(QLatin1Char('\n'));
    // The error must appear as a whole output line, not just inside the m line.
    QVERIFY2(lines.contains(error), qPrintable(out));
    if (!detail.isEmpty()) {
        // value(0) gives an empty string when no m= line was printed, so the startsWith check
        // fails and prints the whole output.
        const QString entries = lines.filter(QRegularExpression(QStringLiteral("^m="))).value(0);
        // The first error entry must repeat the error the tool printed. For 39001 the line starts
        // "m=ORA-39001: invalid argument value|" and must also hold the ORA-39049 text.
        QVERIFY2(entries.startsWith(QStringLiteral("m=") + error + QLatin1Char('|')), qPrintable(out));
        QVERIFY2(entries.contains(detail), qPrintable(out));
    }
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

// Two jobs that copy SCOTT.EMP into a schema named after the job: an export whose dump is imported
// afterwards, and an import of a prepared dump.
void tst_TessaroSql::dataPumpRestartMovesEachRowOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("definition"); // what the job does besides its dump file
    QTest::addColumn<QString>("copyCheck");  // run after the restart when the copy needs an import
    // %1 is the dump file name without extension and %2 the suffix of the target schema,
    // ONCE_<suffix>, which must match the name dataPumpRestartMovesEachRowOnce derives from the
    // operation.
    const QString importOf =
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                       "  dbms_datapump.add_file(hd, '%1.dmp', 'DATA_PUMP_DIR');\n"
                       "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'ONCE_%2');\n"
                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n");
    QTest::newRow("export") << "EXPORT"
                            << "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                               "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n"
                            << importOf.arg(QStringLiteral("once_export"), QStringLiteral("EXPORT"));
    // An empty copyCheck adds nothing to the restart run, since the import job itself fills the
    // ONCE_IMPORT schema.
    QTest::newRow("import") << "IMPORT"
                            << "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'ONCE_IMPORT');\n"
                            << QString();
}

// A job stopped at once by one process and restarted by another moves every row, and no row twice:
// the copy equals the source by value.
void tst_TessaroSql::dataPumpRestartMovesEachRowOnce()
{
    QFETCH(QString, operation);
    QFETCH(QString, definition);
    QFETCH(QString, copyCheck);
    // Used as the job name, as the user created for the copy and as the schema compared at the
    // end.
    const QString job = QStringLiteral("ONCE_") + operation;
    QString out;
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    // Creates the target user and exports SCOTT.EMP to once_source.dmp, the dump the import case
    // reads. It runs with the value 0 and detaches.
    const QString prepare =
        QStringLiteral("create user %1 identified by once quota unlimited on users;\n"
                       "declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                       "  dbms_datapump.add_file(hd, 'once_source.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                       "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n"
                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n")
            .arg(job);
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, prepare, out), 0);

    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    // %1 is the operation, %2 the job name, %3 the dump file (written by the export, read by the
    // import) and %4 the definition lines. The job is stopped at once with its master kept.
    const QString start =
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('%1', 'TABLE', NULL, '%2');\n"
                       "  dbms_datapump.add_file(hd, '%3.dmp', 'DATA_PUMP_DIR');\n%4"
                       "  dbms_datapump.start_job(hd);\n"
                       "  dbms_datapump.stop_job(hd, immediate => 1, keep_master => 1, delay => 0);\nend;\n/\n"
                       "select state from user_datapump_jobs where job_name = '%2';\n")
            .arg(operation, job,
                 operation == QLatin1String("EXPORT") ? QStringLiteral("once_export") : QStringLiteral("once_source"),
                 definition);
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, start, out), 0);
    QCOMPARE(out, QStringLiteral("STATE\nNOT RUNNING\n"));

    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    // Attached with owner SYSTEM because the job was created by the system user. The import in
    // copyCheck uses no binds, so only state is printed.
    const QString restart = QStringLiteral("variable state varchar2(30)\n"
                                           "declare hd number; sts ku$_Status; js varchar2(30);\nbegin\n"
                                           "  hd := dbms_datapump.attach('%1', 'SYSTEM');\n"
                                           "  dbms_datapump.start_job(hd);\n"
                                           "  dbms_datapump.get_status(hd, 4, 0, js, sts);\n  :state := js;\nend;\n/\n")
                                .arg(job);
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, restart + copyCheck, out), 0);
    QCOMPARE(out, QStringLiteral("state=COMPLETED\n"));
    // COPY checks the count, and the two MINUS queries check values. Since MINUS drops duplicates,
    // a row moved twice shows as COPY 15 with MISSING and EXTRA at 0, while a lost row shows as
    // COPY 13 and MISSING 1.
    const QString compare =
        QStringLiteral("select (select count(*) from scott.emp) source, (select count(*) from %1.emp) copy, "
                       "(select count(*) from (select * from scott.emp minus select * from %1.emp)) missing, "
                       "(select count(*) from (select * from %1.emp minus select * from scott.emp)) extra "
                       "from dual;\n")
            .arg(job);
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, compare, out), 0);
    QCOMPARE(out, QStringLiteral("SOURCE\tCOPY\tMISSING\tEXTRA\n14\t14\t0\t0\n"));
}

// A schema export with a subquery and an exclusion filter, read back by its header and imported into
// a new schema; a network import over the link; a SQL file; an encrypted set refused without its
// password. Each step is a run of the tool, as a user of it would go.
void tst_TessaroSql::dataPumpMovesData()
{
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    QString out;
    // Exports SCOTT without BONUS and with only EMP rows above a salary of 2000. It then reads the
    // dump header, printing the file type and the value of the entry with item code 8. Finally it
    // imports into FLOW_COPY and compares the row counts.
    const QString exportScript = QStringLiteral(
        "declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'FLOW_EXPORT');\n"
        "  dbms_datapump.add_file(hd, 'flow.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
        "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
        "  dbms_datapump.metadata_filter(hd, 'NAME_EXPR', 'not in (''BONUS'')', 'TABLE');\n"
        "  dbms_datapump.data_filter(hd, 'SUBQUERY', 'WHERE sal > 2000', 'EMP', 'SCOTT');\n"
        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n"
        "variable ft number\nvariable job varchar2(200)\n"
        "declare t ku$_dumpfile_info; ft number; i number;\nbegin\n"
        "  dbms_datapump.get_dumpfile_info('flow.dmp', 'DATA_PUMP_DIR', t, ft);\n  :ft := ft;\n  i := t.FIRST;\n"
        "  while i is not null loop\n    if t(i).item_code = 8 then :job := t(i).value; end if;\n    i := t.NEXT(i);\n "
        " end loop;\nend;\n/\n"
        "declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'SCHEMA');\n"
        "  dbms_datapump.add_file(hd, 'flow.dmp', 'DATA_PUMP_DIR');\n"
        "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'FLOW_COPY');\n"
        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n"
        "select (select count(*) from scott.emp where sal > 2000) wanted, (select count(*) from flow_copy.emp) got "
        "from dual;\n"
        "select count(*) from dba_tables where owner = 'FLOW_COPY' and table_name = 'BONUS';\n");
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, exportScript, out), 0);
    // WANTED and GOT both 6 show the subquery filter was applied. The BONUS count of 0 shows the
    // exclusion reached the copy.
    QCOMPARE(out, QStringLiteral("ft=1\njob=\"SYSTEM\".\"FLOW_EXPORT\"\nWANTED\tGOT\n6\t6\nCOUNT(*)\n0\n"));

    // Imports HR.EMPLOYEES through the REMOTE_SANDBOX link into SCOTT without a dump file, then
    // counts the rows on both sides.
    const QString network =
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE', 'REMOTE_SANDBOX');\n"
                       "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');\n"
                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMPLOYEES''');\n"
                       "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'HR', 'SCOTT');\n"
                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n"
                       "select count(*) from hr.employees@remote_sandbox;\nselect count(*) from scott.employees;\n");
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, network, out), 0);
    const QStringList lines = out.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 4 && lines[1] == lines[3] && lines[1].toInt() > 0, qPrintable(out));

    // A SQL_FILE job reads flow.dmp and writes its DDL to flow.sql.
    const QString sqlFile = QStringLiteral(
        "declare hd number;\nbegin\n  hd := dbms_datapump.open('SQL_FILE', 'SCHEMA');\n"
        "  dbms_datapump.add_file(hd, 'flow.dmp', 'DATA_PUMP_DIR');\n"
        "  dbms_datapump.add_file(hd, 'flow.sql', 'DATA_PUMP_DIR', NULL, dbms_datapump.ku$_file_type_sql_file);\n"
        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n");
    QCOMPARE(runTool({QStringLiteral("system/manager@SANDBOX")}, sqlFile, out), 0);
    QFile ddl(sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                              QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false)
              + QStringLiteral("/flow.sql"));
    QVERIFY(ddl.open(QIODevice::ReadOnly));
    const QByteArray text = ddl.readAll();
    // EMP's CREATE TABLE must be in the DDL and BONUS must not, since the export excluded it.
    QVERIFY(text.contains("CREATE TABLE \"SCOTT\".\"EMP\""));
    QVERIFY(!text.contains("\"BONUS\""));

    // The export sets an encryption password. The import of the same set gives none, and its
    // start_job must fail.
    const QString encrypted =
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                       "  dbms_datapump.add_file(hd, 'locked.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n"
                       "  dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'k3y');\n"
                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;\n/\n"
                       "declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                       "  dbms_datapump.add_file(hd, 'locked.dmp', 'DATA_PUMP_DIR');\n"
                       "  dbms_datapump.metadata_remap(hd, 'REMAP_TABLE', 'DEPT', 'DEPT_AGAIN');\n"
                       "  dbms_datapump.start_job(hd);\nend;\n/\n");
    QCOMPARE(runTool({QStringLiteral("scott/tiger@SANDBOX")}, encrypted, out), 1);
    // The export block succeeds silently, so the import's error is the first line printed.
    QVERIFY2(out.startsWith(QLatin1String("ORA-39002: invalid operation\n")), qPrintable(out));
}

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_TessaroSql)
#include "tst_tessarosql.moc"
