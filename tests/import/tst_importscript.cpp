// The import job's blocks, binds, stand-alone script and summary, compared line by line.
#include "import/ImportScript.h"

#include <QtTest>

using namespace importwiz;

class tst_ImportScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaDumpImport();
    void openCall_data();
    void openCall();
    void definition_data();
    void definition();
    void oldServerBinds_data();
    void oldServerBinds();
    void password();
    void summary_data();
    void summary();
    void preflightJob_data();
    void preflightJob();
};

namespace {

SessionFacts facts(const QString &version, const QString &user = "scott")
{
    return {user, version, false};
}

const QString dumpFileCall = "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => '%1', directory => %2, filetype => "
                             "DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ";
const QString logFileCall = "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => '%1', directory => %2, filetype => "
                            "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ";

QString setParameter(const QString &name, const QString &value)
{
    return QStringLiteral("  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => '%1', value => %2 );").arg(name, value);
}

// A schema import of HR and SCOTT from two dump files, with remaps, transforms and REPLACE.
ImportChoices schemaChoices()
{
    ImportChoices c;
    c.mode = ImportMode::Schema;
    c.jobName = "imp_hr";
    c.degree = 4;
    c.files.directory = "dp";
    c.files.fileNames = "dir1:a.dmp, b.dmp";
    c.files.logFile = "imp.log";
    c.schemas.selected = {"HR", "SCOTT"};
    c.contentChoices = contentChoicesFor(c.mode);
    c.content = "ALL";
    c.tableExists = "REPLACE";
    c.skipUnusableIndexes = true;
    c.reuseDatafiles = true; // set while the full mode was chosen: written for the full mode only
    AddRemap(c.remaps, {"REMAP_SCHEMA", "hr", "hr_test", "table"});
    AddRemap(c.remaps, {"REMAP_TABLESPACE", "users", "o'brien", ""});
    TransformInput segment{"SEGMENT_ATTRIBUTES"};
    segment.yesNo = "No";
    AddTransform(c.transforms, segment);
    TransformInput pct{"PCTSPACE"};
    pct.percentage = 50;
    pct.objectType = "table";
    AddTransform(c.transforms, pct);
    return c;
}

// The definition block's lines between the handle assignment and START_JOB.
QStringList body(const ImportScript &s)
{
    return s.define.mid(4, s.define.size() - 6);
}

} // namespace

void tst_ImportScript::schemaDumpImport()
{
    const ImportScript s = BuildJobScript(schemaChoices(), facts("11.2."));
    const QString open = "  hd := DBMS_DATAPUMP.OPEN(operation => 'IMPORT',job_mode => 'SCHEMA',remote_link => "
                         "NULL,job_name => 'IMP_HR',version => 'COMPATIBLE');";
    QCOMPARE(s.create, (QStringList{"DECLARE", "  hd  NUMBER;", "BEGIN", open, "  :outHandle := hd; ", "END;"}));
    const QStringList settings = {
        dumpFileCall.arg("a.dmp", "'DIR1'"),
        dumpFileCall.arg("b.dmp", "'DP'"),
        logFileCall.arg("imp.log", "'DP'"),
        setParameter("SKIP_UNUSABLE_INDEXES", "1"),
        "  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => 4 );",
        " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_SCHEMA', old_value => 'HR', value => 'HR_TEST', "
        "object_type => 'TABLE' ); ",
        " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_TABLESPACE', old_value => 'USERS', value => "
        "'O''BRIEN' ); ",
        setParameter("TABLE_EXISTS_ACTION", "'REPLACE'"),
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'SEGMENT_ATTRIBUTES', value => 0 );",
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'PCTSPACE', value => 50, object_type => 'table' );"};
    QCOMPARE(s.define, (QStringList({"DECLARE", "  hd  NUMBER;", "BEGIN", "  hd := :handle;"}) + settings
                        + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => "
                                      ":schemaList );",
                                      "  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;"}));
    QCOMPARE(s.defineShown, s.define);
    QCOMPARE(s.binds, (QMap<QString, QString>{{"schemaList", "'HR','SCOTT'"}}));
    QCOMPARE(s.script, (QStringList({"DECLARE", "  hd  NUMBER;", "BEGIN", open}) + settings
                        + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value "
                                      "=> '''HR'',''SCOTT''' );",
                                      "  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;", "/"}));
}

void tst_ImportScript::openCall_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QString>("open");
    const QString head = "  hd := DBMS_DATAPUMP.OPEN(operation => ";
    ImportChoices c;
    c.jobName = "full_imp";
    QTest::newRow("full") << c
                          << head
                                 + "'IMPORT',job_mode => 'FULL',remote_link => NULL,job_name => 'FULL_IMP',version "
                                   "=> 'COMPATIBLE' );";
    // A name typed as "null" is a name: only an absent value is written as the bare NULL.
    c.jobName = "null";
    c.files.networkLink = "Null";
    QTest::newRow("job and link named null")
        << c
        << head + "'IMPORT',job_mode => 'FULL',remote_link => 'Null',job_name => 'NULL',version => 'COMPATIBLE' );";
    c.files.networkLink.clear();
    c.jobName = "  ";
    c.objectVersion = "10.2.0";
    c.mode = ImportMode::Tablespace;
    QTest::newRow("no job name") << c
                                 << head
                                        + "'IMPORT',job_mode => 'TABLESPACE',remote_link => NULL,job_name => "
                                          "NULL,version => '10.2.0');";
    c.jobName = "ddl";
    c.mode = ImportMode::Table;
    c.sqlFile = "ddl.sql";
    QTest::newRow("sql file") << c
                              << head
                                     + "'SQL_FILE',job_mode => 'TABLE',remote_link => NULL,job_name => 'DDL',version "
                                       "=> '10.2.0');";
    c.sqlFile.clear();
    c.mode = ImportMode::Transportable;
    c.sourceType = networkSource;
    c.files.networkLink = " src'link ";
    QTest::newRow("link trimmed, quote doubled")
        << c
        << head
               + "'IMPORT',job_mode => 'TRANSPORTABLE',remote_link => 'src''link',job_name => 'DDL',version => "
                 "'10.2.0');";
}

void tst_ImportScript::openCall()
{
    QFETCH(ImportChoices, choices);
    QFETCH(QString, open);
    const ImportScript s = BuildJobScript(choices, facts("11.2."));
    QCOMPARE(s.create.at(3), open);
    QCOMPARE(s.script.at(3), open);
}

void tst_ImportScript::definition_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QStringList>("scriptBody");

    // SQL_FILE: files, remaps, transforms, the 11g options and the mode filters stay; what loads rows
    // (reuse, skip indexes, parallel, content, table exists, data filters) is left out.
    ImportChoices sql = schemaChoices();
    sql.mode = ImportMode::Full;
    sql.sqlFile = " ddl:out.sql ";
    sql.content = "DATA_ONLY";
    sql.files.writeLog = false;
    sql.remaps = {sql.remaps.first()};
    sql.transforms = {sql.transforms.first()};
    sql.partitionOptions = "MERGE";
    sql.dataFilters.selected = {wizard::DataFilterRow{"SAMPLE"}};
    const QStringList sqlBody = {
        dumpFileCall.arg("a.dmp", "'DIR1'"),
        dumpFileCall.arg("b.dmp", "'DP'"),
        "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'out.sql', directory => 'DDL', filetype => "
        "DBMS_DATAPUMP.KU$_FILE_TYPE_SQL_FILE  ); ",
        " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_SCHEMA', old_value => 'HR', value => 'HR_TEST', "
        "object_type => 'TABLE' ); ",
        setParameter("PARTITION_OPTIONS", "'MERGE'"),
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'SEGMENT_ATTRIBUTES', value => 0 );"};
    QTest::newRow("sql file") << sql << "11.2." << sqlBody << sqlBody;

    // The same choices importing: every line of the full mode, in order.
    ImportChoices full = sql;
    full.sqlFile.clear();
    full.files.writeLog = true;
    full.files.logFile = "logs:imp.log";
    const QStringList fullBody = {
        dumpFileCall.arg("a.dmp", "'DIR1'"),
        dumpFileCall.arg("b.dmp", "'DP'"),
        logFileCall.arg("imp.log", "'LOGS'"),
        setParameter("REUSE_DATAFILES", "1"),
        setParameter("SKIP_UNUSABLE_INDEXES", "1"),
        "  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => 4 );",
        setParameter("INCLUDE_METADATA", "0"),
        " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => 'REMAP_SCHEMA', old_value => 'HR', value => 'HR_TEST', "
        "object_type => 'TABLE' ); ",
        setParameter("TABLE_EXISTS_ACTION", "'REPLACE'"),
        setParameter("PARTITION_OPTIONS", "'MERGE'"),
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'SEGMENT_ATTRIBUTES', value => 0 );",
        "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SAMPLE', value => 30, schema_name => NULL, table_name => "
        "NULL );"};
    QTest::newRow("full") << full << "11.2." << fullBody << fullBody;

    // Before 11g the 11g options are not written; METADATA_ONLY filters the rows out.
    ImportChoices old = full;
    old.content = "METADATA_ONLY";
    old.skipConstraintErrors = true;
    old.reuseDatafiles = false;
    old.skipUnusableIndexes = false;
    old.degree = 1;
    old.remaps.clear();
    old.transforms.clear();
    old.dataFilters.selected.clear();
    old.files.fileNames = "x.dmp";
    old.files.directory.clear();
    old.files.logFile = "imp.log";
    const QStringList oldBody = {dumpFileCall.arg("x.dmp", "NULL"),
                                 logFileCall.arg("imp.log", "NULL"),
                                 setParameter("REUSE_DATAFILES", "0"),
                                 setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                                 "  DBMS_DATAPUMP.DATA_FILTER ( handle => hd, name => 'INCLUDE_ROWS', value => 0 );",
                                 setParameter("TABLE_EXISTS_ACTION", "'REPLACE'")};
    QTest::newRow("10.2, no directory") << old << "10.2." << oldBody << oldBody;

    // A transportable import from dump files: its data files, quotes doubled; no row settings.
    ImportChoices tts;
    tts.mode = ImportMode::Transportable;
    tts.files.directory = "dp";
    tts.files.fileNames = "tts.dmp";
    tts.files.writeLog = false;
    tts.content = "ALL";
    tts.tableExists = "SKIP";
    tts.degree = 3;
    tts.datafiles = {"/u01/oradata/arch01.dbf", "/u01/o'brien.dbf"};
    tts.transportable.selected = {"ARCHIVE"};
    const QStringList ttsBody = {
        dumpFileCall.arg("tts.dmp", "'DP'"),
        setParameter("TABLESPACE_DATAFILE", "'/u01/oradata/arch01.dbf'"),
        setParameter("TABLESPACE_DATAFILE", "'/u01/o''brien.dbf'"),
    };
    QTest::newRow("transportable from files") << tts << "11.2." << ttsBody << ttsBody;

    // Over a link: no dump files, the dependency check and the tablespace list, then the data files.
    ImportChoices ttsLink = tts;
    ttsLink.sourceType = networkSource;
    ttsLink.files.networkLink = "SRC";
    ttsLink.transportCheck = false;
    ttsLink.flashback = true;
    ttsLink.estimate = "Yes";
    ttsLink.transportable.selected = {"ARCHIVE", "HIST"};
    ttsLink.datafiles = {"/u01/oradata/arch01.dbf"};
    const QStringList ttsLinkHead = {setParameter("TTS_FULL_CHECK", "0")};
    const QString dataFile = setParameter("TABLESPACE_DATAFILE", "'/u01/oradata/arch01.dbf'");
    QTest::newRow("transportable over a link")
        << ttsLink << "11.2."
        << ttsLinkHead
               + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => "
                             ":transList );",
                             dataFile}
        << ttsLinkHead
               + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => "
                             "'''ARCHIVE'',''HIST''' );",
                             dataFile};

    // A network table import with flashback by SCN, an estimate and both kinds of filter.
    ImportChoices net;
    net.mode = ImportMode::Table;
    net.sourceType = networkSource;
    net.files.networkLink = "src.world";
    net.files.writeLog = false;
    net.content = "ALL";
    net.tableExists = "TRUNCATE";
    net.tables.selected = {"HR.EMPLOYEES", "HR.JOBS"};
    net.flashback = true;
    net.flashbackScn = 4711;
    net.estimate = "Yes";
    net.estimateType = "STATISTICS";
    net.metadataFilters.selected = {{"INDEX", wizard::nameExpressionKind, "LIKE 'EMP%'", "Y"}};
    wizard::DataFilterRow rows{"SUBQUERY"};
    rows.subquery = "WHERE salary > 1000";
    rows.schema = "HR";
    rows.table = "EMPLOYEES";
    net.dataFilters.selected = {rows};
    const QStringList netHead = {setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                                 setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
                                 setParameter("FLASHBACK_SCN", "4711"), setParameter("ESTIMATE", "'STATISTICS'")};
    const QStringList netTail = {
        "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_EXPR', value => 'LIKE ''EMP%''', object_path "
        "=> 'INDEX');",
        "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SUBQUERY', value => 'WHERE salary > 1000', schema_name => "
        "'HR', table_name => 'EMPLOYEES' );"};
    QTest::newRow("network table import")
        << net << "12.1."
        << netHead
               + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => "
                             ":schemaList);",
                             "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_LIST', value => :tabList );"}
               + netTail
        << netHead
               + QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => "
                             "'''HR''');",
                             "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_LIST', value => "
                             "'''EMPLOYEES'',''JOBS''' );"}
               + netTail;

    // Flashback by time; the estimate and flashback need the link, so without one neither is written.
    ImportChoices byTime = net;
    byTime.flashbackKind = "FLASHBACK_TIME";
    byTime.flashbackTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    byTime.metadataFilters.selected.clear();
    byTime.dataFilters.selected.clear();
    byTime.mode = ImportMode::Full;
    const QStringList timeBody = {
        setParameter("REUSE_DATAFILES", "0"), setParameter("SKIP_UNUSABLE_INDEXES", "0"),
        setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
        setParameter("FLASHBACK_TIME", "'to_timestamp( ''04-03-2026 05:06:07'' , ''DD-MM-YYYY HH24:MI:SS'' )'"),
        setParameter("ESTIMATE", "'STATISTICS'")};
    QTest::newRow("flashback time") << byTime << "11.1." << timeBody << timeBody;
    ImportChoices noLink = byTime;
    noLink.sourceType = dumpFilesSource;
    noLink.files.networkLink.clear();
    noLink.files.fileNames = "x.dmp";
    const QStringList noLinkBody = {dumpFileCall.arg("x.dmp", "NULL"), setParameter("REUSE_DATAFILES", "0"),
                                    setParameter("SKIP_UNUSABLE_INDEXES", "0"),
                                    setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'")};
    QTest::newRow("flashback without a link") << noLink << "11.1." << noLinkBody << noLinkBody;

    // A sequential device is named whole.
    ImportChoices device = noLink;
    device.files.fileType = wizard::sequentialDeviceType;
    device.files.fileNames = " /dev/nst0 ";
    device.mode = ImportMode::Tablespace;
    device.tablespaces.selected = {"USERS"};
    QTest::newRow("sequential device")
        << device << "10.2."
        << QStringList{"  DBMS_DATAPUMP.ADD_DEVICE( handle => hd, devicename => '/dev/nst0' );",
                       setParameter("SKIP_UNUSABLE_INDEXES", "0"), setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => :tbsList );"}
        << QStringList{"  DBMS_DATAPUMP.ADD_DEVICE( handle => hd, devicename => '/dev/nst0' );",
                       setParameter("SKIP_UNUSABLE_INDEXES", "0"), setParameter("TABLE_EXISTS_ACTION", "'TRUNCATE'"),
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => '''USERS''' "
                       ");"};
}

void tst_ImportScript::definition()
{
    QFETCH(ImportChoices, choices);
    QFETCH(QString, version);
    QFETCH(QStringList, body);
    QFETCH(QStringList, scriptBody);
    const ImportScript s = BuildJobScript(choices, facts(version));
    QCOMPARE(::body(s), body);
    QCOMPARE(s.define.mid(0, 4), (QStringList{"DECLARE", "  hd  NUMBER;", "BEGIN", "  hd := :handle;"}));
    QCOMPARE(s.define.mid(s.define.size() - 2), (QStringList{"  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;"}));
    QCOMPARE(s.script.mid(4, s.script.size() - 7), scriptBody);
    QCOMPARE(s.script.mid(s.script.size() - 3), (QStringList{"  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;", "/"}));
}

void tst_ImportScript::oldServerBinds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QMap<QString, QString>>("binds");
    QTest::addColumn<QStringList>("scriptFilters");
    using B = QMap<QString, QString>;
    QTest::newRow("schema")
        << int(ImportMode::Schema)
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList );"}
        << B{{"schemaList", "IN ('HR','O''NEIL')"}}
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => 'IN "
                       "(''HR'',''O''''NEIL'')' );"};
    QTest::newRow("table")
        << int(ImportMode::Table)
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList);",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'INCLUDE_NAME_EXPR', value => :tabList "
                       ");"}
        << B{{"schemaList", "IN ('HR')"}, {"tabList", "IN ('EMP','O''DEPT')"}}
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => 'IN "
                       "(''HR'')');",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'INCLUDE_NAME_EXPR', value => 'IN "
                       "(''EMP'',''O''''DEPT'')' );"};
    QTest::newRow("tablespace, none selected")
        << int(ImportMode::Tablespace)
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_EXPR', value => :tbsList );"}
        << B{{"tbsList", "IN ()"}}
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_EXPR', value => 'IN ()' );"};
    QTest::newRow("transportable over a link")
        << int(ImportMode::Transportable)
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_EXPR', value => :transList "
                       ");"}
        << B{{"transList", "IN ('ARCHIVE')"}}
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_EXPR', value => 'IN "
                       "(''ARCHIVE'')' );"};
}

void tst_ImportScript::oldServerBinds()
{
    QFETCH(int, mode);
    QFETCH(QStringList, filters);
    using B = QMap<QString, QString>;
    QFETCH(B, binds);
    QFETCH(QStringList, scriptFilters);
    ImportChoices c;
    c.mode = ImportMode(mode);
    c.sourceType = networkSource;
    c.files.networkLink = "SRC";
    c.files.writeLog = false;
    c.schemas.selected = {"HR", "O'NEIL"};
    c.tables.selected = {"HR.EMP", "HR.O'DEPT"};
    c.transportable.selected = {"ARCHIVE"};
    const ImportScript s = BuildJobScript(c, facts("10.1."));
    QCOMPARE(s.binds, binds);
    QCOMPARE(s.define.mid(s.define.size() - 2 - filters.size(), filters.size()), filters);
    QCOMPARE(s.script.mid(s.script.size() - 3 - scriptFilters.size(), scriptFilters.size()), scriptFilters);
}

void tst_ImportScript::password()
{
    ImportChoices c;
    c.jobName = "J";
    c.files.fileNames = "enc.dmp";
    c.files.writeLog = false;
    c.content = "ALL";
    c.tableExists = "SKIP";
    c.skipConstraintErrors = true;
    c.password = " pa'ss ";
    const QString head = setParameter("DATA_OPTIONS", "dbms_datapump.KU$_DATAOPT_SKIP_CONST_ERR");
    const ImportScript s = BuildJobScript(c, facts("11.2."));
    const auto around = [&](const QStringList &lines, const QString &line) {
        const qsizetype at = lines.indexOf(head);
        return at < 0 ? QStringList() : lines.mid(at, 2 + (line.isEmpty() ? 0 : 1));
    };
    QCOMPARE(around(s.define, {}), (QStringList{head, setParameter("ENCRYPTION_PASSWORD", "'pa''ss'")}));
    QCOMPARE(around(s.defineShown, {}), (QStringList{head, setParameter("ENCRYPTION_PASSWORD", "'********'")}));
    QCOMPARE(around(s.script, "prompt"),
             (QStringList{head, "  -- SQL*Plus asks for the encryption password when this script runs.",
                          setParameter("ENCRYPTION_PASSWORD", "'&ENCRYPTION_PASSWORD'")}));
    const QStringList summary = BuildSummary(c, facts("11.2."), s);
    QVERIFY(summary.contains("Encryption password is specified."));
    QVERIFY(summary.contains(setParameter("ENCRYPTION_PASSWORD", "'********'")));
    QVERIFY(!summary.join('\n').contains("pa'ss"));
    QVERIFY(!summary.join('\n').contains("&ENCRYPTION_PASSWORD"));
    // Before 11g neither the option nor the password is written, nor named in the summary.
    const ImportScript old = BuildJobScript(c, facts("10.2."));
    QVERIFY(!old.define.join('\n').contains("ENCRYPTION_PASSWORD"));
    QVERIFY(!old.define.join('\n').contains("DATA_OPTIONS"));
    QVERIFY(!BuildSummary(c, facts("10.2."), old).contains("Encryption password is specified."));
    // A job read from a job file of a job with a password: the saved script still asks for it, as the
    // wizard's own script of the same job does.
    ImportChoices fromFile = c;
    fromFile.password.clear();
    fromFile.passwordNeeded = true;
    QCOMPARE(BuildJobScript(fromFile, facts("11.2.")).script, s.script);
}

void tst_ImportScript::summary_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("report");

    const QStringList remapSection = {
        "", "Remapping Settings", "----------", "REMAP_SCHEMA:HR->HR_TEST(TABLE)", "REMAP_TABLESPACE:USERS->O'BRIEN",
        ""};
    const QStringList transformSection = {
        "", "Metadata Transform", "----------", "SEGMENT_ATTRIBUTES:No", "PCTSPACE:50(TABLE)", ""};
    QTest::newRow("schema from dump files") << schemaChoices() << "11.2."
                                            << QStringList{"Summary for Import Job SCOTT.IMP_HR",
                                                           "",
                                                           "",
                                                           "Schema List To Import: ",
                                                           "----------",
                                                           "HR, SCOTT",
                                                           "Job Mode - SCHEMA",
                                                           "Parallel Degree - 4",
                                                           "Version Of Objects To Import - COMPATIBLE",
                                                           "Default Directory - dp",
                                                           "Import Source - Dump Files Set",
                                                           "File Type - Dump File",
                                                           "Dump Files  - dir1:a.dmp, b.dmp",
                                                           "Log File - imp.log",
                                                           "Content Type - ALL",
                                                           "Table Exists Action - REPLACE",
                                                           "Skip Unusable Indexes - ON"}
                                                   + remapSection + transformSection + QStringList{"", ""};

    ImportChoices net;
    net.mode = ImportMode::Full;
    net.jobName = "net";
    net.sourceType = networkSource;
    net.files.networkLink = "src.world";
    net.files.directory = "DP";
    net.files.logFile = "net.log";
    net.content = "DATA_ONLY";
    net.tableExists = "APPEND";
    net.reuseDatafiles = true;
    net.flashback = true;
    net.flashbackKind = "FLASHBACK_TIME";
    net.flashbackTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    net.estimate = "Yes";
    net.skipConstraintErrors = true;
    net.partitionOptions = "DEPARTITION";
    net.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP, DEPT", "Y"}};
    wizard::DataFilterRow all{"SAMPLE"};
    all.samplePercent = 10;
    wizard::DataFilterRow one{"INCLUDE_ROWS"};
    one.includeRows = "No";
    one.schema = "HR";
    one.table = "JOBS";
    wizard::DataFilterRow tableOnly{"PARTITION_EXPR"};
    tableOnly.partitions = "P1";
    tableOnly.table = "SALES";
    net.dataFilters.selected = {all, one, tableOnly};
    QTest::newRow("full network import with filters")
        << net << "12.1."
        << QStringList{"Summary for Import Job SCOTT.NET",
                       "",
                       "",
                       "Full dump file will be imported.",
                       "Job Mode - FULL",
                       "Flashback Import - Yes , Mode - FLASHBACK_TIME, Value = 2026-03-04 05:06:07",
                       "Version Of Objects To Import - COMPATIBLE",
                       "Default Directory - DP",
                       "Import Source - Network Import",
                       "Network Import Mode ENABLED through the database link - src.world",
                       "Log File - net.log",
                       "Content Type - DATA_ONLY",
                       "Table Exists Action - APPEND",
                       "Skip Table Constraint Error option is enabled.",
                       "Partition options - DEPARTITION",
                       "Reuse Datafiles - ON",
                       "Estimate Mode ENABLED, Estimate type used - BLOCKS",
                       "",
                       "Metadata Filters",
                       "Mode - INCLUDE",
                       "----------",
                       " Object Type - TABLE, Filter Type - Name List, Expression Used - EMP, DEPT",
                       "",
                       "",
                       "Table Data Filters",
                       "----------",
                       " Filter Name - SAMPLE, Apply Filter To -  All Tables In Job  10",
                       " Filter Name - INCLUDE_ROWS, Apply Filter To - HR.JOBS No",
                       " Filter Name - PARTITION_EXPR, Apply Filter To - .SALES P1",
                       ""};

    ImportChoices tts;
    tts.mode = ImportMode::Transportable;
    tts.jobName = "tts";
    tts.sqlFile = "tts.sql";
    tts.degree = 2;
    tts.flashback = true;
    tts.flashbackScn = 99;
    tts.files.writeLog = false;
    tts.files.fileNames = "tts.dmp";
    tts.skipUnusableIndexes = true;
    tts.datafiles = {"/u01/a.dbf", "/u01/b.dbf"};
    tts.transportable.selected = {"ARCHIVE"};
    QTest::newRow("transportable SQL file from dump files")
        << tts << "10.2."
        << QStringList{"Summary for Import Job SCOTT.TTS",
                       "",
                       "",
                       "Transportable Datafiles List To Import: ",
                       "----------",
                       "/u01/a.dbf, /u01/b.dbf",
                       "Job Mode - TRANSPORTABLE TABLESPACE",
                       "Parallel Degree - 2",
                       "Flashback Import - Yes , Mode - FLASHBACK_SCN, Value = 99",
                       "Version Of Objects To Import - COMPATIBLE",
                       "Default Directory - ",
                       "Import Source - Dump Files Set",
                       "File Type - Dump File",
                       "Dump Files  - tts.dmp",
                       "SQL Mode ENABLED. Import job will produce SQL DDL output to the SQL script file - tts.sql",
                       "In SQL Mode ENABLED no actual data will be imported to the database!",
                       "",
                       ""};

    ImportChoices ttsLink = tts;
    ttsLink.sqlFile.clear();
    ttsLink.degree = 1;
    ttsLink.flashback = false;
    ttsLink.sourceType = networkSource;
    ttsLink.files.networkLink = "SRC";
    ttsLink.transportable.selected = {"ARCHIVE", "HIST"};
    QTest::newRow("transportable over a link")
        << ttsLink << "11.2."
        << QStringList{"Summary for Import Job SCOTT.TTS",
                       "",
                       "",
                       "Transportable Tablespace List To Import: ",
                       "----------",
                       "ARCHIVE, HIST",
                       "Job Mode - TRANSPORTABLE TABLESPACE",
                       "Version Of Objects To Import - COMPATIBLE",
                       "Default Directory - ",
                       "Import Source - Network Import",
                       "Network Import Mode ENABLED through the database link - SRC",
                       "Perform Tablespace Dependency Check - ON",
                       "",
                       ""};
}

void tst_ImportScript::summary()
{
    QFETCH(ImportChoices, choices);
    QFETCH(QString, version);
    QFETCH(QStringList, report);
    const ImportScript s = BuildJobScript(choices, facts(version));
    QCOMPARE(BuildSummary(choices, facts(version), s),
             (report + QStringList{"Import PL/SQL code to execute", "-----------------------------", ""} + s.script));
}

void tst_ImportScript::preflightJob_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<SessionFacts>("facts");
    // The schemas written into, the dump files, the log, the SQL file and the link, one line each.
    QTest::addColumn<QStringList>("expected");

    const SessionFacts system{"system", "11.2.", true};
    QTest::newRow("schemas, one remapped for its tables only")
        << schemaChoices() << system << QStringList{"HR,HR_TEST,SCOTT", "dir1:a.dmp,b.dmp", "imp.log", "", ""};
    QTest::newRow("no schema chosen, no role: the user's own") << [] {
        ImportChoices c = schemaChoices();
        c.schemas.selected.clear();
        c.remaps.clear();
        return c;
    }() << facts("11.2.") << QStringList{"SCOTT", "dir1:a.dmp,b.dmp", "imp.log", "", ""};
    QTest::newRow("no schema chosen, full role: what the source holds") << [] {
        ImportChoices c = schemaChoices();
        c.schemas.selected.clear();
        c.remaps.clear();
        return c;
    }() << system << QStringList{"", "dir1:a.dmp,b.dmp", "imp.log", "", ""};
    QTest::newRow("tables remapped whole") << [] {
        ImportChoices c;
        c.mode = ImportMode::Table;
        c.files.fileNames = "t.dmp";
        c.files.writeLog = false;
        c.tables.selected = {"SCOTT.EMP", "SCOTT.DEPT"};
        AddRemap(c.remaps, {"REMAP_SCHEMA", "scott", "scott_copy", ""});
        return c;
    }() << facts("11.2.") << QStringList{"SCOTT_COPY", "t.dmp", "", "", ""};
    QTest::newRow("full: the remap targets only") << [] {
        ImportChoices c;
        c.files.fileNames = "full%U.dmp";
        c.files.logFile = "full.log";
        AddRemap(c.remaps, {"REMAP_SCHEMA", "hr", "hr2", ""});
        AddRemap(c.remaps, {"REMAP_TABLESPACE", "users", "appdata", ""});
        return c;
    }() << system << QStringList{"HR2", "full%U.dmp", "full.log", "", ""};
    QTest::newRow("network: no dump files") << [] {
        ImportChoices c = schemaChoices();
        c.sourceType = networkSource;
        c.files.networkLink = " remote ";
        return c;
    }() << system << QStringList{"HR,HR_TEST,SCOTT", "", "imp.log", "", "remote"};
    QTest::newRow("SQL file job") << [] {
        ImportChoices c = schemaChoices();
        c.sqlFile = " out:ddl.sql ";
        return c;
    }() << system << QStringList{"HR,HR_TEST,SCOTT", "dir1:a.dmp,b.dmp", "imp.log", "out:ddl.sql", ""};
}

void tst_ImportScript::preflightJob()
{
    QFETCH(ImportChoices, choices);
    QFETCH(SessionFacts, facts);
    QFETCH(QStringList, expected);
    const wizard::PreflightJob job = PreflightJobOf(choices, facts);
    QVERIFY(job.isImport);
    QCOMPARE(job.user, facts.userUpper());
    QCOMPARE((QStringList{job.targetSchemas.join(','), job.dumpFiles.join(','), job.logFile, job.sqlFile, job.link}),
             expected);
    QCOMPARE(job.createsUsers, choices.mode == ImportMode::Full || choices.mode == ImportMode::Schema);
}

QTEST_GUILESS_MAIN(tst_ImportScript)
#include "tst_importscript.moc"
