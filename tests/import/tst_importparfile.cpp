// Import choices as impdp parameter files: every setting that has a parameter comes back from the file
// it was written to, for each mode, source and server version (remaps and transforms included); the
// choices without a parameter are listed as notes and comments, never the password; files with
// parameters the wizard has no counterpart for are read with notes, malformed ones refused by line.
#include "import/ImportParFile.h"

#include <QtTest>

using namespace importwiz;

Q_DECLARE_METATYPE(importwiz::ImportChoices)
Q_DECLARE_METATYPE(wizard::SessionFacts)

namespace {

wizard::SessionFacts factsOf(const char *version)
{
    return {QStringLiteral("SYSTEM"), QString::fromLatin1(version), true};
}

const QDateTime someTime(QDate(2026, 3, 14), QTime(15, 9, 26));

// The choices with what no parameter stands for set back to a new wizard's values: the catalogue's
// lists, the password itself, the log file name of a job without a log, the settings of a flashback
// that is off.
ImportChoices comparable(ImportChoices c)
{
    const ImportChoices fresh;
    c.schemas.available.clear();
    c.tables.available.clear();
    c.tablespaces.available.clear();
    c.transportable.available.clear();
    c.contentChoices.clear();
    c.tableExistsChoices.clear();
    c.metadataFilters.available.clear();
    for (wizard::MetadataFilterRow &row : c.metadataFilters.selected)
        row.named.clear();
    c.dataFilters.available = fresh.dataFilters.available;
    c.dataFilters.schemaChoices.clear();
    c.dataFilters.tableChoices.clear();
    c.password.clear();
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

ImportChoices base(ImportMode mode)
{
    ImportChoices c;
    c.mode = mode;
    c.jobName = "IMP_JOB";
    c.files.directory = "DATA_PUMP_DIR";
    c.files.fileNames = "exp_%U.dmp";
    c.files.logFile = "imp.log";
    c.content = "ALL";
    c.tableExists = "SKIP";
    return c;
}

ImportChoices overLink(ImportMode mode, const QString &link)
{
    ImportChoices c = base(mode);
    c.sourceType = networkSource;
    c.files.networkLink = link;
    c.files.fileNames.clear();
    return c;
}

void remap(ImportChoices &c, const char *type, const char *from, const char *to, const char *objectType = "")
{
    QVERIFY(AddRemap(c.remaps, {type, from, to, objectType}).added);
}

TransformInput transform(const char *type, const char *objectType = "")
{
    TransformInput t;
    t.transformType = type;
    t.objectType = objectType;
    return t;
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

class tst_ImportParFile : public QObject {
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

void tst_ImportParFile::roundTrip_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<wizard::SessionFacts>("facts");

    ImportChoices full = base(ImportMode::Full);
    full.files.fileNames = "DATA_PUMP_DIR:full_%U.dmp, OTHER_DIR:full_b.dmp";
    full.reuseDatafiles = true;
    full.skipUnusableIndexes = true;
    full.degree = 4;
    full.tableExists = "REPLACE";
    full.skipConstraintErrors = true;
    full.partitionOptions = "DEPARTITION";
    remap(full, "REMAP_TABLESPACE", "USERS", "USERS2");
    remap(full, "REMAP_DATAFILE", "/u01/oradata/a.dbf", "/u02/oradata/a.dbf");
    TransformInput segments = transform("SEGMENT_ATTRIBUTES", "TABLE");
    segments.yesNo = "No";
    TransformInput pctspace = transform("PCTSPACE");
    pctspace.percentage = 50;
    AddTransform(full.transforms, segments);
    AddTransform(full.transforms, pctspace);
    AddTransform(full.transforms, transform("OID"));
    QTest::newRow("full from files, 11.2: remaps, transforms, options") << full << factsOf("11.2.");

    ImportChoices schema = base(ImportMode::Schema);
    schema.schemas.selected = {"HR"};
    schema.files.writeLog = false;
    schema.content = "METADATA_ONLY";
    schema.objectVersion = "10.2.0";
    remap(schema, "REMAP_SCHEMA", "HR", "HR_TEST");
    QTest::newRow("schema from files, 10.2: no log, remapped schema") << schema << factsOf("10.2.");

    ImportChoices table = overLink(ImportMode::Table, "SRC.WORLD");
    table.tables.selected = {"SCOTT.EMP", "SCOTT.Dept"};
    table.flashback = true;
    table.flashbackKind = "FLASHBACK_TIME";
    table.flashbackTime = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    table.estimate = "Yes";
    table.estimateType = "STATISTICS";
    table.content = "DATA_ONLY";
    table.tableExists = "TRUNCATE";
    table.metadataFilters.selected = {{"INDEX", wizard::nameExpressionKind, "LIKE 'EMP%'", "Y"}};
    table.dataFilters.selected = {{"SUBQUERY", "Yes", "", 30, "WHERE sal > 1000", "SCOTT", "EMP"}};
    TransformInput lob = transform("LOB_STORAGE");
    lob.lobStorage = "SECUREFILE";
    TransformInput inMemory = transform("INMEMORY");
    inMemory.yesNo = "No";
    TransformInput compression = transform("TABLE_COMPRESSION_CLAUSE");
    compression.text = "COMPRESS BASIC";
    AddTransform(table.transforms, lob);
    AddTransform(table.transforms, inMemory);
    AddTransform(table.transforms, compression);
    AddTransform(table.transforms, transform("DISABLE_ARCHIVE_LOGGING"));
    QTest::newRow("table over a link, 12.1: flashback time, estimate, filters, 12c transforms")
        << table << factsOf("12.1.");

    ImportChoices sqlFile = base(ImportMode::Schema);
    sqlFile.schemas.selected = {"HR", "OE"};
    sqlFile.sqlFile = "DDL_DIR:hr ddl.sql";
    // A SQL file job loads nothing: the load's settings are not part of it.
    sqlFile.content.clear();
    sqlFile.tableExists.clear();
    QTest::newRow("SQL file, 11.2: a quoted file name in another directory") << sqlFile << factsOf("11.2.");

    ImportChoices datafiles = base(ImportMode::Transportable);
    datafiles.datafiles = {"/u01/oradata/users01.dbf", "C:\\ORADATA\\TS 2.DBF"};
    datafiles.content.clear();
    datafiles.tableExists.clear();
    QTest::newRow("transportable from files, 11.2: data files") << datafiles << factsOf("11.2.");

    ImportChoices transport = overLink(ImportMode::Transportable, "SRC");
    transport.transportable.selected = {"ARCHIVE"};
    transport.transportCheck = false;
    transport.datafiles = {"/u01/oradata/archive01.dbf"};
    transport.content.clear();
    transport.tableExists.clear();
    QTest::newRow("transportable over a link, 12.1: tablespaces and data files") << transport << factsOf("12.1.");

    ImportChoices tablespace = overLink(ImportMode::Tablespace, "SRC");
    tablespace.tablespaces.selected = {"USERS", "Mixed Ts"};
    tablespace.flashback = true;
    tablespace.flashbackScn = 12345678901234;
    tablespace.degree = 2;
    tablespace.jobName = "TS COPY";
    QTest::newRow("tablespace over a link, 11.1: flashback SCN, quoted names") << tablespace << factsOf("11.1.");
}

void tst_ImportParFile::roundTrip()
{
    QFETCH(ImportChoices, choices);
    QFETCH(wizard::SessionFacts, facts);
    const QString text = ToParFile(choices, facts);
    const ParFileResult read = FromParFile(text, facts.user);
    QVERIFY2(comparable(read.choices) == comparable(choices), qPrintable(text));
    QCOMPARE(read.notes, QStringList());
    QCOMPARE(read.choices.remaps, choices.remaps);
    QCOMPARE(read.choices.transforms, choices.transforms);
    QCOMPARE(comparable(read.choices).files, comparable(choices).files);
    QVERIFY(wizard::ParFileKindOf(wizard::ParseParFile(text)) != wizard::ParFileKind::Export);
}

// The form of a whole file: Oracle's forms of remaps, data file names and transforms.
void tst_ImportParFile::writtenFile()
{
    ImportChoices c = base(ImportMode::Full);
    remap(c, "REMAP_SCHEMA", "HR", "HR_TEST");
    remap(c, "REMAP_DATAFILE", "/u01/a.dbf", "/u02/a.dbf");
    TransformInput segments = transform("SEGMENT_ATTRIBUTES", "TABLE");
    segments.yesNo = "No";
    AddTransform(c.transforms, segments);
    QCOMPARE(ToParFile(c, factsOf("10.2.")), QStringLiteral("FULL=Y\n"
                                                            "JOB_NAME=IMP_JOB\n"
                                                            "DIRECTORY=DATA_PUMP_DIR\n"
                                                            "DUMPFILE=exp_%U.dmp\n"
                                                            "LOGFILE=imp.log\n"
                                                            "REUSE_DATAFILES=N\n"
                                                            "SKIP_UNUSABLE_INDEXES=N\n"
                                                            "CONTENT=ALL\n"
                                                            "TABLE_EXISTS_ACTION=SKIP\n"
                                                            "REMAP_SCHEMA=HR:HR_TEST\n"
                                                            "REMAP_DATAFILE='/U01/A.DBF':'/U02/A.DBF'\n"
                                                            "TRANSFORM=SEGMENT_ATTRIBUTES:N:TABLE\n"));
}

void tst_ImportParFile::notesOfChoices_data()
{
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QStringList>("fragments");

    QTest::newRow("a plain job has no notes") << base(ImportMode::Full) << QStringList{};
    ImportChoices device = base(ImportMode::Full);
    device.files.fileType = wizard::sequentialDeviceType;
    device.files.fileNames = "/dev/nst0";
    QTest::newRow("a sequential device") << device << QStringList{"sequential device /dev/nst0"};
    ImportChoices typed = base(ImportMode::Full);
    remap(typed, "REMAP_SCHEMA", "HR", "HR2", "TABLE");
    remap(typed, "REMAP_SCHEMA", "OE", "OE2");
    QTest::newRow("a remap for one object type") << typed << QStringList{"REMAP_SCHEMA:HR->HR2(TABLE)"};
    ImportChoices password = base(ImportMode::Full);
    password.password = "Top#Secret";
    QTest::newRow("a decryption password") << password << QStringList{"ENCRYPTION_PASSWORD is never written"};
    ImportChoices needed = base(ImportMode::Full);
    needed.passwordNeeded = true;
    QTest::newRow("a password still to be given") << needed << QStringList{"ENCRYPTION_PASSWORD is never written"};
    ImportChoices filters = overLink(ImportMode::Table, "SRC");
    filters.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP", "Y"}};
    filters.dataFilters.selected = {{"SAMPLE", "Yes", "", 20, "", "SCOTT", "EMP"},
                                    {"INCLUDE_ROWS", "No", "", 30, "", "", ""},
                                    {"PARTITION_EXPR", "Yes", "P1", 30, "", "SH", "SALES"}};
    QTest::newRow("filters without an impdp parameter")
        << filters
        << QStringList{"name list of TABLE (EMP)", "SAMPLE 20 for SCOTT.EMP", "INCLUDE_ROWS No for every table",
                       "PARTITION_EXPR (P1) for SH.SALES"};
    ImportChoices sqlFile = base(ImportMode::Full);
    sqlFile.sqlFile = "ddl.sql";
    sqlFile.dataFilters.selected = {{"SUBQUERY", "Yes", "", 30, "WHERE 1=0", "", ""}};
    QTest::newRow("data filters of a SQL file job") << sqlFile << QStringList{"data filters are not written"};
}

void tst_ImportParFile::notesOfChoices()
{
    QFETCH(ImportChoices, choices);
    QFETCH(QStringList, fragments);
    QStringList notes;
    const QString text = ToParFile(choices, factsOf("11.2."), &notes);
    QCOMPARE(notes.size(), fragments.size());
    for (int i = 0; i < notes.size(); ++i)
        QVERIFY2(notes.at(i).contains(fragments.at(i)), qPrintable(notes.at(i)));
    QStringList comments;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("# ")))
            comments << line.mid(2);
    QCOMPARE(comments, notes);
    FromParFile(text);
    QVERIFY(!text.contains(QLatin1String("Top#Secret")));
    QVERIFY(!text.contains(QLatin1String("ENCRYPTION_PASSWORD=")));
}

void tst_ImportParFile::readFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QStringList>("fragments");

    ImportChoices defaults;
    defaults.files.directory = "DPUMP_DIR1";
    defaults.files.fileNames = "expdat.dmp";
    defaults.files.logFile = "import.log";
    QTest::newRow("impdp's defaults: a full import of expdat.dmp")
        << "directory=dpump_dir1" << defaults << QStringList{};

    ImportChoices network;
    network.mode = ImportMode::Schema;
    network.sourceType = networkSource;
    network.files.networkLink = "src_db";
    network.files.logFile = "import.log";
    QTest::newRow("a network import takes the user's schema") << "NETWORK_LINK=src_db" << network << QStringList{};

    ImportChoices remaps = defaults;
    remaps.files.directory.clear();
    remaps.mode = ImportMode::Table;
    remaps.tables.selected = {"SCOTT.EMP", "HR.JOBS"};
    remap(remaps, "REMAP_DATAFILE", "DB1$:[HRDATA.PAYROLL]tbs6.dbf", "/db1/hrdata/payroll/tbs6.dbf");
    remap(remaps, "REMAP_SCHEMA", "SCOTT", "BLAKE");
    QTest::newRow("Oracle's REMAP_DATAFILE example, a table without schema")
        << "TABLES=emp,hr.jobs\n"
           "REMAP_DATAFILE=\"DB1$:[HRDATA.PAYROLL]tbs6.dbf\":\"/db1/hrdata/payroll/tbs6.dbf\"\n"
           "remap_schema=scott:blake"
        << remaps << QStringList{};

    ImportChoices unsupported = defaults;
    unsupported.files.directory.clear();
    QTest::newRow("parameters and values without counterpart")
        << "REMAP_TABLE=HR.EMPLOYEES:EMPS\nTARGET_EDITION=E2\nSTREAMS_CONFIGURATION=N\nTRANSFORM=SEGMENT_CREATION:N\n"
           "DATA_OPTIONS=DISABLE_APPEND_HINT\nVERSION=12\nFLASHBACK_TIME=SYSTIMESTAMP"
        << unsupported
        << QStringList{"Line 1: REMAP_TABLE",
                       "Line 2: TARGET_EDITION",
                       "Line 3: STREAMS_CONFIGURATION",
                       "Line 4: TRANSFORM=SEGMENT_CREATION:N",
                       "Line 5: DATA_OPTIONS=DISABLE_APPEND_HINT",
                       "Line 6: VERSION=12",
                       "Line 7: FLASHBACK_TIME"};

    ImportChoices action = defaults;
    action.files.directory.clear();
    action.content = "ALL";
    action.tableExists = "TRUNCATE";
    QTest::newRow("a table action goes with impdp's default content")
        << "TABLE_EXISTS_ACTION=truncate" << action << QStringList{};
    ImportChoices dataOnly = action;
    dataOnly.content = "DATA_ONLY";
    dataOnly.tableExists = "APPEND";
    QTest::newRow("a table action the wizard does not offer with the content")
        << "CONTENT=DATA_ONLY\nTABLE_EXISTS_ACTION=SKIP" << dataOnly
        << QStringList{"Line 2: TABLE_EXISTS_ACTION=SKIP does not go with CONTENT=DATA_ONLY"};

    ImportChoices password = defaults;
    password.files.directory.clear();
    password.passwordNeeded = true;
    QTest::newRow("a password is not taken: the wizard asks for it")
        << "ENCRYPTION_PASSWORD=Top#Secret" << password << QStringList{"Line 1: ENCRYPTION_PASSWORD"};
}

void tst_ImportParFile::readFiles()
{
    QFETCH(QString, text);
    QFETCH(ImportChoices, choices);
    QFETCH(QStringList, fragments);
    const ParFileResult read = FromParFile(text, "scott");
    QCOMPARE(comparable(read.choices), comparable(choices));
    QCOMPARE(read.choices.remaps, choices.remaps);
    QCOMPARE(read.notes.size(), fragments.size());
    for (int i = 0; i < fragments.size(); ++i)
        QVERIFY2(read.notes.at(i).startsWith(fragments.at(i)), qPrintable(read.notes.at(i)));
    QVERIFY(!read.notes.join(' ').contains(QLatin1String("Top#Secret")));
    QVERIFY(read.choices.password.isEmpty());
}

void tst_ImportParFile::refusedFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("an export parameter") << "FULL=Y\nCOMPRESSION=ALL"
                                         << "Line 2: COMPRESSION is not an impdp parameter.";
    QTest::newRow("a table action outside its list")
        << "TABLE_EXISTS_ACTION=MERGE"
        << "Line 1: TABLE_EXISTS_ACTION must be one of SKIP, APPEND, TRUNCATE, REPLACE.";
    QTest::newRow("a percentage that is no number") << "TRANSFORM=PCTSPACE:abc"
                                                    << "Line 1: TRANSFORM=PCTSPACE takes a whole";
    QTest::newRow("a switch that is neither Y nor N") << "TRANSFORM=OID:maybe"
                                                      << "Line 1: TRANSFORM=OID takes Y or N.";
    QTest::newRow("a LOB storage outside its list") << "\nTRANSFORM=LOB_STORAGE:FAST"
                                                    << "Line 2: TRANSFORM=LOB_STORAGE takes one";
    QTest::newRow("a remap without target") << "REMAP_SCHEMA=HR"
                                            << "Line 1: REMAP_SCHEMA takes source:target.";
    QTest::newRow("unquoted data file names with colons") << "REMAP_DATAFILE=C:\\a.dbf:D:\\b.dbf"
                                                          << "Line 1: REMAP_DATAFILE takes 'source':'target'";
    QTest::newRow("an SCN beyond the wizard's range")
        << "FLASHBACK_SCN=100000000000000"
        << "Line 1: FLASHBACK_SCN must be a whole number from 1 to 99999999999999";
    QTest::newRow("two job modes") << "TABLES=EMP\nTRANSPORT_DATAFILES='/u01/a.dbf'"
                                   << "Line 2: TRANSPORT_DATAFILES and TABLES (line 1) both choose";
}

void tst_ImportParFile::refusedFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString error = readError(text);
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ImportParFile)
#include "tst_importparfile.moc"
