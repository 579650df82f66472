// tessaro-job: the script, summary and JSON of the example job files, its messages for bad files and
// calls, and the printed scripts running to completion on the practice server.
#include "SandboxTestSupport.h"

#include "connect/Probes.h"
#include "db/PlSqlBlock.h"
#include "db/Script.h"
#include "export/ExportChoices.h"
#include "export/ExportParFile.h"
#include "export/ExportScript.h"
#include "history/JobHistory.h"
#include "import/ImportChoices.h"
#include "import/ImportParFile.h"
#include "import/ImportScript.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "tools/JobTool.h"
#include "tools/SqlPlusSplitter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Every test calls tools::runJobTool in the same process through run(). Seams stand in for waiting
// and for the password prompt where a test needs that. Tests on the practice server log on through
// sandboxtest and set how long its Data Pump jobs take.
class tst_JobTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void parameterFiles_data();
    void parameterFiles();
    void nightlyScript();
    void summaryEndsWithTheScript();
    void json();
    void importScripts_data();
    void importScripts();
    void importSummaryAndJson();
    void errors_data();
    void errors();
    void helpAndVersion_data();
    void helpAndVersion();
    void examplesRunOnThePracticeServer_data();
    void examplesRunOnThePracticeServer();
    void importRunsOnThePracticeServer();
    void importSqlFileOnThePracticeServer();
    void scriptOnASessionIsTheWizards_data();
    void scriptOnASessionIsTheWizards();
    void runFollowsTheJobToItsEnd_data();
    void runFollowsTheJobToItsEnd();
    void runRefusals_data();
    void runRefusals();
    void controlOfARunningJob_data();
    void controlOfARunningJob();
    void attachLogFollowsTheJob();
    void encryptedDumpRoundTrip();
    void runWaitSeesTheJobStopped();

private:
    // A finished call: its exit status and all it wrote to standard output and standard error.
    struct Result {
        int code;
        QString out, err;
    };
    // Both streams are flushed before returning so their buffered text has reached the strings.
    // Default-constructed seams are passed when the test gives none.
    static Result run(const QStringList &args, const tools::JobToolSeams &seams = {})
    {
        Result r;
        QTextStream out(&r.out), err(&r.err);
        r.code = tools::runJobTool(args, out, err, seams);
        out.flush();
        err.flush();
        return r;
    }
    // The prefix joins with the examples folder at compile time, since TESSARO_SOURCE_DIR is a
    // string literal.
    static QString example(const QString &name) { return QStringLiteral(TESSARO_SOURCE_DIR "/examples/") + name; }
    // The open result is not checked. A missing example reads as no data, which QJsonDocument
    // turns into a null document and so an empty object.
    static QJsonObject exampleJob(const QString &name)
    {
        QFile f(example(name));
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // The client-side path of a file in DATA_PUMP_DIR of a practice database.
    static QString hostFile(const db::SessionPtr &session, const QString &database, const QString &name)
    {
        // value(0) gives an empty string when the server has no DATA_PUMP_DIR row.
        const QString folder =
            sandboxtest::rows(session, "select directory_path from all_directories where directory_name = "
                                       "'DATA_PUMP_DIR'")
                .value(0);
        // A backslash in the server path marks a Windows path. The separator is added only when
        // the folder does not already end in one, so "/u01/dump/" and "/u01/dump" both give
        // "/u01/dump/a.dmp" for "a.dmp".
        const bool windows = folder.contains('\\');
        const QChar separator = windows ? '\\' : '/';
        return sandbox::SandboxPaths::hostPath(
            database, folder.endsWith(separator) ? folder + name : folder + separator + name, windows);
    }
    // Runs the script tessaro-job prints for the example as SYSTEM, as SQL*Plus would: one block.
    static void runExample(const db::SessionPtr &system, const QString &file)
    {
        // The server version is read from the session and --role is passed, matching the SYSTEM
        // account the block then runs as.
        const Result r =
            run({"script", example(file), "--user", "system", "--server-version", system->serverVersion(), "--role"});
        QCOMPARE(r.code, 0);
        const auto units = tools::SqlPlusSplitter::split(r.out);
        // Exactly one unit is expected: the whole script is one PL/SQL block ended by "/".
        QCOMPARE(int(units.size()), 1);
        db::PlSqlBlock(system, units.front().text).execute();
    }
    // A job file exporting SCOTT's schema into DATA_PUMP_DIR as NAME.dmp, with the log NAME.log when
    // a log is asked for; its path.
    QString scottSchemaExport(const QString &jobName, const QString &name, bool writeLog)
    {
        // On a failed open the path comes back empty, and a run given it fails on reading the job
        // file.
        QFile file(m_files.filePath(name + ".json"));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Either fragment fills %3 in the JSON below, so the files object always says whether a
        // log is written.
        const QString log = writeLog ? QString(R"("writeLog":true,"logFile":"%1.log")").arg(name)
                                     : QString(R"("writeLog":false)");
        // The three-argument arg() fills %1, %2 and %3 in one pass, so a % inside one of the
        // values is not substituted again.
        file.write(QString(R"({"kind":"export","format":1,"mode":"SCHEMA","jobName":"%1",
            "files":{"directory":"DATA_PUMP_DIR","names":"%2.dmp",%3},
            "content":{"choices":["ALL","DATA_ONLY","METADATA_ONLY"],"type":"ALL"},
            "schemas":{"selected":["SCOTT"]}})")
                       .arg(jobName, name, log)
                       .toUtf8());
        return file.fileName();
    }
    // Lives as long as the test object. It holds the job files, the parameter files and the data
    // folder the job history is written to.
    QTemporaryDir m_files;
};

// Each "ACCOUNT=password" entry becomes the variable TST_PASSWORD_ACCOUNT, holding the text after
// the first '='; the entry for SCOTT sets TST_PASSWORD_SCOTT. The tests then pass only the
// variable's name with --password-env.
void tst_JobTool::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    for (const char *account : {"SCOTT=tiger", "SYSTEM=manager", "PUMP_ADMIN=pump", "SYS=change_on_install"}) {
        const QByteArray pair(account);
        qputenv("TST_PASSWORD_" + pair.left(pair.indexOf('=')), pair.mid(pair.indexOf('=') + 1));
    }
    // Read through --encryption-password-env by the encryption test.
    qputenv("TST_DUMP_PASSWORD", "dump secret");
    qputenv("TESSARO_DATA_DIR", m_files.filePath("data").toUtf8()); // the job history goes there
}

// script --parfile writes the job as a parameter file; a parameter file given instead of a job file
// gives the same script as the job file it was written from, for each example; a file that does not
// tell export from import wants --kind.
void tst_JobTool::parameterFiles_data()
{
    // One row per example job file: two exports and two imports.
    QTest::addColumn<QString>("name");
    for (const char *name : {"export-nightly.json", "export-full.json", "import-remap.json", "import-sqlfile.json"})
        QTest::newRow(name) << name;
}

void tst_JobTool::parameterFiles()
{
    QFETCH(QString, name);
    // The session facts are given on the command line, so no connection is made.
    const QStringList facts = {"--user", "system", "--server-version", "11.2.0.4.0", "--role"};
    const Result par = run(QStringList{"script", example(name), "--parfile"} + facts);
    QCOMPARE(par.code, 0);
    QFile f(example(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    // The expected parameter file is built straight from the library with the same facts. Its
    // version is the prefix "11.2." of the "11.2.0.4.0" passed to the tool.
    const wizard::SessionFacts given{"system", "11.2.", true};
    const QString expected = name.startsWith("export") ? exportwiz::ToParFile(exportwiz::fromJson(json), given)
                                                       : importwiz::ToParFile(importwiz::fromJson(json), given);
    QCOMPARE(par.out, expected);

    // The parameter file just printed is written out and given back as the job file.
    const QString parPath = m_files.filePath(name + ".par");
    QFile parFile(parPath);
    QVERIFY(parFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    parFile.write(par.out.toUtf8());
    parFile.close();
    const Result fromPar = run(QStringList{"script", parPath, "--parfile"} + facts);
    QVERIFY2(fromPar.code == 0, qPrintable(fromPar.err));
    QCOMPARE(fromPar.out, par.out); // the round trip keeps what the parameter file holds

    // A file of parameters that both kinds take: --kind decides, and must agree with the file.
    const QString plain = m_files.filePath("plain.par");
    QFile p(plain);
    QVERIFY(p.open(QIODevice::WriteOnly | QIODevice::Truncate));
    p.write("# both kinds take these\nDIRECTORY=DATA_PUMP_DIR\nDUMPFILE=plain.dmp\nSCHEMAS=SCOTT\n");
    p.close();
    // Without --kind a file of shared parameters is a wrong call (2), and with --kind export it
    // works (0). A parameter file of one kind given the other kind is refused for its content (1);
    // the conditional picks the kind opposite to the row's.
    QCOMPARE(run(QStringList{"script", plain} + facts).code, 2);
    QCOMPARE(run(QStringList{"script", plain, "--kind", "export"} + facts).code, 0);
    QCOMPARE(
        run(QStringList{"script", parPath, "--kind", name.startsWith("export") ? "import" : "export"} + facts).code, 1);
}

// Exact text, including the trailing space after the ADD_FILE call. The schema list is a PL/SQL
// literal whose names are quoted with doubled quotes.
void tst_JobTool::nightlyScript()
{
    const Result r =
        run({"script", example("export-nightly.json"), "--user", "scott", "--server-version", "11.2.0.4.0"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(
        r.out,
        QString("DECLARE\n"
                "  hd  NUMBER;\n"
                "BEGIN\n"
                "  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => 'SCHEMA',remote_link => NULL,job_name => "
                "'NIGHTLY',version => 'COMPATIBLE' );\n"
                "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'hr.dmp', directory => 'DATA_PUMP_DIR', filesize "
                "=> NULL, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); \n"
                "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'COMPRESSION', value => 'METADATA_ONLY' );\n"
                "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''HR'',''SCOTT''' );\n"
                "  DBMS_DATAPUMP.START_JOB(handle => hd);\n"
                "END;\n"
                "/\n"));
}

// The user is given as "Scott" and appears upper-cased in the summary's heading. The summary must
// end with a fixed heading followed by exactly what the plain script run printed.
void tst_JobTool::summaryEndsWithTheScript()
{
    const QStringList args = {"script", example("export-table.json"), "--user",
                              "Scott",  "--server-version",           "10.1.0.5.0"};
    const Result script = run(args);
    const Result summary = run(args + QStringList{"--summary"});
    QCOMPARE(summary.code, 0);
    QVERIFY(summary.out.startsWith("Summary for Export Job SCOTT.SCOTT_PAYROLL\n\n\nTable List To Export: \n"));
    QVERIFY(summary.out.endsWith("Export PL/SQL code to execute\n-----------------------------\n\n" + script.out));
}

// QJsonObject keys come back sorted, so the comparison checks that exactly these five members are
// present.
void tst_JobTool::json()
{
    const Result r =
        run({"script", example("export-table.json"), "--user", "scott", "--server-version", "10.1.0.5.0", "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.keys(), (QStringList{"binds", "create", "define", "script", "summary"}));
    // On 10.1 the schema and table lists travel as bind values holding IN lists rather than being
    // written into the code.
    QCOMPARE(o.value("binds").toObject(),
             (QJsonObject{{"schemaList", "IN ('SCOTT')"}, {"tabList", "IN ('DEPT','EMP')"}}));
    QCOMPARE(o.value("create").toArray().last().toString(), QString("END;"));
    // The define part takes its handle from a bind rather than opening the job itself.
    QCOMPARE(o.value("define").toArray().at(3).toString(), QString("  hd := :handle;"));
    QCOMPARE(o.value("script").toArray().last().toString(), QString("/"));
}

// The helpers rebuild the repeated calls with the exact spacing the tool prints, trailing space
// included. Each row's lines are those after "BEGIN", ending with the shared tail.
void tst_JobTool::importScripts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("lines");
    // Unlike the export's ADD_FILE, the import call carries no filesize argument.
    const auto addFile = [](const QString &file, const QString &type) {
        return "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => '" + file
               + "', directory => 'DATA_PUMP_DIR', filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_" + type + "  ); ";
    };
    const auto setParameter = [](const QString &name, const QString &value) {
        return "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => '" + name + "', value => " + value + " );";
    };
    const QStringList tail = {"  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;", "/"};
    QTest::newRow("remaps")
        << "import-remap.json"
        << "11.2.0.4.0"
        << QStringList{"  hd := DBMS_DATAPUMP.OPEN(operation => 'IMPORT',job_mode => 'SCHEMA',remote_link => "
                       "NULL,job_name => 'HR_TO_TEST',version => 'COMPATIBLE');",
                       addFile("hr.dmp", "DUMP_FILE"),
                       addFile("hr_to_test.log", "LOG_FILE"),
                       setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                       " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_SCHEMA', old_value => 'HR', "
                       "value => 'HR_TEST' ); ",
                       " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_TABLESPACE', old_value => "
                       "'USERS', value => 'APPDATA' ); ",
                       setParameter("TABLE_EXISTS_ACTION", "'REPLACE'"),
                       "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'STORAGE', value => 0 );",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''HR''' );"}
               + tail;
    // A network import over a link adds only a log file, no dump file. On 12.1 the filters are
    // SCHEMA_LIST and NAME_LIST, and the index filter uses object_path.
    QTest::newRow("network")
        << "import-network.json"
        << "12.1.0.2.0"
        << QStringList{"  hd := DBMS_DATAPUMP.OPEN(operation => 'IMPORT',job_mode => 'TABLE',remote_link => "
                       "'PROD.WORLD',job_name => 'EMP_FROM_PROD',version => 'COMPATIBLE');",
                       addFile("emp_from_prod.log", "LOG_FILE"),
                       setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                       setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
                       setParameter("FLASHBACK_SCN", "1234567"),
                       setParameter("ESTIMATE", "'STATISTICS'"),
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''SCOTT''');",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_LIST', value => "
                       "'''EMP'',''DEPT''' );",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_EXPR', value => 'not in "
                       "(''EMP_NAME_IX'') ', object_path => 'INDEX');",
                       "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SUBQUERY', value => 'WHERE deptno = 10', "
                       "schema_name => 'SCOTT', table_name => 'EMP' );"}
               + tail;
    // The same job on 10.1 gets SCHEMA_EXPR and INCLUDE_NAME_EXPR with IN expressions, and its
    // index filter uses object_type instead of object_path.
    QTest::newRow("network on 10.1")
        << "import-network.json"
        << "10.1.0.5.0"
        << QStringList{"  hd := DBMS_DATAPUMP.OPEN(operation => 'IMPORT',job_mode => 'TABLE',remote_link => "
                       "'PROD.WORLD',job_name => 'EMP_FROM_PROD',version => 'COMPATIBLE');",
                       addFile("emp_from_prod.log", "LOG_FILE"),
                       setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                       setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
                       setParameter("FLASHBACK_SCN", "1234567"),
                       setParameter("ESTIMATE", "'STATISTICS'"),
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => 'IN "
                       "(''SCOTT'')');",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'INCLUDE_NAME_EXPR', value => 'IN "
                       "(''EMP'',''DEPT'')' );",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'INCLUDE_NAME_EXPR', value => 'not in "
                       "(''EMP_NAME_IX'') ', object_type => 'INDEX');",
                       "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SUBQUERY', value => 'WHERE deptno = 10', "
                       "schema_name => 'SCOTT', table_name => 'EMP' );"}
               + tail;
    // A SQL file job opens with operation SQL_FILE and names both the dump it reads and the SQL
    // file it writes. It sets no parameters.
    QTest::newRow("SQL file")
        << "import-sqlfile.json"
        << "11.1.0.7.0"
        << QStringList{"  hd := DBMS_DATAPUMP.OPEN(operation => 'SQL_FILE',job_mode => "
                       "'FULL',remote_link => NULL,job_name => 'FULL_DDL',version => "
                       "'COMPATIBLE' );",
                       addFile("full_weekly.dmp", "DUMP_FILE"), addFile("full_ddl.sql", "SQL_FILE"),
                       "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'SEGMENT_ATTRIBUTES', "
                       "value => 0 );"}
               + tail;
    // Each data file of the transportable set is one TABLESPACE_DATAFILE parameter.
    QTest::newRow("transportable")
        << "import-transportable.json"
        << "10.2.0.5.0"
        << QStringList{"  hd := DBMS_DATAPUMP.OPEN(operation => 'IMPORT',job_mode => 'TRANSPORTABLE',remote_link => "
                       "NULL,job_name => 'ARCHIVE_TTS_IMP',version => 'COMPATIBLE');",
                       addFile("archive_tts.dmp", "DUMP_FILE"), addFile("archive_tts_imp.log", "LOG_FILE"),
                       setParameter("TABLESPACE_DATAFILE", "'/u01/app/oracle/oradata/ORCL/archive01.dbf'"),
                       setParameter("TABLESPACE_DATAFILE", "'/u01/app/oracle/oradata/ORCL/archive02.dbf'")}
               + tail;
}

// err is compared before the code so that a failing run shows its message. The expected output is
// the fixed declaration header, then the row's lines joined by newlines, then a final newline.
void tst_JobTool::importScripts()
{
    QFETCH(QString, file);
    QFETCH(QString, version);
    QFETCH(QStringList, lines);
    const Result r = run({"script", example(file), "--user", "system", "--server-version", version, "--role"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, "DECLARE\n  hd  NUMBER;\nBEGIN\n" + lines.join('\n') + '\n');
}

void tst_JobTool::importSummaryAndJson()
{
    const QStringList args = {"script", example("import-remap.json"), "--user",
                              "system", "--server-version",           "11.2.0.4.0"};
    const Result script = run(args);
    const Result summary = run(args + QStringList{"--summary"});
    QCOMPARE(summary.code, 0);
    // The user "system" appears as SYSTEM in the heading. The summary is compared whole and ends
    // with the same script the plain run printed.
    QCOMPARE(summary.out, QString("Summary for Import Job SYSTEM.HR_TO_TEST\n\n\n"
                                  "Schema List To Import: \n----------\nHR\n"
                                  "Job Mode - SCHEMA\n"
                                  "Version Of Objects To Import - COMPATIBLE\n"
                                  "Default Directory - DATA_PUMP_DIR\n"
                                  "Import Source - Dump Files Set\n"
                                  "File Type - Dump File\n"
                                  "Dump Files  - hr.dmp\n"
                                  "Log File - hr_to_test.log\n"
                                  "Content Type - ALL\n"
                                  "Table Exists Action - REPLACE\n"
                                  "\nRemapping Settings\n----------\n"
                                  "REMAP_SCHEMA:HR->HR_TEST\nREMAP_TABLESPACE:USERS->APPDATA\n\n"
                                  "\nMetadata Transform\n----------\nSTORAGE:No\n\n"
                                  "\n\n"
                                  "Import PL/SQL code to execute\n-----------------------------\n\n")
                              + script.out);
    // The network import on 10.1 run for scott: its lists go to binds, in the order the job file
    // gives them.
    const Result json =
        run({"script", example("import-network.json"), "--user", "scott", "--server-version", "10.1.0.5.0", "--json"});
    QCOMPARE(json.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(o.keys(), (QStringList{"binds", "create", "define", "script", "summary"}));
    QCOMPARE(o.value("binds").toObject(),
             (QJsonObject{{"schemaList", "IN ('SCOTT')"}, {"tabList", "IN ('EMP','DEPT')"}}));
    // The create part hands its handle out through :outHandle.
    QCOMPARE(o.value("create").toArray().at(4).toString(), QString("  :outHandle := hd; "));
    // In the define part the schema filter takes its value from the :schemaList bind rather than a
    // literal.
    QCOMPARE(o.value("define").toArray().at(9).toString(),
             QString("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList);"));
    QCOMPARE(o.value("summary").toArray().first().toString(), QString("Summary for Import Job SCOTT.EMP_FROM_PROD"));
}

// Exit 2 marks a wrong call, refused before any file is read. Exit 1 marks a file that cannot be
// read or that holds something wrong.
void tst_JobTool::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file"); // written to the file named "job.json" when not empty
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QStringList v = {"--user", "scott", "--server-version", "11.2.0.1.0"};
    // Only the start of each message is checked, so the rest of the list of commands after
    // "script, run," is left out.
    QTest::newRow("no command") << QStringList() << QByteArray() << 2
                                << "tessaro-job: the first argument must be a command: script, run,";
    QTest::newRow("no file") << QStringList{"script"} + v << QByteArray() << 2 << "tessaro-job: no job file given";
    QTest::newRow("no user") << QStringList{"script", "job.json", "--server-version", "11.2.0.1.0"} << QByteArray() << 2
                             << "tessaro-job: --user NAME is required";
    QTest::newRow("unsupported version") << QStringList{"script", "job.json",         "--user",
                                                        "x",      "--server-version", "9.2.0.8"}
                                         << QByteArray() << 2
                                         << "tessaro-job: --server-version must be a version from 10.1 to 12.1";
    QTest::newRow("both outputs") << QStringList{"script", "job.json", "--summary", "--json"} + v << QByteArray() << 2
                                  << "tessaro-job: --summary, --json and --parfile cannot be combined";
    QTest::newRow("missing file") << QStringList{"script", "nowhere.json"} + v << QByteArray() << 1
                                  << "tessaro-job: cannot read nowhere.json";
    // Errors in the file name the file and the dotted path of the offending key.
    QTest::newRow("unknown key") << QStringList{"script", "job.json"} + v
                                 << QByteArray(R"({"kind":"export","format":1,"colour":"red"})") << 1
                                 << "tessaro-job: job.json: colour: is not a known key";
    QTest::newRow("wrong type") << QStringList{"script", "job.json"} + v
                                << QByteArray(R"({"kind":"export","format":1,"files":{"size":"big"}})") << 1
                                << "tessaro-job: job.json: files.size: must be a whole number from 0 to 99999999999999";
    // A password inside the job file is refused with its own message, not as an unknown key.
    QTest::newRow("import with a password")
        << QStringList{"script", "job.json"} + v
        << QByteArray(R"({"kind":"import","format":1,"content":{"password":"secret"}})") << 1
        << "tessaro-job: job.json: content.password: is not kept in job files; it is asked for when needed";
    // A key that is valid for exports is unknown in an import job.
    QTest::newRow("import with an export key")
        << QStringList{"script", "job.json"} + v
        << QByteArray(R"({"kind":"import","format":1,"compression":{"mode":"ALL"}})") << 1
        << "tessaro-job: job.json: compression: is not a known key";
}

// The current folder is switched so that the relative name job.json resolves into the temporary
// folder. It is restored right after the run, before any QCOMPARE can return early and leave it
// changed. job.json is rewritten for every row and is left empty when the row gives no content.
void tst_JobTool::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(m_files.path());
    QFile job("job.json");
    QVERIFY(job.open(QIODevice::WriteOnly));
    job.write(file);
    job.close();
    const Result r = run(args);
    QDir::setCurrent(cwd);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
}

// --help and --version are answers, not wrong calls: standard output and status 0, whatever else
// the command line holds.
void tst_JobTool::helpAndVersion_data()
{
    // The version line is the macro's text between the tool name and a newline.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    const QString version = QStringLiteral("tessaro-job " TESSARO_VERSION "\n");
    QTest::newRow("version") << QStringList{"--version"} << version;
    QTest::newRow("help") << QStringList{"--help"} << tools::jobToolUsage();
    QTest::newRow("help of a command") << QStringList{"run", "--help"} << tools::jobToolUsage();
    // --help still answers with the usage, even though the rest of the line would be refused for
    // combining --summary with --json.
    QTest::newRow("help with a wrong call")
        << QStringList{"script", "--summary", "--json", "--help"} << tools::jobToolUsage();
    QTest::newRow("version of a command") << QStringList{"history", "--version"} << version;
}

void tst_JobTool::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Result r = run(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QString());
    // The usage text itself must name the --help | --version form.
    QVERIFY(tools::jobToolUsage().contains("tessaro-job --help | --version"));
}

// One row per export example in the examples folder for each of the two databases, so an example
// added there is covered without touching this list. Each row takes the job name from its file.
void tst_JobTool::examplesRunOnThePracticeServer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("jobName");
    for (const char *db : {"SANDBOX-10.2", "SANDBOX-11.2"})
        for (const QString &file : QDir(QStringLiteral(TESSARO_SOURCE_DIR "/examples")).entryList({"export-*.json"})) {
            QTest::addRow("%s %s", qPrintable(file), db) << file << db << exampleJob(file).value("jobName").toString();
        }
}

// A job duration of 0 makes the job finish within the submission, so the checks below need no
// waiting.
void tst_JobTool::examplesRunOnThePracticeServer()
{
    QFETCH(QString, file);
    QFETCH(QString, database);
    QFETCH(QString, jobName);
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    const QString version = system->serverVersion();
    const Result r = run({"script", example(file), "--user", "system", "--server-version", version, "--role"});
    QCOMPARE(r.code, 0);
    // The script runs as SQL*Plus would run it: one block ended by "/".
    const auto units = tools::SqlPlusSplitter::split(r.out);
    QCOMPARE(int(units.size()), 1);
    db::PlSqlBlock(system, units.front().text).execute();
    // No row in dba_datapump_jobs means the job has finished and is gone.
    QCOMPARE(sandboxtest::rows(system, "select state from dba_datapump_jobs where job_name = :j", "j=" + jobName),
             QStringList());
    // The log and the dump files are in the directory's folder on the server.
    const auto hostFile = [&](const QString &name) { return tst_JobTool::hostFile(system, database, name); };
    const QJsonObject files = exampleJob(file).value("files").toObject();
    QFile dump(hostFile(files.value("names").toString()));
    QVERIFY2(dump.exists(), qPrintable(dump.fileName()));
    QVERIFY(dump.remove());
    // An example without writeLog counts as writing a log.
    if (files.value("writeLog").toBool(true)) {
        QFile log(hostFile(files.value("logFile").toString()));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("successfully completed"), text.constData());
        // The files are removed so a later row or run does not find them already there;
        // runRefusals shows an existing dump file is a pre-flight failure.
        log.remove();
    }
}

void tst_JobTool::importRunsOnThePracticeServer()
{
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // The NIGHTLY export writes hr.dmp; the import loads its HR into HR_TEST and from USERS into APPDATA.
    runExample(system, "export-nightly.json");
    runExample(system, "import-remap.json");
    // A QCOMPARE that fails inside runExample returns only from runExample, so this test checks
    // for the failure itself before going on.
    if (QTest::currentTestFailed())
        return;
    const QString tablesOf = "select table_name from all_tables where owner = :o order by 1";
    const QStringList tables = sandboxtest::rows(system, tablesOf, "o=HR");
    QVERIFY(!tables.isEmpty());
    QCOMPARE(sandboxtest::rows(system, tablesOf, "o=HR_TEST"), tables);
    for (const QString &table : tables) {
        // select * has no order, so both sides are sorted before comparing: the rows must match as
        // a set.
        QStringList source = sandboxtest::rows(system, "select * from HR." + table);
        QStringList copy = sandboxtest::rows(system, "select * from HR_TEST." + table);
        source.sort();
        copy.sort();
        QCOMPARE(copy, source);
    }
    const QString tablespacesOf = "select distinct tablespace_name from all_tables where owner = :o";
    // Both tablespace queries use distinct, so each schema's tables must all sit in the one
    // tablespace named.
    QCOMPARE(sandboxtest::rows(system, tablespacesOf, "o=HR"), QStringList{"USERS"});
    QCOMPARE(sandboxtest::rows(system, tablespacesOf, "o=HR_TEST"), QStringList{"APPDATA"});
    QFile log(hostFile(system, database, "hr_to_test.log"));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("successfully completed"), text.constData());
    log.close();
    log.remove();
    // hr.dmp was written by the export above.
    QVERIFY(QFile::remove(hostFile(system, database, "hr.dmp")));
}

void tst_JobTool::importSqlFileOnThePracticeServer()
{
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // The FULL_WEEKLY export writes full_weekly.dmp; the SQL_FILE job writes its DDL and creates nothing.
    runExample(system, "export-full.json");
    // A snapshot of every object, compared at the end to show that the SQL_FILE job created
    // nothing.
    const QString objects = "select owner || '.' || object_name || ' ' || object_type from all_objects order by 1";
    const QStringList before = sandboxtest::rows(system, objects);
    runExample(system, "import-sqlfile.json");
    if (QTest::currentTestFailed())
        return;
    QFile sql(hostFile(system, database, "full_ddl.sql"));
    QVERIFY2(sql.open(QIODevice::ReadOnly), qPrintable(sql.fileName()));
    const QString text = QString::fromUtf8(sql.readAll());
    // The tables' DDL comes without segment attributes (no tablespace, no storage).
    QVERIFY2(text.contains("-- new object type path: DATABASE_EXPORT/SCHEMA/TABLE/TABLE\n"
                           "CREATE TABLE \"HR\".\"DEPARTMENTS\" \n"
                           "   (\t\"DEPARTMENT_ID\" NUMBER(4,0) NOT NULL, \n"
                           "\t\"DEPARTMENT_NAME\" VARCHAR2(30 BYTE) NOT NULL, \n"
                           "\t\"MANAGER_ID\" NUMBER(6,0), \n"
                           "\t\"LOCATION_ID\" NUMBER(4,0)\n"
                           "   ) SEGMENT CREATION IMMEDIATE ;\n"),
             qPrintable(text));
    // The text is split at each object path marker. A chunk of table DDL starts with the table
    // path, and the text before the first marker does not. More than one table chunk is required,
    // so the check is not met by the single table shown above.
    int tableStatements = 0;
    for (const QString &statement : text.split("-- new object type path: "))
        if (statement.startsWith("DATABASE_EXPORT/SCHEMA/TABLE/TABLE\n")) {
            ++tableStatements;
            QVERIFY2(!statement.contains("TABLESPACE") && !statement.contains("STORAGE"), qPrintable(statement));
        }
    QVERIFY(tableStatements > 1);
    sql.close();
    sql.remove();
    QCOMPARE(sandboxtest::rows(system, objects), before);
    QVERIFY(QFile::remove(hostFile(system, database, "full_weekly.dmp")));
    // Both files were written by the FULL_WEEKLY export.
    QVERIFY(QFile::remove(hostFile(system, database, "full_weekly.log")));
}

namespace {

// The connection arguments of an account whose password is in TST_PASSWORD_<USER>.
QStringList on(const QString &user, const QString &database, bool sysdba = false)
{
    // on("sys", "SANDBOX", true) gives {"--connect", "sys@SANDBOX as sysdba", "--password-env",
    // "TST_PASSWORD_SYS"}. The variable name upper-cases the user to match initTestCase.
    return {"--connect", user + "@" + database + (sysdba ? " as sysdba" : ""), "--password-env",
            "TST_PASSWORD_" + user.toUpper()};
}

} // namespace

// The rows cover exports and imports, servers from 10.1 to 12.1, accounts with and without the
// needed role, and a sysdba logon.
void tst_JobTool::scriptOnASessionIsTheWizards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("sysdba");
    QTest::newRow("export, no role, 11.2") << "export-nightly.json"
                                           << "scott"
                                           << "tiger"
                                           << "SANDBOX-11.2" << false;
    QTest::newRow("export, DBA, 12.1") << "export-full.json"
                                       << "system"
                                       << "manager"
                                       << "SANDBOX-12.1" << false;
    QTest::newRow("export, 10.1 lists") << "export-table.json"
                                        << "scott"
                                        << "tiger"
                                        << "SANDBOX-10.1" << false;
    QTest::newRow("export as sysdba") << "export-transportable.json"
                                      << "sys"
                                      << "change_on_install"
                                      << "SANDBOX" << true;
    QTest::newRow("import, role, 10.2") << "import-remap.json"
                                        << "pump_admin"
                                        << "pump"
                                        << "SANDBOX-10.2" << false;
    QTest::newRow("import SQL file, no role") << "import-sqlfile.json"
                                              << "scott"
                                              << "tiger"
                                              << "SANDBOX-11.2" << false;
    QTest::newRow("import over a link") << "import-network.json"
                                        << "system"
                                        << "manager"
                                        << "SANDBOX" << false;
}

// The script printed for a session is the one the wizard builds with the facts it reads from the
// same session when it opens.
void tst_JobTool::scriptOnASessionIsTheWizards()
{
    QFETCH(QString, file);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(bool, sysdba);
    const db::SessionPtr session = sandboxtest::logon(user, password, database, sysdba);
    QFile f(example(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    const bool import = file.startsWith("import");
    // The facts are read from the session as the wizard reads them: its user, its version prefix,
    // and whether it holds the full-database role of the job's kind.
    const wizard::SessionFacts facts{session->userName(), conn::ServerVersionPrefix(session),
                                     conn::HasRoleOrDba(session, import ? "IMP_FULL_DATABASE" : "EXP_FULL_DATABASE")};
    const QStringList wizardScript = import ? importwiz::BuildJobScript(importwiz::fromJson(json), facts).script
                                            : exportwiz::BuildJobScript(exportwiz::fromJson(json), facts).script;
    // Only --connect and --password-env are given, so the tool must read the same facts from its
    // own session.
    const Result r = run(QStringList{"script", example(file)} + on(user, database, sysdba));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, wizardScript.join('\n') + '\n');
}

// A job duration of zero seconds and one of ten seconds.
void tst_JobTool::runFollowsTheJobToItsEnd_data()
{
    QTest::addColumn<double>("jobSeconds");
    QTest::newRow("done inside the submission") << 0.0;
    QTest::newRow("running for ten seconds") << 10.0;
}

// run --wait keeps the handle it created: a job that has already completed when the submission
// returns is still followed to its end through it. The status lines climb to 100 % and the job's
// own messages arrive; the imported table holds the exported rows.
void tst_JobTool::runFollowsTheJobToItsEnd()
{
    QFETCH(double, jobSeconds);
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, jobSeconds);
    // The practice clock is fixed at now. The guard puts it back when the slot returns, even after
    // a failed check.
    sandbox::Clock::set(QDateTime::currentDateTime());
    auto resetClock = qScopeGuard([] { sandbox::Clock::reset(); });
    int waits = 0;
    tools::JobToolSeams seams;
    // The seam replaces the tool's pause: it counts each wait and moves the practice clock on by
    // the requested time. A ten-second job therefore ends without any real waiting.
    seams.wait = [&waits](double seconds) {
        ++waits;
        sandbox::Clock::advance(qint64(seconds * 1000));
    };
    QFile exportJob(m_files.filePath("dept.json")), importJob(m_files.filePath("dept-copy.json"));
    QVERIFY(exportJob.open(QIODevice::WriteOnly) && importJob.open(QIODevice::WriteOnly));
    // A one-table export of SCOTT.DEPT without a log, and an import of the same dump into
    // PUMP_ADMIN that skips the table if it exists.
    exportJob.write(R"({"kind":"export","format":1,"mode":"TABLE","jobName":"DEPT_OUT",
        "files":{"directory":"DATA_PUMP_DIR","names":"dept_follow.dmp","writeLog":false},
        "content":{"choices":["ALL","DATA_ONLY","METADATA_ONLY"],"type":"ALL"},
        "tables":{"schema":"SCOTT","selected":["SCOTT.DEPT"]}})");
    importJob.write(R"({"kind":"import","format":1,"mode":"TABLE","jobName":"DEPT_IN",
        "files":{"directory":"DATA_PUMP_DIR","names":"dept_follow.dmp","writeLog":false},
        "content":{"type":"ALL","tableExists":"SKIP"},
        "parameters":{"remaps":["REMAP_SCHEMA:SCOTT->PUMP_ADMIN"]},
        "tables":{"selected":["SCOTT.DEPT"]}})");
    exportJob.close();
    importJob.close();

    Result r = run(QStringList{"run", exportJob.fileName(), "--wait"} + on("scott", database), seams);
    QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
    // The first line is the job name and the last is the final state.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QString("DEPT_OUT"));
    QCOMPARE(lines.last(), QString("State: COMPLETED, 100% done"));
    // The job's messages, one a line.
    QVERIFY2(lines.contains(QRegularExpression("^\\. \\. exported \"SCOTT\"\\.\"DEPT\" +[0-9.]+ KB +4 rows$")),
             qPrintable(r.out));
    QVERIFY2(lines.contains(QRegularExpression("^Job \"SCOTT\"\\.\"DEPT_OUT\" successfully completed at [0-9:]+$")),
             qPrintable(r.out));
    QStringList states = lines.filter(QRegularExpression("^State: "));
    // A job done within the submission gives one state line and no wait. The ten-second job is
    // first seen EXECUTING and shows more than two states.
    if (jobSeconds == 0) {
        QCOMPARE(states, QStringList{"State: COMPLETED, 100% done"});
        QCOMPARE(waits, 0);
    } else {
        QVERIFY2(states.first().startsWith("State: EXECUTING"), qPrintable(r.out));
        QVERIFY(states.size() > 2);
        QCOMPARE(waits, 5); // a status read every 2 seconds (the default) through the job's 10 seconds
    }
    QCOMPARE(r.err, QString());
    // The job history keeps the job with its end, as the tool saw it.
    const history::HistoryEntry kept = history::JobHistory().entries().constFirst();
    QCOMPARE(kept.jobName, QString("DEPT_OUT"));
    QCOMPARE(kept.user + '@' + kept.database, "scott@" + database);
    QCOMPARE(kept.operation + ' ' + kept.mode + ' ' + kept.source, QString("EXPORT TABLE tessaro-job"));
    // The history keeps the job file's absolute path.
    QCOMPARE(kept.templatePath, QFileInfo(exportJob.fileName()).absoluteFilePath());
    QCOMPARE(kept.finalState, QString("COMPLETED"));
    QCOMPARE(kept.rows, qint64(4));
    QVERIFY(kept.bytes > 0);
    QVERIFY(kept.messages.contains("successfully completed"));
    QVERIFY(exportJob.open(QIODevice::ReadOnly));
    // The kept choices must read back as the same export choices as the job file.
    QCOMPARE(exportwiz::fromJson(kept.choices.toUtf8()), exportwiz::fromJson(exportJob.readAll()));
    exportJob.close();

    // The import runs as pump_admin with its own interval of half a second.
    r = run(QStringList{"run", importJob.fileName(), "--wait", "--interval", "0.5"} + on("pump_admin", database),
            seams);
    QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).last(), QString("State: COMPLETED, 100% done"));
    const QStringList source = sandboxtest::rows(system, "select * from scott.dept order by deptno");
    QVERIFY(!source.isEmpty());
    QCOMPARE(sandboxtest::rows(system, "select * from pump_admin.dept order by deptno"), source);
    // Nothing of either job is left attached or behind.
    QCOMPARE(sandboxtest::rows(system, "select job_name from dba_datapump_jobs where job_name like 'DEPT_%'"),
             QStringList());
    // The copied table and the dump are removed so that the next row's export and import start as
    // this one did.
    db::Script(system, "drop table pump_admin.dept;").execute();
    QVERIFY(QFile::remove(hostFile(system, database, "dept_follow.dmp")));
}

// %1 in a message stands for the job file's path and is replaced in runRefusals.
void tst_JobTool::runRefusals_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // %1 takes extra members for the job object, appended after schemas with their leading comma.
    const QByteArray schemaJob = R"({"kind":"export","format":1,"mode":"SCHEMA","jobName":"REFUSED",
        "files":{"directory":"DATA_PUMP_DIR","names":"refused.dmp","writeLog":false},
        "content":{"choices":["ALL","DATA_ONLY","METADATA_ONLY"],"type":"ALL"},
        "schemas":{"selected":["SCOTT"]}%1})";
    // The JSON is ASCII, so the Latin-1 conversions keep it unchanged.
    const auto job = [&](const char *more) { return QString::fromLatin1(schemaJob).arg(more).toLatin1(); };
    const QByteArray encrypted = job(R"(,"encryption":{"enabled":true,"content":"ALL","mode":"PASSWORD"})");
    // The running job's master table has its name: the wizard's first page refuses it already.
    QTest::newRow("job name in use") << job("") << QStringList{"--job-name", "busy"} << 1
                                     << "tessaro-job: %1: Export job name is already used by another schema object.";
    // A name of one space counts as not given.
    QTest::newRow("empty job name, as the wizard's first page refuses it")
        << job("") << QStringList{"--job-name", " "} << 1 << "tessaro-job: %1: Export job name is not specified.";
    QTest::newRow("directory that is not there")
        << job("").replace("DATA_PUMP_DIR", "NO_SUCH_DIR") << QStringList() << 1
        << "tessaro-job: %1: Database directory specified does not exist.";
    // A job that encrypts with a password but names no variable for it is a wrong call, status 2.
    QTest::newRow("encryption password needed")
        << encrypted << QStringList() << 2 << "tessaro-job: the job encrypts its dump file set with a password";
    QTest::newRow("encryption password variable not set")
        << encrypted << QStringList{"--encryption-password-env", "TST_NOT_SET"} << 2
        << "tessaro-job: the environment variable TST_NOT_SET named by --encryption-password-env is not set";
    // Relies on a file named sample.txt already being in DATA_PUMP_DIR on the practice server.
    QTest::newRow("pre-flight failure: dump file exists")
        << job("").replace("refused.dmp", "sample.txt") << QStringList() << 1
        << "tessaro-job: pre-flight failure: Dump file DATA_PUMP_DIR:sample.txt: Already exists";
    QTest::newRow("session password variable not set") << job("") << QStringList{"--password-env", "TST_NOT_SET"} << 2
                                                       << "tessaro-job: the environment variable TST_NOT_SET";
    // This lone option is only a marker. runRefusals drops it together with the connection's
    // --password-env pair, and the askPassword seam gives no password.
    QTest::newRow("no terminal to ask on") << job("") << QStringList{"--password-env"} << 2
                                           << "tessaro-job: no password: standard input is not a terminal";
    // Names SYSTEM's variable for a scott logon, so the server refuses the password and the status
    // is 1.
    QTest::newRow("wrong password") << job("") << QStringList{"--password-env", "TST_PASSWORD_SYSTEM"} << 1
                                    << "tessaro-job: ORA-01017";
}

// A run that the wizard or the server would refuse exits 1 with their message and leaves no job; a
// password that cannot be had exits 2 before anything is sent.
void tst_JobTool::runRefusals()
{
    QFETCH(QByteArray, job);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString database = "SANDBOX-12.1";
    const db::SessionPtr scott = sandboxtest::logon("scott", "tiger", database);
    // A ten-minute job duration keeps the busy job executing while the refused run is tried.
    sandbox::DataPumpJobs::setJobSeconds(database, 600);
    const QString busy = m_files.filePath("busy.json");
    QFile file(m_files.filePath("refused.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(job);
    file.close();
    QStringList args = QStringList{"run", file.fileName()} + on("scott", database);
    // args becomes "run", the file, "--connect" and the target, with the connection's
    // --password-env pair dropped.
    if (options.value(0) == "--password-env") {
        args = args.mid(0, 4); // the session password from elsewhere
        if (options.size() == 1)
            options.clear();
    }
    tools::JobToolSeams seams;
    // Every prompt is answered with no password.
    seams.askPassword = [](const QString &) { return std::nullopt; };
    if (options.value(0) == "--job-name" && options.value(1) == "busy") {
        // A job of that name runs already.
        QFile f(busy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // replace changes job in place. The refused file was already written, so only the busy job
        // gets the busy.dmp name.
        f.write(job.replace("refused.dmp", "busy.dmp"));
        f.close();
        // A run without --wait returns while the job keeps executing.
        const Result started = run(QStringList{"run", busy, "--job-name", "busy"} + on("scott", database));
        QVERIFY2(started.code == 0, qPrintable(started.err));
    }
    // The jobs listed before and after must match: a refused run leaves nothing behind.
    const QStringList before = sandboxtest::rows(scott, "select job_name, state from user_datapump_jobs");
    const Result r = run(args + options, seams);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(message.replace("%1", file.fileName())), qPrintable(r.err));
    QCOMPARE(sandboxtest::rows(scott, "select job_name, state from user_datapump_jobs"), before);
    // Only the busy row had a job before the run. That job is killed by its upper-cased name and
    // its dump is removed.
    if (!before.isEmpty()) {
        QCOMPARE(run(QStringList{"kill", "BUSY"} + on("scott", database)).code, 0);
        QFile::remove(hostFile(scott, database, "busy.dmp"));
    }
}

// status, attach-log, stop and kill on a job that is running: what the job monitor shows and does.
void tst_JobTool::controlOfARunningJob_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("descriptionRows"); // the inspectors of the server's layout
    QTest::addColumn<int>("statusRows");
    // With the two headings, a status prints 2 + 21 + 11 = 34 lines on the newer layout and 2 + 13
    // + 10 = 25 on 10.1.
    QTest::newRow("10.2 and later") << "SANDBOX" << 21 << 11;
    QTest::newRow("10.1 layout") << "SANDBOX-10.1" << 13 << 10;
}

void tst_JobTool::controlOfARunningJob()
{
    QFETCH(QString, database);
    QFETCH(int, descriptionRows);
    QFETCH(int, statusRows);
    const db::SessionPtr scott = sandboxtest::logon("scott", "tiger", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 600);
    // The job name "Watched" comes out upper-cased. A run without --wait prints only that name and
    // returns while the job runs on for its 600 seconds.
    Result r = run(QStringList{"run", scottSchemaExport("Watched", "watched", true)} + on("scott", database));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("WATCHED\n"));
    const auto state = [&] { return sandboxtest::rows(scott, "select state from user_datapump_jobs"); };
    QCOMPARE(state(), QStringList{"EXECUTING"});

    // Every row of both inspectors, the owner's job also reached by a DBA naming the owner.
    for (const QStringList &who : {on("scott", database), on("system", database) + QStringList{"--owner", "scott"}}) {
        // The job is named in lower case here and is found all the same.
        r = run(QStringList{"status", "watched"} + who);
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + descriptionRows + statusRows);
        QCOMPARE(lines.at(0), QString("Job description"));
        QCOMPARE(lines.at(1), QString("  Job Name: WATCHED"));
        QCOMPARE(lines.at(6), QString("  Job Owner: SCOTT"));
        QCOMPARE(lines.at(1 + descriptionRows), QString("Job status"));
        QCOMPARE(lines.at(2 + descriptionRows), QString("  Job Name: WATCHED"));
        QVERIFY2(lines.contains("  State: EXECUTING"), qPrintable(r.out));
    }
    // The status calls left no session attached to the job.
    QCOMPARE(sandboxtest::rows(scott, "select attached_sessions from user_datapump_jobs"), QStringList{"0"});

    // Without a variable the password is asked for on the terminal.
    QStringList prompts;
    tools::JobToolSeams terminal;
    terminal.askPassword = [&prompts](const QString &prompt) {
        prompts << prompt;
        return std::optional<QString>("tiger");
    };
    // There is no --password-env, so the password comes from the askPassword seam, asked once with
    // the prompt checked below.
    r = run({"status", "WATCHED", "--connect", "scott@" + database}, terminal);
    QCOMPARE(r.code, 0);
    QCOMPARE(prompts, QStringList{"Password for scott@" + database + ": "});

    // The log as the file holds it.
    r = run(QStringList{"attach-log", "WATCHED"} + on("scott", database));
    QCOMPARE(r.code, 0);
    QFile log(hostFile(scott, database, "watched.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Without --wait, attach-log prints the log file exactly as it stands.
    QCOMPARE(r.out, QString::fromUtf8(log.readAll()));
    QVERIFY2(r.out.startsWith("Starting \"SCOTT\".\"WATCHED\""), qPrintable(r.out));

    r = run(QStringList{"stop", "WATCHED"} + on("scott", database));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("The job \"WATCHED\" has been successfully stopped.\n"));
    // stop leaves the job NOT RUNNING; kill then removes it and its row.
    QCOMPARE(state(), QStringList{"NOT RUNNING"});
    r = run(QStringList{"kill", "WATCHED"} + on("scott", database));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("The job \"WATCHED\" has been successfully removed.\n"));
    QCOMPARE(state(), QStringList());

    // Gone: each command says the server's answer.
    for (const char *command : {"status", "stop", "kill", "attach-log"}) {
        r = run(QStringList{command, "WATCHED"} + on("scott", database));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("tessaro-job: unable to attach to the job SCOTT.WATCHED: ORA-31626"),
                 qPrintable(r.err));
    }
    QFile::remove(hostFile(scott, database, "watched.dmp"));
    log.remove();
}

// attach-log --wait prints the log as it grows, every line once, until the job has ended.
void tst_JobTool::attachLogFollowsTheJob()
{
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr scott = sandboxtest::logon("scott", "tiger", database);
    // A 120-second job followed with a 30-second interval, so several waits pass before the job
    // ends.
    sandbox::DataPumpJobs::setJobSeconds(database, 120);
    sandbox::Clock::set(QDateTime::currentDateTime());
    auto resetClock = qScopeGuard([] { sandbox::Clock::reset(); });
    QCOMPARE(run(QStringList{"run", scottSchemaExport("FOLLOWED", "followed", true)} + on("scott", database)).code, 0);
    QFile log(hostFile(scott, database, "followed.log"));
    // The guard removes the log and the dump when the slot returns, whatever the outcome.
    auto removeFiles = qScopeGuard([&] {
        log.remove();
        QFile::remove(hostFile(scott, database, "followed.dmp"));
    });

    // Each wait moves the practice clock on; the log the job had written at the first one.
    QList<double> waits;
    QByteArray logAtFirstWait;
    tools::JobToolSeams seams;
    seams.wait = [&](double seconds) {
        // The log is read only at the first wait, to show that it was still growing then.
        if (waits.isEmpty() && log.open(QIODevice::ReadOnly)) {
            logAtFirstWait = log.readAll();
            log.close();
        }
        waits << seconds;
        sandbox::Clock::advance(qint64(seconds * 1000));
    };
    const Result r = run(QStringList{"attach-log", "FOLLOWED", "--wait", "--interval", "30"} + on("scott", database),
                         seams);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString whole = QString::fromUtf8(log.readAll());
    log.close();
    // The output equals the whole final log, so no line was printed twice or left out.
    QCOMPARE(r.out, whole);
    QVERIFY2(whole.contains("Job \"SCOTT\".\"FOLLOWED\" successfully completed"), qPrintable(whole));
    QVERIFY2(!logAtFirstWait.isEmpty() && !logAtFirstWait.contains("successfully completed"),
             logAtFirstWait.constData());
    // Each wait asked for exactly the 30 seconds given, and there were at least two waits.
    QVERIFY2(waits.size() >= 2 && waits.count(30.0) == waits.size(), qPrintable(QString::number(waits.size())));
    QCOMPARE(sandboxtest::rows(scott, "select count(*) from user_datapump_jobs where job_name = 'FOLLOWED'"),
             QStringList{"0"});

    // Without --wait there is no --interval.
    const Result wrong = run(QStringList{"attach-log", "FOLLOWED", "--interval", "5"} + on("scott", database));
    // The refusal comes as a wrong call, status 2, even for a job that exists.
    QCOMPARE(wrong.code, 2);
    QVERIFY2(wrong.err.contains("--interval needs --wait"), qPrintable(wrong.err));
}

// The encryption password reaches the export and the import from its variable; the server judges a
// missing or wrong one. An import that finds its table already there completes with an error, which
// is said and still counts as completed.
void tst_JobTool::encryptedDumpRoundTrip()
{
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // A second variable, holding a wrong password for the import.
    qputenv("TST_WRONG_DUMP_PASSWORD", "not the one");
    // Returns the path even when the file could not be opened.
    const auto write = [this](const QString &name, const QByteArray &json) {
        QFile f(m_files.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(json);
        return f.fileName();
    };
    const QString exportJob = write("secret-out.json", R"({"kind":"export","format":1,"mode":"TABLE",
        "jobName":"SECRET_OUT","files":{"directory":"DATA_PUMP_DIR","names":"secret.dmp","writeLog":false},
        "content":{"choices":["ALL","DATA_ONLY","METADATA_ONLY"],"type":"ALL"},
        "encryption":{"enabled":true,"content":"ALL","mode":"PASSWORD"},
        "tables":{"schema":"SCOTT","selected":["SCOTT.EMP"]}})");
    const QByteArray importJson = R"({"kind":"import","format":1,"mode":"TABLE","jobName":"SECRET_IN",
        "files":{"directory":"DATA_PUMP_DIR","names":"secret.dmp","writeLog":false},
        "content":{"type":"ALL","tableExists":"SKIP"%1},
        "parameters":{"remaps":["REMAP_SCHEMA:SCOTT->PUMP_ADMIN"]},"tables":{"selected":["SCOTT.EMP"]}})";
    // asSaved marks the import as needing a password and unmarked does not; the content member
    // fills %1.
    const QString asSaved =
        write("secret-in.json", QString::fromLatin1(importJson).arg(",\"passwordNeeded\":true").toLatin1());
    const QString unmarked = write("secret-in-unmarked.json", QString::fromLatin1(importJson).arg("").toLatin1());
    const QStringList pumpAdmin = on("pump_admin", database);

    // Without a variable the encrypted export is refused as a wrong call.
    Result r = run(QStringList{"run", exportJob, "--wait"} + on("scott", database));
    QVERIFY2(r.code == 2 && r.err.startsWith("tessaro-job: the job encrypts its dump file set with a password"),
             qPrintable(r.err));
    r = run(QStringList{"run", exportJob, "--wait", "--encryption-password-env", "TST_DUMP_PASSWORD"}
            + on("scott", database));
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // The marked import is refused by the tool itself with status 2. The unmarked one reaches the
    // server, which answers ORA-39174, and the status is 1.
    r = run(QStringList{"run", asSaved, "--wait"} + pumpAdmin);
    QVERIFY2(r.code == 2 && r.err.startsWith("tessaro-job: the job decrypts its dump file set with a password"),
             qPrintable(r.err));
    r = run(QStringList{"run", unmarked, "--wait"} + pumpAdmin);
    QVERIFY2(r.code == 1 && r.err.contains("ORA-39174: Encryption password must be supplied."), qPrintable(r.err));
    r = run(QStringList{"run", asSaved, "--wait", "--encryption-password-env", "TST_WRONG_DUMP_PASSWORD"} + pumpAdmin);
    QVERIFY2(r.code == 1 && r.err.contains("ORA-39176: Encryption password is incorrect."), qPrintable(r.err));
    // Neither failed import created a table.
    QCOMPARE(sandboxtest::rows(system, "select table_name from all_tables where owner = 'PUMP_ADMIN'"), QStringList());

    r = run(QStringList{"run", asSaved, "--wait", "--encryption-password-env", "TST_DUMP_PASSWORD"} + pumpAdmin);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString());
    const QStringList source = sandboxtest::rows(system, "select * from scott.emp order by empno");
    QVERIFY(!source.isEmpty());
    QCOMPARE(sandboxtest::rows(system, "select * from pump_admin.emp order by empno"), source);

    // A second import finds the table and skips it with ORA-39151. The run still exits 0 and ends
    // on a state with 1 error, and standard error carries a warning.
    r = run(QStringList{"run", asSaved, "--wait", "--encryption-password-env", "TST_DUMP_PASSWORD"} + pumpAdmin);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.endsWith("State: COMPLETED, 100% done, 1 error\n"), qPrintable(r.out));
    QVERIFY2(r.out.contains("ORA-39151: Table \"PUMP_ADMIN\".\"EMP\" exists."), qPrintable(r.out));
    QCOMPARE(r.err, QString("tessaro-job: warning: the job SECRET_IN completed with 1 error; see its log\n"));
    // The table and the dump are removed for later runs.
    db::Script(system, "drop table pump_admin.emp;").execute();
    QVERIFY(QFile::remove(hostFile(system, database, "secret.dmp")));
}

// A job stopped from another session while run --wait follows it: the run fails saying where the job
// is, and the job waits with its master table to be started again.
void tst_JobTool::runWaitSeesTheJobStopped()
{
    const QString database = "SANDBOX-12.1";
    const db::SessionPtr scott = sandboxtest::logon("scott", "tiger", database);
    // A 60-second job, so it is still running at the first wait.
    sandbox::DataPumpJobs::setJobSeconds(database, 60);
    sandbox::Clock::set(QDateTime::currentDateTime());
    auto resetClock = qScopeGuard([] { sandbox::Clock::reset(); });
    const QString file = scottSchemaExport("STOPPED_ON_THE_WAY", "stopped", false);
    tools::JobToolSeams seams;
    // Code -1 marks that no stop has been issued yet, so the seam stops the job at the first wait
    // only.
    Result stop{-1, {}, {}};
    seams.wait = [&](double seconds) {
        sandbox::Clock::advance(qint64(seconds * 1000));
        if (stop.code == -1)
            stop = run(QStringList{"stop", "STOPPED_ON_THE_WAY"} + on("scott", database));
    };
    const Result r = run(QStringList{"run", file, "--wait"} + on("scott", database), seams);
    // The stop itself succeeded, while the run that was following the job ends with status 1 after
    // printing the job name.
    QCOMPARE(stop.code, 0);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.startsWith("STOPPED_ON_THE_WAY\n"), qPrintable(r.out));
    // The stop detached every session at once (delay 0): the handle is gone, the job waits.
    QVERIFY2(r.err.startsWith("tessaro-job: lost the job STOPPED_ON_THE_WAY (its state now: NOT RUNNING): ORA-31623: "),
             qPrintable(r.out + r.err));
    QCOMPARE(sandboxtest::rows(scott, "select state from user_datapump_jobs"), QStringList{"NOT RUNNING"});
    // kill removes the stopped job and its master table.
    QCOMPARE(run(QStringList{"kill", "STOPPED_ON_THE_WAY"} + on("scott", database)).code, 0);
    QFile::remove(hostFile(scott, database, "stopped.dmp"));
}

QTEST_MAIN(tst_JobTool)
#include "tst_jobtool.moc"
