// The export job's blocks, binds, stand-alone script and summary, compared line by line.
#include "export/ExportScript.h"

#include <QtTest>

using namespace exportwiz;

class tst_ExportScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nightly();
    void openCall_data();
    void openCall();
    void definition_data();
    void definition();
    void tableModeBinds_data();
    void tableModeBinds();
    void quotesInLists();
    void password();
    void summary();
    void fullAndTransportableSummary();
};

namespace {

// Builds the SessionFacts each test passes to the builders: the user (default "scott"), the
// version string, and false for the third member. Every row gives versions with a trailing dot,
// such as "11.2.".
SessionFacts facts(const QString &version, const QString &user = "scott")
{
    return {user, version, false};
}

// The NIGHTLY job: Schema mode, HR and SCOTT, one dump file, no log, defaults elsewhere.
ExportChoices nightlyChoices()
{
    // Fields left unset keep their defaults, and the expected texts depend on them: compression
    // comes out as METADATA_ONLY, object version as COMPATIBLE, encryption as AES128 in PASSWORD
    // mode and the estimate type as BLOCKS.
    ExportChoices c;
    c.jobName = "NIGHTLY";
    c.schemas.selected = {"HR", "SCOTT"};
    c.files.directory = "DATA_PUMP_DIR";
    c.files.fileNames = "hr.dmp";
    c.files.writeLog = false;
    c.contentChoices = contentTypes();
    c.content = "ALL";
    return c;
}

// Rebuilds the exact SET_PARAMETER line the generator writes. The value goes in unchanged, so
// callers pass it already quoted, e.g. "'ALL'" for a string or "4" for a number. The two-argument
// arg() fills both markers in one pass, so a '%' inside the value is never substituted again.
QString setParameter(const QString &name, const QString &value)
{
    return QStringLiteral("  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => '%1', value => %2 );").arg(name, value);
}

// The definition block's lines between the handle assignment and START_JOB.
QStringList body(const ExportScript &s)
{
    // Every definition block has four header lines (DECLARE, the hd declaration, BEGIN, "hd :=
    // :handle;") and two trailer lines (START_JOB, END;), so mid(4, size - 6) keeps what lies
    // between. For NIGHTLY's nine-line block that is the ADD_FILE, COMPRESSION and SCHEMA_LIST
    // lines.
    return s.define.mid(4, s.define.size() - 6);
}

} // namespace

// Checks all four outputs for one job. The stand-alone script carries literal values. The create
// block opens the job and hands its handle out through :outHandle. The define block picks the
// handle up from :handle and takes the schema list from the :schemaList bind.
void tst_ExportScript::nightly()
{
    // On 11.2 the OPEN call has no compression argument; compression is sent as a SET_PARAMETER
    // instead, unlike the 10.2 rows in openCall.
    const ExportScript s = BuildJobScript(nightlyChoices(), facts("11.2."));
    // The literal SCHEMA_LIST value is the bind value 'HR','SCOTT' wrapped in quotes with each
    // inner quote doubled, which gives '''HR'',''SCOTT'''.
    const QStringList script = {
        "DECLARE",
        "  hd  NUMBER;",
        "BEGIN",
        "  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => 'SCHEMA',remote_link => NULL,job_name => "
        "'NIGHTLY',version => 'COMPATIBLE' );",
        "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'hr.dmp', directory => 'DATA_PUMP_DIR', filesize => NULL, "
        "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
        "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'COMPRESSION', value => 'METADATA_ONLY' );",
        "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''HR'',''SCOTT''' );",
        "  DBMS_DATAPUMP.START_JOB(handle => hd);",
        "END;",
        "/"};
    QCOMPARE(s.script, script);
    // Create shares the script's first four lines, then assigns hd to :outHandle rather than
    // adding files, so the caller holds the handle before the define block runs.
    QCOMPARE(s.create, (QStringList{script[0], script[1], script[2], script[3], "  :outHandle := hd; ", "END;"}));
    QCOMPARE(
        s.define,
        (QStringList{"DECLARE", "  hd  NUMBER;", "BEGIN", "  hd := :handle;", script[4], script[5],
                     "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => :schemaList );",
                     script[7], script[8]}));
    // With no password to mask, the shown copy of the define block is identical to the real one.
    // The password test shows them differing.
    QCOMPARE(s.defineShown, s.define);
    // The map holds only the list binds; :handle and :outHandle are not among its entries.
    QCOMPARE(s.binds, (QMap<QString, QString>{{"schemaList", "'HR','SCOTT'"}}));
}

// Each row varies the version, network link and compression. The expected text is the OPEN line,
// the fourth line of the create block.
void tst_ExportScript::openCall_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("compression");
    QTest::addColumn<QString>("open");
    const QString head = "  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => 'SCHEMA',";
    QTest::newRow("10.1") << "10.1."
                          << ""
                          << "METADATA_ONLY"
                          << head + "remote_link => NULL,job_name => 'NIGHTLY',version => 'COMPATIBLE' );";
    // On 10.2 alone, the compression choice moves into OPEN as a compression argument.
    // METADATA_ONLY maps to ku$_compress_metadata and NONE to ku$_compress_none, and there is no
    // space before the closing parenthesis.
    QTest::newRow("10.2 metadata") << "10.2."
                                   << ""
                                   << "METADATA_ONLY"
                                   << head
                                          + "remote_link => NULL,job_name => 'NIGHTLY',version => 'COMPATIBLE', "
                                            "compression => dbms_datapump.ku$_compress_metadata);";
    QTest::newRow("10.2 none") << "10.2."
                               << ""
                               << "NONE"
                               << head
                                      + "remote_link => NULL,job_name => 'NIGHTLY',version => 'COMPATIBLE', "
                                        "compression => dbms_datapump.ku$_compress_none);";
    // The link is quoted exactly as typed, in mixed case, while the job name is upper-cased.
    QTest::newRow("network link")
        << "11.2."
        << "Remote.World"
        << "ALL" << head + "remote_link => 'Remote.World',job_name => 'NIGHTLY',version => 'COMPATIBLE' );";
    // A link made only of spaces counts as no link and becomes NULL.
    QTest::newRow("blank link") << "12.1."
                                << "   "
                                << "ALL"
                                << head + "remote_link => NULL,job_name => 'NIGHTLY',version => 'COMPATIBLE' );";
}

void tst_ExportScript::openCall()
{
    QFETCH(QString, version);
    QFETCH(QString, link);
    QFETCH(QString, compression);
    QFETCH(QString, open);
    ExportChoices c = nightlyChoices();
    c.jobName = "nightly"; // created in capitals
    c.files.networkLink = link;
    c.compression = compression;
    // Index 3 is the OPEN line, after DECLARE, the hd declaration and BEGIN. Every row expects
    // 'NIGHTLY' even though the job name here is lower case.
    QCOMPARE(BuildJobScript(c, facts(version)).create.at(3), open);
}

void tst_ExportScript::definition_data()
{
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("expected");
    const QString dump = "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'hr.dmp', directory => 'DATA_PUMP_DIR', "
                         "filesize => NULL, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ";
    const QString schemaFilter =
        "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => :schemaList );";

    // On 10.1 no COMPRESSION parameter is sent at all, and the schema filter is named SCHEMA_EXPR
    // instead of SCHEMA_LIST. The bind keeps the name :schemaList.
    QTest::newRow("10.1: no compression parameter, EXPR filter")
        << nightlyChoices() << "10.1."
        << QStringList{dump,
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList );"};
    // 10.2 sends no COMPRESSION parameter either, because its compression travels in the OPEN
    // call.
    QTest::newRow("10.2: none either") << nightlyChoices() << "10.2." << QStringList{dump, schemaFilter};

    // Turns on every option, so the 12.1 row fixes the order of calls: dump, log, parallel,
    // flashback, compression, algorithm, data options, user metadata, include metadata, the three
    // encryption settings, then the mode filter.
    ExportChoices every = nightlyChoices();
    every.files.writeLog = true;
    // "LOGS:n.log" is split at the colon into directory LOGS and file name n.log.
    every.files.logFile = "LOGS:n.log";
    every.degree = 4;
    every.flashback = true;
    // An SCN made only of digits is written unquoted, however long it is.
    every.flashbackScn = "123456789012345678901234567";
    every.compression = "ALL";
    every.compressionAlgorithm = "MEDIUM";
    every.xmlAsClob = true;
    // In Schema mode recreating schemas becomes USER_METADATA 1, and DATA_ONLY content becomes
    // INCLUDE_METADATA 0.
    every.recreateSchemas = true;
    every.content = "DATA_ONLY";
    every.encrypt = true;
    every.encryptContent = "DATA_ONLY";
    every.encryptAlgorithm = "AES256";
    every.encryptMode = "TRANSPARENT";
    QTest::newRow("12.1: every option in its place")
        << every << "12.1."
        << QStringList{dump,
                       "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'n.log', directory => 'LOGS', filetype => "
                       "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ",
                       "  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => 4 );",
                       setParameter("FLASHBACK_SCN", "123456789012345678901234567"),
                       setParameter("COMPRESSION", "'ALL'"),
                       setParameter("COMPRESSION_ALGORITHM", "'MEDIUM'"),
                       setParameter("DATA_OPTIONS", "dbms_datapump.KU$_DATAOPT_XMLTYPE_CLOB"),
                       setParameter("USER_METADATA", "1"),
                       setParameter("INCLUDE_METADATA", "0"),
                       setParameter("ENCRYPTION", "'DATA_ONLY'"),
                       setParameter("ENCRYPTION_ALGORITHM", "'AES256'"),
                       setParameter("ENCRYPTION_MODE", "'TRANSPARENT'"),
                       schemaFilter};
    // Compared with 12.1, 11.2 drops only the COMPRESSION_ALGORITHM line.
    QTest::newRow("11.2: no algorithm; options of 11g")
        << every << "11.2."
        << QStringList{dump,
                       "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'n.log', directory => 'LOGS', filetype => "
                       "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ",
                       "  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => 4 );",
                       setParameter("FLASHBACK_SCN", "123456789012345678901234567"),
                       setParameter("COMPRESSION", "'ALL'"),
                       setParameter("DATA_OPTIONS", "dbms_datapump.KU$_DATAOPT_XMLTYPE_CLOB"),
                       setParameter("USER_METADATA", "1"),
                       setParameter("INCLUDE_METADATA", "0"),
                       setParameter("ENCRYPTION", "'DATA_ONLY'"),
                       setParameter("ENCRYPTION_ALGORITHM", "'AES256'"),
                       setParameter("ENCRYPTION_MODE", "'TRANSPARENT'"),
                       schemaFilter};
    // On 10.2 only the log file, parallel, flashback and INCLUDE_METADATA lines survive from the
    // full set.
    QTest::newRow("10.2: the 11g options are not sent")
        << every << "10.2."
        << QStringList{dump,
                       "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'n.log', directory => 'LOGS', filetype => "
                       "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ",
                       "  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => 4 );",
                       setParameter("FLASHBACK_SCN", "123456789012345678901234567"),
                       setParameter("INCLUDE_METADATA", "0"),
                       schemaFilter};

    ExportChoices columns = nightlyChoices();
    columns.encrypt = true;
    columns.encryptContent = "ENCRYPTED_COLUMNS_ONLY";
    columns.password = "pw";
    // The encryption mode is left at its default, which is written as 'PASSWORD'. The password
    // follows it as a quoted literal.
    QTest::newRow("encrypted columns keep their algorithm")
        << columns << "11.2."
        << QStringList{dump,
                       setParameter("COMPRESSION", "'METADATA_ONLY'"),
                       setParameter("ENCRYPTION", "'ENCRYPTED_COLUMNS_ONLY'"),
                       setParameter("ENCRYPTION_MODE", "'PASSWORD'"),
                       setParameter("ENCRYPTION_PASSWORD", "'pw'"),
                       schemaFilter};

    ExportChoices time = nightlyChoices();
    time.flashback = true;
    time.flashbackKind = "FLASHBACK_TIME";
    // The time is written day-month-year with 24-hour clock inside to_timestamp with a matching
    // mask. The whole expression is then quoted, so its inner quotes are doubled.
    time.flashbackTime = QDateTime(QDate(2026, 3, 7), QTime(21, 5, 9));
    QTest::newRow("flashback time")
        << time << "10.2."
        << QStringList{
               dump,
               setParameter("FLASHBACK_TIME", "'to_timestamp( ''07-03-2026 21:05:09'' , ''DD-MM-YYYY HH24:MI:SS'' )'"),
               schemaFilter};
    ExportChoices badScn = time;
    badScn.flashbackKind = "FLASHBACK_SCN";
    // A flashback SCN that is not all digits is written as a quoted string literal, so its text
    // never becomes part of the statement.
    badScn.flashbackScn = "1); drop table x; --";
    QTest::newRow("an SCN that is no number goes quoted")
        << badScn << "10.2."
        << QStringList{dump, setParameter("FLASHBACK_SCN", "'1); drop table x; --'"), schemaFilter};

    ExportChoices estimate = nightlyChoices();
    estimate.estimateOnly = true;
    // The trailing space is trimmed to 'STATISTICS'. Estimate-only drops the dump file's ADD_FILE
    // line.
    estimate.estimateType = "STATISTICS ";
    QTest::newRow("estimate only: no dump files")
        << estimate << "10.2."
        << QStringList{setParameter("ESTIMATE", "'STATISTICS'"), setParameter("ESTIMATE_ONLY", "1"), schemaFilter};
    // With METADATA_ONLY content the dump is written again, and the ESTIMATE lines give way to a
    // DATA_FILTER with INCLUDE_ROWS 0. That line has a space before its parenthesis.
    estimate.content = "METADATA_ONLY";
    QTest::newRow("estimate with metadata only: the dump is written")
        << estimate << "10.2."
        << QStringList{dump, "  DBMS_DATAPUMP.DATA_FILTER ( handle => hd, name => 'INCLUDE_ROWS', value => 0 );",
                       schemaFilter};

    // Built from every option. The transportable row drops parallel, flashback, user and include
    // metadata, and the SAMPLE data filter. It adds TTS_FULL_CHECK after the log file and keeps
    // the dump despite estimate-only.
    ExportChoices transport = every;
    transport.mode = ExportMode::Transportable;
    transport.transportable.selected = {"ARCHIVE"};
    transport.estimateOnly = true;
    transport.content = "METADATA_ONLY";
    transport.dataFilters.selected = {wizard::DataFilterRow{"SAMPLE"}};
    QTest::newRow("transportable: check, compression, no options of the data, the dump whatever the estimate")
        << transport << "11.2."
        << QStringList{
               dump,
               "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'n.log', directory => 'LOGS', filetype => "
               "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ",
               setParameter("TTS_FULL_CHECK", "1"),
               setParameter("COMPRESSION", "'ALL'"),
               setParameter("DATA_OPTIONS", "dbms_datapump.KU$_DATAOPT_XMLTYPE_CLOB"),
               setParameter("ENCRYPTION", "'DATA_ONLY'"),
               setParameter("ENCRYPTION_ALGORITHM", "'AES256'"),
               setParameter("ENCRYPTION_MODE", "'TRANSPARENT'"),
               "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => :transList );"};
    // With the check off, TTS_FULL_CHECK is sent as 0. On 10.1 the compression, data option and
    // encryption lines disappear, and the filter becomes TABLESPACE_EXPR.
    transport.transportCheck = false;
    QTest::newRow("transportable on 10.1, no dependency check")
        << transport << "10.1."
        << QStringList{
               dump,
               "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'n.log', directory => 'LOGS', filetype => "
               "DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ",
               setParameter("TTS_FULL_CHECK", "0"),
               "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_EXPR', value => :transList );"};

    ExportChoices tablespace = nightlyChoices();
    tablespace.mode = ExportMode::Tablespace;
    tablespace.tablespaces.selected = {"USERS"};
    // A name-list metadata filter for EMP becomes NAME_EXPR with the expression IN ('EMP'), quoted
    // and doubled, and object_path TABLE. It is placed after the TABLESPACE_LIST mode filter.
    tablespace.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP", "Y"}};
    // An INCLUDE_ROWS data filter is sent with value 1 and NULL schema and table names.
    tablespace.dataFilters.selected = {wizard::DataFilterRow{"INCLUDE_ROWS"}};
    QTest::newRow("tablespace with filters after the mode filter")
        << tablespace << "10.2."
        << QStringList{dump,
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'TABLESPACE_LIST', value => :tbsList );",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_EXPR', value => 'IN (''EMP'')', "
                       "object_path => 'TABLE');",
                       "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'INCLUDE_ROWS', value => 1, schema_name => "
                       "NULL, table_name => NULL );"};
    ExportChoices full = nightlyChoices();
    full.mode = ExportMode::Full;
    // Full mode has no mode filter. On 11.1 the COMPRESSION parameter is sent as it is on 11.2.
    QTest::newRow("full: no mode filter")
        << full << "11.1." << QStringList{dump, setParameter("COMPRESSION", "'METADATA_ONLY'")};
}

// Beyond the row's body lines, checks the fixed header and trailer that every definition block
// shares.
void tst_ExportScript::definition()
{
    QFETCH(ExportChoices, choices);
    QFETCH(QString, version);
    QFETCH(QStringList, expected);
    const ExportScript s = BuildJobScript(choices, facts(version));
    QCOMPARE(body(s), expected);
    QCOMPARE(s.define.first(4), (QStringList{"DECLARE", "  hd  NUMBER;", "BEGIN", "  hd := :handle;"}));
    QCOMPARE(s.define.last(2), (QStringList{"  DBMS_DATAPUMP.START_JOB(handle => hd);", "END;"}));
}

// On 10.2 the binds are plain comma lists used with SCHEMA_LIST and NAME_LIST. On 10.1 they are IN
// (...) expressions used with SCHEMA_EXPR and INCLUDE_NAME_EXPR. The schema filter line has no
// space before its closing parenthesis.
void tst_ExportScript::tableModeBinds_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("schemaList");
    QTest::addColumn<QString>("tabList");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("10.2")
        << "10.2."
        << "'SCOTT'"
        << "'DEPT','EMP'"
        << QStringList{"  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => :schemaList);",
                       "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_LIST', value => :tabList );"};
    QTest::newRow("10.1")
        << "10.1."
        << "IN ('SCOTT')"
        << "IN ('DEPT','EMP')"
        << QStringList{
               "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_EXPR', value => :schemaList);",
               "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'INCLUDE_NAME_EXPR', value => :tabList );"};
}

void tst_ExportScript::tableModeBinds()
{
    QFETCH(QString, version);
    QFETCH(QString, schemaList);
    QFETCH(QString, tabList);
    QFETCH(QStringList, filters);
    ExportChoices c = nightlyChoices();
    c.mode = ExportMode::Table;
    // The schema list comes from the owners and names SCOTT only once. The table list keeps the
    // part after the dot.
    c.tables.selected = {"SCOTT.DEPT", "SCOTT.EMP"};
    const ExportScript s = BuildJobScript(c, facts(version));
    QCOMPARE(s.binds, (QMap<QString, QString>{{"schemaList", schemaList}, {"tabList", tabList}}));
    QCOMPARE(body(s).last(2), filters);
    // The script carries the same lists as literals.
    QCOMPARE(s.script.at(s.script.size() - 5),
             QString(filters[0]).replace(":schemaList", "'" + QString(schemaList).replace("'", "''") + "'"));
    // The script ends with START_JOB, END; and "/", so the two filters sit at size - 5 and size -
    // 4. Each literal is its bind wrapped in quotes with the quotes doubled, e.g. 'DEPT','EMP'
    // becomes '''DEPT'',''EMP'''.
    QCOMPARE(s.script.at(s.script.size() - 4),
             QString(filters[1]).replace(":tabList", "'" + QString(tabList).replace("'", "''") + "'"));
}

void tst_ExportScript::quotesInLists()
{
    ExportChoices c = nightlyChoices();
    c.jobName = "o'job";
    c.schemas.selected = {"O'HARA"};
    c.files.fileNames = "it's.dmp";
    c.objectVersion = "LATEST";
    const ExportScript s = BuildJobScript(c, facts("11.2."));
    // The bind doubles the quote once. The script's literal quotes that bind again, doubling every
    // quote a second time.
    QCOMPARE(s.binds.value("schemaList"), QString("'O''HARA'"));
    QVERIFY(s.script.contains(
        "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''O''''HARA''' );"));
    // The job name is upper-cased and its quote doubled, giving O''JOB. Index 4 of the define
    // block is the first ADD_FILE line.
    QVERIFY(s.create.at(3).contains("job_name => 'O''JOB'"));
    QVERIFY(s.define.at(4).contains("filename => 'it''s.dmp'"));

    // Table names: only the part after the owner, its quotes doubled once in the bind and twice in
    // the script's literal.
    c.mode = ExportMode::Table;
    // "SCOTT.'Q'" keeps 'Q'. Doubling gives ''Q'', and wrapping it gives '''Q''' in the bind.
    c.tables.selected = {"SCOTT.IT'S", "SCOTT.PLAIN", "SCOTT.'Q'"};
    const ExportScript t = BuildJobScript(c, facts("11.2."));
    QCOMPARE(t.binds.value("tabList"), QString("'IT''S','PLAIN','''Q'''"));
    QVERIFY(t.script.contains("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'NAME_LIST', value => "
                              "'''IT''''S'',''PLAIN'',''''''Q''''''' );"));
    // On 10.1 the same doubled list is wrapped in IN ( ).
    const ExportScript old = BuildJobScript(c, facts("10.1."));
    QCOMPARE(old.binds.value("tabList"), QString("IN ('IT''S','PLAIN','''Q''')"));
}

// The password takes three forms. The define block carries it quoted with doubled quotes; the
// shown copy and the summary carry eight asterisks. The script carries the SQL*Plus substitution
// variable &ENCRYPTION_PASSWORD, preceded by a comment line.
void tst_ExportScript::password()
{
    ExportChoices c = nightlyChoices();
    c.encrypt = true;
    c.password = "s3'cret";
    const ExportScript s = BuildJobScript(c, facts("11.2."));
    const QString sent = setParameter("ENCRYPTION_PASSWORD", "'s3''cret'");
    QVERIFY(s.define.contains(sent));
    QVERIFY(s.defineShown.contains(setParameter("ENCRYPTION_PASSWORD", "'********'")));
    const qsizetype at = s.script.indexOf(setParameter("ENCRYPTION_PASSWORD", "'&ENCRYPTION_PASSWORD'"));
    // at must be above zero so that at - 1, the comment line, is a valid index.
    QVERIFY(at > 0);
    QCOMPARE(s.script.at(at - 1), QString("  -- SQL*Plus asks for the encryption password when this script runs."));
    const QStringList summary = BuildSummary(c, facts("11.2."), s);
    QVERIFY(summary.contains(setParameter("ENCRYPTION_PASSWORD", "'********'")));
    // No text a user sees, the create block included, may contain any part of the password.
    for (const QStringList *shown : {&s.defineShown, &s.script, &summary, &s.create})
        QVERIFY(!shown->join('\n').contains("s3"));
    // In TRANSPARENT mode no password is sent, even though one is set.
    c.encryptMode = "TRANSPARENT";
    QVERIFY(!BuildJobScript(c, facts("11.2.")).define.join('\n').contains("ENCRYPTION_PASSWORD"));
}

void tst_ExportScript::summary()
{
    ExportChoices c = nightlyChoices();
    c.mode = ExportMode::Table;
    c.jobName = "tab_job";
    c.tables.selected = {"SCOTT.DEPT", "SCOTT.EMP"};
    c.degree = 2;
    c.flashback = true;
    c.flashbackKind = "FLASHBACK_TIME";
    c.flashbackTime = QDateTime(QDate(2026, 12, 1), QTime(6, 30, 0));
    c.files.fileNames = "a.dmp, b.dmp";
    c.files.size = 2;
    c.files.sizeUnit = "G";
    c.files.writeLog = true;
    c.files.logFile = "t.log";
    c.files.networkLink = "REMOTE";
    c.compressionAlgorithm = "HIGH";
    c.xmlAsClob = true;
    c.encrypt = true;
    c.estimateOnly = true;
    // The header upper-cases both the user and the job name ("System", "tab_job"). Unset fields
    // show their defaults: METADATA_ONLY, content ALL, AES128, PASSWORD and BLOCKS. The log file
    // shows only its name, and the size shows its number and unit.
    const QStringList expected = {"Summary for Export Job SYSTEM.TAB_JOB",
                                  "",
                                  "",
                                  "Table List To Export: ",
                                  "----------",
                                  "SCOTT.DEPT, SCOTT.EMP",
                                  "Job Mode - TABLE",
                                  "Parallel Degree - 2",
                                  "Flashback Export - Yes , Mode - FLASHBACK_TIME, Value = 2026-12-01 06:30:00",
                                  "Version Of Objects To Export - COMPATIBLE",
                                  "Default Directory - DATA_PUMP_DIR",
                                  "File Type - Dump File",
                                  "Dump Files  - a.dmp, b.dmp",
                                  "File Size - 2 G",
                                  "Log File - t.log",
                                  "Network Export Mode ENABLED through the database link - REMOTE",
                                  "Compression Mode  - METADATA_ONLY",
                                  "Compression Algorithm  - HIGH",
                                  "Content Type - ALL",
                                  "Encryption mode enabled for the content - ALL",
                                  "Encryption algorithm - AES128",
                                  "Encryption mode - PASSWORD",
                                  "Save XMLType as CLOBs enabled.",
                                  "Estimate Mode ENABLED, Estimate type used - BLOCKS",
                                  "",
                                  "",
                                  "Export PL/SQL code to execute",
                                  "-----------------------------",
                                  ""};
    const ExportScript s = BuildJobScript(c, facts("12.1.", "System"));
    const QStringList summary = BuildSummary(c, facts("12.1.", "System"), s);
    QCOMPARE(summary.first(expected.size()), expected);
    // The script follows, with the password masked where the saved script asks for it.
    QStringList script = s.script;
    // After the header comes the script, minus the SQL*Plus prompt comment and with the
    // substitution variable shown as asterisks.
    script.removeAll("  -- SQL*Plus asks for the encryption password when this script runs.");
    script.replaceInStrings("'&ENCRYPTION_PASSWORD'", "'********'");
    QCOMPARE(summary.mid(expected.size()), script);
}

void tst_ExportScript::fullAndTransportableSummary()
{
    ExportChoices c = nightlyChoices();
    c.mode = ExportMode::Full;
    // Recreating schemas has no effect in Full mode.
    c.recreateSchemas = true; // counts in Schema mode only
    QStringList summary = BuildSummary(c, facts("10.1."), BuildJobScript(c, facts("10.1.")));
    // The two ranges overlap at "Job Mode - FULL". Full mode has one line in place of the
    // three-line list heading. On 10.1 there is no compression line, and an unset size reads
    // Unlimited.
    QCOMPARE(summary.mid(3, 2), (QStringList{"Full database will be exported.", "Job Mode - FULL"}));
    QCOMPARE(summary.mid(4, 9),
             (QStringList{"Job Mode - FULL", "Flashback Export - No", "Version Of Objects To Export - COMPATIBLE",
                          "Default Directory - DATA_PUMP_DIR", "File Type - Dump File", "Dump Files  - hr.dmp",
                          "File Size - Unlimited", "Content Type - ALL", ""}));
    c.mode = ExportMode::Transportable;
    c.transportable.selected = {"ARCHIVE", "HISTORY"};
    summary = BuildSummary(c, facts("11.2."), BuildJobScript(c, facts("11.2.")));
    // The transportable summary lists both tablespaces, and no Content Type line follows the file
    // lines.
    QCOMPARE(summary.mid(3, 12),
             (QStringList{"Transportable Tablespace List To Export: ", "----------", "ARCHIVE, HISTORY",
                          "Job Mode - TRANSPORTABLE TABLESPACE", "Flashback Export - No",
                          "Version Of Objects To Export - COMPATIBLE", "Default Directory - DATA_PUMP_DIR",
                          "File Type - Dump File", "Dump Files  - hr.dmp", "File Size - Unlimited", "", ""}));
}

// The tests run under QCoreApplication with no GUI. Because the Q_OBJECT class is declared in this
// .cpp file, the moc output must be included below.
QTEST_GUILESS_MAIN(tst_ExportScript)
#include "tst_exportscript.moc"
