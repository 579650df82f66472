// tessaro-job: the script, summary and JSON of the example job files, its messages for bad files and
// calls, and the printed scripts running to completion on the practice server.
#include "SandboxTestSupport.h"
#include "db/PlSqlBlock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "tools/JobTool.h"
#include "tools/SqlPlusSplitter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class tst_JobTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void nightlyScript();
    void summaryEndsWithTheScript();
    void json();
    void importScripts_data();
    void importScripts();
    void importSummaryAndJson();
    void errors_data();
    void errors();
    void examplesRunOnThePracticeServer_data();
    void examplesRunOnThePracticeServer();
    void importRunsOnThePracticeServer();
    void importSqlFileOnThePracticeServer();

private:
    struct Result {
        int code;
        QString out, err;
    };
    static Result run(const QStringList &args)
    {
        Result r;
        QTextStream out(&r.out), err(&r.err);
        r.code = tools::runJobTool(args, out, err);
        out.flush();
        err.flush();
        return r;
    }
    static QString example(const QString &name) { return QStringLiteral(TESSARO_SOURCE_DIR "/examples/") + name; }
    static QJsonObject exampleJob(const QString &name)
    {
        QFile f(example(name));
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // The client-side path of a file in DATA_PUMP_DIR of a practice database.
    static QString hostFile(const db::SessionPtr &session, const QString &database, const QString &name)
    {
        const QString folder =
            sandboxtest::rows(session, "select directory_path from all_directories where directory_name = "
                                       "'DATA_PUMP_DIR'")
                .value(0);
        const bool windows = folder.contains('\\');
        const QChar separator = windows ? '\\' : '/';
        return sandbox::SandboxPaths::hostPath(
            database, folder.endsWith(separator) ? folder + name : folder + separator + name, windows);
    }
    // Runs the script tessaro-job prints for the example as SYSTEM, as SQL*Plus would: one block.
    static void runExample(const db::SessionPtr &system, const QString &file)
    {
        const Result r =
            run({"script", example(file), "--user", "system", "--server-version", system->serverVersion(), "--role"});
        QCOMPARE(r.code, 0);
        const auto units = tools::SqlPlusSplitter::split(r.out);
        QCOMPARE(int(units.size()), 1);
        db::PlSqlBlock(system, units.front().text).execute();
    }
    QTemporaryDir m_files;
};

void tst_JobTool::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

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

void tst_JobTool::json()
{
    const Result r =
        run({"script", example("export-table.json"), "--user", "scott", "--server-version", "10.1.0.5.0", "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.keys(), (QStringList{"binds", "create", "define", "script", "summary"}));
    QCOMPARE(o.value("binds").toObject(),
             (QJsonObject{{"schemaList", "IN ('SCOTT')"}, {"tabList", "IN ('DEPT','EMP')"}}));
    QCOMPARE(o.value("create").toArray().last().toString(), QString("END;"));
    QCOMPARE(o.value("define").toArray().at(3).toString(), QString("  hd := :handle;"));
    QCOMPARE(o.value("script").toArray().last().toString(), QString("/"));
}

void tst_JobTool::importScripts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("lines");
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
    const Result json =
        run({"script", example("import-network.json"), "--user", "scott", "--server-version", "10.1.0.5.0", "--json"});
    QCOMPARE(json.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(o.keys(), (QStringList{"binds", "create", "define", "script", "summary"}));
    QCOMPARE(o.value("binds").toObject(),
             (QJsonObject{{"schemaList", "IN ('SCOTT')"}, {"tabList", "IN ('EMP','DEPT')"}}));
    QCOMPARE(o.value("create").toArray().at(4).toString(), QString("  :outHandle := hd; "));
    QCOMPARE(o.value("define").toArray().at(9).toString(),
             QString("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList);"));
    QCOMPARE(o.value("summary").toArray().first().toString(), QString("Summary for Import Job SCOTT.EMP_FROM_PROD"));
}

void tst_JobTool::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file"); // written to the file named "job.json" when not empty
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QStringList v = {"--user", "scott", "--server-version", "11.2.0.1.0"};
    QTest::newRow("no command") << QStringList() << QByteArray() << 2
                                << "tessaro-job: the first argument must be \"script\"";
    QTest::newRow("no file") << QStringList{"script"} + v << QByteArray() << 2 << "tessaro-job: no job file given";
    QTest::newRow("no user") << QStringList{"script", "job.json", "--server-version", "11.2.0.1.0"} << QByteArray() << 2
                             << "tessaro-job: --user NAME is required";
    QTest::newRow("unsupported version") << QStringList{"script", "job.json",         "--user",
                                                        "x",      "--server-version", "9.2.0.8"}
                                         << QByteArray() << 2
                                         << "tessaro-job: --server-version must be a version from 10.1 to 12.1";
    QTest::newRow("both outputs") << QStringList{"script", "job.json", "--summary", "--json"} + v << QByteArray() << 2
                                  << "tessaro-job: --summary and --json cannot be combined";
    QTest::newRow("missing file") << QStringList{"script", "nowhere.json"} + v << QByteArray() << 1
                                  << "tessaro-job: cannot read nowhere.json";
    QTest::newRow("unknown key") << QStringList{"script", "job.json"} + v
                                 << QByteArray(R"({"kind":"export","format":1,"colour":"red"})") << 1
                                 << "tessaro-job: job.json: colour: is not a known key";
    QTest::newRow("wrong type") << QStringList{"script", "job.json"} + v
                                << QByteArray(R"({"kind":"export","format":1,"files":{"size":"big"}})") << 1
                                << "tessaro-job: job.json: files.size: must be a whole number from 0 to 99999999999999";
    QTest::newRow("import with a password")
        << QStringList{"script", "job.json"} + v
        << QByteArray(R"({"kind":"import","format":1,"content":{"password":"secret"}})") << 1
        << "tessaro-job: job.json: content.password: is not kept in job files; it is asked for when needed";
    QTest::newRow("import with an export key")
        << QStringList{"script", "job.json"} + v
        << QByteArray(R"({"kind":"import","format":1,"compression":{"mode":"ALL"}})") << 1
        << "tessaro-job: job.json: compression: is not a known key";
}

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
    QCOMPARE(sandboxtest::rows(system, "select state from dba_datapump_jobs where job_name = :j", "j=" + jobName),
             QStringList());
    // The log and the dump files are in the directory's folder on the server.
    const auto hostFile = [&](const QString &name) { return tst_JobTool::hostFile(system, database, name); };
    const QJsonObject files = exampleJob(file).value("files").toObject();
    QFile dump(hostFile(files.value("names").toString()));
    QVERIFY2(dump.exists(), qPrintable(dump.fileName()));
    QVERIFY(dump.remove());
    if (files.value("writeLog").toBool(true)) {
        QFile log(hostFile(files.value("logFile").toString()));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("successfully completed"), text.constData());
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
    if (QTest::currentTestFailed())
        return;
    const QString tablesOf = "select table_name from all_tables where owner = :o order by 1";
    const QStringList tables = sandboxtest::rows(system, tablesOf, "o=HR");
    QVERIFY(!tables.isEmpty());
    QCOMPARE(sandboxtest::rows(system, tablesOf, "o=HR_TEST"), tables);
    for (const QString &table : tables) {
        QStringList source = sandboxtest::rows(system, "select * from HR." + table);
        QStringList copy = sandboxtest::rows(system, "select * from HR_TEST." + table);
        source.sort();
        copy.sort();
        QCOMPARE(copy, source);
    }
    const QString tablespacesOf = "select distinct tablespace_name from all_tables where owner = :o";
    QCOMPARE(sandboxtest::rows(system, tablespacesOf, "o=HR"), QStringList{"USERS"});
    QCOMPARE(sandboxtest::rows(system, tablespacesOf, "o=HR_TEST"), QStringList{"APPDATA"});
    QFile log(hostFile(system, database, "hr_to_test.log"));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("successfully completed"), text.constData());
    log.close();
    log.remove();
    QVERIFY(QFile::remove(hostFile(system, database, "hr.dmp")));
}

void tst_JobTool::importSqlFileOnThePracticeServer()
{
    const QString database = "SANDBOX-11.2";
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // The FULL_WEEKLY export writes full_weekly.dmp; the SQL_FILE job writes its DDL and creates nothing.
    runExample(system, "export-full.json");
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
    QVERIFY(QFile::remove(hostFile(system, database, "full_weekly.log")));
}

QTEST_MAIN(tst_JobTool)
#include "tst_jobtool.moc"
