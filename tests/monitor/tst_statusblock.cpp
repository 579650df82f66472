// The monitor's blocks on the practice server (both layouts, read back by caption), the master
// table of a 10.1 job under a name with a blank, and the path rules of log and SQL files.
#include "SandboxTestSupport.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "monitor/JobFiles.h"
#include "monitor/StatusBlock.h"
#include "sandbox/datapump/DataPump.h"

#include <QtTest>

using namespace monitor;

class tst_StatusBlock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void layouts();
    void statusOfARunningJob_data();
    void statusOfARunningJob();
    void masterTableOfAJobWithABlank();
    void percentDone_data();
    void percentDone();
    void directoryOfPath_data();
    void directoryOfPath();
    void fileNames();
    void directoriesOnTheServer_data();
    void directoriesOnTheServer();
};

namespace {

// Opens a schema export of SCOTT and starts it; returns the handle.
double startExport(const db::SessionPtr &s, const QString &job)
{
    // Besides the dump file, a log file is added in DATA_PUMP_DIR and one log entry is written,
    // which statusOfARunningJob later finds in status.log.
    db::PlSqlBlock b(s, QStringLiteral("declare hd number; begin\n"
                                       "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                                       "  dbms_datapump.add_file(hd, :dump, 'DATA_PUMP_DIR');\n"
                                       "  dbms_datapump.add_file(hd, :log, 'DATA_PUMP_DIR', NULL, 3);\n"
                                       "  dbms_datapump.start_job(hd);\n"
                                       "  dbms_datapump.log_entry(hd, 'a line from the test');\n"
                                       "  :h := hd;\nend;"));
    b.param(QStringLiteral("job")).setString(job);
    b.param(QStringLiteral("dump")).setString(QStringLiteral("status_block.dmp"));
    b.param(QStringLiteral("log")).setString(QStringLiteral("status_block.log"));
    db::Param &h = b.param(QStringLiteral("h"));
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    b.execute();
    return h.asFloat();
}

void stop(const db::SessionPtr &s, double handle)
{
    // Each test that starts an export calls this at its end to stop the job under its handle.
    db::PlSqlBlock b(s, QStringLiteral("begin dbms_datapump.stop_job(:h, 1, 0, 0); end;"));
    b.param(QStringLiteral("h")).type = db::ParamType::Float;
    b.param(QStringLiteral("h")).setFloat(handle);
    b.execute();
}

} // namespace

void tst_StatusBlock::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_StatusBlock::layouts()
{
    // The layout is chosen by version prefix: 10.1 gets V101, 10.2 through 12.1 get V102, and any
    // other prefix, such as 9.2, gets None.
    QCOMPARE(layoutFor("10.1."), StatusLayout::V101);
    for (const char *v : {"10.2.", "11.1.", "11.2.", "12.1."})
        QCOMPARE(layoutFor(v), StatusLayout::V102);
    QCOMPARE(layoutFor("9.2.0"), StatusLayout::None);
    // Binds run on from the description rows into the status rows.
    QCOMPARE(descriptionRows(StatusLayout::V102).back().bind, QString("p21"));
    QCOMPARE(statusRows(StatusLayout::V102).front().bind, QString("p22"));
    QCOMPARE(statusRows(StatusLayout::V101).back().bind, QString("p23"));
    // A prefix outside the layouts reads nothing into the inspectors.
    const QStringList none = statusBlockLines(StatusLayout::None);
    QVERIFY(none.filter(QRegularExpression("^  :p\\d")).isEmpty());
    // The same bind p9 carries global_name in V102 but creator_privs in V101, so a row's meaning
    // depends on the layout.
    QVERIFY(statusBlockLines(StatusLayout::V102).contains("  :p9  := jd.global_name;"));
    QVERIFY(statusBlockLines(StatusLayout::V101).contains("  :p9 := jd.creator_privs;"));
}

void tst_StatusBlock::statusOfARunningJob_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("version");
    // Each row pairs a practice database with its layout and the version string the description is
    // expected to report.
    QTest::newRow("10.1") << "SANDBOX-10.1" << int(StatusLayout::V101) << "10.1.0.5.0";
    QTest::newRow("11.2") << "SANDBOX-11.2" << int(StatusLayout::V102) << "11.2.0.4.0";
}

void tst_StatusBlock::statusOfARunningJob()
{
    QFETCH(QString, database);
    QFETCH(int, layout);
    QFETCH(QString, version);
    const StatusLayout l = StatusLayout(layout);
    sandbox::DataPumpJobs::setJobSeconds(database, 3600);
    const db::SessionPtr s = sandboxtest::logon("scott", "tiger", database);
    const double handle = startExport(s, "WATCHED");
    db::PlSqlBlock block(s, statusBlockLines(l).join('\n'));
    // The parameters are copied into the block by name, so the block's binds match
    // statusBlockParams exactly before it runs.
    for (const db::Param &p : statusBlockParams(l, handle)) {
        db::Param &q = block.param(p.name);
        q = p;
    }
    block.execute();
    const JobStatus status = parseStatus(l, block.params());
    QCOMPARE(status.description.size(), qsizetype(descriptionRows(l).size()));
    QCOMPARE(status.descriptionValue("Job Name", l), QString("WATCHED"));
    QCOMPARE(status.descriptionValue("Operation", l), QString("EXPORT"));
    QCOMPARE(status.descriptionValue("Job Owner", l), QString("SCOTT"));
    // The version row has a different caption in each layout, "Database Version" in V101 and
    // "Version of Objects" in V102.
    QCOMPARE(status.descriptionValue(l == StatusLayout::V101 ? "Database Version" : "Version of Objects", l), version);
    QCOMPARE(status.descriptionValue("Log File", l), QString("/u01/app/oracle/admin/orcl/dpdump/status_block.log"));
    // The job was given no SQL file, so that row reads empty.
    QCOMPARE(status.descriptionValue("SQL File", l), QString());
    QCOMPARE(status.statusValue("Job Name", l), QString("WATCHED"));
    QCOMPARE(status.statusValue("State", l), QString("EXECUTING"));
    QCOMPARE(status.statusValue("Degree", l), QString("1"));
    // The progress value changes while the job runs, so only its presence is checked.
    QVERIFY(status.percentDone(l).has_value());
    QVERIFY(status.log.contains("a line from the test"));
    QCOMPARE(status.error, QString());
    stop(s, handle);
}

void tst_StatusBlock::masterTableOfAJobWithABlank()
{
    const QString database = "SANDBOX-10.1";
    sandbox::DataPumpJobs::setJobSeconds(database, 3600);
    const db::SessionPtr s = sandboxtest::logon("scott", "tiger", database);
    // The blank in the job name means the master table name must be quoted when it is queried.
    const double handle = startExport(s, "night job");
    QStringList read;
    for (const char *row : {"LOG_FILE_DIRECTORY", "LOG_FILE_NAME"}) {
        // A fresh query is opened for each row name bound to :par, and each must return at least
        // one row.
        db::Query q(s, masterTableQuery("SCOTT", "night job"));
        q.bind("par", QLatin1String(row));
        q.open();
        QVERIFY(!q.eof());
        read << q.asString("value_t");
    }
    QCOMPARE(read, (QStringList{"DATA_PUMP_DIR", "status_block.log"}));
    // MasterTableFilePath reads the directory and file rows and gives the full server path; with
    // no SQL file rows it returns an empty text.
    QCOMPARE(MasterTableFilePath(s, "SCOTT", "night job", "LOG_FILE_DIRECTORY", "LOG_FILE_NAME"),
             QString("/u01/app/oracle/admin/orcl/dpdump/status_block.log"));
    QCOMPARE(MasterTableFilePath(s, "SCOTT", "night job", "SQL_FILE_DIRECTORY", "SQL_FILE_NAME"), QString());
    // Owner and table are double-quoted, and a quote inside a name is doubled, so A"B becomes
    // "A""B".
    QCOMPARE(masterTableQuery("SCOTT", "A\"B"), QString("select * from \"SCOTT\".\"A\"\"B\" \nwhere name = :par "));
    stop(s, handle);
}

void tst_StatusBlock::percentDone_data()
{
    QTest::addColumn<QString>("text");
    // An empty text gives 0, "45" gives 45, and "12.5" gives no value, which the test shows as -1.
    QTest::addColumn<int>("expected"); // -1: the bar stays
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("number") << "45" << 45;
    QTest::newRow("not a whole number") << "12.5" << -1;
}

void tst_StatusBlock::percentDone()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    JobStatus s;
    // A V102 status list with every row empty, so only the Percent Done entry at index 5 affects
    // the result.
    s.status = QStringList(statusRows(StatusLayout::V102).size(), QString());
    s.status[5] = text; // Percent Done
    const std::optional<int> done = s.percentDone(StatusLayout::V102);
    QCOMPARE(done.value_or(-1), expected);
}

void tst_StatusBlock::directoryOfPath_data()
{
    QTest::addColumn<QString>("path");
    // "asked" lists the upper-cased folders looked up, in order. The folder with its trailing
    // separator is tried first, then without it, and the search stops at the first hit. For
    // example, "C:\DP\EXP.LOG" asks for "C:\DP\" (a miss) and then "C:\DP" (a hit).
    QTest::addColumn<QStringList>("directories"); // "PATH=NAME" of the directory objects
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("windows, found without the separator")
        << "C:\\DP\\EXP.LOG" << QStringList{"C:\\DP=DP_WIN"} << "DP_WIN" << QStringList{"C:\\DP\\", "C:\\DP"};
    QTest::newRow("unix, found with the separator")
        << "/u01/dp/exp.log" << QStringList{"/U01/DP/=DP_UNIX"} << "DP_UNIX" << QStringList{"/U01/DP/"};
    QTest::newRow("unix, found without it")
        << "/u01/dp/exp.log" << QStringList{"/U01/DP=DP_UNIX"} << "DP_UNIX" << QStringList{"/U01/DP/", "/U01/DP"};
    // A forward slash anywhere in the path makes '/' the separator, so "C:\DP/sub/x.log" is looked
    // up as "C:/DP/SUB/".
    QTest::newRow("mixed separators: a forward slash makes it unix")
        << "C:\\DP/sub/x.log" << QStringList{"C:/DP/SUB/=MIXED"} << "MIXED" << QStringList{"C:/DP/SUB/"};
    QTest::newRow("no directory object") << "/tmp/x.log" << QStringList{} << "" << QStringList{"/TMP/", "/TMP"};
    // A path with no folder asks nothing at all.
    QTest::newRow("no folder at all") << "x.log" << QStringList{"=ROOT"} << "" << QStringList{};
}

void tst_StatusBlock::directoryOfPath()
{
    QFETCH(QString, path);
    QFETCH(QStringList, directories);
    QFETCH(QString, expected);
    QFETCH(QStringList, asked);
    QStringList questions;
    // Records each folder asked for and returns the name after '=' of the entry whose path part
    // matches it exactly, or an empty text.
    const auto lookup = [&](const QString &upper) {
        questions << upper;
        for (const QString &d : directories)
            if (d.section('=', 0, 0) == upper)
                return d.section('=', 1);
        return QString();
    };
    QCOMPARE(DirectoryOfPath(path, lookup), expected);
    QCOMPARE(questions, asked);
}

void tst_StatusBlock::fileNames()
{
    // The file name is whatever follows the last separator of either kind, or the whole path when
    // there is none.
    QCOMPARE(FileNameOfPath("C:\\DP\\EXP.LOG"), QString("EXP.LOG"));
    QCOMPARE(FileNameOfPath("/u01/dp/exp.log"), QString("exp.log"));
    QCOMPARE(FileNameOfPath("exp.log"), QString("exp.log"));
    // A separator matching the directory's kind is inserted only when the directory does not
    // already end with one. A directory with no separator, like "DP", is simply concatenated, and
    // an empty one yields the bare name.
    QCOMPARE(joinServerPath("/u01/dp", "x.log"), QString("/u01/dp/x.log"));
    QCOMPARE(joinServerPath("C:\\DP", "X.LOG"), QString("C:\\DP\\X.LOG"));
    QCOMPARE(joinServerPath("DP", "x.log"), QString("DPx.log"));
    QCOMPARE(joinServerPath("", "x.log"), QString("x.log"));
    QCOMPARE(joinServerPath("/u01/dp/", "x.log"), QString("/u01/dp/x.log"));
    QCOMPARE(joinServerPath("C:\\DP\\", "X.LOG"), QString("C:\\DP\\X.LOG"));
}

void tst_StatusBlock::directoriesOnTheServer_data()
{
    QTest::addColumn<QString>("database");
    // Each row points the DP_CASE directory object at this path, and "directory" is the object
    // expected back, empty when none matches.
    QTest::addColumn<QString>("directoryPath"); // of a directory object made for the case
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("directory");
    QTest::newRow("unix, with the separator") << "SANDBOX"
                                              << "/u01/dp_a/"
                                              << "/u01/dp_a/exp.log"
                                              << "DP_CASE";
    QTest::newRow("unix, without it") << "SANDBOX"
                                      << "/u01/dp_b"
                                      << "/u01/dp_b/exp.log"
                                      << "DP_CASE";
    QTest::newRow("windows, with it") << "SANDBOX-10.2"
                                      << "C:\\DP_A\\"
                                      << "C:\\DP_A\\EXP.LOG"
                                      << "DP_CASE";
    QTest::newRow("windows, without it") << "SANDBOX-10.2"
                                         << "C:\\DP_B"
                                         << "C:\\DP_B\\EXP.LOG"
                                         << "DP_CASE";
    // A directory object spelled "C:\Dp_C" is found for "c:\dp_c\exp.log", so letter case does not
    // matter in the match.
    QTest::newRow("windows, other case") << "SANDBOX-10.2"
                                         << "C:\\Dp_C"
                                         << "c:\\dp_c\\exp.log"
                                         << "DP_CASE";
    QTest::newRow("no such folder") << "SANDBOX"
                                    << "/u01/dp_d"
                                    << "/u01/elsewhere/exp.log"
                                    << "";
}

void tst_StatusBlock::directoriesOnTheServer()
{
    QFETCH(QString, database);
    QFETCH(QString, directoryPath);
    QFETCH(QString, filePath);
    QFETCH(QString, directory);
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    db::ParamList none;
    // "create or replace" lets each row redefine the same DP_CASE object, which is dropped again
    // after the check.
    system->connection().execute("create or replace directory DP_CASE as '" + directoryPath + "'", none);
    QCOMPARE(DirectoryOfServerPath(system, filePath), directory);
    system->connection().execute("drop directory DP_CASE", none);
}

QTEST_MAIN(tst_StatusBlock)
#include "tst_statusblock.moc"
