// The JSON form of the import choices: every setting round-trips, remaps and transforms come back as
// their lines, the password never goes out, and malformed documents are refused naming the key.
#include "import/ImportChoices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace importwiz;

class tst_ImportChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void entriesComeBackAsLines();
    void defaultsFromAMinimalFile();
    void contentLists();
    void refused_data();
    void refused();
};

namespace {

ImportChoices everything()
{
    ImportChoices c;
    c.mode = ImportMode::Table;
    c.jobName = "Load 'tables'";
    c.objectVersion = "10.2.0";
    c.degree = 128;
    c.files.directory = "dpump_dir";
    c.files.fileType = wizard::sequentialDeviceType;
    c.files.fileNames = "/dev/nst0";
    c.files.writeLog = false;
    c.files.logFile = "x.log";
    c.files.networkLink = "REMOTE";
    c.sourceType = networkSource;
    c.sqlFile = "DDL:out.sql";
    c.contentChoices = {"ALL", "DATA_ONLY"};
    c.content = "DATA_ONLY";
    c.tableExistsChoices = {"APPEND", "TRUNCATE"};
    c.tableExists = "TRUNCATE";
    c.skipConstraintErrors = true;
    c.partitionOptions = "MERGE";
    c.reuseDatafiles = true;
    c.skipUnusableIndexes = true;
    c.remaps = {{"REMAP_SCHEMA:HR->HR_TEST(TABLE)", std::nullopt},
                {"REMAP_DATAFILE:C:\\A.DBF->D:\\B.DBF", std::nullopt}};
    c.transforms = {{"PCTSPACE:70(INDEX)", std::nullopt},
                    {"INMEMORY:1", std::nullopt},
                    {"INMEMORY_CLAUSE:NO INMEMORY (x)", std::nullopt}};
    c.flashback = true;
    c.flashbackKind = "FLASHBACK_TIME";
    c.flashbackScn = maxFlashbackScn;
    c.flashbackTime = QDateTime(QDate(2026, 12, 13), QTime(8, 15, 30));
    c.estimate = "Yes";
    c.estimateType = "STATISTICS";
    c.transportCheck = false;
    c.transportable = {{"ARCHIVE"}, {"HIST"}};
    c.metadataFilters.mode = "EXCLUDE";
    c.metadataFilters.available = {{"TABLE", "Tables", "Y"}};
    c.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP,DEPT", "Y"}};
    wizard::DataFilterRow row{"SUBQUERY"};
    row.subquery = "WHERE sal > 1000";
    row.schema = "SCOTT";
    row.table = "EMP";
    c.dataFilters.selected = {row};
    c.dataFilters.tableChoices = {"EMP"};
    c.schemas = {{"HR"}, {"SCOTT"}};
    c.tables = {{"SCOTT.BONUS"}, {"SCOTT.DEPT", "SCOTT.EMP"}};
    c.tablespaces = {{"USERS"}, {"EXAMPLE"}};
    c.datafiles = {"/u01/a.dbf", "/u01/b'c.dbf"};
    return c;
}

QByteArray withKey(const QString &path, const QJsonValue &value)
{
    QJsonObject root = QJsonDocument::fromJson(toJson(ImportChoices())).object();
    const QStringList parts = path.split('.');
    if (parts.size() == 1) {
        root.insert(parts[0], value);
    } else {
        QJsonObject inner = root.value(parts[0]).toObject();
        inner.insert(parts[1], value);
        root.insert(parts[0], inner);
    }
    return QJsonDocument(root).toJson();
}

QStringList transformCalls(const QList<TransformEntry> &list)
{
    QStringList block;
    EmitTransforms(block, list);
    return block;
}

} // namespace

void tst_ImportChoices::roundTrip()
{
    ImportChoices c = everything();
    c.password = "secret";
    const QByteArray json = toJson(c);
    QVERIFY(!json.contains("secret"));
    const ImportChoices back = fromJson(json);
    QVERIFY(back.password.isEmpty());
    QVERIFY(back.passwordNeeded); // the job had a password: it must be given again
    c.password.clear();
    c.passwordNeeded = true;
    QCOMPARE(toJson(back), json);
    QVERIFY(back == c);
    for (ImportMode mode :
         {ImportMode::Full, ImportMode::Schema, ImportMode::Table, ImportMode::Tablespace, ImportMode::Transportable}) {
        c.mode = mode;
        QCOMPARE(fromJson(toJson(c)).mode, mode);
        QCOMPARE(JobModeWord(mode), QJsonDocument::fromJson(toJson(c)).object().value("mode").toString());
    }
}

void tst_ImportChoices::entriesComeBackAsLines()
{
    ImportChoices c;
    AddRemap(c.remaps, {"REMAP_DATAFILE", "c:\\a.dbf", "d:\\b.dbf", ""});
    TransformInput lob{"LOB_STORAGE"};
    lob.lobStorage = "SECUREFILE";
    AddTransform(c.transforms, lob);
    TransformInput inMemory{"INMEMORY"};
    inMemory.objectType = "TABLE";
    AddTransform(c.transforms, inMemory);
    const QStringList before = {
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'LOB_STORAGE', value => 'SECUREFILE' );",
        "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'INMEMORY', value => 1, object_type => 'TABLE' );"};
    QCOMPARE(transformCalls(c.transforms), before);

    const ImportChoices back = fromJson(toJson(c));
    QCOMPARE(back.remaps, (QList<RemapEntry>{{"REMAP_DATAFILE:C:\\A.DBF->D:\\B.DBF", std::nullopt}}));
    QCOMPARE(remapRecordOf(back.remaps[0]), (TRemapObj{"REMAP_DATAFILE", "C:\\A.DBF", "D:\\B.DBF", ""}));
    QCOMPARE(back.transforms,
             (QList<TransformEntry>{{"LOB_STORAGE:SECUREFILE", std::nullopt}, {"INMEMORY:1", std::nullopt}}));
    // The LOB setting is still a quoted text; the INMEMORY object type was only in the record.
    QCOMPARE(transformCalls(back.transforms),
             (QStringList{before[0],
                          "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => 'INMEMORY', value => 1 );"}));
}

void tst_ImportChoices::defaultsFromAMinimalFile()
{
    const ImportChoices c = fromJson(R"({"kind": "import", "format": 1, "jobName": "J"})");
    ImportChoices fresh;
    fresh.jobName = "J";
    fresh.flashbackTime = c.flashbackTime;
    QVERIFY(c == fresh);
}

void tst_ImportChoices::contentLists()
{
    QCOMPARE(contentChoicesFor(ImportMode::Schema), (QStringList{"ALL", "DATA_ONLY", "METADATA_ONLY"}));
    QCOMPARE(contentChoicesFor(ImportMode::Transportable), (QStringList{"ALL", "DATA_ONLY"}));
    using Choices = std::pair<QStringList, QString>;
    QCOMPARE(tableExistsChoicesFor("ALL"), (Choices{{"APPEND", "TRUNCATE", "SKIP", "REPLACE"}, "SKIP"}));
    QCOMPARE(tableExistsChoicesFor("METADATA_ONLY"), (Choices{{"APPEND", "TRUNCATE", "SKIP", "REPLACE"}, "SKIP"}));
    QCOMPARE(tableExistsChoicesFor("DATA_ONLY"), (Choices{{"APPEND", "TRUNCATE"}, "APPEND"}));
}

void tst_ImportChoices::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{kind") << "Not a JSON document";
    QTest::newRow("no kind") << QByteArray(R"({"format": 1})") << "kind: is missing (\"import\" expected)";
    QTest::newRow("export kind") << withKey("kind", "export") << "kind: is \"export\"; this is not an import job";
    QTest::newRow("newer format") << withKey("format", 2) << "format: is 2: the file was written by a newer version";
    QTest::newRow("unknown key") << withKey("colour", "red") << "colour: is not a known key";
    QTest::newRow("file size") << withKey("files.size", 0) << "files.size: is not a known key";
    QTest::newRow("password kept") << withKey("content.password", "x")
                                   << "content.password: is not kept in job files; it is asked for when needed";
    QTest::newRow("degree zero") << withKey("degree", 0) << "degree: must be a whole number from 1 to 128";
    QTest::newRow("scn too large") << withKey("flashback.scn", 1e14)
                                   << "flashback.scn: must be a whole number from 1 to 99999999999999";
    QTest::newRow("bad mode") << withKey("mode", "FULL_DATABASE")
                              << "mode: must be one of \"FULL\", \"SCHEMA\", \"TABLE\", \"TABLESPACE\", "
                                 "\"TRANSPORTABLE\"";
    QTest::newRow("export version") << withKey("objectVersion", "11.1.0") << "objectVersion: must be one of";
    QTest::newRow("bad source") << withKey("source", "Tape")
                                << "source: must be one of \"Dump Files Set\", "
                                   "\"Network Import\"";
    QTest::newRow("bad table exists") << withKey("content.tableExists", "MERGE")
                                      << "content.tableExists: must be one of \"APPEND\", \"TRUNCATE\", \"SKIP\", "
                                         "\"REPLACE\", \"\"";
    QTest::newRow("bad table exists choice")
        << withKey("content.tableExistsChoices", QJsonArray{"APPEND", "KEEP"})
        << "content.tableExistsChoices: holds \"KEEP\", which is not a table exists action";
    QTest::newRow("bad partition option")
        << withKey("content.partitionOptions", "SPLIT") << "content.partitionOptions: must be one of";
    QTest::newRow("estimate as text") << withKey("estimate.enabled", "Yes")
                                      << "estimate.enabled: must be true or false";
    QTest::newRow("remap without arrow") << withKey("parameters.remaps", QJsonArray{"REMAP_SCHEMA:HR"})
                                         << "parameters.remaps: holds \"REMAP_SCHEMA:HR\", which is not a remap line "
                                            "such as \"REMAP_SCHEMA:HR->HR_TEST\"";
    QTest::newRow("unknown remap type") << withKey("parameters.remaps", QJsonArray{"REMAP_TABLE:A->B"})
                                        << "parameters.remaps: holds \"REMAP_TABLE:A->B\"";
    QTest::newRow("transform value as code")
        << withKey("parameters.transforms", QJsonArray{"PCTSPACE:1); EXECUTE IMMEDIATE 'x'; --"})
        << "parameters.transforms: holds \"PCTSPACE:1); EXECUTE IMMEDIATE 'x'; --\", which is not a transform line "
           "such as \"SEGMENT_ATTRIBUTES:No(TABLE)\"";
    QTest::newRow("unknown transform") << withKey("parameters.transforms", QJsonArray{"COLOUR:Yes"})
                                       << "parameters.transforms: holds \"COLOUR:Yes\"";
    QTest::newRow("bad lob storage") << withKey("parameters.transforms", QJsonArray{"LOB_STORAGE:FAST"})
                                     << "parameters.transforms: holds \"LOB_STORAGE:FAST\"";
    QTest::newRow("data files as text") << withKey("datafiles", "a.dbf") << "datafiles: must be a list of strings";
    QTest::newRow("bad time") << withKey("flashback.time", "13.12.2026") << "flashback.time: must be a local date";
    QTest::newRow("filter row key") << withKey("dataFilters.selected",
                                               QJsonArray{QJsonObject{{"name", "SAMPLE"}, {"names", "SAMPLE"}}})
                                    << "dataFilters.selected[0].names: is not a known key";
}

void tst_ImportChoices::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        fromJson(json);
        QFAIL("accepted");
    } catch (const ChoicesError &e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(tst_ImportChoices)
#include "tst_importchoices.moc"
