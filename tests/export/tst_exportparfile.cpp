// Export choices as expdp parameter files: every setting that has a parameter comes back from the file
// it was written to, for each mode and server version; the file's form pins Oracle's quoting; the
// choices without a parameter are listed as notes and comments, never the password; files with
// parameters the wizard has no counterpart for are read with notes, malformed ones refused by line.
#include "export/ExportParFile.h"

#include <QtTest>

using namespace exportwiz;

Q_DECLARE_METATYPE(exportwiz::ExportChoices)
Q_DECLARE_METATYPE(wizard::SessionFacts)

namespace {

wizard::SessionFacts factsOf(const char *version)
{
    return {QStringLiteral("SYSTEM"), QString::fromLatin1(version), true};
}

const QDateTime someTime(QDate(2026, 3, 14), QTime(15, 9, 26));

// The choices with what no parameter stands for set back to a new wizard's values: the catalogue's
// lists, the password, the log file name of a job without a log, the settings of a flashback that is
// off, the re-create switch.
ExportChoices comparable(ExportChoices c)
{
    const ExportChoices fresh;
    c.schemas.available.clear();
    c.tables.available.clear();
    c.tablespaces.available.clear();
    c.transportable.available.clear();
    c.contentChoices.clear();
    c.metadataFilters.available.clear();
    for (wizard::MetadataFilterRow &row : c.metadataFilters.selected)
        row.named.clear();
    c.dataFilters.available = fresh.dataFilters.available;
    c.dataFilters.schemaChoices.clear();
    c.dataFilters.tableChoices.clear();
    c.password.clear();
    c.passwordConfirm.clear();
    c.recreateSchemas = false;
    if (!c.files.writeLog)
        c.files.logFile.clear();
    if (!c.flashback) {
        c.flashbackKind = fresh.flashbackKind;
        c.flashbackScn = fresh.flashbackScn;
    }
    if (!c.flashback || c.flashbackKind != QLatin1String("FLASHBACK_TIME"))
        c.flashbackTime = someTime;
    return c;
}

ExportChoices base(ExportMode mode)
{
    ExportChoices c;
    c.mode = mode;
    c.jobName = "EXP_JOB";
    c.files.directory = "DATA_PUMP_DIR";
    c.files.fileNames = "exp_%U.dmp";
    c.files.logFile = "exp.log";
    c.content = "ALL";
    return c;
}

wizard::DataFilterRow query(const QString &schema, const QString &table, const QString &clause)
{
    return {"SUBQUERY", "Yes", "", 30, clause, schema, table};
}

wizard::DataFilterRow sample(const QString &schema, const QString &table, int percent)
{
    return {"SAMPLE", "Yes", "", percent, "", schema, table};
}

QString readError(const QString &text)
{
    try {
        FromParFile(text, "SCOTT");
    } catch (const wizard::ParFileError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class tst_ExportParFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void writtenFile();
    void notesOfChoices_data();
    void notesOfChoices();
    void readFiles_data();
    void readFiles();
    void refusedFiles_data();
    void refusedFiles();
};

void tst_ExportParFile::roundTrip_data()
{
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<wizard::SessionFacts>("facts");

    ExportChoices full = base(ExportMode::Full);
    full.objectVersion = "LATEST";
    full.degree = 4;
    full.files.fileNames = "DATA_PUMP_DIR:full_%U.dmp, full_b.dmp";
    full.files.size = 2;
    full.files.sizeUnit = "G";
    full.compression = "ALL";
    full.flashback = true;
    full.flashbackScn = "123456789012345678901234";
    QTest::newRow("full, 11.2: parallel, file size, compression, flashback SCN") << full << factsOf("11.2.");

    ExportChoices schema = base(ExportMode::Schema);
    schema.schemas.selected = {"HR", "SCOTT"};
    schema.schemas.available = {"HR", "OE", "SCOTT"};
    schema.files.writeLog = false;
    schema.files.size = 123456;
    schema.files.sizeUnit = "Bytes";
    schema.compression = "NONE";
    schema.content = "METADATA_ONLY";
    schema.metadataFilters.mode = "EXCLUDE";
    schema.metadataFilters.selected = {{"TABLE", wizard::nameExpressionKind, "LIKE 'TMP%'", "Y"},
                                       {"GRANT", wizard::nameExpressionKind, "", "N"}};
    schema.flashback = true;
    schema.flashbackKind = "FLASHBACK_TIME";
    schema.flashbackTime = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    QTest::newRow("schema, 10.2: no log, bytes, exclude filters, flashback time") << schema << factsOf("10.2.");

    ExportChoices table = base(ExportMode::Table);
    table.tables.selected = {"SCOTT.EMP", "SCOTT.DEPT"};
    table.tableSchema = "SCOTT";
    table.files.size = 500;
    table.files.sizeUnit = "K";
    table.compression = "DATA_ONLY";
    table.compressionAlgorithm = "MEDIUM";
    table.content = "DATA_ONLY";
    table.xmlAsClob = true;
    table.encrypt = true;
    table.encryptContent = "DATA_ONLY";
    table.encryptAlgorithm = "AES256";
    table.encryptMode = "DUAL";
    table.password = table.passwordConfirm = "s3cret";
    table.metadataFilters.selected = {{"TABLE", wizard::nameExpressionKind, "IN ('EMP','DEPT')", "Y"}};
    table.dataFilters.selected = {query("SCOTT", "EMP", "WHERE deptno = 10"), query("", "", "WHERE ROWNUM < 100"),
                                  sample("SCOTT", "DEPT", 30), sample("", "", 50)};
    QTest::newRow("table, 12.1: algorithm, XML as CLOB, encryption, queries, samples") << table << factsOf("12.1.");

    ExportChoices tablespace = base(ExportMode::Tablespace);
    tablespace.tablespaces.selected = {"USERS", "Mixed Ts"};
    // An estimate-only job names no dump file; the wizard reads back expdp's own default.
    tablespace.files.fileNames = "expdat.dmp";
    tablespace.estimateOnly = true;
    tablespace.estimateType = "STATISTICS";
    tablespace.objectVersion = "10.2.0";
    QTest::newRow("tablespace, 11.1: estimate only, a quoted name, version") << tablespace << factsOf("11.1.");

    ExportChoices transport = base(ExportMode::Transportable);
    transport.transportable.selected = {"ARCHIVE", "USERS"};
    transport.transportCheck = false;
    transport.content.clear();
    transport.compression = "METADATA_ONLY";
    QTest::newRow("transportable, 11.2: tablespaces and full check off") << transport << factsOf("11.2.");

    ExportChoices network = base(ExportMode::Schema);
    network.jobName = "NIGHTLY COPY";
    network.schemas.selected = {"hr_Lower", "OE"};
    network.files.networkLink = "SRC.WORLD";
    network.files.fileNames = "DATA_PUMP_DIR:my dump.dmp, other.dmp";
    network.files.logFile = "LOGS:net.log";
    network.encrypt = true;
    network.encryptContent = "ALL";
    network.encryptMode = "TRANSPARENT";
    network.dataFilters.selected = {query("OE", "Orders", "WHERE \"Id\" > 1\n  AND note = 'a, b'")};
    network.metadataFilters.selected = {{"INDEX", wizard::nameExpressionKind, "LIKE 'PK\\_%' ESCAPE '\\'", "Y"}};
    QTest::newRow("schema over a link, 11.2: quoted names, a clause over lines") << network << factsOf("11.2.");

    ExportChoices tenOne = base(ExportMode::Table);
    tenOne.tables.selected = {"HR.EMPLOYEES"};
    tenOne.tableSchema = "HR";
    tenOne.degree = 2;
    QTest::newRow("table, 10.1: no compression parameter") << tenOne << factsOf("10.1.");
}

void tst_ExportParFile::roundTrip()
{
    QFETCH(ExportChoices, choices);
    QFETCH(wizard::SessionFacts, facts);
    const QString text = ToParFile(choices, facts);
    const ParFileResult read = FromParFile(text, facts.user);
    QVERIFY2(comparable(read.choices) == comparable(choices), qPrintable(text));
    QCOMPARE(read.notes, QStringList());
    QCOMPARE(comparable(read.choices).files, comparable(choices).files);
    QCOMPARE(read.choices.dataFilters.selected, choices.dataFilters.selected);
    // The file is one for expdp.
    QVERIFY(wizard::ParFileKindOf(wizard::ParseParFile(text)) != wizard::ParFileKind::Import);
}

// The form of a whole file, with Oracle's documented quoting of name clauses, queries and samples.
void tst_ExportParFile::writtenFile()
{
    ExportChoices c = base(ExportMode::Table);
    c.tables.selected = {"SCOTT.EMP", "SCOTT.DEPT"};
    c.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP, DEPT", "Y"}};
    c.dataFilters.selected = {query("SCOTT", "EMP", "WHERE deptno = 10"), sample("SCOTT", "EMP", 30)};
    QStringList notes;
    QCOMPARE(ToParFile(c, factsOf("11.2."), &notes),
             QStringLiteral("# The name list of TABLE (EMP, DEPT) is written as its IN clause; it reads back as a name "
                            "expression.\n"
                            "TABLES=SCOTT.EMP,SCOTT.DEPT\n"
                            "JOB_NAME=EXP_JOB\n"
                            "DIRECTORY=DATA_PUMP_DIR\n"
                            "DUMPFILE=exp_%U.dmp\n"
                            "LOGFILE=exp.log\n"
                            "COMPRESSION=METADATA_ONLY\n"
                            "CONTENT=ALL\n"
                            "INCLUDE=TABLE:\"IN ('EMP','DEPT')\"\n"
                            "QUERY=SCOTT.EMP:\"WHERE deptno = 10\"\n"
                            "SAMPLE=\"SCOTT\".\"EMP\":30\n"));
    QCOMPARE(notes.size(), 1);
}

void tst_ExportParFile::notesOfChoices_data()
{
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QStringList>("fragments");

    QTest::newRow("a plain job has no notes") << base(ExportMode::Schema) << QStringList{};
    ExportChoices device = base(ExportMode::Schema);
    device.files.fileType = wizard::sequentialDeviceType;
    device.files.fileNames = "/dev/nst0";
    QTest::newRow("a sequential device") << device << QStringList{"sequential device /dev/nst0"};
    ExportChoices recreate = base(ExportMode::Schema);
    recreate.recreateSchemas = true;
    QTest::newRow("re-creating the schemas") << recreate << QStringList{"Re-creating the schemas"};
    ExportChoices rows = base(ExportMode::Table);
    rows.dataFilters.selected = {{"INCLUDE_ROWS", "No", "", 30, "", "SCOTT", "EMP"},
                                 {"PARTITION_EXPR", "Yes", "P1,P2", 30, "", "SCOTT", "SALES"}};
    QTest::newRow("INCLUDE_ROWS and PARTITION_EXPR")
        << rows << QStringList{"INCLUDE_ROWS No for SCOTT.EMP", "PARTITION_EXPR (P1,P2) for SCOTT.SALES"};
    ExportChoices list = base(ExportMode::Schema);
    list.metadataFilters.selected = {{"VIEW", wizard::nameListKind, "V1, V2", "Y"}};
    QTest::newRow("a name list") << list << QStringList{"name list of VIEW (V1, V2)"};
    ExportChoices password = base(ExportMode::Schema);
    password.encrypt = true;
    password.password = password.passwordConfirm = "Top#Secret";
    QTest::newRow("an encryption password") << password << QStringList{"ENCRYPTION_PASSWORD is never written"};
    ExportChoices transport = base(ExportMode::Transportable);
    transport.transportable.selected = {"USERS"};
    transport.degree = 3;
    transport.estimateOnly = true;
    transport.dataFilters.selected = {query("", "", "WHERE 1=0")};
    QTest::newRow("settings a transportable job does not use")
        << transport << QStringList{"parallel degree and flashback", "Estimate only", "data filters"};
}

void tst_ExportParFile::notesOfChoices()
{
    QFETCH(ExportChoices, choices);
    QFETCH(QStringList, fragments);
    QStringList notes;
    const QString text = ToParFile(choices, factsOf("11.2."), &notes);
    QCOMPARE(notes.size(), fragments.size());
    for (int i = 0; i < notes.size(); ++i)
        QVERIFY2(notes.at(i).contains(fragments.at(i)), qPrintable(notes.at(i)));
    // Every note is a comment at the top, and the file still reads.
    QStringList comments;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("# ")))
            comments << line.mid(2);
    QCOMPARE(comments, notes);
    FromParFile(text);
    QVERIFY(choices.password.isEmpty() || !text.contains(choices.password));
    QVERIFY(!text.contains(QLatin1String("ENCRYPTION_PASSWORD=")));
}

void tst_ExportParFile::readFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QStringList>("fragments");

    ExportChoices defaults;
    defaults.mode = ExportMode::Schema;
    defaults.files.fileNames = "expdat.dmp";
    defaults.files.logFile = "export.log";
    defaults.schemas.selected = {"HR"};
    QTest::newRow("expdp's defaults for what the file leaves out") << "schemas=hr" << defaults << QStringList{};

    ExportChoices tables = defaults;
    tables.mode = ExportMode::Table;
    tables.schemas.selected.clear();
    tables.tables.selected = {"SCOTT.EMP", "SCOTT.Dept", "SCOTT.SALES"};
    tables.tableSchema = "SCOTT";
    QTest::newRow("tables without their schema are the user's; a partition is noted")
        << "TABLES=(emp, \"Dept\", sales:q1)" << tables << QStringList{"Line 1: the partition in SALES:Q1"};

    ExportChoices unsupported = defaults;
    QTest::newRow("parameters without counterpart")
        << "SCHEMAS=HR\nUSERID=system/manager\nATTACH=OLD_JOB\nSTATUS=30\nMETRICS=YES\nLOGTIME=ALL\n"
           "PARFILE=other.par\nKEEP_MASTER=YES"
        << unsupported << QStringList{"Line 2: USERID",  "Line 3: ATTACH",  "Line 4: STATUS",     "Line 5: METRICS",
                                      "Line 6: LOGTIME", "Line 7: PARFILE", "Line 8: KEEP_MASTER"};

    ExportChoices password = defaults;
    password.encrypt = true;
    password.encryptContent = "ALL";
    QTest::newRow("a password is not taken, and encrypts everything as expdp does")
        << "SCHEMAS=HR\nENCRYPTION_PASSWORD=Top#Secret" << password << QStringList{"Line 2: ENCRYPTION_PASSWORD"};

    ExportChoices unreadable = defaults;
    QTest::newRow("values the wizard cannot take")
        << "SCHEMAS=HR\nSAMPLE=0.5\nFLASHBACK_TIME=SYSTIMESTAMP\nVERSION=12.1" << unreadable
        << QStringList{"Line 2: SAMPLE 0.5", "Line 3: FLASHBACK_TIME SYSTIMESTAMP", "Line 4: VERSION=12.1"};

    ExportChoices sizes = defaults;
    sizes.files.size = 3072;
    sizes.files.sizeUnit = "G";
    sizes.objectVersion = "10.2.0";
    sizes.files.logFile = "LOGS:x.log";
    QTest::newRow("a size in terabytes, a version in full, a log in another directory")
        << "SCHEMAS=HR\nFILESIZE=3TB\nVERSION=10.2.0.4\nLOGFILE=logs:x.log" << sizes << QStringList{};
}

void tst_ExportParFile::readFiles()
{
    QFETCH(QString, text);
    QFETCH(ExportChoices, choices);
    QFETCH(QStringList, fragments);
    const ParFileResult read = FromParFile(text, "scott");
    QCOMPARE(comparable(read.choices), comparable(choices));
    QCOMPARE(read.notes.size(), fragments.size());
    for (int i = 0; i < fragments.size(); ++i)
        QVERIFY2(read.notes.at(i).startsWith(fragments.at(i)), qPrintable(read.notes.at(i)));
    QVERIFY(!read.notes.join(' ').contains(QLatin1String("manager")));
    QVERIFY(!read.notes.join(' ').contains(QLatin1String("Top#Secret")));
}

void tst_ExportParFile::refusedFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("an unknown keyword") << "SCHEMAS=HR\nSCHEMA=HR"
                                        << "Line 2: SCHEMA is not an expdp parameter.";
    QTest::newRow("an import parameter") << "SCHEMAS=HR\nREMAP_SCHEMA=HR:X"
                                         << "Line 2: REMAP_SCHEMA is not an expdp parameter.";
    QTest::newRow("a parallel degree that is no number")
        << "PARALLEL=four"
        << "Line 1: PARALLEL must be a whole number from 1 to 128, not «four».";
    QTest::newRow("a parallel degree out of range")
        << "\nPARALLEL=0"
        << "Line 2: PARALLEL must be a whole number from 1 to 128, not «0».";
    QTest::newRow("a file size without a number") << "FILESIZE=big"
                                                  << "Line 1: FILESIZE must be a whole number";
    QTest::newRow("an SCN that is no number") << "FLASHBACK_SCN=12a"
                                              << "Line 1: FLASHBACK_SCN must be a whole number";
    QTest::newRow("a sample out of range") << "SAMPLE=SCOTT.EMP:150"
                                           << "Line 1: SAMPLE must be a percentage";
    QTest::newRow("two job modes") << "SCHEMAS=HR\n\nTABLES=EMP"
                                   << "Line 3: TABLES and SCHEMAS (line 1) both choose";
    QTest::newRow("include and exclude") << "INCLUDE=TABLE\nEXCLUDE=INDEX"
                                         << "Line 2: INCLUDE and EXCLUDE cannot both";
    QTest::newRow("a value outside its list") << "CONTENT=EVERYTHING"
                                              << "Line 1: CONTENT must be one of ALL, DATA_ONLY";
    QTest::newRow("a yes or no that is neither") << "NOLOGFILE=maybe"
                                                 << "Line 1: NOLOGFILE must be YES or NO.";
    QTest::newRow("two values where one is taken") << "JOB_NAME=A,B"
                                                   << "Line 1: JOB_NAME takes one value.";
    QTest::newRow("a quote left open") << "QUERY=\"WHERE x = 'a'"
                                       << "Line 1: the quotation mark \" is not closed.";
}

void tst_ExportParFile::refusedFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString error = readError(text);
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ExportParFile)
#include "tst_exportparfile.moc"
